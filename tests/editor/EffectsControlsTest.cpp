// The filter, modulation/chorus and tremolo/vibrato knobs, the effect pedal and the main panel's
// selector and toggle buttons, driven on a real editor while a recorder lists what the host sees.

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "support/GestureRecorder.h"
#include "support/Snapshots.h"
#include "support/TestHelpers.h"
#include "ui/ValdrisAssets.h"
#include "support/MouseEvents.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>

namespace effects_controls_test
{

using testing_support::GestureRecorder;
using testing_support::makeProcessor;
using testing_support::pumpUntil;
using testing_support::setParam;
using testing_support::rawValue;

using testing_support::mouseAt;
using testing_support::eventsOf;
using testing_support::valuesOf;

namespace
{
using Editor = KorvaneDelayAudioProcessorEditor;


/** Press at the knob's centre, drag up by dy in steps (running `midway` after the second step), release. */
void drag (RotatingImageLayer& knob, float dy, std::function<void()> midway = {})
{
    // All points are in the knob's own coordinates, and the handlers are called directly, so every
    // write a drag causes has happened by the time this returns.
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    knob.mouseDown (mouseAt (knob, centre));
    for (int i = 1; i <= 4; ++i)
    {
        // With dy = 40 the pointer goes to 10, 20, 30 and 40 pixels above the centre. The midway
        // change therefore comes after 20 pixels and the last two steps run under the new state. A
        // negative dy drags downwards.
        knob.mouseDrag (mouseAt (knob, centre.translated (0.0f, -dy * (float) i / 4.0f)));
        if (i == 2 && midway)
            midway();
    }
    // The release is at the same point as the last step, so it adds no movement of its own. The
    // empty modifiers say that no mouse button is held any more.
    knob.mouseUp (mouseAt (knob, centre.translated (0.0f, -dy), juce::ModifierKeys()));
}

/** A click that begins and ends inside a sticky selector. */
void click (StickySelectorButton& b)
{
    const auto centre = b.getLocalBounds().getCentre().toFloat();
    // Calling the handlers directly makes the click take effect at once, so callers can check the
    // result without pumping messages, unlike with triggerClick().
    b.mouseDown (mouseAt (b, centre));
    b.mouseUp (mouseAt (b, centre, juce::ModifierKeys()));
}

// Undoes the mapping from value to angle: minAngle gives 0, maxAngle gives 1 and the middle of the
// travel 0.5. The result can then be compared with a parameter's normalised value. The two end
// angles must differ.
float proportionOf (const RotatingImageLayer& knob)
{
    return (float) ((knob.angle - knob.minAngle) / (knob.maxAngle - knob.minAngle));
}

// Gives each test its own processor, an editor on it and a recorder of the events it sends. A test
// that needs other starting values sets the parameters and calls openEditor() again.
struct EffectsFixture : public ::testing::Test
{
    void SetUp() override
    {
        // The theme is set before the editor is built, so that construction already runs under a
        // known one.
        ValdrisAssets::chooseTheme (0);
        processor = makeProcessor();
        openEditor();
    }

    void TearDown() override
    {
        // The recorder and the editor both work on the processor, so they go first and the
        // processor last.
        recorder.reset();
        editor.reset();
        processor.reset();
    }

    // Replaces the editor and starts a fresh recording. The new editor is built before reset()
    // deletes the old one, so both exist for a moment. References taken from the old editor are
    // dead afterwards and must be fetched again.
    void openEditor()
    {
        recorder.reset();
        editor.reset (dynamic_cast<Editor*> (processor->createEditor()));
        // Only the width is forced; the height stays as the editor chose it. Tests that depend on
        // exact sizes call setGuiSizePercent() themselves.
        editor->setSize (1100, editor->getHeight());
        // The recorder comes last, so nothing sent while the editor is built or resized shows up
        // in a test's events.
        recorder = std::make_unique<GestureRecorder> (*processor);
    }

