/*
 * Drives the engine's filter update with corners and slopes and reads the resulting designs
 * through probes. One update feeds both the audible output filters and the detector's sidechain
 * filters, and remembers the last corner and slope to decide whether the next call has to redesign
 * anything. The fixture prepares the processor first, because the per-channel filters are sized
 * there.
 */
#include "support/StageProbe.h"
#include "support/TestHelpers.h"
#include "support/EngineProbe.h"
#include <gtest/gtest.h>

namespace output_filter_design_test
{

using testing_support::makeProcessor;

namespace
{
struct FilterDesignFixture : ::testing::Test
{
    std::unique_ptr<KorvaneDelayAudioProcessor> p = makeProcessor();

    void SetUp() override
    {
        // Two filters per kind are expected after this call, and the tests index both of them.
        p->prepareToPlay (48000.0, 256);
        // A fatal failure in SetUp keeps the test body from running, so nothing indexes a list
        // that is too short.
        ASSERT_EQ (RenderEngineProbe::outputStages (*p).hpfFilters.size(), 2u);
        ASSERT_EQ (RenderEngineProbe::outputStages (*p).lpfFilters.size(), 2u);
    }

    // Index 1 is the middle numerator coefficient and index 3 the first feedback coefficient; both
    // depend on the corner.
    static double coefficient (const MultiSlopeFilter& f, int stage = 0, int index = 1)
    {
        return StageProbe::stages (f)[(size_t) stage].coefficients[(size_t) index];
    }

