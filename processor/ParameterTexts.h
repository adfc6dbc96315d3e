#pragma once
#include <juce_core/juce_core.h>

// Text helpers of the parameter catalogue, free so that tests and the value read-outs reach them.

/** base + " " + (index + 1): "Tap Gain (dB)", 4 gives "Tap Gain (dB) 5". */
juce::String numberedParamName (const juce::String& base, int index);

/** Text of the decay end level: "-inf" at the floor, else one decimal and " dB". */
juce::String decayStringFromValue (float value, int maximumLength);

/** Typed decay text to a value in -80..0; "inf" anywhere means the floor. */
float decayValueFromString (const juce::String& text);
