// The matrix panel's handlers against a real processor, without a window: pad and knob writes as
// host gestures, pad offsets, const-time switching, channel renames, the side-control hooks,
// the tap-tempo pad, and the editor tick's edit guard.

#include "editor/MatrixBindings.h"
#include "editor/PluginEditor.h"
#include "processor/UndoHistoryManager.h"
#include "processor/ChannelLayouts.h"
#include "support/GestureRecorder.h"
#include "support/MatrixTestSupport.h"
#include "support/RenderTestSupport.h"
#include "support/TestHelpers.h"
#include "ui/ValueOverlay.h"
#include "ui/panels/MatrixPanel.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <thread>

namespace matrix_bindings_test
{

using testing_support::makeProcessor;
using testing_support::pumpPostedMessages;
using testing_support::setParam;
using Side = MatrixBindings::SideControl;

namespace
{
using Knob = MatrixBindings::Knob;

/** The shared recorder's events ("ID begin", "ID <normalised>", "ID end") since the last call. */
struct Recorder : testing_support::GestureRecorder
{
    using GestureRecorder::GestureRecorder;

    // Hands over the events and empties the list, so each call covers only what came after the one
    // before. A test also calls it just to throw away the writes of its own set-up.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        for (const auto& e : events)
            out.push_back (e.toStdString());
        clear();
        return out;
    }
};

// Four decimals, the form in which the recorder writes normalised values, so the texts compare
// equal.
std::string norm (float v) { return juce::String (v, 4).toStdString(); }

// Bindings on a real processor, with time that stands still until a test moves it. Member order
// matters: the services refer to the processor and the bindings to both the services and the edit
// stamp, so each is declared before its user and destroyed after it.
struct BindingsFixture : ::testing::Test
{
    void SetUp() override
    {
        // The bindings and the undo history read the same variable, so stamps and capture delays
        // can be checked to the millisecond.
        services.clock = [this] { return clockMs; };
        processor->stateKeeping.undoHistory->setClock ([this] { return clockMs; });
    }

    // The parameter's plain value, not the normalised one in the recorder's events.
    float raw (const juce::String& id) { return processor->apvts.getRawParameterValue (id)->load(); }

    /** Lets the undo manager take its armed capture, so the next arming can be seen. */
    void settleUndo()
    {
        // A second is long enough for the armed capture to fall due. The timer callback is then
        // called by hand, since no message loop runs here.
        clockMs += 1000;
        processor->stateKeeping.undoHistory->timerCallback();
        ASSERT_FALSE (processor->stateKeeping.undoHistory->isArmed());
    }

    void musicalAt120()
    {
        setParam (*processor, ParameterIds::timeMode, 1.0f);
        // The tempo is put straight into the published value that the bindings read, since no
        // audio block is rendered to publish one.
        processor->published.publishedBpm = 120.0f;
    }

