// The faster forms of the render's fixed work against the forms they replace, bit for bit: the
// register-held tap sum against the tap-by-tap span adds (also for taps that share a modulation), oscillator phases stepped in jumps, the
// oscillators' channel waves of the wide copy, tremolo and chorus sines taken a few samples
// ahead, the branch-free non-finite guard and its form that also takes the block peak, a switch
// read as an unsigned compare, the block peak against JUCE's minimum and maximum, the crossfeed
// signal of a run of samples against that of each sample.
#include "processor/ChorusLfo.h"
#include "processor/CrossfeedStage.h"
#include "processor/DelayCore.h"
#include "processor/EpoxyCompressor.h"
#include "processor/FastMath.h"
#include "processor/LfoShape.h"
#include "processor/NonFiniteGuard.h"
#include "processor/ParameterReads.h"
#include "processor/PeakMagnitude.h"
#include "processor/TapSpanSum.h"
#include "processor/TremoloLfo.h"
#include "support/DelayCoreRamp.h"
#include "support/Signals.h"
#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace exact_rewrites_test
{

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
    testing_support::prepareStore (core, 1, lineLength);
    testing_support::LcgNoise noise (99u);

    for (int n = 0; n < lineLength; ++n)
    {
        float v = noise.nextCentred() * 3.0f;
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

TEST (ExactRewrites, ModulatedTapsSharedSumEqualsTheTapByTapSumBitForBit)
{
    // Taps that follow one modulation are summed at whole samples, then interpolated once; the
    // shared sum of taps whose reads are whole runs of the line is made in one pass. It must
    // equal the sum made tap by tap (each tap's run added into a cleared row), then interpolated.
    constexpr int kLine = 4096;
    DelayCore core;
    fillLine (core, kLine);
    const int w = core.getWritePos (0);   // 0: every read below lies before it in one run

    for (int length : { 1, 16, 63, 256 })
        for (int numTaps : { 1, 6, 24 })
        {
            SCOPED_TRACE ("length " + std::to_string (length) + ", taps " + std::to_string (numTaps));
            std::vector<double> offsets ((size_t) length);
            for (int j = 0; j < length; ++j)
                offsets[(size_t) j] = 3.7 * std::sin (0.3 * j + 1.1) - 0.6;

            DelayCore::SpanModulation split;
            split.split (offsets.data(), length);
            const int width = split.highest - split.lowest + 2;

            std::vector<int> distances;
            std::vector<float> gains;
            std::vector<float> row ((size_t) width, 0.0f);

            for (int t = 0; t < numTaps; ++t)
            {
                distances.push_back (600 + 131 * t);
                gains.push_back ((t % 3 == 0 ? -1.0f : 1.0f) * (0.9f - 0.03f * (float) t));
                core.addTapSpan (0, w, distances.back() - split.lowest, gains.back(), row.data(), width);
            }

            std::vector<float> expected ((size_t) length, 0.125f), shared ((size_t) length, 0.125f);

            for (int j = 0; j < length; ++j)
            {
                const float a = row[(size_t) (split.step[j] - split.lowest)];
                const float b = row[(size_t) (split.step[j] - split.lowest + 1)];
                expected[(size_t) j] += a + (b - a) * split.frac[j];
            }

            core.addModulatedTapSpans (0, w, distances.data(), gains.data(), numTaps, split, shared.data());

            for (int j = 0; j < length; ++j)
                EXPECT_TRUE (sameBits (shared[(size_t) j], expected[(size_t) j]))
                    << "sample " << j << ": " << shared[(size_t) j] << " vs " << expected[(size_t) j];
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

namespace
{
double steppedOneByOne (double phase, double increment, int numSamples)
{
    for (int j = 0; j < numSamples; ++j)
        phase = LfoShape::stepPhase (phase, increment);

    return phase;
}

bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}
} // namespace

TEST (ExactRewrites, PhaseJumpsLandWhereSingleStepsDo)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Increments exactly halfway between two multiples of the grid of [1, 2) (2^-52) and of
    // [4, 8) (2^-50): there the rounding to even depends on the phase itself.
    const double tieIn1To2 = std::ldexp (123456789.0, -52) + std::ldexp (1.0, -53);
    const double tieIn4To8 = std::ldexp (98765431.0, -50) + std::ldexp (1.0, -51);
    const double belowTwo = std::nextafter (2.0, 0.0);
    const double belowTwoPi = std::nextafter (LfoShape::twoPi, 0.0);

    const struct { double phase, increment; int n; } cases[] = {
        { 0.0, 2.0 * 3.141592653589793 * 0.32 / 48000.0, 200000 },   // a slow MOD from rest
        { 0.0, 2.0 * 3.141592653589793 * 13.4 / 44100.0, 100000 },   // VIB at its default rate
        { 0.0, 2.0 * 3.141592653589793 * 6500.0 / 48000.0, 5000 },   // MOD at audio rate
        { 1.0, tieIn1To2, 3000 },
        { 1.0 + std::ldexp (1.0, -52), tieIn1To2, 3000 },
        { 4.0, tieIn4To8, 3000 },
        { 1.5, std::ldexp (1.0, -54), 1000 },           // a quarter grid step: never moves
        { 1.5, std::ldexp (1.0, -53), 1000 },           // half a grid step: a tie every time
        { 1.5 + std::ldexp (1.0, -52), std::ldexp (1.0, -53), 10 },
        { belowTwo, 1.0e-16, 1000 },
        { belowTwo, 3.0e-16, 1000 },
        { belowTwoPi, 1.0e-15, 1000 },
        { LfoShape::twoPi, 0.001, 10 },                  // a phase of exactly 2 pi stays until the next step
        { LfoShape::twoPi - 0.5, 0.25, 10 },             // lands on 2 pi exactly, then wraps
        { 3.0, 7.0, 100 },                               // more than a turn per step
        { 1.0e-300, 1.0e-5, 1000 },
        { 4.9e-320, 1.0e-5, 1000 },                      // a subnormal phase
        { 1.0, 1.0e-300, 1000 },
        { 1.0, 0.0, 1000 },
        { 1.0, -0.001, 1000 },
        { -0.5, 0.001, 1000 },
        { 1.0, nan, 3 },
        { nan, 0.001, 3 },
        { 1.0, inf, 3 },
        { 2.0, 0.001, 0 },
        { 2.0, 0.001, -4 },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (sameBits (LfoShape::stepPhaseBy (c.phase, c.increment, c.n), steppedOneByOne (c.phase, c.increment, c.n)))
            << "phase " << c.phase << ", increment " << c.increment << ", " << c.n << " steps";

    // Rates from 0.05 Hz to 6500 Hz at the usual sample rates, from phases all over the turn.
    unsigned noise = 2024u;
    const auto uniform = [&noise]
    {
        noise = noise * 1664525u + 1013904223u;
        return (double) (noise >> 8) / 16777216.0;
    };

    for (double sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (int i = 0; i < 300; ++i)
        {
            const double hz = 0.05 * std::pow (130000.0, uniform());
            const double increment = LfoShape::twoPi * hz / sampleRate;
            const double phase = i % 3 == 0 ? uniform() * 1.0e-3 : uniform() * LfoShape::twoPi;
            const int n = 1 + (int) (uniform() * 4096.0);
            EXPECT_TRUE (sameBits (LfoShape::stepPhaseBy (phase, increment, n), steppedOneByOne (phase, increment, n)))
                << "phase " << phase << ", increment " << increment << ", " << n << " steps";
        }
}

TEST (ExactRewrites, ChannelWavesOfTheWideCopyEqualThePlainForm)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    constexpr double pi = 3.141592653589793;

    for (int wave : { 0, 1 })
        for (int numChannels : { 1, 2, 5, 16 })
            for (int numSamples : { 1, 3, 63, 64, 65, 200 })
            {
                SCOPED_TRACE ("wave " + std::to_string (wave) + ", " + std::to_string (numChannels) + " channels, "
                              + std::to_string (numSamples) + " samples");
                std::vector<double> phase ((size_t) numSamples), amplitude ((size_t) numSamples);
                unsigned noise = 7u + (unsigned) (numChannels * 131 + numSamples);

                for (int j = 0; j < numSamples; ++j)
                {
                    noise = noise * 1664525u + 1013904223u;
                    const double u = (double) (noise >> 8) / 16777216.0;
                    // Phases over a few turns either way, with exact half and quarter turns, the
                    // wrap point, very large and non-finite phases among them.
                    const double special[] = { 0.0, -0.0, pi, -pi, 0.5 * pi, 1.5 * pi, 2.0 * pi, 1.0e10, 1.0e300,
                                               -1.0e19, nan, inf, -inf };
                    phase[(size_t) j] = j % 5 == 4 ? special[(size_t) j / 5 % std::size (special)] : (u - 0.3) * 20.0;
                    amplitude[(size_t) j] = 441.0 * u;
                }

                const size_t stride = (size_t) numSamples + 3;
                std::vector<double> wide (stride * (size_t) numChannels, 0.25), plain = wide;
                LfoShape::addChannelWaves (phase.data(), amplitude.data(), numSamples, wave, 0.7 * LfoShape::twoPi,
                                           numChannels, 12.5, wide.data(), stride);
                LfoShape::addChannelWavesBody<false> (phase.data(), amplitude.data(), numSamples, wave, 0.7 * LfoShape::twoPi,
                                                      numChannels, 12.5, plain.data(), stride);

                for (size_t i = 0; i < wide.size(); ++i)
                    EXPECT_TRUE (sameBits (wide[i], plain[i])) << "value " << i << ": " << wide[i] << " vs " << plain[i];
            }
}

TEST (ExactRewrites, TremoloAndChorusSteppedAheadEqualTheirPerSampleForm)
{
    // The reference takes its block set-up again after every sample, which takes the sine and
    // cosine of its phase afresh, one sample at a time, as the oscillators always did.
    struct Case { double rate; double spreadPc; int wave; int numChannels; double sampleRate; bool musical; };
    const Case cases[] = {
        { 0.925062, 0.0,   0, 2,  48000.0, false },
        { 1.0,      60.0,  0, 16, 44100.0, false },
        { 0.3,      100.0, 1, 16, 48000.0, false },
        { 0.7,      25.0,  0, 5,  96000.0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("rate " + std::to_string (c.rate) + ", wave " + std::to_string (c.wave) + ", "
                      + std::to_string (c.numChannels) + " channels");
        TremoloLfo tremolo, tremoloReference;
        ChorusLfo chorus, chorusReference;
        const StageSpec spec { c.sampleRate, 256, c.numChannels };
        for (auto* oscillator : { &tremolo, &tremoloReference })
            oscillator->prepare (spec);
        for (auto* oscillator : { &chorus, &chorusReference })
            oscillator->prepare (spec);
        TremoloLfo::Settings t;
        t.mixPc = 80.0;
        t.floorPc = 20.0;
        t.spreadPc = c.spreadPc;
        t.rate = c.rate;
        t.wave = c.wave;
        t.musical = c.musical;
        t.periodSeconds = 0.013;
        t.numChannels = c.numChannels;
        ChorusLfo::Settings k;
        k.mixPc = 40.0;
        k.rate = c.rate;
        k.spreadPc = c.spreadPc;
        k.numChannels = c.numChannels;

        // The phases as the oscillators step them, one sample at a time from their increments.
        double tremoloPhase = 0.0, chorusPhase = 0.0;

        for (int n = 0; n < 900; ++n)
        {
            // Blocks of 256 and 7 samples; the rate moves between blocks.
            if (n % 263 == 0 || n % 263 == 256)
            {
                t.rate = k.rate = c.rate * (1.0 - 0.001 * (double) (n % 5));
                for (auto* oscillator : { &tremolo, &tremoloReference })
                    oscillator->beginBlock (t);
                for (auto* oscillator : { &chorus, &chorusReference })
                    oscillator->beginBlock (k);
            }

            tremolo.advance();
            chorus.advance();
            tremoloReference.advance();
            chorusReference.advance();
            tremoloReference.beginBlock (t);
            chorusReference.beginBlock (k);

            tremoloPhase += tremolo.getPhaseIncrement();
            if (tremoloPhase >= LfoShape::twoPi)
                tremoloPhase -= LfoShape::twoPi;
            chorusPhase = LfoShape::stepPhase (chorusPhase, LfoShape::twoPi * ChorusLfo::rateHz (k.rate) / c.sampleRate);

            ASSERT_TRUE (sameBits (tremolo.getPhase(), tremoloPhase)) << "sample " << n;
            ASSERT_TRUE (sameBits (tremoloReference.getPhase(), tremoloPhase)) << "sample " << n;
            ASSERT_TRUE (sameBits (chorus.getPhase(), chorusPhase)) << "sample " << n;
            ASSERT_TRUE (sameBits (chorusReference.getPhase(), chorusPhase)) << "sample " << n;

            for (int ch = 0; ch < c.numChannels; ++ch)
            {
                ASSERT_TRUE (sameBits (tremolo.process (ch, c.numChannels), tremoloReference.process (ch, c.numChannels)))
                    << "sample " << n << ", channel " << ch;

                for (int wave : { 0, 1 })
                    ASSERT_TRUE (sameBits (chorus.oscillator (ch, c.numChannels, wave),
                                           chorusReference.oscillator (ch, c.numChannels, wave)))
                        << "sample " << n << ", channel " << ch << ", wave " << wave;
            }
        }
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

TEST (ExactRewrites, SwitchOffsetTellsOnAsTheFloatCompareDoes)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float values[] = { 0.0f, -0.0f, 0.5f, std::nextafter (0.5f, 1.0f), std::nextafter (0.5f, 0.0f), 1.0f, -1.0f,
                             -0.75f, 2.0f, big, -big, tiny, -tiny, inf, -inf, std::nanf (""), -std::nanf ("") };

    for (const float v : values)
        EXPECT_EQ (ParameterReads::switchOffset (v) < ParameterReads::kSwitchOnOffsets, v > 0.5f) << "value " << v;

    // The minimum of several offsets is on when one of them is.
    EXPECT_LT (std::min (ParameterReads::switchOffset (0.0f), ParameterReads::switchOffset (1.0f)), ParameterReads::kSwitchOnOffsets);
    EXPECT_GE (std::min (ParameterReads::switchOffset (0.0f), ParameterReads::switchOffset (std::nanf (""))), ParameterReads::kSwitchOnOffsets);
}

TEST (ExactRewrites, BlockPeakEqualsTheLargerMagnitudeOfMinimumAndMaximum)
{
    testing_support::LcgNoise noise (5u);

    for (int length : { 0, 1, 7, 8, 9, 15, 16, 17, 512, 4099 })
        for (int shape = 0; shape < 4; ++shape)
        {
            std::vector<float> x ((size_t) length);

            for (int n = 0; n < length; ++n)
            {
                const float v = noise.nextCentred() * 2.0f;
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

TEST (ExactRewrites, GuardWithPeakEqualsTheGuardThenThePeak)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    testing_support::LcgNoise noise (9u);

    // Where a non-finite sample sits: nowhere, in the wide part, in the tail, both.
    for (int length : { 0, 1, 7, 8, 9, 15, 16, 17, 512, 4099 })
        for (int shape = 0; shape < 6; ++shape)
        {
            std::vector<float> x ((size_t) length);

            for (int n = 0; n < length; ++n)
                x[(size_t) n] = noise.nextCentred() * 2.0f;

            if (length > 0)
            {
                auto& head = x[0];
                auto& tail = x[(size_t) length - 1];
                if (shape == 1) head = std::nanf ("");
                if (shape == 2) tail = -inf;
                if (shape == 3) { head = inf; tail = std::nanf (""); }
                if (shape == 4) tail = -big;                                       // the largest finite is kept
                if (shape == 5) std::fill (x.begin(), x.end(), -0.0f);
            }

            auto expected = x;
            NonFiniteGuard::zeroSamples (expected.data(), length);
            const float expectedPeak = peakMagnitude (expected.data(), length);

            const float peak = NonFiniteGuard::zeroSamplesAndPeak (x.data(), length);

            EXPECT_TRUE (sameBits (peak, expectedPeak)) << "length " << length << ", shape " << shape;
            for (int n = 0; n < length; ++n)
                ASSERT_TRUE (sameBits (x[(size_t) n], expected[(size_t) n])) << "sample " << n << ", length " << length << ", shape " << shape;
        }
}

TEST (ExactRewrites, CrossfeedOfARunEqualsTheCrossfeedOfEachSample)
{
    const float inf = std::numeric_limits<float>::infinity();
    testing_support::LcgNoise noise (17u);

    for (int count : { 1, 2, 3, 6, 16 })
        for (int length : { 1, 7, 63, 64, 65, 256 })
        {
            std::vector<std::vector<float>> rows ((size_t) count, std::vector<float> ((size_t) length));
            std::vector<const float*> pointers;

            for (auto& row : rows)
            {
                for (auto& v : row)
                {
                    const float u = noise.nextCentred();
                    const unsigned kind = (noise.state >> 3) % 23u;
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

namespace
{
/** The bus compressor sample by sample, one envelope after another: the plain form that the
    compressor's side-by-side envelopes must match. Power on from rest, no sidechain. */
struct PlainCompressor
{
    float envelope[EpoxyCompressor::kMaxChannels] {};
    float linked[EpoxyCompressor::kNumLinked] {};
    float gain[EpoxyCompressor::kMaxChannels] {};
    double sampleRate = 48000.0;

    void process (const EpoxyCompressor::Settings& s, float* const* out, int channels, int numSamples)
    {
        const double fs = sampleRate;
        const double release = EpoxyCompressor::effectiveReleaseMs (s.attackMs, s.releaseMs, s.autoRelease);
        const float attackC = (float) std::exp (-1.0 / (std::max ((double) s.attackMs, 0.1) * 0.001 * fs));
        const float releaseC = (float) std::exp (-1.0 / (std::max (release, 1.0) * 0.001 * fs));
        const float exponent = 1.0f / EpoxyCompressor::ratioForIndex (s.ratioIndex) - 1.0f;
        const float thr = std::pow (10.0f, s.thresholdDb / 20.0f);
        const float makeup = std::pow (10.0f, s.makeupDb / 20.0f);
        auto targetFor = [&] (float level)
        {
            return (level > thr && level > 1.0e-9f) ? FastMath::pow (level / std::max (thr, 1.0e-9f), exponent) : 1.0f;
        };
        auto follow = [&] (float& env, float a)
        {
            const float c = env < a ? attackC : releaseC;
            env = c * env + (1.0f - c) * a;
        };

        for (int n = 0; n < numSamples; ++n)
        {
            float sums[EpoxyCompressor::kNumLinked] {};

            for (int ch = 0; ch < channels; ++ch)
            {
                const float a = std::abs (out[ch][n]);
                follow (envelope[ch], a);
                sums[0] += a;
                if (s.groups[(size_t) ch] >= 1)
                    sums[s.groups[(size_t) ch]] += a;
            }

            for (int k = 0; k < EpoxyCompressor::kNumLinked; ++k)
                follow (linked[k], sums[k]);

            for (int ch = 0; ch < channels; ++ch)
            {
                const int g = s.groups[(size_t) ch];
                const float level = s.linkMode == EpoxyCompressor::LinkMode::linkAll ? linked[0]
                                  : s.linkMode == EpoxyCompressor::LinkMode::groupLink && g >= 1 ? linked[g]
                                                                                                : envelope[ch];
                gain[ch] += 0.15f * (targetFor (level) - gain[ch]);
                out[ch][n] *= gain[ch] * makeup;
            }
        }
    }
};
} // namespace

TEST (ExactRewrites, CompressorEnvelopesSideBySideEqualThePlainFormBitForBit)
{
    using Link = EpoxyCompressor::LinkMode;

    for (Link link : { Link::linkAll, Link::groupLink, Link::multiMono })
        for (int channels : { 1, 5, 16 })
            for (int blockLength : { 1, 63, 64, 100, 256 })
            {
                SCOPED_TRACE ("link " + std::to_string ((int) link) + ", channels " + std::to_string (channels)
                              + ", block " + std::to_string (blockLength));
                EpoxyCompressor::Settings s;
                s.thresholdDb = -24.0f;
                s.makeupDb = 4.0f;
                s.attackMs = 0.7f;
                s.releaseMs = 90.0f;
                s.ratioIndex = 3;
                s.linkMode = link;
                s.sidechainMode = EpoxyCompressor::SidechainMode::off;
                s.groups = { 1, 1, 2, 0, 16, 2, 3, 3, 0, 5, 5, 5, 16, 0, 1, 9 };
                s.numSamples = blockLength;

                EpoxyCompressor fast;
                fast.prepare ({ 48000.0, blockLength, channels });
                PlainCompressor plain;
                juce::AudioBuffer<float> dry (channels, blockLength);
                juce::AudioBuffer<float> a (channels, blockLength), b (channels, blockLength);
                testing_support::LcgNoise noise (7u);

                for (int block = 0; block < 1200 / blockLength + 2; ++block)
                {
                    for (int ch = 0; ch < channels; ++ch)
                        for (int n = 0; n < blockLength; ++n)
                        {
                            // Loud and quiet stretches per channel, so envelopes rise and fall.
                            const float level = ((block + ch) % 3 == 0) ? 0.9f : 0.01f;
                            const float v = noise.nextCentred() * 2.0f * level;
                            a.setSample (ch, n, v);
                            b.setSample (ch, n, v);
                        }

                    fast.beginBlock (s);
                    fast.process (a.getArrayOfWritePointers(), channels, blockLength, nullptr, 0, dry, nullptr, nullptr);
                    plain.process (s, b.getArrayOfWritePointers(), channels, blockLength);

                    for (int ch = 0; ch < channels; ++ch)
                        for (int n = 0; n < blockLength; ++n)
                            ASSERT_TRUE (sameBits (a.getSample (ch, n), b.getSample (ch, n)))
                                << "block " << block << " channel " << ch << " sample " << n
                                << ": " << a.getSample (ch, n) << " vs " << b.getSample (ch, n);
                }
            }
}
} // namespace exact_rewrites_test