    // The reference belongs to the current editor and does not outlive the next openEditor().
    HoverOverlayManager& readouts() { return *editor->hoverOverlayManager; }
    juce::String readout (const char* key)
    {
        // The text is made anew from the getter on each call, so a test can change a parameter and
        // read the new text without a timer tick in between.
        auto& c = readouts().controls.at (key);
        return c.formatter (c.getter());
    }

    // Members are destroyed in reverse order, so this order of declaration also lets the processor
    // outlive the editor and the recorder.
    std::unique_ptr<KorvaneDelayAudioProcessor> processor;
    std::unique_ptr<Editor> editor;
    std::unique_ptr<GestureRecorder> recorder;
};
} // namespace

//==============================================================================
// Knob pairs

TEST_F (EffectsFixture, ModRateKnobFollowsFxSel1AtConstructionAndInTheDrag)
{
    // All three are set before the editor is rebuilt, because the knob's position at construction
    // is under test. The rates differ (0.2 and 0.8), so the angle tells which one the knob took.
    setParam (*processor, ParameterIds::fxsel1, 1.0f);
    setParam (*processor, ParameterIds::modRate, 0.2f);
    setParam (*processor, ParameterIds::chorusRate, 0.8f);
    openEditor();

    EXPECT_NEAR (proportionOf (editor->effects.modRateKnob), 0.8f, 1.0e-4f);

    // Dragging down must lower the chorus rate from 0.8, while the mod rate keeps its 0.2 and sees
    // no event at all.
    drag (editor->effects.modRateKnob, -40.0f);
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::chorusRate), "begin|set|end");
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::modRate), "");
    EXPECT_LT (rawValue (*processor, ParameterIds::chorusRate), 0.8f);
    EXPECT_FLOAT_EQ (rawValue (*processor, ParameterIds::modRate), 0.2f);
}

TEST_F (EffectsFixture, SelectorFlipsMidDragEndTheGesturesThatBegan)
{
    auto& fx = editor->effects;

    // FXSEL1 flips: the mod-rate drag stays on MOD_RATE_HZ.
    setParam (*processor, ParameterIds::fxsel1, 0.0f);
    // Setting up the selector is a parameter change too, so the record is emptied after it and
    // before the drag.
    recorder->clear();
    // FXSEL1 changes after the second of four steps. If the knob looked up its target at every
    // step, the last two would write the chorus rate without a begin, and the host would see a
    // broken gesture.
    drag (fx.modRateKnob, 40.0f, [this] { setParam (*processor, ParameterIds::fxsel1, 1.0f); });
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::modRate), "begin|set|end");
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::chorusRate), "");

    // FXSEL2 flips: the depth drag stays on TREM_DEPTH_PC.
    setParam (*processor, ParameterIds::fxsel2, 0.0f);
    recorder->clear();
    drag (fx.tremDepthKnob, 40.0f, [this] { setParam (*processor, ParameterIds::fxsel2, 1.0f); });
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::tremMixPc), "begin|set|end");
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::vibMixPc), "");

    // FXSEL2 flips back during a rate drag: both tremolo rate parameters are begun and ended.
    recorder->clear();
    // The drag before left FXSEL2 at 1, so it has to go back to 0 for this one to start on the
    // tremolo.
    setParam (*processor, ParameterIds::fxsel2, 0.0f);
    recorder->clear();
    drag (fx.tremRateKnob, 40.0f, [this] { setParam (*processor, ParameterIds::fxsel2, 1.0f); });
    // Only the first and last events are checked. Which of the two parameters receives the values
    // between them depends on the time mode and the ALT clock, and this test has not set either
    // yet.
    EXPECT_TRUE (eventsOf (*recorder, ParameterIds::tremRate).startsWith ("begin"));
    EXPECT_TRUE (eventsOf (*recorder, ParameterIds::tremRate).endsWith ("end"));
    EXPECT_TRUE (eventsOf (*recorder, ParameterIds::tremDiv).startsWith ("begin"));
    EXPECT_TRUE (eventsOf (*recorder, ParameterIds::tremDiv).endsWith ("end"));
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::vibRate), "");
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::vibDiv), "");

    // The time mode flips mid-drag: the gesture spans both parameters, each step writes the one in force.
    setParam (*processor, ParameterIds::fxsel2, 0.0f);
    setParam (*processor, ParameterIds::timeMode, 0.0f);
    recorder->clear();
    // The steps at 15 and 30 pixels run in Milliseconds mode, those at 45 and 60 in Musical mode.
    // Each parameter gets values from only one half, yet both need their begin at the press and
    // their end at the release.
    drag (fx.tremRateKnob, 60.0f, [this] { setParam (*processor, ParameterIds::timeMode, 1.0f); });
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::tremRate), "begin|set|end");
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::tremDiv), "begin|set|end");
}

