// An A/B switch with "Delay Matrix" locked keeps the matrix the user sees: every cell with its
// own level, also where the other slot's pads differ and beyond the current tap count.
#include "support/PresetTestSupport.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>

namespace locked_matrix_switch_test
{

using namespace testing_support;

namespace
{
constexpr int kRows = 4;

std::vector<std::array<float, 24>> cells (KorvaneDelayAudioProcessor& p)
{
    std::vector<std::array<float, 24>> rows;
    int channels = 0, taps = 0;
    p.getMatrixSnapshot (rows, channels, taps);
    return rows;
}

/** Random pads, as the user clicks them, and a random level on every pad that is on, as the
    matrix panel's level drag writes it. */
void randomMatrix (KorvaneDelayAudioProcessor& p, juce::Random& random)
{
    for (int ch = 0; ch < kRows; ++ch)
        for (int t = 0; t < 24; ++t)
        {
            const int mode = random.nextInt (3);
            auto* pad = p.apvts.getParameter (ParameterIds::padOn (t, ch));
            pad->beginChangeGesture();
            pad->setValueNotifyingHost (pad->convertTo0to1 ((float) mode));
            pad->endChangeGesture();

            if (mode != 0)
                p.setMatrixCell (t, ch, true, 0.05f + 0.9f * random.nextFloat());
        }
}
} // namespace

TEST (LockedMatrixSwitch, KeepsEveryCellLevel)
{
    ScopedTempHome home;
    auto p = makeProcessor();
    p->ensureMatrixSize (kRows, 24);
    PresetManager manager (*p);
    juce::Random random (18);

    setParam (*p, ParameterIds::numTaps, 24.0f);
    randomMatrix (*p, random);
    setParam (*p, ParameterIds::delayMs, 250.0f);
    manager.switchAB();                 // A stored, now on B

    randomMatrix (*p, random);
    setParam (*p, ParameterIds::numTaps, 6.0f);    // cells of taps 6 to 23 stay in the matrix, unheard
    setParam (*p, ParameterIds::delayMs, 900.0f);
    const auto kept = cells (*p);

    manager.lockDelayMatrix = true;
    manager.switchAB();                 // back to A, the matrix stays as B had it

    EXPECT_NEAR (getReal (*p, ParameterIds::delayMs), 250.0f, 1.0e-3f);
    EXPECT_EQ (getReal (*p, ParameterIds::numTaps), 6.0f);

    const auto now = cells (*p);
    ASSERT_EQ (now.size(), kept.size());

    int changed = 0;
    for (size_t ch = 0; ch < kept.size(); ++ch)
        for (size_t t = 0; t < 24; ++t)
            if (std::abs (now[ch][t] - kept[ch][t]) > 1.0e-5f)
                ++changed;

    EXPECT_EQ (changed, 0) << "cells whose level the switch changed";
}
} // namespace locked_matrix_switch_test
