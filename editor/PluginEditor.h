#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "presets/PresetManager.h"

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

    // Built directly after the base classes; its destructor writes the A/B slots into the state.
    PresetManager presetManager;

    //==============================================================================
    // GUI size, as the gear menu's size items use it.
    /** Clamps to 50..250 %, stores it and resizes the window from the base size. */
    void setGuiSizePercent (double percent);
    double guiSizePercent = 100.0;

private:
    void timerCallback() override {}

    static constexpr int kBaseWidth = 1100;
    static constexpr int kBaseHeight = 420;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneDelayAudioProcessorEditor)
};