// The knob shows the rate when the time mode and the ALT clock are equal (both 0 or both 1), and
// the division when they differ. The table covers all four pairs.
TEST_F (EffectsFixture, TremRateStartingPosition)
{
    // In each row the rate and the division give clearly different positions, such as 0.3 against
    // 7 / 19 = 0.368, so taking the wrong source fails the check.
    struct Case { float timeMode, altClock; int divIndex; float rate; float expected; };
    const Case cases[] = {
        { 1.0f, 1.0f, 7, 0.3f, 0.3f },             // Musical with ALT on: the rate
        { 1.0f, 0.0f, 7, 0.3f, 7.0f / 19.0f },     // Musical with ALT off: the division, 20 choices at 7
        { 0.0f, 0.0f, 3, 0.6f, 0.6f },             // Milliseconds, ALT off: the rate
        { 0.0f, 1.0f, 3, 0.6f, 3.0f / 19.0f },     // Milliseconds, ALT on: the division
    };
    // Twenty choices leave 19 intervals, which is where the 19 in the expected values comes from.
    // With another number of choices those fractions would be wrong, so the test stops here.
    ASSERT_EQ (processor->apvts.getParameter (ParameterIds::tremDiv)->getNumSteps(), 20);

    for (const auto& c : cases)
    {
        // FXSEL2 at 0 keeps the shared knob on the tremolo; at 1 it would stand for the vibrato.
        setParam (*processor, ParameterIds::fxsel2, 0.0f);
        setParam (*processor, ParameterIds::timeMode, c.timeMode);
        setParam (*processor, ParameterIds::tremAltClock, c.altClock);
        setParam (*processor, ParameterIds::tremDiv, (float) c.divIndex);
        setParam (*processor, ParameterIds::tremRate, c.rate);
        // The starting position is set at construction, so each row needs a new editor.
        openEditor();
        EXPECT_NEAR (proportionOf (editor->effects.tremRateKnob), c.expected, 1.0e-4f) << c.timeMode << " " << c.altClock;
    }
}

TEST_F (EffectsFixture, TypedTremRateInDivisionModeChangesNothing)
{
    // Musical mode with the ALT clock off is one of the two pairs in which the knob stands for a
    // division and not for a rate in hertz.
    setParam (*processor, ParameterIds::timeMode, 1.0f);
    setParam (*processor, ParameterIds::tremAltClock, 0.0f);
    setParam (*processor, ParameterIds::fxsel2, 0.0f);
    recorder->clear();

    EXPECT_EQ (readout ("TREM_RATE"), "1/16");
    // The double click that would open the text entry is called directly, and no entry may open.
    editor->effects.tremRateKnob.onDoubleClick();
    EXPECT_FALSE (readouts().editing);
    // The setter is called as well, past the text entry, to show that it refuses the value by
    // itself.
    readouts().controls.at ("TREM_RATE").setter (0.9f);
    // The whole record must be empty, so neither the rate nor the division, nor any other
    // parameter, was touched.
    EXPECT_TRUE (recorder->events.isEmpty()) << recorder->text();

    // The ALT clock turns the same entry to hertz; a typed value then lands.
    setParam (*processor, ParameterIds::tremAltClock, 1.0f);
    // Nothing in this test has set the rate, so this is its starting value. It also shows that the
    // 0.9 above left no trace.
    EXPECT_EQ (readout ("TREM_RATE"), "10.0 Hz");
    readouts().controls.at ("TREM_RATE").setter (0.5f);
    EXPECT_FLOAT_EQ (rawValue (*processor, ParameterIds::tremRate), 0.5f);
}

