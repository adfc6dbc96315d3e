// The value overlay and its type-in field on a real editor: what the host sees when the editor
// closes over an open field, what typed texts set, what the overlay shows while the tick refreshes
// it, and whether the field shows the whole text it opens with.

#include "support/BareXServer.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "support/EditorFixture.h"
#include "support/GestureRecorder.h"
#include "support/MouseEvents.h"
#include "support/Snapshots.h"
#include "support/TestHelpers.h"
#include "ui/TextMeasure.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <optional>
#include <typeinfo>

namespace type_in_and_readout_test
{

using testing_support::eventsOf;
using testing_support::GestureRecorder;
using testing_support::mouseAt;
using testing_support::pumpMessages;
using testing_support::pumpPostedMessages;
using testing_support::pumpUntil;
using testing_support::rawValue;
using testing_support::setParam;

namespace
{
struct TypeInFixture : testing_support::OpenEditorFixture
{
    void SetUp() override
    {
        openEditor();
        editor->setSize (1100, editor->getHeight());
        recorder = std::make_unique<GestureRecorder> (*processor);
    }

    void TearDown() override
    {
        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();
        recorder.reset();
        OpenEditorFixture::TearDown();
    }

    HoverOverlayManager& readouts() { return *editor->hoverOverlayManager; }
    ValueOverlay& overlay() { return readouts().overlay; }
    juce::TextEditor* field() { return overlay().label.getCurrentTextEditor(); }

    void typeAndPress (const juce::String& text, int key)
    {
        ASSERT_NE (field(), nullptr);
        field()->setText (text, false);
        field()->keyPressed (juce::KeyPress (key));
        pumpUntil ([this] { return ! readouts().editing; });
        pumpPostedMessages();   // a slider tells its listeners asynchronously
    }

    /** Puts the editor on screen so that the mouse can be over its knobs, as in a host. */
    void showOnDesktop()
    {
        testing_support::allowUndecoratedWindowsOnBareXServer();
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpUntil ([this] { return editor->isShowing(); });
    }

    /** Moves the (main) mouse over `c` through the window, as the platform reports a move: the
        component under the mouse gets its enter, and isMouseOver answers true for it. */
    void moveMouseOver (juce::Component& c)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        // Two points of `c` that no child covers: a repeated move goes to the other one, since a
        // warp to where the pointer already is reports no motion.
        std::vector<juce::Point<int>> spots;
        for (int y = 0; y < c.getHeight() && spots.size() < 2; y += 2)
            for (int x = 0; x < c.getWidth() && spots.size() < 2; x += 2)
            {
                const auto p = editor->getLocalPoint (&c, juce::Point<int> (x, y));
                if (editor->getComponentAt (p) == &c)
                    spots.push_back (editor->localPointToGlobal (p));
            }
        ASSERT_FALSE (spots.empty()) << "no visible point of " << c.getName();
        juce::Desktop::setMousePosition (spots[0]);
        // The pointer warp and the server's answer wait in Xlib's queues until something flushes
        // them; a paint does, and an idle editor paints nothing of its own accord. A busy X server
        // can be late with the motion event: the pointer moves again every 200 ms, for up to 10 s.
        for (int i = 0; i < 1000 && ! c.isMouseOver (true); ++i)
        {
            if (i > 0 && i % 20 == 0)
                juce::Desktop::setMousePosition (spots[(size_t) (i / 20) % spots.size()]);
            c.repaint();
            pumpMessages (10);
        }
        auto src = juce::Desktop::getInstance().getMainMouseSource();
        ASSERT_TRUE (c.isMouseOver (true)) << "under mouse: " << (src.getComponentUnderMouse() ? typeid (*src.getComponentUnderMouse()).name() : "none")
                                           << " at " << src.getScreenPosition().toString() << " want " << spots[0].toString();
    }

    /** True when the overlay's label has room for its whole text (no "..." in place of letters). */
    ::testing::AssertionResult labelShowsWholeText()
    {
        auto& l = overlay().label;
        const auto border = l.getBorderSize();
        const auto room = (float) (l.getWidth() - border.getLeftAndRight());
        const auto need = kvTextWidth (l.getFont(), l.getText());
        if (need <= room)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "\"" << l.getText() << "\" needs " << need << " px, the label has " << room;
    }

