#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class KorvaneDelayAudioProcessor;

/** The plug-in window. */
class KorvaneDelayAudioProcessorEditor : public juce::AudioProcessorEditor,
                                         private juce::Timer
{
public:
    explicit KorvaneDelayAudioProcessorEditor (KorvaneDelayAudioProcessor&);
    ~KorvaneDelayAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;

    KorvaneDelayAudioProcessor& processor;

private:
    void timerCallback() override {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneDelayAudioProcessorEditor)
};
