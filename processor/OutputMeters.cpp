/*
 * Turns the raw meter choice into a Source and writes one block's value for it into the atomics
 * shared with the editor. publish starts each channel with a peak of -1: the two peak sources
 * replace it, while the two reductions store their decibels directly and leave it, so the shared
 * code at the end skips them. Null data counts as 0, so a meter falls instead of holding an old
 * value.
 */
#include "processor/OutputMeters.h"
#include "processor/PeakMagnitude.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>

namespace OutputMeters
{
Source sourceFromValue (float rawValue) noexcept
{
    const float r = std::round (rawValue);

    if (! (r > 0.0f))
        return Source::output;   // NaN lands here too
    // Tested before the cast, because converting infinity to int is undefined. 2.5 rounds to 3 and
    // lands here as well.
    if (r >= 3.0f)
        return Source::input;

    return (Source) (int) r;
}

void publish (Source source, const BlockValues& block,
              std::array<std::atomic<float>, kMaxChannels>& levels,
              std::array<std::atomic<bool>, kMaxChannels>& clipFlags) noexcept
{
    const int channels = juce::jlimit (0, kMaxChannels, block.numChannels);

    for (int ch = 0; ch < channels; ++ch)
    {
        const auto i = (size_t) ch;
        float peak = -1.0f;

        switch (source)
        {
            case Source::output:
                if (block.outputPeaks != nullptr)
                {
                    peak = block.numSamples > 0 ? block.outputPeaks[ch] : 0.0f;
                }
                else if (block.output != nullptr && block.numSamples > 0)
                {
                    peak = peakMagnitude (block.output[ch], block.numSamples);
                }
                else
                    peak = 0.0f;
                break;
            case Source::input:
                peak = block.inputPeaks != nullptr ? block.inputPeaks[ch] : 0.0f;
                break;
            case Source::epoxyReduction:
                levels[i].store (juce::jlimit (0.0f, 20.0f, block.epoxyReductionDb != nullptr ? block.epoxyReductionDb[ch] : 0.0f),
                                 std::memory_order_relaxed);
                break;
            case Source::umbrellaReduction:
                levels[i].store (juce::jlimit (0.0f, 20.0f, block.umbrellaReductionDb != nullptr ? block.umbrellaReductionDb[ch] : 0.0f),
                                 std::memory_order_relaxed);
                break;
        }

        // False for the -1 that a reduction leaves. A peak of 1.3 stores 1.0 and raises the flag;
        // 0.99 is stored as it is and the flag keeps its state.
        if (peak >= 0.0f)
        {
            const float level = juce::jlimit (0.0f, 1.0f, peak);
            levels[i].store (level, std::memory_order_relaxed);

            if (level >= 1.0f)
                clipFlags[i].store (true, std::memory_order_relaxed);
        }
    }
}
} // namespace OutputMeters
