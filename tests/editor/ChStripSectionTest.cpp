// The channel strip inside the editor: bound and synchronised while hidden, its knobs dragged as
// one host gesture, and the 18 knob read-outs (their colours and widths, value texts, typed values).

#include "support/EditorFixture.h"
#include "support/GestureRecorder.h"
#include "support/MouseEvents.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <cmath>

namespace ch_strip_section_test
{

using testing_support::GestureRecorder;
using testing_support::mouseAt;
using testing_support::pumpUntil;
using testing_support::setParam;

namespace
{
using Editor = KorvaneDelayAudioProcessorEditor;

// Opens the editor before each test and gives short ways to the strip, its read-out records and
// its knobs. A read-out record and a knob belong to the same parameter but are found separately,
// the record by key and the knob by parameter ID, so the tables below name both. Values set on the
// processor reach the knobs through the editor's timer callback, while the read-outs are asked
// directly through their getter and formatter. The strip starts hidden, and the tests that need it
// on screen click its toggle button and wait.
struct ChStripSectionTest : testing_support::OpenEditorFixture
{
    void SetUp() override { openEditor(); }

    ChStripPanel& panel() { return editor->chStrip.chStripPanel; }
    HoverOverlayManager& manager() { return *editor->hoverOverlayManager; }

    // The key must be one the registry holds. The result refers to the entry inside the registry
    // and is not a copy, so it is valid while that entry exists. A fatal assertion cannot be used
    // in a function that returns a value, hence EXPECT.
    const HoverOverlayManager::Control& record (const char* key)
    {
        const auto it = manager().controls.find (key);
        EXPECT_NE (it, manager().controls.end()) << key;
        return it->second;
    }

    RotatingImageLayer& knobOf (const char* paramID)
    {
        // The ID is wrapped in a string so that characters are compared; two plain char pointers
        // would be compared by address.
        for (auto& k : panel().knobBindings())
            if (juce::String (k.paramID) == paramID)
                return *k.knob;
        ADD_FAILURE() << paramID;
        // A reference has to be returned even when nothing matched, so some knob stands in after
        // the failure has been recorded.
        return panel().gateRangeKnob;
    }

