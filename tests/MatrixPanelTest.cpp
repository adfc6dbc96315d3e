// The matrix panel without an editor: every callback filled by a recorder, mouse gestures driven
// on its children, state pushed through its public operations.

#include "support/MatrixTestSupport.h"
#include "support/TestHelpers.h"
#include "ui/ValdrisAssets.h"
#include "support/Snapshots.h"
#include <gtest/gtest.h>
#include <cmath>
#include <map>

namespace matrix_panel_test
{

using namespace matrix_test;
using Log = std::vector<std::string>;

namespace
{
// Fixture of the tests that need callbacks. The recorder plays the host: the panel asks it for
// states and values through its hooks and reports gestures back, and each report becomes one text
// entry in the recorder's log. Tests therefore write into rec, call resyncAllMatrixVisuals to
// bring the panel in line, and compare what take() returns.
class MatrixPanelTest : public ::testing::Test
{
protected:
    // The order matters: the hooks go in before the resync, because the resync reads pad and knob
    // states through them. The log is emptied last, so a test begins without the entries that
    // setting up may have made.
    void SetUp() override
    {
        // At 1651 x 978 the layout scale is 1, so panel coordinates in these tests equal the
        // design coordinates of the layout tests below.
        panel.setSize (1651, 978);
        rec.install (panel);
        panel.setActiveChannels (16);
        panel.setNumTaps (24);
        panel.resyncAllMatrixVisuals();
        rec.take();
    }

    // Tap first, channel second, the same order as in the log entries: "padState 3 2 1" is tap 3,
    // channel 2, new state 1.
    kvdui::ImagePad& pad (int t, int ch) { return *panel.pads[(size_t) t][(size_t) ch]; }

    /** Which of the five pad pictures a pad shows (-1 for none of them). */
    int padLook (int t, int ch)
    {
        // Comparing two juce::Image objects tests whether they share the same pixel data, not
        // whether they look alike, so this finds the very picture the panel assigned.
        const auto shown = pad (t, ch).getNormalImage();
        for (int i = 0; i < 5; ++i)
            if (shown == panel.padImages[(size_t) i])
                return i;
        // No constant below equals -1, so a pad with a foreign picture fails its comparison
        // instead of passing as some colour.
        return -1;
    }

