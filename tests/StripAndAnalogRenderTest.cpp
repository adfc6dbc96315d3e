// The channel strip and the analog stage rendered through the processor.
#include "support/RenderTestSupport.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace testing_support;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kPi = 3.141592653589793;

/** A render processor whose channels each sound one tap at 10 ms. */
std::unique_ptr<KorvaneDelayAudioProcessor> makeEchoProcessor (int channels = 2)
{
    auto p = makeRenderProcessor (channels, kRate);
    setParam (*p, "DELAY_MS", 10.0f);

    for (int ch = 0; ch < channels; ++ch)
        setPad (*p, 0, ch, 2);

    return p;
}

void stripOn (KorvaneDelayAudioProcessor& p, bool gate, bool eq, bool deEss)
{
    setParam (p, "CHSTRIP_BYPASS", 0.0f);
    setParam (p, "GATE_BYPASS", gate ? 0.0f : 1.0f);
    setParam (p, "EQ_BYPASS", eq ? 0.0f : 1.0f);
    setParam (p, "DEESS_BYPASS", deEss ? 0.0f : 1.0f);
}

/** A cosine on every channel; at a quarter of the rate with a 45 degree phase every sample has
    the same magnitude. */
std::vector<std::vector<float>> tone (int channels, double seconds, double hz, float amplitude, double phase = 0.0)
{
    std::vector<std::vector<float>> in ((size_t) channels, std::vector<float> ((size_t) (seconds * kRate)));

    for (auto& ch : in)
        for (size_t i = 0; i < ch.size(); ++i)
            ch[i] = amplitude * (float) std::cos (2.0 * kPi * hz * (double) i / kRate + phase);

    return in;
}

double rmsOfTail (const std::vector<float>& v, size_t count)
{
    double sum = 0.0;

    for (size_t i = v.size() - count; i < v.size(); ++i)
        sum += (double) v[i] * v[i];

    return std::sqrt (sum / (double) count);
}

void setAnalogExtremes (KorvaneDelayAudioProcessor& p)
{
    setParam (p, "ANA_DRIVE_DB", 24.0f);
    setParam (p, "ANA_BIAS", 1.0f);
    setParam (p, "ANA_KNEE", 1.0f);
    setParam (p, "ANA_BUMP_DB", 6.0f);
    setParam (p, "ANA_BUMP_HZ", 150.0f);
    setParam (p, "ANA_XFMR_DB", 3.0f);
    setParam (p, "ANA_LPF_HZ", 4000.0f);
    setParam (p, "ANA_NOISE_DB", -50.0f);
    setParam (p, "ANA_FB_DRIVE", 12.0f);
}
} // namespace

//==============================================================================
TEST (StripRender, ReductionsArePublishedAndZeroWhileTheStripIsBypassed)
{
    auto p = makeEchoProcessor();

    // Gate alone on silence: it closes to its full range.
    stripOn (*p, true, false, false);
    setParam (*p, "GATE_RELEASE", 1.0f);
    render (*p, tone (2, 0.1, 0.0, 0.0f));
    EXPECT_NEAR (p->published.gateGainReductionDb.load(), 80.0f, 0.01f);
    EXPECT_EQ (p->published.deEssGainReductionDb.load(), 0.0f);

    // De-esser alone on a steady tone at its frequency, 50 dB of excess: capped at 24 dB.
    stripOn (*p, false, false, true);
    setParam (*p, "DEESS_SHELF", 0.0f);
    setParam (*p, "DEESS_FREQ", 12000.0f);
    setParam (*p, "DEESS_AMOUNT", -50.0f);
    render (*p, tone (2, 1.0, 12000.0, 0.5f, kPi / 4.0));
    EXPECT_EQ (p->published.gateGainReductionDb.load(), 0.0f);
    EXPECT_NEAR (p->published.deEssGainReductionDb.load(), 24.0f, 0.01f);

    // Everything on, then the strip bypassed: both read zero.
    stripOn (*p, true, true, true);
    render (*p, tone (2, 0.05, 12000.0, 0.5f, kPi / 4.0));
    EXPECT_GT (p->published.gateGainReductionDb.load() + p->published.deEssGainReductionDb.load(), 0.0f);

    setParam (*p, "CHSTRIP_BYPASS", 1.0f);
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
        setParam (*p, "EQ_B2_FREQ", 1000.0f);
        setParam (*p, "EQ_B2_Q", 1.0f);
        setParam (*p, "DELAY_BP", delayBypass ? 1.0f : 0.0f);

        auto levelWith = [&] (float gainDb, float mix)
        {
            setParam (*p, "EQ_B2_GAIN", gainDb);
            setParam (*p, "MIX", mix);
            const auto out = render (*p, tone (2, 0.25, 1000.0, 0.1f));
            return 20.0 * std::log10 (rmsOfTail (out[1], 4800));
        };

        EXPECT_NEAR (levelWith (12.0f, 100.0f) - levelWith (0.0f, 100.0f), 12.0, 0.1) << "delay bypass " << delayBypass;
        EXPECT_NEAR (levelWith (12.0f, 0.0f) - levelWith (0.0f, 0.0f), 0.0, 1.0e-6) << "delay bypass " << delayBypass;
    }
}

