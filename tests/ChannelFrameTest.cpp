// The channel frame: within a sub-block the values the channels share are worked out sample by
// sample first, then each channel runs through all its samples, with plain loops where every
// stage between its line and the mix is off. These tests hold the pieces that order relies on
// (span writes of the lines and the pre-delay equal to sample-by-sample ones), the plain loops
// against the general ones, feedback read within one host block, and a delay-bypass switch in
// the middle of a host block.
#include "processor/DelayCore.h"
#include "processor/PreDelayStage.h"
#include "support/DelayCoreRamp.h"
#include "support/RenderTestSupport.h"
#include "support/Signals.h"
#include "params/ParameterIds.h"
#include "support/StageSpecs.h"
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace channel_frame_test
{

using namespace testing_support;

namespace
{
constexpr int kLine = 64;

struct LineSpanCase
{
    const char* name;
    int before, clearAfter, distance, length;
};

const LineSpanCase kLineSpanCases[] = {
    { "settled line, no wrap",             100, -1, 20, 16 },
    { "writes wrap the ring",               60, -1, 20, 20 },
    { "distance equals the length",        100, -1, 24, 24 },
    { "longest distance",                  200, -1, kLine - 1, 40 },
    { "just cleared: reads are silent",     90, 88, 20, 16 },
    { "cleared: part of the reads silent",  95, 80, 20, 16 },
    { "fresh line still filling",            5, -1, 12, 12 },
    { "span as long as the line",          130, -1, kLine - 1, kLine - 1 },
};
} // namespace

TEST (ChannelFrameSpans, LineSpanWritesAndReadsEqualThoseOfEachSample)
{
    const float inf = std::numeric_limits<float>::infinity();

    for (const auto& c : kLineSpanCases)
    {
        SCOPED_TRACE (c.name);
        DelayCore bySpan, bySample;
        writeRampIntoCore (bySpan, kLine, c.before, c.clearAfter);
        writeRampIntoCore (bySample, kLine, c.before, c.clearAfter);

        // Values to store, a non-finite one among them (stored as 0 either way).
        std::vector<float> values ((size_t) c.length), repeats ((size_t) c.length);
        for (int j = 0; j < c.length; ++j)
        {
            values[(size_t) j] = j == 3 ? inf : -100.0f - (float) j;
            repeats[(size_t) j] = j == 5 ? std::nanf ("") : 200.0f + (float) j;
        }

        const int w0 = bySpan.getWritePos (0);
        std::vector<float> feedback ((size_t) c.length, -7.0f);
        bySpan.readBackSpan (0, w0, c.distance, feedback.data(), c.length);
        bySpan.writeSpan (0, w0, values.data(), c.length);
        bySpan.writeRepeatSpan (0, w0, repeats.data(), c.length);
        bySpan.advanceBy (0, c.length);

        for (int j = 0; j < c.length; ++j)
        {
            const int w = bySample.getWritePos (0);
            EXPECT_EQ (feedback[(size_t) j], bySample.readBack (0, w, c.distance)) << "sample " << j;
            bySample.write (0, w, values[(size_t) j]);
            bySample.writeRepeat (0, w, repeats[(size_t) j]);
            bySample.advance (0);
        }

        // Both cores now hold the same memory, the same write index and the same freshness.
        ASSERT_EQ (bySpan.getWritePos (0), bySample.getWritePos (0));
        const int w = bySpan.getWritePos (0);
        for (int d = 1; d < kLine; ++d)
        {
            EXPECT_EQ (bySpan.readBack (0, w, d), bySample.readBack (0, w, d)) << "distance " << d;
            EXPECT_EQ (bySpan.repeats (0, w, 2, d, 1.0f), bySample.repeats (0, w, 2, d, 1.0f)) << "distance " << d;
        }
    }
}

TEST (ChannelFrameSpans, SilentSpanWritesEqualWritingZeros)
{
    DelayCore bySpan, bySample;
    writeRampIntoCore (bySpan, kLine, 90, -1);
    writeRampIntoCore (bySample, kLine, 90, -1);

    const int w0 = bySpan.getWritePos (0);
    bySpan.writeSpan (0, w0, nullptr, 40);
    bySpan.writeRepeatSpan (0, w0, nullptr, 40);
    bySpan.advanceBy (0, 40);

    for (int j = 0; j < 40; ++j)
    {
        const int w = bySample.getWritePos (0);
        bySample.write (0, w, 0.0f);
        bySample.writeRepeat (0, w, 0.0f);
        bySample.advance (0);
    }

    const int w = bySpan.getWritePos (0);
    ASSERT_EQ (w, bySample.getWritePos (0));
    for (int d = 1; d < kLine; ++d)
    {
        EXPECT_EQ (bySpan.readBack (0, w, d), bySample.readBack (0, w, d)) << "distance " << d;
        EXPECT_EQ (bySpan.repeats (0, w, 2, d, 1.0f), bySample.repeats (0, w, 2, d, 1.0f)) << "distance " << d;
    }
}

namespace
{
struct PreDelaySpanCase
{
    const char* name;
    int firstAmount, amount;   // amount of the block before, amount of the tested block
    int before, clearAfter;    // samples written before, cleared after this many (-1: never)
    int length;
    bool bypassAmount;
};

const PreDelaySpanCase kPreDelayCases[] = {
    { "no pre-delay",                      0,  0, 300, -1, 40, false },
    { "pre-delay longer than the span",   50, 50, 300, -1, 40, false },
    { "pre-delay shorter than the span",   7,  7, 300, -1, 40, false },
    { "crossfade from another amount",    30, 12, 300, -1, 60, false },
    { "crossfade from none",               0, 20, 300, -1, 60, false },
    { "const-time bypass of the amount",  30, 30, 300, -1, 40, true },
    { "bypass during a crossfade",        30, 12, 300, -1, 40, true },
    { "after a clear",                    25, 25, 300, 290, 40, false },
    { "ring wraps in the span",           10, 10, 500, -1, 90, false },
    { "pre-delay as long as the span",    40, 40, 300, -1, 40, false },
    { "reads wrap, pre-delay longer",    100, 100, 300, -1, 60, false },
    { "writes wrap, pre-delay longer",    60, 60, 100, -1, 50, false },
    { "the ring's whole length",         127, 127, 300, -1, 40, false },
    { "beyond the ring's length",        200, 200, 300, -1, 40, false },
    { "part of the span before a clear",  45, 45, 300, 290, 40, false },
    { "all of the span before a clear",   60, 60, 300, 290, 40, false },
    { "nothing written yet",              50, 50, 0, -1, 40, false },
};
} // namespace

TEST (ChannelFrameSpans, PreDelaySpanEqualsTheSamplesOneByOne)
{
    constexpr int kRing = 128, kRings = 2;
    constexpr double kRate = 2000.0;   // 5 ms crossfade: 10 samples

    for (const auto& c : kPreDelayCases)
    {
        SCOPED_TRACE (c.name);
        PreDelayStage bySpan, bySample, gainedSpan;

        for (auto* stage : { &bySpan, &bySample, &gainedSpan })
        {
            testing_support::prepareStore (*stage, kRings, kRing, kRate);
            stage->beginBlock ({ c.firstAmount });

            for (int n = 0; n < c.before; ++n)
            {
                if (n == c.clearAfter)
                    stage->clearMemory();

                for (int i = 0; i < kRings; ++i)
                    stage->process (i, (float) (n * (i + 1)), false);
                stage->endSample();
            }

            stage->beginBlock ({ c.amount });
        }

        std::vector<std::vector<float>> in (kRings, std::vector<float> ((size_t) c.length));
        std::vector<std::vector<float>> spanOut (kRings, std::vector<float> ((size_t) c.length));

        for (int i = 0; i < kRings; ++i)
            for (int j = 0; j < c.length; ++j)
                in[(size_t) i][(size_t) j] = 1000.0f + (float) (j * 3 + i);

        // The gained span as the input gain takes it: what process gives, times the gain.
        constexpr float kGain = 0.7f;
        auto gainedOut = spanOut;

        for (int i = 0; i < kRings; ++i)
        {
            bySpan.processSpan (i, in[(size_t) i].data(), spanOut[(size_t) i].data(), c.length, c.bypassAmount);
            gainedSpan.processSpanGained (i, in[(size_t) i].data(), gainedOut[(size_t) i].data(), c.length, c.bypassAmount, kGain);
        }
        bySpan.endSamples (c.length);
        gainedSpan.endSamples (c.length);

        for (int j = 0; j < c.length; ++j)
        {
            for (int i = 0; i < kRings; ++i)
            {
                const float expected = bySample.process (i, in[(size_t) i][(size_t) j], c.bypassAmount);
                EXPECT_EQ (spanOut[(size_t) i][(size_t) j], expected) << "ring " << i << ", sample " << j;
                EXPECT_EQ (gainedOut[(size_t) i][(size_t) j], expected * kGain) << "gained, ring " << i << ", sample " << j;
            }
            bySample.endSample();
        }

        // What follows reads the same rings and the same crossfade position.
        EXPECT_EQ (bySpan.getFadeRemaining(), bySample.getFadeRemaining());
        for (int j = 0; j < 2 * kRing; ++j)
        {
            for (int i = 0; i < kRings; ++i)
            {
                const float expected = bySample.process (i, (float) -j, false);
                ASSERT_EQ (bySpan.process (i, (float) -j, false), expected) << "ring " << i << ", later sample " << j;
                ASSERT_EQ (gainedSpan.process (i, (float) -j, false), expected) << "gained, ring " << i << ", later sample " << j;
            }
            bySpan.endSample();
            bySample.endSample();
            gainedSpan.endSample();
        }
    }
}

//==============================================================================
namespace
{
using HostMove = std::function<void (KorvaneDelayAudioProcessor&, int sample)>;

/** A render setting, moved through the parameters as a host does before the blocks that
    start at the given samples. */
struct FrameCase
{
    const char* name;
    int channels;
    std::function<void (KorvaneDelayAudioProcessor&)> setUp;
    HostMove move;   // may be empty
};

void delayPads (KorvaneDelayAudioProcessor& p, int channels, int taps)
{
    setParam (p, ParameterIds::numTaps, (float) taps);
    for (int ch = 0; ch < channels; ++ch)
        for (int t = 0; t < taps; ++t)
            if ((t + ch) % 4 != 3)   // a few pads off, and the channels differ
                setPad (p, t, ch, 2);
}

const FrameCase kFrameCases[] = {
    { "16 taps, one pass", 2, [] (auto& p) { delayPads (p, 2, 16); setParam (p, ParameterIds::delayMs, 2.0f); }, {} },
    { "feedback and repeats", 2,
      [] (auto& p) { delayPads (p, 2, 6); setParam (p, ParameterIds::delayMs, 3.0f); setParam (p, ParameterIds::feedback, 0.7f); setParam (p, ParameterIds::repeater, 3.0f); },
      {} },
    { "interval of 1 ms with feedback", 6,
      [] (auto& p) { delayPads (p, 6, 4); setParam (p, ParameterIds::delayMs, 1.0f); setParam (p, ParameterIds::feedback, 0.8f); }, {} },
    { "pre-delay, crossfeed and half mix", 6,
      [] (auto& p)
      {
          delayPads (p, 6, 5);
          setParam (p, ParameterIds::delayMs, 4.0f);
          setParam (p, ParameterIds::predelayMs, 3.0f);
          setParam (p, ParameterIds::crossfeed, 40.0f);
          setParam (p, ParameterIds::mix, 60.0f);
          setParam (p, ParameterIds::feedback, 0.4f);
      },
      {} },
    { "wet kill and dry kill moved", 2,
      [] (auto& p) { delayPads (p, 2, 6); setParam (p, ParameterIds::delayMs, 3.0f); setParam (p, ParameterIds::feedback, 0.6f); setParam (p, ParameterIds::mix, 70.0f); },
      [] (auto& p, int n)
      {
          if (n == 7168) setParam (p, ParameterIds::wetkill, 1.0f);
          if (n == 10752) setParam (p, ParameterIds::wetkill, 0.0f);
          if (n == 14336) setParam (p, ParameterIds::drykill, 1.0f);
      } },
    { "delay time moved: warp-safe crossfade", 2,
      [] (auto& p) { delayPads (p, 2, 6); setParam (p, ParameterIds::delayMs, 3.0f); setParam (p, ParameterIds::feedback, 0.5f); },
      [] (auto& p, int n) { if (n == 7168) setParam (p, ParameterIds::delayMs, 5.0f); } },
    { "16 channels", 16, [] (auto& p) { delayPads (p, 16, 8); setParam (p, ParameterIds::delayMs, 2.5f); setParam (p, ParameterIds::feedback, 0.5f); }, {} },
};

/** Renders a case with noise bursts in every channel, through host blocks of blockSize (a
    processor prepared for at most 1024, so larger blocks are rendered in pieces). */
std::vector<std::vector<float>> renderCase (const FrameCase& c, int blockSize, bool zeroEffectTremolo)
{
    constexpr int kLength = 17920;   // 5 x 3584: every host move falls on a block start
    auto p = makeRenderProcessor (c.channels, 48000.0, juce::jmin (blockSize, 1024));
    c.setUp (*p);

    // The tremolo runs, at a floor of 100 %, so its gain is exactly 1: the channels take the
    // general loop with the same arithmetic as the plain one.
    if (zeroEffectTremolo)
    {
        setParam (*p, ParameterIds::tremMixPc, 50.0f);
        setParam (*p, ParameterIds::tremFxDepthPc, 100.0f);
        setParam (*p, ParameterIds::tremFloorPc, 100.0f);
    }

    std::vector<std::vector<float>> input;
    for (int ch = 0; ch < c.channels; ++ch)
    {
        auto noise = uniformNoise (kLength, 0.5f, 11u + (unsigned) ch);
        for (int n = 0; n < kLength; ++n)
            if ((n / 1500) % 2 == 1)
                noise[(size_t) n] = 0.0f;
        input.push_back (std::move (noise));
    }

    return render (*p, input, blockSize, [&] (int start)
    {
        if (c.move)
            for (int n = start; n < start + blockSize; ++n)
                if (n % 3584 == 0)
                    c.move (*p, n);
    });
}
} // namespace

TEST (ChannelFrame, PlainLoopsGiveWhatTheGeneralLoopGives)
{
    // The same settings once with every stage between the lines and the mix off (the plain
    // loops) and once with the tremolo running at no effect (the general loop, sample by sample
    // with the stages' switches read): not one sample may differ, in any block cutting.
    for (const auto& c : kFrameCases)
    {
        for (const int blockSize : { 1, 7, 512, 3584 })
        {
            if (blockSize == 1 && c.channels > 6)
                continue;   // long enough without it

            SCOPED_TRACE (::testing::Message() << c.name << ", blocks of " << blockSize);
            const auto plain = renderCase (c, blockSize, false);
            const auto general = renderCase (c, blockSize, true);

            for (int ch = 0; ch < c.channels; ++ch)
                for (size_t n = 0; n < plain[(size_t) ch].size(); ++n)
                    ASSERT_EQ (plain[(size_t) ch][n], general[(size_t) ch][n]) << "channel " << ch << ", sample " << n;
        }
    }
}

TEST (ChannelFrame, RenderIsTheSameInAnyBlockCutting)
{
    // Sub-blocks follow the host blocks; moving their edges must not move a result.
    for (const auto& c : kFrameCases)
    {
        SCOPED_TRACE (c.name);
        const auto reference = renderCase (c, 512, false);

        for (const int blockSize : { 7, 3584 })
        {
            SCOPED_TRACE (blockSize);
            const auto out = renderCase (c, blockSize, false);

            for (int ch = 0; ch < c.channels; ++ch)
                for (size_t n = 0; n < out[(size_t) ch].size(); ++n)
                    ASSERT_EQ (out[(size_t) ch][n], reference[(size_t) ch][n]) << "channel " << ch << ", sample " << n;
        }
    }
}

TEST (ChannelFrame, FeedbackShorterThanTheHostBlockCirculatesWithinIt)
{
    // A 48-sample interval at 0.9 feedback: the echoes written early in a host block are read
    // back later in the same block, each one 0.9 x the one before. Only the second tap sounds,
    // at 96 samples, beyond the interval, so the feedback alone bounds the sub-blocks. The
    // impulse comes after the first interval's warp-safe crossfade (50 ms), when the channel
    // takes its plain loops.
    constexpr int kI = 48, kTap = 96, kStart = 2600, kLength = 5000;
    constexpr float kFeedback = 0.9f;

    for (const int blockSize : { 7, 333, 1024, 2000 })
    {
        SCOPED_TRACE (blockSize);
        auto p = makeRenderProcessor (2, 48000.0, 1024);
        setParam (*p, ParameterIds::delayMs, 1.0f);
        setParam (*p, ParameterIds::feedback, kFeedback);
        setParam (*p, ParameterIds::numTaps, 2.0f);
        setPad (*p, 1, 0, 2);

        auto input = impulse (2, kLength);
        std::swap (input[0][0], input[0][(size_t) kStart]);
        const auto out = render (*p, input, blockSize);
        ASSERT_EQ (p->published.publishedDelaySamples.load(), kI);

        double expected = 1.0;
        for (int n = 0; n < kLength; ++n)
        {
            if (n >= kStart + kTap && (n - kStart - kTap) % kI == 0)
            {
                ASSERT_NEAR (out[0][(size_t) n], expected, 1.0e-5 * expected) << "echo at " << n;
                expected *= kFeedback;
            }
            else
            {
                ASSERT_EQ (out[0][(size_t) n], 0.0f) << "sample " << n;
            }
        }
    }
}

namespace
{
/** Arms a flag at the start of the next processBlock (the host position is read there). */
struct ArmingPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (armed.exchange (false))
            started.store (true);
        return {};
    }

    mutable std::atomic<bool> armed { false }, started { false };
};
} // namespace

