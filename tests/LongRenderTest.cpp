// 16-channel audio through every stage, with the high-pass at its lowest corner and steepest
// slope, at the sample rates where single-precision filters used to blow up. The output must
// stay finite and, with the limiter on, below full scale throughout.
#include "support/RenderTestSupport.h"
#include "params/ParameterIds.h"
#include "support/Signals.h"
#include <complex>
#include <cstdint>
#include <cstdlib>

namespace long_render_test
{

using namespace testing_support;

namespace
{
constexpr int kChannels = 16;

/** Seconds rendered at each rate. A full minute at the three rates costs minutes of CPU at
    today's render speed, too much for every run of the suite: by default the render runs for
    several seconds, well past the 0.7 to 3 s after which the single-precision filters blew up;
    VALDRIS_LONG_RENDER_SECONDS=60 in the environment renders the full minute. */
double renderSeconds()
{
    if (const char* s = std::getenv ("VALDRIS_LONG_RENDER_SECONDS"))
        if (const double v = std::atof (s); v > 0.0)
            return v;

    return 4.0;
}

// Large host blocks keep the per-block work small next to the per-sample work; the render
// cuts them into pieces of the prepared size as it does for any host.
constexpr int kPreparedBlock = 1024;
constexpr int kHostBlock = 4096;

/** Turns every stage on, with the high-pass at 1.01 Hz (the lowest corner at which it runs)
    and 96 dB/oct. */
void switchEverythingOn (KorvaneDelayAudioProcessor& p)
{
    // Delay core: taps on every channel, feedback, repeats, pre-delay, crossfeed.
    setParam (p, ParameterIds::delayMs, 90.0f);
    setParam (p, ParameterIds::feedback, 0.9f);
    setParam (p, ParameterIds::numTaps, 6.0f);
    setParam (p, ParameterIds::repeater, 3.0f);
    setParam (p, ParameterIds::decayEndDb, -12.0f);
    setParam (p, ParameterIds::predelayMs, 15.0f);
    setParam (p, ParameterIds::crossfeed, 30.0f);
    setParam (p, ParameterIds::mix, 70.0f);
    setParam (p, ParameterIds::inGainDb, 6.0f);

    // Two plain taps on every channel; a pitched tap on two channels and a pitched channel.
    for (int ch = 0; ch < kChannels; ++ch)
    {
        setPad (p, 0, ch, 2);
        setPad (p, 2 + ch % 4, ch, 2);
    }

    setPad (p, 1, 0, 2);
    setPad (p, 1, 9, 2);
    setParam (p, ParameterIds::tapPitchSemi (1), 7.0f);
    setParam (p, ParameterIds::chPitchSemi (3), 5.0f);

    // Feedback gate.
    setParam (p, ParameterIds::fbGateMode, 1.0f);   // left/right

    // Channel strip.
    setParam (p, ParameterIds::chstripBypass, 0.0f);
    setParam (p, ParameterIds::gateBypass, 0.0f);
    setParam (p, ParameterIds::gateThreshold, -50.0f);
    setParam (p, ParameterIds::expander, 1.0f);
    setParam (p, ParameterIds::eqBypass, 0.0f);
    setParam (p, ParameterIds::eqB1Gain, 6.0f);
    setParam (p, ParameterIds::eqB2Gain, -4.0f);
    setParam (p, ParameterIds::eqB3Gain, 3.0f);
    setParam (p, ParameterIds::eqB4Gain, 4.0f);
    setParam (p, ParameterIds::deessBypass, 0.0f);
    setParam (p, ParameterIds::deessFreq, 6000.0f);

    // Analog colouring.
    setParam (p, ParameterIds::anaProfile, 1.0f);
    setParam (p, ParameterIds::anaDriveDb, 6.0f);
    setParam (p, ParameterIds::anaFbDrive, 3.0f);

    // Modulation, chorus, tremolo, vibrato.
    setParam (p, ParameterIds::modMixPc, 40.0f);
    setParam (p, ParameterIds::modCentreDelayMs, 3.0f);
    setParam (p, ParameterIds::chorusMixPc, 40.0f);
    setParam (p, ParameterIds::tremMixPc, 30.0f);
    setParam (p, ParameterIds::vibMixPc, 30.0f);
    setParam (p, ParameterIds::vibCentreDelayMs, 2.0f);

    // Output filters, Epoxy (listening to the signal itself, so the audible filters run),
    // Umbrella limiter.
    setParam (p, ParameterIds::hpfHz, 1.01f);
    setParam (p, ParameterIds::hpfSlope, 4.0f);
    setParam (p, ParameterIds::lpfHz, 16000.0f);
    setParam (p, ParameterIds::lpfSlope, 4.0f);
    setParam (p, ParameterIds::dynPower, 1.0f);
    setParam (p, ParameterIds::epoxyScMode, 1.0f);
    setParam (p, ParameterIds::epoxyThreshDb, -18.0f);
    setParam (p, ParameterIds::epoxyMakeupDb, 9.0f);
    setParam (p, ParameterIds::epoxyLinkMode, 0.0f);   // group-link
    setParam (p, ParameterIds::umbrellaEnable, 1.0f);
}

/** Loud input with strong low-frequency content per channel: noise, a slow swell and an offset
    that switches every few seconds (steps are what excites a low high-pass corner most). */
struct InputSignal
{
    explicit InputSignal (double sampleRate) : rate (sampleRate)
    {
        phase.fill (1.0);

        for (int ch = 0; ch < kChannels; ++ch)
            rotation[(size_t) ch] = std::polar (1.0, 2.0 * juce::MathConstants<double>::pi * (0.7 + 0.05 * ch) / rate);
    }

