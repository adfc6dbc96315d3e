// The matrix handlers and the analog developer gesture inside a real editor: a picture of the
// editor with the matrix dock open on an eight-channel layout, pads in several states
// (editor-snapshots/Editor_MatrixHookup_8ch.png next to the test binary), and the hidden gesture.

#include "editor/MatrixBindings.h"
#include "support/EditorFixture.h"
#include "support/Snapshots.h"
#include "support/TestHelpers.h"
#include "ui/ValdrisAssets.h"
#include "ui/panels/MatrixDock.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>

namespace matrix_hookup_editor_test
{

using testing_support::makeProcessor;
using testing_support::pumpPostedMessages;
using testing_support::setMainAndSidechain;
using testing_support::setParam;

namespace
{
using Editor = KorvaneDelayAudioProcessorEditor;

// The 7.1 layout is set before prepareToPlay, so the processor is prepared with eight channels.
// The checks are EXPECT, not ASSERT, because a fatal gtest assertion can't be used in a function
// that returns a value.
std::unique_ptr<KorvaneDelayAudioProcessor> eightChannelProcessor()
{
    auto p = makeProcessor();
    EXPECT_TRUE (setMainAndSidechain (*p, juce::AudioChannelSet::create7point1(), juce::AudioChannelSet::disabled()));
    EXPECT_EQ (p->getTotalNumOutputChannels(), 8);
    p->prepareToPlay (48000.0, 512);
    return p;
}

TEST (MatrixHookupEditor, PictureWithTheDockOpenOnEightChannels)
{
    ValdrisAssets::chooseTheme (0);
    auto processor = eightChannelProcessor();
    setParam (*processor, ParameterIds::numTaps, 12.0f);
    // No audio block runs in this test, so the values the editor reads are filled in by hand. 4800
    // samples at 48000 Hz are 100 ms, which puts the two pad offsets written below, 40 ms and 300
    // ms, on either side of the delay.
    processor->published.publishedDelaySamples = 4800;
    processor->published.publishedTapCount = 12;
    processor->published.currentSampleRate = 48000.0;

    // createEditor hands over ownership through a base pointer; the cast gives access to the
    // editor's own members. The editor is declared after the processor, so it is destroyed first,
    // as JUCE requires.
    std::unique_ptr<Editor> e (dynamic_cast<Editor*> (processor->createEditor()));
    e->matrix.throwLever();
    testing_support::settleDock (*e);

    // The editor's own dock and handlers, shown by the editor's own tick.
    auto& dock = e->matrix.matrixDock;
    auto& bindings = e->matrixBindings;

    // Normal pads on a diagonal, reversed pads (const-time off, pads kept), offsets inside and
    // outside the delay range, a renamed channel and some knob values.
    bindings.switchConstTime (true, false);
    // The remainder wraps twelve taps onto eight channels: tap 7 gets channel 7, tap 8 starts
    // again at channel 0 and tap 11 ends on channel 3. The later writes to taps 2, 6, 4 and 11
    // therefore add a second pad to a tap that already has one.
    for (int t = 0; t < 12; ++t)
        bindings.writePadState (t, t % 8, 2);
    bindings.writePadState (2, 5, 2);
    bindings.writePadState (6, 1, 2);
    // The diagonal is already in place here, so the check of pad 0/0 further down also shows that
    // this switch kept the pads. State 1 is written only after it.
    bindings.switchConstTime (false, true);
    bindings.writePadState (3, 0, 1);
    bindings.writePadState (9, 4, 1);
    bindings.writePadState (4, 6, 2);
    bindings.writePadOffset (4, 6, 40.0f, false);
    bindings.writePadState (11, 7, 2);
    bindings.writePadOffset (11, 7, 300.0f, false);
    bindings.renameChannel (3, "SUB");
    bindings.writeKnob (MatrixBindings::Knob::channelGain, 2, -12.0);
    bindings.writeKnob (MatrixBindings::Knob::tapPitch, 5, 7.0);
    pumpPostedMessages();

    // Moves the last edit one second into the past, so the tick below does not see the writes
    // above as having just happened.
    e->matrix.lastMatrixEditMs = e->services.nowMs() - 1000u;
    // Called directly, so the checks do not depend on when the real timer fires.
    e->timerCallback();

    EXPECT_EQ (dock.panel.numActiveChannels, 8);
    EXPECT_EQ (dock.panel.numTaps, 12);
    EXPECT_EQ (dock.panel.channelNames[3], "SUB");
    EXPECT_TRUE (dock.panel.pads[0][0]->getToggleState());
    EXPECT_EQ (bindings.padState (3, 0), 1);
    // With the 100 ms delay, the 40 ms offset reads as state 1 and the 300 ms offset as state 2.
    EXPECT_EQ (bindings.padOffsetState (4, 6), 1);
    EXPECT_EQ (bindings.padOffsetState (11, 7), 2);

    // Scale 1.0 gives one pixel per component unit, whatever the display scale. The picture is not
    // compared with a reference; the test only requires that it was written.
    const auto image = e->createComponentSnapshot (e->getLocalBounds(), true, 1.0f);
    ASSERT_TRUE (testing_support::writeSnapshotPng (image, "editor-snapshots/Editor_MatrixHookup_8ch.png"));
    EXPECT_TRUE (testing_support::snapshotFile ("editor-snapshots/Editor_MatrixHookup_8ch.png").existsAsFile());
}

// Every hook of the editor's own matrix panel is connected, but the two the panel leaves to its
// read-outs: a double-click there opens the typed entry (onValueEditRequest), and a knob drag
// shows its value through onHover.
TEST (MatrixHookupEditor, EveryPanelHookIsConnected)
{
    auto processor = eightChannelProcessor();
    std::unique_ptr<Editor> e (dynamic_cast<Editor*> (processor->createEditor()));
    const auto& hooks = e->matrix.matrixDock.panel.hooks;

    struct Row
    {
        const char* name;
        bool connected;
        bool expected;
    };
// The stringised member name labels a failing row, and the cast asks whether the hook holds a
// target without calling it. The table is kept by hand, so a hook added to the panel needs its own
// row.
#define HOOK(member, expected) Row { #member, static_cast<bool> (hooks.member), expected }
    const Row rows[] = {
        HOOK (isPadOn, true),
        HOOK (getPadState, true),
        HOOK (isReverseAllowed, true),
        HOOK (onPadToggled, true),
        HOOK (onPadStateChanged, true),
        HOOK (onClearAllPadOffsets, true),
        HOOK (getPadOffsetMs, true),
        HOOK (getPadOffsetState, true),
        HOOK (getMusicalStepMs, true),
        HOOK (onPadOffsetChanged, true),
        HOOK (getChannelGainDb, true),
        HOOK (getTapGainDb, true),
        HOOK (getChannelPitchSemis, true),
        HOOK (getTapPitchSemis, true),
        HOOK (onChannelGainChanged, true),
        HOOK (onChannelPitchChanged, true),
        HOOK (onTapGainChanged, true),
        HOOK (onTapPitchChanged, true),
        HOOK (onGestureBegin, true),
        HOOK (onGestureEnd, true),
        HOOK (onHover, true),
        HOOK (onHoverExit, true),
        HOOK (onValueEditRequest, true),
        HOOK (onChannelRenamed, true),
        HOOK (onConstTimeToggled, true),
        HOOK (onTapTempo, true),
        HOOK (onTapCountGestureBegin, true),
        HOOK (onTapCountChanged, true),
        HOOK (onTapCountGestureEnd, true),
        HOOK (onRepeatGestureBegin, true),
        HOOK (onRepeatChanged, true),
        HOOK (onRepeatGestureEnd, true),
        HOOK (onPitchQualityGestureBegin, true),
        HOOK (onPitchQualityChanged, true),
        HOOK (onPitchQualityGestureEnd, true),
        HOOK (onPitchQualityFaderMoved, true),
        HOOK (onReverseGestureBegin, true),
        HOOK (onReverseChanged, true),
        HOOK (onReverseGestureEnd, true),
        HOOK (onKnobEdit, false),
        HOOK (onKnobDoubleClick, false),
    };
#undef HOOK
    for (const auto& row : rows)
        EXPECT_EQ (row.connected, row.expected) << row.name;
}

// Tries the same double-click with the gains at their starting values, where nothing may appear,
// then at 2.58 dB, where it must show the button and the next one hide it.
TEST (MatrixHookupEditor, HiddenDoubleClickTogglesTheAnalogButton)
{
    auto processor = makeProcessor();
    std::unique_ptr<Editor> e (dynamic_cast<Editor*> (processor->createEditor()));
    auto reopenAt = [&] (float dB)
    {
        // The old editor goes first. The argument of the second reset is evaluated before the old
        // pointer is released, so without this line two editors would exist at once.
        e.reset();
        setParam (*processor, ParameterIds::inGainDb, dB);
        setParam (*processor, ParameterIds::outGainDb, dB);
        e.reset (dynamic_cast<Editor*> (processor->createEditor()));
        pumpPostedMessages();
    };
    // Worked out once from the first editor's width and reused after reopening, which relies on
    // the new editor having the same width.
    const auto target = AnalogDevCallOut::gestureArea (e->getWidth()).getCentre().toFloat();

    auto doubleClick = [&]
    {
        const auto now = juce::Time::getCurrentTime();
        // Press and release share one point and one time, with a click count of 2 and no drag. The
        // lambda holds e by reference, so it reaches whichever editor is open at the time.
        e->mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), target, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                               e.get(), e.get(), now, target, now, 2, false));
    };

    doubleClick();
    EXPECT_FALSE (e->buttons.analogDevButton.isVisible()) << "the gain knobs are not at the required gain";

    reopenAt (2.58f);
    // Fatal, because the visibility checks mean nothing if the reopened editor's knob did not pick
    // up the parameter.
    ASSERT_NEAR (e->gain.inputGainKnob.getValue(), 2.58, 0.02);
    doubleClick();
    EXPECT_TRUE (e->buttons.analogDevButton.isVisible());
    doubleClick();
    EXPECT_FALSE (e->buttons.analogDevButton.isVisible());
}
} // namespace
} // namespace matrix_hookup_editor_test
