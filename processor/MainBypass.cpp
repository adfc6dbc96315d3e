#include "processor/MainBypass.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>

float MainBypass::smoothingStep (double sampleRate) noexcept
{
    const double fs = juce::jmax (1.0, sampleRate);
    return (float) (1.0 - std::exp (-1.0 / (0.01 * fs)));
}

void MainBypass::prepare (const StageSpec& spec) noexcept
{
    step = smoothingStep (spec.sampleRate);
}

void MainBypass::beginBlock (const Settings& settings) noexcept
{
    bypassOn = settings.bypassOn;
}

void MainBypass::process (float* const* output, const float* const* rawInput, int numChannels, int numSamples) noexcept
{
    const float target = bypassOn ? 1.0f : 0.0f;

    // Settled: the output alone, or the raw input alone, for the whole block.
    if (mix == target)
    {
        if (bypassOn)
            for (int ch = 0; ch < numChannels; ++ch)
                if (output[ch] != rawInput[ch])
                    juce::FloatVectorOperations::copy (output[ch], rawInput[ch], numSamples);

        return;
    }

    const float k = step;

    for (int n = 0; n < numSamples; ++n)
    {
        // The one-pole never lands on its target in float arithmetic: near 1 its step rounds
        // away (about 1.4e-5 short at 48 kHz), near 0 it underflows. Once a step no longer
        // moves it, it is there, so the blocks after a switch cost nothing.
        const float next = juce::jlimit (0.0f, 1.0f, mix + (target - mix) * k);
        mix = next == mix ? target : next;

        if (mix > 1.0e-4f)
            for (int ch = 0; ch < numChannels; ++ch)
                output[ch][n] = output[ch][n] * (1.0f - mix) + rawInput[ch][n] * mix;
    }
}
