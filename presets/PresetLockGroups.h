#pragma once

#include <juce_core/juce_core.h>
#include <vector>

class KorvaneDelayAudioProcessor;

/** One parameter-group lock: its pop-up label, its property in the state's "locks" child, the
    parameters listed for it (in restore order) and the ID prefixes of its indexed families. */
struct LockGroupDefinition
{
    const char* label;
    const char* key;
    std::vector<const char*> ids;
    std::vector<const char*> prefixes;
};

/** Group 0..7 in the fixed order of the locks pop-up. */
const LockGroupDefinition& getLockGroupDefinition (int group);

/** True exactly for the 27 channel-strip IDs of "Dynamics/EQ/Filter". */
bool isChannelStripParam (const KorvaneDelayAudioProcessor&, const juce::String& id);
