#pragma once

namespace testing_support
{
/** Lets undecorated windows (pop-up menus, plain desktop components) open on an X server without
    a window manager, as under xvfb-run. JUCE takes the window-manager atoms (window state, type,
    protocols) only if some client created them before JUCE started; without them it sends atom 0
    and the server ends the process with BadAtom. This creates the atoms and hands them to JUCE.
    Nothing happens off Linux. */
void allowUndecoratedWindowsOnBareXServer();
} // namespace testing_support
