// The first-run default preset, applied on the message thread.
#include "processor/PluginProcessor.h"
#include "processor/StateHelpers.h"

void KorvaneDelayAudioProcessor::applyDefaultPresetState (const juce::ValueTree& tree)
{
    // A state the host restored wins; a file that holds no parameter state (another tree type,
    // or bytes that merely parse as a tree) changes nothing.
    if (stateKeeping.stateRestored || ! tree.isValid() || ! tree.hasType (apvts.state.getType()))
        return;

    const ScopedStateRestore restoring (*this);
    const juce::ScopedLock sl (stateTreeLock);

    // Asked again under the lock: a restore on the host's thread holds it from its first flag
    // to its last write, so one that got in while we waited for the lock is seen here instead
    // of being replaced by the default preset.
    if (stateKeeping.stateRestored)
        return;

    // Parameter values only: pads, gains and pitches follow through the parameter listener;
    // the matrix properties stored in the file are not applied. Stored values are read as the
    // host restore reads them (text as a number, out-of-range values clamped).
    auto copy = tree.createCopy();
    sanitiseParameterValues (copy);
    apvts.replaceState (copy);
    kvd_migrateChannelStrip (apvts, ChannelStripSections::of (tree));
}
