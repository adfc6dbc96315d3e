#include "support/StageProbe.h"
#include "support/TestHelpers.h"
#include <gtest/gtest.h>

using testing_support::makeProcessor;

namespace
{
struct FilterDesignFixture : ::testing::Test
{
    std::unique_ptr<KorvaneDelayAudioProcessor> p = makeProcessor();

    void SetUp() override
    {
        p->prepareToPlay (48000.0, 256);
        ASSERT_EQ (p->outputStages.hpfFilters.size(), 2u);
        ASSERT_EQ (p->outputStages.lpfFilters.size(), 2u);
    }

    static double coefficient (const MultiSlopeFilter& f, int stage = 0, int index = 1)
    {
        return StageProbe::stages (f)[(size_t) stage].coefficients[(size_t) index];
    }

    /** Charges a filter with DC and returns its next output. */
    static float chargeWithDc (MultiSlopeFilter& f)
    {
        for (int n = 0; n < 48000; ++n)
            f.processSample (1.0f);
        return f.processSample (1.0f);
    }
};
} // namespace

TEST_F (FilterDesignFixture, DetectorFiltersGetTheSameDesignsAsTheOutputFilters)
{
    p->updateFilterCoeffsIfNeeded (250.0f, 3000.0f, 3, 2);

    EXPECT_EQ (p->outputStages.hpfFilters[1].getOrder(), 8);
    EXPECT_EQ (p->outputStages.lpfFilters[0].getOrder(), 4);
    EXPECT_FLOAT_EQ (p->outputStages.lastHpfHz, 250.0f);
    EXPECT_EQ (p->outputStages.lastLpfSlope, 2);

    for (int s = 0; s < 4; ++s)
        for (auto* f : { &p->outputStages.hpfFilters[0], &p->outputStages.sidechainHpfFilters[0], &p->outputStages.sidechainHpfFilters[15] })
            EXPECT_EQ (coefficient (*f, s), coefficient (p->outputStages.hpfFilters[1], s));

    for (auto* f : { &p->outputStages.lpfFilters[1], &p->outputStages.sidechainLpfFilters[7] })
        EXPECT_EQ (coefficient (*f, 1, 3), coefficient (p->outputStages.lpfFilters[0], 1, 3));
}

TEST_F (FilterDesignFixture, CornerMovesOfAHundredthOfAHertzOrLessAreIgnored)
{
    for (float base : { 1.5f, 100.0f, 5000.0f, 9999.0f })
    {
        SCOPED_TRACE (base);
        p->updateFilterCoeffsIfNeeded (base, 5000.0f, 1, 1);
        const double before = coefficient (p->outputStages.hpfFilters[0], 0, 3);

        p->updateFilterCoeffsIfNeeded (base + 0.01f, 5000.0f, 1, 1);
        EXPECT_EQ (coefficient (p->outputStages.hpfFilters[0], 0, 3), before);
        EXPECT_EQ (p->outputStages.lastHpfHz, base);

        p->updateFilterCoeffsIfNeeded (base + 0.02f, 5000.0f, 1, 1);
        EXPECT_NE (coefficient (p->outputStages.hpfFilters[0], 0, 3), before);
        EXPECT_EQ (p->outputStages.lastHpfHz, base + 0.02f);
    }
}

TEST_F (FilterDesignFixture, SlopeChangeClearsTheStatesAndAFrequencyChangeDoesNot)
{
    p->updateFilterCoeffsIfNeeded (0.0f, 2000.0f, 1, 2);
    ASSERT_NEAR (chargeWithDc (p->outputStages.lpfFilters[0]), 1.0f, 1.0e-3f);
    ASSERT_NEAR (chargeWithDc (p->outputStages.sidechainLpfFilters[0]), 1.0f, 1.0e-3f);

    // A new corner keeps the charge: only a small ripple, no drop to silence.
    p->updateFilterCoeffsIfNeeded (0.0f, 2500.0f, 1, 2);
    EXPECT_NEAR (p->outputStages.lpfFilters[0].processSample (1.0f), 1.0f, 0.05f);
    EXPECT_NEAR (p->outputStages.sidechainLpfFilters[0].processSample (1.0f), 1.0f, 0.05f);

    // 24 -> 96 dB/oct starts from silence.
    p->updateFilterCoeffsIfNeeded (0.0f, 2500.0f, 1, 4);
    EXPECT_EQ (p->outputStages.lpfFilters[0].getOrder(), 16);
    EXPECT_LT (p->outputStages.lpfFilters[0].processSample (1.0f), 1.0e-3f);
    EXPECT_LT (p->outputStages.sidechainLpfFilters[0].processSample (1.0f), 1.0e-3f);
}

TEST_F (FilterDesignFixture, HighPassBelowOneHertzIsDesignedAtOneHertz)
{
    p->updateFilterCoeffsIfNeeded (0.0f, 24000.0f, 1, 1);
    MultiSlopeFilter expected;
    expected.beginBlock ({ 48000.0, 23520.0f, 1.0f, 1, true });
    EXPECT_EQ (coefficient (p->outputStages.hpfFilters[0], 0, 3), coefficient (expected, 0, 3));
    EXPECT_FLOAT_EQ (p->outputStages.lastHpfHz, 0.0f);   // the raw value is what the cache remembers
}
