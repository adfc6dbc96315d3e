#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Parameter and state helpers shared by the analog profiles, the state restore and the deferred
// default-preset load. Every write is one host gesture (begin, set, end) on the caller's thread.

/** Sets a float parameter to a real value clamped to its range. An ID that names no
    juce::AudioParameterFloat is ignored, and so is NaN (infinities clamp like any value). */
void kvd_setParamFloat (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value);

/** A stored parameter "value" as a number, read the same way by every path that applies a
    state (host restore, default preset, preset load, A/B lock write-back): a number as it is,
    text that begins with a decimal number (after blanks) as that number. False for anything
    else (text without a number, a missing value, other kinds), which leaves the parameter as
    it is. The number may still be non-finite or out of range. */
bool kvd_readStoredNumber (const juce::var& value, double& out);

/** True when the tree has a direct child whose "id" property equals the ID. */
bool kvd_stateHasParam (const juce::ValueTree& tree, const juce::String& id);

/** Which channel-strip switches a state holds. A state written before the channel strip, or
    before one of its sections, existed lacks the section's bypass, and that absence is the only
    sign of its age. */
struct ChannelStripSections
{
    bool master = true, gate = true, eq = true, deEss = true;

    static ChannelStripSections of (const juce::ValueTree& state);

    /** True when the migration sets this parameter instead of the state: a member of a section
        the state lacks (the master switch counts as its own section). */
    bool migrationSets (const juce::String& parameterID) const;
};

/** The one migration of older states' channel strip, used by every path that applies a whole
    state (host restore, default preset, preset load): the master switch when the state lacks it
    (strip on when any section was stored, else bypassed), then each missing section's safe
    values. A state that holds all four switches changes nothing. */
void kvd_migrateChannelStrip (juce::AudioProcessorValueTreeState& state, const ChannelStripSections& held);

/** Channel-strip safe values for states written before the channel strip existed. */
void kvd_forceChStripMasterDefault (juce::AudioProcessorValueTreeState& state, bool enabled);
void kvd_forceChStripGateSafeDefaults (juce::AudioProcessorValueTreeState& state);
void kvd_forceChStripEqSafeDefaults (juce::AudioProcessorValueTreeState& state);
void kvd_forceChStripDeEssSafeDefaults (juce::AudioProcessorValueTreeState& state);
