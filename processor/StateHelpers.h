#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Parameter and state helpers shared by the analog profiles, the state restore and the deferred
// default-preset load. Every write is one host gesture (begin, set, end) on the caller's thread.

/** Sets a float parameter to a real value clamped to its range. An ID that names no
    juce::AudioParameterFloat is ignored, and so is NaN (infinities clamp like any value). */
void kvd_setParamFloat (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value);

/** True when the tree has a direct child whose "id" property equals the ID. */
bool kvd_stateHasParam (const juce::ValueTree& tree, const juce::String& id);

/** Channel-strip safe values for states written before the channel strip existed. */
void kvd_forceChStripMasterDefault (juce::AudioProcessorValueTreeState& state, bool enabled);
void kvd_forceChStripGateSafeDefaults (juce::AudioProcessorValueTreeState& state);
void kvd_forceChStripEqSafeDefaults (juce::AudioProcessorValueTreeState& state);
void kvd_forceChStripDeEssSafeDefaults (juce::AudioProcessorValueTreeState& state);
