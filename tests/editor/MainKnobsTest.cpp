// The main knobs as a user and a host meet them: delay time, pre-delay, feedback, the gains,
// crossfeed and mix, decay and the tempo knob, driven with mouse events on a real editor while a
// recorder lists the gestures and values the host receives.

#include "editor/PluginEditor.h"
#include "editor/ValueTexts.h"
#include "support/EditorFixture.h"
#include "processor/PluginProcessor.h"
#include "support/GestureRecorder.h"
#include "support/TestHelpers.h"
#include "ui/ValdrisAssets.h"
#include "support/MouseEvents.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>

namespace main_knobs_test
{

using testing_support::makeProcessor;
using testing_support::pumpPostedMessages;
using testing_support::pumpUntil;
using testing_support::setParam;
using testing_support::rawValue;
using testing_support::GestureRecorder;

using testing_support::mouseAt;
using testing_support::kLeft;
using testing_support::kLeftFine;
using testing_support::eventsOf;

namespace
{
using Editor = KorvaneDelayAudioProcessorEditor;
// Knob angles in these tests are radians held as double, so the expected values can be compared to
// within 1e-6.
constexpr double kPi = juce::MathConstants<double>::pi;


/** Press at the knob's centre, drag up by dy pixels in steps, release. */
void drag (RotatingImageLayer& knob, float dy, juce::ModifierKeys mods = kLeft)
{
    // The travel is measured from the press point, so the press comes first. Screen y grows
    // downwards, hence the minus sign: a positive dy turns the knob up. With dy = 60 the moves
    // land 15, 30, 45 and 60 px above the centre, so the last one carries the whole distance.
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    knob.mouseDown (mouseAt (knob, centre, mods));
    for (int i = 1; i <= 4; ++i)
        knob.mouseDrag (mouseAt (knob, centre.translated (0.0f, -dy * (float) i / 4.0f), mods));
    // The release sits on the last drag point and carries no modifiers, because the button is no
    // longer down.
    knob.mouseUp (mouseAt (knob, centre.translated (0.0f, -dy), juce::ModifierKeys()));
}

// Adds a gesture recorder to an open editor. A test that writes parameters for its set-up has to
// clear the recorder before the action it checks, because those writes are recorded as well.
struct MainKnobsFixture : testing_support::OpenEditorFixture
{
    void SetUp() override
    {
        openEditor();
        // The recorder needs the processor that openEditor makes. Being created after it, it holds
        // nothing from the opening itself.
        recorder = std::make_unique<GestureRecorder> (*processor);
    }

    void TearDown() override
    {
        // The recorder was built on the processor, so it goes before the base class takes the rest
        // down.
        recorder.reset();
        OpenEditorFixture::TearDown();
    }

    HoverOverlayManager& readouts() { return *editor->hoverOverlayManager; }
    // Null while no typed entry is open, which is why typeAndPress checks it first.
    juce::TextEditor* field() { return readouts().overlay.label.getCurrentTextEditor(); }

    // Types into the open entry and ends it with a key: return commits the text, escape discards
    // it. With an empty text the field keeps what it already shows.
    void typeAndPress (const juce::String& text, int key)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so a test that
        // depends on an open entry asserts that itself.
        ASSERT_NE (field(), nullptr);
        if (text.isNotEmpty())
            field()->setText (text, false);
        field()->keyPressed (juce::KeyPress (key));
        // The entry may close on a later message, so the wait is on the manager's own flag and not
        // on the key press returning.
        pumpUntil ([this] { return ! readouts().editing; });
        pumpPostedMessages();   // a slider tells its listeners asynchronously
    }

    std::unique_ptr<GestureRecorder> recorder;
};
} // namespace