TEST_F (EffectsFixture, ReadoutsFollowTheSelectors)
{
    setParam (*processor, ParameterIds::fxsel1, 1.0f);
    // The key names the readout entry the shared knob uses at the moment. It changes with the
    // selector at once, without a timer tick.
    EXPECT_EQ (editor->effects.modRateKey(), "CHORUS_RATE");
    EXPECT_EQ (readouts().controls.at ("CHORUS_RATE").colour, juce::Colours::cyan);
    EXPECT_EQ (readout ("CHORUS_RATE"), "0.50 Hz");
    setParam (*processor, ParameterIds::fxsel1, 0.0f);
    EXPECT_EQ (editor->effects.modRateKey(), "MOD_RATE");
    EXPECT_EQ (readout ("MOD_RATE"), "0.32 Hz");

    setParam (*processor, ParameterIds::fxsel2, 1.0f);
    // The vibrato follows the same rule as the tremolo: Musical with its own ALT clock off reads
    // as a division.
    setParam (*processor, ParameterIds::timeMode, 1.0f);
    setParam (*processor, ParameterIds::vibAltClock, 0.0f);
    EXPECT_EQ (editor->effects.tremRateKey(), "VIB_RATE");
    EXPECT_EQ (readout ("VIB_RATE"), "1/32");
    EXPECT_EQ (readouts().controls.at ("VIB_DEPTH").colour, juce::Colours::gold);
}

TEST_F (EffectsFixture, FilterDragSnapsToTheGridAndTicksLeaveItAlone)
{
    recorder->clear();
    drag (editor->filters.hpfKnob, 37.0f);
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::hpfHz), "begin|set|end");
    const float hz = rawValue (*processor, ParameterIds::hpfHz);
    // The grid is a hundredth of a hertz, so a hundred times the value must be a whole number:
    // 123.45 Hz gives 12345. The tolerance leaves room for float rounding.
    EXPECT_NEAR (hz * 100.0f, std::round (hz * 100.0f), 1.0e-2f);
    const double angle = editor->filters.hpfKnob.angle;
    // The tick turns knobs to their parameters. After a drag the two already agree, so the angle
    // must stay exactly the same, or the knob would creep under the user's hand.
    editor->timerCallback();
    EXPECT_EQ (editor->filters.hpfKnob.angle, angle);

    // This is the other direction: a parameter changed from outside reaches its knob with the next
    // tick.
    setParam (*processor, ParameterIds::lpfHz, 1000.0f);
    editor->timerCallback();
    // Comparing with the normalised value keeps the check free of the shape of the filter's
    // frequency range.
    EXPECT_NEAR (proportionOf (editor->filters.lpfKnob),
                 processor->apvts.getParameter (ParameterIds::lpfHz)->getValue(), 1.0e-4f);
    EXPECT_EQ (readout ("LPF"), "1.00 kHz");
}

//==============================================================================
// Selector and toggle buttons

TEST_F (EffectsFixture, SlopeSelectorWritesItsChoice)
{
    auto& lpf3 = editor->filters.lpfSlopeButtons[3];
    EXPECT_EQ (lpf3.getTooltip(), "LPF -48 dB/oct");
    EXPECT_EQ (editor->filters.hpfSlopeButtons[0].getTooltip(), "HPF -6 dB/oct");
    recorder->clear();
    click (lpf3);
    // Comparing the full text also proves that no other parameter was touched. The recorder lists
    // normalised values, hence 0.7500 and not the index 3.
    EXPECT_EQ (recorder->text(), "LPF_SLOPE begin | LPF_SLOPE 0.7500 | LPF_SLOPE end");
    EXPECT_TRUE (lpf3.selected);
}

