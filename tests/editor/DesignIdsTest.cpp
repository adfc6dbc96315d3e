// Design ids: a lookup of an id that no design table holds would place its control at 0 x 0,
// where nobody sees it. Such a lookup is counted, and the editor lays out every panel, in every
// state that picks a different row, without one.

#include "support/EditorFixture.h"
#include "support/TestHelpers.h"
#include "params/ParameterIds.h"
#include "ui/ValdrisDesign.h"
#include <gtest/gtest.h>

namespace design_ids_test
{

namespace D = ValdrisDesign;

// Lookups run at compile time too, which is what stops a table of ids with a misspelt one from
// building.
static_assert (D::find (D::kMainWindow, "feedbackKnob") != nullptr);
static_assert (D::find (D::kMainWindow, "feedbackKnobs") == nullptr);
static_assert (D::find (D::kMainWindow, "feedback") == nullptr);

TEST (DesignIds, AnUnknownIdIsCountedAndNamed)
{
    const int before = D::unknownIdLookups().load();
    const auto r = D::get (D::kChannelStrip, "feedbackKnob");   // a main-window id, not the strip's
    EXPECT_EQ (D::unknownIdLookups().load(), before + 1);
    EXPECT_STREQ (D::lastUnknownId().load(), "feedbackKnob");
    EXPECT_EQ (r.w, 0);
    EXPECT_EQ (r.h, 0);

    D::get (D::kChannelStrip, "gateRangeKnob");
    EXPECT_EQ (D::unknownIdLookups().load(), before + 1);
}

using DesignIdsInTheEditor = testing_support::OpenEditorFixture;

// Every size, with the strip, the dock and the pedal open and closed, and the pitch-quality
// fader at each of its three stops (each stop is a row of its own).
TEST_F (DesignIdsInTheEditor, EveryLayoutFindsItsRows)
{
    const int before = D::unknownIdLookups().load();
    openEditor();
    auto& e = *editor;
    auto& panel = e.matrix.matrixDock.panel;

    for (double percent : { 50.0, 100.0, 250.0 })
    {
        e.setGuiSizePercent (percent);
        e.chStrip.chStripToggleButton.triggerClick();
        e.matrix.throwLever();
        testing_support::settleDock (e);
        for (bool pedal : { true, false })
            e.setChorusPedalVisible (pedal);

        for (int step : { 2, 1, 0 })
        {
            testing_support::setParam (*processor, ParameterIds::pitchQuality, (float) step);
            e.timerCallback();
            ASSERT_EQ (panel.pitchQualityStep, step) << percent;
        }
        e.chStrip.chStripToggleButton.triggerClick();
        e.matrix.throwLever();
        testing_support::settleDock (e);
    }

    EXPECT_EQ (D::unknownIdLookups().load(), before) << "last unknown id: " << D::lastUnknownId().load();
}
} // namespace design_ids_test
