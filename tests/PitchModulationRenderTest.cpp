// Pitch shifting and the modulation effects rendered through the processor at 48 kHz.
#include "support/RenderTestSupport.h"
#include "support/EngineProbe.h"
#include "support/Spectrum.h"
#include "support/StageProbe.h"
#include "params/ParameterIds.h"

namespace pitch_modulation_render_test
{

using namespace testing_support;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.283185307179586;
constexpr int kI = 480; // 10 ms
// The first interval after preparation fades in over 50 ms, and taps read plainly while it does.
constexpr int kSettle = 2400;

std::vector<std::vector<float>> tone (double hz, int length, double amplitude = 0.5)
{
    std::vector<std::vector<float>> in (2, std::vector<float> ((size_t) length));
    for (int n = 0; n < length; ++n)
        in[0][(size_t) n] = in[1][(size_t) n] = (float) (amplitude * std::sin (kTwoPi * hz * n / kRate));
    return in;
}

double peakHz (const std::vector<float>& signal)
{
    return testing_support::peakFrequencyHz (signal, kRate);
}

/** Centre of a signal's energy in time. */
double centroid (const std::vector<float>& x)
{
    double sum = 0.0, weighted = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double e = (double) x[n] * x[n];
        sum += e;
        weighted += (double) n * e;
    }
    return weighted / sum;
}

float peakIn (const std::vector<float>& x, int from, int to)
{
    float m = 0.0f;
    for (int n = from; n < to; ++n)
        m = std::max (m, std::abs (x[(size_t) n]));
    return m;
}

/** One Normal pad, tap 1 on channel 0, 10 ms. */
std::unique_ptr<KorvaneDelayAudioProcessor> makeTapProcessor (int quality, float delayMs = 10.0f)
{
    auto p = makeRenderProcessor();
    setParam (*p, ParameterIds::delayMs, delayMs);
    setParam (*p, ParameterIds::pitchQuality, (float) quality);
    setPad (*p, 0, 0, 2);
    return p;
}

const char* qualityName (int q) { return q == 0 ? "LoQ" : (q == 1 ? "MidQ" : "HiQ"); }
} // namespace

//==============================================================================
TEST (RenderedPitch, TapOctavesLandOnTheirFrequencyInEachQuality)
{
    for (int quality : { 0, 1, 2 })
    {
        for (const auto& [semis, hz] : { std::pair { 12.0f, 2000.0 }, std::pair { -12.0f, 500.0 } })
        {
            auto p = makeTapProcessor (quality, 100.0f); // a 100 ms tap leaves LoQ its full grain
            setParam (*p, ParameterIds::tapPitchSemi (0), semis);
            const auto out = render (*p, tone (1000.0, 12288));
            EXPECT_NEAR (peakHz (out[0]), hz, kRate / 4096) << qualityName (quality) << " " << semis;
        }
    }
}

TEST (RenderedPitch, LoQTapFollowsPitchAndDelayChangesBetweenBlocks)
{
    // The grain window and ratio are worked out per block: each host change must reach the next
    // blocks. Tap 1's delay is the interval; W comes from the window table and, going up, the
    // delay limit floor(0.75 x D / (rc - 1)). Short windows spread the tone over side bands, so
    // the pitch is checked where the tap leaves the grain its full length (hz 0: not checked).
    struct Step { float delayMs, semis; double hz; int window; };
    const Step steps[] = {
        { 100.0f, 12.0f, 2000.0, 3600 },  // 80 ms is 3840, the 4800-sample delay allows 3600
        { 100.0f, -12.0f, 500.0, 3456 },  // 72 ms, no limit going down
        { 20.0f, -12.0f, 0.0, 3456 },
        { 20.0f, 12.0f, 0.0, 720 },       // a 960-sample delay allows 720
        { 10.0f, 12.0f, 0.0, 360 },       // a 480-sample delay allows 360
        { 10.0f, 5.0f, 0.0, 1075 },       // 68 ms would be 3264; floor(0.75 x 480 / 0.3348) = 1075
        { 100.0f, 5.0f, 1334.8, 3264 },
    };

    auto p = makeTapProcessor (0, 100.0f);

    for (const auto& s : steps)
    {
        setParam (*p, ParameterIds::delayMs, s.delayMs);
        setParam (*p, ParameterIds::tapPitchSemi (0), s.semis);
        const auto out = render (*p, tone (1000.0, 12288));

        if (s.hz > 0.0)
        {
            EXPECT_NEAR (peakHz (out[0]), s.hz, kRate / 4096) << s.delayMs << " ms, " << s.semis << " st";
        }

        EXPECT_EQ (StageProbe::windowLength (RenderEngineProbe::pitch (*p).tapGrainStates[0][0]), s.window) << s.delayMs << " ms, " << s.semis << " st";
    }
}