TEST (ChannelFrame, DelayBypassSwitchedInTheMiddleOfAHostBlockActsAtOneSampleOnEveryChannel)
{
    // A host thread switches "DELAY_BP" on while the audio thread renders a long block. The
    // switch is read sample by sample: every channel leaves the delay at the same sample (the
    // first where it differs from an unswitched twin), whatever the channel order of the frame.
    constexpr int kChannels = 6, kBlock = 4096, kBlocks = 3;

    std::vector<std::vector<float>> input;
    for (int ch = 0; ch < kChannels; ++ch)
        input.push_back (uniformNoise (kBlock * kBlocks, 0.5f, 40u + (unsigned) ch));

    bool seenInside = false;

    for (int attempt = 0; attempt < 20 && ! seenInside; ++attempt)
    {
        auto switched = makeRenderProcessor (kChannels, 48000.0, kBlock);
        auto twin = makeRenderProcessor (kChannels, 48000.0, kBlock);

        for (auto* p : { switched.get(), twin.get() })
        {
            delayPads (*p, kChannels, 24);
            setParam (*p, ParameterIds::delayMs, 1.5f);
            setParam (*p, ParameterIds::feedback, 0.5f);
            setParam (*p, ParameterIds::chorusMixPc, 30.0f);   // more work per sample: a longer block
        }

        ArmingPlayHead head;
        switched->setPlayHead (&head);
        auto* param = findParam (*switched, ParameterIds::delayBp);

        // The twin's render tells how long a block takes; the switch waits for part of that
        // after the block starts (its set-up comes before the samples).
        const auto t0 = std::chrono::steady_clock::now();
        const auto reference = render (*twin, input, kBlock);
        const auto perBlock = (std::chrono::steady_clock::now() - t0) / kBlocks;
        const auto wait = perBlock * (3 + attempt % 5) / 10;

        std::atomic<bool> quit { false };
        std::thread host ([&]
        {
            while (! quit.load())
                if (head.started.exchange (false))
                {
                    const auto until = std::chrono::steady_clock::now() + wait;
                    while (std::chrono::steady_clock::now() < until) {}
                    param->beginChangeGesture();
                    param->setValueNotifyingHost (1.0f);
                    param->endChangeGesture();
                    return;
                }
        });

        const auto out = render (*switched, input, kBlock, [&] (int start)
        {
            if (start == kBlock)
                head.armed.store (true);
        });

        quit.store (true);
        host.join();
        switched->setPlayHead (nullptr);

        // The first sample where each channel differs from its twin.
        std::vector<int> firstDifference;
        for (int ch = 0; ch < kChannels; ++ch)
        {
            int n = 0;
            while (n < kBlock * kBlocks && out[(size_t) ch][(size_t) n] == reference[(size_t) ch][(size_t) n])
                ++n;
            firstDifference.push_back (n);
        }

        for (int ch = 1; ch < kChannels; ++ch)
            ASSERT_EQ (firstDifference[(size_t) ch], firstDifference[0]) << "channel " << ch << ", attempt " << attempt;

        seenInside = firstDifference[0] > kBlock && firstDifference[0] < 2 * kBlock;
    }

    if (! seenInside)
        GTEST_SKIP() << "the switch never landed inside the block on this machine";
}
} // namespace channel_frame_test
