// Tap and repeat reads made for a whole sub-block at once: they must give exactly what the same
// reads made sample by sample give, across the ring's wrap, after a clear, and in the rendered
// output whatever the block size.
#include "processor/DelayCore.h"
#include "support/DelayCoreRamp.h"
#include "support/RenderTestSupport.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace span_read_test
{

using namespace testing_support;

namespace
{
constexpr int kLine = 64;

struct SpanCase
{
    const char* name;
    int before, clearAfter, distance, length;
};

const SpanCase kSpanCases[] = {
    { "settled line, no wrap",            100, -1, 20, 16 },
    { "settled line, read wraps",          70, -1, 20, 20 },
    { "read starts at the ring's end",     84, -1, 20, 12 },
    { "distance equals the length",       100, -1, 30, 30 },
    { "longest distance",                 200, -1, kLine - 2, 40 },
    { "just cleared: nothing old",         90, 80, 20, 16 },
    { "cleared: old part reads silence",   95, 80, 20, 16 },
    { "fresh line still filling",          10, -1, 12, 12 },
};
} // namespace

TEST (SpanReads, TapAndRepeatSpansEqualTheReadsOfEachSample)
{
    for (const auto& c : kSpanCases)
    {
        SCOPED_TRACE (c.name);
        DelayCore core;
        writeRampIntoCore (core, kLine, c.before, c.clearAfter);
        const int w0 = core.getWritePos (0);

        // Modulated reads swing 3.7 samples either way, moved so that they reach neither the
        // span's own writes nor past the oldest sample.
        const double shift = c.distance - c.length < 5 ? -4.0 : (c.distance + 4 >= kLine ? 4.0 : 0.0);
        std::vector<double> offsets ((size_t) c.length);
        for (int j = 0; j < c.length; ++j)
            offsets[(size_t) j] = 3.7 * std::sin (0.9 * j) + shift;

        std::vector<float> taps ((size_t) c.length, 0.25f), repeats ((size_t) c.length, -1.0f);
        std::vector<float> modulated ((size_t) c.length, 0.25f);
        core.addTapSpan (0, w0, c.distance, 0.75f, taps.data(), c.length);
        core.repeatSpan (0, w0, 4, c.distance, 0.5f, repeats.data(), c.length);
        DelayCore::SpanModulation split;
        split.split (offsets.data(), c.length);
        core.addModulatedTapSpan (0, w0, c.distance, 0.75f, split, modulated.data());

        // The same reads sample by sample, with the sub-block's own writes between them.
        for (int j = 0; j < c.length; ++j)
        {
            const int w = core.getWritePos (0);
            EXPECT_EQ (taps[(size_t) j], 0.25f + core.readBack (0, w, c.distance) * 0.75f) << "sample " << j;
            EXPECT_EQ (repeats[(size_t) j], core.repeats (0, w, 4, c.distance, 0.5f)) << "sample " << j;

            double position = (double) (w + kLine) - c.distance + offsets[(size_t) j];
            if (position < 0.0)
                position += kLine;
            else if (position >= kLine)
                position -= kLine;
            EXPECT_EQ (modulated[(size_t) j], 0.25f + core.readLinear (0, w, position) * 0.75f) << "sample " << j;
            core.write (0, w, 1000.0f + (float) j);
            core.writeRepeat (0, w, -1000.0f);
            core.advance (0);
        }
    }
}

namespace
{
struct RepeatSpanCase
{
    const char* name;
    int before, clearAfter, w, span, length;
};

// A 400-sample line; 16 repeats of a 22-sample span reach 330 samples back. w is where the
// write index stands when the span is read (a clear puts it back to 0).
constexpr int kRepeatLine = 400;

const RepeatSpanCase kRepeatSpanCases[] = {
    { "settled line, every span one whole run",  2 * kRepeatLine + 380, -1, 380, 22, 22 },
    { "one span meets the ring's end",           2 * kRepeatLine + 100, -1, 100, 22, 22 },
    { "the newest span meets the ring's end",    2 * kRepeatLine + 18,  -1, 18,  22, 8 },
    { "cleared: the older spans read silence",   2 * kRepeatLine + 140, 2 * kRepeatLine, 140, 22, 8 },
    { "cleared: one span starts in silence",     2 * kRepeatLine + 140, 2 * kRepeatLine, 140, 22, 22 },
    { "fresh line still filling",                150, -1, 150, 22, 20 },
    { "repeats stop short of the line's length", 2 * kRepeatLine + 399, -1, 399, 30, 30 },
};
} // namespace

TEST (SpanReads, RepeatSpansInOnePassEqualTheRepeatsOfEachSample)
{
    // The repeats of a span are summed stream by stream in one pass where the streams are whole
    // runs of written memory: every sum must keep the order of the per-sample repeats, so the
    // stored values and the gain are ones whose sums round differently in another order.
    for (const auto& c : kRepeatSpanCases)
    {
        SCOPED_TRACE (c.name);
        DelayCore core;
        testing_support::prepareStore (core, 1, kRepeatLine);
        unsigned noise = 99u;

        for (int n = 0; n < c.before; ++n)
        {
            if (n == c.clearAfter)
                core.reset();

            noise = noise * 1664525u + 1013904223u;
            const int w = core.getWritePos (0);
            core.write (0, w, 0.0f);
            core.writeRepeat (0, w, (float) (noise >> 8) / 16777216.0f * 3.0f - 1.3f);
            core.advance (0);
        }

        const int w0 = core.getWritePos (0);
        ASSERT_EQ (w0, c.w);
        std::vector<float> repeats ((size_t) c.length, -1.0f);
        core.repeatSpan (0, w0, 16, c.span, 0.83f, repeats.data(), c.length);

        for (int j = 0; j < c.length; ++j)
        {
            const int w = core.getWritePos (0);
            EXPECT_EQ (repeats[(size_t) j], core.repeats (0, w, 16, c.span, 0.83f)) << "sample " << j;
            core.writeRepeat (0, w, 1000.0f);
            core.advance (0);
        }
    }
}

namespace
{
struct SpanRunCase
{
    const char* name;
    int before, clearAfter, distance, length;
};

const SpanRunCase kSpanRunCases[] = {
    { "settled line, no wrap",                      100, -1, 20, 16 },
    { "writes meet the ring's end",                 120, -1, 20, 16 },
    { "read meets the ring's end",                   70, -1, 20, 16 },
    { "fresh line: the first reads are silence",     10, -1, 12, 12 },
    { "cleared: the old part reads silence",         95, 80, 20, 16 },
    { "longest distance, writes wrap",              126, -1, kLine - 1, 30 },
    { "reads in the span's own reach, copied first", 100, -1, 60, 16 },
};
} // namespace

TEST (SpanReads, OnePassFeedbackAndWritesEqualTheStepsOfEachSample)
{
    // The plain channel frame reads the feedback and writes both lines of a sub-block in one
    // pass, piece by piece: each piece must see the reads and leave the lines as the read, the
    // two writes and the advance of each sample one after another do.
    auto delayValue = [] (float fedBack, int j) { return fedBack * 0.5f + (float) j; };
    auto repeatValue = [] (int j) { return -2.0f - (float) j; };

    for (const auto& c : kSpanRunCases)
    {
        SCOPED_TRACE (c.name);
        DelayCore pass, steps;
        writeRampIntoCore (pass, kLine, c.before, c.clearAfter);
        writeRampIntoCore (steps, kLine, c.before, c.clearAfter);

        std::vector<float> seen ((size_t) c.length, -99.0f), scratch ((size_t) c.length);
        int covered = 0;
        const int w0 = pass.getWritePos (0);

        pass.forEachSpanRun (0, w0, c.distance, c.length, scratch.data(),
                             [&] (int j, int count, const float* fedBack, float* toDelay, float* toRepeat)
                             {
                                 EXPECT_EQ (j, covered);
                                 covered += count;

                                 for (int k = 0; k < count; ++k)
                                 {
                                     seen[(size_t) (j + k)] = fedBack != nullptr ? fedBack[k] : 0.0f;
                                     toDelay[k] = delayValue (seen[(size_t) (j + k)], j + k);
                                     toRepeat[k] = repeatValue (j + k);
                                 }
                             });
        pass.advanceBy (0, c.length);
        EXPECT_EQ (covered, c.length);

        for (int j = 0; j < c.length; ++j)
        {
            const int w = steps.getWritePos (0);
            const float fedBack = steps.readBack (0, w, c.distance);
            EXPECT_EQ (seen[(size_t) j], fedBack) << "sample " << j;
            steps.write (0, w, delayValue (fedBack, j));
            steps.writeRepeat (0, w, repeatValue (j));
            steps.advance (0);
        }

        const int w = steps.getWritePos (0);
        ASSERT_EQ (pass.getWritePos (0), w);

        for (int index = 0; index < kLine; ++index)
        {
            EXPECT_EQ (pass.sampleAt (0, w, index), steps.sampleAt (0, w, index)) << "line index " << index;
            EXPECT_EQ (pass.repeatAt (0, w, index), steps.repeatAt (0, w, index)) << "repeat index " << index;
        }
    }
}

TEST (SpanReads, EchoesLandWhereTheyBelongWhateverTheBlockSize)
{
    // A 48-sample interval with six taps and three repeats: the pattern is read in sub-blocks
    // much shorter than the host blocks, and a pad offset brings tap 1 down to 12 samples,
    // which is read sample by sample between the others.
    constexpr int kI = 48, kT = 6, kR = 3, kS = kI * kT, kLength = 1100;
    const int blockSizes[] = { 256, 100, 1000 };   // 1000: longer than prepared, rendered in pieces

    for (const int blockSize : blockSizes)
    {
        SCOPED_TRACE (blockSize);
        auto p = makeRenderProcessor();
        setParam (*p, ParameterIds::delayMs, 1.0f);
        setParam (*p, ParameterIds::numTaps, (float) kT);
        setParam (*p, ParameterIds::repeater, (float) kR);
        setParam (*p, ParameterIds::decayEndDb, -24.0f);
        for (int t = 0; t < kT; ++t)
            setPad (*p, t, 0, 2);
        p->setPadOffsetMs (0, 0, -0.75f);   // -36 samples

        const auto out = render (*p, impulse (2, kLength), blockSize);
        ASSERT_EQ (p->published.publishedDelaySamples.load(), kI);

        std::vector<double> expected ((size_t) kLength, 0.0);
        const double step = std::pow (std::pow (10.0, -24.0 / 20.0), 1.0 / (kR * kT - 1));

        for (int r = 0; r < kR; ++r)
            for (int k = 1; k <= kT; ++k)
                expected[(size_t) (r * kS + (k == 1 ? 12 : k * kI))] += std::pow (step, r * kT + k - 1);

        for (int n = 0; n < kLength; ++n)
            ASSERT_NEAR (out[0][(size_t) n], expected[(size_t) n], 1e-5) << "sample " << n;
    }
}

TEST (SpanReads, FeedbackRenderIsTheSameInAnyBlockCutting)
{
    // With feedback, repeats and a 5 ms interval every sub-block reads what earlier sub-blocks
    // wrote; cutting the host blocks differently must not change a single sample.
    std::vector<std::vector<float>> input (2, std::vector<float> (6000, 0.0f));
    for (int n = 0; n < 6000; ++n)
    {
        input[0][(size_t) n] = std::sin (0.01f * (float) n) * (n < 3000 ? 0.5f : 0.0f);
        input[1][(size_t) n] = n % 97 == 0 ? 0.8f : 0.0f;
    }

    std::vector<std::vector<std::vector<float>>> results;

    for (const int blockSize : { 256, 33, 512 })
    {
        auto p = makeRenderProcessor();
        setParam (*p, ParameterIds::delayMs, 5.0f);
        setParam (*p, ParameterIds::numTaps, 8.0f);
        setParam (*p, ParameterIds::repeater, 4.0f);
        setParam (*p, ParameterIds::feedback, 0.6f);
        setParam (*p, ParameterIds::decayEndDb, -12.0f);
        for (int ch = 0; ch < 2; ++ch)
            for (int t = 0; t < 8; t += 1 + ch)
                setPad (*p, t, ch, 2);

        results.push_back (render (*p, input, blockSize));
    }

    for (size_t i = 1; i < results.size(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 6000; ++n)
                ASSERT_EQ (results[i][(size_t) ch][(size_t) n], results[0][(size_t) ch][(size_t) n])
                    << "cutting " << i << ", channel " << ch << ", sample " << n;
}

namespace
{
struct LineEndCase
{
    const char* name;
    float preDelayMs, crossfeedPc, mixPc;
};

const LineEndCase kLineEndCases[] = {
    { "crossfeed into the delay input, dry mixed in", 0.0f, 40.0f, 70.0f },
    { "pre-delayed input, dry taken before it",        300.0f, 0.0f, 50.0f },
    { "full wet",                                      0.0f, 0.0f, 100.0f },
};
} // namespace

TEST (SpanReads, RenderAcrossTheLinesEndIsTheSameInAnyBlockCutting)
{
    // At 2 kHz the 30-second lines hold 60000 samples: 70000 samples take the writes past the
    // lines' end and the feedback, tap and repeat reads (7800 samples and more back) after them;
    // each block size cuts the sub-blocks into pieces at other places there.
    constexpr double rate = 2000.0;
    constexpr int total = 70000;
    std::vector<std::vector<float>> input (2, std::vector<float> ((size_t) total, 0.0f));
    unsigned noise = 7u;

    for (int n = 0; n < total; ++n)
        for (int ch = 0; ch < 2; ++ch)
        {
            noise = noise * 1664525u + 1013904223u;
            const bool burst = (n / 1500 + ch) % 7 == 0;
            input[(size_t) ch][(size_t) n] = burst ? ((float) (noise >> 8) / 16777216.0f - 0.5f) : 0.0f;
        }

    for (const auto& c : kLineEndCases)
    {
        SCOPED_TRACE (c.name);
        std::vector<std::vector<std::vector<float>>> results;

        for (const int blockSize : { 512, 37, 1 })
        {
            auto p = makeRenderProcessor (2, rate, blockSize);
            setParam (*p, ParameterIds::delayMs, 3900.0f);
            setParam (*p, ParameterIds::numTaps, 2.0f);
            setParam (*p, ParameterIds::repeater, 3.0f);
            setParam (*p, ParameterIds::feedback, 0.7f);
            setParam (*p, ParameterIds::predelayMs, c.preDelayMs);
            setParam (*p, ParameterIds::crossfeed, c.crossfeedPc);
            setParam (*p, ParameterIds::mix, c.mixPc);
            for (int ch = 0; ch < 2; ++ch)
                for (int t = 0; t < 2; ++t)
                    setPad (*p, t, ch, 2);

            results.push_back (render (*p, input, blockSize));
        }

        for (size_t i = 1; i < results.size(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < total; ++n)
                    ASSERT_EQ (results[i][(size_t) ch][(size_t) n], results[0][(size_t) ch][(size_t) n])
                        << "cutting " << i << ", channel " << ch << ", sample " << n;

        float loudest = 0.0f;
        for (int n = 60000; n < total; ++n)
            loudest = std::max (loudest, std::abs (results[0][0][(size_t) n]));
        EXPECT_GT (loudest, 0.01f);   // the echoes still sound past the lines' end
    }
}

namespace
{
struct SharedSpanCase
{
    const char* name;
    int before, clearAfter, length;
    double swing, shift;   // offsets: swing x sin (0.3 j + phase) + shift, for each tap's read
};

const SharedSpanCase kSharedCases[] = {
    { "settled line, reads wrap the ring",    300, -1, 24,   3.7,  0.0 },
    { "line still filling",                    40, -1, 12,   2.2,  0.0 },
    { "cleared: older taps read silence",     150, 120, 16,  1.5,  2.0 },
    { "offsets below zero only",              300, -1, 20,   0.8, -2.5 },
    { "swing wider than the shared sum",     3000, -1, 24, 700.0,  0.0 },
};
} // namespace

TEST (SpanReads, TapsThroughOneSharedModulationEqualEachTapsReads)
{
    // Several taps of one channel follow the same offsets: they are summed at whole samples and
    // interpolated once. That must give the per-sample reads of each tap, freshness rule and the
    // ring's wrap included, up to the rounding of the float sums.
    constexpr int kLongLine = 2048;
    const int distances[] = { 30, 45, 61, 90, 133, 170 };
    const float gains[] = { 0.9f, -0.4f, 0.7f, 0.25f, -1.1f, 0.5f };
    constexpr int kTaps = 6;

    for (const auto& c : kSharedCases)
    {
        SCOPED_TRACE (c.name);
        const int line = c.swing > 100.0 ? kLongLine : 200;
        DelayCore core;
        testing_support::prepareStore (core, 1, line);

        for (int n = 0; n < c.before; ++n)
        {
            if (n == c.clearAfter)
                core.reset();
            const int w = core.getWritePos (0);
            core.write (0, w, std::sin (0.37f * (float) n) + 0.01f * (float) (n % 17));
            core.advance (0);
        }

        // Long swings push the taps further back so no read reaches the span's own writes.
        const int extra = c.swing > 100.0 ? 800 : 0;
        std::vector<double> offsets ((size_t) c.length);
        for (int j = 0; j < c.length; ++j)
            offsets[(size_t) j] = c.swing * std::sin (0.3 * j + 1.1) + c.shift;

        int d[kTaps];
        for (int t = 0; t < kTaps; ++t)
            d[t] = distances[t] + extra;

        const int w0 = core.getWritePos (0);
        DelayCore::SpanModulation split;
        split.split (offsets.data(), c.length);
        std::vector<float> shared ((size_t) c.length, 0.125f);
        core.addModulatedTapSpans (0, w0, d, gains, kTaps, split, shared.data());

        for (int j = 0; j < c.length; ++j)
        {
            const int w = core.getWritePos (0);
            double expected = 0.125, magnitude = 0.125;

            for (int t = 0; t < kTaps; ++t)
            {
                double position = (double) (w + line) - d[t] + offsets[(size_t) j];
                if (position < 0.0)
                    position += line;
                else if (position >= line)
                    position -= line;
                const float read = core.readLinear (0, w, position) * gains[t];
                expected += read;
                magnitude += std::abs (read);
            }

            EXPECT_NEAR (shared[(size_t) j], expected, 4.0e-7 * magnitude) << "sample " << j;
            core.write (0, w, 1000.0f);
            core.advance (0);
        }
    }
}
} // namespace span_read_test