TEST (RenderedPitch, RatioOfExactlyOneIsAPlainReadBitForBit)
{
    const auto input = tone (1000.0, 4096);
    auto plain = makeTapProcessor (1);
    const auto reference = render (*plain, input);

    // +12 on the channel and -12 on the tap multiply to exactly 1.
    auto p = makeTapProcessor (1);
    setParam (*p, ParameterIds::chPitchSemi (0), 12.0f);
    setParam (*p, ParameterIds::tapPitchSemi (0), -12.0f);
    EXPECT_EQ (render (*p, input), reference);
    EXPECT_FALSE (RenderEngineProbe::pitch (*p).tapPitchStatesA[0][0].isPrepared()); // no shifter was touched
    EXPECT_FALSE (StageProbe::initialised (RenderEngineProbe::pitch (*p).tapGrainStates[0][0]));
}

TEST (RenderedPitch, VocoderLagsByItsLatencyPlusTheTapDelay)
{
    // A 1.5 kHz tone under a Hann-shaped envelope, shifted by a hundredth of a semitone: the
    // envelope's centre shows the lag.
    std::vector<std::vector<float>> input (2, std::vector<float> (kSettle + 8192, 0.0f));
    for (int n = 0; n < 4096; ++n)
        input[0][(size_t) (kSettle + 1024 + n)] = (float) ((0.5 - 0.5 * std::cos (kTwoPi * n / 4096)) * std::sin (kTwoPi * 1500.0 * n / kRate));

    struct Case { int quality; double lag; double tolerance; };
    for (const auto& c : { Case { 1, kI + 1024.0, 2.0 }, Case { 2, kI + 1024.0, 2.0 }, Case { 0, (double) kI, 16.0 } })
    {
        auto p = makeTapProcessor (c.quality);
        setParam (*p, ParameterIds::tapPitchSemi (0), 0.01f);
        const auto out = render (*p, input);
        EXPECT_NEAR (centroid (out[0]) - centroid (input[0]), c.lag, c.tolerance) << qualityName (c.quality);
    }
}

TEST (RenderedPitch, ConstTimeSwitchRestartsTheTapVocodersWithASilentStretch)
{
    for (int quality : { 1, 2 })
    {
        auto p = makeTapProcessor (quality);
        setParam (*p, ParameterIds::tapPitchSemi (0), 7.0f);

        const auto before = render (*p, tone (700.0, 4096));
        const float steady = peakIn (before[0], 3000, 4096);
        ASSERT_GT (steady, 0.1f);

        // Off without converting the pads: the Normal pad stays Normal and keeps being shifted.
        p->routing.suppressPadReversalOnce = true;
        setParam (*p, ParameterIds::pitchConstTime, 0.0f);
        const auto after = render (*p, tone (700.0, 2560));

        // The restarted vocoder gives one hop of silence, then fades in over its first frame.
        EXPECT_EQ (peakIn (after[0], 0, PhaseVocoderPitchState::hopSize), 0.0f) << qualityName (quality);
        EXPECT_GT (peakIn (after[0], 256, 512), 0.0f) << qualityName (quality);
        EXPECT_LT (peakIn (after[0], 256, 512), 0.5f * steady) << qualityName (quality);
        EXPECT_GT (peakIn (after[0], 1400, 2560), 0.5f * steady) << qualityName (quality);
    }

    // The grain shifter only restarts its heads: no silence.
    auto p = makeTapProcessor (0);
    setParam (*p, ParameterIds::tapPitchSemi (0), 7.0f);
    render (*p, tone (700.0, 4096));
    p->routing.suppressPadReversalOnce = true;
    setParam (*p, ParameterIds::pitchConstTime, 0.0f);
    EXPECT_GT (peakIn (render (*p, tone (700.0, 256))[0], 0, 256), 0.1f);
}

TEST (RenderedPitch, ReversedPadWithLoQIsShiftedByBankA)
{
    auto p = makeTapProcessor (0);
    setPad (*p, 0, 0, 1);
    setParam (*p, ParameterIds::tapPitchSemi (0), 12.0f);
    p->routing.suppressPadReversalOnce = true;
    setParam (*p, ParameterIds::pitchConstTime, 0.0f);

    render (*p, tone (1000.0, 2048));

    EXPECT_TRUE (RenderEngineProbe::pitch (*p).tapPitchStatesA[0][0].isPrepared());
    EXPECT_TRUE (RenderEngineProbe::pitch (*p).tapPitchStatesA[0][0].isRatioInitialised());
    EXPECT_FALSE (RenderEngineProbe::pitch (*p).tapPitchStatesB[0][0].isPrepared());
    EXPECT_FALSE (StageProbe::initialised (RenderEngineProbe::pitch (*p).tapGrainStates[0][0]));
}

