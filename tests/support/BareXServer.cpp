// Only this file sees the X11 headers (their macros clash with other code).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include "support/BareXServer.h"

namespace testing_support
{
void allowUndecoratedWindowsOnBareXServer()
{
   #if JUCE_LINUX
    // The first call creates the singleton, which looks up its atoms then, so the None tests below
    // see JUCE's own results.
    auto* xws = juce::XWindowSystem::getInstance();
    auto* display = xws != nullptr ? xws->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    // The cast writes into JUCE's own table, so windows opened later use these atoms; filling a
    // copy would change nothing.
    auto& atoms = const_cast<juce::XWindowSystemUtilities::Atoms&> (xws->getAtoms());
    auto create = [display] (Atom& atom, const char* name)
    {
        // An atom JUCE already found keeps its value.
        if (atom == None)
            atom = juce::XWindowSystemUtilities::Atoms::getCreating (display, name);
    };
    create (atoms.protocols, "WM_PROTOCOLS");
    create (atoms.changeState, "WM_CHANGE_STATE");
    create (atoms.state, "WM_STATE");
    create (atoms.windowType, "_NET_WM_WINDOW_TYPE");
    create (atoms.windowState, "_NET_WM_STATE");
    create (atoms.windowStateHidden, "_NET_WM_STATE_HIDDEN");
   #endif
}
} // namespace testing_support
