#include "processor/MainBypass.h"
#include <cmath>

float MainBypass::smoothingStep (double sampleRate) noexcept
{
    const double fs = juce::jmax (1.0, sampleRate);
    return (float) (1.0 - std::exp (-1.0 / (0.01 * fs)));
}

void MainBypass::process (float* const* output, const float* const* rawInput, int numChannels, int numSamples,
                          bool bypassOn, double sampleRate) noexcept
{
    const float target = bypassOn ? 1.0f : 0.0f;
    const float k = smoothingStep (sampleRate);

    for (int n = 0; n < numSamples; ++n)
    {
        mix = juce::jlimit (0.0f, 1.0f, mix + (target - mix) * k);

        if (mix > 1.0e-4f)
            for (int ch = 0; ch < numChannels; ++ch)
                output[ch][n] = output[ch][n] * (1.0f - mix) + rawInput[ch][n] * mix;
    }
}