    std::unique_ptr<KorvaneDelayAudioProcessor> processor = makeProcessor();
    EditorServices services { *processor };
    // Time of the last local edit, which the bindings write and the edit guard compares with the
    // clock.
    juce::uint32 editStamp = 0;
    juce::uint32 clockMs = 100000;
    MatrixBindings bindings { services, editStamp };
    Recorder recorder { *processor };
};

//==============================================================================
TEST_F (BindingsFixture, PadClickIsOneGestureWithTheStateClamped)
{
    struct Case { int tap, channel, state; float index; };
    // The pad states are 0 Off, 1 Reversed and 2 Normal. A 5 is pulled down to 2 and a -1 up to 0,
    // and pad 23, 15 is the last one in the grid.
    for (const auto& c : { Case { 0, 0, 2, 2.0f }, Case { 23, 15, 5, 2.0f }, Case { 7, 3, 1, 1.0f }, Case { 7, 3, -1, 0.0f } })
    {
        const auto id = ParameterIds::padOn (c.tap, c.channel);
        // Time moves before each write, so that a stamp left from the previous case cannot pass
        // for a new one.
        clockMs += 7;
        bindings.writePadState (c.tap, c.channel, c.state);
        const auto expectedNorm = processor->apvts.getParameter (id)->convertTo0to1 (c.index);
        const auto i = id.toStdString();
        // The value has to stand between begin and end, with nothing else in the list.
        const std::vector<std::string> expected { i + " begin", i + " " + norm (expectedNorm), i + " end" };
        EXPECT_EQ (recorder.take(), expected) << c.state;
        EXPECT_EQ (raw (id), c.index);
        EXPECT_EQ (editStamp, clockMs);
        EXPECT_EQ (bindings.padState (c.tap, c.channel), (int) c.index);
        EXPECT_EQ (bindings.isPadOn (c.tap, c.channel), c.index > 0.0f);
    }
    // A pad that does not exist: nothing written, nothing stamped.
    const auto before = editStamp;
    clockMs += 7;
    // Taps run from 0 to 23. For tap 24 the call must return before it stamps, or the guard would
    // hold back ticks for an edit that never happened.
    bindings.writePadState (24, 0, 2);
    EXPECT_TRUE (recorder.take().empty());
    EXPECT_EQ (editStamp, before);
    EXPECT_EQ (bindings.padState (24, 0), 0);
}

// The states are 0 for no offset, 1 for a pad still inside the delay line's span and 2 for one
// moved out of it.
TEST_F (BindingsFixture, PadOffsetStateTable)
{
    // Tap t sits at (t + 1) * 1000 samples, so the last of the four is at 4000, and a millisecond
    // is 48 samples. Tap 0 with 10 ms is at 1000 + 480 = 1480, and with -21 ms at 1000 - 1008 =
    // -8.
    processor->published.publishedDelaySamples = 1000;
    processor->published.publishedTapCount = 4;
    processor->published.currentSampleRate = 48000.0;

    struct Case { int tap; float ms; int expected; const char* what; };
    const Case cases[] = {
        { 0, 10.0f, 1, "1480 inside" },
        { 3, 1.0f, 2, "4048 beyond the last tap" },
        { 0, -21.0f, 2, "-8 before the start" },
        { 0, 0.004f, 0, "no offset" },
        { 3, -1.0f, 1, "3952 inside" },
        { 2, 20.8334f, 2, "exactly the last tap's position counts as outside" },
    };
    for (const auto& c : cases)
    {
        // Written without snapping, so the milliseconds are kept as given. An offset of 0.004 ms
        // is about a fifth of a sample and counts as none.
        bindings.writePadOffset (c.tap, 5, c.ms, false);
        EXPECT_EQ (bindings.padOffsetState (c.tap, 5), c.expected) << c.what;
    }
    // Taps and channels outside the grid read as having no offset.
    EXPECT_EQ (bindings.padOffsetState (-1, 5), 0);
    EXPECT_EQ (bindings.padOffsetState (0, 16), 0);
}

TEST_F (BindingsFixture, SnappedDragStoresStepsOnlyInMusicalTime)
{
    // Milliseconds mode: no grid, snap or not.
    setParam (*processor, ParameterIds::timeMode, 0.0f);
    // A step of 0 stands for no grid.
    EXPECT_EQ (bindings.musicalStepMs(), 0.0f);
    bindings.writePadOffset (1, 2, 95.0f, true);
    // The routing arrays are indexed by channel first and tap second, the reverse of the order in
    // the bindings' calls.
    EXPECT_EQ (processor->routing.padOffsetIsMusical[2][1].load(), 0);
    EXPECT_FLOAT_EQ (bindings.padOffsetMs (1, 2), 95.0f);

    musicalAt120();
    // A beat at 120 BPM is 500 ms, and a step is a sixteenth of it, a 1/64 note.
    EXPECT_FLOAT_EQ (bindings.musicalStepMs(), 31.25f);
    clockMs += 3;
    bindings.writePadOffset (1, 2, 95.0f, true);
    EXPECT_EQ (editStamp, clockMs);
    EXPECT_EQ (processor->routing.padOffsetIsMusical[2][1].load(), 1);
    // 95 / 31.25 is 3.04, which rounds to 3 steps. The count is what is stored, and reading it
    // back as time gives 3 * 31.25 = 93.75 ms.
    EXPECT_EQ (processor->routing.padOffsetMusicalSteps[2][1].load(), 3);
    EXPECT_FLOAT_EQ (bindings.padOffsetMs (1, 2), 93.75f);

    // A tempo of 0 counts as 1 BPM.
    processor->published.publishedBpm = 0.0f;
    // The floor of 1 BPM keeps the division finite: 60000 / 16 = 3750.
    EXPECT_FLOAT_EQ (bindings.musicalStepMs(), 3750.0f);

    // Unsnapped and non-finite drags store milliseconds, the flag cleared.
    processor->published.publishedBpm = 120.0f;
    // A NaN is stored as 0, so it cannot reach the offset that other code reads.
    bindings.writePadOffset (1, 2, std::numeric_limits<float>::quiet_NaN(), false);
    EXPECT_EQ (processor->routing.padOffsetIsMusical[2][1].load(), 0);
    EXPECT_EQ (bindings.padOffsetMs (1, 2), 0.0f);
    // Pad offsets are not host parameters, so writing them leaves no trace in the recorder.
    EXPECT_EQ (recorder.take().size(), 2u) << "only the TIME_MODE writes reach the host";
}

TEST_F (BindingsFixture, PadOffsetWritesAndClearArmUndoUnlessApplying)
{
    // Starts from an unarmed history, so that the armed state below can only come from the offset
    // write. The same is done before each step.
    settleUndo();
    bindings.writePadOffset (0, 0, 12.0f, false);
    EXPECT_TRUE (processor->stateKeeping.undoHistory->isArmed());
    settleUndo();
    bindings.clearAllPadOffsets();
    EXPECT_TRUE (processor->stateKeeping.undoHistory->isArmed());
    EXPECT_EQ (bindings.padOffsetMs (0, 0), 0.0f);
    settleUndo();
    // While a snapshot is being applied, writes must not arm a capture, or undoing would itself
    // become a new undo step.
    processor->stateKeeping.undoHistory->applying = true;
    bindings.writePadOffset (0, 0, 12.0f, false);
    bindings.clearAllPadOffsets();
    EXPECT_FALSE (processor->stateKeeping.undoHistory->isArmed());
    // Put back so that the history leaves the test in its normal state.
    processor->stateKeeping.undoHistory->applying = false;
}

TEST_F (BindingsFixture, ConstTimeOffReversesNormalPadsAndShiftSuppressesOnce)
{
    kvdui::MatrixPanel panel;
    // The panel is installed so that its light and toggle can be checked along with the
    // parameters.
    bindings.install (panel, nullptr);
    setParam (*processor, ParameterIds::pitchConstTime, 1.0f);
    bindings.writePadState (0, 0, 2);
    // One Normal and one Reversed pad, while pad 2, 2 stays Off: together they cover the three
    // states the reversal has to tell apart.
    bindings.writePadState (1, 1, 1);
    recorder.take();

    // With Shift: the pads stay, and the processor's own reversal is suppressed once.
    bindings.switchConstTime (false, true);
    // The binding leaves the pads alone, but the processor reacts to the same parameter change.
    // The flag tells it to skip its own reversal this one time.
    EXPECT_TRUE (processor->routing.suppressPadReversalOnce.load());
    // One gesture on the switch alone. A pad write would show up here as further events.
    EXPECT_EQ (recorder.take(), (std::vector<std::string> { "PITCH_CONST_TIME begin", "PITCH_CONST_TIME 0.0000", "PITCH_CONST_TIME end" }));
    EXPECT_EQ (bindings.padState (0, 0), 2);
    EXPECT_TRUE (panel.constTimeOff);
    // The light is on while constant time is off.
    EXPECT_TRUE (panel.constTimeLed.getImage() == panel.constTimeLedOnImage);

    // On again: Reversed pads stay Reversed.
    bindings.switchConstTime (true, false);
    // Switching back on does not undo a reversal, so this pad keeps its state.
    EXPECT_EQ (bindings.padState (1, 1), 1);
    EXPECT_FALSE (panel.constTimeOff);
    EXPECT_TRUE (panel.constTimeLed.getImage() == panel.constTimeLedOffImage);
    EXPECT_FALSE (panel.constTimeToggle.getToggleState() == false);
    // Nothing in this test has used up the one-time flag, so it is lowered by hand and does not
    // carry over to the switch without Shift.
    processor->routing.suppressPadReversalOnce = false;

    // Without Shift: every pad that is not Off becomes Reversed, Off pads stay Off.
    bindings.switchConstTime (false, false);
    // The pad that was Normal is now Reversed, and the one already Reversed stays as it is.
    EXPECT_EQ (bindings.padState (0, 0), 1);
    EXPECT_EQ (bindings.padState (1, 1), 1);
    EXPECT_EQ (bindings.padState (2, 2), 0);
    EXPECT_FALSE (bindings.isReverseAllowed() == false);
}

// A write here is a bare value. The gesture around it comes from gestureBegin and gestureEnd,
// because one drag makes many writes and each must not look like a separate edit to the host.
TEST_F (BindingsFixture, KnobWritersClampAndCarryNoGestureOfTheirOwn)
{
    struct Case { Knob knob; int index; double value; float expected; juce::String id; };
    // Gains are held to -100 to +12 dB and pitches to 24 semitones either way. The indices take in
    // the first and last channel and tap.
    const Case cases[] = {
        { Knob::channelGain, 0, 15.0, 12.0f, ParameterIds::chGainDb (0) },
        { Knob::channelGain, 15, -120.0, -100.0f, ParameterIds::chGainDb (15) },
        { Knob::tapGain, 23, -6.5, -6.5f, ParameterIds::tapGainDb (23) },
        { Knob::channelPitch, 3, 30.0, 24.0f, ParameterIds::chPitchSemi (3) },
        { Knob::tapPitch, 0, -30.0, -24.0f, ParameterIds::tapPitchSemi (0) },
    };
    for (const auto& c : cases)
    {
        clockMs += 5;
        bindings.writeKnob (c.knob, c.index, c.value);
        EXPECT_NEAR (raw (c.id), c.expected, 1.0e-3f) << c.id;
        EXPECT_EQ (editStamp, clockMs);
        const auto log = recorder.take();
        // Exactly one event, and it is neither a begin nor an end.
        ASSERT_EQ (log.size(), 1u) << c.id;
        // A match at position 0 means that the line starts with the id. The space after it keeps
        // an id that ends in 1 from matching one that ends in 15.
        EXPECT_EQ (log[0].rfind (c.id.toStdString() + " ", 0), 0u) << log[0];
        EXPECT_EQ (log[0].find ("begin"), std::string::npos);
    }
    // The caches the getters read follow the writes.
    EXPECT_NEAR (bindings.channelGainDb (0), 12.0, 1.0e-3);
    EXPECT_NEAR (bindings.channelPitchSemis (3), 24.0, 1.0e-3);
    EXPECT_NEAR (bindings.tapGainDb (23), -6.5, 1.0e-3);
    // Reading past the last tap or before the first channel gives 0 and touches no array.
    EXPECT_EQ (bindings.tapPitchSemis (24), 0.0);
    EXPECT_EQ (bindings.channelGainDb (-1), 0.0);

    // An index with no parameter: no stamp, no write.
    const auto before = editStamp;
    // The clock moves on first, so a stamp made by mistake would differ from the saved one.
    clockMs += 5;
    bindings.writeKnob (Knob::channelGain, 16, 3.0);
    EXPECT_EQ (editStamp, before);
    EXPECT_TRUE (recorder.take().empty());
}

TEST_F (BindingsFixture, UiIdToParameterTable)
{
    struct Case { const char* uiId; juce::String param; };
    // The number in the panel's id is carried over unchanged. A pad offset has no host parameter,
    // and the repeat control is no matrix knob, so both give an empty id and therefore no gesture.
    const Case cases[] = {
        { "CH_GAIN_0", ParameterIds::chGainDb (0) },
        { "TAP_GAIN_7", ParameterIds::tapGainDb (7) },
        { "CH_PITCH_15", ParameterIds::chPitchSemi (15) },
        { "TAP_PITCH_23", ParameterIds::tapPitchSemi (23) },
        { "PAD_OFFSET_T1_C2", "" },
        { "REPEAT", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MatrixBindings::parameterIdForUiId (c.uiId), juce::String (c.param)) << c.uiId;

    // A drag: one begin, the writes, one end.
    bindings.gestureBegin ("TAP_PITCH_23");
    // Two writes inside one gesture give four events in all: begin, two values, end.
    bindings.writeKnob (Knob::tapPitch, 23, 3.0);
    bindings.writeKnob (Knob::tapPitch, 23, 4.0);
    bindings.gestureEnd ("TAP_PITCH_23");
    const auto log = recorder.take();
    ASSERT_EQ (log.size(), 4u);
    EXPECT_EQ (log.front(), "TAP_PITCH_SEMI_23 begin");
    EXPECT_EQ (log.back(), "TAP_PITCH_SEMI_23 end");

    // An id with no knob prefix only stamps.
    clockMs += 9;
    // The stamp still matters for such an id, since it keeps the tick from overwriting the control
    // while it is held.
    bindings.gestureBegin ("JOG");
    EXPECT_EQ (editStamp, clockMs);
    EXPECT_TRUE (recorder.take().empty());
}

TEST_F (BindingsFixture, ThePanelsOwnClicksAndDragsReachTheHostAsGestures)
{
    kvdui::MatrixPanel panel;
    // The panel needs a size before its children have positions that a simulated click can hit.
    panel.setSize (1651, 978);
    bindings.install (panel, nullptr);
    // All 24 taps and 16 channels are made active, so that the pads and stickers used below can be
    // reached. The state is pushed after the tap count is set, because the panel takes the count
    // from it.
    setParam (*processor, ParameterIds::numTaps, 24.0f);
    bindings.pushInitialState();
    panel.setActiveChannels (16);
    // These two hooks stay empty after install, and the sticker drag below still arrives as a
    // gesture.
    EXPECT_FALSE (panel.hooks.onKnobEdit);
    EXPECT_FALSE (panel.hooks.onKnobDoubleClick);
    EXPECT_TRUE (panel.hooks.onTapTempo && panel.hooks.onRepeatChanged && panel.hooks.onReverseGestureEnd && panel.hooks.onPitchQualityFaderMoved);
    recorder.take();

    // Const-time pitch is on: a click turns an Off pad Normal.
    matrix_test::click (panel, *panel.pads[3][2]);
    // The pad arrays are indexed by tap and then channel, as in the id PAD_ON_T3_C2. The expected
    // value is index 2, Normal, in normalised form.
    const auto normal = norm (processor->apvts.getParameter (ParameterIds::padOn (3, 2))->convertTo0to1 (2.0f));
    EXPECT_EQ (recorder.take(), (std::vector<std::string> { "PAD_ON_T3_C2 begin", "PAD_ON_T3_C2 " + normal, "PAD_ON_T3_C2 end" }));
    EXPECT_EQ (bindings.padState (3, 2), 2);

    // A sticker drag: one gesture on the knob's parameter around its writes.
    matrix_test::pressDragRelease (panel, panel.tapGainStickers[2], 40);
    const auto log = recorder.take();
    // How many writes a drag makes depends on its moves, so only the minimum is fixed: a begin, at
    // least one value and an end.
    ASSERT_GE (log.size(), 3u);
    EXPECT_EQ (log.front(), "TAP_GAIN_DB_2 begin");
    EXPECT_EQ (log.back(), "TAP_GAIN_DB_2 end");
    // Looks at what lies between the first and last event: a write to another parameter would
    // break the one gesture.
    for (size_t i = 1; i + 1 < log.size(); ++i)
        EXPECT_EQ (log[i].find ("TAP_GAIN_DB_2 "), 0u) << log[i];
    EXPECT_GT (bindings.tapGainDb (2), 0.0);
}

//==============================================================================
struct SixChannelFixture : BindingsFixture
{
    void SetUp() override
    {
        // The base set-up comes first, as it installs the test clocks.
        BindingsFixture::SetUp();
        useLayout (juce::AudioChannelSet::create5point1());
    }

    void useLayout (const juce::AudioChannelSet& set)
    {
        ASSERT_TRUE (testing_support::setMainAndSidechain (*processor, set, juce::AudioChannelSet::disabled()));
    }

    // The stored text of the names for the present layout. The property's name ends in the
    // layout's key, so this reads something else once the layout changes.
    juce::String stored() const
    {
        return processor->apvts.state.getProperty (juce::Identifier (ValdrisChannelMapper::kLabelOverridesPropertyPrefix + processor->currentLayoutKey())).toString();
    }
};

TEST_F (SixChannelFixture, RenameStoresSixEntriesAndAnEmptyNameBringsBackTheHostLabel)
{
    kvdui::MatrixPanel panel;
    bindings.install (panel, nullptr);
    int refreshes = 0;
    // Counts how often the names are announced, including the calls that change nothing.
    bindings.onChannelNamesChanged = [&] { ++refreshes; };
    const auto host = processor->getHostChannelLabels();
    ASSERT_EQ (host.size(), 6u);

    bindings.renameChannel (2, "sub");
    // Names are stored in capitals, as a list with one entry per channel. Five commas separate six
    // entries, and an empty entry means that the host's label applies.
    EXPECT_EQ (stored(), ",,SUB,,,");
    EXPECT_EQ (panel.channelNames[2], "SUB");
    EXPECT_EQ (panel.channelNames[1], host[1]);
    EXPECT_EQ (refreshes, 1);

    // A comma would shift the later labels when read back: it is dropped.
    bindings.renameChannel (4, "a,b");
    // Without its comma, "a,b" becomes AB in entry 4. Kept, it would have made seven entries and
    // moved channel 5 onto the wrong name.
    EXPECT_EQ (stored(), ",,SUB,,AB,");
    EXPECT_EQ (bindings.channelNames()[5], host[5]);

    bindings.renameChannel (4, "");
    bindings.renameChannel (2, "");
    // Clearing a name leaves an empty entry behind, so the list keeps its length and the positions
    // of the others.
    EXPECT_EQ (stored(), ",,,,,");
    EXPECT_EQ (panel.channelNames[2], host[2]);

    // Out of range: the list is still normalised to six entries and the names refreshed.
    bindings.renameChannel (9, "XYZ");
    EXPECT_EQ (stored(), ",,,,,");
    // Five calls, five refreshes: the call with the channel that does not exist counts as well.
    EXPECT_EQ (refreshes, 5);
}

TEST_F (SixChannelFixture, OverridesBelongToTheirLayoutAndSurviveSaveAndRestore)
{
    bindings.renameChannel (3, "LFX");
    const auto sixKey = processor->currentLayoutKey();

    // The stereo layout has a key of its own, so the six-channel name must not show in it.
    useLayout (juce::AudioChannelSet::stereo());
    EXPECT_NE (processor->currentLayoutKey(), sixKey);
    for (const auto& name : bindings.channelNames())
        EXPECT_NE (name, "LFX");

    useLayout (juce::AudioChannelSet::create5point1());
    // The name was only out of use, not deleted, and comes back with its layout.
    EXPECT_EQ (bindings.channelNames()[3], "LFX");

    juce::MemoryBlock blob;
    processor->getStateInformation (blob);
    auto restored = makeProcessor();
    // The second processor is given the same layout, because the restored names are looked up
    // under its key.
    ASSERT_TRUE (testing_support::setMainAndSidechain (*restored, juce::AudioChannelSet::create5point1(),
                                                       juce::AudioChannelSet::disabled()));
    restored->setStateInformation (blob.getData(), (int) blob.getSize());
    EditorServices restoredServices { *restored };
    juce::uint32 stamp2 = 0;
    MatrixBindings restoredBindings { restoredServices, stamp2 };
    EXPECT_EQ (restoredBindings.channelNames()[3], "LFX");
    // Channel 2 was never renamed, so after the restore it still shows what the host calls it.
    EXPECT_EQ (restoredBindings.channelNames()[2], restored->getHostChannelLabels()[2]);
}

//==============================================================================
TEST_F (BindingsFixture, SideControlHooksTable)
{
    kvdui::MatrixPanel panel;
    bindings.install (panel, nullptr);

    struct TapCase { int in; float written; int shown; };
    // The count is held to 1 to 24 and normalised as (n - 1) / 23, so 13 taps are written as
    // 12/23. The panel must show the clamped number, not the one passed in.
    for (const auto& c : { TapCase { 0, 0.0f, 1 }, TapCase { 30, 1.0f, 24 }, TapCase { 13, 12.0f / 23.0f, 13 } })
    {
        panel.hooks.onTapCountChanged (c.in);
        EXPECT_NEAR (processor->apvts.getParameter (ParameterIds::numTaps)->getValue(), c.written, 1.0e-6f) << c.in;
        EXPECT_EQ (panel.numTaps, c.shown);
    }

    // Each hook is wrapped to take an int, so that the one for reverse, which takes a bool, fits
    // in the same table.
    struct Case { std::function<void (int)> hook; const char* id; int in; float written; };
    // Repeats run from 1 to 16, so 9 is written as 8/15. Pitch quality has the three values 0 to
    // 2, so 1 is written as a half.
    const Case cases[] = {
        { [&] (int v) { panel.hooks.onRepeatChanged (v); }, ParameterIds::repeater, -3, 0.0f },
        { [&] (int v) { panel.hooks.onRepeatChanged (v); }, ParameterIds::repeater, 20, 1.0f },
        { [&] (int v) { panel.hooks.onRepeatChanged (v); }, ParameterIds::repeater, 9, 8.0f / 15.0f },
        { [&] (int v) { panel.hooks.onPitchQualityChanged (v); }, ParameterIds::pitchQuality, -1, 0.0f },
        { [&] (int v) { panel.hooks.onPitchQualityChanged (v); }, ParameterIds::pitchQuality, 1, 0.5f },
        { [&] (int v) { panel.hooks.onPitchQualityChanged (v); }, ParameterIds::pitchQuality, 7, 1.0f },
        { [&] (int v) { panel.hooks.onReverseChanged (v != 0); }, ParameterIds::reverse, 1, 1.0f },
        { [&] (int v) { panel.hooks.onReverseChanged (v != 0); }, ParameterIds::reverse, 0, 0.0f },
    };
    for (const auto& c : cases)
    {
        c.hook (c.in);
        EXPECT_NEAR (processor->apvts.getParameter (c.id)->getValue(), c.written, 1.0e-6f) << c.id << " " << c.in;
    }
}

// A capture belongs at the end of a gesture, when the final value is known. The tap count alone
// leaves the edit stamp untouched.
TEST_F (BindingsFixture, OnlyGestureEndsArmUndoAndTapCountDoesNotStamp)
{
    struct Group { const char* id; std::function<void()> begin, change, end; bool stamps; };
    const Group groups[] = {
        { ParameterIds::numTaps, [&] { bindings.sideGestureBegin (Side::tapCount); }, [&] { bindings.sideControlChanged (Side::tapCount, 5); }, [&] { bindings.sideGestureEnd (Side::tapCount); }, false },
        { ParameterIds::repeater, [&] { bindings.sideGestureBegin (Side::repeats); }, [&] { bindings.sideControlChanged (Side::repeats, 4); }, [&] { bindings.sideGestureEnd (Side::repeats); }, true },
        { ParameterIds::pitchQuality, [&] { bindings.sideGestureBegin (Side::pitchQuality); }, [&] { bindings.sideControlChanged (Side::pitchQuality, 2); }, [&] { bindings.sideGestureEnd (Side::pitchQuality); }, true },
        { ParameterIds::reverse, [&] { bindings.sideGestureBegin (Side::reverse); }, [&] { bindings.sideControlChanged (Side::reverse, 1); }, [&] { bindings.sideGestureEnd (Side::reverse); }, true },
    };
    for (const auto& g : groups)
    {
        settleUndo();
        // With the stamp at 0, any stamping by the begin is visible, since the clock is far from
        // 0.
        editStamp = 0;
        clockMs += 11;
        g.begin();
        // Arming at the begin could capture a state from the middle of the drag.
        EXPECT_FALSE (processor->stateKeeping.undoHistory->isArmed()) << g.id;
        EXPECT_EQ (editStamp != 0, g.stamps) << g.id;
        g.change();
        settleUndo();   // the value itself arms through the processor; settle it
        g.end();
        EXPECT_TRUE (processor->stateKeeping.undoHistory->isArmed()) << g.id;
        const std::string id = g.id;
        // Begin, at least one value and end. Settling the history in between must add nothing to
        // the host's view of the gesture.
        const auto log = recorder.take();
        ASSERT_GE (log.size(), 3u) << g.id;
        EXPECT_EQ (log.front(), id + " begin");
        EXPECT_EQ (log.back(), id + " end");

        // While a snapshot is applied, the end closes the gesture but arms nothing.
        settleUndo();
        // The gesture has no value this time: its end alone is what must not arm.
        processor->stateKeeping.undoHistory->applying = true;
        g.begin();
        g.end();
        EXPECT_FALSE (processor->stateKeeping.undoHistory->isArmed()) << g.id;
        processor->stateKeeping.undoHistory->applying = false;
        recorder.take();
    }
}

TEST (MatrixEditorTick, HonoursTheEditGuardAndShowsALoadedStateAfterIt)
{
    // The editor's own tick (its timer callback) with the editor's bindings and panel.
    auto processor = makeProcessor();
    std::unique_ptr<KorvaneDelayAudioProcessorEditor> e (
        dynamic_cast<KorvaneDelayAudioProcessorEditor*> (processor->createEditor()));
    ASSERT_NE (e, nullptr);
    juce::uint32 clockMs = 100000;
    // The editor's own clock is replaced, so the length of the guard can be measured exactly.
    e->services.clock = [&clockMs] { return clockMs; };
    auto& bindings = e->matrixBindings;
    auto& panel = e->matrix.matrixDock.panel;
    setParam (*processor, ParameterIds::numTaps, 8.0f);
    // The tick is called directly, so the test does not depend on when the editor's timer fires.
    e->timerCallback();
    EXPECT_EQ (panel.numTaps, 8);

    clockMs += 1000;
    // Stamps the edit at the present clock value, and the checks below count from it.
    bindings.writePadState (2, 1, 2);
    EXPECT_TRUE (bindings.withinEditGuard());
    clockMs += 120;
    // The guard still holds at exactly 120 ms and ends at 121.
    EXPECT_TRUE (bindings.withinEditGuard());
    clockMs += 1;
    EXPECT_FALSE (bindings.withinEditGuard());
    // The guard is an unsigned difference: it holds across the counter's wrap.
    const auto stamp = e->matrix.lastMatrixEditMs;
    // From 0xffffffc0 to 0x10 is 0x50, or 80 ms, once the counter has wrapped. A signed or plain
    // comparison would see a clock that is behind the stamp.
    e->matrix.lastMatrixEditMs = 0xffffffc0u;
    clockMs = 0x10u;
    EXPECT_TRUE (bindings.withinEditGuard());
    e->matrix.lastMatrixEditMs = stamp;
    // A second past the stamp, so the guard is open again before the next part.
    clockMs = stamp + 1000u;

    // A whole state loaded behind the panel's back (a preset, undo, the host): a tick inside the
    // guard of a local edit leaves the pads as the user left them, the next tick after it shows
    // the loaded state, with no local edit needed.
    auto other = makeProcessor();
    // The same tap count as in the open editor, so tap 5 is active in both and only the pad and
    // the repeats differ.
    setParam (*other, ParameterIds::numTaps, 8.0f);
    other->apvts.getParameter (ParameterIds::padOn (5, 0))->setValueNotifyingHost (1.0f);
    // Repeats are stored as (n - 1) / 15, so 3/15 is the 4 expected at the end.
    other->apvts.getParameter (ParameterIds::repeater)->setValueNotifyingHost (3.0f / 15.0f);
    juce::MemoryBlock blob;
    other->getStateInformation (blob);
    processor->setStateInformation (blob.getData(), (int) blob.getSize());
    // The guard is set before the message loop runs: the editor's own timer ticks there too once
    // JUCE's timer thread is up (an earlier test in the same process starts it), and with the
    // clock standing still those ticks fall inside the guard as well.
    e->matrix.lastMatrixEditMs = clockMs - 50u;
    pumpPostedMessages();
    e->timerCallback();
    EXPECT_FALSE (panel.pads[5][0]->getToggleState()) << "inside the guard";
    // The parameter already holds the loaded Normal state, and only the panel lags behind. The
    // guard delays the display, never the sound.
    EXPECT_EQ (bindings.padState (5, 0), 2);

    clockMs += 1000;
    e->timerCallback();
    EXPECT_TRUE (panel.pads[5][0]->getToggleState());
    // The tick must find the difference by itself: the load is long over and no further change
    // announces it.
    EXPECT_EQ (panel.repeatValue, 4);
}

// While the editor is open its tick polls for what the audio thread hands over by flag, and the
// processor's own slow polls rest: a host-thread switch of constant-time pitch and a host-thread
// change that arms an undo capture are both picked up by the tick alone. Closing the editor
// gives the slow polls back.
TEST (MatrixEditorTick, PicksUpTheAudioThreadsRequestsWhileTheSlowPollsRest)
{
    using P = KorvaneDelayAudioProcessor;
    // This processor is prepared for rendering, because the hand-over under test needs real audio
    // blocks.
    auto processor = testing_support::makeRenderProcessor (2, 48000.0, 64);
    testing_support::setPad (*processor, 0, 0, 2);
    // Runs one silent block, enough for the processor to notice changed parameters.
    auto render = [&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        buffer.clear();
        processor->processBlock (buffer, midi);
    };
    // A first block with constant time still on, so the later switch is seen as a change.
    render();
    auto padIndex = [&] { return (int) processor->apvts.getRawParameterValue (ParameterIds::padOn (0, 0))->load(); };
    auto& undo = *processor->stateKeeping.undoHistory;

    auto e = std::unique_ptr<KorvaneDelayAudioProcessorEditor> (
        dynamic_cast<KorvaneDelayAudioProcessorEditor*> (processor->createEditor()));
    ASSERT_NE (e, nullptr);
    // Setting the pad armed a capture of its own. It has to be finished first, or it would be
    // counted as the one that this test provokes.
    testing_support::pumpUntil ([&] { return ! undo.isBusy() && ! undo.isTimerRunning(); });   // the pads' own capture
    // An interval of 0 means that the poll is not running. The open editor's tick does its work.
    EXPECT_EQ (processor->getPadReversalPollIntervalMs(), 0) << "the pad-reversal poll rests";
    EXPECT_FALSE (undo.isTimerRunning()) << "the undo poll rests";

    // A thread other than the message thread makes the change and renders, as a host would.
    // Joining it before the checks keeps the two threads from running at once.
    std::thread host ([&] { setParam (*processor, ParameterIds::pitchConstTime, 0.0f); render(); });
    host.join();
    // The request is only noted so far: the pad is written later, by the tick on the message
    // thread.
    ASSERT_TRUE (processor->routing.padReversalPending.load());
    ASSERT_TRUE (undo.isArmed());
    e->timerCallback();
    // The pad went from Normal, 2, to Reversed, 1, within a single tick.
    EXPECT_EQ (padIndex(), 1) << "the tick carried the reversal out";
    EXPECT_FALSE (processor->routing.padReversalPending.load());
    EXPECT_TRUE (undo.isTimerRunning()) << "the tick handed the armed capture to the undo timer";
    const int snapshots = undo.getNumSnapshots();
    testing_support::pumpUntil ([&] { return undo.getNumSnapshots() > snapshots; });
    // One change gives one snapshot, even though both the tick and the undo timer took part.
    EXPECT_EQ (undo.getNumSnapshots(), snapshots + 1);
    testing_support::pumpUntil ([&] { return ! undo.isTimerRunning(); });
    EXPECT_FALSE (undo.isTimerRunning()) << "the undo timer rests again once the capture is taken";

    e.reset();
    // With no tick left to do it, the processor has to poll again, at its idle rate.
    EXPECT_EQ (processor->getPadReversalPollIntervalMs(), P::kPadReversalIdlePollMs);
    EXPECT_TRUE (undo.isTimerRunning());
}

//==============================================================================
TEST (TapTempo, Table)
{
    struct Case { std::vector<double> taps; double expectedBpm; const char* what; };   // 0: nothing
    // In 0, 500, 560, 1060 the tap at 560 is kept but its 60 ms interval is not counted, which
    // leaves 500 and 500. In the last row the eight newest taps start at 1200, so the intervals
    // are two of 600 and five of 500, 3700 / 7 ms on average, or about 113.5 BPM.
    const Case cases[] = {
        { { 0 }, 0, "a single tap" },
        { { 0, 500 }, 120, "two taps 500 ms apart" },
        { { 0, 3000 }, 0, "a gap over 2000 ms starts again" },
        { { 0, 2000 }, 0, "exactly 2000 ms: kept, but does not count" },
        { { 0, 2000, 2500 }, 120, "then a shorter interval counts" },
        { { 0, 500, 560, 1060 }, 120, "80 ms or less is ignored" },
        { { 0, 500, 580 }, 120, "exactly 80 ms is ignored" },
        { { 0, 200, 400 }, 240, "faster than 240 BPM writes 240" },
        { { 0, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500 }, 120, "nine taps: the first interval drops out" },
        { { 0, 600, 1200, 1800, 2400, 2900, 3400, 3900, 4400, 4900 }, 60000.0 / ((600.0 * 2 + 500.0 * 5) / 7.0), "ten taps: the last seven intervals" },
    };
    for (const auto& c : cases)
    {
        // A fresh counter for each case, so no tap carries over to the next.
        TapTempo t;
        std::optional<double> last;
        for (double ms : c.taps)
            last = t.tap (ms + 1.0e6);
        if (c.expectedBpm == 0)
            EXPECT_FALSE (last.has_value()) << c.what;
        else
        {
            ASSERT_TRUE (last.has_value()) << c.what;
            EXPECT_NEAR (*last, c.expectedBpm, 1.0e-9) << c.what;
        }
        // Eight taps are what seven intervals need, and older ones are dropped.
        EXPECT_LE (t.times().size(), 8u);
    }
}

TEST_F (BindingsFixture, TapTempoWritesManualTempoInOneGestureOnlyInMusicalUnsyncedTime)
{
    double now = 5000.0;
    // The tap times come from a variable, so the spacing is exactly 500 ms.
    bindings.tapClock = [&] { return now; };
    setParam (*processor, ParameterIds::syncToHost, 0.0f);

    // Milliseconds: remembered, nothing written.
    setParam (*processor, ParameterIds::timeMode, 0.0f);
    // Drops the two mode writes, so that an empty list below means that the taps wrote nothing.
    recorder.take();
    bindings.tapTempo();
    now += 500.0;
    bindings.tapTempo();
    EXPECT_TRUE (recorder.take().empty());

    setParam (*processor, ParameterIds::timeMode, 1.0f);
    setParam (*processor, ParameterIds::syncToHost, 1.0f);
    recorder.take();
    now += 500.0;
    bindings.tapTempo();
    // Under host sync the manual tempo is not in use, so a tap is not written even in Musical
    // mode.
    EXPECT_TRUE (recorder.take().empty());

    setParam (*processor, ParameterIds::syncToHost, 0.0f);
    // Starts from 90 so that a written 120 can be told from the old value.
    setParam (*processor, ParameterIds::bpmManual, 90.0f);
    recorder.take();
    now += 500.0;
    bindings.tapTempo();
    const auto log = recorder.take();
    ASSERT_EQ (log.size(), 3u);
    EXPECT_EQ (log[0], "BPM_MANUAL begin");
    EXPECT_EQ (log[2], "BPM_MANUAL end");
    // The earlier taps were remembered although they wrote nothing. This fourth one follows 500 ms
    // after the third, so it gives 120 straight away, without a new series.
    EXPECT_NEAR (raw (ParameterIds::bpmManual), 120.0f, 0.01f);
}
} // namespace

TEST (MatrixEditorTick, ShowsEachHostChangeOnTheNextTick)
{
    // Not prepared, as in a host that opens the editor before it starts playing: the dock still
    // shows the layout's channels (stereo), the second one included.
    auto processor = makeProcessor();
    std::unique_ptr<KorvaneDelayAudioProcessorEditor> e (
        dynamic_cast<KorvaneDelayAudioProcessorEditor*> (processor->createEditor()));
    ASSERT_NE (e, nullptr);
    auto& panel = e->matrix.matrixDock.panel;
    setParam (*processor, ParameterIds::numTaps, 8.0f);
    e->timerCallback();
    e->timerCallback();   // a tick with nothing new
    // The count comes from the bus layout, since no block has been prepared or played.
    EXPECT_EQ (panel.numActiveChannels, 2);

    // Each case pairs a parameter and its plain value with a function that reads the panel's
    // control back as a number. The cases run on one editor, so the constant-time pair goes off
    // and then on again.
    struct Case { const char* what; juce::String id; float value; std::function<double()> shown; };
    const Case cases[] = {
        { "pad", ParameterIds::padOn (4, 0), 1.0f, [&] { return panel.pads[4][0]->getToggleState() ? 1.0 : 0.0; } },
        { "tap gain", ParameterIds::tapGainDb (2), -6.0f, [&] { return panel.tapGainKnobs[2]->getValue(); } },
        { "tap pitch", ParameterIds::tapPitchSemi (3), 5.0f, [&] { return panel.tapPitchKnobs[3]->getValue(); } },
        { "channel gain", ParameterIds::chGainDb (0), -3.0f, [&] { return panel.channelGainKnobs[0]->getValue(); } },
        { "channel pitch", ParameterIds::chPitchSemi (0), -7.0f, [&] { return panel.channelPitchKnobs[0]->getValue(); } },
        { "pad, second channel", ParameterIds::padOn (4, 1), 1.0f, [&] { return panel.pads[4][1]->getToggleState() ? 1.0 : 0.0; } },
        { "channel gain, second channel", ParameterIds::chGainDb (1), -3.0f, [&] { return panel.channelGainKnobs[1]->getValue(); } },
        { "channel pitch, second channel", ParameterIds::chPitchSemi (1), -7.0f, [&] { return panel.channelPitchKnobs[1]->getValue(); } },
        { "const-time pitch off", ParameterIds::pitchConstTime, 0.0f, [&] { return panel.constTimeOff ? 0.0 : 1.0; } },
        { "const-time pitch on", ParameterIds::pitchConstTime, 1.0f, [&] { return panel.constTimeToggle.getToggleState() ? 1.0 : 0.0; } },
    };
    for (const auto& c : cases)
    {
        auto* p = processor->apvts.getParameter (c.id);
        ASSERT_NE (p, nullptr) << c.what;
        // The change is made on the parameter itself, as a host does it, and not through the
        // bindings. It leaves no edit stamp, so the guard does not delay the display.
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 (c.value));
        p->endChangeGesture();
        // One tick for each change: a control that needed a second one would fail here.
        e->timerCallback();
        EXPECT_NEAR (c.shown(), c.value, 1.0e-3) << c.what;
    }
}
} // namespace matrix_bindings_test
