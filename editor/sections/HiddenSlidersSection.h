#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>

/** Plain sliders and labels of an earlier text layout: never shown, never clicked, still laid out.
    The time slider among them still carries the delay time's text functions and handlers. */
class HiddenSlidersSection
{
public:
    HiddenSlidersSection();

    /** The standard rotary look of a plain slider and its label (text box below, 72 x 22,
        max (0, decimals) places, the suffix when not empty, the label text centred). */
    static void makeKnob (juce::Slider&, juce::Label&, const juce::String& labelText, const juce::String& suffix, int decimals);

    /** The time, mod-depth and mod-rate pairs, each slider before its label, hidden and disabled. */
    void addTo (juce::Component& parent);
    /** The two side-column pairs, hidden. */
    void addSideColumnsTo (juce::Component& parent);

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

    JUCE_DECLARE_NON_COPYABLE (HiddenSlidersSection)
};
