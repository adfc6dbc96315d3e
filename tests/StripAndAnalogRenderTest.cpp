// The channel strip and the analog stage rendered through the processor.
#include "support/RenderTestSupport.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <cmath>

namespace strip_and_analog_render_test
{

using namespace testing_support;

namespace
{
// Both the processors and the test tones use this rate, so 12000 Hz is exactly a quarter of it and
// the 10 ms echo is 480 samples.
constexpr double kRate = 48000.0;
constexpr double kPi = 3.141592653589793;

/** A render processor whose channels each sound one tap at 10 ms. */
std::unique_ptr<KorvaneDelayAudioProcessor> makeEchoProcessor (int channels = 2)
{
    auto p = makeRenderProcessor (channels, kRate);
    setParam (*p, ParameterIds::delayMs, 10.0f);

    // Mode 2 is Normal, so tap 0 of every channel sounds. Feedback and mix are left to the caller.
    for (int ch = 0; ch < channels; ++ch)
        setPad (*p, 0, ch, 2);

    return p;
}

// The section parameters are bypass switches, hence the inverted values. Each call also lifts the
// bypass of the whole strip, so a test that bypasses the strip must do so after this call.
// Thresholds, ranges and gains keep their values.
void stripOn (KorvaneDelayAudioProcessor& p, bool gate, bool eq, bool deEss)
{
    setParam (p, ParameterIds::chstripBypass, 0.0f);
    setParam (p, ParameterIds::gateBypass, gate ? 0.0f : 1.0f);
    setParam (p, ParameterIds::eqBypass, eq ? 0.0f : 1.0f);
    setParam (p, ParameterIds::deessBypass, deEss ? 0.0f : 1.0f);
}

/** A cosine on every channel; at a quarter of the rate with a 45 degree phase every sample has
    the same magnitude. */
std::vector<std::vector<float>> tone (int channels, double seconds, double hz, float amplitude, double phase = 0.0)
{
    // The length is seconds times kRate, cut to whole samples: 0.25 s gives 12000. An amplitude of
    // 0 gives plain silence whatever the frequency.
    std::vector<std::vector<float>> in ((size_t) channels, std::vector<float> ((size_t) (seconds * kRate)));

    for (auto& ch : in)
        for (size_t i = 0; i < ch.size(); ++i)
            ch[i] = amplitude * (float) std::cos (2.0 * kPi * hz * (double) i / kRate + phase);

    return in;
}

// Measures only the last count samples, so that start-up and the first echo stay out of the level.
// The count must be above zero and no larger than the vector, because the start index is an
// unsigned subtraction.
double rmsOfTail (const std::vector<float>& v, size_t count)
{
    double sum = 0.0;

    for (size_t i = v.size() - count; i < v.size(); ++i)
        sum += (double) v[i] * v[i];

    return std::sqrt (sum / (double) count);
}

// Leaves developer mode alone, so a caller decides separately whether these values can be heard.
void setAnalogExtremes (KorvaneDelayAudioProcessor& p)
{
    setParam (p, ParameterIds::anaDriveDb, 24.0f);
    setParam (p, ParameterIds::anaBias, 1.0f);
    setParam (p, ParameterIds::anaKnee, 1.0f);
    setParam (p, ParameterIds::anaBumpDb, 6.0f);
    setParam (p, ParameterIds::anaBumpHz, 150.0f);
    setParam (p, ParameterIds::anaXfmrDb, 3.0f);
    setParam (p, ParameterIds::anaLpfHz, 4000.0f);
    setParam (p, ParameterIds::anaNoiseDb, -50.0f);
    setParam (p, ParameterIds::anaFbDrive, 12.0f);
}
} // namespace

//==============================================================================
TEST (StripRender, ReductionsArePublishedAndZeroWhileTheStripIsBypassed)
{
    auto p = makeEchoProcessor();

    // Gate alone on silence: it closes to its full range.
    stripOn (*p, true, false, false);
    // The short release lets the gate reach its full 80 dB within the 0.1 s of silence.
    setParam (*p, ParameterIds::gateRelease, 1.0f);
    render (*p, tone (2, 0.1, 0.0, 0.0f));
    EXPECT_NEAR (p->published.gateGainReductionDb.load(), 80.0f, 0.01f);
    EXPECT_EQ (p->published.deEssGainReductionDb.load(), 0.0f);

    // De-esser alone on a steady tone at its frequency, 50 dB of excess: capped at 24 dB.
    stripOn (*p, false, false, true);
    setParam (*p, ParameterIds::deessShelf, 0.0f);
    setParam (*p, ParameterIds::deessFreq, 12000.0f);
    setParam (*p, ParameterIds::deessAmount, -50.0f);
    // Every sample has magnitude 0.5 * cos 45 degrees, about 0.354, so the level shows no ripple,
    // and a full second gives the reduction time to settle at the cap.
    render (*p, tone (2, 1.0, 12000.0, 0.5f, kPi / 4.0));
    // The same processor published 80 dB here a moment ago, so switching the gate off must also
    // clear the old reading.
    EXPECT_EQ (p->published.gateGainReductionDb.load(), 0.0f);
    EXPECT_NEAR (p->published.deEssGainReductionDb.load(), 24.0f, 0.01f);

    // Everything on, then the strip bypassed: both read zero.
    stripOn (*p, true, true, true);
    render (*p, tone (2, 0.05, 12000.0, 0.5f, kPi / 4.0));
    // Without some reduction at this point, the zeros checked below would prove nothing.
    EXPECT_GT (p->published.gateGainReductionDb.load() + p->published.deEssGainReductionDb.load(), 0.0f);

    // Gate and de-esser stay switched on, so the zeros can only come from the strip's own bypass.
    setParam (*p, ParameterIds::chstripBypass, 1.0f);
    render (*p, tone (2, 0.01, 12000.0, 0.5f, kPi / 4.0));
    EXPECT_EQ (p->published.gateGainReductionDb.load(), 0.0f);
    EXPECT_EQ (p->published.deEssGainReductionDb.load(), 0.0f);
}

TEST (StripRender, EqShapesTheDelayInputAndTheDelayBypassPathButNotTheDry)
{
    for (const bool delayBypass : { false, true })
    {
        auto p = makeEchoProcessor();
        stripOn (*p, false, true, false);
        // The band sits on the test tone, so the tone receives the band's whole gain.
        setParam (*p, ParameterIds::eqB2Freq, 1000.0f);
        setParam (*p, ParameterIds::eqB2Q, 1.0f);
        setParam (*p, ParameterIds::delayBp, delayBypass ? 1.0f : 0.0f);

        // The processor is reused between calls, so each call renders 12000 samples and measures
        // the last 4800. The 7200 skipped leave room for the 10 ms delay and the parameter
        // changes, and 4800 samples are exactly 100 periods of 1000 Hz.
        auto levelWith = [&] (float gainDb, float mix)
        {
            setParam (*p, ParameterIds::eqB2Gain, gainDb);
            setParam (*p, ParameterIds::mix, mix);
            const auto out = render (*p, tone (2, 0.25, 1000.0, 0.1f));
            return 20.0 * std::log10 (rmsOfTail (out[1], 4800));
        };

        // At full mix only the wet path is heard: 12 dB of boost raises the tone about fourfold,
        // from 0.1 to 0.4.
        EXPECT_NEAR (levelWith (12.0f, 100.0f) - levelWith (0.0f, 100.0f), 12.0, 0.1) << "delay bypass " << delayBypass;
        // At zero mix only the dry signal is left, which the same boost must not move.
        EXPECT_NEAR (levelWith (12.0f, 0.0f) - levelWith (0.0f, 0.0f), 0.0, 1.0e-6) << "delay bypass " << delayBypass;
    }
}

//==============================================================================
TEST (AnalogRender, ProfileOffWithoutDeveloperModeIsBitIdenticalToNoStage)
{
    // Each call builds a new processor, so no delay or filter content carries over and the outputs
    // can be compared for exact equality.
    auto renderWith = [] (bool extremes, bool devMode)
    {
        auto p = makeEchoProcessor();
        // With feedback the 0.1 s render holds about ten trips through the 10 ms delay, so a stage
        // acting only in the loop would show as well.
        setParam (*p, ParameterIds::feedback, 60.0f);
        setParam (*p, ParameterIds::mix, 50.0f);

        if (extremes)
            setAnalogExtremes (*p);

        setParam (*p, ParameterIds::anaDevMode, devMode ? 1.0f : 0.0f);
        return render (*p, tone (2, 0.1, 440.0, 0.8f));
    };

    const auto plain = renderWith (false, false);
    EXPECT_EQ (renderWith (true, false), plain);
    EXPECT_NE (renderWith (true, true), plain) << "the same values do act once the stage is on";
}

TEST (AnalogRender, HissRepeatsFromItsSeedAndFallsWithTheGate)
{
    auto renderHiss = [] (bool gate)
    {
        auto p = makeEchoProcessor();
        setParam (*p, ParameterIds::anaDevMode, 1.0f);
        setParam (*p, ParameterIds::anaNoiseDb, -50.0f);

        if (gate)
        {
            stripOn (*p, true, false, false);
            setParam (*p, ParameterIds::gateRange, 80.0f);
            setParam (*p, ParameterIds::gateRelease, 1.0f);
        }

        // The input is silent, so whatever comes out is the hiss itself.
        return render (*p, tone (2, 0.2, 0.0, 0.0f));
    };

    const auto open = renderHiss (false);
    EXPECT_GT (rmsOfTail (open[0], 4800), 0.0);
    EXPECT_EQ (renderHiss (false), open) << "every new channel starts from the same seed";
    // Channels share the seed too, so their hiss is identical sample for sample.
    EXPECT_EQ (open[0], open[1]);

    const auto gated = renderHiss (true);
    // A ratio of 1 to 10000 is -80 dB, the gate's range. Only the last 0.1 s is compared, after
    // the gate has closed.
    EXPECT_NEAR (20.0 * std::log10 (rmsOfTail (gated[0], 4800) / rmsOfTail (open[0], 4800)), -80.0, 0.1);
}

//==============================================================================
TEST (StripAndAnalogRealTime, SteadyStateBlocksWithEverySectionOnAllocateNothing)
{
    constexpr int channels = 4, blockSize = 256;
    auto p = makeRenderProcessor (channels, kRate, blockSize);
    setParam (*p, ParameterIds::delayMs, 10.0f);
    setParam (*p, ParameterIds::feedback, 50.0f);

    for (int ch = 0; ch < channels; ++ch)
        setPad (*p, 0, ch, 2);

    stripOn (*p, true, true, true);
    setParam (*p, ParameterIds::expander, 1.0f);
    setParam (*p, ParameterIds::gateThreshold, -30.0f);
    for (int band = 1; band <= 4; ++band)
        setParam (*p, "EQ_B" + juce::String (band) + "_GAIN", band % 2 == 0 ? 6.0f : -6.0f);
    setParam (*p, ParameterIds::deessAmount, -40.0f);
    // The extreme values below do nothing until this is on.
    setParam (*p, ParameterIds::anaDevMode, 1.0f);
    setAnalogExtremes (*p);

    juce::AudioBuffer<float> buffer (channels, blockSize);
    // The sine's phase follows from the block number, so block 4 carries on at sample 1024 without
    // a jump. The channel index shifts the phase, which gives each channel a different signal.
    auto fill = [&] (int block)
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.3f * (float) std::sin (0.05 * (block * blockSize + i) + ch));
    };

    // These warm-up blocks may allocate, so their count is ignored.
    renderHostBlocks (*p, buffer, 0, 4, fill);

    // Parameters move between the counted blocks, so the strip and analog designs are redone
    // inside them, and the de-esser switches mode.
    const auto allocations = renderHostBlocks (*p, buffer, 4, 8, [&] (int block)
    {
        setParam (*p, ParameterIds::eqB1Freq, 100.0f + (float) block);
        setParam (*p, ParameterIds::deessFreq, 6000.0f + 50.0f * (float) block);
        setParam (*p, ParameterIds::deessShelf, (float) (block & 1));
        setParam (*p, ParameterIds::anaLpfHz, 8000.0f + 10.0f * (float) block);
        fill (block);
    });

    EXPECT_EQ (allocations, 0u);
    // A silent render could also pass the allocation check, so the last block must contain sound.
    EXPECT_GT (buffer.getMagnitude (0, blockSize), 0.0f);
}
} // namespace strip_and_analog_render_test
