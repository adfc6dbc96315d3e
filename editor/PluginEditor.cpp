#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

KorvaneDelayAudioProcessorEditor::KorvaneDelayAudioProcessorEditor (KorvaneDelayAudioProcessor& p)
    : AudioProcessorEditor (p), processor (p)
{
    setSize (1100, 420);
}

KorvaneDelayAudioProcessorEditor::~KorvaneDelayAudioProcessorEditor()
{
    stopTimer();
}

void KorvaneDelayAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff24272c));
}
