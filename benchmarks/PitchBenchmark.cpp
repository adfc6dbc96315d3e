// Cost of the pitch shifters on their own, and of the 1024-point FFT behind the vocoder: the
// real-input FFTW transform the vocoder uses, JUCE's own fallback FFT and, when the benchmark was
// built with FFTW's header, FFTW's complex transform on the same data. Times are the thread's CPU
// time.
#include "BenchTiming.h"
#include "processor/GrainPitchShifter.h"
#include "processor/PhaseVocoderPitchShifter.h"
#include "processor/RealFft.h"
#include <juce_dsp/juce_dsp.h>
#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#if VALDRIS_BENCH_HAS_FFTW
 #include <fftw3.h>
#endif

namespace
{
template <typename Fn>
double secondsFor (Fn&& fn)
{
    return bench::timeThreadCpu (std::forward<Fn> (fn));
}

// Rows in the render table's columns: no blocks here, so only the mean and a note.
void printPerSample (const char* what, double seconds, int samples, double rate)
{
    const double audioSeconds = samples / rate;
    std::printf ("%-*s  %10.4f  %11s  %10s  %8s  %.1f ns per sample\n", bench::kNameWidth, what,
                 seconds / audioSeconds, "", "", "", 1.0e9 * seconds / samples);
}

void printPairTime (const char* what, double seconds, int pairs)
{
    std::printf ("%-*s  %10s  %11s  %10s  %8s  %.2f us per forward+inverse pair\n", bench::kNameWidth, what,
                 "", "", "", "", 1.0e6 * seconds / pairs);
}
} // namespace

void runPitchShifterBenchmarks (bool smoke)
{
    const double rate = 48000.0;
    const int samples = smoke ? 2048 : (int) (10.0 * rate);

    char title[128];
    std::snprintf (title, sizeof (title), "Pitch shifters alone (%g Hz, %d samples, ratio 1.5) and the 1024-point FFT",
                   rate, samples);
    bench::printSection (title);

    std::vector<float> input ((size_t) samples);
    unsigned noise = 777u;
    for (auto& x : input)
    {
        noise = noise * 1664525u + 1013904223u;
        x = ((float) (noise >> 8) / 16777216.0f - 0.5f) * 0.5f;
    }

    volatile float sink = 0.0f;

    for (bool hiQ : { false, true })
    {
        RealFft fft (PhaseVocoderPitchState::fftOrder);
        auto state = std::make_unique<PhaseVocoderPitchState>();
        state->reset();   // the shifter clears it on its first sample
        PhaseVocoderPitchShifter shifter;
        shifter.beginBlock ({ rate });

        const double t = secondsFor ([&]
        {
            float acc = 0.0f;
            for (int n = 0; n < samples; ++n)
                acc += shifter.process (fft, *state, input[(size_t) n], 1.5, hiQ);
            sink = sink + acc;
        });

        printPerSample (hiQ ? "one HiQ vocoder" : "one MidQ vocoder", t, samples, rate);
    }

    {
        std::vector<float> ring (48000, 0.0f);
        GrainPitchState state;
        state.reset (GrainPitchShifter::restWindowSamples (rate), 1u, 2u);
        GrainPitchShifter::beginBlock (state, 1.5, 24000.0, rate);
        int w = 0;

        const double t = secondsFor ([&]
        {
            float acc = 0.0f;
            for (int n = 0; n < samples; ++n)
            {
                ring[(size_t) w] = input[(size_t) n];
                acc += GrainPitchShifter::step (ring.data(), 48000, (double) ((w + 24000) % 48000), state);
                w = (w + 1) % 48000;
            }
            sink = sink + acc;
        });

        printPerSample ("one LoQ grain shifter", t, samples, rate);
    }

    // The transform pair every vocoder frame needs (forward + inverse, 1024 complex points).
    const int pairs = smoke ? 16 : 50000;
    std::vector<std::complex<float>> a (1024), b (1024);
    for (int n = 0; n < 1024; ++n)
        a[(size_t) n] = { input[(size_t) n % input.size()], 0.0f };

    {
        juce::dsp::FFT fft (10);
        const double t = secondsFor ([&]
        {
            for (int i = 0; i < pairs; ++i)
            {
                fft.perform (a.data(), b.data(), false);
                fft.perform (b.data(), a.data(), true);
            }
        });
        printPairTime ("1024-point FFT, JUCE fallback (complex)", t, pairs);
    }

    {
        RealFft fft (10);
        for (int n = 0; n < 1024; ++n)
            fft.getTimeData()[n] = input[(size_t) n % input.size()];

        const double t = secondsFor ([&]
        {
            for (int i = 0; i < pairs; ++i)
            {
                fft.forward();
                fft.inverse();
                for (int n = 0; n < 1024; ++n) // the 1/N scaling the vocoder folds into its gain
                    fft.getTimeData()[n] *= 1.0f / 1024.0f;
            }
        });
        printPairTime ("1024-point FFT, RealFft (this build's engine)", t, pairs);
    }

#if VALDRIS_BENCH_HAS_FFTW
    // Plans made on scratch arrays (a measured plan overwrites its arrays), run on the data.
    auto timeFftw = [&] (const char* what, unsigned flags)
    {
        std::vector<std::complex<float>> scratchIn (1024), scratchOut (1024);
        auto* sIn = reinterpret_cast<fftwf_complex*> (scratchIn.data());
        auto* sOut = reinterpret_cast<fftwf_complex*> (scratchOut.data());
        auto forward = fftwf_plan_dft_1d (1024, sIn, sOut, FFTW_FORWARD, flags | FFTW_UNALIGNED);
        auto inverse = fftwf_plan_dft_1d (1024, sOut, sIn, FFTW_BACKWARD, flags | FFTW_UNALIGNED);
        auto* in = reinterpret_cast<fftwf_complex*> (a.data());
        auto* out = reinterpret_cast<fftwf_complex*> (b.data());

        const double t = secondsFor ([&]
        {
            for (int i = 0; i < pairs; ++i)
            {
                fftwf_execute_dft (forward, in, out);
                fftwf_execute_dft (inverse, out, in);
                for (auto& x : a) // the 1/N scaling JUCE applies to its inverse
                    x *= 1.0f / 1024.0f;
            }
        });
        printPairTime (what, t, pairs);

        fftwf_destroy_plan (forward);
        fftwf_destroy_plan (inverse);
    };

    timeFftw ("1024-point FFT, FFTW single precision, estimated plan", FFTW_ESTIMATE);
    timeFftw ("1024-point FFT, FFTW single precision, measured plan", FFTW_MEASURE);
#endif
}
