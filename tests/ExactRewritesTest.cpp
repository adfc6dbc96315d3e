// The faster forms of the render's fixed work against the forms they replace, bit for bit: the
// register-held tap sum against the tap-by-tap span adds, two oscillator phases stepped side by
// side, the branch-free non-finite guard, the block peak against JUCE's minimum and maximum, the
// crossfeed signal of a run of samples against that of each sample.
#include "processor/CrossfeedStage.h"
#include "processor/DelayCore.h"
#include "processor/LfoShape.h"
#include "processor/NonFiniteGuard.h"
#include "processor/PeakMagnitude.h"
#include "processor/TapSpanSum.h"
#include "support/DelayCoreRamp.h"
#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

/** A line whose samples vary in sign and size (some -0, some tiny) so that rounding differences
    of any other order of additions would show. */
void fillLine (DelayCore& core, int lineLength)
{
    core.prepare (1, lineLength);
    unsigned noise = 99u;

    for (int n = 0; n < lineLength; ++n)
    {
        noise = noise * 1664525u + 1013904223u;
        float v = ((float) (noise >> 8) / 16777216.0f - 0.5f) * 3.0f;
        if (n % 97 == 0)
            v = -0.0f;
        if (n % 89 == 0)
            v *= 1.0e-30f;
        const int w = core.getWritePos (0);
        core.write (0, w, v);
        core.advance (0);
    }
}
} // namespace

TEST (ExactRewrites, EqualsTheTapByTapSpanAddsBitForBit)
{
    constexpr int kLine = 4096;
    DelayCore core;
    fillLine (core, kLine);
    const int w = core.getWritePos (0);   // 0: every read below lies before it in one run

    for (int length : { 1, 7, 31, 32, 33, 64, 100, 255, 256 })
        for (int numTaps : { 0, 1, 2, 5, 16, 24 })
        {
            SCOPED_TRACE ("length " + std::to_string (length) + ", taps " + std::to_string (numTaps));
            std::vector<const float*> starts;
            std::vector<float> gains;
            std::vector<float> expected ((size_t) length, 0.0f);

            for (int t = 0; t < numTaps; ++t)
            {
                const int distance = 300 + 137 * t;
                const float gain = (t % 3 == 0 ? -1.0f : 1.0f) * (0.9f - 0.03f * (float) t) * (t == 4 ? 0.0f : 1.0f);
                starts.push_back (core.wholeTapSpan (0, w, distance, length));
                ASSERT_NE (starts.back(), nullptr);
                gains.push_back (gain);
                core.addTapSpan (0, w, distance, gain, expected.data(), length);
            }

            std::vector<float> sum ((size_t) length, 123.0f);
            TapSpanSum::sum (starts.data(), gains.data(), numTaps, sum.data(), length);

            for (int j = 0; j < length; ++j)
                EXPECT_TRUE (sameBits (sum[(size_t) j], expected[(size_t) j]))
                    << "sample " << j << ": " << sum[(size_t) j] << " vs " << expected[(size_t) j];
        }
}

TEST (ExactRewrites, WholeSpanOnlyForOneRunOfWrittenMemory)
{
    constexpr int kLine = 1000;
    DelayCore core;

    // 600 samples written since a clear: a read reaching further back is not whole.
    testing_support::writeRampIntoCore (core, kLine, 700, 100);
    int w = core.getWritePos (0);
    ASSERT_EQ (w, 600);   // the clear put the write index back to 0
    EXPECT_NE (core.wholeTapSpan (0, w, 600, 16), nullptr);
    EXPECT_EQ (core.wholeTapSpan (0, w, 601, 16), nullptr);   // its first sample predates the clear
    EXPECT_EQ (*core.wholeTapSpan (0, w, 600, 16), 1.0f + 100.0f);

    // A full line: any span is written; one that crosses the line's end is not one run.
    testing_support::writeRampIntoCore (core, kLine, 1010, -1);
    w = core.getWritePos (0);
    ASSERT_EQ (w, 10);
    EXPECT_NE (core.wholeTapSpan (0, w, 30, 20), nullptr);    // indices 980..999
    EXPECT_EQ (core.wholeTapSpan (0, w, 30, 21), nullptr);    // reaches index 0 again
    EXPECT_NE (core.wholeTapSpan (0, w, 5, 5), nullptr);      // indices 5..9
}

