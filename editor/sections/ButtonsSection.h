#pragma once

#include "ui/PreparedImageComponent.h"
#include "editor/EditorServices.h"
#include <array>

/** HELP! selector with its LED, the dry and wet kill pads and the hidden analog-profile button. */
class ButtonsSection
{
public:
    explicit ButtonsSection (EditorServices&);

    /** Each kill pad writes its parameter on every state change: 1 while held down, else 0. */
    void wireKillPads();

    EditorServices& services;

    juce::ImageButton helpButton;
    PreparedImageComponent helpButtonLed;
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