//==============================================================================
TEST_F (MainKnobsFixture, DelayKnobDragIsOneGestureOnBothTimeParameters)
{
    setParam (*processor, ParameterIds::timeMode, 0.0f);
    // Setting the time mode is a recorded write too, so it is dropped before the drag starts.
    recorder->clear();
    auto& knob = editor->mainKnobs.delayTimeKnob;

    drag (knob, 60.0f);

    // The drag makes four moves, yet the expected summary has a single set between one begin and
    // one end.
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::delayMs), "begin|set|end");
    // The knob serves two parameters and opens a gesture on both at the press, whatever the mode.
    // The division gets no value in Milliseconds mode, but its gesture still has to be closed.
    // TimeModeFlippedMidDragClosesBothGesturesAtMouseUp shows why both are needed.
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::noteDivision), "begin|end");
    EXPECT_GT (rawValue (*processor, ParameterIds::delayMs), 500.0f);
    // The engine's drag flag must not outlive the mouse button.
    EXPECT_FALSE (processor->engine.isDelayTimeDragActive());
}

TEST_F (MainKnobsFixture, MusicalDelayKnobWritesADivisionIndex)
{
    setParam (*processor, ParameterIds::timeMode, 1.0f);
    setParam (*processor, ParameterIds::noteDivision, 0.0f);
    // A parameter write turns this knob only at the next editor tick, so the knob is put at its
    // left stop by hand. The travel below then counts from division 0.
    editor->mainKnobs.delayTimeKnob.setAngle (editor->mainKnobs.delayTimeKnob.minAngle);
    recorder->clear();

    // From the left stop, 1/32 of the sweep (5pi/3 over 500 px a turn) and a little more.
    const float sweepPx = (float) (500.0 * (5.0 / 3.0) / 2.0);
    // The sweep is 416.67 px for 16 steps, so a step is about 26 px and half a step about 13. The
    // drag is 15.02 px, or 0.58 of a step, which rounds to index 1. Its third move, at 11.27 px,
    // is 0.43 of a step and still rounds to 0.
    drag (editor->mainKnobs.delayTimeKnob, sweepPx / 32.0f + 2.0f);

    EXPECT_EQ (eventsOf (*recorder, ParameterIds::noteDivision), "begin|set|end");
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::delayMs), "begin|end");
    EXPECT_EQ (processor->apvts.getParameter (ParameterIds::noteDivision)->getCurrentValueAsText(), "1/32");
    // Index 1 on a scale of 0 to 16.
    EXPECT_FLOAT_EQ (processor->apvts.getParameter (ParameterIds::noteDivision)->getValue(), 1.0f / 16.0f);
}

TEST_F (MainKnobsFixture, TypedDelayTimeIsBeginSetEndAndCancelIsBeginEnd)
{
    setParam (*processor, ParameterIds::timeMode, 0.0f);
    recorder->clear();
    auto& knob = editor->mainKnobs.delayTimeKnob;

    // Any point on the knob will do for the double click. It opens the entry and the gesture
    // together, which is why a cancelled entry still leaves a begin.
    knob.mouseDoubleClick (mouseAt (knob, { 10.0f, 10.0f }));
    ASSERT_TRUE (readouts().editing);
    typeAndPress ("1.5 s", juce::KeyPress::returnKey);
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::delayMs), "begin|set|end");
    // The unit is read from the text: 1.5 s becomes 1500 ms.
    EXPECT_NEAR (rawValue (*processor, ParameterIds::delayMs), 1500.0f, 0.01f);

    recorder->clear();
    knob.mouseDoubleClick (mouseAt (knob, { 10.0f, 10.0f }));
    typeAndPress ("20", juce::KeyPress::escapeKey);
    // Escape throws the 20 away but must still end the gesture, or the host would think the
    // control is held.
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::delayMs), "begin|end");
    EXPECT_NEAR (rawValue (*processor, ParameterIds::delayMs), 1500.0f, 0.01f);

    // In Musical mode the knob opens no edit.
    setParam (*processor, ParameterIds::timeMode, 1.0f);
    // Removes the mode write, so that the empty list below proves there was not even an empty
    // gesture.
    recorder->clear();
    knob.mouseDoubleClick (mouseAt (knob, { 10.0f, 10.0f }));
    EXPECT_FALSE (readouts().editing);
    EXPECT_TRUE (recorder->events.isEmpty());
}