TEST_F (EffectsFixture, ToggleThreshold)
{
    // A value of 0.5 already counts as on, so the click writes 0; 0.49 still counts as off, so the
    // click writes 1.
    struct Case { float normalised; const char* written; };
    const Case cases[] = { { 0.5f, "0.0000" }, { 0.49f, "1.0000" } };
    for (const auto& c : cases)
    {
        for (const char* id : { ParameterIds::fxsel1, ParameterIds::fxsel2, ParameterIds::syncToHost })
        {
            // The value is set in normalised form to place it right at the threshold, and the
            // record is cleared afterwards so that only the click's own events remain.
            processor->apvts.getParameter (id)->setValueNotifyingHost (c.normalised);
            recorder->clear();
            // The casts to the common base class give all branches of the choice one type.
            juce::Button& b = juce::String (id) == ParameterIds::fxsel1 ? (juce::Button&) editor->effects.fxSelect1Button
                            : juce::String (id) == ParameterIds::fxsel2 ? (juce::Button&) editor->effects.fxSelect2Button
                                                            : (juce::Button&) editor->tempo.syncToHostButton;
            b.triggerClick();
            const auto expected = juce::String (id) + " begin | " + id + " " + c.written + " | " + id + " end";
            // triggerClick() only posts the click, so messages have to run before anything is
            // written. The check after the wait prints the actual text if it never matched.
            pumpUntil ([&] { return recorder->text() == expected; });
            EXPECT_EQ (recorder->text(), expected) << c.normalised;
        }
    }
}

TEST_F (EffectsFixture, KillPadWritesWhilePressed)
{
    for (auto* pad : { &editor->buttons.dryKillButton, &editor->buttons.wetKillButton })
    {
        const juce::String id = pad == &editor->buttons.dryKillButton ? ParameterIds::drykill : ParameterIds::wetkill;
        recorder->clear();
        // setState() reports the change before it returns. Going down writes 1 and coming back up
        // writes 0, each as a complete gesture, so no gesture stays open while the pad is held.
        pad->setState (juce::Button::buttonDown);
        pad->setState (juce::Button::buttonNormal);
        EXPECT_EQ (eventsOf (*recorder, id), "begin|set|end|begin|set|end");
        EXPECT_EQ (valuesOf (*recorder, id).joinIntoString (","), "1.0000,0.0000");

        // A hover without a button writes 0, a whole gesture each time.
        recorder->clear();
        pad->setState (juce::Button::buttonOver);
        EXPECT_EQ (recorder->text(), id + " begin | " + id + " 0.0000 | " + id + " end");
        // Puts the pad back to rest. What this records is not checked, and the next round starts
        // with an empty record.
        pad->setState (juce::Button::buttonNormal);
    }
}

TEST_F (EffectsFixture, TimeModeToggleTwiceIsTwoGesturesAndTheFirstValue)
{
    // The editor is opened after the mode is set, so it starts in Musical and the first toggle
    // must lead to Milliseconds.
    setParam (*processor, ParameterIds::timeMode, 1.0f);
    openEditor();
    recorder->clear();

    editor->toggleTimeMode();
    EXPECT_FALSE (editor->tempo.timeModeMusical);
    EXPECT_FLOAT_EQ (rawValue (*processor, ParameterIds::timeMode), 0.0f);
    editor->toggleTimeMode();
    // After two toggles the flag, the LED and the parameter must all be back at Musical. If one
    // lagged behind, the panel would show a mode that is not in force.
    EXPECT_TRUE (editor->tempo.timeModeMusical);
    EXPECT_TRUE (editor->tempo.timeModeLedMusical);
    EXPECT_FLOAT_EQ (rawValue (*processor, ParameterIds::timeMode), 1.0f);
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::timeMode), "begin|set|end|begin|set|end");
}

TEST_F (EffectsFixture, ConstructionEmitsNoGesture)
{
    setParam (*processor, ParameterIds::fxsel1, 1.0f);
    setParam (*processor, ParameterIds::fxsel2, 1.0f);
    // The fixture's editor goes first, so that any event seen below comes from the new one.
    editor.reset();
    // The fixture's own recorder starts after construction. This one has to exist before the
    // editor is created to catch what construction sends.
    GestureRecorder watcher (*processor);
    std::unique_ptr<Editor> e (dynamic_cast<Editor*> (processor->createEditor()));
    e->timerCallback();
    // The editor is destroyed before the check, so events sent while closing it count too.
    e.reset();
    EXPECT_TRUE (watcher.events.isEmpty()) << watcher.text();
}

