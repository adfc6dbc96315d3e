// The Epoxy knobs and the PGFD cloud, knobs and palettes as a user meets them on a real editor,
// with a recorder listing what the host receives; and pictures of the lit meters with a palette open.

#include "support/EditorFixture.h"
#include "processor/PgfdCloudLabels.h"
#include "processor/PluginProcessor.h"
#include "support/GestureRecorder.h"
#include "support/TestHelpers.h"
#include "ui/ValdrisAssets.h"
#include "support/MouseEvents.h"
#include "support/Snapshots.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>

namespace dynamics_pgfd_test
{

using testing_support::makeProcessor;
using testing_support::pumpMessages;
using testing_support::pumpUntil;
using testing_support::setParam;
using testing_support::rawValue;
using testing_support::GestureRecorder;
using testing_support::writeSnapshotPng;

using testing_support::mouseAt;
using testing_support::kLeft;
using testing_support::kLeftFine;
using testing_support::kLeftShift;

namespace
{
using Editor = KorvaneDelayAudioProcessorEditor;


// Drags from the knob's centre. A positive dy moves up the screen, so the y offset is negative:
// with dy 60 and 4 steps the drags land at -15, -30, -45 and -60.
void drag (RotatingImageLayer& knob, float dy, juce::ModifierKeys mods = kLeft, int steps = 4)
{
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    knob.mouseDown (mouseAt (knob, centre, mods));
    for (int i = 1; i <= steps; ++i)
        knob.mouseDrag (mouseAt (knob, centre.translated (0.0f, -dy * (float) i / (float) steps), mods));
    // The last drag already stands at the full distance, so the release adds no movement. The
    // release carries no modifiers, as when the button has just been let go.
    knob.mouseUp (mouseAt (knob, centre.translated (0.0f, -dy), juce::ModifierKeys()));
}

// A press and a release at the same point with no drag between them, which is what lets a knob
// tell a click from a turn.
void click (RotatingImageLayer& knob, juce::ModifierKeys mods = kLeft)
{
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    knob.mouseDown (mouseAt (knob, centre, mods));
    knob.mouseUp (mouseAt (knob, centre, juce::ModifierKeys()));
}

/** One parameter's events: "begin", "end" and the values sent in between. */
juce::StringArray eventLogOf (const GestureRecorder& recorder, const juce::String& id)
{
    // An event reads as id, space, word, and is split at its last space: "EPOXY_AUTO_REL 1.0000"
    // gives the id "EPOXY_AUTO_REL" and the value "1.0000". The id must match in full, so a
    // parameter whose id merely begins the same way is left out. The order of the events is kept.
    juce::StringArray out;
    for (auto& e : recorder.events)
        if (e.upToLastOccurrenceOf (" ", false, false) == id)
            out.add (e.fromLastOccurrenceOf (" ", false, false));
    return out;
}

// An open editor with a recorder on its processor. The knob, cloud and meter tests below share it
// under alias names, so a change here reaches all three groups.
struct DynPgfdFixture : testing_support::OpenEditorFixture
{
    // The recorder is attached after the editor has opened and ticked once, so whatever those two
    // steps send is not in the log and a test starts from an empty one.
    void open (juce::AudioChannelSet set = juce::AudioChannelSet::stereo())
    {
        openEditor (set);
        editor->timerCallback();
        recorder = std::make_unique<GestureRecorder> (*processor);
    }

    // The assertion returns from this helper alone. After a refused layout the calling test is
    // marked failed but carries on.
    void setLayout (juce::AudioChannelSet set) { ASSERT_TRUE (testing_support::setMainLayout (*processor, set)); }

    void TearDown() override
    {
        // The recorder was built on the processor, so it has to go before the base class tears its
        // own objects down.
        recorder.reset();
        OpenEditorFixture::TearDown();
    }