TEST_F (MainKnobsFixture, TimeAndPredelayReadoutsFollowTheModes)
{
    auto& m = readouts();
    // Gives the text for a control's present value without hovering over it. The lookup with at
    // throws on an unknown key, so a renamed control fails the test instead of passing with an
    // empty text.
    auto text = [&m] (const char* key) { auto& c = m.controls.at (key); return c.formatter (c.getter()); };

    setParam (*processor, ParameterIds::timeMode, 1.0f);
    setParam (*processor, ParameterIds::noteDivision, 8.0f);
    // Index 8 of the division list is the dotted eighth.
    EXPECT_EQ (text ("TIME"), "1/8D");

    setParam (*processor, ParameterIds::timeMode, 0.0f);
    setParam (*processor, ParameterIds::delayMs, 250.37f);
    EXPECT_EQ (text ("TIME"), "250.37 ms");

    // The ALT clock runs the pre-delay in the other mode.
    setParam (*processor, ParameterIds::predelayAltClock, 1.0f);
    // The delay is in Milliseconds here, so the alternative clock puts the pre-delay on divisions,
    // where its lowest choice reads Off.
    EXPECT_EQ (text ("PREDELAY"), "Off");
    auto& pre = editor->mainKnobs.predelayKnob;
    pre.mouseDoubleClick (mouseAt (pre, { 5.0f, 5.0f }));
    // On divisions the pre-delay takes no typed entry, like the delay knob in Musical mode.
    EXPECT_FALSE (m.editing);

    // Switching the delay to Musical swaps the pre-delay to milliseconds, and with that typing
    // becomes possible.
    setParam (*processor, ParameterIds::timeMode, 1.0f);
    EXPECT_EQ (text ("PREDELAY"), "0.00 ms");
    pre.mouseDoubleClick (mouseAt (pre, { 5.0f, 5.0f }));
    EXPECT_TRUE (m.editing);
    // The unit is also accepted without a space before it.
    typeAndPress ("0.5s", juce::KeyPress::returnKey);
    EXPECT_NEAR (rawValue (*processor, ParameterIds::predelayMs), 500.0f, 0.01f);
}

TEST_F (MainKnobsFixture, FeedbackReadoutShowsKnobTravel)
{
    setParam (*processor, ParameterIds::feedback, 0.49f);
    auto& c = readouts().controls.at ("FEEDB");
    // The readout is not the parameter times 100: a feedback of 0.49 stands at 57.43 % of the
    // knob's travel.
    EXPECT_EQ (c.formatter (c.getter()), "57.43 %");

    auto& knob = editor->mainKnobs.feedbackKnob;
    recorder->clear();
    knob.mouseDoubleClick (mouseAt (knob, { 5.0f, 5.0f }));
    typeAndPress ("50", juce::KeyPress::returnKey);
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::feedback), "begin|set|end");
    // A typed number is read as travel as well, so 50 goes back through the curve and gives 0.412,
    // not 0.5.
    EXPECT_NEAR (rawValue (*processor, ParameterIds::feedback), 0.412f, 0.0005f);
}