TEST_F (EffectsFixture, HelpRoundTripFromClosedDockAndHiddenStrip)
{
    // Runs the dock's animation by hand, without waiting for real time. The limit of 200 steps
    // keeps a dock that never comes to rest from hanging the test.
    auto settle = [this]
    {
        for (int i = 0; i < 200 && editor->matrix.matrixDock.isTimerRunning(); ++i)
            editor->matrix.matrixDock.timerCallback();
    };
    editor->setGuiSizePercent (100.0);
    settle();
    // The round trip is only meaningful from this closed state, so the test stops if the editor
    // starts differently. The height of 420 is the mark for both comparisons below.
    ASSERT_FALSE (editor->chStrip.chStripVisible);
    ASSERT_FALSE (editor->matrix.isLeverOpen());
    ASSERT_EQ (editor->getHeight(), 420);

    editor->buttons.helpButton.triggerClick();
    // The click is only posted, so help mode must first switch on; only then is there a dock
    // movement for settle() to finish.
    pumpUntil ([this] { return editor->buttons.helpModeActive; });
    settle();
    EXPECT_TRUE (editor->buttons.helpModeActive);
    EXPECT_TRUE (editor->chStrip.chStripVisible);
    EXPECT_TRUE (editor->matrix.isLeverOpen());
    EXPECT_GT (editor->getHeight(), 420);
    EXPECT_TRUE (editor->helpOverlay.isVisible());
    EXPECT_EQ (editor->buttons.helpButton.getTooltip(), "Exit Help!");

    editor->buttons.helpButton.triggerClick();
    pumpUntil ([this] { return ! editor->buttons.helpModeActive; });
    settle();
    // Help opened both panels itself, so leaving it must close both again and bring back the exact
    // starting height.
    EXPECT_FALSE (editor->buttons.helpModeActive);
    EXPECT_FALSE (editor->chStrip.chStripVisible);
    EXPECT_FALSE (editor->matrix.isLeverOpen());
    EXPECT_EQ (editor->getHeight(), 420);
    EXPECT_FALSE (editor->helpOverlay.isVisible());
}

//==============================================================================
// The pedal

TEST_F (EffectsFixture, PedalWaveTogglesOnlyTheShownEffect)
{
    editor->setChorusPedalVisible (true);
    click (editor->pedal.pedalEffectSelectors[2]);
    EXPECT_EQ (editor->pedal.currentPedalEffect, PedalSection::tremolo);
    // Choosing the effect is part of the set-up, so its events are dropped before the wave button
    // is tested.
    recorder->clear();

    click (editor->pedal.pedalWaveButton);
    EXPECT_EQ (recorder->text(), "TREM_WAVE begin | TREM_WAVE 1.0000 | TREM_WAVE end");
    click (editor->pedal.pedalWaveButton);
    // The record is not cleared between the two clicks, so the events checked next hold both
    // gestures.
    EXPECT_FLOAT_EQ (rawValue (*processor, ParameterIds::tremWave), 0.0f);
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::tremWave), "begin|set|end|begin|set|end");
    for (const char* other : { ParameterIds::chorusWave, ParameterIds::modWave, ParameterIds::vibWave })
        EXPECT_EQ (eventsOf (*recorder, other), "") << other;
}

