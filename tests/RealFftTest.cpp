// The FFTW-backed real FFT behind the phase vocoder: the same spectrum as JUCE's own transform,
// the inverse's scaling, and instances made and destroyed on several threads at once.

#include "processor/RealFft.h"
#include <juce_dsp/juce_dsp.h>
#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace real_fft_test
{

namespace
{
std::vector<float> testSignal (int size)
{
    std::vector<float> x ((size_t) size);
    juce::Random random (99);
    for (int n = 0; n < size; ++n)
        x[(size_t) n] = (float) std::sin (0.37 * n) + 0.3f * (random.nextFloat() - 0.5f);
    return x;
}
} // namespace

TEST (RealFft, ForwardMatchesJuceFftOnRealInput)
{
    for (int order : { 4, 10 })
    {
        const int size = 1 << order;
        const auto x = testSignal (size);

        RealFft fft (order);
        ASSERT_EQ (fft.getSize(), size);
        ASSERT_EQ (fft.getNumBins(), size / 2 + 1);
        std::copy (x.begin(), x.end(), fft.getTimeData());
        fft.forward();

        juce::dsp::FFT reference (order);
        std::vector<juce::dsp::Complex<float>> in ((size_t) size), out ((size_t) size);
        for (int n = 0; n < size; ++n)
            in[(size_t) n] = { x[(size_t) n], 0.0f };
        reference.perform (in.data(), out.data(), false);

        for (int k = 0; k < fft.getNumBins(); ++k)
        {
            EXPECT_NEAR (fft.getSpectrum()[k].real(), out[(size_t) k].real(), 2.0e-4f * size) << order << " " << k;
            EXPECT_NEAR (fft.getSpectrum()[k].imag(), out[(size_t) k].imag(), 2.0e-4f * size) << order << " " << k;
        }
    }
}

TEST (RealFft, InverseIsUnscaledAndTheInputIsLeftAlone)
{
    const int order = 10, size = 1 << order;
    const auto x = testSignal (size);

    RealFft fft (order);
    std::copy (x.begin(), x.end(), fft.getTimeData());
    fft.forward();

    // The forward transform keeps its input.
    for (int n = 0; n < size; ++n)
        ASSERT_EQ (fft.getTimeData()[n], x[(size_t) n]) << n;

    fft.inverse();

    for (int n = 0; n < size; ++n)
        ASSERT_NEAR (fft.getTimeData()[n] / (float) size, x[(size_t) n], 1.0e-5f) << n;
}

TEST (RealFft, InstancesAreMadeAndDestroyedOnManyThreadsAtOnce)
{
    // Several plug-in instances prepare on different threads: plan creation must not race.
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < 6; ++t)
    {
        threads.emplace_back ([&failures, t]
        {
            for (int i = 0; i < 40; ++i)
            {
                RealFft fft (6 + (t + i) % 5);
                const int size = fft.getSize();
                for (int n = 0; n < size; ++n)
                    fft.getTimeData()[n] = n == 1 ? 1.0f : 0.0f;
                fft.forward();

                // A unit impulse at n = 1 has |X[k]| = 1 in every bin.
                for (int k = 0; k < fft.getNumBins(); ++k)
                    if (std::abs (std::abs (fft.getSpectrum()[k]) - 1.0f) > 1.0e-5f)
                        ++failures;
            }
        });
    }

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (failures.load(), 0);
}
} // namespace real_fft_test