TEST_F (MainKnobsFixture, TimeSliderTextsAndDragFlag)
{
    auto& slider = editor->hiddenSliders.timeSlider;
    setParam (*processor, ParameterIds::timeMode, 1.0f);
    EXPECT_EQ (slider.textFromValueFunction (16.0), "2 bars");
    // Names are matched without regard to case, and index 16, the last division, converts both
    // ways.
    EXPECT_DOUBLE_EQ (slider.valueFromTextFunction ("2 BARS"), 16.0);
    setParam (*processor, ParameterIds::noteDivision, 3.0f);
    // A text that names no division gives back the one set just before, index 3, so a typing error
    // changes nothing.
    EXPECT_DOUBLE_EQ (slider.valueFromTextFunction ("no such thing"), 3.0);

    setParam (*processor, ParameterIds::timeMode, 0.0f);
    // One decimal here, where the hover readout of the same time shows two.
    EXPECT_EQ (slider.textFromValueFunction (500.0), "500.0 ms");
    // The minus sign is dropped, so the text gives 3 and not a negative time.
    EXPECT_DOUBLE_EQ (slider.valueFromTextFunction ("-3"), 3.0);

    recorder->clear();
    slider.setRange (1.0, 4000.0, 0.1);
    // The value is placed without telling any listener, so what the recorder sees comes from the
    // two drag callbacks called by hand.
    slider.setValue (750.0, juce::dontSendNotification);
    slider.onDragStart();
    EXPECT_TRUE (processor->engine.isDelayTimeDragActive());
    slider.onDragEnd();
    EXPECT_FALSE (processor->engine.isDelayTimeDragActive());
    EXPECT_NEAR (rawValue (*processor, ParameterIds::delayMs), 750.0f, 0.01f);
    // The two callbacks leave two closed gestures, not one held open over the whole drag.
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::delayMs), "begin|set|end|begin|set|end");
}

//==============================================================================
TEST_F (MainKnobsFixture, GainKnobAnglesAtTheEndsOfTheRange)
{
    // Repeats the look-and-feel's angle calculation from the knob's value, to check the ends of
    // the sweep without painting. A proportion of 0 gives startAngle and 1 gives endAngle.
    auto angleOf = [] (ImageKnobSlider& knob, ImageRotaryLF& lf)
    {
        return lf.startAngle + (float) kvGainDbToProportion (knob.getValue()) * (lf.endAngle - lf.startAngle);
    };

    auto& g = editor->gain;
    setParam (*processor, ParameterIds::inGainDb, -100.0f);
    setParam (*processor, ParameterIds::outGainDb, 12.0f);
    // The slider follows the parameter without an editor tick. The bottom, -100 dB, is 225 degrees
    // and the top, +12 dB, is 495, so the sweep is 270 degrees. The tolerance is wider than for
    // the image knobs because the sum is done in float.
    EXPECT_NEAR (angleOf (g.inputGainKnob, g.inputGainLookAndFeel), 5.0 * kPi / 4.0, 1.0e-5);
    EXPECT_NEAR (angleOf (g.outputGainKnob, g.outputGainLookAndFeel), 11.0 * kPi / 4.0, 1.0e-5);

    auto& c = readouts().controls.at ("IN_GAIN");
    // The bottom of the range reads as silence, not as -100 dB.
    EXPECT_EQ (c.formatter (c.getter()), "-inf dB");
    EXPECT_EQ (c.colour, juce::Colours::gold);
    EXPECT_EQ (readouts().controls.at ("OUT_GAIN").colour, juce::Colours::cyan);
}

TEST_F (MainKnobsFixture, GainTypeInIsOneGesture)
{
    auto& knob = editor->gain.outputGainKnob;
    recorder->clear();
    knob.mouseDoubleClick (mouseAt (knob, { 5.0f, 5.0f }));
    typeAndPress ("-6", juce::KeyPress::returnKey);
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::outGainDb), "begin|set|end");
    // A gain keeps the typed minus sign, unlike the delay time and the tempo.
    EXPECT_NEAR (rawValue (*processor, ParameterIds::outGainDb), -6.0f, 0.01f);
}

