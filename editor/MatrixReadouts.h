#pragma once

#include <juce_core/juce_core.h>

/** Texts of the matrix read-outs: pure functions on the read-out scale (0..1). */
namespace MatrixReadouts
{
// Read-out scales: gain -100..12 dB, pitch -24..24 st, pad offset -30000..30000 ms.
float gainToScale (float dB) noexcept;
float scaleToGain (float n) noexcept;
float pitchToScale (float semis) noexcept;
float scaleToPitch (float n) noexcept;
float offsetToScale (float ms) noexcept;
float scaleToOffset (float n) noexcept;

juce::String formatGain (float n);
float parseGain (const juce::String& text);
juce::String formatPitch (float n);
float parsePitch (const juce::String& text);
/** The offset in ms with two decimals and, on the musical grid (step > 0), its note fraction. */
juce::String formatPadOffset (float ms, float musicalStepMs);
float parsePadOffset (const juce::String& text);
/** "+3/2", "-1/8": k 1/64-note steps reduced by powers of two. */
juce::String noteFraction (int steps);
} // namespace MatrixReadouts