    /** True when the open field has room for its whole text. */
    ::testing::AssertionResult fieldShowsWholeText()
    {
        auto* ed = field();
        if (ed == nullptr)
            return ::testing::AssertionFailure() << "no field open";
        const auto room = (float) (ed->getWidth() - ed->getBorder().getLeftAndRight() - ed->getLeftIndent());
        const auto need = kvTextWidth (ed->getFont(), ed->getText());
        if (need <= room)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "\"" << ed->getText() << "\" needs " << need << " px, the field has " << room;
    }

    /** The overlay and what lies around it, for a person to look at. */
    void snapshotOverlay (const juce::String& name)
    {
        const auto area = overlay().getBounds().expanded (30, 12).getIntersection (editor->getLocalBounds());
        EXPECT_TRUE (testing_support::writeSnapshotPng (editor->createComponentSnapshot (area), "value-overlay/" + name + ".png", 3));
    }

    std::unique_ptr<GestureRecorder> recorder;
};
} // namespace

//==============================================================================
// Every gesture the editor opens is closed when it goes away.

TEST_F (TypeInFixture, ClosingTheEditorOverAnOpenTypeInEndsItsGesture)
{
    struct Case { const char* name; const char* paramID; std::function<void (KorvaneDelayAudioProcessorEditor&)> open; };
    const Case cases[] = {
        { "delay time", ParameterIds::delayMs, [] (auto& e) { auto& k = e.mainKnobs.delayTimeKnob; k.mouseDoubleClick (mouseAt (k, { 10.0f, 10.0f })); } },
        { "input gain", ParameterIds::inGainDb, [] (auto& e) { auto& k = e.gain.inputGainKnob; k.mouseDoubleClick (mouseAt (k, { 5.0f, 5.0f })); } },
        { "feedback", ParameterIds::feedback, [] (auto& e) { auto& k = e.mainKnobs.feedbackKnob; k.mouseDoubleClick (mouseAt (k, { 10.0f, 10.0f })); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setParam (*processor, ParameterIds::timeMode, 0.0f);
        recorder->clear();
        c.open (*editor);
        ASSERT_TRUE (readouts().editing);
        // The field grabs the keyboard focus a moment later, on a timer this wait outlasts: the
        // grab has run when the editor goes, as after a user's pause.
        pumpMessages (30);

        editor.reset();
        pumpUntil ([&] { return eventsOf (*recorder, c.paramID) == "begin|end"; });

        EXPECT_EQ (eventsOf (*recorder, c.paramID), "begin|end");

        editor.reset (dynamic_cast<KorvaneDelayAudioProcessorEditor*> (processor->createEditor()));
        editor->setSize (1100, editor->getHeight());
    }
}

TEST_F (TypeInFixture, ClosingTheEditorDuringAKnobDragEndsItsGesture)
{
    setParam (*processor, ParameterIds::timeMode, 0.0f);
    struct Case { const char* name; const char* paramID; RotatingImageLayer* (*knob) (KorvaneDelayAudioProcessorEditor&); };
    const Case cases[] = {
        { "delay time", ParameterIds::delayMs, [] (KorvaneDelayAudioProcessorEditor& e) { return &e.mainKnobs.delayTimeKnob; } },
        { "feedback", ParameterIds::feedback, [] (KorvaneDelayAudioProcessorEditor& e) { return &e.mainKnobs.feedbackKnob; } },
        { "LPF", ParameterIds::lpfHz, [] (KorvaneDelayAudioProcessorEditor& e) { return &e.filters.lpfKnob; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        recorder->clear();
        auto& knob = *c.knob (*editor);
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        knob.mouseDown (mouseAt (knob, centre));
        knob.mouseDrag (mouseAt (knob, centre.translated (0.0f, -30.0f)));

        editor.reset();   // the host closes the window before the button comes up
        pumpUntil ([&] { return eventsOf (*recorder, c.paramID) == "begin|set|end"; });
        EXPECT_EQ (eventsOf (*recorder, c.paramID), "begin|set|end");

        editor.reset (dynamic_cast<KorvaneDelayAudioProcessorEditor*> (processor->createEditor()));
        editor->setSize (1100, editor->getHeight());
    }

    // A gain knob: a slider whose attachment began the gesture.
    recorder->clear();
    auto& gainKnob = editor->gain.inputGainKnob;
    const auto centre = gainKnob.getLocalBounds().getCentre().toFloat();
    gainKnob.mouseDown (mouseAt (gainKnob, centre));
    gainKnob.mouseDrag (mouseAt (gainKnob, centre.translated (0.0f, 40.0f)));
    // The slider tells its listeners asynchronously.
    pumpUntil ([&] { return eventsOf (*recorder, ParameterIds::inGainDb) == "begin|set"; });
    editor.reset();
    pumpUntil ([&] { return eventsOf (*recorder, ParameterIds::inGainDb) == "begin|set|end"; });
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::inGainDb), "begin|set|end");
}

//==============================================================================
// Typed infinities go to the ends of the range; NaN leaves the value alone.

TEST_F (TypeInFixture, TypedInfinityGoesToTheEndOfTheRange)
{
    setParam (*processor, ParameterIds::timeMode, 0.0f);
    // "top": the end of the parameter's range, else its start.
    struct Case { const char* name; const char* paramID; const char* typed; bool top; std::function<void()> open; };
    auto& e = *editor;
    const Case cases[] = {
        { "INPUT inf", ParameterIds::inGainDb, "inf", true, [&e] { auto& k = e.gain.inputGainKnob; k.mouseDoubleClick (mouseAt (k, { 5.0f, 5.0f })); } },
        { "INPUT -inf", ParameterIds::inGainDb, "-inf", false, [&e] { auto& k = e.gain.inputGainKnob; k.mouseDoubleClick (mouseAt (k, { 5.0f, 5.0f })); } },
        { "FEEDB", ParameterIds::feedback, "inf", true, [&e] { auto& k = e.mainKnobs.feedbackKnob; k.mouseDoubleClick (mouseAt (k, { 10.0f, 10.0f })); } },
        { "TIME", ParameterIds::delayMs, "inf ms", true, [&e] { auto& k = e.mainKnobs.delayTimeKnob; k.mouseDoubleClick (mouseAt (k, { 10.0f, 10.0f })); } },
        { "LPF", ParameterIds::lpfHz, "inf", true, [&e] { auto& k = e.filters.lpfKnob; k.mouseDoubleClick (mouseAt (k, { 10.0f, 10.0f })); } },
        { "LPF -inf", ParameterIds::lpfHz, "-inf hz", false, [&e] { auto& k = e.filters.lpfKnob; k.mouseDoubleClick (mouseAt (k, { 10.0f, 10.0f })); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.open();
        ASSERT_TRUE (readouts().editing);
        typeAndPress (c.typed, juce::KeyPress::returnKey);
        EXPECT_FALSE (readouts().editing);
        const auto range = processor->apvts.getParameterRange (c.paramID);
        EXPECT_NEAR (rawValue (*processor, c.paramID), c.top ? range.end : range.start, 0.01f);
    }

    // The ends the issue was seen at: +12 dB, 4000 ms, 24 kHz.
    EXPECT_FLOAT_EQ (processor->apvts.getParameterRange (ParameterIds::inGainDb).end, 12.0f);
    EXPECT_FLOAT_EQ (processor->apvts.getParameterRange (ParameterIds::delayMs).end, 4000.0f);
    EXPECT_FLOAT_EQ (processor->apvts.getParameterRange (ParameterIds::lpfHz).end, 24000.0f);

    // NaN names no value: the gesture opens and closes, the value stays.
    setParam (*processor, ParameterIds::delayMs, 700.0f);
    recorder->clear();
    cases[3].open();
    typeAndPress ("nan", juce::KeyPress::returnKey);
    EXPECT_EQ (eventsOf (*recorder, ParameterIds::delayMs), "begin|end");
    EXPECT_NEAR (rawValue (*processor, ParameterIds::delayMs), 700.0f, 0.01f);
}

//==============================================================================
// The overlay keeps its width while the tick refreshes it; the field fits its text.

TEST_F (TypeInFixture, OverlayKeepsItsWidthThroughTheTick)
{
    showOnDesktop();
    setParam (*processor, ParameterIds::fxsel1, 0.0f);   // the modulation pair shows MOD, not the chorus
    setParam (*processor, ParameterIds::fxsel2, 0.0f);   // the tremolo pair shows the tremolo
    setParam (*processor, ParameterIds::modFxDepthPc, 0.0f);
    setParam (*processor, ParameterIds::tremFxDepthPc, 0.0f);
    setParam (*processor, ParameterIds::inGainDb, 12.0f);

    struct Case { const char* name; juce::Component* knob; const char* text; };
    const Case cases[] = {
        { "mod-depth", &editor->effects.modDepthKnob, "OFF" },
        { "trem-depth", &editor->effects.tremDepthKnob, "OFF" },
        { "input-gain", &editor->gain.inputGainKnob, "12 dB" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        moveMouseOver (*c.knob);
        ASSERT_TRUE (overlay().isVisible());
        EXPECT_EQ (overlay().label.getText(), c.text);
        const int widthShown = overlay().getWidth();
        EXPECT_GE (widthShown, 96);

        for (int tick = 0; tick < 3; ++tick)
            editor->timerCallback();

        ASSERT_TRUE (overlay().isVisible());
        EXPECT_EQ (overlay().label.getText(), c.text);
        EXPECT_EQ (overlay().getWidth(), widthShown);
        EXPECT_TRUE (labelShowsWholeText());
        snapshotOverlay (juce::String ("hover-") + c.name);
    }
}

TEST_F (TypeInFixture, TypeInFieldShowsTheWholeTextItOpensWith)
{
    setParam (*processor, ParameterIds::timeMode, 0.0f);
    setParam (*processor, ParameterIds::feedback, 50.0f);
    setParam (*processor, ParameterIds::chorusDelayMs, 5.0f);
    editor->setChorusPedalVisible (true);
    editor->timerCallback();

    auto& e = *editor;
    struct Case { const char* name; std::function<void()> open; };
    const Case cases[] = {
        { "feedback", [&e] { auto& k = e.mainKnobs.feedbackKnob; k.mouseDoubleClick (mouseAt (k, { 10.0f, 10.0f })); } },
        { "pedal-delay", [&e] { auto& k = e.pedal.pedalKnobs[1]; k.mouseDoubleClick (mouseAt (k, { 5.0f, 5.0f })); } },
        { "pad-offset", [this] {
              processor->setPadOffsetMs (0, 0, -30000.0f);
              readouts().onDoubleClickAt ("PAD_OFFSET_T0_C0", editor->getScreenBounds().withSize (40, 20), {}, {});
          } },
        { "lpf", [&e] { auto& k = e.filters.lpfKnob; k.mouseDoubleClick (mouseAt (k, { 10.0f, 10.0f })); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.open();
        ASSERT_TRUE (readouts().editing);
        pumpMessages (30);   // the field's delayed focus grab runs (nothing checked here waits on it)
        EXPECT_TRUE (fieldShowsWholeText());
        snapshotOverlay (juce::String ("field-") + c.name);
        typeAndPress ({}, juce::KeyPress::escapeKey);
        EXPECT_FALSE (readouts().editing);
    }
}

//==============================================================================
// The open field shows its glyphs whole: no pixel of their ink is cut off by the field's edge or
// covered by the frame a focused field draws over its edges, at any GUI size.

namespace
{
/** Where the field paints ink: its picture with the text shown against the same picture with the
    text (plain and selected) transparent. */
juce::Image fieldInk (juce::TextEditor& field)
{
    const auto shown = field.createComponentSnapshot (field.getLocalBounds(), true, 1.0f);
    const auto plain = field.findColour (juce::TextEditor::textColourId);
    const auto selected = field.findColour (juce::TextEditor::highlightedTextColourId);
    field.applyColourToAllText (juce::Colours::transparentBlack, true);
    field.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::transparentBlack);
    const auto hidden = field.createComponentSnapshot (field.getLocalBounds(), true, 1.0f);
    field.applyColourToAllText (plain, true);
    field.setColour (juce::TextEditor::highlightedTextColourId, selected);

    juce::Image ink (juce::Image::SingleChannel, shown.getWidth(), shown.getHeight(), true);
    for (int y = 0; y < ink.getHeight(); ++y)
        for (int x = 0; x < ink.getWidth(); ++x)
            if (shown.getPixelAt (x, y) != hidden.getPixelAt (x, y))
                ink.setPixelAt (x, y, juce::Colours::white);
    return ink;
}
} // namespace

TEST_F (TypeInFixture, TypeInFieldShowsItsGlyphsWholeAtEveryGuiSize)
{
    setParam (*processor, ParameterIds::feedback, 50.0f);
    setParam (*processor, ParameterIds::lpfHz, 1200.0f);
    showOnDesktop();

    auto& e = *editor;
    struct Case { const char* name; std::function<void()> open; };
    const Case cases[] = {
        { "feedback", [&e] { auto& k = e.mainKnobs.feedbackKnob; k.mouseDoubleClick (mouseAt (k, { 10.0f, 10.0f })); } },
        { "lpf", [&e] { auto& k = e.filters.lpfKnob; k.mouseDoubleClick (mouseAt (k, { 10.0f, 10.0f })); } },
    };

    for (const double percent : { 50.0, 100.0, 250.0 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (percent) + " % " + c.name);
            editor->setGuiSizePercent (percent);
            editor->timerCallback();
            c.open();
            ASSERT_TRUE (readouts().editing);
            // The field selects its text and takes the focus a moment after it opens: it shows
            // its focused frame from then on.
            testing_support::pumpUntil ([this] { return field() != nullptr && field()->hasKeyboardFocus (true); });
            auto* ed = field();
            ASSERT_NE (ed, nullptr);
            ASSERT_TRUE (ed->hasKeyboardFocus (true));

            // The glyphs' ink as the font draws it: its height, wherever the field puts the line.
            const auto text = ed->getText();
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (ed->getFont(), text, 0.0f, 0.0f);
            juce::Path outlines;
            glyphs.createPath (outlines);
            const auto want = outlines.getBounds();

            const auto ink = fieldInk (*ed);
            int inkTop = ink.getHeight(), inkBottom = -1;
            for (int y = 0; y < ink.getHeight(); ++y)
                for (int x = 0; x < ink.getWidth(); ++x)
                    if (ink.getPixelAt (x, y).getAlpha() > 0)
                    {
                        inkTop = std::min (inkTop, y);
                        inkBottom = std::max (inkBottom, y);
                    }

            const auto snapshotName = "value-overlay/field-glyphs-" + juce::String ((int) percent) + "-" + c.name + ".png";
            EXPECT_TRUE (testing_support::writeSnapshotPng (ed->createComponentSnapshot (ed->getLocalBounds(), true, 1.0f), snapshotName, 8));

            // The rows the field shows ink on span the glyphs' whole height (antialiasing may add
            // a faint row either way): nothing is cut off at the field's edge or under its frame.
            ASSERT_GE (inkBottom, 0) << "the field shows no text";
            EXPECT_GE (inkBottom - inkTop + 1, (int) std::floor (want.getHeight()))
                << "\"" << text << "\": ink on rows " << inkTop << " to " << inkBottom << " of " << ed->getHeight()
                << ", the glyphs are " << want.getHeight() << " px high";

            typeAndPress ({}, juce::KeyPress::escapeKey);
            EXPECT_FALSE (readouts().editing);
        }
}

//==============================================================================
// The pedal's open read-outs follow the tick like every other read-out.

TEST_F (TypeInFixture, TickRefreshesThePedalReadouts)
{
    showOnDesktop();
    editor->setChorusPedalVisible (true);
    editor->timerCallback();
    auto& knobs = editor->pedal.pedalKnobs;

    moveMouseOver (knobs[1]);
    EXPECT_EQ (readouts().currentKey, "PEDAL_DELAY");
    EXPECT_EQ (overlay().label.getText(), "15.00 ms");
    editor->pedal.pedalEffectSelectors[(size_t) PedalSection::vibrato].onSelect();
    editor->timerCallback();
    EXPECT_EQ (overlay().label.getText(), "0.00 ms");

    moveMouseOver (knobs[2]);
    EXPECT_EQ (readouts().currentKey, "PEDAL_DEPTH");
    EXPECT_EQ (overlay().label.getText(), "100.0 %");
    setParam (*processor, ParameterIds::vibFxDepthPc, 25.0f);   // the host moves it
    editor->timerCallback();
    EXPECT_EQ (overlay().label.getText(), "25.0 %");
}

TEST_F (TypeInFixture, TickRefreshesTheCloudLedReadoutAfterAHostGroupChange)
{
    showOnDesktop();
    editor->timerCallback();
    auto& leds = editor->pgfd.pgfdCloudButtons;
    auto setGroup = [this] (int ch, int group)
    { setParam (*processor, KorvaneDelayAudioProcessor::pgfdChannelGroupParamID (ch), (float) group); };

    moveMouseOver (leds[1]);
    ASSERT_EQ (readouts().currentKey, "PGFD_CLOUD_R");
    EXPECT_EQ (overlay().label.getText(), "Ch.2: R; Grp NA");
    editor->timerCallback();   // nothing new: the same text
    EXPECT_EQ (overlay().label.getText(), "Ch.2: R; Grp NA");
    setGroup (1, 1);           // the host assigns the hovered channel
    editor->timerCallback();
    EXPECT_EQ (overlay().label.getText(), "Ch.2: R; Grp 1 (inactive)");
    setGroup (0, 1);           // another channel: the hovered text stays, that LED's tip follows
    editor->timerCallback();
    EXPECT_EQ (overlay().label.getText(), "Ch.2: R; Grp 1 (inactive)");
    EXPECT_EQ (leds[0].getTooltip(), "Ch.1: L; Grp 1 (inactive)");

    moveMouseOver (leds[0]);
    ASSERT_EQ (readouts().currentKey, "PGFD_CLOUD_L");
    setParam (*processor, ParameterIds::pgfdGateCount, 1.0f);   // two groups: group 1 is live
    editor->timerCallback();
    EXPECT_EQ (overlay().label.getText(), "Ch.1: L; Grp 1");

    // A channel renamed in the state (as a loaded state brings it): the matrix label, the LED's
    // tip and its read-out follow on the next tick.
    editor->services.setChannelLabelOverride (0, "KIK");
    editor->timerCallback();
    EXPECT_EQ (editor->matrix.matrixDock.panel.channelNames[0], "KIK");
    EXPECT_EQ (leds[0].getTooltip(), "Ch.1: KIK; Grp 1");
    EXPECT_EQ (overlay().label.getText(), "Ch.1: KIK; Grp 1");
}

//==============================================================================
// A typed value at a unit's switch point reads in the upper form, as the knob would show it.

TEST_F (TypeInFixture, TypedSwitchPointsReadInTheUpperForm)
{
    setParam (*processor, ParameterIds::timeMode, 0.0f);
    struct Case { const char* key; const char* typed; const char* shown; };
    const Case cases[] = {
        { "LPF", "100", "100 Hz" },
        { "LPF", "1000", "1.00 kHz" },
        { "TIME", "100", "100 ms" },
        { "TIME", "10", "10.0 ms" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + " " + c.typed);
        auto& rec = readouts().controls.at (c.key);
        rec.setter (juce::jlimit (0.0f, 1.0f, rec.parser (c.typed)));
        EXPECT_EQ (rec.formatter (rec.getter()), c.shown);
    }
}
} // namespace type_in_and_readout_test