//==============================================================================
TEST_F (MainKnobsFixture, StackedKnobsTakeDragsThroughTheCap)
{
    auto& mk = editor->mainKnobs;
    editor->setVisible (true);   // as a host shows it: only a visible window finds components under a point
    const auto capCentre = mk.mixKnobCap.getBounds().getCentre();
    // The cap lies over the mix knob but must not take the pointer, or the knob under it could not
    // be dragged.
    EXPECT_EQ (editor->getComponentAt (capCentre), &mk.mixKnob);
    // Walking in from the top edge, the ring takes the pointer before the inner knob does.
    const auto ringBounds = mk.crossfeedKnob.getBounds();
    // Walks down the ring's centre line and stops at the first child found. Points where only the
    // editor itself answers are skipped. If nothing is hit before the centre, this stays null and
    // the comparison fails.
    juce::Component* firstHit = nullptr;
    for (int y = ringBounds.getY(); y < ringBounds.getCentreY() && firstHit == nullptr; ++y)
        if (auto* c = editor->getComponentAt (juce::Point<int> (ringBounds.getCentreX(), y)); c != editor.get())
            firstHit = c;
    EXPECT_EQ (firstHit, &mk.crossfeedKnob);

    // 250 px up is half a turn, pi; with the fine modifier a quarter turn.
    mk.mixKnob.setAngle (mk.mixKnob.minAngle);
    // From the left stop at -5pi/6, half a turn ends at pi/6, well inside the stops.
    drag (mk.mixKnob, 250.0f);
    EXPECT_NEAR (mk.mixKnob.angle, -5.0 * kPi / 6.0 + kPi, 1.0e-6);

    mk.mixKnob.setAngle (mk.mixKnob.minAngle);
    drag (mk.mixKnob, 250.0f, kLeftFine);
    // The fine modifier halves the travel, so the same 250 px end at -pi/3.
    EXPECT_NEAR (mk.mixKnob.angle, -5.0 * kPi / 6.0 + kPi / 2.0, 1.0e-6);

    // From the middle, half a turn would reach pi, past the stop at 5pi/6. The angle has to be
    // held there, and the parameter with it at 100.
    mk.mixKnob.setAngle (0.0);
    drag (mk.mixKnob, 250.0f);
    EXPECT_NEAR (mk.mixKnob.angle, 5.0 * kPi / 6.0, 1.0e-6);
    EXPECT_NEAR (rawValue (*processor, ParameterIds::mix), 100.0f, 0.001f);
}

TEST_F (MainKnobsFixture, CrossfeedAtFullAndMixAtZeroAfterConstruction)
{
    setParam (*processor, ParameterIds::crossfeed, 100.0f);
    setParam (*processor, ParameterIds::mix, 0.0f);
    // The values are set before the new editor exists and no tick is run afterwards, so the angles
    // can only come from its construction.
    editor.reset();
    editor.reset (dynamic_cast<Editor*> (processor->createEditor()));
    EXPECT_NEAR (editor->mainKnobs.crossfeedKnob.angle, 5.0 * kPi / 6.0, 1.0e-6);
    EXPECT_NEAR (editor->mainKnobs.mixKnob.angle, -5.0 * kPi / 6.0, 1.0e-6);
}

TEST_F (MainKnobsFixture, HostChangeOfMixMovesTheKnobAfterOneTick)
{
    auto& knob = editor->mainKnobs.mixKnob;
    setParam (*processor, ParameterIds::mix, 50.0f);
    // Before the tick the knob still stands where it was. This check needs a starting mix other
    // than 50, because 50 is the middle, angle 0.
    EXPECT_NE (knob.angle, 0.0);
    editor->timerCallback();
    EXPECT_NEAR (knob.angle, 0.0, 1.0e-6);
}

TEST_F (MainKnobsFixture, DecayLabelAndReadout)
{
    auto& mk = editor->mainKnobs;
    // The switch to -inf comes a little above the bottom of the range: -79.95 still reads as -inf,
    // while -79.9 reads as a number.
    const struct { float dB; const char* label; const char* readout; } cases[] = {
        { -80.0f, "-inf", "-inf dB" }, { -79.95f, "-inf", "-inf dB" }, { -79.9f, "-79.9", "-79.9 dB" }, { -24.0f, "-24.0", "-24.0 dB" },
    };
    for (auto c : cases)
    {
        setParam (*processor, ParameterIds::decayEndDb, c.dB);
        // The label is refreshed by the tick, so each case needs one. The readout beside it is
        // computed from its getter when asked.
        editor->timerCallback();
        EXPECT_EQ (mk.decayLabel.getText(), c.label) << c.dB;
        auto& r = readouts().controls.at ("DECAY");
        EXPECT_EQ (r.formatter (r.getter()), c.readout) << c.dB;
    }

    // The label's double click opens the decay's typed entry beside the knob.
    recorder->clear();
    mk.decayLabel.onDoubleClick();
    ASSERT_TRUE (readouts().editing);
    typeAndPress ("-inf", juce::KeyPress::returnKey);
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::decayEndDb), "begin|set|end");
    // The word -inf is accepted as input and gives the bottom of the range, exactly -80.
    EXPECT_FLOAT_EQ (rawValue (*processor, ParameterIds::decayEndDb), -80.0f);
}

