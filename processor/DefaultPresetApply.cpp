// The first-run default preset, applied on the message thread.
#include "processor/PluginProcessor.h"

void KorvaneDelayAudioProcessor::applyDefaultPresetState (const juce::ValueTree& tree)
{
    // A state the host restored in the meantime wins.
    if (stateRestored || ! tree.isValid())
        return;

    // Parameter values only: the matrix properties in the file follow through the pad parameters.
    apvts.replaceState (tree.createCopy());
}