TEST (RenderedPitch, DelayBypassShiftsEachChannelsOwnInput)
{
    for (int quality : { 0, 1, 2 })
    {
        auto p = makeRenderProcessor();
        setParam (*p, ParameterIds::delayBp, 1.0f);
        setParam (*p, ParameterIds::pitchQuality, (float) quality);
        setParam (*p, ParameterIds::chPitchSemi (0), 12.0f);

        const auto out = render (*p, tone (1000.0, 16384));
        EXPECT_NEAR (peakHz (out[0]), 2000.0, kRate / 4096) << qualityName (quality);
        EXPECT_NEAR (peakHz (out[1]), 1000.0, kRate / 4096) << qualityName (quality);
    }
}

TEST (RenderedPitch, ShortBlocksShareTheVocoderFramesOfManyTaps)
{
    // 16 HiQ taps in 64-sample blocks: every tap transforms once per 256 samples, and their
    // frames are spread so that each block does about a quarter of them, not all or none.
    auto p = makeTapProcessor (2);
    setParam (*p, ParameterIds::numTaps, 16.0f);
    for (int t = 0; t < 16; ++t)
    {
        setPad (*p, t, 0, 2);
        setParam (*p, ParameterIds::tapPitchSemi (t), 7.0f);
    }

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    int most = 0, total = 0, counted = 0;

    for (int b = 0; b < 400; ++b)
    {
        int before[16];
        for (int t = 0; t < 16; ++t)
            before[t] = RenderEngineProbe::pitch (*p).tapPitchStatesB[0][t].isPrepared() ? RenderEngineProbe::pitch (*p).tapPitchStatesB[0][t].getFifoIndex() : -1;

        for (int n = 0; n < 64; ++n)
            buffer.setSample (0, n, (float) std::sin ((b * 64 + n) * 0.05));
        buffer.clear (1, 0, 64);
        p->processBlock (buffer, midi);

        int frames = 0, running = 0;
        for (int t = 0; t < 16; ++t)
        {
            if (before[t] < 0 || ! RenderEngineProbe::pitch (*p).tapPitchStatesB[0][t].isPrepared())
                continue;
            ++running;
            frames += RenderEngineProbe::pitch (*p).tapPitchStatesB[0][t].getFifoIndex() <= before[t] ? 1 : 0; // wrapped: one frame
        }

        if (running == 16)
        {
            most = std::max (most, frames);
            total += frames;
            ++counted;
        }
    }

    ASSERT_GT (counted, 100);
    EXPECT_NEAR ((double) total / counted, 4.0, 0.1);
    EXPECT_LE (most, 6);
}

TEST (RenderedPitch, ShiftingAllocatesNothing)
{
    for (int quality : { 0, 1, 2 })
    {
        auto p = makeTapProcessor (quality);
        setParam (*p, ParameterIds::numTaps, 4.0f);
        for (int t = 0; t < 4; ++t)
        {
            setPad (*p, t, 0, 2);
            setPad (*p, t, 1, t % 2 == 0 ? 2 : 1);
            setParam (*p, ParameterIds::tapPitchSemi (t), 3.0f + (float) t);
        }
        setParam (*p, ParameterIds::modMixPc, 50.0f);
        setParam (*p, ParameterIds::chorusMixPc, 50.0f);
        setParam (*p, ParameterIds::tremMixPc, 50.0f);
        setParam (*p, ParameterIds::vibMixPc, 50.0f);
        render (*p, tone (440.0, 2048)); // warm-up: the effect rings are sized on the first block

        juce::AudioBuffer<float> buffer (2, 256);
        const auto allocations = renderHostBlocks (*p, buffer, 0, 12, [&] (int)
        {
            for (int n = 0; n < 256; ++n)
                buffer.setSample (0, n, (float) std::sin (n * 0.05));
        });

        EXPECT_EQ (allocations, 0u) << qualityName (quality);
    }
}

