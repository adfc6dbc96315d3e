/*
 * Peak limiting with one gain per channel. For each sample the limiter finds the gain that would
 * bring it down to the ceiling, keeps the lowest such gain for the hold time, drops to it at once
 * and then climbs back towards 1. process() sends channels in fours through processFour() and the
 * remainder through a scalar loop, so both loops must keep the same steps. Gain, held gain and
 * hold count carry over between blocks.
 */
#include "processor/UmbrellaLimiter.h"
#include "processor/NonFiniteGuard.h"
#include <cmath>
#include <cstdint>
#include <cstring>

int UmbrellaLimiter::holdSamples (double sampleRate) noexcept
{
    const double fs = juce::jmax (1.0, sampleRate);
    // Rounded up, so the hold is no shorter than 3 ms until the cap applies: 44100 Hz gives 132.3,
    // hence 133 samples.
    return juce::jlimit (1, 4096, (int) std::ceil (0.003 * fs));
}

float UmbrellaLimiter::releaseStep (double sampleRate) noexcept
{
    const double fs = juce::jmax (1.0, sampleRate);
    // The share of the remaining distance to 1 covered per sample: about 0.000252 at 44100 Hz, so
    // 63% of the way takes 90 ms.
    return (float) (1.0 - std::exp (-1.0 / (0.09 * fs)));
}

float UmbrellaLimiter::reductionDbForGain (float g) noexcept
{
    // The inner limit keeps the logarithm off zero: a gain of 0 reads 20 dB, a gain of 0.5 about 6
    // dB.
    return juce::jlimit (0.0f, 20.0f, -20.0f * std::log10 (juce::jlimit (0.1f, 1.0f, g)));
}

void UmbrellaLimiter::prepare (const StageSpec& spec) noexcept
{
    holdLength = holdSamples (spec.sampleRate);
    releasePerSample = releaseStep (spec.sampleRate);
}

void UmbrellaLimiter::reset() noexcept
{
    gain.fill (0.0f);
    holdGain.fill (1.0f);
    holdCount.fill (0);
    blockReductionDb.fill (0.0f);
}

void UmbrellaLimiter::beginBlock (const Settings& settings) noexcept
{
    // A gain that is not finite would keep its channel silent: the limiter starts again from rest.
    if (! (NonFiniteGuard::statesSound (gain) && NonFiniteGuard::statesSound (holdGain)))
        reset();

    enabled = settings.enabled;
}

void UmbrellaLimiter::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    // Cleared before the early return, so a disabled limiter and channels beyond the count read 0
    // rather than the last block's value.
    blockReductionDb.fill (0.0f);

    if (! enabled)
        return;

    const int hold = holdLength;
    const float r = releasePerSample;
    const int count = juce::jlimit (0, kMaxChannels, numChannels);

    // Channels are independent: four at a time side by side (the same steps as one channel's,
    // as selects instead of branches), the rest each through the whole block in turn.
    const int grouped = (count / 4) * 4;

    for (int first = 0; first < grouped; first += 4)
        processFour (channels + first, first, numSamples, hold, r);

    for (int ch = grouped; ch < count; ++ch)
    {
        float* x = channels[ch];
        float g = gain[(size_t) ch];
        float held = holdGain[(size_t) ch];
        int left = holdCount[(size_t) ch];
        float lowest = 1.0f;

        for (int n = 0; n < numSamples; ++n)
        {
            const float a = std::abs (x[n]);
            const float t = (a > 1.0e-9f && a > ceiling) ? ceiling / a : 1.0f;
            float h;

            // Only a strictly lower gain starts a new hold; a lesser or equal peak does not extend
            // the one running.
            if (held > t)
            {
                held = t;
                left = hold;
                h = t;
            }
            else if (left > 0)
            {
                --left;
                h = held;
            }
            else
            {
                held = 1.0f;
                h = 1.0f;
            }

            // On the sample where a hold ends h is 1, yet that sample may itself exceed the
            // ceiling: with t = 0.7 the gain must still be capped at 0.7.
            const float wanted = juce::jmin (h, t);

            if (g > wanted)
                g = wanted;

            // The release step follows the attack in the same sample, so a peak leaves the
            // limiter a hair above the ceiling.
            g += (1.0f - g) * r;
            x[n] *= g;
            lowest = juce::jmin (lowest, g);
        }

        gain[(size_t) ch] = g;
        holdGain[(size_t) ch] = held;
        holdCount[(size_t) ch] = left;
        blockReductionDb[(size_t) ch] = reductionDbForGain (lowest);
    }
}

void UmbrellaLimiter::processFour (float* const* channels, int first, int numSamples, int hold, float r) noexcept
{
    using Float4 = float __attribute__ ((vector_size (16)));
    using Int4 = std::int32_t __attribute__ ((vector_size (16)));

    auto splat = [] (float v) { return Float4 { v, v, v, v }; };
    // Vector comparisons give all ones or all zeros per lane, so masking the raw bits picks a or b
    // whole.
    auto select = [] (Int4 mask, Float4 a, Float4 b) { return (Float4) (((Int4) a & mask) | ((Int4) b & ~mask)); };
    auto selectInt = [] (Int4 mask, Int4 a, Int4 b) { return (a & mask) | (b & ~mask); };

    float* x[4] = { channels[0], channels[1], channels[2], channels[3] };
    Float4 g, held, lowest = splat (1.0f);
    Int4 left;
    std::memcpy (&g, gain.data() + first, sizeof (g));
    std::memcpy (&held, holdGain.data() + first, sizeof (held));
    std::memcpy (&left, holdCount.data() + first, sizeof (left));

    const Float4 ceilings = splat (ceiling), ones = splat (1.0f), step = splat (r);
    const Int4 holds = Int4 { hold, hold, hold, hold }, zeros = Int4 { 0, 0, 0, 0 };
    const Int4 absMask = Int4 { 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff };

    for (int n = 0; n < numSamples; ++n)
    {
        const Float4 in { x[0][n], x[1][n], x[2][n], x[3][n] };
        const Float4 a = (Float4) ((Int4) in & absMask);
        // Both choices are computed for every lane; a silent lane divides by zero, and the mask
        // discards the result.
        const Float4 t = select ((a > splat (1.0e-9f)) & (a > ceilings), ceilings / a, ones);

        // A new peak holds its gain; else a running hold counts down; else the hold lets go.
        const Int4 peak = held > t;
        const Int4 holding = left > zeros;
        held = select (peak, t, select (holding, held, ones));
        left = selectInt (peak, holds, selectInt (holding, left - 1, left));

        // held already equals the scalar loop's h here, in all three cases.
        const Float4 wanted = select (t < held, t, held);
        g = select (g > wanted, wanted, g);
        g += (ones - g) * step;

        const Float4 out = in * g;
        lowest = select (g < lowest, g, lowest);

        for (int lane = 0; lane < 4; ++lane)
            x[lane][n] = out[lane];
    }

    std::memcpy (gain.data() + first, &g, sizeof (g));
    std::memcpy (holdGain.data() + first, &held, sizeof (held));
    std::memcpy (holdCount.data() + first, &left, sizeof (left));

    for (int lane = 0; lane < 4; ++lane)
        blockReductionDb[(size_t) (first + lane)] = reductionDbForGain (lowest[lane]);
}