TEST (ExactRewrites, TwoPhasesSideBySideStepAsEachAlone)
{
    const struct { double a, incA, b, incB; int n; } cases[] = {
        { 0.0, 0.001, 1.0, 0.37, 512 },
        { 6.2, 0.13, 0.0, 0.0, 1000 },
        { LfoShape::twoPi, 1e-9, 3.0, LfoShape::twoPi, 7 },
        { 0.5, 2.5, 6.28, 0.0031, 1 },
        { 1.0, 0.1, 2.0, 0.2, 0 },
    };

    for (const auto& c : cases)
    {
        double a = c.a, b = c.b;
        LfoShape::stepPhasesBy (a, c.incA, b, c.incB, c.n);
        EXPECT_EQ (a, LfoShape::stepPhaseBy (c.a, c.incA, c.n));
        EXPECT_EQ (b, LfoShape::stepPhaseBy (c.b, c.incB, c.n));
    }
}

TEST (ExactRewrites, NonFiniteGuardZeroesOnlyNonFiniteSamples)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    std::vector<float> x { 1.0f, -0.0f, big, -big, tiny, -tiny, inf, -inf, std::nanf (""), 0.5f, -3.0f };
    const std::vector<float> expected { 1.0f, -0.0f, big, -big, tiny, -tiny, 0.0f, 0.0f, 0.0f, 0.5f, -3.0f };

    EXPECT_TRUE (NonFiniteGuard::zeroSamples (x.data(), (int) x.size()));
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_TRUE (sameBits (x[i], expected[i])) << "sample " << i;

    EXPECT_FALSE (NonFiniteGuard::zeroSamples (x.data(), (int) x.size()));   // all finite now
    EXPECT_FALSE (NonFiniteGuard::zeroSamples (x.data(), 0));
}

TEST (ExactRewrites, BlockPeakEqualsTheLargerMagnitudeOfMinimumAndMaximum)
{
    unsigned noise = 5u;

    for (int length : { 0, 1, 7, 8, 9, 15, 16, 17, 512, 4099 })
        for (int shape = 0; shape < 4; ++shape)
        {
            std::vector<float> x ((size_t) length);

            for (int n = 0; n < length; ++n)
            {
                noise = noise * 1664525u + 1013904223u;
                const float v = ((float) (noise >> 8) / 16777216.0f - 0.5f) * 2.0f;
                x[(size_t) n] = shape == 0 ? v                         // both signs
                              : shape == 1 ? -std::abs (v) - 0.001f    // all negative
                              : shape == 2 ? (n % 2 == 0 ? -0.0f : 0.0f)
                                           : (n == length - 1 ? -3.5f : v * 1.0e-38f);   // peak in the tail
            }

            float expected = 0.0f;
            if (length > 0)
            {
                const auto range = juce::FloatVectorOperations::findMinAndMax (x.data(), length);
                expected = juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
            }

            EXPECT_TRUE (sameBits (peakMagnitude (x.data(), length), expected)) << "length " << length << ", shape " << shape;
        }
}

TEST (ExactRewrites, CrossfeedOfARunEqualsTheCrossfeedOfEachSample)
{
    const float inf = std::numeric_limits<float>::infinity();
    unsigned noise = 17u;

    for (int count : { 1, 2, 3, 6, 16 })
        for (int length : { 1, 7, 63, 64, 65, 256 })
        {
            std::vector<std::vector<float>> rows ((size_t) count, std::vector<float> ((size_t) length));
            std::vector<const float*> pointers;

            for (auto& row : rows)
            {
                for (auto& v : row)
                {
                    noise = noise * 1664525u + 1013904223u;
                    const float u = (float) (noise >> 8) / 16777216.0f - 0.5f;
                    const unsigned kind = (noise >> 3) % 23u;
                    // Mostly ordinary samples; some at or under the floor, -0, tiny, huge, not finite.
                    v = kind == 0 ? 1.0e-5f : kind == 1 ? -1.0e-5f : kind == 2 ? -0.0f : kind == 3 ? 3.0e-6f
                      : kind == 4 ? inf : kind == 5 ? -inf : kind == 6 ? std::nanf ("") : kind == 7 ? 3.0e38f
                      : kind == 8 ? u * 1.0e-3f : u * 2.0f;
                }
                pointers.push_back (row.data());
            }

            // A run of one sample only is every channel below the floor: the 0 of no channel.
            if (length == 1 && count == 2)
                rows[0][0] = rows[1][0] = 2.0e-6f;

            std::vector<float> run ((size_t) length, 99.0f);
            CrossfeedStage::sharedSignals (pointers.data(), count, length, 0.37f, run.data());

            for (int j = 0; j < length; ++j)
            {
                std::vector<float> column;
                for (const auto& row : rows)
                    column.push_back (row[(size_t) j]);

                const float expected = CrossfeedStage::sharedSignal (column.data(), count) * 0.37f;
                EXPECT_TRUE (sameBits (run[(size_t) j], expected))
                    << count << " channels, length " << length << ", sample " << j << ": " << run[(size_t) j] << " vs " << expected;
            }
        }
}