//==============================================================================
TEST (RenderedModulation, EffectsAtTheirDefaultsLeaveTheOutputBitIdentical)
{
    // Every knob of the four effects moved except their Mix (and the centres, which move the taps
    // on purpose): with Mix at 0 nothing may reach the sound, in either delay mode.
    const std::pair<const char*, float> moved[] = {
        { ParameterIds::modFxDepthPc, 37.0f }, { ParameterIds::modSpreadPc, 80.0f }, { ParameterIds::modWave, 1.0f }, { ParameterIds::modRate, 0.9f },
        { ParameterIds::tremFxDepthPc, 60.0f }, { ParameterIds::tremSpreadPc, 100.0f }, { ParameterIds::tremFloorPc, 20.0f }, { ParameterIds::tremWave, 1.0f },
        { ParameterIds::tremRate, 0.3f }, { ParameterIds::tremDiv, 3.0f }, { ParameterIds::tremAltClock, 1.0f },
        { ParameterIds::vibFxDepthPc, 70.0f }, { ParameterIds::vibSpreadPc, 50.0f }, { ParameterIds::vibWave, 1.0f }, { ParameterIds::vibRate, 0.5f },
        { ParameterIds::vibDiv, 9.0f }, { ParameterIds::vibAltClock, 1.0f },
        { ParameterIds::chorusRate, 0.8f }, { ParameterIds::chorusModDepthPc, 20.0f }, { ParameterIds::chorusSpreadPc, 0.0f },
        { ParameterIds::chorusDelayMs, 25.0f }, { ParameterIds::chorusWave, 1.0f }, { ParameterIds::fxsel1, 1.0f }, { ParameterIds::fxsel2, 1.0f },
    };

    juce::Random random (99);
    std::vector<std::vector<float>> input (2, std::vector<float> (3000));
    for (auto& channel : input)
        for (auto& x : channel)
            x = random.nextFloat() - 0.5f;

    for (bool bypass : { false, true })
    {
        auto makeOne = [&]
        {
            auto p = makeRenderProcessor();
            setParam (*p, ParameterIds::delayMs, 10.0f);
            setParam (*p, ParameterIds::numTaps, 2.0f);
            setParam (*p, ParameterIds::feedback, 0.4f);
            setParam (*p, ParameterIds::delayBp, bypass ? 1.0f : 0.0f);
            setPad (*p, 0, 0, 2);
            setPad (*p, 1, 1, 2);
            return p;
        };

        auto defaults = makeOne();
        const auto reference = render (*defaults, input);

        auto p = makeOne();
        for (const auto& [id, value] : moved)
            setParam (*p, id, value);

        EXPECT_EQ (render (*p, input), reference) << (bypass ? "delay bypassed" : "delay");
    }
}

TEST (RenderedModulation, TremoloRunsAtTenHertzWithChannelsInAntiPhase)
{
    auto p = makeRenderProcessor();
    setParam (*p, ParameterIds::delayMs, 10.0f);
    setParam (*p, ParameterIds::tremMixPc, 100.0f);
    setParam (*p, ParameterIds::tremSpreadPc, 100.0f);
    setPad (*p, 0, 0, 2);
    setPad (*p, 0, 1, 2);

    std::vector<std::vector<float>> dc (2, std::vector<float> (9600 + kI, 0.5f));
    const auto out = render (*p, dc);

    // The tap sounds on two channels at half level each; with gains u and 1 - u their sum
    // stays at the tap's plain level.
    int upCrossings = 0;
    for (int n = kI + 1; n < (int) out[0].size(); ++n)
    {
        ASSERT_NEAR (out[0][(size_t) n] + out[1][(size_t) n], 0.25f, 1e-3f) << n;
        if (out[0][(size_t) n - 1] < 0.125f && out[0][(size_t) n] >= 0.125f)
            ++upCrossings;
    }

    EXPECT_EQ (upCrossings, 2); // 10 Hz over 0.2 s
    EXPECT_NEAR (peakIn (out[0], kI, (int) out[0].size()), 0.25f, 1e-3f);
}

TEST (RenderedModulation, CentreDelaysShortenTheTapDelay)
{
    for (const char* id : { ParameterIds::modCentreDelayMs, ParameterIds::vibCentreDelayMs })
    {
        auto p = makeRenderProcessor();
        setParam (*p, ParameterIds::delayMs, 10.0f);
        setParam (*p, id, 4.0f);
        setPad (*p, 0, 0, 2);

        auto input = impulse (2, kSettle + 2 * kI);
        std::swap (input[0][0], input[0][(size_t) kSettle]);
        const auto out = render (*p, input);
        EXPECT_NEAR (out[0][(size_t) (kSettle + kI - 192)], 1.0f, 1e-6f) << id; // 4 ms earlier
        EXPECT_LT (peakIn (out[0], kSettle + kI - 180, kSettle + 2 * kI), 1e-6f) << id;
    }
}
} // namespace pitch_modulation_render_test
