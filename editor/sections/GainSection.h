#pragma once

#include "editor/EditorServices.h"
#include "ui/ImageGainKnob.h"
#include <memory>

/** Input and output gain knobs: sliders drawn by their own look-and-feel. */
class GainSection
{
public:
    explicit GainSection (EditorServices&);
    ~GainSection();

    /** The knobs stop using their look-and-feels (before either is destroyed). */
    void detachLookAndFeels();

    EditorServices& services;

    ImageKnobSlider inputGainKnob;
    ImageRotaryLF inputGainLookAndFeel;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> inputGainAttachment;
    ImageKnobSlider outputGainKnob;
    ImageRotaryLF outputGainLookAndFeel;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> outputGainAttachment;

    JUCE_DECLARE_NON_COPYABLE (GainSection)
};
