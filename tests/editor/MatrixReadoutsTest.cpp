// The matrix value read-outs: their texts, what typed text means, and what a typed value writes.

#include "editor/MatrixBindings.h"
#include "editor/MatrixReadouts.h"
#include "support/GestureRecorder.h"
#include "support/TestHelpers.h"
#include "ui/ValueOverlay.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <cmath>

namespace matrix_readouts_test
{

using namespace MatrixReadouts;
using testing_support::makeProcessor;
using testing_support::setParam;

namespace
{
// Each value goes through gainToScale before it is formatted, so the table covers limiting as well
// as text: 20 dB reads as "12 dB". From -90 dB down the text is "-inf dB", while -89.5 is still a
// number. Decimals are kept as needed, with at least one below the 12 dB top.
TEST (MatrixReadouts, GainTexts)
{
    struct Case { float dB; const char* text; };
    const Case cases[] = {
        { -100.0f, "-inf dB" }, { -95.0f, "-inf dB" }, { -90.0f, "-inf dB" }, { -89.5f, "-89.5 dB" },
        { -33.3333f, "-33.3333 dB" }, { -12.5f, "-12.5 dB" }, { -0.5f, "-0.5 dB" }, { 0.0f, "0.0 dB" },
        { 6.0f, "6.0 dB" }, { 12.0f, "12 dB" }, { 20.0f, "12 dB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatGain (gainToScale (c.dB)), juce::String (c.text)) << c.dB;
    // Compared exactly: anything under the -100 dB floor must land on the very bottom of the
    // scale.
    EXPECT_EQ (gainToScale (-101.0f), 0.0f);
}

// parseGain returns a position on the scale, not decibels, hence the way back through scaleToGain.
// Case, leading space and the unit do not matter. Out-of-range numbers are limited, so "20" gives
// 12 and "-200" gives -100; "1e999", too large for a float, ends at 12. Text without a number
// gives 0 dB, not the floor.
TEST (MatrixReadouts, GainParser)
{
    struct Case { const char* text; float dB; };
    const Case cases[] = {
        { "-inf", -100.0f }, { " -INF dB", -100.0f }, { "12 dB", 12.0f }, { "20", 12.0f }, { "-6db", -6.0f },
        { "-6 dB", -6.0f }, { "loud", 0.0f }, { "-200", -100.0f },
        { "inf", 12.0f }, { "1e999 dB", 12.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (scaleToGain (parseGain (c.text)), c.dB, 1.0e-4f) << c.text;

    // NaN is no value: the typed entry then leaves the parameter as it was.
    EXPECT_TRUE (std::isnan (parseGain ("nan")));
    // The unit after the word must not turn it into a number.
    EXPECT_TRUE (std::isnan (parsePitch ("nan st")));
    EXPECT_TRUE (std::isnan (parsePadOffset ("nan")));
}

// Pitch is limited to 24 semitones either way, both when formatting (-30 reads "-24.00 st") and
// when parsing ("30" gives 24). Text without a number means 0.
TEST (MatrixReadouts, PitchTextsAndParser)
{
    EXPECT_EQ (formatPitch (pitchToScale (7.0f)), "7.00 st");
    EXPECT_EQ (formatPitch (pitchToScale (3.0f)), "3.00 st");
    EXPECT_EQ (formatPitch (pitchToScale (-12.5f)), "-12.50 st");
    EXPECT_EQ (formatPitch (pitchToScale (-30.0f)), "-24.00 st");
    struct Case { const char* text; float st; };
    for (const auto& c : { Case { "7 st", 7.0f }, Case { "30", 24.0f }, Case { "-7.5ST", -7.5f }, Case { "up", 0.0f },
                             Case { "inf", 24.0f }, Case { "-inf st", -24.0f } })
        EXPECT_NEAR (scaleToPitch (parsePitch (c.text)), c.st, 1.0e-4f) << c.text;
}

// The step is the length of a 1/64 note: at 120 BPM a whole note lasts 2000 ms, so 2000 / 64 =
// 31.25. An offset of 125 ms is 4 steps, 4/64, shown as +1/16. The fraction appears only close to
// a whole number of steps, so 31.3 gets none, nor does anything with a step of 0. Values that
// round to zero lose both sign and fraction.
TEST (MatrixReadouts, PadOffsetTexts)
{
    struct Case { float ms, step; const char* text; };
    const Case cases[] = {
        { 31.25f, 31.25f, "31.25 ms (+1/64)" },
        { 125.0f, 31.25f, "125.00 ms (+1/16)" },
        { -250.0f, 31.25f, "-250.00 ms (-1/8)" },
        { 3000.0f, 31.25f, "3000.00 ms (+3/2)" },
        { 4000.0f, 31.25f, "4000.00 ms (+2/1)" },
        { 31.3f, 31.25f, "31.30 ms" },
        { 125.0f, 0.0f, "125.00 ms" },
        { 0.004f, 31.25f, "0.00 ms" },
        { -0.004f, 0.0f, "0.00 ms" },
        { 62.5f, 31.25f, "62.50 ms (+1/32)" },
        { 15.0f, 31.25f, "15.00 ms" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatPadOffset (c.ms, c.step), juce::String (c.text)) << c.ms;

    // The count of 64ths is reduced to lowest terms: 12/64 becomes 3/16 and 96/64 becomes 3/2.
    // Whole notes keep their denominator, so 128 gives "+2/1".
    struct Frac { int k; const char* text; };
    for (const auto& f : { Frac { 1, "+1/64" }, Frac { 2, "+1/32" }, Frac { 12, "+3/16" }, Frac { -8, "-1/8" },
                           Frac { 48, "+3/4" }, Frac { 96, "+3/2" }, Frac { 128, "+2/1" }, Frac { -192, "-3/1" } })
        EXPECT_EQ (noteFraction (f.k), juce::String (f.text)) << f.k;
}

// Offsets are limited to 30000 ms either way. The tolerance is wider than for gain and pitch
// because the float scale spans a far larger range here.
TEST (MatrixReadouts, PadOffsetParser)
{
    struct Case { const char* text; float ms; };
    for (const auto& c : { Case { "40000", 30000.0f }, Case { "-150 ms", -150.0f }, Case { "-40000ms", -30000.0f }, Case { "abc", 0.0f },
                             Case { "inf", 30000.0f }, Case { "-inf ms", -30000.0f } })
        EXPECT_NEAR (scaleToOffset (parsePadOffset (c.text)), c.ms, 0.01f) << c.text;
}

//==============================================================================
struct RegisteredReadouts : ::testing::Test
{
    // The order of the members matters: services is built from the processor, bindings from
    // services and stamp, and manager from parent, and they are destroyed in reverse. No editor is
    // opened.
    std::unique_ptr<KorvaneDelayAudioProcessor> processor = makeProcessor();
    EditorServices services { *processor };
    juce::uint32 stamp = 0;
    MatrixBindings bindings { services, stamp };
    juce::Component parent;
    HoverOverlayManager manager { parent };
    testing_support::GestureRecorder recorder { *processor };

    void SetUp() override { bindings.registerReadouts (manager); }

    // Uses find, so looking up a key leaves the registered set unchanged.
    const HoverOverlayManager::Control& control (const juce::String& key)
    {
        auto it = manager.controls.find (key);
        EXPECT_TRUE (it != manager.controls.end()) << key;
        return it->second;
    }

    /** What a commit of the overlay's type-in editor does. */
    void type (const juce::String& key, const juce::String& text)
    {
        const auto& c = control (key);
        // The parser has already limited the value and put it on the scale the setter expects.
        c.setter (c.parser (text));
    }
};

TEST_F (RegisteredReadouts, EveryKnobAndPadHasItsReadout)
{
    // 16 channels with gain and pitch make 32, 24 taps with gain and pitch make 48, and 24 x 16
    // pads make 384: 464 in all. Indices in the keys start at 0, so T23_C15 is the last pad.
    EXPECT_EQ (manager.controls.size(), 464u);
    struct Case { const char* key; juce::Colour colour; };
    for (const auto& c : { Case { "CH_GAIN_0", juce::Colours::gold }, Case { "CH_PITCH_15", juce::Colours::cyan },
                           Case { "TAP_GAIN_23", juce::Colours::gold }, Case { "TAP_PITCH_0", juce::Colours::cyan },
                           Case { "PAD_OFFSET_T23_C15", juce::Colours::gold }, Case { "PAD_OFFSET_T0_C0", juce::Colours::gold } })
    {
        const auto& ctl = control (c.key);
        EXPECT_EQ (ctl.colour, c.colour) << c.key;
        // These read-outs are tied to no component; the caller passes the area to show them at, as
        // the hover test below does.
        EXPECT_EQ (ctl.component, nullptr);
    }
}

TEST_F (RegisteredReadouts, TypedKnobValuesAreWrittenWithoutAGesture)
{
    type ("CH_GAIN_3", "-6db");
    // The parameter holds decibels, not the scale position, so this also covers the setter's
    // conversion back.
    EXPECT_NEAR (processor->apvts.getRawParameterValue (ParameterIds::chGainDb (3))->load(), -6.0f, 1.0e-3f);
    type ("TAP_PITCH_23", "30");
    EXPECT_NEAR (processor->apvts.getRawParameterValue (ParameterIds::tapPitchSemi (23))->load(), 24.0f, 1.0e-3f);
    EXPECT_FALSE (recorder.text().contains ("begin"));
    EXPECT_FALSE (recorder.text().contains ("end"));
    // Goes through the getter, so the text reflects what was stored: the typed 30 now reads as 24.
    EXPECT_EQ (control ("TAP_PITCH_23").formatter (control ("TAP_PITCH_23").getter()), "24.00 st");
    EXPECT_EQ (control ("CH_GAIN_3").formatter (control ("CH_GAIN_3").getter()), "-6.0 dB");
}

TEST_F (RegisteredReadouts, TypedOffsetsAreMillisecondsThroughTheFloatScale)
{
    setParam (*processor, ParameterIds::timeMode, 1.0f);
    processor->published.publishedBpm = 120.0f;
    // Starts the pad as a musical offset of 3 steps, 93.75 ms at 120 BPM, so that the typed value
    // has a musical flag to clear.
    processor->setPadOffsetMusicalSteps (4, 2, 3);

    type ("PAD_OFFSET_T4_C2", "-150 ms");
    // The routing arrays are indexed channel first, then tap, the reverse of the tap, channel
    // order in the processor's calls and in the keys.
    EXPECT_EQ (processor->routing.padOffsetIsMusical[2][4].load(), 0);
    EXPECT_NEAR (processor->getPadOffsetMs (4, 2), -150.0f, 0.01f);

    type ("PAD_OFFSET_T4_C2", "40000");
    // Exact, since a limited value must come back as the end of the range itself.
    EXPECT_EQ (processor->getPadOffsetMs (4, 2), 30000.0f);

    type ("PAD_OFFSET_T4_C2", "125");
    // The trip through the float scale moves 125 by about 0.002 ms. That is still close enough to
    // 4 steps of 31.25 ms for the fraction below to appear, unlike the 0.05 ms miss in the text
    // table.
    EXPECT_NEAR (processor->getPadOffsetMs (4, 2), 125.00195f, 1.0e-4f);
    const auto& c = control ("PAD_OFFSET_T4_C2");
    EXPECT_EQ (c.formatter (0.0f), "125.00 ms (+1/16)");   // read afresh, not from the value given; on the grid

    type ("PAD_OFFSET_T4_C2", "0");
    EXPECT_EQ (c.formatter (c.getter()), "0.00 ms");
}

TEST_F (RegisteredReadouts, LeavingTheMatrixHidesOnlyItsOwnReadout)
{
    const juce::Rectangle<int> area { 10, 10, 20, 20 };
    bindings.showReadout ("CH_GAIN_2", area);
    // The bindings remember the key they showed, apart from the manager's current key; hiding
    // depends on the two being the same.
    EXPECT_EQ (bindings.matrixHoverOverlayKey, "CH_GAIN_2");
    EXPECT_EQ (manager.currentKey, "CH_GAIN_2");
    bindings.hideReadout();
    EXPECT_TRUE (manager.currentKey.isEmpty());

    // Another control's read-out took over: leaving the matrix leaves it alone.
    bindings.showReadout ("TAP_GAIN_1", area);
    // Goes straight to the manager, so the bindings still remember TAP_GAIN_1. The new key is a
    // matrix key too: what counts is that it differs from the remembered one.
    manager.onHoverAt ("CH_PITCH_1", area);
    bindings.hideReadout();
    EXPECT_EQ (manager.currentKey, "CH_PITCH_1");

    // A held mouse button keeps the read-out.
    bindings.showReadout ("TAP_GAIN_1", area);
    // The modifiers are one static shared by the whole process, so they are put back before the
    // check and no later test sees a held button.
    const auto saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    bindings.hideReadout();
    juce::ModifierKeys::currentModifiers = saved;
    EXPECT_EQ (manager.currentKey, "TAP_GAIN_1");
}
} // namespace
} // namespace matrix_readouts_test