    void fill (juce::AudioBuffer<float>& buffer, int64_t start)
    {
        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            const int step = (int) ((double) (start + n) / rate / 3.0);

            for (int ch = 0; ch < kChannels; ++ch)
            {
                auto& ph = phase[(size_t) ch];
                ph *= rotation[(size_t) ch];
                const float noise = rng.nextBipolar();
                const float offset = (step + ch) % 2 == 0 ? 0.3f : -0.3f;
                buffer.setSample (ch, n, 0.35f * noise + 0.3f * (float) ph.imag() + offset);
            }
        }

        for (auto& ph : phase)
            ph /= std::abs (ph);   // keeps the phasors on the unit circle
    }

    double rate;
    LcgNoise rng { 1 };
    std::array<std::complex<double>, kChannels> phase {};
    std::array<std::complex<double>, kChannels> rotation {};
};
/** The first sample of the block, in any channel, at or above full scale or not finite (-1 where
    there is none); `peak` rises to the block's peak up to it. */
int firstBadSample (const juce::AudioBuffer<float>& buffer, float& peak)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto* y = buffer.getReadPointer (ch);

        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            if (! std::isfinite (y[n]) || std::abs (y[n]) >= 1.0f)
                return n;

            peak = std::max (peak, std::abs (y[n]));
        }
    }

    return -1;
}
} // namespace

TEST (LongRender, EveryStageOnStaysFiniteAndBelowFullScale)
{
    const double seconds = renderSeconds();

    for (double rate : { 44100.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        auto p = makeRenderProcessor (kChannels, rate, kPreparedBlock);
        switchEverythingOn (*p);
        pumpPostedMessages();   // the analog profile's values arrive on the message thread

        juce::AudioBuffer<float> buffer (kChannels, kHostBlock);
        InputSignal input (rate);
        const auto total = (int64_t) (seconds * rate);
        float peak = 0.0f;
        int64_t firstBad = -1;

        const int blocks = (int) ((total + kHostBlock - 1) / kHostBlock);
        renderHostBlocks (*p, buffer, 0, blocks,
                          [&] (int block) { input.fill (buffer, (int64_t) block * kHostBlock); },
                          [&] (int block)
                          {
                              if (const int n = firstBadSample (buffer, peak); n >= 0)
                                  firstBad = (int64_t) block * kHostBlock + n;

                              return firstBad < 0;   // the render stops at the first fault
                          });

        EXPECT_EQ (firstBad, -1) << "first sample at or above full scale, or not finite, at "
                                 << (double) firstBad / rate << " s";
        EXPECT_GT (peak, 0.5f);   // the render was loud: the limiter had work to do
    }
}
} // namespace long_render_test