//==============================================================================
TEST_F (MainKnobsFixture, TempoLabelTable)
{
    setParam (*processor, ParameterIds::syncToHost, 0.0f);
    // The label pads the whole part to three digits, so 95.5 reads 095.50 and the width stays the
    // same.
    for (auto [bpm, text] : { std::pair<float, const char*> { 24.0f, "024.00" }, { 95.5f, "095.50" }, { 120.0f, "120.00" }, { 240.0f, "240.00" } })
    {
        setParam (*processor, ParameterIds::bpmManual, bpm);
        editor->timerCallback();
        EXPECT_EQ (editor->tempo.bpmLabel.getText(), text) << bpm;
    }
    // The last case left the tempo at 240, which has to put the knob on its right stop.
    EXPECT_NEAR (editor->tempo.bpmKnob.angle, editor->tempo.bpmKnob.maxAngle, 1.0e-6);
}

TEST_F (MainKnobsFixture, TempoKnobDragWhileSyncedWritesNothing)
{
    setParam (*processor, ParameterIds::syncToHost, 1.0f);
    const auto before = rawValue (*processor, ParameterIds::bpmManual);
    const auto labelBefore = editor->tempo.bpmLabel.getText();
    recorder->clear();

    drag (editor->tempo.bpmKnob, 80.0f);

    // Not even an empty begin and end may reach the host while it owns the tempo.
    EXPECT_TRUE (recorder->events.isEmpty()) << recorder->events.joinIntoString (", ");
    EXPECT_FLOAT_EQ (rawValue (*processor, ParameterIds::bpmManual), before);
    EXPECT_EQ (editor->tempo.bpmLabel.getText(), labelBefore);
    EXPECT_FALSE (processor->engine.isDelayTimeDragActive());
}

TEST_F (MainKnobsFixture, TempoKnobDragUnsyncedSetsTheFlagAndTheLabelAtOnce)
{
    setParam (*processor, ParameterIds::syncToHost, 0.0f);
    auto& knob = editor->tempo.bpmKnob;
    recorder->clear();

    // A drag of 200 px (a 500 px turn) that ends at the middle of the sweep.
    knob.setAngle (-200.0 * 2.0 * kPi / 500.0);
    // The knob was set 0.8pi left of the middle, and 200 px of a 500 px turn bring it back to 0.
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    knob.mouseDown (mouseAt (knob, centre));
    // The flag goes up with the press, before anything has moved.
    EXPECT_TRUE (processor->engine.isDelayTimeDragActive());
    knob.mouseDrag (mouseAt (knob, centre.translated (0.0f, -200.0f)));
    // The label changes inside the drag, with no tick in between. The middle of the sweep is 92.04
    // BPM, far below the middle of a range that ends at 240, so the travel is not linear in BPM.
    EXPECT_EQ (editor->tempo.bpmLabel.getText(), "092.04");
    EXPECT_NEAR (rawValue (*processor, ParameterIds::bpmManual), 92.04f, 0.001f);
    knob.mouseUp (mouseAt (knob, centre, juce::ModifierKeys()));
    EXPECT_FALSE (processor->engine.isDelayTimeDragActive());
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::bpmManual), "begin|set|end");
}

