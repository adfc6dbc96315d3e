// The render path under signals and host calls it must survive: non-finite input samples,
// host blocks longer than prepared, and an Epoxy detector that once heard garbage.
#include "support/RenderTestSupport.h"
#include "support/EngineProbe.h"
#include "support/StageProbe.h"
#include "support/Signals.h"
#include "support/FakePlayHead.h"
#include "params/ParameterIds.h"
#include <limits>

namespace signal_robustness_test
{

using namespace testing_support;

namespace
{
// Stops at the first NaN or infinity and reports false. An input with no channels or no samples
// counts as finite.
bool allFinite (const std::vector<std::vector<float>>& x)
{
    for (const auto& ch : x)
        for (float v : ch)
            if (! std::isfinite (v))
                return false;
    return true;
}

// Each channel hands uniformNoise its own last argument, ch + 1, so channel 0 passes 1 and channel
// 1 passes 2. The result is kept and reused by the tests, so both renders of a comparison get the
// same samples.
std::vector<std::vector<float>> noise (int channels, int length, float amplitude)
{
    std::vector<std::vector<float>> in;
    for (int ch = 0; ch < channels; ++ch)
        in.push_back (uniformNoise (length, amplitude, (unsigned) ch + 1));
    return in;
}

/** Renders with a playing host whose position starts at `start` and advances by each block. */
std::vector<std::vector<float>> renderPlaying (KorvaneDelayAudioProcessor& p, const std::vector<std::vector<float>>& input,
                                               int blockSize, long long start)
{
    // The play head lives only in this function while the processor holds a pointer to it, which
    // is why it must be detached again before the return.
    FakePlayHead head;
    head.info.setIsPlaying (true);
    p.setPlayHead (&head);
    // The callback gets the offset of the coming block in the input. With start 144123, the second
    // block sits at 144379 when blocks are 256 long and at 145147 when they are 1024 long.
    auto out = render (p, input, blockSize, [&] (int pos) { head.info.setTimeInSamples (start + pos); });
    p.setPlayHead (nullptr);
    return out;
}

/** 16 main channels with a 16-channel sidechain, prepared for `blockSize`. */
std::unique_ptr<KorvaneDelayAudioProcessor> makeSixteenWithSidechain (int blockSize)
{
    // The layout has to be in place before prepareToPlay, because the processor is prepared for
    // the channel counts it has at that moment. Callers then pass a buffer of 32 channels, the 16
    // main ones first.
    auto p = makeProcessor();
    const auto set = juce::AudioChannelSet::discreteChannels (16);
    EXPECT_TRUE (setMainAndSidechain (*p, set, set));
    p->setRateAndBufferSizeDetails (48000.0, blockSize);
    p->prepareToPlay (48000.0, blockSize);
    return p;
}
} // namespace

//==============================================================================
TEST (NonFiniteInput, OneBadSampleLeavesNoTraceAndFiniteAudioIsUnchanged)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { const char* what; float bad; float feedback; };
    const Case cases[] = {
        { "NaN, no feedback",        std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { "+inf, no feedback",       inf,                                     0.0f },
        { "-inf, no feedback",       -inf,                                    0.0f },
        { "NaN with feedback 0.5",   std::numeric_limits<float>::quiet_NaN(), 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto clean = noise (2, 9600, 0.5f);
        // The reference holds a zero where the other input holds the bad sample. Equal renders
        // therefore mean that the bad sample acted exactly as silence and that its neighbours were
        // left alone.
        clean[0][300] = 0.0f;
        auto dirty = clean;
        dirty[0][300] = c.bad;

        // Builds a new processor for each render, so nothing the bad sample leaves behind can
        // reach the reference. With a 480-sample interval its first echo is due at sample 780, and
        // with feedback at 1260, 1740 and so on, well inside the 9600 samples.
        auto renderWith = [&c] (const std::vector<std::vector<float>>& in, float* inputMeter)
        {
            auto p = makeRenderProcessor();
            setParam (*p, ParameterIds::delayMs, 10.0f);
            setParam (*p, ParameterIds::feedback, c.feedback);
            setParam (*p, ParameterIds::mix, 50.0f);
            setParam (*p, ParameterIds::meterSrc, 3.0f);   // "Input"
            setPad (*p, 0, 0, 2);
            setPad (*p, 1, 1, 2);
            auto out = render (*p, in);
            *inputMeter = p->published.meterLevels[0].load();
            return out;
        };

        float cleanMeter = 0.0f, dirtyMeter = 0.0f;
        const auto expected = renderWith (clean, &cleanMeter);
        const auto out = renderWith (dirty, &dirtyMeter);

        ASSERT_TRUE (allFinite (out));
        // The comparison is exact, since both renders run the same arithmetic if the bad sample is
        // replaced before it reaches any stored state.
        for (int ch = 0; ch < 2; ++ch)
            for (size_t n = 0; n < out[0].size(); ++n)
                ASSERT_EQ (out[(size_t) ch][n], expected[(size_t) ch][n]) << "channel " << ch << ", sample " << n;

        EXPECT_TRUE (std::isfinite (dirtyMeter));
        // The meter must also take the bad sample as zero, and not merely stay finite.
        EXPECT_EQ (dirtyMeter, cleanMeter);
    }
}

TEST (NonFiniteInput, BadSidechainSampleDoesNotSilenceTheCompressor)
{
    // The argument replaces one sample of the sidechain. Passing 0.5, the value already there,
    // gives the undisturbed reference from the same code.
    auto renderWith = [] (float bad)
    {
        auto p = makeProcessor();
        EXPECT_TRUE (setMainAndSidechain (*p, juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()));
        p->prepareToPlay (48000.0, 256);
        setParam (*p, ParameterIds::mix, 0.0f);                // the output is the dry input
        setParam (*p, ParameterIds::crossfeed, 0.0f);
        setParam (*p, ParameterIds::dynPower, 1.0f);
        setParam (*p, ParameterIds::epoxyScMode, 0.0f);      // external sidechain
        setParam (*p, ParameterIds::epoxyLinkMode, 2.0f);    // multi-mono
        setParam (*p, ParameterIds::epoxyThreshDb, -20.0f);
        setParam (*p, ParameterIds::epoxyAttackMs, 1.0f);

        // Main input: a steady 0.25; sidechain: a steady 0.5 with one bad sample.
        juce::AudioBuffer<float> buffer (4, 256);
        juce::MidiBuffer midi;
        std::vector<float> out;

        for (int b = 0; b < 40; ++b)
        {
            // processBlock works in place, so input and sidechain must be written anew before each
            // call. Channels 0 and 1 are the main input, 2 and 3 the sidechain.
            for (int ch = 0; ch < 4; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), ch < 2 ? 0.25f : 0.5f, 256);
            // This is sample 612 of the render, about 13 ms in. The remaining 200 ms or so of the
            // 10240 samples give the detector time to settle again.
            if (b == 2)
                buffer.setSample (2, 100, bad);

            p->processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 256);
        }
        return out;
    };