//==============================================================================
TEST (AnalogRender, ProfileOffWithoutDeveloperModeIsBitIdenticalToNoStage)
{
    auto renderWith = [] (bool extremes, bool devMode)
    {
        auto p = makeEchoProcessor();
        setParam (*p, "FEEDBACK", 60.0f);
        setParam (*p, "MIX", 50.0f);

        if (extremes)
            setAnalogExtremes (*p);

        setParam (*p, "ANA_DEV_MODE", devMode ? 1.0f : 0.0f);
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
        setParam (*p, "ANA_DEV_MODE", 1.0f);
        setParam (*p, "ANA_NOISE_DB", -50.0f);

        if (gate)
        {
            stripOn (*p, true, false, false);
            setParam (*p, "GATE_RANGE", 80.0f);
            setParam (*p, "GATE_RELEASE", 1.0f);
        }

        return render (*p, tone (2, 0.2, 0.0, 0.0f));
    };

    const auto open = renderHiss (false);
    EXPECT_GT (rmsOfTail (open[0], 4800), 0.0);
    EXPECT_EQ (renderHiss (false), open) << "every new channel starts from the same seed";
    EXPECT_EQ (open[0], open[1]);

    const auto gated = renderHiss (true);
    EXPECT_NEAR (20.0 * std::log10 (rmsOfTail (gated[0], 4800) / rmsOfTail (open[0], 4800)), -80.0, 0.1);
}

//==============================================================================
TEST (StripAndAnalogRealTime, SteadyStateBlocksWithEverySectionOnAllocateNothing)
{
    constexpr int channels = 4, blockSize = 256;
    auto p = makeRenderProcessor (channels, kRate, blockSize);
    setParam (*p, "DELAY_MS", 10.0f);
    setParam (*p, "FEEDBACK", 50.0f);

    for (int ch = 0; ch < channels; ++ch)
        setPad (*p, 0, ch, 2);

    stripOn (*p, true, true, true);
    setParam (*p, "EXPANDER", 1.0f);
    setParam (*p, "GATE_THRESHOLD", -30.0f);
    for (int band = 1; band <= 4; ++band)
        setParam (*p, "EQ_B" + juce::String (band) + "_GAIN", band % 2 == 0 ? 6.0f : -6.0f);
    setParam (*p, "DEESS_AMOUNT", -40.0f);
    setParam (*p, "ANA_DEV_MODE", 1.0f);
    setAnalogExtremes (*p);

    juce::AudioBuffer<float> buffer (channels, blockSize);
    auto fill = [&] (int block)
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.3f * (float) std::sin (0.05 * (block * blockSize + i) + ch));
    };

    renderHostBlocks (*p, buffer, 0, 4, fill);

    // Parameters move between the counted blocks, so the strip and analog designs are redone
    // inside them, and the de-esser switches mode.
    const auto allocations = renderHostBlocks (*p, buffer, 4, 8, [&] (int block)
    {
        setParam (*p, "EQ_B1_FREQ", 100.0f + (float) block);
        setParam (*p, "DEESS_FREQ", 6000.0f + 50.0f * (float) block);
        setParam (*p, "DEESS_SHELF", (float) (block & 1));
        setParam (*p, "ANA_LPF_HZ", 8000.0f + 10.0f * (float) block);
        fill (block);
    });

    EXPECT_EQ (allocations, 0u);
    EXPECT_GT (buffer.getMagnitude (0, blockSize), 0.0f);
}
