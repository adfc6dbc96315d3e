#pragma once

#include <juce_dsp/juce_dsp.h>
#include <cmath>
#include <vector>

namespace testing_support
{
constexpr int kPeakFftOrder = 12;
constexpr int kPeakFftSize = 1 << kPeakFftOrder;

/** Frequency of the strongest bin of a Hann-windowed 4096-point spectrum of the signal's tail
    (the signal must hold at least 4096 samples); resolution sampleRate / 4096. */
inline double peakFrequencyHz (const std::vector<float>& signal, double sampleRate)
{
    constexpr double twoPi = 6.283185307179586;
    juce::dsp::FFT fft (kPeakFftOrder);
    std::vector<float> data (2 * kPeakFftSize, 0.0f);
    const size_t start = signal.size() - kPeakFftSize;

    for (int n = 0; n < kPeakFftSize; ++n)
        data[(size_t) n] = signal[start + (size_t) n] * (float) (0.5 - 0.5 * std::cos (twoPi * n / kPeakFftSize));

    fft.performFrequencyOnlyForwardTransform (data.data(), true);

    int best = 1;
    for (int k = 1; k < kPeakFftSize / 2; ++k)
        if (data[(size_t) k] > data[(size_t) best])
            best = k;

    return best * sampleRate / kPeakFftSize;
}
} // namespace testing_support
