// The processor's editor is made here, beside the editor: the processor's own files never see
// the editor's headers.
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

juce::AudioProcessorEditor* KorvaneDelayAudioProcessor::createEditor()
{
    return new KorvaneDelayAudioProcessorEditor (*this);
}