TEST_F (EffectsFixture, PedalOpenButtonOnlyWhileHiddenAndNewEditorsStartOnChorus)
{
    auto& pd = editor->pedal;
    EXPECT_FALSE (pd.chorusPedalVisible);
    EXPECT_TRUE (pd.pedalOpenButton.isVisible());
    pd.pedalOpenButton.triggerClick();
    pumpUntil ([&] { return pd.chorusPedalVisible; });
    EXPECT_TRUE (pd.chorusPedalVisible);
    EXPECT_FALSE (pd.pedalOpenButton.isVisible());
    EXPECT_TRUE (pd.pedalBackground.isVisible());

    // The close button turns fully transparent while held down and comes back on release.
    pd.pedalCloseButton.setState (juce::Button::buttonDown);
    EXPECT_EQ (pd.pedalCloseButton.getAlpha(), 0.0f);
    pd.pedalCloseButton.setState (juce::Button::buttonNormal);
    EXPECT_EQ (pd.pedalCloseButton.getAlpha(), 1.0f);
    pd.pedalCloseButton.triggerClick();
    pumpUntil ([&] { return ! pd.chorusPedalVisible; });
    EXPECT_FALSE (pd.chorusPedalVisible);
    EXPECT_TRUE (pd.pedalOpenButton.isVisible());

    // The old editor is left on another effect. The new one must still start on the chorus, so the
    // choice belongs to the editor and is not carried over.
    pd.currentPedalEffect = PedalSection::vibrato;
    openEditor();
    EXPECT_EQ (editor->pedal.currentPedalEffect, PedalSection::chorus);
}

TEST_F (EffectsFixture, PedalKnobsStandForTheShownEffect)
{
    EXPECT_EQ (readout ("PEDAL_SPREAD"), "100.0 %");
    EXPECT_EQ (readout ("PEDAL_DELAY"), "15.00 ms");
    EXPECT_EQ (readout ("PEDAL_DEPTH"), "100.0 %");

    setParam (*processor, ParameterIds::tremFloorPc, 37.0f);
    // The field is set directly because the readouts look at it on every read; neither a click nor
    // an open pedal is needed.
    editor->pedal.currentPedalEffect = PedalSection::tremolo;
    EXPECT_EQ (readout ("PEDAL_DELAY"), "37.0 %");
    editor->pedal.currentPedalEffect = PedalSection::vibrato;
    EXPECT_EQ (readout ("PEDAL_DELAY"), "0.00 ms");
    // No effect has the number 9. The readout falls back to the chorus and shows the same 15.00 ms
    // as at the start.
    editor->pedal.currentPedalEffect = 9;
    EXPECT_EQ (readout ("PEDAL_DELAY"), "15.00 ms");

    // A drag ends on the parameter it began on, even if the effect on show changes meanwhile.
    editor->setChorusPedalVisible (true);
    editor->pedal.currentPedalEffect = PedalSection::mod;
    recorder->clear();
    // The pedal changes from mod to chorus halfway through. The parameter found at the press keeps
    // all the steps and the end, and the chorus spread sees nothing.
    drag (editor->pedal.pedalKnobs[0], 40.0f, [this] { editor->pedal.currentPedalEffect = PedalSection::chorus; });
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::modSpreadPc), "begin|set|end");
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::chorusSpreadPc), "");
}

TEST_F (EffectsFixture, PedalPicturesOfTheFourEffects)
{
    editor->setGuiSizePercent (100.0);
    editor->setChorusPedalVisible (true);
    // The names stand in the order of the effect numbers, because k picks the selector, the
    // effect, its parameters and the file name alike.
    const char* names[4] = { "chorus", "mod", "tremolo", "vibrato" };
    for (int k = 0; k < 4; ++k)
    {
        click (editor->pedal.pedalEffectSelectors[(size_t) k]);
        // The tick has to come before the checks and the pictures, since it is what turns the
        // knobs to the newly chosen effect.
        editor->timerCallback();
        EXPECT_EQ (editor->pedal.currentPedalEffect, k);
        // The tick turns the three knobs to the shown effect's parameters.
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_NEAR (proportionOf (editor->pedal.pedalKnobs[(size_t) slot]),
                         processor->apvts.getParameter (PedalSection::slotParameter (k, slot))->getValue(), 1.0e-4f) << k << " " << slot;

        // The whole window, and the pedal alone at twice the size.
        const std::pair<juce::Image, juce::String> pictures[] = {
            { editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f), juce::String ("pedal-") + names[k] },
            { editor->createComponentSnapshot (editor->pedal.pedalBackground.getBounds(), true, 2.0f), juce::String ("pedal-zoom-") + names[k] },
        };
        // Only the writing of the two files per effect is checked here; what the pictures show is
        // for a person to judge.
        for (const auto& [image, name] : pictures)
            ASSERT_TRUE (testing_support::writeSnapshotPng (image, "editor-snapshots/" + name + ".png"));
    }
}

