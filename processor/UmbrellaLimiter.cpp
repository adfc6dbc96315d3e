#include "processor/UmbrellaLimiter.h"
#include <cmath>

int UmbrellaLimiter::holdSamples (double sampleRate) noexcept
{
    const double fs = juce::jmax (1.0, sampleRate);
    return juce::jlimit (1, 4096, (int) std::ceil (0.003 * fs));
}

float UmbrellaLimiter::releaseStep (double sampleRate) noexcept
{
    const double fs = juce::jmax (1.0, sampleRate);
    return (float) (1.0 - std::exp (-1.0 / (0.09 * fs)));
}

float UmbrellaLimiter::reductionDbForGain (float g) noexcept
{
    return juce::jlimit (0.0f, 20.0f, -20.0f * std::log10 (juce::jlimit (0.1f, 1.0f, g)));
}

void UmbrellaLimiter::process (float* const* channels, int numChannels, int numSamples, double sampleRate) noexcept
{
    blockReductionDb.fill (0.0f);
    const int hold = holdSamples (sampleRate);
    const float r = releaseStep (sampleRate);
    const int count = juce::jlimit (0, kMaxChannels, numChannels);

    // Channels are independent, so each runs through the whole block in turn.
    for (int ch = 0; ch < count; ++ch)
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