    const auto expected = renderWith (0.5f);
    const auto out = renderWith (std::numeric_limits<float>::quiet_NaN());

    for (float v : out)
        ASSERT_TRUE (std::isfinite (v));

    // The compressor keeps working: the end of the render is compressed as without the bad sample.
    ASSERT_LT (expected.back(), 0.2f);
    // Only the last sample is compared, with a tolerance, so the gain may differ for a while after
    // the bad sample. The check before it proves that the reference really is compressed: 0.25
    // goes in and less than 0.2 comes out. Without it, a compressor that did nothing in both
    // renders would pass.
    EXPECT_NEAR (out.back(), expected.back(), 1.0e-4f);
}

//==============================================================================
TEST (OversizedHostBlocks, PiecesRunFromTheirOwnHostPosition)
{
    // The same render with a playing host must not depend on how the host cuts its blocks.
    struct Case { const char* what; bool reversed; bool feedbackGate; };
    const Case cases[] = {
        { "reversed pads",     true,  false },
        { "PGFD gate",         false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto setUp = [&c] (KorvaneDelayAudioProcessor& p)
        {
            setParam (p, ParameterIds::delayMs, 10.0f);
            if (c.reversed)
            {
                setParam (p, ParameterIds::pitchConstTime, 0.0f);
                setPad (p, 0, 0, 1);
                setPad (p, 1, 1, 1);
            }
            if (c.feedbackGate)
            {
                setParam (p, ParameterIds::numTaps, 2.0f);
                setParam (p, ParameterIds::feedback, 0.5f);
                setParam (p, ParameterIds::fbGateMode, 1.0f);   // left/right
                setPad (p, 0, 0, 2);
                setPad (p, 0, 1, 2);
            }
        };

        const auto in = noise (2, 8192, 0.5f);
        // The start is no multiple of the 480-sample interval: 144123 is 300 intervals plus 123
        // samples. The first interval boundary thus falls 357 samples into the render, inside a
        // block and not at its edge.
        const long long start = 3 * 48000 + 123;

        auto small = makeRenderProcessor (2, 48000.0, 256);
        setUp (*small);
        const auto expected = renderPlaying (*small, in, 256, start);

        // Prepared for 256 as well but called with 1024, so each call spans four prepared blocks.
        // Pieces that all used the call's own position would run 0, 256, 512 and 768 samples
        // behind.
        auto large = makeRenderProcessor (2, 48000.0, 256);
        setUp (*large);
        const auto out = renderPlaying (*large, in, 1024, start);

        // Counts the differing samples instead of stopping at the first, so a failure shows how
        // much of the render is affected. A NaN counts as differing, as it equals nothing.
        int differing = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (size_t n = 0; n < in[0].size(); ++n)
                differing += out[(size_t) ch][n] != expected[(size_t) ch][n] ? 1 : 0;

        EXPECT_EQ (differing, 0);
    }
}

TEST (OversizedHostBlocks, SixteenChannelsWithSidechainRenderWithoutAllocating)
{
    auto p = makeSixteenWithSidechain (256);
    setParam (*p, ParameterIds::delayMs, 10.0f);
    setParam (*p, ParameterIds::dynPower, 1.0f);
    setParam (*p, ParameterIds::epoxyScMode, 0.0f);   // the sidechain is read
    for (int ch = 0; ch < 16; ++ch)
        setPad (*p, 0, ch, 2);

    // 16 main and 16 sidechain channels, at four times the prepared block length.
    juce::AudioBuffer<float> buffer (32, 1024);
    auto fill = [&] (int)
    {
        for (int ch = 0; ch < 32; ++ch)
            for (int n = 0; n < 1024; ++n)
                buffer.setSample (ch, n, 0.5f * std::sin (0.01f * (float) (n + ch)));
    };

    // The result of these first blocks is dropped: one-time allocations may happen here, and only
    // the blocks after them must report zero.
    renderHostBlocks (*p, buffer, 0, 3, fill);
    EXPECT_EQ (renderHostBlocks (*p, buffer, 3, 4, fill), 0u);

    for (int ch = 0; ch < 16; ++ch)
        EXPECT_TRUE (std::isfinite (buffer.getMagnitude (ch, 0, 1024)));
}

//==============================================================================
TEST (EpoxyDetector, RecoversOnceTheLowestSteepestHighPassIsSetBack)
{
    // "Internal (HPF)" with the high-pass at 1.5 Hz and 96 dB/oct: the detector filter must stay
    // stable, and nothing it left behind may keep the compressor shut.
    const double rate = 44100.0;
    auto p = makeRenderProcessor (2, rate, 512);
    setParam (*p, ParameterIds::mix, 0.0f);                // the output is the dry input
    setParam (*p, ParameterIds::dynPower, 1.0f);
    setParam (*p, ParameterIds::epoxyScMode, 2.0f);      // internal, through the filters
    setParam (*p, ParameterIds::epoxyLinkMode, 2.0f);    // multi-mono
    setParam (*p, ParameterIds::epoxyThreshDb, -20.0f);
    setParam (*p, ParameterIds::hpfHz, 1.5f);
    setParam (*p, ParameterIds::hpfSlope, 4.0f);

    // Every call starts at phase zero. The amplitude of 0.05 is about -26 dB, some 6 dB under the
    // -20 dB threshold.
    auto tone = [rate] (int length, float amplitude)
    {
        std::vector<std::vector<float>> in (2, std::vector<float> ((size_t) length));
        for (auto& ch : in)
            for (int n = 0; n < length; ++n)
                ch[(size_t) n] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * n / rate);
        return in;
    };

    // Skips the first half so that start-up transients don't count. For the 22050-sample tone the
    // rest is a quarter of a second, or 55 cycles, enough to catch the peak.
    auto peakOfSecondHalf = [] (const std::vector<float>& x)
    {
        float peak = 0.0f;
        for (size_t n = x.size() / 2; n < x.size(); ++n)
            peak = std::max (peak, std::abs (x[n]));
        return peak;
    };

    // Three seconds of a quiet tone, below the threshold: nothing to compress.
    const auto quiet = tone ((int) (3 * rate), 0.05f);
    auto out = render (*p, quiet, 512);
    ASSERT_TRUE (allFinite (out));
    EXPECT_NEAR (peakOfSecondHalf (out[0]), peakOfSecondHalf (quiet[0]), 1.0e-3f);

    // The filter set back and a new preparation: the tone comes through at its level.
    setParam (*p, ParameterIds::hpfHz, 0.0f);
    // The same processor is prepared again rather than replaced, so any detector state that
    // outlives the preparation would show in the next render.
    p->prepareToPlay (rate, 512);
    const auto in = tone (22050, 0.05f);
    out = render (*p, in, 512);
    ASSERT_TRUE (allFinite (out));
    // The envelope is read directly because a NaN in a recursive follower carries over into each
    // later value.
    EXPECT_TRUE (std::isfinite (StageProbe::envelope (RenderEngineProbe::outputStages (*p).epoxy)[0]));

    // A compressor still held shut would leave this peak far below the input's, which is close to
    // 0.05. The tolerance allows about 2 percent of that.
    EXPECT_NEAR (peakOfSecondHalf (out[0]), peakOfSecondHalf (in[0]), 1.0e-3f);
}
} // namespace signal_robustness_test