TEST_F (MainKnobsFixture, SyncTurnedOnMidDragStillClosesTheGestureAndClearsTheFlag)
{
    setParam (*processor, ParameterIds::syncToHost, 0.0f);
    auto& knob = editor->tempo.bpmKnob;
    recorder->clear();

    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    knob.mouseDown (mouseAt (knob, centre));
    knob.mouseDrag (mouseAt (knob, centre.translated (0.0f, -20.0f)));
    setParam (*processor, ParameterIds::syncToHost, 1.0f);
    // Whatever the first move wrote has to stay from here on, so the value itself does not matter.
    const auto held = rawValue (*processor, ParameterIds::bpmManual);
    knob.mouseDrag (mouseAt (knob, centre.translated (0.0f, -60.0f)));
    EXPECT_FLOAT_EQ (rawValue (*processor, ParameterIds::bpmManual), held);   // synced: the drag writes nothing more
    knob.mouseUp (mouseAt (knob, centre, juce::ModifierKeys()));

    // The end depends on the gesture opened at the press, not on the sync state at release.
    // Otherwise the host would be left with an open gesture and the engine with a raised flag.
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::bpmManual), "begin|set|end");
    EXPECT_FALSE (processor->engine.isDelayTimeDragActive());

    // And the other way round: a drag that began synced opens nothing, even if sync goes off.
    recorder->clear();
    knob.mouseDown (mouseAt (knob, centre));
    setParam (*processor, ParameterIds::syncToHost, 0.0f);
    knob.mouseDrag (mouseAt (knob, centre.translated (0.0f, -40.0f)));
    knob.mouseUp (mouseAt (knob, centre, juce::ModifierKeys()));
    // The list also holds the sync write made in mid-drag, so only the tempo's own events are
    // compared with nothing.
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::bpmManual), "");
    EXPECT_FALSE (processor->engine.isDelayTimeDragActive());
}

TEST_F (MainKnobsFixture, TempoTypeInFromKnobAndDisplay)
{
    // Sync blocks dragging the tempo, but typing it is still allowed, from the display and from
    // the knob.
    setParam (*processor, ParameterIds::syncToHost, 1.0f);
    recorder->clear();
    editor->tempo.bpmLabel.onDoubleClick();
    ASSERT_TRUE (readouts().editing);
    EXPECT_EQ (field()->getText(), "120.00");
    // The minus sign is ignored and gives 90.
    typeAndPress ("-90", juce::KeyPress::returnKey);
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::bpmManual), "begin|set|end");
    EXPECT_NEAR (rawValue (*processor, ParameterIds::bpmManual), 90.0f, 0.001f);

    auto& knob = editor->tempo.bpmKnob;
    knob.mouseDoubleClick (mouseAt (knob, { 5.0f, 5.0f }));
    ASSERT_TRUE (readouts().editing);
    typeAndPress ("12/8", juce::KeyPress::returnKey);
    // The slash is skipped and the digits on both sides are joined, so 12/8 gives 128.
    EXPECT_NEAR (rawValue (*processor, ParameterIds::bpmManual), 128.0f, 0.001f);
}

//==============================================================================
TEST_F (MainKnobsFixture, TimeModeFlippedMidDragClosesBothGesturesAtMouseUp)
{
    setParam (*processor, ParameterIds::timeMode, 0.0f);
    recorder->clear();
    auto& knob = editor->mainKnobs.delayTimeKnob;
    const auto centre = knob.getLocalBounds().getCentre().toFloat();

    knob.mouseDown (mouseAt (knob, centre));
    knob.mouseDrag (mouseAt (knob, centre.translated (0.0f, -10.0f)));
    // From here the moves go to the division. Its gesture has been open since the press, so the
    // new values need no begin of their own.
    setParam (*processor, ParameterIds::timeMode, 1.0f);   // the host switches to Musical in mid-drag
    knob.mouseDrag (mouseAt (knob, centre.translated (0.0f, -30.0f)));
    knob.mouseUp (mouseAt (knob, centre, juce::ModifierKeys()));

    EXPECT_EQ (eventsOf (*recorder, ParameterIds::delayMs), "begin|set|end");
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::noteDivision), "begin|set|end");
}

