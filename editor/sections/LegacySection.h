#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>

/** Plain sliders and labels of an earlier text layout: never shown, never clicked, still laid out. */
class LegacySection
{
public:
    LegacySection();

    /** Lays them out in pixels below the top bar (they do not scale). */
    void layout (int editorWidth, int editorHeight, int topBarHeight);

    juce::Slider timeSlider;
    juce::Label timeLabel;
    std::array<juce::Slider, 6> classicSliders;
    std::array<juce::Label, 6> classicLabels;
    juce::Slider classicExtraSlider;
    juce::Label classicExtraLabel;
    juce::Slider modDepthSlider, modRateSlider;
    juce::Label modDepthLabel, modRateLabel;

    JUCE_DECLARE_NON_COPYABLE (LegacySection)
};
