// Rendered behaviour of the block frame and the delay core, at 48 kHz with crossfeed, compressor
// and feedback out of the way unless a test turns them on.
#include "support/RenderTestSupport.h"
#include "support/EngineProbe.h"
#include "support/FakePlayHead.h"
#include "params/ParameterIds.h"

namespace render_frame_test
{

using namespace testing_support;

namespace
{
constexpr int kI = 480;   // 10 ms at 48 kHz

float peakAround (const std::vector<float>& x, int index, int radius = 0)
{
    float m = 0.0f;
    for (int i = std::max (0, index - radius); i <= std::min ((int) x.size() - 1, index + radius); ++i)
        m = std::max (m, std::abs (x[(size_t) i]));
    return m;
}

/** Largest absolute sample outside the given indices. */
float peakExcept (const std::vector<float>& x, std::initializer_list<int> indices)
{
    float m = 0.0f;
    for (int i = 0; i < (int) x.size(); ++i)
        if (std::find (indices.begin(), indices.end(), i) == indices.end())
            m = std::max (m, std::abs (x[(size_t) i]));
    return m;
}
} // namespace

TEST (RenderTaps, ImpulseLeavesTapKAtKTimesInterval)
{
    auto p = makeRenderProcessor();
    setParam (*p, ParameterIds::delayMs, 10.0f);
    setParam (*p, ParameterIds::numTaps, 3.0f);
    for (int t = 0; t < 3; ++t)
        setPad (*p, t, 0, 2);

    const auto out = render (*p, impulse (2, 4 * kI));

    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR (out[0][(size_t) (k * kI)], 1.0f, 1e-6f) << "tap " << k;

    EXPECT_LT (peakExcept (out[0], { kI, 2 * kI, 3 * kI }), 1e-6f);
    EXPECT_LT (peakExcept (out[1], {}), 1e-6f);   // no pad on channel 1: only the (silent) dry
    EXPECT_EQ (p->published.publishedDelaySamples.load(), kI);
    EXPECT_EQ (p->published.publishedTapCount.load(), 3);
}

TEST (RenderTaps, DecayAndSwellSpreadOverAllEchoes)
{
    struct Case { bool reverse; double db[4]; };
    const Case cases[] = { { false, { 0.0, -8.0, -16.0, -24.0 } },
                           { true,  { -24.0, -16.0, -8.0, 0.0 } } };

    for (const auto& c : cases)
    {
        auto p = makeRenderProcessor();
        setParam (*p, ParameterIds::delayMs, 10.0f);
        setParam (*p, ParameterIds::numTaps, 2.0f);
        setParam (*p, ParameterIds::repeater, 2.0f);
        setParam (*p, ParameterIds::decayEndDb, -24.0f);
        setParam (*p, ParameterIds::reverse, c.reverse ? 1.0f : 0.0f);
        setPad (*p, 0, 0, 2);
        setPad (*p, 1, 0, 2);

        const auto out = render (*p, impulse (2, 5 * kI + 10));

        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR (out[0][(size_t) ((j + 1) * kI)], dbToGain (c.db[j]), 1e-5f)
                << (c.reverse ? "swell" : "decay") << " echo " << j;

        EXPECT_LT (peakExcept (out[0], { kI, 2 * kI, 3 * kI, 4 * kI }), 1e-6f);
    }
}

TEST (RenderTaps, TapSharedByThreeChannelsSoundsAtAThirdOnEach)
{
    auto p = makeRenderProcessor (4);
    setParam (*p, ParameterIds::delayMs, 10.0f);
    for (int ch = 0; ch < 3; ++ch)
        setPad (*p, 0, ch, 2);

    std::vector<std::vector<float>> in (4, std::vector<float> (2 * kI, 0.0f));
    for (auto& ch : in)
        ch[0] = 1.0f;

    const auto out = render (*p, in);

    for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR (out[(size_t) ch][kI], 1.0f / 3.0f, 1e-6f) << ch;
    EXPECT_LT (peakExcept (out[3], {}), 1e-6f);
}

TEST (RenderTaps, ChannelWithoutPadsGivesOnlyTheDry)
{
    auto p = makeRenderProcessor();
    setParam (*p, ParameterIds::delayMs, 10.0f);
    setParam (*p, ParameterIds::mix, 50.0f);
    setParam (*p, ParameterIds::feedback, 0.5f);
    setPad (*p, 0, 0, 2);

    std::vector<std::vector<float>> in (2, std::vector<float> (3 * kI, 0.0f));
    for (int n = 0; n < 3 * kI; ++n)
        in[1][(size_t) n] = std::sin ((float) n * 0.05f);
    in[0][0] = 1.0f;

    const auto out = render (*p, in);

    for (int n = 0; n < 3 * kI; ++n)
        ASSERT_NEAR (out[1][(size_t) n], 0.5f * in[1][(size_t) n], 1e-6f) << n;

    EXPECT_NEAR (out[0][0], 0.5f, 1e-6f);        // the dry half
    EXPECT_NEAR (out[0][kI], 0.5f, 1e-6f);       // the echo, half wet
    EXPECT_NEAR (out[0][2 * kI], 0.25f, 1e-6f);  // its feedback
}

TEST (RenderInterval, TimeBaseTable)
{
    struct Case
    {
        const char* name;
        double rate;
        float timeMode, delayMs, division, manualBpm;
        bool hostTempo;
        double hostBpm;
        int expected;
    };

    const Case cases[] = {
        { "quarter at 120 BPM",               48000.0, 1, 500, 10, 120, false, 0,   24000 },
        { "1 ms at 44.1 kHz",                 44100.0, 0, 1,   10, 120, false, 0,   44 },
        { "host tempo used",                  48000.0, 1, 500, 10, 120, true,  60,  48000 },
        { "host tempo 0.5 ignored",           48000.0, 1, 500, 10, 60,  true,  0.5, 48000 },
        { "infinite host tempo ignored",      48000.0, 1, 500, 10, 60,  true,  std::numeric_limits<double>::infinity(), 48000 },
        { "beyond 30 s clamped to the line",  48000.0, 1, 500, 16, 120, true,  1.5, 1440000 - 1 },
    };

    for (const auto& c : cases)
    {
        auto p = makeRenderProcessor (2, c.rate);
        setParam (*p, ParameterIds::timeMode, c.timeMode);
        setParam (*p, ParameterIds::delayMs, c.delayMs);
        setParam (*p, ParameterIds::noteDivision, c.division);
        setParam (*p, ParameterIds::bpmManual, c.manualBpm);
        setParam (*p, ParameterIds::syncToHost, 1.0f);

        FakePlayHead head;
        if (c.hostTempo)
        {
            head.info.setBpm (c.hostBpm);
            p->setPlayHead (&head);
        }

        render (*p, impulse (2, 64), 64);
        EXPECT_EQ (p->published.publishedDelaySamples.load(), c.expected) << c.name;
        p->setPlayHead (nullptr);
    }
}

TEST (RenderInterval, DragHoldsTheIntervalUntilRelease)
{
    auto p = makeRenderProcessor();
    setParam (*p, ParameterIds::delayMs, 10.0f);
    render (*p, impulse (2, 256));
    ASSERT_EQ (p->published.publishedDelaySamples.load(), kI);

    p->engine.setDelayTimeDragActive (true);
    setParam (*p, ParameterIds::delayMs, 20.0f);
    render (*p, impulse (2, 512));
    EXPECT_EQ (p->published.publishedDelaySamples.load(), kI);

    p->engine.setDelayTimeDragActive (false);
    render (*p, impulse (2, 256));
    EXPECT_EQ (p->published.publishedDelaySamples.load(), 2 * kI);
}

TEST (RenderInterval, IntervalChangeFadesWithoutSteps)
{
    auto p = makeRenderProcessor();
    setParam (*p, ParameterIds::delayMs, 10.0f);
    setParam (*p, ParameterIds::feedback, 0.3f);
    setPad (*p, 0, 0, 2);

    const int total = 12000;
    const double w = 2.0 * juce::MathConstants<double>::pi * 100.0 / 48000.0;
    std::vector<std::vector<float>> in (2, std::vector<float> (total));
    for (int n = 0; n < total; ++n)
        in[0][(size_t) n] = (float) std::sin (w * n);

    // Settle, then change the interval and render the rest.
    std::vector<std::vector<float>> first (2), second (2);
    for (int ch = 0; ch < 2; ++ch)
    {
        first[(size_t) ch].assign (in[(size_t) ch].begin(), in[(size_t) ch].begin() + 4096);
        second[(size_t) ch].assign (in[(size_t) ch].begin() + 4096, in[(size_t) ch].end());
    }

    auto a = render (*p, first);
    setParam (*p, ParameterIds::delayMs, 13.0f);
    auto b = render (*p, second);

    std::vector<float> y = a[0];
    y.insert (y.end(), b[0].begin(), b[0].end());

    // The settled echo swings at most 1 / (1 - 0.3) with slope w per sample; the crossfade adds at
    // most the old-new difference spread over 2400 samples.
    const double slope = w / (1.0 - 0.3);
    float maxStep = 0.0f;
    for (size_t n = 2048; n + 1 < y.size(); ++n)
        maxStep = std::max (maxStep, std::abs (y[n + 1] - y[n]));

    EXPECT_LT (maxStep, slope * 1.25) << "slope " << slope;
}

namespace
{
/** Sets a parameter as a host's automation does: one gesture around the new value. */
void hostSets (KorvaneDelayAudioProcessor& p, const juce::String& id, float realValue)
{
    auto* param = findParam (p, id);
    param->beginChangeGesture();
    param->setValueNotifyingHost (param->convertTo0to1 (realValue));
    param->endChangeGesture();
}

struct IntervalJumpCase
{
    const char* name;
    int repeats;
    float secondMs;   // a second interval set while the first crossfade runs (0: none)
};

const IntervalJumpCase kIntervalJumpCases[] = {
    { "taps alone",                         1, 0.0f },
    { "taps and two repeats",               3, 0.0f },
    { "taps alone, changed again mid-fade", 1, 20.0f },
    { "repeats, changed again mid-fade",    3, 20.0f },
    { "repeats, changed back mid-fade",     3, 2.0f },
};
} // namespace

// An interval change under a steady tone must not click: the taps and their repeats all move
// from the old interval to the new one over the same crossfade, also when a change arrives
// while an earlier crossfade is still running.
TEST (RenderInterval, RepeatsFollowTheIntervalCrossfadeWithoutAClick)
{
    constexpr double kRate = 48000.0;
    constexpr int kBlock = 256;
    constexpr int kChange = 94 * kBlock;          // about 0.5 s of settled tone first
    constexpr int kSecond = kChange + 2 * kBlock; // 10.7 ms into the 20 ms crossfade
    constexpr int kFade = 960;                    // 20 ms at 48 kHz
    constexpr int kTotal = kChange + 9600;
    constexpr float kAmp = 0.4f;
    const double w = 2.0 * juce::MathConstants<double>::pi * 97.0 / kRate;

    std::vector<std::vector<float>> in (2, std::vector<float> ((size_t) kTotal, 0.0f));
    for (int n = 0; n < kTotal; ++n)
        in[0][(size_t) n] = kAmp * (float) std::sin (w * n);

    for (const auto& c : kIntervalJumpCases)
    {
        SCOPED_TRACE (c.name);
        auto p = makeRenderProcessor (2, kRate, kBlock);
        p->stateKeeping.warpSafeCrossfadeMs.store (20);
        hostSets (*p, ParameterIds::delayMs, 2.0f);
        hostSets (*p, ParameterIds::repeater, (float) c.repeats);
        setPad (*p, 0, 0, 2);

        const auto out = render (*p, in, kBlock, [&] (int start)
        {
            if (start == kChange)
                hostSets (*p, ParameterIds::delayMs, 40.0f);
            if (start == kSecond && c.secondMs > 0.0f)
                hostSets (*p, ParameterIds::delayMs, c.secondMs);
        });

        // The output sums `repeats` delayed copies of the tone at gain 1 (no decay): each moves
        // by at most the tone's own largest step per sample. A crossfade from one such sum to
        // another adds at most their largest difference spread over the fade; the repeats may
        // read stored tap sums that were fading themselves, at most as much again.
        const double toneStep = 2.0 * kAmp * std::sin (w / 2.0);
        const double fadeStep = 2.0 * (2.0 * c.repeats * kAmp) / kFade;
        const double bound = c.repeats * toneStep + fadeStep;

        float maxStep = 0.0f;
        int at = 0;
        for (int n = kChange - kBlock; n + 1 < kTotal; ++n)
            if (const float step = std::abs (out[0][(size_t) n + 1] - out[0][(size_t) n]); step > maxStep)
            {
                maxStep = step;
                at = n - kChange;
            }

        EXPECT_LT (maxStep, bound) << "largest step " << maxStep << " at " << at << " samples after the change";
    }
}

TEST (RenderPreDelay, ImpulseArrivesPSamplesLater)
{
    auto p = makeRenderProcessor();
    setParam (*p, ParameterIds::delayMs, 10.0f);
    setParam (*p, ParameterIds::predelayMs, 5.0f);
    setParam (*p, ParameterIds::mix, 50.0f);
    setPad (*p, 0, 0, 2);

    const auto out = render (*p, impulse (2, 3 * kI));

    EXPECT_NEAR (out[0][0], 0.5f, 1e-6f);   // the dry is not pre-delayed
    EXPECT_NEAR (out[0][kI + 240], 0.5f, 1e-6f);
    EXPECT_LT (peakExcept (out[0], { 0, kI + 240 }), 1e-6f);
}

TEST (RenderKills, WetKillErasesTheEchoesAndDryKillKeepsThem)
{
    // Wet kill: the held echoes are gone after the release.
    {
        auto p = makeRenderProcessor();
        setParam (*p, ParameterIds::delayMs, 10.0f);
        setParam (*p, ParameterIds::feedback, 0.9f);
        setPad (*p, 0, 0, 2);

        render (*p, impulse (2, 2 * kI));
        setParam (*p, ParameterIds::wetkill, 1.0f);
        auto killed = render (*p, impulse (2, kI, 0, 0.0f));
        setParam (*p, ParameterIds::wetkill, 0.0f);
        auto after = render (*p, impulse (2, 4 * kI, 0, 0.0f));

        EXPECT_LT (peakAround (killed[0], kI - 1, kI - 300), 1e-6f);   // silent once the 5 ms fade is over
        EXPECT_LT (peakExcept (after[0], {}), 1e-6f);
    }

    // Dry kill: no dry and no new input, but the echoes already held keep sounding.
    {
        auto p = makeRenderProcessor();
        setParam (*p, ParameterIds::delayMs, 10.0f);
        setParam (*p, ParameterIds::feedback, 0.5f);
        setParam (*p, ParameterIds::mix, 50.0f);
        setPad (*p, 0, 0, 2);

        render (*p, impulse (2, kI / 2));
        setParam (*p, ParameterIds::drykill, 1.0f);
        auto out = render (*p, impulse (2, 3 * kI, 0, 1.0f));   // a new impulse that must not enter

        EXPECT_NEAR (out[0][0], 0.0f, 1e-6f);
        EXPECT_NEAR (out[0][kI / 2], 0.5f * 1.0f, 1e-6f);          // first echo of the old impulse
        EXPECT_NEAR (out[0][kI + kI / 2], 0.5f * 0.5f, 1e-6f);     // its feedback
        EXPECT_NEAR (out[0][kI], 0.0f, 1e-6f);                     // nothing of the new one
    }
}

TEST (RenderCrossfeed, EqualInputsStayAndOppositeInputsCancel)
{
    struct Case { float right; float expectedLeft; float expectedRight; };
    const Case cases[] = { { 1.0f, 1.0f, 1.0f }, { -1.0f, 0.0f, 0.0f } };

    for (const auto& c : cases)
    {
        auto p = makeRenderProcessor();
        setParam (*p, ParameterIds::delayMs, 10.0f);
        setParam (*p, ParameterIds::crossfeed, 100.0f);
        setParam (*p, ParameterIds::numTaps, 2.0f);
        setPad (*p, 0, 0, 2);
        setPad (*p, 1, 1, 2);

        auto in = impulse (2, 3 * kI);
        in[1][0] = c.right;
        const auto out = render (*p, in);

        EXPECT_NEAR (out[0][kI], c.expectedLeft, 1e-6f);
        EXPECT_NEAR (out[1][2 * kI], c.expectedRight, 1e-6f);
    }
}

TEST (RenderReversed, ReversedPadPlaysEachIntervalBackwardsWithEdgeFades)
{
    auto p = makeRenderProcessor();
    setParam (*p, ParameterIds::delayMs, 10.0f);
    setParam (*p, ParameterIds::pitchConstTime, 0.0f);
    setPad (*p, 0, 0, 1);

    const int total = 4 * kI;
    std::vector<std::vector<float>> in (2, std::vector<float> ((size_t) total, 0.0f));
    const float c = 1.0f / total;
    for (int n = 0; n < total; ++n)
        in[0][(size_t) n] = (float) n * c;

    const auto out = render (*p, in);
    const int fade = 96;   // 2 ms

    // Render interval m plays what was written in interval m - 1, from its end backwards.
    for (int m = 1; m < 4; ++m)
    {
        for (int phase = fade; phase <= kI - fade; phase += 16)
            EXPECT_NEAR (out[0][(size_t) (m * kI + phase)], (float) (m * kI - phase) * c, 1e-5f) << m << "/" << phase;

        EXPECT_NEAR (out[0][(size_t) (m * kI)], 0.0f, 1e-6f);   // edge fades
        EXPECT_NEAR (out[0][(size_t) (m * kI + fade / 2)], 0.5f * (float) (m * kI - fade / 2) * c, 1e-4f);
    }
}

TEST (RenderRealTime, SteadyStateBlocksAllocateNothing)
{
    auto p = makeRenderProcessor (2, 48000.0, 512);
    setParam (*p, ParameterIds::delayMs, 10.0f);
    setParam (*p, ParameterIds::feedback, 0.5f);
    setParam (*p, ParameterIds::numTaps, 4.0f);
    setParam (*p, ParameterIds::repeater, 3.0f);
    setParam (*p, ParameterIds::predelayMs, 3.0f);
    setParam (*p, ParameterIds::crossfeed, 50.0f);
    for (int t = 0; t < 4; ++t)
        setPad (*p, t, t % 2, 2);

    juce::AudioBuffer<float> buffer (2, 512);
    auto fill = [&buffer] (int) { for (int ch = 0; ch < 2; ++ch) for (int n = 0; n < 512; ++n) buffer.setSample (ch, n, std::sin (0.01f * (float) n)); };

    renderHostBlocks (*p, buffer, 0, 4, fill);
    EXPECT_EQ (renderHostBlocks (*p, buffer, 4, 8, fill), 0u);
}

TEST (RenderRealTime, LongerBlocksAndMoreChannelsThanPreparedStayInBounds)
{
    auto p = makeRenderProcessor (2, 48000.0, 64);
    setParam (*p, ParameterIds::delayMs, 1.0f);
    setPad (*p, 0, 0, 2);

    // Three times the prepared block size in one call.
    auto out = render (*p, impulse (2, 192), 192);
    EXPECT_NEAR (out[0][48], 1.0f, 1e-6f);

    // Four channels once the host has prepared for them, as it does after every layout change.
    ASSERT_TRUE (setMainLayout (*p, juce::AudioChannelSet::discreteChannels (4)));
    p->prepareToPlay (48000.0, 64);
    setPad (*p, 0, 0, 0);
    setPad (*p, 0, 3, 2);

    auto out4 = render (*p, impulse (4, 300, 3), 300);
    EXPECT_NEAR (out4[3][48], 1.0f, 1e-6f);
}

TEST (RenderRealTime, AChannelCountTheHostDidNotPrepareForIsSilencedWithoutAllocating)
{
    // A host re-prepares after a layout change; one that does not must neither make the audio
    // thread allocate new delay memory nor get a render from stores of another channel count.
    auto p = makeRenderProcessor (2, 48000.0, 64);
    setParam (*p, ParameterIds::delayMs, 1.0f);
    setPad (*p, 0, 0, 2);
    render (*p, impulse (2, 64), 64);

    ASSERT_TRUE (setMainLayout (*p, juce::AudioChannelSet::discreteChannels (4)));
    juce::AudioBuffer<float> buffer (4, 64);
    auto fill = [&buffer] (int)
    {
        for (int ch = 0; ch < 4; ++ch)
            for (int n = 0; n < 64; ++n)
                buffer.setSample (ch, n, 0.5f);
    };

    EXPECT_EQ (renderHostBlocks (*p, buffer, 0, 3, fill), 0u);
    EXPECT_EQ (RenderEngineProbe::delayStages (*p).delayCore.getNumChannels(), 2);
    for (int ch = 0; ch < 4; ++ch)
        for (int n = 0; n < 64; ++n)
            ASSERT_EQ (buffer.getSample (ch, n), 0.0f) << "channel " << ch << " sample " << n;

    // Prepared for the four channels, it renders them all.
    p->prepareToPlay (48000.0, 64);
    setPad (*p, 0, 0, 0);
    setPad (*p, 0, 3, 2);
    auto out = render (*p, impulse (4, 300, 3), 300);
    EXPECT_NEAR (out[3][48], 1.0f, 1e-6f);
}

TEST (RenderPrepare, LinesAndStateForTheSampleRate)
{
    struct Case { double rate; int lineLength; };
    for (const auto& c : { Case { 48000.0, 1440000 }, Case { 44100.0, 1323000 } })
    {
        auto p = makeRenderProcessor (2, c.rate);
        EXPECT_EQ (RenderEngineProbe::delayStages (*p).delayCore.getLineLength(), c.lineLength);
        EXPECT_EQ (RenderEngineProbe::delayStages (*p).delayCore.getNumChannels(), 2);
        EXPECT_EQ (RenderEngineProbe::delayStages (*p).preDelay.getRingLength(), c.lineLength);
    }

    auto p = makeProcessor();
    setParam (*p, ParameterIds::chPitchSemi (2), 12.0f);
    p->routing.chPitchSemis[2].store (12.0f);   // as the parameter listener leaves it
    p->prepareToPlay (0.0, 0);
    EXPECT_EQ (p->published.currentSampleRate.load(), 44100.0);
    EXPECT_NEAR (p->routing.chPitchRatio[2].load(), 2.0f, 1e-6f);
    EXPECT_NEAR (p->routing.tapPitchRatio[5].load(), 1.0f, 1e-6f);
    EXPECT_EQ (p->getTailLengthSeconds(), 0.0);
}

// A new instance as a host makes it: nothing set but the defaults, where tap 1 plays on
// channel 1 and tap 2 on channel 2. An impulse must come back on both channels.
TEST (RenderFreshInstance, DefaultPadsEchoAnImpulseOnBothChannels)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    auto p = makeProcessor();
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);

    auto in = impulse (2, (int) rate * 3);
    in[1][0] = 1.0f;
    const auto out = render (*p, in, block);

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE (ch);
        // Past the dry impulse (and any smearing of it): only an echo can be here.
        const std::vector<float> late (out[(size_t) ch].begin() + kI, out[(size_t) ch].end());
        EXPECT_GT (peakAround (late, (int) late.size() / 2, (int) late.size() / 2), 0.1f);
    }
}
} // namespace render_frame_test
