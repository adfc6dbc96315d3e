/*
 * Checks the multi-order filter three ways: rendered sines against a closed-form Butterworth
 * magnitude, designed coefficients read through StageProbe, and block output against
 * sample-by-sample output. Each test calls redesign to set rate, limit, corner, slope and kind,
 * then either runs audio or inspects the resulting sections. Redesign leaves the running state
 * alone while reset clears it, so the order of those calls decides whether a test sees a charged
 * filter or a silent one. First-order slopes run through a separate one-pole path, so tests that
 * walk the biquad sections use higher slopes.
 */
#include "processor/MultiSlopeFilter.h"
#include "support/StageProbe.h"
#include "support/AllocationCounter.h"
#include "support/Signals.h"
#include <gtest/gtest.h>
#include <cmath>
#include <complex>
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace multi_slope_filter_test
{

namespace
{
constexpr double kFs = 48000.0;
constexpr float kLimit48k = 0.49f * 48000.0f;

/** Level in dB of a unit sine at `hz` after the filter, measured once the filter has settled. */
double renderedGainDb (MultiSlopeFilter& f, double hz, double fs = kFs)
{
    // One filter is measured at several frequencies in a row, so the ringing of the previous tone
    // has to go first.
    f.reset();
    // At 48 kHz both spans are 12000 samples, which is 250 whole periods of a 1000 Hz tone.
    const int settle = (int) (0.25 * fs);
    const int measure = (int) (0.25 * fs);
    double sumIn = 0.0, sumOut = 0.0;

    for (int n = 0; n < settle + measure; ++n)
    {
        const double x = std::sin (2.0 * juce::MathConstants<double>::pi * hz * n / fs);
        const double y = f.processSample ((float) x);

        if (n >= settle)
        {
            sumIn += x * x;
            sumOut += y * y;
        }
    }

    // A ratio of energies, hence 10 and not 20 in front of the logarithm. The tone must lie above
    // 0 Hz, or the input energy is zero and the result is not a number.
    return 10.0 * std::log10 (sumOut / sumIn);
}

/** The Butterworth magnitude with the corner prewarped by the bilinear transform. */
double butterworthGainDb (int order, double cornerHz, double hz, bool highPass, double fs = kFs)
{
    // The bilinear transform bends the frequency axis by a tangent, so both frequencies are bent
    // alike before they are compared. For a 1000 Hz low-pass at 48 kHz read at 2000 Hz, the ratio
    // is 0.13165 / 0.06554 = 2.009, and order 2 gives about -12.4 dB.
    const double wc = std::tan (juce::MathConstants<double>::pi * cornerHz / fs);
    const double w = std::tan (juce::MathConstants<double>::pi * hz / fs);
    const double ratio = highPass ? wc / w : w / wc;
    return -10.0 * std::log10 (1.0 + std::pow (ratio, 2.0 * order));
}
} // namespace

static_assert (! std::is_copy_constructible_v<MultiSlopeFilter>, "filters must never share coefficient objects");

TEST (MultiSlopeFilter, SlopesOnRenderedSinesFollowTheButterworthDesign)
{
    const double corner = 1000.0;

    for (int slope = 0; slope <= 4; ++slope)
        for (bool highPass : { true, false })
        {
            SCOPED_TRACE (juce::String (highPass ? "high-pass" : "low-pass") + " slope " + juce::String (slope));
            MultiSlopeFilter f;
            // The braces carry sample rate, upper corner limit, corner, slope index and the
            // high-pass flag, in that order.
            f.redesign ({ kFs, kLimit48k, (float) corner, slope, highPass });
            const int order = MultiSlopeFilter::orders[slope];
            EXPECT_EQ (f.getOrder(), order);

            // At the corner the ratio is 1 for any order, so the expected level is -10 log10 (2)
            // throughout.
            EXPECT_NEAR (renderedGainDb (f, corner), -3.0103, 0.05);

            const double octave = highPass ? corner / 2.0 : corner * 2.0;
            // This point tells the orders apart: about -7 dB for a first-order low-pass, about -97
            // dB for order 16.
            EXPECT_NEAR (renderedGainDb (f, octave), butterworthGainDb (order, corner, octave, highPass), 0.3);

            // Three octaves into the pass band.
            const double pass = highPass ? corner * 8.0 : corner / 8.0;
            // Compared with the formula and not with 0 dB, because a first-order low-pass still
            // loses about 0.07 dB here, more than the tolerance.
            EXPECT_NEAR (renderedGainDb (f, pass), butterworthGainDb (order, corner, pass, highPass), 0.05);
        }
}

TEST (MultiSlopeFilter, CornerIsHeldBetweenItsFloorAndTheUpperLimit)
{
    // `designedAt` is the corner that the design must behave as if it had been given.
    struct Case { bool highPass; float requested; float limit; float designedAt; };
    const Case cases[] = {
        { true,  0.0f,     kLimit48k,            1.0f },     // high-pass floor
        { true,  0.5f,     kLimit48k,            1.0f },
        { true,  1.5f,     kLimit48k,            1.5f },
        { false, 5.0f,     kLimit48k,            10.0f },    // low-pass floor
        { false, 24000.0f, 0.49f * 44100.0f,     0.49f * 44100.0f },
        { false, 24000.0f, 0.49f * 96000.0f,     24000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        MultiSlopeFilter requested, expected;
        requested.redesign ({ 48000.0, c.limit, c.requested, 3, c.highPass });
        // The reference gets a corner already inside its bounds and a limit far above it, so its
        // upper clamp has no effect. Both filters run at 48000 Hz even where the limit comes from
        // another rate: 24000 Hz against a limit of 21609 Hz must give the design for 21609 Hz.
        expected.redesign ({ 48000.0, 1.0e9f, c.designedAt, 3, c.highPass });

        // Slope index 3 means order 8, which is four sections of five coefficients.
        for (int s = 0; s < 4; ++s)
            for (int i = 0; i < 5; ++i)
                EXPECT_DOUBLE_EQ (StageProbe::stages (requested)[(size_t) s].coefficients[(size_t) i],
                                  StageProbe::stages (expected)[(size_t) s].coefficients[(size_t) i]);
    }
}

TEST (MultiSlopeFilter, SlopeIndexOutsideTheListMeansTheSteepest)
{
    // A negative index goes to order 16 as well, not to the gentlest slope at index 0.
    for (int index : { -1, 5, 99 })
    {
        MultiSlopeFilter f;
        f.redesign ({ kFs, kLimit48k, 1000.0f, index, false });
        EXPECT_EQ (f.getOrder(), 16) << index;
        EXPECT_EQ (f.activeStageCount(), 8);
    }
}

TEST (MultiSlopeFilter, DesignAllocatesNothingAndKeepsStates)
{
    MultiSlopeFilter f;

    // A low-pass charged with DC sits at 1.
    f.redesign ({ kFs, kLimit48k, 300.0f, 4, false });

    // One second of ones at unity DC gain brings the states of all eight sections to their resting
    // values.
    for (int n = 0; n < 48000; ++n)
        f.processSample (1.0f);

    ASSERT_NEAR (f.processSample (1.0f), 1.0f, 1.0e-3f);

    // A redesign (as for a moved corner) allocates nothing and keeps the running state: no jump.
    {
        // The counter lives only around the redesign, so allocations made elsewhere in the test
        // stay out of the count.
        testing_support::ScopedAllocationCounter counter;
        f.redesign ({ kFs, kLimit48k, 310.0f, 4, false });
        EXPECT_EQ (counter.count(), 0u);
    }

    // The very next sample is the telling one: cleared states would make it nearly zero, as the
    // check after the reset shows.
    EXPECT_NEAR (f.processSample (1.0f), 1.0f, 1.0e-3f);

    // A reset starts from silence.
    f.reset();
    // With empty states, each section passes only its first coefficient times its input, roughly
    // 0.0004 at this corner, and eight of those multiply.
    EXPECT_LT (f.processSample (1.0f), 1.0e-3f);
}

TEST (MultiSlopeFilter, NewFilterPassesSignalUnchanged)
{
    MultiSlopeFilter f;
    EXPECT_EQ (f.getOrder(), 2);

    // The later samples matter too: any state left by an earlier one would show up in them, most
    // plainly in the final zero.
    for (float x : { 0.5f, -1.0f, 0.25f, 0.0f })
        EXPECT_FLOAT_EQ (f.processSample (x), x);
}

TEST (MultiSlopeFilter, FirstOrderLeavesTheBiquadsAlone)
{
    MultiSlopeFilter f;
    f.redesign ({ kFs, kLimit48k, 2000.0f, 2, false });
    // Kept from an order-4 design, so that a write to the first section by the first-order design
    // below would be noticed.
    const double c0 = StageProbe::stages (f)[0].coefficients[0];

    f.redesign ({ kFs, kLimit48k, 500.0f, 0, true });
    EXPECT_EQ (f.getOrder(), 1);
    EXPECT_EQ (StageProbe::stages (f)[0].coefficients[0], c0);
    EXPECT_EQ (f.activeStageCount(), 0);

    // Here g is about 0.0327, giving b0 = 0.9683, b1 = -0.9683 and a1 = -0.9366. The two numerator
    // terms cancel at DC, and the gain at half the sample rate is 1.
    const float g = std::tan (3.1415927f * 500.0f / 48000.0f);
    EXPECT_FLOAT_EQ (StageProbe::onePoleB0 (f), 1.0f / (g + 1.0f));
    EXPECT_FLOAT_EQ (StageProbe::onePoleB1 (f), -1.0f / (g + 1.0f));
    EXPECT_FLOAT_EQ (StageProbe::onePoleA1 (f), (g - 1.0f) / (g + 1.0f));
}

TEST (MultiSlopeFilter, SteepHighPassAtLowCornersStaysStableAtEveryRate)
{
    // Low corners put the poles within a hair of the unit circle; two seconds of noise must
    // come out bounded at every corner up to 10 Hz, every steep order and every rate.
    const auto noise = [] (int length)
    {
        std::vector<float> v ((size_t) length);
        // The seed is fixed, so a failing combination can be reproduced.
        testing_support::LcgNoise state (12345u);
        for (auto& x : v)
            x = 0.5f * state.nextBipolar();
        return v;
    };

    for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto in = noise ((int) (2.0 * fs));

        for (float corner : { 1.01f, 1.5f, 2.0f, 3.0f, 5.0f, 7.0f, 10.0f })
            for (int slope : { 2, 3, 4 })
            {
                // A fresh filter for each combination keeps the states of one design out of the
                // next.
                MultiSlopeFilter f;
                f.redesign ({ fs, 0.49f * (float) fs, corner, slope, true });
                float peak = 0.0f;

                for (float x : in)
                    peak = std::max (peak, std::abs (f.processSample (x)));

                // At 1.01 Hz and 192 kHz the poles sit only about 0.00003 from the unit circle, so
                // a small coefficient error is enough to push one outside and let the output grow.
                EXPECT_LT (peak, 1.0f) << fs << " Hz, corner " << corner << " Hz, slope " << slope;
            }
    }
}

TEST (MultiSlopeFilter, LowCornersKeepTheButterworthResponse)
{
    // The designed sections' own response, evaluated exactly: -3 dB at the corner and the
    // Butterworth slope an octave away, even where single-precision coefficients failed.
    auto gainDb = [] (const MultiSlopeFilter& f, double hz, double fs)
    {
        // The point on the unit circle for this frequency; its inverse stands for a delay of one
        // sample.
        const std::complex<double> z = std::polar (1.0, 2.0 * juce::MathConstants<double>::pi * hz / fs);
        const std::complex<double> zi = 1.0 / z;
        std::complex<double> h = 1.0;

        for (int s = 0; s < f.activeStageCount(); ++s)
        {
            const auto& c = StageProbe::stages (f)[(size_t) s].coefficients;
            // Coefficients are stored as b0, b1, b2, a1, a2 with a0 fixed at 1. Cascaded sections
            // multiply, and the one-pole is not part of the product, so this helper fits only
            // slopes that use biquads.
            h *= (c[0] + c[1] * zi + c[2] * zi * zi) / (1.0 + c[3] * zi + c[4] * zi * zi);
        }

        return 20.0 * std::log10 (std::abs (h));
    };

    for (double fs : { 44100.0, 96000.0, 192000.0 })
        for (float corner : { 1.01f, 2.0f, 10.0f })
            for (int slope : { 2, 3, 4 })
            {
                SCOPED_TRACE (juce::String (fs) + " Hz, corner " + juce::String (corner) + ", slope " + juce::String (slope));
                MultiSlopeFilter f;
                f.redesign ({ fs, 0.49f * (float) fs, corner, slope, true });
                const int order = MultiSlopeFilter::orders[slope];

                EXPECT_NEAR (gainDb (f, corner, fs), -3.0103, 0.01);
                EXPECT_NEAR (gainDb (f, corner / 2.0, fs), butterworthGainDb (order, corner, corner / 2.0, true, fs), 0.01);
                // Zero is close enough here: at order 4 the ratio of 1/8 raised to the 8th power
                // costs less than a millionth of a dB.
                EXPECT_NEAR (gainDb (f, corner * 8.0, fs), 0.0, 0.01);
            }
}

//==============================================================================
// The block process over many channels is the per-sample process to the bit, across chunk
// edges, for every slope, both kinds and any channel count up to 16.
TEST (MultiSlopeFilter, BlockProcessEqualsTheSampleProcessToTheBit)
{
    struct Case { int slope; bool highPass; float hz; int channels; int blockLength; };
    const Case cases[] = {
        { 4, true,  80.0f,    16, 512 },   // the full chain of the benchmark
        { 4, false, 12000.0f, 16, 512 },
        { 3, true,  200.0f,   16, 100 },   // sixteen lanes, sections in pairs
        { 2, false, 8000.0f,  16, 64  },
        { 1, true,  30.0f,    16, 70  },   // sixteen lanes, a single section
        { 3, true,  1.5f,     6,  65  },   // one past a chunk
        { 2, false, 500.0f,   2,  64  },   // exactly a chunk
        { 1, true,  1000.0f,  1,  63  },
        { 0, false, 3000.0f,  5,  100 },   // first order
        { 0, true,  20.0f,    16, 1   },
    };

    for (const auto& c : cases)
    {
        // Filters cannot be copied, so the vectors are built by count, which constructs each
        // element in place.
        std::vector<MultiSlopeFilter> block ((size_t) c.channels), single ((size_t) c.channels);

        for (auto* list : { &block, &single })
            for (auto& f : *list)
                f.redesign ({ kFs, kLimit48k, c.hz, c.slope, c.highPass });

        std::vector<std::vector<float>> signal ((size_t) c.channels);
        // One generator feeds the channels in turn, so they carry different noise and a mix-up
        // between lanes would not go unnoticed.
        testing_support::LcgNoise noise (99u);

        for (auto& ch : signal)
            for (int n = 0; n < 3 * c.blockLength + 7; ++n)
                ch.push_back (noise.nextCentred());

        // Copied before the block process overwrites `signal` in place.
        auto expected = signal;

        for (size_t ch = 0; ch < signal.size(); ++ch)
            for (auto& x : expected[ch])
                x = single[ch].processSample (x);

        // Whole blocks and a short last one.
        const int total = (int) signal[0].size();

        for (int start = 0; start < total; start += c.blockLength)
        {
            std::vector<float*> pointers;

            for (auto& ch : signal)
                pointers.push_back (ch.data() + start);

            // Filters and channel pointers are matched by index. A block length of 64 makes 199
            // samples, processed as 64, 64, 64 and 7.
            MultiSlopeFilter::process (block.data(), pointers.data(), c.channels,
                                            std::min (c.blockLength, total - start));
        }

        for (size_t ch = 0; ch < signal.size(); ++ch)
        {
            ASSERT_EQ (signal[ch], expected[ch]) << "slope " << c.slope << (c.highPass ? " HP " : " LP ")
                                                 << c.hz << " Hz, channel " << ch;

            for (int s = 0; s < MultiSlopeFilter::kMaxStages; ++s)
            {
                // Equal output is not enough: a state that differs after the last block would make
                // the next one diverge. Sections that the slope leaves idle are compared as well.
                EXPECT_EQ (StageProbe::stages (block[ch])[(size_t) s].s1, StageProbe::stages (single[ch])[(size_t) s].s1);
                EXPECT_EQ (StageProbe::stages (block[ch])[(size_t) s].s2, StageProbe::stages (single[ch])[(size_t) s].s2);
            }
        }
    }
}
} // namespace multi_slope_filter_test
