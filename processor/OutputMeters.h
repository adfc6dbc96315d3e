#pragma once

#include <juce_core/juce_core.h>
#include <array>
#include <atomic>

/** The values the meters show per output channel, chosen by "METER_SRC", and the clip flags.
    No stage lifecycle: publish keeps nothing between blocks; the levels and flags it writes are
    the processor's published values, which the editor reads and clears. */
namespace OutputMeters
{
enum class Source { output = 0, epoxyReduction = 1, umbrellaReduction = 2, input = 3 };

/** Decodes the raw "METER_SRC" value: rounded, 0 or below is "Output", 3 or above "Input". */
Source sourceFromValue (float rawValue) noexcept;

constexpr int kMaxChannels = 16;

/** What one block offers the meters, per output channel. */
struct BlockValues
{
    const float* const* output = nullptr;   // the final output channels
    const float* outputPeaks = nullptr;     // their peaks when already known, else read from output
    int numChannels = 0;
    int numSamples = 0;
    const float* inputPeaks = nullptr;      // input peak per output channel, input gain applied
    const float* epoxyReductionDb = nullptr;
    const float* umbrellaReductionDb = nullptr;
};

/** Writes the meter values of channels below min(numChannels, 16); peaks are clamped to 0..1
    and set the clip flag when they reach 1; reductions are clamped to 0..20 dB and leave the
    flags alone. Flags are only ever set here: the editor clears them. */
void publish (Source source, const BlockValues& block,
              std::array<std::atomic<float>, kMaxChannels>& levels,
              std::array<std::atomic<bool>, kMaxChannels>& clipFlags) noexcept;
} // namespace OutputMeters
