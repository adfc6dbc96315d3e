#pragma once

#include "editor/EditorServices.h"
#include "ui/RotatingImageLayer.h"
#include "ui/StickyButtons.h"
#include <array>

/** The effect pedal drawn over the main panel, and the button that opens it. */
class PedalSection
{
public:
    enum PedalEffect { chorus = 0, mod = 1, tremolo = 2, vibrato = 3 };

    explicit PedalSection (EditorServices&);

    /** Background file and wave parameter of an effect; anything outside 1..3 counts as chorus. */
    static const char* backgroundFile (int effect) noexcept;
    static const char* waveParameter (int effect) noexcept;

    void positionKnobs() {}   // installed with the pedal knob bindings

    EditorServices& services;

    juce::ImageComponent pedalBackground;
    juce::ImageButton pedalOpenButton, pedalCloseButton;
    std::array<StickySelectorButton, 4> pedalEffectSelectors;
    StickySelectorButton pedalWaveButton;
    juce::ImageComponent pedalWaveDisplay;
    std::array<RotatingImageLayer, 3> pedalKnobs;   // spread, delay, depth
    std::array<juce::Image, 4> pedalImages;         // background, knob, stomp button, open button
    std::array<juce::Image, 2> pedalWaveImages;     // sine, triangle
    int currentPedalEffect = chorus;
    bool chorusPedalVisible = false;

    JUCE_DECLARE_NON_COPYABLE (PedalSection)
};