    kvdui::MatrixPanel panel;
    Recorder rec;
};

// Indices into panel.padImages, in the order padLook searches it; a change of order in the panel's
// array must be repeated here.
constexpr int kBase = 0, kCyan = 1, kGold = 2, kRed = 3, kPurple = 4;

// Expected gain for a knob position n from 0 to 1. Both branches meet at 0 for n = 0.5; the ends
// give -100 and 12. For n = 0.75 the upper branch gives 12 * 0.5^1.25 = 5.045378, the number
// written out in the drag table.
double gainAt (double n) { return n >= 0.5 ? 12.0 * std::pow ((n - 0.5) * 2.0, 1.25) : 100.0 * std::pow (2.0 * n, 1.0 / 1.8) - 100.0; }
} // namespace

// ---- pads ---------------------------------------------------------------------------------------
TEST_F (MatrixPanelTest, PadClickCyclesTheStateByConstTimeAndModifiers)
{
    // States are 0 Off, 1 Reversed and 2 Normal. With const-time off the cycle is 0, 1, 2, 0; with
    // it on Reversed is skipped, and a pad still in state 1 goes to Off.
    const struct
    {
        bool reverseAllowed; // const-time pitch off
        int from;
        ModifierKeys mods;
        int clicks;
        int expected; // -1: the pad is not touched
        const char* what;
    } rows[] = {
        { true, 0, kLeft, 1, 1, "const-time off: Off -> Reversed" },
        { true, 1, kLeft, 1, 2, "const-time off: Reversed -> Normal" },
        { true, 2, kLeft, 1, 0, "const-time off: Normal -> Off" },
        { false, 0, kLeft, 1, 2, "const-time on: Off -> Normal" },
        { false, 2, kLeft, 1, 0, "const-time on: Normal -> Off" },
        { false, 1, kLeft, 1, 0, "const-time on: Reversed -> Off" },
        { true, 0, kShift, 1, 1, "const-time off: a Shift press still toggles" },
        { true, 2, kCtrl, 1, 0, "const-time off: a Ctrl press still toggles" },
        { false, 0, kShift, 1, -1, "const-time on: Shift arms an offset drag, no toggle" },
        { false, 0, kCtrl, 1, -1, "const-time on: Ctrl arms an offset drag" },
        { false, 2, kCommand, 1, -1, "const-time on: Command arms an offset drag" },
        { true, 0, kLeft, 2, -1, "second release of a double-click" },
        { false, 0, kLeft, 3, -1, "third release of a triple-click" },
    };
    for (auto& row : rows)
    {
        rec.reverseAllowed = row.reverseAllowed;
        rec.padState[3][2] = row.from;
        // The recorder keeps the state the previous row left, so the start state is written and
        // pulled into the panel before the click; otherwise the toggle state could still be that
        // of the row before.
        panel.resyncAllMatrixVisuals();
        rec.take();

        click (panel, pad (3, 2), row.mods, row.clicks);
        const auto log = rec.take();
        // Only a modified press with const-time on arms an offset drag, and arming shows the
        // read-out at once. The double- and triple-click rows use a plain press, so they expect an
        // empty log.
        const bool armed = ! row.reverseAllowed && row.mods != kLeft;
        if (row.expected >= 0)
        {
            EXPECT_EQ (log, Log { "padState 3 2 " + std::to_string (row.expected) }) << row.what;
            // Reversed and Normal both count as lit for the button's toggle state; only the
            // picture tells them apart.
            EXPECT_EQ (pad (3, 2).getToggleState(), row.expected != 0) << row.what;
        }
        else
        {
            EXPECT_EQ (log, armed ? Log { "hover PAD_OFFSET_T3_C2" } : Log {}) << row.what;
            // The recorder stores reported states, so an unchanged value confirms that no state
            // was written, whatever the log says.
            EXPECT_EQ (rec.padState[3][2], row.from) << row.what;
        }
    }
}

TEST_F (MatrixPanelTest, PadTogglesThroughOnPadToggledWhenNoStateCallback)
{
    // With neither state hook set the panel falls back on the button's own on/off state: the first
    // click reports 1, the second 0.
    panel.hooks.onPadStateChanged = nullptr;
    panel.hooks.getPadState = nullptr;
    rec.reverseAllowed = false;
    click (panel, pad (0, 0));
    click (panel, pad (0, 0));
    EXPECT_EQ (rec.take(), (Log { "padToggled 0 0 1", "padToggled 0 0 0" }));
}

TEST_F (MatrixPanelTest, PadOffsetDragHasADeadZoneMovesOneMsPerPixelAndSnapsToMusicalSteps)
{
    rec.reverseAllowed = false;
    // A start value other than 0 shows that the drag adds to the existing offset instead of
    // replacing it.
    rec.padOffsetMs[5][1] = 10.0f;
    auto& p = pad (5, 1);
    const auto start = centreOf (p);

    panel.mouseDown (eventAt (p, start, kShift));
    EXPECT_EQ (rec.take(), Log { "hover PAD_OFFSET_T5_C1" });
    panel.mouseDrag (eventAt (p, start.translated (0, -2), kShift));
    EXPECT_EQ (rec.take(), Log {}) << "2 pixels are inside the dead zone";
    // Once the dead zone is left, the distance counts from the press point and not from the edge
    // of the zone: 3 pixels up give 10 + 3 = 13 ms.
    panel.mouseDrag (eventAt (p, start.translated (0, -3), kShift));
    EXPECT_EQ (rec.take(), (Log { "padOffset 5 1 13.000", "hover PAD_OFFSET_T5_C1" }));
    // Each drag step is worked out from the offset at the press: 10 - 25 = -15. Adding to the last
    // reported 13 would give -12.
    panel.mouseDrag (eventAt (p, start.translated (0, 25), kShift));
    EXPECT_EQ (rec.take(), (Log { "padOffset 5 1 -15.000", "hover PAD_OFFSET_T5_C1" })) << "no clamping here";
    panel.mouseUp (eventAt (p, start.translated (0, 25), kShiftUp));
    EXPECT_EQ (rec.take(), Log {}) << "an offset drag never toggles the pad";
    EXPECT_EQ (rec.padState[5][1], 0);

    // Ctrl (Command) snaps to the musical step, halves away from zero: 47 ms -> 2 steps of 31.25.
    const struct { float step; const char* expected; } snaps[] = { { 31.25f, "padOffset 5 1 62.500 snap" },
                                                                   { 0.0f, "padOffset 5 1 47.000 snap" } };
    // A musical step of 0 leaves nothing to snap to, so the raw 47 ms is passed on, still marked
    // as a snap.
    for (auto& row : snaps)
    {
        // The offset goes back to 0 for each row, because the drag before has stored its result in
        // the recorder.
        rec.padOffsetMs[5][1] = 0.0f;
        rec.musicalStepMs = row.step;
        panel.mouseDown (eventAt (p, start, kCtrl));
        panel.mouseDrag (eventAt (p, start.translated (0, -47), kCtrl));
        panel.mouseUp (eventAt (p, start.translated (0, -47), kUp));
        // The first hover comes from the press, the offset and the second hover from the drag; the
        // release adds nothing.
        EXPECT_EQ (rec.take(), (Log { "hover PAD_OFFSET_T5_C1", row.expected, "hover PAD_OFFSET_T5_C1" }));
    }

    // With const-time pitch off a Shift press is not armed: no offset, the release toggles.
    rec.reverseAllowed = true;
    // The 20-pixel drag is ignored here, and the release acts as a click from Off to Reversed, the
    // first step of the three-state cycle.
    panel.mouseDown (eventAt (p, start, kShift));
    panel.mouseDrag (eventAt (p, start.translated (0, -20), kShift));
    panel.mouseUp (eventAt (p, start.translated (0, -20), kShiftUp));
    EXPECT_EQ (rec.take(), Log { "padState 5 1 1" });
}

TEST_F (MatrixPanelTest, PadDoubleClickWithShiftAsksForTypedOffsetOnlyWithConstTimeOn)
{
    const struct { bool reverseAllowed; ModifierKeys mods; Log expected; } rows[] = {
        { false, kShift, { "edit PAD_OFFSET_T7_C4" } },
        { false, kLeft, {} },
        { true, kShift, {} },
    };
    for (auto& row : rows)
    {
        rec.reverseAllowed = row.reverseAllowed;
        // The double-click handler is called alone, without the presses and releases that come
        // before it in real use, so the log holds only its own effect.
        panel.mouseDoubleClick (eventAt (pad (7, 4), centreOf (pad (7, 4)), row.mods, 2));
        EXPECT_EQ (rec.take(), row.expected);
    }
}

// ---- knob stickers ------------------------------------------------------------------------------
TEST_F (MatrixPanelTest, StickerDragValuesFollowTheCurvesAndModifiers)
{
    // Selects which of the four knob strips a row drags; the two selections in the loop below must
    // cover the same four values.
    enum { tapGain, channelGain, channelPitch, tapPitch };
    // Plain travel is 240 pixels for the full range. Gain moves the position: 60 / 240 = 0.25
    // takes n from 0.5 to 0.75. Pitch spans 48 semitones, so 30 pixels are 6, and with Shift 30 /
    // 9600 * 48 = 0.15. Results outside the range stop at its ends.
    const struct
    {
        int strip;
        ModifierKeys mods;
        // Pixels upwards from the press point; negative values drag down.
        int up;
        double expected;
        const char* what;
    } rows[] = {
        { tapGain, kLeft, 60, 5.045378, "tap gain 60 px: n 0.75" },
        { tapGain, kLeft, 120, 12.0, "tap gain 120 px: the top" },
        { tapGain, kLeft, -240, -100.0, "tap gain 240 px down: the bottom" },
        { tapGain, kShift, 60, gainAt (0.5125), "tap gain with Shift: 4800 px for the travel" },
        { tapGain, kCommand, 60, gainAt (0.625), "tap gain with Command: 480 px" },
        { channelGain, kLeft, 60, 5.045378, "channel gain 60 px" },
        { channelGain, kShift, 60, 5.045378, "channel gain: Shift has no effect" },
        { channelGain, kShift.withFlags (ModifierKeys::commandModifier), 60, gainAt (0.625), "channel gain: Shift+Command is Command" },
        { channelPitch, kLeft, 30, 6.0, "channel pitch 30 px: 6 st" },
        { tapPitch, kLeft, 30, 6.0, "tap pitch 30 px: 6 st" },
        { tapPitch, kShift, 30, 0.15, "pitch with Shift: 9600 px, 0.01 st steps" },
        { channelPitch, kCommand, 30, 3.0, "pitch with Command: 480 px, whole semitones" },
        { tapPitch, kLeft, 3, 1.0, "0.6 st rounds to 1" },
        { tapPitch, kLeft, -300, -24.0, "pitch bottom" },
    };
    for (auto& row : rows)
    {
        // The sticker is the part the mouse grabs, the knob at the same index holds the value.
        // Both selections must name the same strip, or the test would drag one knob and read
        // another.
        auto& sticker = row.strip == tapGain ? panel.tapGainStickers[6] : row.strip == tapPitch ? panel.tapPitchStickers[6]
                      : row.strip == channelGain ? panel.channelGainStickers[6] : panel.channelPitchStickers[6];
        auto& knob = row.strip == tapGain ? *panel.tapGainKnobs[6] : row.strip == tapPitch ? *panel.tapPitchKnobs[6]
                   : row.strip == channelGain ? *panel.channelGainKnobs[6] : *panel.channelPitchKnobs[6];
        // Zeroing the recorder and resyncing puts the knobs back at 0, which is position 0.5 on
        // the gain curve. Without this each row would start where the one before ended.
        rec.tapGain.fill (0.0); rec.tapPitch.fill (0.0); rec.channelGain.fill (0.0); rec.channelPitch.fill (0.0);
        panel.resyncAllMatrixVisuals();
        // A value no knob can reach: if the drag reports nothing, the comparison fails instead of
        // accepting the value of the previous row.
        rec.lastValue = 1.0e9;
        rec.take();

        pressDragRelease (panel, sticker, row.up, row.mods);
        // The value reported through the hook and the one kept in the knob must agree, so both are
        // compared with the same number.
        EXPECT_NEAR (rec.lastValue, row.expected, 1e-6) << row.what;
        EXPECT_NEAR (knob.getValue(), row.expected, 1e-6) << row.what;
    }
}

TEST_F (MatrixPanelTest, StickerGestureReportsBeginEditHoverValueEndInOrder)
{
    auto& sticker = panel.channelPitchStickers[2];
    pressDragRelease (panel, sticker, 30);
    // The press gives begin, knobEdit and hover; the drag gives the value, then knobEdit and hover
    // again; the release gives hoverExit and last the end. The 2 in "chPitch 2" is the channel
    // index, not the value.
    EXPECT_EQ (rec.take(), (Log { "begin CH_PITCH_2", "knobEdit CH_PITCH_2", "hover CH_PITCH_2", "chPitch 2", "knobEdit CH_PITCH_2",
                                  "hover CH_PITCH_2", "hoverExit", "end CH_PITCH_2" }));

    // A drag step that leaves the value in the same semitone reports no value.
    rec.channelPitch.fill (0.0);
    panel.resyncAllMatrixVisuals();
    // From 0, 2 pixels are 0.4 semitones, which rounds back to 0. The read-out entries still come,
    // only "chPitch 2" is absent.
    pressDragRelease (panel, sticker, 2);
    EXPECT_EQ (rec.take(), (Log { "begin CH_PITCH_2", "knobEdit CH_PITCH_2", "hover CH_PITCH_2", "knobEdit CH_PITCH_2",
                                  "hover CH_PITCH_2", "hoverExit", "end CH_PITCH_2" }));
}

TEST_F (MatrixPanelTest, ShiftClickOnAGainStickerCyclesItsColumnOrRow)
{
    // Different counts, 4 channels and 5 taps, make a mix-up of column and row visible in the
    // length of the result.
    panel.setActiveChannels (4);
    panel.setNumTaps (5);
    // Joins the recorder's states into one digit per shown pad. A column is one tap across the 4
    // channels, a row is one channel across the 5 taps.
    auto states = [this] (bool column, int index)
    {
        std::string s;
        for (int j = 0; j < (column ? 4 : 5); ++j)
            s += std::to_string (column ? rec.padState[(size_t) index][(size_t) j] : rec.padState[(size_t) j][(size_t) index]);
        return s;
    };

    // Const-time off: all off -> all Reversed -> all Normal -> all Off.
    rec.reverseAllowed = true;
    // Three clicks in a row, each starting from the states the one before stored in the recorder.
    for (auto expected : { "1111", "2222", "0000" })
    {
        click (panel, panel.tapGainStickers[2], kShift);
        EXPECT_EQ (states (true, 2), expected);
    }
    // A column with one Normal pad goes to all Off.
    rec.padState[2][1] = 2;
    click (panel, panel.tapGainStickers[2], kShift);
    EXPECT_EQ (states (true, 2), "0000");

    // Const-time on: all off -> all Normal -> all Off; the row version walks the taps.
    rec.reverseAllowed = false;
    rec.take();
    click (panel, panel.channelGainStickers[3], kShift);
    EXPECT_EQ (states (false, 3), "22222");
    // The pads change at the release, after hoverExit but before the end, so they belong to the
    // sticker's own gesture. There is one entry for each of the 5 shown taps and none for the
    // hidden ones.
    EXPECT_EQ (rec.take(), (Log { "begin CH_GAIN_3", "knobEdit CH_GAIN_3", "hover CH_GAIN_3", "hoverExit", "padState 0 3 2",
                                  "padState 1 3 2", "padState 2 3 2", "padState 3 3 2", "padState 4 3 2", "end CH_GAIN_3" }));
    click (panel, panel.channelGainStickers[3], kShift);
    EXPECT_EQ (states (false, 3), "00000");

    // A Shift-drag only sets the gain; a pitch sticker never cycles; a plain click neither.
    rec.take();
    // Once the press has turned into a drag, its release no longer counts as a click, even with
    // Shift held.
    pressDragRelease (panel, panel.tapGainStickers[2], 20, kShift);
    click (panel, panel.tapPitchStickers[2], kShift);
    click (panel, panel.tapGainStickers[2], kLeft);
    // Searching backwards from position 0 can match only at the start of the entry, so npos means
    // that it does not begin with "padState".
    for (auto& entry : rec.take())
        EXPECT_EQ (entry.rfind ("padState", 0), std::string::npos) << entry;

    // A Shift-double-click cycles once: the second release is not a click of its own.
    click (panel, panel.tapGainStickers[1], kShift, 1);
    click (panel, panel.tapGainStickers[1], kShift, 2);
    EXPECT_EQ (states (true, 1), "2222");
}

TEST_F (MatrixPanelTest, ShiftReleaseOnAKnobLedResetsThatKnobAsOneGesture)
{
    // The knob still has its start value 0. An LED reset with nothing to change opens no gesture
    // at all, unlike the reset buttons tested further down.
    click (panel, panel.tapGainLeds[3], kShift);
    EXPECT_EQ (rec.take(), Log {}) << "a knob at 0 is left alone";

    // Writing to the recorder alone does not move the knob; the resync gives it the -3 that the
    // reset needs to find.
    rec.tapGain[3] = -3.0;
    panel.resyncAllMatrixVisuals();
    click (panel, panel.tapGainLeds[3], kShift);
    // The reset is a complete gesture of its own, begin, value, end, without hover or knobEdit
    // entries, as no sticker is being turned.
    EXPECT_EQ (rec.take(), (Log { "begin TAP_GAIN_3", "tapGain 3", "end TAP_GAIN_3" }));
    EXPECT_EQ (panel.tapGainKnobs[3]->getValue(), 0.0);
    EXPECT_EQ (rec.tapGain[3], 0.0);

    // Without Shift a knob LED release is an ordinary release.
    rec.channelPitch[1] = 5.0;
    panel.resyncAllMatrixVisuals();
    click (panel, panel.channelPitchLeds[1], kLeft);
    // No begin and no value appear, so the 5 semitones stay as they are.
    EXPECT_EQ (rec.take(), Log { "hoverExit" });
}

TEST_F (MatrixPanelTest, DoubleClickOnAStickerAsksForTypedEntryAndKeepsTheReadout)
{
    auto& sticker = panel.tapPitchStickers[9];
    // The calls follow the order JUCE uses: first click, second press and release with a click
    // count of 2, then the double-click callback.
    click (panel, sticker, kLeft, 1);
    // The first click's entries, its hoverExit among them, are dropped so that the next check sees
    // the second click alone.
    rec.take();
    click (panel, sticker, kLeft, 2);
    // Each press still has its begin and end. Only hoverExit is left out, since the typed entry
    // that follows needs the read-out to stay.
    EXPECT_EQ (rec.take(), (Log { "begin TAP_PITCH_9", "knobEdit TAP_PITCH_9", "hover TAP_PITCH_9", "end TAP_PITCH_9" }))
        << "the second release does not hide the read-out";
    panel.mouseDoubleClick (eventAt (sticker, centreOf (sticker), kLeft, 2));
    EXPECT_EQ (rec.take(), (Log { "knobDoubleClick TAP_PITCH_9", "edit TAP_PITCH_9" }));

    // Moving without a button reports the knob under the mouse, with no begin and no edit.
    panel.mouseMove (eventAt (sticker, centreOf (sticker), kUp));
    EXPECT_EQ (rec.take(), Log { "hover TAP_PITCH_9" });
    panel.mouseMove (eventAt (pad (0, 0), centreOf (pad (0, 0)), kUp));
    EXPECT_EQ (rec.take(), Log {}) << "hovering a pad shows nothing";
}

// ---- jog wheel, repeat knob, fader --------------------------------------------------------------
TEST_F (MatrixPanelTest, JogRepeatAndFaderGesturesAsOneScript)
{
    // The jog wheel counts from the current taps, here 8. A drag of 100 pixels gives d = 4.6 and 8
    // + 4.6 = 12.6, rounded to 13; the clamped d of 23 would give 31 or -15, which the tap range
    // cuts to 24 and 1.
    panel.setNumTaps (8);
    // The committed, shown and dragged values are set together, so the first repeat drag starts
    // from 2 in each of them.
    panel.repeatValue = panel.repeatShownValue = 2;
    panel.repeatDragValue = panel.repeatPrevDragValue = 2.0;
    // The log is emptied because the script compares it step by step from the first press on.
    rec.take();

    enum Action { press, drag, release };
    struct Step
    {
        juce::Component* target;
        Action action;
        int y; // jog and repeat: pixels up from the press point; fader: panel y
        Log expected;
    };
    auto* jog = &panel.jogWheel;
    auto* rep = &panel.repeatKnob;
    auto* fader = &panel.pitchQualityFader;
    // The fader's rest positions 350, 464 and 580 plus half its height of 46 give centres at 373,
    // 487 and 603. The step changes halfway between them, at 430 and 545, so the script tries one
    // pixel on either side of each.
    const Step script[] = {
        { jog, press, 0, { "tapCountBegin" } },
        { jog, drag, 100, { "tapCount 13" } },          // d = 4.6
        { jog, drag, 101, { "tapCount 13" } },          // every step reports, changed or not
        { jog, drag, 1000, { "tapCount 24" } },         // d clamps at 23
        { jog, drag, -1000, { "tapCount 1" } },
        { jog, release, -1000, { "hoverExit", "tapCountEnd" } },
        { rep, press, 0, { "repeatBegin" } },
        { rep, drag, 34, { "repeat 3" } },              // v = 3.02
        { rep, drag, 33, {} },                          // 2.99 going down keeps 3
        { rep, drag, 0, { "repeat 2" } },               // 2.0
        { rep, release, 0, { "hoverExit", "repeatEnd" } }, // 2 is already committed
        { rep, press, 0, { "repeatBegin" } },
        { rep, drag, 34, { "repeat 3" } },
        { rep, release, 34, { "hoverExit", "repeat 3", "repeatEnd" } }, // committed at the release
        { fader, press, 429, { "qualityBegin", "faderMoved", "quality 2" } },
        { fader, drag, 430, { "faderMoved", "quality 1" } },
        { fader, drag, 544, { "faderMoved" } },
        { fader, drag, 545, { "faderMoved", "quality 0" } },
        { fader, release, 545, { "hoverExit", "qualityEnd" } },
    };

    // Kept outside the loop, because the drag and release steps measure their distance from the
    // point of the last press.
    juce::Point<int> pressPoint;
    for (size_t i = 0; i < std::size (script); ++i)
    {
        const auto& step = script[i];
        auto& c = *step.target;
        juce::Point<int> at;
        // Events take screen coordinates. The fader's y values are positions on the panel and are
        // converted here; the x stays at the middle of the fader.
        if (step.target == fader)
            at = { c.getScreenBounds().getCentreX(), panel.localPointToGlobal (juce::Point<int> (0, step.y)).y };
        else
        {
            if (step.action == press)
                pressPoint = centreOf (c);
            // Screen y grows downwards, so the pixels counted upwards are subtracted.
            at = pressPoint.translated (0, -step.y);
        }
        if (step.action == press) panel.mouseDown (eventAt (c, at));
        if (step.action == drag) panel.mouseDrag (eventAt (c, at));
        if (step.action == release) panel.mouseUp (eventAt (c, at, kUp));
        // Emptying the log after each step ties entries to the event that caused them; the step
        // number in the message finds the row, since several rows look alike.
        EXPECT_EQ (rec.take(), step.expected) << "step " << i;
    }

    // The value committed by the second repeat gesture; the first one ended back at 2.
    EXPECT_EQ (panel.repeatValue, 3);
    EXPECT_EQ (panel.repeatLabel.getText(), "X 03");
    EXPECT_EQ (panel.pitchQualityStep, 0);
    // The last drag was at y 545, yet the fader sits at its rest position for step 0: it jumps
    // between its three places and does not follow the mouse.
    EXPECT_EQ (panel.pitchQualityFader.getY(), 580);
}

TEST_F (MatrixPanelTest, JogWheelTurnsWithTheDragAndCountsFromTheShownTaps)
{
    // Starting from 5 leaves room above. From the fixture's 24 taps an upward drag would end at
    // the limit whatever the wheel counted from.
    panel.setNumTaps (5);
    EXPECT_EQ (panel.tapCountLabel.getText(), "5");
    auto& jog = panel.jogWheel;
    const auto start = centreOf (jog);
    panel.mouseDown (eventAt (jog, start));
    panel.mouseDrag (eventAt (jog, start.translated (0, -100)));
    // The wheel turns by the unrounded 4.6 while the reported count is rounded, 9.6 to 10, so the
    // picture moves smoothly between two counts.
    EXPECT_NEAR (panel.jogAngle, 4.6 * 0.5463639397547466, 1e-9);
    EXPECT_EQ (rec.take(), (Log { "tapCountBegin", "tapCount 10" })) << "counts from 5: 5 + 4.6";
    panel.mouseUp (eventAt (jog, start.translated (0, -100), kUp));
}

// ---- every begin with its end -------------------------------------------------------------------
TEST_F (MatrixPanelTest, EveryGestureBeginHasItsEndOverAMixedScript)
{
    rec.reverseAllowed = false;
    // Knob 0 starts away from 0, and the short drag that follows does not bring it back there, so
    // the LED click later in the script has something to reset.
    rec.tapGain[0] = -6.0;
    panel.resyncAllMatrixVisuals();

    // Presses, drags and releases on every kind of control, interleaved with plain clicks.
    pressDragRelease (panel, panel.tapGainStickers[0], 15);
    // Pad clicks, and the pad offset drag further down, report no begin; they are in the script to
    // show that they do not disturb the gestures around them.
    click (panel, pad (1, 1));
    pressDragRelease (panel, panel.jogWheel, 40);
    pressDragRelease (panel, panel.channelGainStickers[5], -30, kShift);
    click (panel, panel.tapGainLeds[0], kShift);
    pressDragRelease (panel, panel.repeatKnob, 80);
    pressDragRelease (panel, pad (2, 3), 12, kShift);
    pressDragRelease (panel, panel.pitchQualityFader, 120);
    click (panel, panel.tapGainStickers[4], kShift);
    click (panel, panel.tapPitchStickers[4], kLeft, 1);
    click (panel, panel.tapPitchStickers[4], kLeft, 2);
    // Button handlers are called directly, which gives the same reports as a real click without
    // mouse events. This one adds 40 gestures, one for each of the 16 channel and 24 tap pitch
    // knobs.
    panel.resetPitchKnobsButton.onClick();
    pressDragRelease (panel, panel.channelPitchStickers[15], 70, kCommand);

    // The knob prefixes end with a space and are followed by an id, so each knob is tracked on its
    // own. The other three pairs have no id, and what remains after the prefix is empty.
    const std::pair<std::string, std::string> pairs[] = { { "begin ", "end " }, { "tapCountBegin", "tapCountEnd" },
                                                          { "repeatBegin", "repeatEnd" }, { "qualityBegin", "qualityEnd" } };
    // Number of open gestures per key. Looking up a key that is not there yet creates it with 0,
    // which the two checks below rely on.
    std::map<std::string, int> open;
    int begins = 0;
    // The log is read in place and not taken, so it still holds the whole script.
    for (auto& entry : rec.log)
        for (auto& [b, e] : pairs)
        {
            // True only if the entry starts with the prefix; "tapCountBegin" is therefore not
            // mistaken for a "begin " entry.
            if (entry.rfind (b, 0) == 0)
            {
                const auto key = b + entry.substr (b.size());
                // Checked before counting up: a second begin for the same knob before its end
                // would find 1 here.
                EXPECT_EQ (open[key], 0) << "nested begin: " << entry;
                ++open[key];
                ++begins;
            }
            if (entry.rfind (e, 0) == 0)
            {
                // The key is built from the begin prefix, so "end TAP_GAIN_0" looks up "begin
                // TAP_GAIN_0" and meets the entry that its begin counted.
                const auto key = b + entry.substr (e.size());
                EXPECT_EQ (open[key], 1) << "end without begin: " << entry;
                --open[key];
            }
        }
    for (auto& [key, n] : open)
        EXPECT_EQ (n, 0) << "never ended: " << key;
    // The fixed total keeps the test from passing when gestures report nothing. The presses are
    // one each for the two tap gain stickers, the jog wheel, the channel gain sticker, the LED,
    // the repeat knob, the fader and the channel pitch sticker, and two for the double-clicked tap
    // pitch sticker.
    EXPECT_EQ (begins, 50) << "40 knob resets and 10 presses";
}

// ---- buttons and switches -----------------------------------------------------------------------
TEST_F (MatrixPanelTest, ResetButtonsMakeOneGesturePerKnobAndClearPadsReportsOnlyLitPads)
{
    panel.resetGainKnobsButton.onClick();
    const auto log = rec.take();
    // 40 knobs with 3 entries each, although the knobs are already at 0. The assertion ends the
    // test on a wrong size, because the loop below indexes the log without a check of its own.
    ASSERT_EQ (log.size(), 120u);
    // The 16 channel knobs come first, then the 24 taps: i = 16 is TAP_GAIN_0, whose entries start
    // at index 48.
    for (int i = 0; i < 40; ++i)
    {
        const bool channel = i < 16;
        const auto n = std::to_string (channel ? i : i - 16);
        const auto id = std::string (channel ? "CH_GAIN_" : "TAP_GAIN_") + n;
        EXPECT_EQ (log[(size_t) (3 * i)], "begin " + id);
        EXPECT_EQ (log[(size_t) (3 * i + 1)], (channel ? "chGain " : "tapGain ") + n);
        EXPECT_EQ (log[(size_t) (3 * i + 2)], "end " + id);
    }

    // Clear pads: hidden pads too; off pads are not reported; the offsets are cleared once.
    panel.setNumTaps (8);
    rec.padState[1][0] = 2;
    rec.padState[20][3] = 1; // beyond the shown taps
    panel.resyncAllMatrixVisuals();
    // Entries from changing the tap count or the resync would otherwise come before those of the
    // button.
    rec.take();
    panel.clearPadsButton.onClick();
    EXPECT_EQ (rec.take(), (Log { "padState 1 0 0", "padState 20 3 0", "clearOffsets" }));
    EXPECT_EQ (padLook (1, 0), kBase);
    panel.clearPadsButton.onClick();
    // With no pad lit only the offsets are cleared; that report does not depend on pads having
    // been found.
    EXPECT_EQ (rec.take(), Log { "clearOffsets" });
}

TEST_F (MatrixPanelTest, SwitchesReportTheirStatesAndLightTheirLeds)
{
    // Const-time: off with Shift (now or at the press) keeps the pads; on never does.
    panel.constTimeSwitch.onClick();
    // The LED shows the off state: it is lit while const-time pitch is off.
    EXPECT_TRUE (panel.constTimeOff);
    EXPECT_EQ (panel.constTimeLed.getImage(), panel.constTimeLedOnImage);
    // Set by hand in place of a press with Shift. The second click switches const-time on and must
    // report 0 for keeping the pads in spite of it.
    panel.constTimeShiftClick = true;
    panel.constTimeSwitch.onClick();
    panel.constTimeShiftClick = true;
    panel.constTimeSwitch.onClick();
    // The click uses the flag up. Left set, it would make the next plain click keep the pads as
    // well.
    EXPECT_FALSE (panel.constTimeShiftClick);
    // The first number is const-time on or off, the second whether the pads are kept; only the
    // last click, off with Shift, has both conditions for a 1.
    EXPECT_EQ (rec.take(), (Log { "constTime 0 0", "constTime 1 0", "constTime 0 1" }));

    // The handler reads the switch's toggle state, so the state is set first without a
    // notification and the handler then runs exactly once.
    panel.reverseSwitch.setToggleState (true, juce::dontSendNotification);
    panel.reverseSwitch.onClick();
    EXPECT_EQ (rec.take(), (Log { "reverseBegin", "reverse 1", "reverseEnd" }));
    EXPECT_TRUE (panel.reverseOn);
    EXPECT_EQ (panel.reverseLed.getImage(), panel.reverseLedOnImage);

    // The power picture shows the delay running while the toggle (DELAY_BP) is off.
    EXPECT_EQ (panel.powerButton.getNormalImage(), panel.powerOnImage);
    // The synchronous notification has the picture changed before the next line looks at it.
    panel.powerButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (panel.powerButton.getNormalImage(), panel.powerOffImage);

    panel.tapTempoPad.onClick();
    // The log holds nothing from the power button either, so its toggle changes only the picture
    // here.
    EXPECT_EQ (rec.take(), Log { "tapTempo" });
}

// ---- channel names ------------------------------------------------------------------------------
TEST (MatrixPanelNames, NormalisationDropsCommasTrimsUpperCasesAndCuts)
{
    // The order of the steps shows in the results: commas go before trimming ("c, " would keep its
    // space otherwise), and both happen before the cut to three characters, so "a,b,c,d" gives
    // "ABC" and not "AB".
    const struct { const char* typed; const char* stored; } rows[] = {
        { " lfe2 ", "LFE" }, { "ab", "AB" }, { "", "" }, { "   ", "" }, { "L,R", "LR" }, { ",,,", "" },
        { "c, ", "C" }, { "Ls", "LS" }, { "abcd", "ABC" }, { "a,b,c,d", "ABC" },
    };
    for (auto& row : rows)
        EXPECT_EQ (kvdui::MatrixPanel::normaliseChannelName (row.typed), juce::String (row.stored)) << row.typed;
}

TEST (MatrixPanelNames, NonAsciiLettersAreUpperCasedToo)
{
    // The letters are written as UTF-8 bytes, so the test does not depend on the encoding of the
    // source. In the last row the b is written as \x62, since a plain b after \x84 would be read
    // as another hex digit of that escape.
    const struct { const char* typed; const char* stored; } rows[] = {
        { "\xc3\xa4x", "\xc3\x84X" },                       // äx -> ÄX
        { "\xc3\xb6\xc3\xbc\xc3\xa9", "\xc3\x96\xc3\x9c\xc3\x89" },   // öüé -> ÖÜÉ
        { "\xc3\xa5l", "\xc3\x85L" },                       // ål -> ÅL
        { "\xc5\x82\xc4\x8d", "\xc5\x81\xc4\x8c" },     // łč -> ŁČ
        { "\xd0\xb6\xce\xbb", "\xd0\x96\xce\x9b" },     // жλ -> ЖΛ
        { "\xc3\x84\x62", "\xc3\x84\x42" },                   // already upper stays
    };
    // fromUTF8 is needed on both sides, because the plain juce::String constructor expects ASCII
    // text.
    for (auto& row : rows)
        EXPECT_EQ (kvdui::MatrixPanel::normaliseChannelName (juce::String::fromUTF8 (row.typed)),
                   juce::String::fromUTF8 (row.stored)) << row.typed;
}

TEST_F (MatrixPanelTest, RenameFieldWritesInTheLcdInk)
{
    auto* label = panel.channelNameLabels[2];
    // Read from the label before editing starts; typed text, selected text and caret must all take
    // this colour over.
    const auto ink = label->findColour (juce::Label::textColourId);
    label->showEditor();
    auto* ed = label->getCurrentTextEditor();
    // Without an editor the following lines would use a null pointer, so the test stops here.
    ASSERT_NE (ed, nullptr);
    ed->setText ("abc", false);
    EXPECT_EQ (ed->findColour (juce::TextEditor::textColourId), ink);
    EXPECT_EQ (ed->findColour (juce::TextEditor::highlightedTextColourId), ink);
    EXPECT_EQ (ed->findColour (juce::CaretComponent::caretColourId), ink);

    // A picture of the LCD with its rename field open, enlarged.
    const auto area = label->getBounds().expanded (6);
    EXPECT_TRUE (testing_support::writeSnapshotPng (panel.createComponentSnapshot (area), "matrix/ChannelRename_Field.png", 4));
    // The argument true discards the typed "abc", so the name is not changed on the way out.
    label->hideEditor (true);
}

TEST_F (MatrixPanelTest, RenamingAChannelThroughItsLabelEditor)
{
    auto* label = panel.channelNameLabels[2];
    // Does one whole edit: opens the field, replaces its text and presses the closing key. The
    // pending messages are run before it returns, so the label's text is settled when the caller
    // checks it.
    auto type = [&] (const juce::String& text, int key)
    {
        label->showEditor();
        auto* ed = label->getCurrentTextEditor();
        ASSERT_NE (ed, nullptr);
        ed->setText (text, false);
        ed->keyPressed (juce::KeyPress (key));
        testing_support::pumpPostedMessages();
    };
    type (" lfe2 ", juce::KeyPress::returnKey);
    EXPECT_EQ (label->getText(), "LFE");
    type ("l,r", juce::KeyPress::returnKey);
    EXPECT_EQ (label->getText(), "LR");
    // Escape throws the typed text away, and the label shows the earlier name again.
    type ("xyz", juce::KeyPress::escapeKey);
    EXPECT_EQ (label->getText(), "LR");
    type ("", juce::KeyPress::returnKey);
    // Four edits give four reports: the third comes from Escape and repeats the unchanged name,
    // the last shows that an empty name is accepted.
    EXPECT_EQ (rec.take(), (Log { "rename 2 'LFE'", "rename 2 'LR'", "rename 2 'LR'", "rename 2 ''" }));
}

TEST_F (MatrixPanelTest, ChannelNamesFollowSetChannelNamesAndTheShownCount)
{
    // A list shorter than 16 leaves the remaining channels without a name; old names are not kept.
    panel.setChannelNames ({ "L", "R", "C" });
    EXPECT_EQ (panel.channelNames[2], "C");
    EXPECT_EQ (panel.channelNames[3], "");
    EXPECT_EQ (panel.channelNameLabels[1]->getText(), "R");

    std::vector<juce::String> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back ("N" + juce::String (i));
    // Names beyond the sixteenth are ignored, so a longer list does no harm.
    panel.setChannelNames (twenty);
    EXPECT_EQ (panel.channelNames[15], "N15");

    // Hidden channel labels lose their text, hidden tap numbers keep theirs.
    panel.setActiveChannels (4);
    panel.setNumTaps (3);
    EXPECT_EQ (panel.channelNameLabels[3]->getText(), "N3");
    EXPECT_EQ (panel.channelNameLabels[4]->getText(), "");
    EXPECT_FALSE (panel.channelNameLabels[4]->isVisible());
    // Tap labels count from 1, so index 20 reads "21".
    EXPECT_EQ (panel.tapNumberLabels[20]->getText(), "21");
    EXPECT_FALSE (panel.tapNumberLabels[20]->isVisible());

    // A label being edited keeps the user's text through a relayout and a name push.
    auto* label = panel.channelNameLabels[0];
    label->showEditor();
    label->getCurrentTextEditor()->setText ("ne", false);
    panel.setChannelNames ({ "X" });
    // Called directly to force a layout while the size stays the same.
    panel.resized();
    EXPECT_TRUE (label->isBeingEdited());
    // With true, getText returns what is in the open editor and not the label's stored text.
    EXPECT_EQ (label->getText (true), "ne");
    label->hideEditor (true);
}

// ---- state updates ------------------------------------------------------------------------------
TEST_F (MatrixPanelTest, CountSettersClampAndIgnoreTheCurrentCount)
{
    // Tap counts are limited to 1 to 24. Neighbouring rows differ in the count shown, so each row
    // is a real change and none passes by keeping what was there.
    const struct { int taps; int shown; } tapRows[] = { { 0, 1 }, { 30, 24 }, { -5, 1 }, { 5, 5 }, { 24, 24 } };
    for (auto& row : tapRows)
    {
        panel.setNumTaps (row.taps);
        EXPECT_EQ (panel.numTaps, row.shown);
        // The jog wheel's own count follows the setter, so the next drag starts from the number on
        // display.
        EXPECT_EQ (panel.jogTaps, row.shown);
        EXPECT_EQ (panel.tapCountLabel.getText(), juce::String (row.shown));
        EXPECT_TRUE (panel.tapGainStickers[(size_t) row.shown - 1].isVisible());
        // With all 24 taps shown there is no next sticker; index 24 would be past the end of the
        // array.
        if (row.shown < 24)
        {
            EXPECT_FALSE (panel.tapGainStickers[(size_t) row.shown].isVisible());
        }
    }
    // A marker text: the setter would overwrite it with "24" if it did its work again for a count
    // that is already set.
    panel.tapCountLabel.setText ("x", juce::dontSendNotification);
    panel.setNumTaps (24);
    EXPECT_EQ (panel.tapCountLabel.getText(), "x") << "the current count changes nothing";

    panel.setActiveChannels (17);
    EXPECT_EQ (panel.numActiveChannels, 16);
    panel.setActiveChannels (4);
    // Taps 10 to 23 are hidden and shown again while only 4 channels are active, so visibility has
    // to be decided from both counts.
    panel.setNumTaps (10);
    panel.setNumTaps (24);
    EXPECT_FALSE (pad (20, 5).isVisible()) << "hidden channels' pads stay hidden when their taps show";
    EXPECT_TRUE (pad (20, 3).isVisible());
    EXPECT_FALSE (panel.channelGainStickers[4].isVisible());
    EXPECT_TRUE (panel.channelPitchStickers[3].isVisible());
}

TEST_F (MatrixPanelTest, PadPictureFollowsStateReverseAndOffset)
{
    // A pad in state 0 keeps the base picture whatever its offset. With const-time off the state
    // alone picks cyan or purple; with it on the offset state 0, 1 or 2 picks cyan, gold or red
    // for either lit state.
    const struct
    {
        int state;
        bool reverseAllowed;
        int offsetState;
        int look;
    } rows[] = {
        { 0, true, 0, kBase },   { 0, false, 2, kBase },
        { 2, true, 0, kCyan },   { 1, true, 0, kPurple },
        { 2, true, 2, kCyan },   // offsets are not shown while const-time pitch is off
        { 2, false, 0, kCyan },  { 2, false, 1, kGold }, { 2, false, 2, kRed },
        { 1, false, 0, kCyan },  { 1, false, 1, kGold }, { 1, false, 2, kRed }, // a Reversed state shows its offset colour
    };
    for (auto& row : rows)
    {
        rec.padState[4][4] = row.state;
        rec.reverseAllowed = row.reverseAllowed;
        rec.padOffsetState[4][4] = row.offsetState;
        panel.resyncAllMatrixVisuals();
        EXPECT_EQ (padLook (4, 4), row.look) << row.state << " " << row.reverseAllowed << " " << row.offsetState;
        // The toggle state depends on the pad state alone, not on the colour shown.
        EXPECT_EQ (pad (4, 4).getToggleState(), row.state != 0);
    }
}

TEST (MatrixPanelSnapshot, ThresholdLightsPadsOnlyAboveOneTenThousandth)
{
    kvdui::MatrixPanel panel;
    panel.setSize (1651, 978);
    // One row per channel with a value per tap, the reverse of pads, which is indexed by tap and
    // then channel: rows[0][1] lights pads[1][0].
    std::vector<std::array<float, 24>> rows (2);
    rows[0].fill (0.0f);
    rows[1].fill (0.0f);
    // Exactly at the threshold stays dark; the next value, 0.00011, is just above it and lights
    // its pad.
    rows[0][0] = 0.0001f;
    rows[0][1] = 0.00011f;
    rows[1][2] = 1.0f;
    // Channel 3 is among the 4 shown channels but has no row in the snapshot, so this pad must
    // stay lit.
    panel.pads[5][3]->setToggleState (true, juce::dontSendNotification);
    panel.setSnapshot (rows, 4, 6);
    EXPECT_EQ (panel.numActiveChannels, 4);
    EXPECT_EQ (panel.numTaps, 6);
    EXPECT_FALSE (panel.pads[0][0]->getToggleState());
    EXPECT_TRUE (panel.pads[1][0]->getToggleState());
    EXPECT_TRUE (panel.pads[2][1]->getToggleState());
    EXPECT_TRUE (panel.pads[5][3]->getToggleState()) << "rows missing from the snapshot are left as they were";
    // No hooks are set on this panel, and a lit pad then gets the plain Normal picture.
    EXPECT_EQ (panel.pads[1][0]->getNormalImage(), panel.padImages[1]);
}

TEST (MatrixPanelRepeat, FormatRepeatTextAndTheKnobAngle)
{
    // The text is limited to 1 to 16 and padded to two digits, so the label keeps its width.
    const struct { int value; const char* text; } rows[] = {
        { 0, "X 01" }, { -3, "X 01" }, { 1, "X 01" }, { 7, "X 07" }, { 10, "X 10" }, { 16, "X 16" }, { 99, "X 16" },
    };
    for (auto& row : rows)
        EXPECT_EQ (kvdui::MatrixPanel::formatRepeatText (row.value), juce::String (row.text)) << row.value;

    kvdui::MatrixPanel panel;
    panel.setSize (1651, 978);
    // The field is set directly; updateRepeatVisual reads it and brings angle and label in line.
    panel.repeatValue = 16;
    panel.updateRepeatVisual();
    // Each repeat above 1 turns the knob by a sixteenth of a circle, pi / 8, so 16 gives 15 * pi /
    // 8.
    EXPECT_NEAR (panel.repeatAngle, 15.0 * juce::MathConstants<double>::pi / 8.0, 1e-12);
    EXPECT_EQ (panel.repeatLabel.getText(), "X 16");
    panel.repeatValue = 1;
    panel.updateRepeatVisual();
    // Compared exactly: at 1 no step is added, and the face must be drawn without any turn.
    EXPECT_EQ (panel.repeatAngle, 0.0);
    EXPECT_TRUE (panel.repeatKnob.getTurn().isIdentity());
}

TEST_F (MatrixPanelTest, PitchQualityStepPlacesTheFaderAndNotifiesOnlyOnChange)
{
    panel.setSize (1100, 652);
    const float s = 1100.0f / 1651.0f;
    // Scales one design coordinate and rounds it. Despite its name it serves for x, width and
    // height too: y (464) is 464 * 0.666 = 309.
    auto y = [s] (int design) { return (int) std::lround ((float) design * s); };

    panel.setPitchQualityStepInternal (2, true);
    panel.setPitchQualityStepInternal (1, true);
    EXPECT_EQ (panel.pitchQualityFader.getY(), y (464));
    // Setting the same step again still places the fader and reports "faderMoved", but no quality.
    panel.setPitchQualityStepInternal (1, true);
    // A step of -1 ends up as step 2 and not 0. The false suppresses the quality report even
    // though the step changes from 1 to 2.
    panel.setPitchQualityStepInternal (-1, false);
    EXPECT_EQ (panel.pitchQualityStep, 2);
    EXPECT_EQ (panel.pitchQualityFader.getBounds(), juce::Rectangle<int> (y (73), y (350), y (69), y (46)));
    EXPECT_EQ (rec.take(), (Log { "faderMoved", "quality 2", "faderMoved", "quality 1", "faderMoved", "faderMoved" }));
}

TEST_F (MatrixPanelTest, KnobFacesTurnWithTheValueAndLightTheirLeds)
{
    // 150 degrees in radians, the largest turn to either side; values beyond the knob's range stay
    // at it.
    const float top = 2.6179938316345215f;
    // The last two rows mark the LED's limit: a value of 0.000001 still counts as 0, twice that
    // lights it. The turn is too small to measure in both, hence the expected angle of 0.
    const struct { bool gain; double value; float angle; bool lit; } rows[] = {
        { true, 0.0, 0.0f, false },     { true, 12.0, top, true },   { true, 40.0, top, true },
        { true, -100.0, -top, true },   { true, -300.0, -top, true }, { false, 0.0, 0.0f, false },
        { false, 24.0, top, true },     { false, -24.0, -top, true }, { false, -30.0, -top, true },
        { false, 1.0e-6, 0.0f, false }, { false, 2.0e-6, 0.0f, true },
    };
    for (auto& row : rows)
    {
        auto& sticker = row.gain ? panel.channelGainStickers[7] : panel.channelPitchStickers[7];
        auto& led = row.gain ? panel.channelGainLeds[7] : panel.channelPitchLeds[7];
        (row.gain ? rec.channelGain : rec.channelPitch)[7] = row.value;
        panel.resyncAllMatrixVisuals();
        const auto b = sticker.getBounds();
        // The face turns about the sticker's centre in panel coordinates. The halves are
        // whole-number divisions, so a width of 39 gives 19 and not 19.5.
        const auto expected = juce::AffineTransform::rotation (row.angle, (float) (b.getX() + b.getWidth() / 2), (float) (b.getY() + b.getHeight() / 2));
        const auto t = sticker.getTurn();
        EXPECT_NEAR (t.mat00, expected.mat00, 1e-4) << row.value;
        EXPECT_NEAR (t.mat01, expected.mat01, 1e-4) << row.value;
        // The offsets of the transform contain the pivot's coordinates, hundreds of pixels, which
        // enlarge float rounding; they get a wider tolerance than the rotation terms.
        EXPECT_NEAR (t.mat02, expected.mat02, 1e-2) << row.value;
        EXPECT_NEAR (t.mat12, expected.mat12, 1e-2) << row.value;
        const auto& on = row.gain ? panel.channelGainLedOnImage : panel.channelPitchLedOnImage;
        EXPECT_EQ (led.getImage() == on, row.lit) << row.value;
    }
}

TEST (MatrixPanelMemory, ANewPanelStartsItsKnobsFromTheLastValues)
{
    {
        kvdui::MatrixPanel first;
        // The first panel is gone at the end of its block, so the values must be kept outside the
        // panel object for the second one to find them.
        first.tapPitchKnobs[11]->setValue (-7.0, juce::sendNotification);
        first.channelGainKnobs[2]->setValue (4.5, juce::sendNotification);
    }
    kvdui::MatrixPanel second;
    EXPECT_EQ (second.tapPitchKnobs[11]->getValue(), -7.0);
    EXPECT_EQ (second.channelGainKnobs[2]->getValue(), 4.5);
    // The remembered values outlive this test too; they are set back to 0 so that panels created
    // later in the same run start from neutral knobs.
    second.tapPitchKnobs[11]->setValue (0.0, juce::sendNotification);
    second.channelGainKnobs[2]->setValue (0.0, juce::sendNotification);
}

// ---- layout -------------------------------------------------------------------------------------
TEST (MatrixPanelLayout, GridRectanglesAtEveryScaleAndCount)
{
    using R = juce::Rectangle<int>;
    // The cell is 39 design pixels times the scale, rounded: width 1100 gives 26, 2750 gives 65. A
    // smaller grid stays centred: 24 columns from x 357 and 8 columns from x 669 both have their
    // middle at 825.
    const struct
    {
        int width, taps, channels;
        int cell;
        R pad00, padLast, channelGainKnob0, channelGainSticker0, channelGainLed0, channelPitchSticker0, channelPitchLed0,
            tapGainSticker0, tapGainLed0, tapPitchSticker0, tapPitchLed0, tapLcd0, channelLcd0;
        // Positions only, since the sizes follow from elsewhere: a dot is 8 x 8 at any scale, and
        // the width of the tap pitch knob is compared with the cell.
        juce::Point<int> channelGainDot0, channelPitchKnob0, tapGainKnob0, tapPitchKnob0;
    } rows[] = {
        { 1651, 24, 16, 39, { 357, 177, 39, 39 }, { 1254, 762, 39, 39 }, { 305, 177, 39, 39 }, { 306, 177, 39, 39 }, { 286, 186, 20, 20 },
          { 1305, 177, 39, 39 }, { 1344, 186, 20, 20 }, { 357, 126, 39, 39 }, { 366, 106, 20, 20 }, { 357, 813, 39, 39 }, { 366, 852, 20, 20 },
          { 359, 71, 35, 35 }, { 204, 178, 82, 36 }, { 338, 192 }, { 1306, 177 }, { 357, 125 }, { 357, 814 } },
        { 1100, 24, 16, 26, { 238, 118, 26, 26 }, { 836, 508, 26, 26 }, { 203, 118, 26, 26 }, { 204, 118, 26, 26 }, { 191, 124, 13, 13 },
          { 870, 118, 26, 26 }, { 896, 124, 13, 13 }, { 238, 84, 26, 26 }, { 244, 71, 13, 13 }, { 238, 542, 26, 26 }, { 244, 568, 13, 13 },
          { 239, 48, 23, 23 }, { 136, 118, 55, 24 }, { 225, 127 }, { 871, 118 }, { 238, 83 }, { 238, 543 } },
        { 550, 24, 16, 13, { 119, 59, 13, 13 }, { 418, 254, 13, 13 }, { 102, 59, 13, 13 }, { 102, 59, 13, 13 }, { 95, 62, 7, 7 },
          { 435, 59, 13, 13 }, { 448, 62, 7, 7 }, { 119, 42, 13, 13 }, { 122, 35, 7, 7 }, { 119, 271, 13, 13 }, { 122, 284, 7, 7 },
          { 119, 23, 12, 12 }, { 68, 59, 27, 12 }, { 113, 61 }, { 435, 59 }, { 119, 42 }, { 119, 271 } },
        { 2750, 24, 16, 65, { 595, 294, 65, 65 }, { 2090, 1269, 65, 65 }, { 508, 294, 65, 65 }, { 510, 294, 65, 65 }, { 477, 310, 33, 33 },
          { 2175, 294, 65, 65 }, { 2240, 310, 33, 33 }, { 595, 209, 65, 65 }, { 611, 176, 33, 33 }, { 595, 1354, 65, 65 }, { 611, 1419, 33, 33 },
          { 598, 118, 58, 58 }, { 340, 296, 137, 60 }, { 563, 322 }, { 2177, 294 }, { 595, 207 }, { 595, 1356 } },
        { 1651, 8, 8, 39, { 669, 333, 39, 39 }, { 942, 606, 39, 39 }, { 617, 333, 39, 39 }, { 618, 333, 39, 39 }, { 598, 342, 20, 20 },
          { 993, 333, 39, 39 }, { 1032, 342, 20, 20 }, { 669, 282, 39, 39 }, { 678, 262, 20, 20 }, { 669, 657, 39, 39 }, { 678, 696, 20, 20 },
          { 671, 227, 35, 35 }, { 516, 334, 82, 36 }, { 650, 348 }, { 994, 333 }, { 669, 281 }, { 669, 658 } },
        { 1651, 1, 1, 39, { 806, 469, 39, 39 }, { 806, 469, 39, 39 }, { 754, 469, 39, 39 }, { 755, 469, 39, 39 }, { 735, 478, 20, 20 },
          { 857, 469, 39, 39 }, { 896, 478, 20, 20 }, { 806, 418, 39, 39 }, { 815, 398, 20, 20 }, { 806, 520, 39, 39 }, { 815, 559, 20, 20 },
          { 808, 363, 35, 35 }, { 653, 470, 82, 36 }, { 787, 484 }, { 858, 469 }, { 806, 417 }, { 806, 521 } },
    };
    for (auto& row : rows)
    {
        kvdui::MatrixPanel panel;
        // The height follows the width in the design's proportions, so one scale fits both
        // directions.
        panel.setSize (row.width, (int) std::lround ((float) row.width / 1651.0f * 978.0f));
        panel.setActiveChannels (row.channels);
        panel.setNumTaps (row.taps);
        const auto where = "width " + std::to_string (row.width) + ", " + std::to_string (row.taps) + " x " + std::to_string (row.channels);

        EXPECT_EQ (panel.pads[0][0]->getBounds(), row.pad00) << where;
        // The last shown pad checks the spacing as well as the origin: at full size 357 + 23 * 39
        // = 1254.
        EXPECT_EQ (panel.pads[(size_t) row.taps - 1][(size_t) row.channels - 1]->getBounds(), row.padLast) << where;
        EXPECT_EQ (panel.channelGainKnobs[0]->getBounds(), row.channelGainKnob0) << where;
        EXPECT_EQ (panel.channelGainLedDots[0].getBounds(), R (row.channelGainDot0.x, row.channelGainDot0.y, 8, 8)) << where;
        EXPECT_EQ (panel.channelPitchKnobs[0]->getPosition(), row.channelPitchKnob0) << where;
        EXPECT_EQ (panel.tapGainKnobs[0]->getPosition(), row.tapGainKnob0) << where;
        EXPECT_EQ (panel.tapPitchKnobs[0]->getPosition(), row.tapPitchKnob0) << where;
        EXPECT_EQ (panel.tapPitchKnobs[0]->getWidth(), row.cell) << where;
        EXPECT_EQ (panel.channelGainStickers[0].getBounds(), row.channelGainSticker0) << where;
        EXPECT_EQ (panel.channelGainLeds[0].getBounds(), row.channelGainLed0) << where;
        EXPECT_EQ (panel.channelPitchStickers[0].getBounds(), row.channelPitchSticker0) << where;
        EXPECT_EQ (panel.channelPitchLeds[0].getBounds(), row.channelPitchLed0) << where;
        EXPECT_EQ (panel.tapGainStickers[0].getBounds(), row.tapGainSticker0) << where;
        EXPECT_EQ (panel.tapGainLeds[0].getBounds(), row.tapGainLed0) << where;
        EXPECT_EQ (panel.tapPitchStickers[0].getBounds(), row.tapPitchSticker0) << where;
        EXPECT_EQ (panel.tapPitchLeds[0].getBounds(), row.tapPitchLed0) << where;
        EXPECT_EQ (panel.tapLcds[0]->getBounds(), row.tapLcd0) << where;
        EXPECT_EQ (panel.tapNumberLabels[0]->getBounds(), row.tapLcd0) << where;
        EXPECT_EQ (panel.channelLcds[0]->getBounds(), row.channelLcd0) << where;
        EXPECT_EQ (panel.channelNameLabels[0]->getBounds(), row.channelLcd0) << where;
        EXPECT_EQ (panel.tapNumberLabels[0]->getText(), "01") << where;

        // Shown exactly inside the counts.
        EXPECT_TRUE (panel.pads[0][0]->isVisible());
        // Only a count below the maximum has a next tap to look at; with 24 the index would be out
        // of range.
        if (row.taps < 24)
        {
            EXPECT_FALSE (panel.pads[(size_t) row.taps][0]->isVisible()) << where;
        }

        if (row.channels < 16)
        {
            EXPECT_FALSE (panel.channelNameLabels[row.channels]->isVisible()) << where;
        }
        EXPECT_EQ (panel.channelGainLedDots[0].getWidth(), 8) << "dots stay 8 x 8";
    }
}

TEST (MatrixPanelLayout, FixedControlsScaleWithTheParentWidth)
{
    // Laid out inside a parent, the scale comes from the parent's width.
    juce::Component parent;
    parent.setSize (1100, 800);
    kvdui::MatrixPanel panel;
    parent.addAndMakeVisible (panel);
    // The parent already has its size here, because the layout that this call starts reads the
    // parent's width.
    panel.setBounds (0, 0, 1100, 652);
    const float s = 1100.0f / 1651.0f;
    // Position and size are rounded separately, so a width does not depend on where the control
    // sits.
    auto r = [s] (int x, int y, int w, int h)
    {
        auto S = [s] (int v) { return (int) std::lround ((float) v * s); };
        return juce::Rectangle<int> (S (x), S (y), S (w), S (h));
    };
    EXPECT_EQ (panel.jogWheel.getBounds(), r (1368, 370, 210, 210));
    EXPECT_EQ (panel.tapCountLabel.getBounds(), r (1415, 594, 116, 50));
    EXPECT_EQ (panel.tapTempoPad.getBounds(), r (1402, 147, 150, 170));
    EXPECT_EQ (panel.repeatKnob.getBounds(), r (118, 42, 100, 100));
    EXPECT_EQ (panel.repeatLabel.getBounds(), r (225, 87, 66, 27));
    EXPECT_EQ (panel.constTimeSwitch.getBounds(), r (1433, 713, 75, 42));
    EXPECT_EQ (panel.constTimeLed.getBounds(), r (1519, 719, 32, 32));
    EXPECT_EQ (panel.reverseSwitch.getBounds(), r (1434, 790, 75, 42));
    EXPECT_EQ (panel.reverseLed.getBounds(), r (1519, 796, 32, 32));
    EXPECT_EQ (panel.powerButton.getBounds(), r (390, 8, 48, 48));
    // The y of 580 is the rest position of step 0, where a new panel's fader starts.
    EXPECT_EQ (panel.pitchQualityFader.getBounds(), r (73, 580, 69, 46));
    EXPECT_EQ (panel.resetPitchKnobsButton.getBounds(), r (1045, 25, 35, 35));
    EXPECT_EQ (panel.resetGainKnobsButton.getBounds(), r (1084, 25, 35, 35));
    EXPECT_EQ (panel.clearPadsButton.getBounds(), r (1122, 25, 36, 36));
    EXPECT_EQ (panel.repeatLabel.getText(), "X 01");

    // Parent first, then panel: the layout is worked out during setBounds and would use the old
    // width of 1100 the other way round.
    parent.setSize (550, 400);
    panel.setBounds (0, 0, 550, 326);
    // Written as plain numbers to check the scaling without the helper: 1368 * 550 / 1651 = 455.7,
    // rounded to 456.
    EXPECT_EQ (panel.jogWheel.getBounds(), juce::Rectangle<int> (456, 123, 70, 70));
}
} // namespace matrix_panel_test
