#include "processor/MultiSlopeFilter.h"
#include <gtest/gtest.h>
#include <cmath>
#include <type_traits>

namespace
{
constexpr double kFs = 48000.0;
constexpr float kLimit48k = 0.49f * 48000.0f;

/** Level in dB of a unit sine at `hz` after the filter, measured once the filter has settled. */
double renderedGainDb (MultiSlopeFilter& f, double hz, double fs = kFs)
{
    f.reset();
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

    return 10.0 * std::log10 (sumOut / sumIn);
}

/** The Butterworth magnitude with the corner prewarped by the bilinear transform. */
double butterworthGainDb (int order, double cornerHz, double hz, bool highPass, double fs = kFs)
{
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
            f.design (kFs, kLimit48k, (float) corner, slope, highPass);
            const int order = MultiSlopeFilter::orders[slope];
            EXPECT_EQ (f.order, order);

            EXPECT_NEAR (renderedGainDb (f, corner), -3.0103, 0.05);

            const double octave = highPass ? corner / 2.0 : corner * 2.0;
            EXPECT_NEAR (renderedGainDb (f, octave), butterworthGainDb (order, corner, octave, highPass), 0.3);

            // Three octaves into the pass band.
            const double pass = highPass ? corner * 8.0 : corner / 8.0;
            EXPECT_NEAR (renderedGainDb (f, pass), butterworthGainDb (order, corner, pass, highPass), 0.05);
        }
}

TEST (MultiSlopeFilter, CornerIsHeldBetweenItsFloorAndTheUpperLimit)
{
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
        requested.design (48000.0, c.limit, c.requested, 3, c.highPass);
        expected.design (48000.0, 1.0e9f, c.designedAt, 3, c.highPass);

        for (int s = 0; s < 4; ++s)
            for (int i = 0; i < 5; ++i)
                EXPECT_FLOAT_EQ (requested.stages[(size_t) s].coefficients->coefficients[i],
                                 expected.stages[(size_t) s].coefficients->coefficients[i]);
    }
}

TEST (MultiSlopeFilter, SlopeIndexOutsideTheListMeansTheSteepest)
{
    for (int index : { -1, 5, 99 })
    {
        MultiSlopeFilter f;
        f.design (kFs, kLimit48k, 1000.0f, index, false);
        EXPECT_EQ (f.order, 16) << index;
        EXPECT_EQ (f.activeStageCount(), 8);
    }
}

TEST (MultiSlopeFilter, DesignWritesIntoTheStagesOwnCoefficientsAndKeepsStates)
{
    MultiSlopeFilter f;
    std::array<const void*, 8> before {};

    for (size_t s = 0; s < 8; ++s)
        before[s] = f.stages[s].coefficients.get();

    // A low-pass charged with DC sits at 1.
    f.design (kFs, kLimit48k, 300.0f, 4, false);

    for (int n = 0; n < 48000; ++n)
        f.processSample (1.0f);

    ASSERT_NEAR (f.processSample (1.0f), 1.0f, 1.0e-3f);

    // A redesign (as for a moved corner) keeps the objects and the running state: no jump.
    f.design (kFs, kLimit48k, 310.0f, 4, false);

    for (size_t s = 0; s < 8; ++s)
        EXPECT_EQ (f.stages[s].coefficients.get(), before[s]);

    EXPECT_NEAR (f.processSample (1.0f), 1.0f, 1.0e-3f);

    // A reset starts from silence.
    f.reset();
    EXPECT_LT (f.processSample (1.0f), 1.0e-3f);
}

TEST (MultiSlopeFilter, NewFilterPassesSignalUnchanged)
{
    MultiSlopeFilter f;
    EXPECT_EQ (f.order, 2);

    for (float x : { 0.5f, -1.0f, 0.25f, 0.0f })
        EXPECT_FLOAT_EQ (f.processSample (x), x);
}

TEST (MultiSlopeFilter, FirstOrderLeavesTheBiquadsAlone)
{
    MultiSlopeFilter f;
    f.design (kFs, kLimit48k, 2000.0f, 2, false);
    const float c0 = f.stages[0].coefficients->coefficients[0];

    f.design (kFs, kLimit48k, 500.0f, 0, true);
    EXPECT_EQ (f.order, 1);
    EXPECT_EQ (f.stages[0].coefficients->coefficients[0], c0);
    EXPECT_EQ (f.activeStageCount(), 0);

    const float g = std::tan (3.1415927f * 500.0f / 48000.0f);
    EXPECT_FLOAT_EQ (f.onePoleB0, 1.0f / (g + 1.0f));
    EXPECT_FLOAT_EQ (f.onePoleB1, -1.0f / (g + 1.0f));
    EXPECT_FLOAT_EQ (f.onePoleA1, (g - 1.0f) / (g + 1.0f));
}
