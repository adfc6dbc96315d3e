#pragma once

#include "editor/EditorServices.h"
#include <array>
#include <functional>

namespace editorkit { struct EditorScale; }

/** HELP! selector with its LED, the dry and wet kill pads and the hidden analog-profile button. */
class ButtonsSection
{
public:
    explicit ButtonsSection (EditorServices&);

    /** Each kill pad writes its parameter on every state change: 1 while held down, else 0. */
    void wireKillPads();

    //==============================================================================
    // Adding, layout and theme, called by the editor in its order.
    /** The analog-profile button, hidden; `onClick` opens the editor's call-out. */
    void addAnalogDevTo (juce::Component& parent, std::function<void()> onClick);
    /** HELP! selector and LED (`toggleHelp` is the editor's mode switch), then the kill pads. */
    void addTo (juce::Component& parent, std::function<void()> toggleHelp);
    void layout (const editorkit::EditorScale&);
    void reloadTheme();
    /** The HELP! selector's picture, LED and tooltip for the mode. */
    void showHelpButton();

    EditorServices& services;

    juce::ImageButton helpButton;
    juce::ImageComponent helpButtonLed;
    std::array<juce::Image, 4> helpButtonImages;   // selector, exit selector, LED off, LED on
    bool helpModeActive = false;
    bool helpModeShown = false;
    bool helpSavedLayoutValid = false;
    bool helpSavedMatrixOpen = false;
    bool helpSavedChStripVisible = false;

    juce::ImageButton dryKillButton, wetKillButton;
    juce::Image killPadImage;

    juce::ImageButton analogDevButton;
    juce::Image analogDevImage;

    JUCE_DECLARE_NON_COPYABLE (ButtonsSection)
};