TEST_F (MainKnobsFixture, TickTurnsTheTimeKnobsToTheParameterOfTheMode)
{
    auto& mk = editor->mainKnobs;
    setParam (*processor, ParameterIds::timeMode, 1.0f);
    setParam (*processor, ParameterIds::noteDivision, 4.0f);
    setParam (*processor, ParameterIds::predelayAltClock, 1.0f);
    setParam (*processor, ParameterIds::predelayMs, 0.0f);
    editor->timerCallback();

    const auto span = mk.delayTimeKnob.maxAngle - mk.delayTimeKnob.minAngle;
    // Index 4 of 0 to 16 is a quarter of the sweep.
    EXPECT_NEAR (mk.delayTimeKnob.angle, mk.delayTimeKnob.minAngle + span * 4.0 / 16.0, 1.0e-6);
    EXPECT_NEAR (mk.predelayKnob.angle, mk.predelayKnob.minAngle, 1.0e-6);   // milliseconds: 0 ms

    // Without the alternative clock the pre-delay follows the delay into divisions. Its list runs
    // to index 17, one further than the delay's, so 17 is the right stop.
    setParam (*processor, ParameterIds::predelayAltClock, 0.0f);
    setParam (*processor, ParameterIds::predelayDiv, 17.0f);
    editor->timerCallback();
    EXPECT_NEAR (mk.predelayKnob.angle, mk.predelayKnob.maxAngle, 1.0e-6);   // divisions: the last of 18
}

TEST_F (MainKnobsFixture, HoveringShowsTheReadoutAndLeavingHidesIt)
{
    auto& knob = editor->mainKnobs.mixKnob;
    knob.mouseEnter (mouseAt (knob, { 50.0f, 50.0f }, juce::ModifierKeys()));
    EXPECT_EQ (readouts().currentKey, "MIX");
    EXPECT_EQ (readouts().overlay.label.getText(), "100.00 %");
    EXPECT_EQ (readouts().overlay.label.findColour (juce::Label::textColourId), juce::Colours::cyan);
    // A short text must not shrink the box below 96 px.
    EXPECT_GE (readouts().overlay.getWidth(), 96);

    knob.mouseExit (mouseAt (knob, { 200.0f, 50.0f }, juce::ModifierKeys()));
    EXPECT_TRUE (readouts().currentKey.isEmpty());
    EXPECT_FALSE (readouts().overlay.isVisible());

    // Hovering the decay knob shows no overlay: its value is in the label beside it.
    auto& decay = editor->mainKnobs.decayKnob;
    decay.mouseEnter (mouseAt (decay, { 20.0f, 20.0f }, juce::ModifierKeys()));
    EXPECT_TRUE (readouts().currentKey.isEmpty());
}

TEST_F (MainKnobsFixture, GainDragIsTheAttachmentsGesture)
{
    auto& knob = editor->gain.inputGainKnob;
    recorder->clear();
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    knob.mouseDown (mouseAt (knob, centre));
    // Downwards this time, to lower the gain.
    knob.mouseDrag (mouseAt (knob, centre.translated (0.0f, 40.0f)));
    // The slider tells its listeners asynchronously, between mouse events.
    pumpUntil ([&] { return eventsOf (*recorder, ParameterIds::inGainDb) == "begin|set"; });
    // The release comes back to the centre, 40 px above the last move. The gain must stay where
    // the drag left it, at -9 dB.
    knob.mouseUp (mouseAt (knob, centre, juce::ModifierKeys()));

    EXPECT_EQ (eventsOf (*recorder, ParameterIds::inGainDb), "begin|set|end");
    EXPECT_NEAR (rawValue (*processor, ParameterIds::inGainDb), -9.0f, 0.01f);
}
} // namespace main_knobs_test