    /** Charges a filter with DC and returns its next output. */
    static float chargeWithDc (MultiSlopeFilter& f)
    {
        // One second at 48 kHz. The filter stays charged afterwards, which the slope test builds
        // on.
        for (int n = 0; n < 48000; ++n)
            f.processSample (1.0f);
        return f.processSample (1.0f);
    }
};
} // namespace

TEST_F (FilterDesignFixture, DetectorFiltersGetTheSameDesignsAsTheOutputFilters)
{
    // The arguments are high-pass Hz, low-pass Hz, high-pass slope and low-pass slope.
    RenderEngineProbe::updateFilterCoeffsIfNeeded (*p, 250.0f, 3000.0f, 3, 2);

    EXPECT_EQ (RenderEngineProbe::outputStages (*p).hpfFilters[1].getOrder(), 8);
    EXPECT_EQ (RenderEngineProbe::outputStages (*p).lpfFilters[0].getOrder(), 4);
    EXPECT_FLOAT_EQ (RenderEngineProbe::outputStages (*p).lastHpfHz, 250.0f);
    EXPECT_EQ (RenderEngineProbe::outputStages (*p).lastLpfSlope, 2);

    // Order 8 fills four sections. Sidechain filter 15 is checked although only two channels are
    // prepared, so the detector's filters are designed beyond the channel count.
    for (int s = 0; s < 4; ++s)
        for (auto* f : { &RenderEngineProbe::outputStages (*p).hpfFilters[0], &RenderEngineProbe::outputStages (*p).sidechainHpfFilters[0], &RenderEngineProbe::outputStages (*p).sidechainHpfFilters[15] })
            EXPECT_EQ (coefficient (*f, s), coefficient (RenderEngineProbe::outputStages (*p).hpfFilters[1], s));

    for (auto* f : { &RenderEngineProbe::outputStages (*p).lpfFilters[1], &RenderEngineProbe::outputStages (*p).sidechainLpfFilters[7] })
        EXPECT_EQ (coefficient (*f, 1, 3), coefficient (RenderEngineProbe::outputStages (*p).lpfFilters[0], 1, 3));
}

TEST_F (FilterDesignFixture, CornerMovesOfAHundredthOfAHertzOrLessAreIgnored)
{
    // Float rounding shifts the step: 100.01f lies 0.010002 above 100 and 9999.01f only about
    // 0.0098 above 9999, and both must still count as ignored.
    for (float base : { 1.5f, 100.0f, 5000.0f, 9999.0f })
    {
        SCOPED_TRACE (base);
        RenderEngineProbe::updateFilterCoeffsIfNeeded (*p, base, 5000.0f, 1, 1);
        const double before = coefficient (RenderEngineProbe::outputStages (*p).hpfFilters[0], 0, 3);

        RenderEngineProbe::updateFilterCoeffsIfNeeded (*p, base + 0.01f, 5000.0f, 1, 1);
        EXPECT_EQ (coefficient (RenderEngineProbe::outputStages (*p).hpfFilters[0], 0, 3), before);
        // The cache keeps the corner last designed, not the last one requested. Otherwise the next
        // call would see a move of only 0.01, and a slow sweep would never reach the filters.
        EXPECT_EQ (RenderEngineProbe::outputStages (*p).lastHpfHz, base);

        RenderEngineProbe::updateFilterCoeffsIfNeeded (*p, base + 0.02f, 5000.0f, 1, 1);
        EXPECT_NE (coefficient (RenderEngineProbe::outputStages (*p).hpfFilters[0], 0, 3), before);
        EXPECT_EQ (RenderEngineProbe::outputStages (*p).lastHpfHz, base + 0.02f);
    }
}

TEST_F (FilterDesignFixture, SlopeChangeClearsTheStatesAndAFrequencyChangeDoesNot)
{
    RenderEngineProbe::updateFilterCoeffsIfNeeded (*p, 0.0f, 2000.0f, 1, 2);
    // Output and detector filters are charged alike, as the update has to treat their states the
    // same way.
    ASSERT_NEAR (chargeWithDc (RenderEngineProbe::outputStages (*p).lpfFilters[0]), 1.0f, 1.0e-3f);
    ASSERT_NEAR (chargeWithDc (RenderEngineProbe::outputStages (*p).sidechainLpfFilters[0]), 1.0f, 1.0e-3f);

    // A new corner keeps the charge: only a small ripple, no drop to silence.
    RenderEngineProbe::updateFilterCoeffsIfNeeded (*p, 0.0f, 2500.0f, 1, 2);
    EXPECT_NEAR (RenderEngineProbe::outputStages (*p).lpfFilters[0].processSample (1.0f), 1.0f, 0.05f);
    EXPECT_NEAR (RenderEngineProbe::outputStages (*p).sidechainLpfFilters[0].processSample (1.0f), 1.0f, 0.05f);

    // 24 -> 96 dB/oct starts from silence.
    RenderEngineProbe::updateFilterCoeffsIfNeeded (*p, 0.0f, 2500.0f, 1, 4);
    // Only the slope differs from the previous call, so the slope comparison alone has to trigger
    // this redesign.
    EXPECT_EQ (RenderEngineProbe::outputStages (*p).lpfFilters[0].getOrder(), 16);
    EXPECT_LT (RenderEngineProbe::outputStages (*p).lpfFilters[0].processSample (1.0f), 1.0e-3f);
    EXPECT_LT (RenderEngineProbe::outputStages (*p).sidechainLpfFilters[0].processSample (1.0f), 1.0e-3f);
}

TEST_F (FilterDesignFixture, HighPassBelowOneHertzIsDesignedAtOneHertz)
{
    RenderEngineProbe::updateFilterCoeffsIfNeeded (*p, 0.0f, 24000.0f, 1, 1);
    MultiSlopeFilter expected;
    // 23520 is 0.49 times 48000, the upper limit at this rate.
    expected.redesign ({ 48000.0, 23520.0f, 1.0f, 1, true });
    EXPECT_EQ (coefficient (RenderEngineProbe::outputStages (*p).hpfFilters[0], 0, 3), coefficient (expected, 0, 3));
    // If the cache held the clamped 1 Hz, a steady request of 0 Hz would look like a move on each
    // call.
    EXPECT_FLOAT_EQ (RenderEngineProbe::outputStages (*p).lastHpfHz, 0.0f);   // the raw value is what the cache remembers
}
} // namespace output_filter_design_test
