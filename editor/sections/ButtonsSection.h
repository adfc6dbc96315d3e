#pragma once

#include "editor/EditorServices.h"
#include <array>

/** HELP! selector with its LED, the dry and wet kill pads and the hidden analog-profile button. */
class ButtonsSection
{
public:
    explicit ButtonsSection (EditorServices&);

    EditorServices& services;

    juce::ImageButton helpButton;
    juce::ImageComponent helpButtonLed;
    std::array<juce::Image, 4> helpButtonImages;   // selector, exit selector, LED off, LED on
    bool helpModeActive = false;
    bool helpModeShown = false;

    juce::ImageButton dryKillButton, wetKillButton;
    juce::Image killPadImage;

    juce::ImageButton analogDevButton;
    juce::Image analogDevImage;

    JUCE_DECLARE_NON_COPYABLE (ButtonsSection)
};