//==============================================================================
// Legacy sliders and the time set-up

TEST_F (EffectsFixture, LegacySlidersAreHiddenAndClickThrough)
{
    editor->setGuiSizePercent (100.0);
    auto& lg = editor->hiddenSliders;
    for (juce::Component* c : { (juce::Component*) &lg.timeSlider, (juce::Component*) &lg.modDepthSlider, (juce::Component*) &lg.modRateSlider,
                                (juce::Component*) &lg.classicSliders[0], (juce::Component*) &lg.classicExtraSlider })
    {
        EXPECT_FALSE (c->isVisible());
        // A slider with no area has no point to hit, so the hit test is left out for it.
        if (c->getWidth() > 0 && c->getHeight() > 0)
        {
            auto* hit = editor->getComponentAt (c->getBounds().getCentre());
            EXPECT_NE (hit, c);
        }
    }
    EXPECT_EQ (lg.modRateSlider.getMaximum(), 1.0);
    EXPECT_EQ (lg.modRateSlider.getTextValueSuffix(), " Hz");
    EXPECT_EQ (lg.timeLabel.getText(), "Time");

    // With notification in Milliseconds mode the slider writes "DELAY_MS" without a gesture.
    setParam (*processor, ParameterIds::timeMode, 0.0f);
    recorder->clear();
    // setValue() limits a value to the slider's range. The Musical set-up ends at 16, so the range
    // is widened by hand to let 750 through.
    lg.timeSlider.setRange (1.0, 4000.0, 0.1);
    // Synchronous notification runs the slider's callback before this line returns, so the
    // parameter can be read at once.
    lg.timeSlider.setValue (750.0, juce::sendNotificationSync);
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::delayMs), "set");
    EXPECT_NEAR (rawValue (*processor, ParameterIds::delayMs), 750.0f, 0.05f);
}

TEST_F (EffectsFixture, TimeSliderAndTempoKnobSetUpByMode)
{
    // The tempo knob is enabled only in Musical mode without host sync. The slider runs to 4000 ms
    // in Milliseconds mode and to 16, with no suffix, in Musical mode.
    struct Case { float timeMode, sync; bool bpmEnabled; double max; const char* suffix; };
    const Case cases[] = {
        { 0.0f, 0.0f, false, 4000.0, " ms" },
        { 1.0f, 0.0f, true, 16.0, "" },
        { 1.0f, 1.0f, false, 16.0, "" },
    };
    for (const auto& c : cases)
    {
        setParam (*processor, ParameterIds::timeMode, c.timeMode);
        setParam (*processor, ParameterIds::syncToHost, c.sync);
        // Both values are set in every case and lie far apart (500 and 10), so the slider's value
        // shows which parameter it was filled from.
        setParam (*processor, ParameterIds::delayMs, 500.0f);
        setParam (*processor, ParameterIds::noteDivision, 10.0f);
        // The ranges and the enabled state are checked as construction leaves them, so each case
        // gets a new editor.
        openEditor();
        auto& s = editor->hiddenSliders.timeSlider;
        EXPECT_EQ (editor->tempo.bpmKnob.isEnabled(), c.bpmEnabled) << c.timeMode << c.sync;
        EXPECT_EQ (s.getMaximum(), c.max);
        EXPECT_EQ (s.getTextValueSuffix(), c.suffix);
        EXPECT_NEAR (s.getValue(), c.timeMode == 0.0f ? 500.0 : 10.0, 0.05);
        EXPECT_EQ (editor->tempo.bpmLabel.findColour (juce::Label::textColourId), juce::Colours::black);
    }
}
} // namespace effects_controls_test