    // Gives the value in real units such as dB or ms, whereas getValue() on a parameter gives its
    // position from 0 to 1.
    float real (const char* id) { return processor->apvts.getRawParameterValue (id)->load(); }
};
} // namespace

TEST_F (ChStripSectionTest, StartsHiddenButBoundAndSynchronised)
{
    EXPECT_FALSE (panel().isVisible());
    EXPECT_EQ (panel().getParentComponent(), editor.get());
    for (auto& k : panel().knobBindings())
        EXPECT_NEAR (k.knob->getProportion(), processor->apvts.getParameter (k.paramID)->getValue(), 1e-6) << k.paramID;
    // The parameter says bypass and the panel says on, so the two are opposites: a stored 0 means
    // the strip is on. Fast attack below is stored the straight way round.
    EXPECT_EQ (panel().masterOn, real (ParameterIds::chstripBypass) < 0.5f);
    EXPECT_EQ (panel().fastAttackOn, real (ParameterIds::gateFastattk) >= 0.5f);

    // The editor's tick follows the host while the strip is hidden.
    setParam (*processor, ParameterIds::eqB3Gain, 10.0f);
    setParam (*processor, ParameterIds::chstripBypass, 0.0f);
    editor->timerCallback();
    // With a gain range of -20 to 20 dB, 10 dB lies at (10 + 20) / 40 = 0.75 of the knob's travel.
    EXPECT_NEAR (panel().eqBands[2].gainKnob.getProportion(), 0.75f, 1e-6);
    EXPECT_TRUE (panel().masterOn);

    // Showing it later needs no further binding.
    editor->chStrip.chStripToggleButton.triggerClick();
    // triggerClick() acts through a posted message, so messages must be pumped before the strip
    // can appear. The wait includes the final height, since the strip may be visible before it is
    // fully open.
    pumpUntil ([&] { return panel().isVisible() && panel().getHeight() == 137; });
    EXPECT_TRUE (panel().isVisible());
    EXPECT_EQ (panel().getHeight(), 137);
    EXPECT_EQ (panel().masterPowerButton.getBounds(), juce::Rectangle<int> (43, 50, 32, 32));
}

TEST_F (ChStripSectionTest, DraggingAKnobOfTheHiddenStripIsOneGesture)
{
    ASSERT_FALSE (panel().isVisible());
    auto& knob = panel().gateThresholdKnob;
    setParam (*processor, ParameterIds::gateThreshold, -50.0f); // the bottom
    // The tick moves the knob to the bottom before the drag starts, so the drag begins from a
    // known position.
    editor->timerCallback();

    // Created after the parameter was set, so that change is not in the recording and the text
    // below holds the drag alone.
    GestureRecorder recorder (*processor);
    knob.mouseDown (mouseAt (knob, { 10.0f, 10.0f }));
    knob.mouseDrag (mouseAt (knob, { 10.0f, 10.0f + 25.0f })); // downwards: past the bottom, clamped
    knob.mouseDrag (mouseAt (knob, { 10.0f, 10.0f - 5000.0f })); // far up: clamped to the top
    editor->timerCallback();                                   // a tick while held leaves it where it is
    // The held knob must keep the position the mouse gave it, even though the tick has just run.
    EXPECT_DOUBLE_EQ (knob.angle, knob.maxAngle);
    knob.mouseUp (mouseAt (knob, { 10.0f, 10.0f - 5000.0f }));

    // The first drag reports 0.0000 although the knob was already at the bottom, and the far one
    // reports 1.0000. Neither the tick nor the release adds a value, and one begin and one end
    // enclose both.
    EXPECT_EQ (recorder.text(), "GATE_THRESHOLD begin | GATE_THRESHOLD 0.0000 | GATE_THRESHOLD 1.0000 | GATE_THRESHOLD end");
    EXPECT_FLOAT_EQ (real (ParameterIds::gateThreshold), 25.0f);
}

TEST_F (ChStripSectionTest, ReadoutColoursAndWidths)
{
    const juce::Colour gold = juce::Colours::gold, cyan = juce::Colours::cyan;
    // The rows stand in the order of the section's own key list, which the last loop compares
    // entry by entry; a new knob has to go in at the same place in both.
    const struct { const char* key; const char* paramID; juce::Colour colour; int minWidth; } table[] = {
        { "CH_GATE_RANGE", ParameterIds::gateRange, gold, 84 },         { "CH_GATE_THRESHOLD", ParameterIds::gateThreshold, gold, 84 },
        { "CH_GATE_RELEASE", ParameterIds::gateRelease, gold, 84 },
        { "CH_EQ_B1_FREQ", ParameterIds::eqB1Freq, gold, 92 },         { "CH_EQ_B1_GAIN", ParameterIds::eqB1Gain, cyan, 84 },
        { "CH_EQ_B1_Q", ParameterIds::eqB1Q, cyan, 84 },               { "CH_EQ_B2_FREQ", ParameterIds::eqB2Freq, gold, 92 },
        { "CH_EQ_B2_GAIN", ParameterIds::eqB2Gain, cyan, 84 },         { "CH_EQ_B2_Q", ParameterIds::eqB2Q, cyan, 84 },
        { "CH_EQ_B3_FREQ", ParameterIds::eqB3Freq, gold, 92 },         { "CH_EQ_B3_GAIN", ParameterIds::eqB3Gain, cyan, 84 },
        { "CH_EQ_B3_Q", ParameterIds::eqB3Q, cyan, 84 },               { "CH_EQ_B4_FREQ", ParameterIds::eqB4Freq, gold, 92 },
        { "CH_EQ_B4_GAIN", ParameterIds::eqB4Gain, cyan, 84 },         { "CH_EQ_B4_Q", ParameterIds::eqB4Q, cyan, 84 },
        { "CH_DEESS_FREQ", ParameterIds::deessFreq, cyan, 92 },         { "CH_DEESS_AMOUNT", ParameterIds::deessAmount, gold, 84 },
        { "CH_DEESS_Q", ParameterIds::deessQ, gold, 84 },
    };

    editor->chStrip.chStripToggleButton.triggerClick();
    pumpUntil ([&] { return panel().isVisible() && panel().getHeight() > 0; });
    for (auto& row : table)
    {
        const auto& c = record (row.key);
        auto& knob = knobOf (row.paramID);
        // The record must point at this very knob, so the addresses are compared.
        EXPECT_EQ (c.component, &knob) << row.key;
        EXPECT_EQ (c.colour, row.colour) << row.key;
        EXPECT_EQ (c.minWidth, row.minWidth) << row.key;
        EXPECT_EQ (c.yOffset, 0) << row.key;

        // Hover shows the read-out in the knob's colour, at least 96 wide; leaving hides it.
        ASSERT_TRUE (knob.onHoverEnter) << row.key;
        knob.onHoverEnter();
        EXPECT_EQ (manager().currentKey, row.key);
        EXPECT_TRUE (manager().overlay.isVisible());
        EXPECT_EQ (manager().overlay.label.findColour (juce::Label::textColourId), row.colour) << row.key;
        // The registered minimum widths are 84 and 92, yet the overlay may not be narrower than
        // 96.
        EXPECT_GE (manager().overlay.getWidth(), 96) << row.key;
        EXPECT_EQ (manager().overlay.label.getText(), c.formatter (c.getter())) << row.key;
        knob.onHoverExit();
        EXPECT_FALSE (manager().overlay.isVisible()) << row.key;
        EXPECT_TRUE (manager().currentKey.isEmpty());
    }
    // STREQ compares the characters, as the two lists hold separate pointers.
    for (size_t i = 0; i < std::size (table); ++i)
        EXPECT_STREQ (ChStripSection::kReadoutKeys[i], table[i].key);
}

TEST_F (ChStripSectionTest, ValueTextsOfTheRegisteredReadouts)
{
    // The number of decimals depends on size and unit: 25 Hz shows one, 500 Hz none and 2000 Hz
    // becomes 2.00 kHz. Release times keep the digits they need, so 150 ms stays whole while
    // 247.31 ms shows both decimals. A gain of -0.04 dB rounds to zero but keeps its minus sign.
    const struct { const char* key; const char* paramID; float value; const char* text; } table[] = {
        { "CH_GATE_RANGE", ParameterIds::gateRange, 80.0f, "80.0 dB" },
        { "CH_GATE_THRESHOLD", ParameterIds::gateThreshold, -40.0f, "-40.0 dB" },
        { "CH_GATE_RELEASE", ParameterIds::gateRelease, 5000.0f, "5.00 s" },
        { "CH_GATE_RELEASE", ParameterIds::gateRelease, 150.0f, "150 ms" },
        { "CH_GATE_RELEASE", ParameterIds::gateRelease, 247.31f, "247.31 ms" },
        { "CH_GATE_RELEASE", ParameterIds::gateRelease, 24.7f, "24.7 ms" },
        { "CH_GATE_RELEASE", ParameterIds::gateRelease, 1.0f, "1.00 ms" },
        { "CH_EQ_B1_FREQ", ParameterIds::eqB1Freq, 25.0f, "25.0 Hz" },
        { "CH_EQ_B1_GAIN", ParameterIds::eqB1Gain, -0.04f, "-0.0 dB" },
        { "CH_EQ_B1_Q", ParameterIds::eqB1Q, 0.7f, "0.70" },
        { "CH_EQ_B2_FREQ", ParameterIds::eqB2Freq, 500.0f, "500 Hz" },
        { "CH_EQ_B2_GAIN", ParameterIds::eqB2Gain, 12.5f, "12.5 dB" },
        { "CH_EQ_B2_Q", ParameterIds::eqB2Q, 20.0f, "20.00" },
        { "CH_EQ_B3_FREQ", ParameterIds::eqB3Freq, 2000.0f, "2.00 kHz" },
        { "CH_EQ_B3_GAIN", ParameterIds::eqB3Gain, -20.0f, "-20.0 dB" },
        { "CH_EQ_B3_Q", ParameterIds::eqB3Q, 0.1f, "0.10" },
        { "CH_EQ_B4_FREQ", ParameterIds::eqB4Freq, 30000.0f, "30.00 kHz" },
        { "CH_EQ_B4_FREQ", ParameterIds::eqB4Freq, 12000.0f, "12.00 kHz" },
        { "CH_EQ_B4_GAIN", ParameterIds::eqB4Gain, 0.0f, "0.0 dB" },
        { "CH_EQ_B4_Q", ParameterIds::eqB4Q, 1.41f, "1.41" },
        { "CH_DEESS_FREQ", ParameterIds::deessFreq, 6500.0f, "6.50 kHz" },
        { "CH_DEESS_AMOUNT", ParameterIds::deessAmount, -20.0f, "-20.0 dB" },
        { "CH_DEESS_Q", ParameterIds::deessQ, 2.0f, "2.00" },
    };
    for (auto& row : table)
    {
        // The test calls no tick between setting and reading, so the getter must deliver the new
        // value without one.
        setParam (*processor, row.paramID, row.value);
        const auto& c = record (row.key);
        EXPECT_EQ (c.formatter (c.getter()), row.text) << row.key << " at " << row.value;
    }
}

TEST_F (ChStripSectionTest, TypedValuesReachTheParameterInOneGesture)
{
    const float nanF = std::numeric_limits<float>::quiet_NaN();
    // Results outside the range clamp: "100 hz" on band 4 gives 1000, and "9 s" becomes 9000 ms
    // and then 5000. The fields also read differently: a band gain drops the space in "1 2" and
    // gets 12, while the gate range stops there and gets 1. A gain ignores the k in "1.5k", a
    // frequency multiplies by 1000. Empty text reads as 0 and then clamps, giving 0.1 for a Q.
    const struct { const char* key; const char* paramID; const char* typed; float expected; } table[] = {
        { "CH_EQ_B3_FREQ", ParameterIds::eqB3Freq, "2k", 2000.0f },
        { "CH_EQ_B3_FREQ", ParameterIds::eqB3Freq, "2khz", 2000.0f },
        { "CH_EQ_B3_FREQ", ParameterIds::eqB3Freq, "2 kHz", 2000.0f },
        { "CH_EQ_B3_FREQ", ParameterIds::eqB3Freq, "2000", 2000.0f },
        { "CH_EQ_B4_FREQ", ParameterIds::eqB4Freq, "100 hz", 1000.0f },
        { "CH_EQ_B1_GAIN", ParameterIds::eqB1Gain, "1.5k", 1.5f },
        { "CH_EQ_B2_GAIN", ParameterIds::eqB2Gain, "1 2", 12.0f },
        { "CH_EQ_B2_Q", ParameterIds::eqB2Q, "", 0.1f },
        { "CH_GATE_RELEASE", ParameterIds::gateRelease, "1.5s", 1500.0f },
        { "CH_GATE_RELEASE", ParameterIds::gateRelease, "1.5 s", 1500.0f },
        { "CH_GATE_RELEASE", ParameterIds::gateRelease, "1.5", 1.5f },
        { "CH_GATE_RELEASE", ParameterIds::gateRelease, "9 s", 5000.0f },
        { "CH_GATE_RELEASE", ParameterIds::gateRelease, "", 1.0f },
        { "CH_GATE_RANGE", ParameterIds::gateRange, "100", 80.0f },
        { "CH_GATE_RANGE", ParameterIds::gateRange, "1 2", 1.0f },
        { "CH_GATE_THRESHOLD", ParameterIds::gateThreshold, "-60 dB", -50.0f },
        { "CH_DEESS_AMOUNT", ParameterIds::deessAmount, "12 dB", 0.0f },
        { "CH_DEESS_FREQ", ParameterIds::deessFreq, "8.5 khz", 8500.0f },
        { "CH_DEESS_Q", ParameterIds::deessQ, "3", 3.0f },
        // Infinite numbers clamp as any large number does: "inf" the range end, "-inf" its start.
        { "CH_GATE_THRESHOLD", ParameterIds::gateThreshold, "inf", 25.0f },
        { "CH_GATE_THRESHOLD", ParameterIds::gateThreshold, "-inf", -50.0f },
        { "CH_GATE_RELEASE", ParameterIds::gateRelease, "inf s", 5000.0f },
        // A band field keeps only digits and ".-+": "inf" holds no number and reads 0.
        { "CH_EQ_B1_GAIN", ParameterIds::eqB1Gain, "inf", 0.0f },
        { "CH_EQ_B4_FREQ", ParameterIds::eqB4Freq, "inf", 1000.0f },
    };

    editor->chStrip.chStripToggleButton.triggerClick();
    pumpUntil ([&] { return panel().isVisible() && panel().getHeight() > 0; });
    for (auto& row : table)
    {
        // Starting half a unit above the range start keeps a row that expects the start itself
        // from passing without a commit.
        setParam (*processor, row.paramID, processor->apvts.getParameter (row.paramID)->getNormalisableRange().start + 0.5f);
        auto& knob = knobOf (row.paramID);
        // A new recorder for each row, made after the starting value was set, so that its first
        // event is the begin of the typed change.
        GestureRecorder recorder (*processor);

        ASSERT_TRUE (knob.onDoubleClick) << row.key;
        knob.onDoubleClick();
        ASSERT_TRUE (manager().editing) << row.key;
        // The label has a text editor only while it is being edited, so this pointer also proves
        // that the double click opened the field.
        auto* field = manager().overlay.label.getCurrentTextEditor();
        ASSERT_NE (field, nullptr) << row.key;
        field->setText (row.typed, false);
        field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // The commit may finish after keyPressed() has returned, so messages are pumped until
        // editing is over and the gesture has closed. The size is tested first because the last
        // event is read by index.
        pumpUntil ([&] { return ! manager().editing && recorder.events.size() >= 2
                                && recorder.events[recorder.events.size() - 1] == juce::String (row.paramID) + " end"; });

        EXPECT_FALSE (manager().editing) << row.key;
        // The value passes through a 0 to 1 position in float and back, so a small tolerance is
        // allowed.
        EXPECT_NEAR (real (row.paramID), row.expected, 1e-3f) << row.key << " typed '" << row.typed << "'";
        ASSERT_GE (recorder.events.size(), 2) << row.key;
        EXPECT_EQ (recorder.events[0], juce::String (row.paramID) + " begin") << row.key;
        EXPECT_EQ (recorder.events[recorder.events.size() - 1], juce::String (row.paramID) + " end") << row.key;
        // Begin, at most one value, and end. The value may be absent when the typed number equals
        // the current one, as with "1.5" for a release that starts at 1 + 0.5 ms.
        EXPECT_LE (recorder.events.size(), 3) << recorder.text();
    }

    // Texts no field lets through (pasted, or from elsewhere): infinities give an end of the
    // range (the gate's fields read the number itself), NaN is no value at all and reaches no
    // parameter (the commit leaves it alone); nothing else out of 0..1 ever comes back.
    struct Odd { const char* text; float gateValue; };
    for (const auto& odd : { Odd { "1e999", 1.0f }, Odd { "inf", 1.0f }, Odd { "-1e999", 0.0f }, Odd { "-inf", 0.0f }, Odd { "nan", nanF } })
        for (auto* key : ChStripSection::kReadoutKeys)
        {
            const auto& c = record (key);
            const float v = c.parser (odd.text);
            // The parser returns a position from 0 to 1. NaN fails both comparisons, so it has to
            // be allowed for by name.
            EXPECT_TRUE (std::isnan (v) || (v >= 0.0f && v <= 1.0f)) << key << " " << odd.text;
            // An exact result is expected from the gate fields alone; the others may filter the
            // letters out and read some ordinary number, so the range check above is enough for
            // them.
            if (juce::String (key).startsWith ("CH_GATE"))
            {
                // NaN is not equal to itself, so this case cannot go through EXPECT_EQ.
                if (std::isnan (odd.gateValue))
                    EXPECT_TRUE (std::isnan (v)) << key << " " << odd.text;
                else
                    EXPECT_EQ (v, odd.gateValue) << key << " " << odd.text;
            }
            c.setter (nanF); // a setter handed NaN writes the range start
            // The getter speaks in positions as well, so the start of the range reads as 0
            // whatever its real value, for example -50 dB for the gate threshold.
            EXPECT_EQ (c.getter(), 0.0f) << key;
        }
}
} // namespace ch_strip_section_test