    // Writes the group parameter directly, past the cloud buttons. The value is the group number
    // itself, with 0 for not assigned. Tests that count events clear the recorder after calling
    // this.
    void setGroup (int ch, int group)
    {
        setParam (*processor, KorvaneDelayAudioProcessor::pgfdChannelGroupParamID (ch), (float) group);
    }
    // The parameter is stored as a float, so it is rounded: a plain cast would turn 3.9999 into 3.
    int groupOf (int ch) { return (int) std::lround (processor->apvts.getRawParameterValue (KorvaneDelayAudioProcessor::pgfdChannelGroupParamID (ch))->load()); }

    std::unique_ptr<GestureRecorder> recorder;
};

//==============================================================================
using EpoxyKnobs = DynPgfdFixture;

// The knob has two roles: turning it sets the release time, clicking it flips a different
// parameter. The press opens a gesture on the release time before it is known which of the two it
// will be.
TEST_F (EpoxyKnobs, ReleaseClickTogglesAutoReleaseOnlyAndADragDoesNot)
{
    open();
    auto& release = editor->dynamics.epoxyKnobs[3];
    const float before = rawValue (*processor, ParameterIds::epoxyReleaseMs);
    // The starting state is read rather than assumed, so the expected text below holds whether
    // auto release begins on or off.
    const bool autoRel = rawValue (*processor, ParameterIds::epoxyAutoRel) > 0.5f;

    click (release);
    // The toggle's gesture lies inside the knob's own, because the click is recognised at the
    // mouse release, before the outer gesture is closed. No value appears for the release time.
    EXPECT_EQ (recorder->text(), "EPOXY_RELEASE_MS begin | EPOXY_AUTO_REL begin | EPOXY_AUTO_REL " + juce::String (autoRel ? 0.0f : 1.0f, 4)
                                     + " | EPOXY_AUTO_REL end | EPOXY_RELEASE_MS end");
    // An exact comparison is meant: a click must not write the release time back, not even
    // slightly rounded.
    EXPECT_EQ (rawValue (*processor, ParameterIds::epoxyReleaseMs), before);
    EXPECT_NE (rawValue (*processor, ParameterIds::epoxyAutoRel) > 0.5f, autoRel);

    recorder->clear();
    drag (release, 60.0f);
    EXPECT_GT (rawValue (*processor, ParameterIds::epoxyReleaseMs), before);
    EXPECT_TRUE (eventLogOf (*recorder, ParameterIds::epoxyAutoRel).isEmpty());
}

TEST_F (EpoxyKnobs, MakeupClickTogglesUmbrellaAndItsLedFollowsOnTheNextTick)
{
    open();
    auto& makeup = editor->dynamics.epoxyKnobs[6];
    // The click flips the current state, so the "1.0000" expected below holds only from off.
    ASSERT_FALSE (rawValue (*processor, ParameterIds::umbrellaEnable) > 0.5f);
    click (makeup);
    EXPECT_EQ (eventLogOf (*recorder, ParameterIds::umbrellaEnable).joinIntoString ("|"), "begin|1.0000|end");
    EXPECT_EQ (eventLogOf (*recorder, ParameterIds::epoxyMakeupDb).joinIntoString ("|"), "begin|end");
    // The LED is not redrawn by the click itself. Calling showLeds here does that part of a tick
    // at once, without waiting for a timer.
    editor->dynamics.showLeds();
    EXPECT_TRUE (editor->dynamics.umbrellaLed.getImage() == editor->dynamics.umbrellaLedImages[1]);
}

TEST_F (EpoxyKnobs, ChoiceKnobSendsEachStepOnce)
{
    open();
    setParam (*processor, ParameterIds::epoxyLinkMode, 0.0f);
    // Brings the knob to the angle of the value just set. Otherwise the drag could start from the
    // old angle and cross a different number of steps.
    editor->dynamics.positionKnobs();
    recorder->clear();
    // Half a turn of sweep at 500 pixels per turn: 250 pixels from end to end, in small steps.
    drag (editor->dynamics.epoxyKnobs[1], 300.0f, kLeft, 60);
    // Three choices lie at 0, 0.5 and 1 of the range. The 60 drags of 5 pixels mostly fall within
    // a choice already sent, and those must not send it again. The 50 pixels past the end send
    // nothing either.
    EXPECT_EQ (eventLogOf (*recorder, ParameterIds::epoxyLinkMode).joinIntoString ("|"), "begin|0.5000|1.0000|end");
    EXPECT_EQ (editor->dynamics.epoxyLinkModeIndexShown, 2);

    // A drag that stays inside the current step opens and closes a gesture and sends nothing.
    recorder->clear();
    // Twenty of the 250 pixels move the sweep down by at most 0.08, from 1.0 to 0.92, which still
    // belongs to the last choice.
    drag (editor->dynamics.epoxyKnobs[1], -20.0f, kLeft, 10);
    EXPECT_EQ (eventLogOf (*recorder, ParameterIds::epoxyLinkMode).joinIntoString ("|"), "begin|end");
}

// Compares two drags from the same start: 40 pixels plain and 80 pixels fine must end at the same
// normalised value.
TEST_F (EpoxyKnobs, FineDragHalvesTheSpeed)
{
    open();
    auto& attack = editor->dynamics.epoxyKnobs[2];
    const float start = processor->apvts.getParameter (ParameterIds::epoxyAttackMs)->getValue();
    drag (attack, 40.0f);
    const float plain = processor->apvts.getParameter (ParameterIds::epoxyAttackMs)->getValue();
    processor->apvts.getParameter (ParameterIds::epoxyAttackMs)->setValueNotifyingHost (start);
    // After the parameter is put back, the knob must follow it, or the second drag would continue
    // from where the first one ended.
    editor->dynamics.positionKnobs();
    drag (attack, 80.0f, kLeftFine);
    // Guards the comparison below, which would also hold if neither drag moved the knob.
    EXPECT_GT (plain, start);
    EXPECT_NEAR (processor->apvts.getParameter (ParameterIds::epoxyAttackMs)->getValue(), plain, 1.0e-3f);
}

TEST_F (EpoxyKnobs, TypedThresholdIsOneGesture)
{
    open();
    auto& knob = editor->dynamics.epoxyKnobs[5];
    // The double-click is sent alone, without the presses and releases a real one brings, so the
    // log holds just what the typing sends.
    knob.mouseDoubleClick (mouseAt (knob, { 5.0f, 5.0f }));
    auto* field = editor->hoverOverlayManager->overlay.label.getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    field->setText ("-12 dB", false);
    field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // Waits for the closing event to arrive. If it does not, the comparison of kinds below fails.
    pumpUntil ([&] { return eventLogOf (*recorder, ParameterIds::epoxyThreshDb).contains ("end"); });
    juce::StringArray kinds;
    // Values are replaced by "set", so the text checks the shape of the gesture and not its
    // normalised number. A second write or a second gesture would make it longer.
    for (auto& e : eventLogOf (*recorder, ParameterIds::epoxyThreshDb))
        kinds.add (e == "begin" || e == "end" ? e : "set");
    EXPECT_EQ (kinds.joinIntoString ("|"), "begin|set|end");
    EXPECT_NEAR (rawValue (*processor, ParameterIds::epoxyThreshDb), -12.0f, 0.01f);
}

//==============================================================================
TEST (PgfdTables, LabelNormalisation)
{
    // The cases cover letter case, dots and hyphens, letters in another order, and names with a
    // different canonical form. "SC" comes back as it went in.
    const struct { const char* label; const char* canonical; } cases[] = {
        { "Ltf", "LTF" }, { "T.F.L.", "LTF" }, { "tfl", "LTF" }, { "Wl", "LW" }, { "WR", "RW" }, { "TSL", "LTM" },
        { "TSR", "RTM" }, { "trr", "RTR" }, { "L-s", "LS" }, { "Lfe", "LFE" }, { "SC", "SC" },
    };
    for (auto& c : cases)
        EXPECT_EQ (ValdrisChannelMapper::normalisePgfdCloudLabel (c.label), juce::String (c.canonical)) << c.label;
}

TEST (PgfdTables, LedPicturePerGateCountAndGroup)
{
    // Gate-count index: 0 is "00", i >= 1 is i + 1 active groups.
    EXPECT_EQ (PgfdSection::activeGroupsForIndex (0), 0);
    // The index jumps from 0 groups to 2, so no setting gives a single active group.
    EXPECT_EQ (PgfdSection::activeGroupsForIndex (1), 2);
    EXPECT_EQ (PgfdSection::activeGroupsForIndex (3), 4);
    EXPECT_EQ (PgfdSection::activeGroupsForIndex (15), 16);
    // An unavailable channel decides first, even with a group stored. Group 0, a count of 0 and a
    // group above the count then share slot 3. Lit groups have slots of their own that do not
    // follow the group order: groups 1 to 4 use 4, 5, 1 and 6.
    const struct { int channel, group, active, slot; } cases[] = {
        { -1, 3, 16, 2 },   // channel unavailable: charcoal
        { 0, 0, 16, 3 },    // not assigned: white off
        { 0, 1, 0, 3 },     // gate count "00": nothing lit
        { 0, 6, 4, 3 },     // group above the active count
        { 0, 1, 4, 4 }, { 0, 2, 4, 5 }, { 0, 3, 4, 1 }, { 0, 4, 4, 6 },
        { 0, 5, 16, 9 }, { 0, 8, 16, 11 }, { 0, 9, 16, 15 }, { 0, 13, 16, 7 }, { 0, 15, 16, 12 }, { 0, 16, 16, 20 },
    };
    for (auto& c : cases)
        EXPECT_EQ (PgfdSection::ledImageSlot (c.channel, c.group, c.active), c.slot) << c.channel << " " << c.group << " " << c.active;
}

TEST (PgfdTables, PaletteHitTests)
{
    // Swatches are 16 pixels wide, 20 apart, starting at x 6: group 4 starts at 6 + 3 * 20 = 66.
    // The rows cover y 6 to 35 and 40 to 69, with nine groups in the first. The swatch after group
    // 16 returns 0, which clears the assignment and stays available at any count tested here. A
    // gap, the margin or an inactive group returns -1.
    const struct { int x, y, active, group; } groups[] = {
        { 6, 6, 16, 1 }, { 21, 35, 16, 1 }, { 22, 6, 16, -1 }, { 26, 6, 16, 2 }, { 166, 20, 16, 9 }, { 6, 40, 16, 10 },
        { 126, 69, 16, 16 }, { 146, 40, 16, 0 }, { 161, 69, 4, 0 }, { 162, 50, 16, -1 }, { 126, 50, 4, -1 },
        { 66, 20, 4, 4 }, { 86, 20, 4, -1 }, { 5, 5, 16, -1 }, { 6, 36, 16, -1 },
    };
    for (auto& c : groups)
        EXPECT_EQ (PgfdPalettes::groupAt (c.x, c.y, c.active), c.group) << c.x << "," << c.y << " of " << c.active;

    // Preset swatches are 28 pixels wide and 32 apart: mode 3 starts at 6 + 3 * 32 = 102 and its
    // last column is 129, so 130 misses. They form one row, y 6 to 35.
    const struct { int x, y, mode; } presets[] = {
        { 6, 6, 0 }, { 33, 35, 0 }, { 35, 20, -1 }, { 38, 20, 1 }, { 70, 20, 2 }, { 129, 20, 3 }, { 130, 20, -1 },
        { 20, 5, -1 }, { 20, 36, -1 },
    };
    for (auto& c : presets)
        EXPECT_EQ (PgfdPalettes::presetAt (c.x, c.y), c.mode) << c.x << "," << c.y;

    // Numbers: black on light swatches, white on dark ones; orange (group 8) just below the line.
    const bool black[] = { true, true, true, false, true, false, false, false, false, true, true, true, false, true, true, true };
    for (int g = 0; g < 16; ++g)
        EXPECT_EQ (PgfdPalettes::numberIsBlack (juce::Colour (PgfdPalettes::kGroupColours[(size_t) g])), black[g]) << g + 1;
}

//==============================================================================
using PgfdCloud = DynPgfdFixture;
using MeterPictures = DynPgfdFixture;

// Discrete channels carry no speaker names, so the buttons cannot be matched by label and the
// channel count has to decide.
juce::AudioChannelSet fifteenWithoutLfe() { return juce::AudioChannelSet::discreteChannels (15); }

TEST_F (PgfdCloud, ChannelResolutionPerLayout)
{
    // Button order: L R C LFE LS RS LRS RRS LW RW LTF RTF LTM RTM LTR RTR. The bus orders are the
    // processor's: 7.1.4 is L R C LFE LS RS LTF RTF LTR RTR LRS RRS (LW and RW fall back to 8 and 9),
    // 16 channels are 9.1.6; 15 unlabelled channels take the fixed 15-channel order.
    const struct { juce::AudioChannelSet set; std::array<int, 16> channels; const char* name; } layouts[] = {
        { juce::AudioChannelSet::stereo(), { 0, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }, "stereo" },
        { juce::AudioChannelSet::create5point1(), { 0, 1, 2, 3, 4, 5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }, "5.1" },
        { juce::AudioChannelSet::create7point1point4(), { 0, 1, 2, 3, 4, 5, 10, 11, 8, 9, 6, 7, -1, -1, 8, 9 }, "7.1.4" },
        { fifteenWithoutLfe(), { 0, 1, 2, -1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 }, "15" },
        { juce::AudioChannelSet::discreteChannels (16), { 0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 6, 7, 14, 15, 8, 9 }, "16" },
    };
    // One editor goes through all the layouts, so a mapping kept from the previous layout would
    // show up as a mismatch.
    open();
    for (auto& l : layouts)
    {
        setLayout (l.set);
        juce::String got, want;
        // The sixteen results are joined into one string, so a failure prints the whole mapping.
        // -1 stands for a button with no channel. In the 7.1.4 row, channels 8 and 9 each serve
        // two buttons.
        for (int i = 0; i < 16; ++i)
        {
            got << editor->pgfd.resolveCloudChannel (i) << " ";
            want << l.channels[(size_t) i] << " ";
        }
        EXPECT_EQ (got, want) << l.name;
    }
}

TEST_F (PgfdCloud, HoverTextAndLedPicture)
{
    open (juce::AudioChannelSet::create5point1());
    // Names just channel 5. The empty name for the others brings out the fallback, "Ch4" for
    // channel 3. Channel numbers in the text count from 1.
    editor->pgfd.channelNameFor = [] (int ch) { return ch == 5 ? juce::String ("RS") : juce::String(); };
    setParam (*processor, ParameterIds::pgfdGateCount, 3.0f);   // "04"
    setGroup (5, 9);
    setGroup (0, 2);
    editor->pgfd.refreshPgfdCloudAssignmentLeds();
    EXPECT_EQ (editor->pgfd.getPgfdCloudHoverTextForChannel (5), "Ch.6: RS; Grp 9 (inactive)");
    EXPECT_EQ (editor->pgfd.getPgfdCloudHoverTextForChannel (3), "Ch.4: Ch4; Grp NA");
    EXPECT_EQ (editor->pgfd.pgfdCloudButtons[3].getTooltip(), "Ch.4: Ch4; Grp NA; Shift-click: Clear All");
    // Comparing two images in JUCE asks whether they share the same pixel data, not whether they
    // look alike, so the buttons must hold the very pictures from this table.
    const auto& images = editor->pgfd.pgfdGroupLedImages;
    EXPECT_TRUE (editor->pgfd.pgfdCloudButtons[0].getNormalImage() == images[5]);   // group 2: yellow
    EXPECT_TRUE (editor->pgfd.pgfdCloudButtons[5].getNormalImage() == images[3]);   // inactive: white off
    EXPECT_TRUE (editor->pgfd.pgfdCloudButtons[6].getNormalImage() == images[2]);   // no such speaker: charcoal
    EXPECT_EQ (editor->pgfd.pgfdCloudButtons[6].getTooltip(), "Channel unavailable");
}

TEST_F (PgfdCloud, ClickSteppingTable)
{
    open();
    auto& led = editor->pgfd.pgfdCloudButtons[1];   // R, channel 1
    auto clickLed = [&]
    {
        // The event goes to the section while naming the LED as its component, which is how the
        // section knows the button that was pressed.
        editor->pgfd.mouseDown (mouseAt (led, { 3.0f, 3.0f }));
        editor->pgfd.mouseUp (mouseAt (led, { 3.0f, 3.0f }, juce::ModifierKeys()));
    };
    // A click adds one and returns to 0 past the last group allowed. With a count of "00" no group
    // is lit, yet stepping still runs through all 16, so groups can be assigned beforehand.
    const struct { int gateIndex, from; std::vector<int> steps; } cases[] = {
        { 3, 0, { 1, 2, 3, 4, 0 } },    // four active groups
        { 3, 9, { 0 } },                // a stored group above the count steps to 0
        { 0, 15, { 16, 0, 1 } },        // "00": all 16
    };
    for (auto& c : cases)
    {
        setParam (*processor, ParameterIds::pgfdGateCount, (float) c.gateIndex);
        setGroup (1, c.from);
        for (int expected : c.steps)
        {
            // Cleared before each click, so the three events counted below are one begin, one
            // value and one end.
            recorder->clear();
            clickLed();
            EXPECT_EQ (groupOf (1), expected) << "gate index " << c.gateIndex << " from " << c.from;
            EXPECT_EQ (eventLogOf (*recorder, KorvaneDelayAudioProcessor::pgfdChannelGroupParamID (1)).size(), 3);
        }
    }
    // The long-press action of a click that is over does nothing (a wait past the long
    // press's timer: nothing may open in it).
    pumpMessages (PgfdSection::kLongPressMs + 90);
    EXPECT_FALSE (editor->pgfd.pgfdCloudPalette->isVisible());
}

TEST_F (PgfdCloud, LongPressOpensThePaletteAndReleaseChoosesTheSwatch)
{
    open();
    setParam (*processor, ParameterIds::pgfdGateCount, 3.0f);   // "04"
    auto& led = editor->pgfd.pgfdCloudButtons[0];
    auto& palette = *editor->pgfd.pgfdCloudPalette;
    editor->pgfd.mouseDown (mouseAt (led, { 3.0f, 3.0f }));
    // No mouse event opens the palette: the press stays down until the long-press timer fires, and
    // that needs the message loop to run.
    pumpUntil ([&] { return palette.isVisible(); });
    ASSERT_TRUE (palette.isVisible());
    EXPECT_EQ (palette.activeGroupCount, 4);

    // Over swatch 7 (dimmed): nothing is hit, nothing written.
    auto inPalette = [&] (int x, int y) { return led.getLocalPoint (&palette, juce::Point<int> (x, y)).toFloat(); };
    // x is 6 + 120 + 4 = 130, inside the seventh swatch, which starts at 126. With four active
    // groups it does not respond.
    editor->pgfd.mouseDrag (mouseAt (led, inPalette (6 + 20 * 6 + 4, 10)));
    EXPECT_EQ (palette.hoveredGroup, -1);
    editor->pgfd.mouseDrag (mouseAt (led, inPalette (66 + 4, 10)));
    EXPECT_EQ (palette.hoveredGroup, 4);
    // Clearing here leaves the write made by the release alone in the count below.
    recorder->clear();
    editor->pgfd.mouseUp (mouseAt (led, inPalette (66 + 4, 10), juce::ModifierKeys()));
    EXPECT_FALSE (palette.isVisible());
    EXPECT_EQ (groupOf (0), 4);
    EXPECT_EQ (eventLogOf (*recorder, KorvaneDelayAudioProcessor::pgfdChannelGroupParamID (0)).size(), 3);
}

TEST_F (PgfdCloud, PresetClickStepsAndLongPressChooses)
{
    open();
    auto& button = editor->pgfd.pgfdPresetButton;
    // Starts at the last of the four modes, so one click shows the wrap to 0.
    setParam (*processor, ParameterIds::fbGateMode, 3.0f);
    editor->pgfd.mouseDown (mouseAt (button, { 2.0f, 2.0f }));
    editor->pgfd.mouseUp (mouseAt (button, { 2.0f, 2.0f }, juce::ModifierKeys()));
    EXPECT_EQ (editor->services.choiceIndex (ParameterIds::fbGateMode, -1), 0);   // DU -> C

    auto& palette = *editor->pgfd.pgfdPresetPalette;
    editor->pgfd.mouseDown (mouseAt (button, { 2.0f, 2.0f }));
    pumpUntil ([&] { return palette.isVisible(); });
    ASSERT_TRUE (palette.isVisible());
    auto inPalette = [&] (int x, int y) { return button.getLocalPoint (&palette, juce::Point<int> (x, y)).toFloat(); };
    // No drag comes first, so the release position itself must pick the swatch: x 75 lies in the
    // one starting at 70, which is mode 2.
    editor->pgfd.mouseUp (mouseAt (button, inPalette (75, 20), juce::ModifierKeys()));
    EXPECT_FALSE (palette.isVisible());
    EXPECT_EQ (editor->services.choiceIndex (ParameterIds::fbGateMode, -1), 2);
    editor->timerCallback();
    EXPECT_TRUE (button.getNormalImage() == editor->pgfd.pgfdPresetImages[2]);
    EXPECT_EQ (button.getTooltip(), "PGFD Preset: FB");
    EXPECT_EQ (editor->pgfd.pgfdGateCountLabel.getText(), "FB");
}

// The mode is set before the editor exists and no timer tick follows, so the constructor itself
// must show it. The fixture's open is not used, because its tick could hide a missing first
// update.
TEST_F (PgfdCloud, GateModeTwoAtOpeningShowsTheGoldLed)
{
    processor = makeProcessor();
    setParam (*processor, ParameterIds::fbGateMode, 2.0f);
    editor.reset (dynamic_cast<Editor*> (processor->createEditor()));
    EXPECT_TRUE (editor->pgfd.pgfdPresetButton.getNormalImage() == ValdrisAssets::get ("2_LED_On_Gold.png"));
    EXPECT_EQ (editor->pgfd.pgfdPresetButton.getTooltip(), "PGFD Preset: FB");
    EXPECT_EQ (editor->pgfd.pgfdGateCountLabel.getText(), "FB");
}

TEST_F (PgfdCloud, ShiftClickOnGateCountResetsSixteenGroupsInSixteenGestures)
{
    open();
    // Gives groups 1 to 5 and no 0, so every channel has something to reset.
    for (int ch = 0; ch < 16; ++ch)
        setGroup (ch, ch % 5 + 1);
    const float count = rawValue (*processor, ParameterIds::pgfdGateCount);
    recorder->clear();

    // A plain click changes nothing.
    click (editor->pgfd.pgfdGateCountKnob);
    EXPECT_EQ (groupOf (0), 1);

    // The current modifiers are global to JUCE. They are set along with the event's own, and
    // restored before the checks so that no later test sees Shift held down.
    const auto saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = kLeftShift;
    click (editor->pgfd.pgfdGateCountKnob, kLeftShift);
    juce::ModifierKeys::currentModifiers = saved;

    for (int ch = 0; ch < 16; ++ch)
    {
        EXPECT_EQ (groupOf (ch), 0) << ch;
        EXPECT_EQ (eventLogOf (*recorder, KorvaneDelayAudioProcessor::pgfdChannelGroupParamID (ch)).joinIntoString ("|"), "begin|0.0000|end") << ch;
    }
    EXPECT_EQ (rawValue (*processor, ParameterIds::pgfdGateCount), count);
    // The two clicks, plain and shifted, each open and close a gesture on the knob without sending
    // a value.
    EXPECT_EQ (eventLogOf (*recorder, ParameterIds::pgfdGateCount).joinIntoString ("|"), "begin|end|begin|end");
}

TEST_F (PgfdCloud, GateCountDragSendsEachDetentOnce)
{
    open();
    recorder->clear();
    drag (editor->pgfd.pgfdGateCountKnob, 500.0f, kLeft, 200);
    auto events = eventLogOf (*recorder, ParameterIds::pgfdGateCount);
    // One begin, fifteen values and one end. The knob starts at index 0, which is not sent again,
    // and moves 2.5 pixels per drag, so many drags fall within one detent.
    ASSERT_EQ (events.size(), 17);
    for (int i = 1; i <= 15; ++i)
        EXPECT_EQ (events[i], juce::String ((float) i / 15.0f, 4)) << i;
    EXPECT_EQ (editor->pgfd.pgfdGateCountLabel.getText(), "16");
}

//==============================================================================
TEST_F (MeterPictures, MetersLitAndPaletteOpen)
{
    open (juce::AudioChannelSet::discreteChannels (16));
    // Levels are linear gains, rising by 2.4 dB per channel from -36 dB (about 0.016) to 0 dB
    // (1.0) on the last, so the meters show a staircase.
    for (int ch = 0; ch < 16; ++ch)
        processor->published.meterLevels[(size_t) ch].store (std::pow (10.0f, (-36.0f + 2.4f * (float) ch) / 20.0f));
    processor->published.meterClipFlags[15].store (true);
    editor->timerCallback();

    // Level mode with the group palette open over the cloud.
    setParam (*processor, ParameterIds::pgfdGateCount, 7.0f);
    auto& led = editor->pgfd.pgfdCloudButtons[4];
    editor->pgfd.mouseDown (mouseAt (led, { 3.0f, 3.0f }));
    pumpUntil ([&] { return editor->pgfd.pgfdCloudPalette->isVisible(); });
    ASSERT_TRUE (editor->pgfd.pgfdCloudPalette->isVisible());
    auto& palette = *editor->pgfd.pgfdCloudPalette;
    // The point (30, 20) lies in the second swatch, which starts at x 26, so the picture shows
    // group 2 hovered.
    editor->pgfd.mouseDrag (mouseAt (led, led.getLocalPoint (&palette, juce::Point<int> (30, 20)).toFloat()));
    editor->timerCallback();
    // The test checks that the picture is written, not what it shows. The palette must still be
    // open here, so the release comes afterwards.
    ASSERT_TRUE (writeSnapshotPng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f),
                                   "editor-snapshots/Meters_Level_PaletteOpen.png"));
    editor->pgfd.mouseUp (mouseAt (led, { 3.0f, 3.0f }, juce::ModifierKeys()));

    // Gain-reduction mode with the preset palette open.
    setParam (*processor, ParameterIds::meterSrc, 2.0f);
    // In this mode the levels are stored as plain numbers with no conversion to gain, from 0.5 up
    // to 18.5 on the last channel.
    for (int ch = 0; ch < 16; ++ch)
        processor->published.meterLevels[(size_t) ch].store (0.5f + 1.2f * (float) ch);
    editor->timerCallback();
    editor->pgfd.mouseDown (mouseAt (editor->pgfd.pgfdPresetButton, { 2.0f, 2.0f }));
    pumpUntil ([&] { return editor->pgfd.pgfdPresetPalette->isVisible(); });
    ASSERT_TRUE (editor->pgfd.pgfdPresetPalette->isVisible());
    editor->timerCallback();
    ASSERT_TRUE (writeSnapshotPng (editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f),
                                   "editor-snapshots/Meters_GainReduction_PresetPalette.png"));
    editor->pgfd.mouseUp (mouseAt (editor->pgfd.pgfdPresetButton, { -50.0f, -50.0f }, juce::ModifierKeys()));
}
} // namespace
} // namespace dynamics_pgfd_test
