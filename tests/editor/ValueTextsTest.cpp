// The knobs' value texts: every formatter and parser of the value read-outs, checked against the
// values a user sees and types, through the parameters' own ranges.

#include "editor/ValueTexts.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace value_texts_test
{

using namespace ValueTexts;

namespace
{
// The catalogue's ranges of the parameters the read-outs serve.
const ValueRange kDelayMs { 1.0f, 4000.0f, 0.01f, 0.3f };
// Fields run start, end, step, skew, the order juce::NormalisableRange takes them in. A skew below
// 1 gives the low end more of the travel: half a turn of the delay above is 1 + 3999 *
// 0.5^(1/0.3), about 398 ms. This range starts at 0 and the delay at 1, so text without a number,
// which reads as 0, ends at 0 ms here and at 1 ms there.
const ValueRange kPredelayMs { 0.0f, 4000.0f, 0.01f, 0.3f };
const ValueRange kFeedback { 0.0f, 0.98f, 0.0001f, 0.8f };
const ValueRange kGain { -100.0f, 12.0f, 0.01f, 0.5f };
const ValueRange kPercent { 0.0f, 100.0f, 0.01f, 1.0f };
const ValueRange kDecay { -80.0f, 0.0f, 0.01f, 1.0f };
const ValueRange kBpm { 24.0f, 240.0f, 0.01f, 0.6f };
const ValueRange kHpf { 0.0f, 10000.0f, 0.01f, 0.4f };
const ValueRange kLpf { 50.0f, 24000.0f, 0.01f, 0.4f };
// From 0 to 1 with no step and no skew, the normalised and the real value are the same number. The
// rate parsers' results can therefore be checked without going through real().
const ValueRange kUnitRate { 0.0f, 1.0f, 0.0f, 1.0f };
const ValueRange kChorusDelay { 5.0f, 30.0f, 0.01f, 1.0f };
const ValueRange kCentreDelay { 0.0f, 30.0f, 0.01f, 1.0f };
const ValueRange kEpoxyThresh { -40.0f, 6.0f, 0.01f, 1.0f };
const ValueRange kEpoxyMakeup { -6.0f, 24.0f, 0.01f, 1.0f };
// The finer step of 0.0001 matters near the 0.1 ms end, where a step of 0.01 would be a tenth of
// the value.
const ValueRange kEpoxyAttack { 0.1f, 44.0f, 0.0001f, 0.4f };
const ValueRange kEpoxyRelease { 5.0f, 1200.0f, 0.01f, 0.4f };
const ValueRange kGateRange { 0.0f, 80.0f, 0.01f, 1.0f };
const ValueRange kGateThreshold { -50.0f, 25.0f, 0.01f, 1.0f };
const ValueRange kGateRelease { 1.0f, 5000.0f, 0.01f, 0.35f };
const ValueRange kEqB1Freq { 25.0f, 500.0f, 0.01f, 0.45f };
const ValueRange kEqB2Freq { 80.0f, 2500.0f, 0.01f, 0.45f };
const ValueRange kEqB3Freq { 450.0f, 9000.0f, 0.01f, 0.45f };
const ValueRange kEqB4Freq { 1000.0f, 30000.0f, 0.01f, 0.45f };
const ValueRange kEqGain { -20.0f, 20.0f, 0.01f, 1.0f };
const ValueRange kQ { 0.1f, 20.0f, 0.01f, 0.5f };
const ValueRange kDeessFreq { 20.0f, 20000.0f, 0.01f, 0.45f };
const ValueRange kDeessAmount { -50.0f, 0.0f, 0.01f, 1.0f };

// Grouped by note value as triplet, straight, dotted, so it is not sorted by length: "1/32D"
// stands before the shorter "1/16T". Tests name entries by index (8 is "1/8D", 15 is "1 bar", 16
// is "2 bars"), so a reordering breaks them.
const juce::StringArray kNoteDivisions { "1/32T", "1/32", "1/32D", "1/16T", "1/16", "1/16D", "1/8T", "1/8", "1/8D",
                                         "1/4T", "1/4", "1/4D", "1/2T", "1/2", "1/2D", "1 bar", "2 bars" };
// Unlike the list above, this one rises strictly by length, which interleaves the triplet and
// dotted forms. Indices do not carry over between the two: "1/16" is 4 above and 7 here.
const juce::StringArray kTremDivisions { "1/64T", "1/64", "1/32T", "1/64D", "1/32", "1/16T", "1/32D", "1/16", "1/8T", "1/16D",
                                         "1/8", "1/4T", "1/8D", "1/4", "1/2T", "1/4D", "1/2", "1 BarT", "1/2D", "1 Bar" };
// There is no "01", so from index 1 on an entry reads one more than its index: 1 is "02" and 15 is
// "16".
const juce::StringArray kGateCounts { "00", "02", "03", "04", "05", "06", "07", "08", "09", "10",
                                      "11", "12", "13", "14", "15", "16" };

/** A real value as the getter hands it to a formatter: normalised through the range. */
float norm (const ValueRange& r, float real) { return r.toNormalised (real); }

/** The real value a parser's result stands for. */
float real (const ValueRange& r, float normalised) { return r.fromNormalised (normalised); }

// The value is in real units and goes through norm() before it reaches the formatter. The range is
// held by pointer so one table can mix parameters.
struct TextCase { const ValueRange* range; float value; const char* text; };
// The expected value is in real units too, so a test converts the parser's normalised result with
// real() before comparing.
struct ParseCase { const ValueRange* range; const char* text; float expected; };
} // namespace

//==============================================================================
TEST (ValueTextsNumbers, FixedAndGeneralForms)
{
    // A decimal count of 0 selects the general form with up to six significant digits and no
    // trailing zeros, not a whole number. A positive count gives exactly that many decimals.
    EXPECT_EQ (number (152.25, 0), "152.25");
    EXPECT_EQ (number (152.3456, 0), "152.346");
    EXPECT_EQ (number (150.0, 0), "150");
    // The sign survives rounding: -0.04 at one decimal reads "-0.0". The strip's level text relies
    // on the same form.
    EXPECT_EQ (number (-0.04, 1), "-0.0");
    EXPECT_EQ (number (3.0, 2), "3.00");
}

TEST (ValueTextsNumbers, InfiniteTypedNumbersClampToTheEndsAndNaNIsNoValue)
{
    // +inf goes to the top of the range as any large number does, -inf to the bottom; NaN is no
    // number at all and must not turn into either end (the commit then leaves the value alone).
    struct Case { const char* text; bool top; };
    // The texts reach infinity in different ways: "inf" by name, "1e999" by overflowing when read,
    // and "1e308 s" because 1e308 still fits a double but not once seconds are multiplied by 1000.
    const Case infinite[] = { { "inf", true }, { "1e999", true }, { "+inf ms", true }, { "1e308 s", true },
                              { "-inf", false }, { "-1e999", false } };

    for (const auto& c : infinite)
    {
        SCOPED_TRACE (c.text);
        // Each parser has its own ends, so the table stores only the direction and this picks the
        // matching end.
        auto pick = [&c] (float bottom, float top) { return c.top ? top : bottom; };
        EXPECT_FLOAT_EQ (real (kDelayMs, parseDelayTime (kDelayMs, c.text)), pick (1.0f, 4000.0f));
        EXPECT_FLOAT_EQ (real (kLpf, parseFilterFrequency (kLpf, c.text)), pick (50.0f, 24000.0f));
        EXPECT_FLOAT_EQ (real (kChorusDelay, parsePedal (kChorusDelay, c.text)), pick (5.0f, 30.0f));
        EXPECT_FLOAT_EQ (real (kEpoxyAttack, parseEpoxy (kEpoxyAttack, c.text, "ms")), pick (0.1f, kEpoxyAttack.end));
        EXPECT_FLOAT_EQ (real (kGateRelease, parseGateTime (kGateRelease, c.text)), pick (1.0f, kGateRelease.end));
        EXPECT_FLOAT_EQ (real (kPercent, parseEffectDepth (kPercent, c.text)), pick (0.0f, 100.0f));
        // The knob percent and the rate parsers below return the normalised value itself, so the
        // ends are 0 and 1 and no range conversion is needed.
        EXPECT_FLOAT_EQ (parseKnobPercent (c.text), pick (0.0f, 1.0f));
        EXPECT_FLOAT_EQ (parseModulationRate (kUnitRate, c.text), pick (0.0f, 1.0f));
        EXPECT_FLOAT_EQ (parseChorusRate (c.text), pick (0.0f, 1.0f));
        EXPECT_FLOAT_EQ (parseTremoloRate (c.text), pick (0.0f, 1.0f));
        // The decay takes any text with "inf" as its floor (the "-inf dB" it shows there).
        EXPECT_FLOAT_EQ (real (kDecay, parseDecay (kDecay, c.text)), juce::String (c.text).contains ("inf") ? -80.0f : pick (-80.0f, 0.0f));
    }

    // The gain takes "-inf" as silence (the text it shows there); a bare "inf" is full gain.
    EXPECT_FLOAT_EQ (real (kGain, parseGain (kGain, "inf")), 12.0f);
    // This text has no "inf" in it, so it takes the path of an ordinary number and is clamped to
    // the top.
    EXPECT_FLOAT_EQ (real (kGain, parseGain (kGain, "1e999")), 12.0f);
    EXPECT_FLOAT_EQ (real (kGain, parseGain (kGain, "-inf")), -100.0f);
    // Reaches the same bottom as "-inf", but by clamping a number and not by recognising the
    // silence text.
    EXPECT_FLOAT_EQ (real (kGain, parseGain (kGain, "-1e999")), -100.0f);

    // NaN has to be recognised before any clamping, because clamp01 turns NaN into 0, and that
    // could not be told apart from a typed bottom of the range.
    for (auto* text : { "nan", "NaN ms", "-nan" })
    {
        SCOPED_TRACE (text);
        // NaN is unequal even to itself, so an equality check would fail on a correct result;
        // isnan is the test that works.
        EXPECT_TRUE (std::isnan (parseDelayTime (kDelayMs, text)));
        EXPECT_TRUE (std::isnan (parseFilterFrequency (kLpf, text)));
        EXPECT_TRUE (std::isnan (parsePedal (kChorusDelay, text)));
        EXPECT_TRUE (std::isnan (parseEpoxy (kEpoxyAttack, text, "ms")));
        EXPECT_TRUE (std::isnan (parseGateTime (kGateRelease, text)));
        EXPECT_TRUE (std::isnan (parseEffectDepth (kPercent, text)));
        EXPECT_TRUE (std::isnan (parseKnobPercent (text)));
        EXPECT_TRUE (std::isnan (parseModulationRate (kUnitRate, text)));
        EXPECT_TRUE (std::isnan (parseChorusRate (text)));
        EXPECT_TRUE (std::isnan (parseTremoloRate (text)));
        EXPECT_TRUE (std::isnan (parseGain (kGain, text)));
    }

    // 1e300 s is 1e303 ms, finite as a double yet far beyond what a float holds, and it must still
    // land on the top end.
    EXPECT_FLOAT_EQ (real (kDelayMs, parseDelayTime (kDelayMs, "1e300 s")), 4000.0f);
}

//==============================================================================
TEST (ValueTextsChoices, SteppedDetentBoundaries)
{
    // Index i holds from (i - 0.5)/(n - 1) up to, not including, (i + 0.5)/(n - 1).
    for (int n : { 17, 18, 20, 16, 4, 3 })
    {
        SCOPED_TRACE (n);
        // n choices have n - 1 gaps between them, so the first and last choices sit on the ends of
        // the travel and own only half a gap each.
        const auto last = n - 1;

        for (int i = 0; i < n; ++i)
        {
            const double centre = (double) i / last;
            // choiceProportion and choiceIndexForProportion have to be inverses at the centres, or
            // setting a choice and reading it back would move the knob to another one.
            EXPECT_EQ (choiceIndexForProportion ((float) centre, n), i);
            EXPECT_FLOAT_EQ (choiceProportion (i, n), (float) centre);

            if (i > 0)
            {
                // The first choice has no lower boundary, hence the guard on i. For n = 17 and i =
                // 1 the boundary is 0.5/16 = 0.03125.
                const double lower = (i - 0.5) / last;
                // The offset of 1e-5 is far above float rounding near 1 and far below the
                // narrowest gap used here, 1/19, so each probe falls clearly on one side.
                EXPECT_EQ (choiceIndexForProportion ((float) (lower + 1.0e-5), n), i);
                EXPECT_EQ (choiceIndexForProportion ((float) (lower - 1.0e-5), n), i - 1);
            }
        }

        // Proportions outside the travel stick to the first or last choice.
        EXPECT_EQ (choiceIndexForProportion (-0.5f, n), 0);
        EXPECT_EQ (choiceIndexForProportion (1.5f, n), last);
        // NaN must give a valid index as well, since the result is used to pick from a list.
        EXPECT_EQ (choiceIndexForProportion (std::numeric_limits<float>::quiet_NaN(), n), 0);
    }
}

TEST (ValueTextsChoices, NamedBoundariesAndDegenerateLists)
{
    // 17 divisions: "1/32T" below 1/32 of the turn, "1/32" from there on.
    EXPECT_EQ (choiceTextForProportion (kNoteDivisions, 0.03124f), "1/32T");
    // 1/32 is exact in a float, so this hits the boundary itself: 0.03125 * 16 = 0.5, which rounds
    // up to index 1.
    EXPECT_EQ (choiceTextForProportion (kNoteDivisions, 0.03125f), "1/32");

    // 20 tremolo divisions.
    EXPECT_EQ (choiceTextForProportion (kTremDivisions, 0.0263f), "1/64T");
    // 0.5 * 19 = 9.5 lies exactly between two choices and rounds up to index 10, "1/8". With an
    // even number of choices the middle of the travel is always such a boundary.
    EXPECT_EQ (choiceTextForProportion (kTremDivisions, 0.5f), "1/8");
    EXPECT_EQ (choiceTextForProportion (kTremDivisions, 1.0f), "1 Bar");

    // Epoxy ratio (4 choices) switches at 1/6, 1/2, 5/6; three-way knobs at 1/4 and 3/4.
    EXPECT_EQ (choiceIndexForProportion (0.1666f, 4), 0);
    // 0.1667 * 3 = 0.5001 rounds to 1, while 0.1666 * 3 = 0.4998 above rounds to 0.
    EXPECT_EQ (choiceIndexForProportion (0.1667f, 4), 1);
    EXPECT_EQ (choiceIndexForProportion (0.4999f, 4), 1);
    EXPECT_EQ (choiceIndexForProportion (0.5f, 4), 2);
    EXPECT_EQ (choiceIndexForProportion (0.8334f, 4), 3);
    EXPECT_EQ (choiceIndexForProportion (0.2499f, 3), 0);
    EXPECT_EQ (choiceIndexForProportion (0.25f, 3), 1);
    EXPECT_EQ (choiceIndexForProportion (0.75f, 3), 2);

    EXPECT_EQ (choiceIndexForProportion (0.7f, 1), 0);
    // An empty list has no valid index, so the answer is -1. choiceText answers -1 with an empty
    // text, which lets choiceTextForProportion take an empty list.
    EXPECT_EQ (choiceIndexForProportion (0.7f, 0), -1);
    // With one choice there are no gaps, and dividing by n - 1 would divide by zero; the result is
    // fixed at 0.
    EXPECT_FLOAT_EQ (choiceProportion (3, 1), 0.0f);
    EXPECT_EQ (choiceTextForProportion ({}, 0.5f), "");
    EXPECT_EQ (choiceText (kNoteDivisions, 8), "1/8D");
    // One past the end: the last of the 17 divisions has index 16.
    EXPECT_EQ (choiceText (kNoteDivisions, 17), "");
    EXPECT_EQ (choiceText (kNoteDivisions, -1), "");

    // Takes the choice parameter's real value, which is already an index, and not a proportion:
    // 2.4 rounds to 2, 2.5 to 3, and 9 is held at the last index.
    EXPECT_EQ (choiceIndexForValue (2.4f, 4), 2);
    EXPECT_EQ (choiceIndexForValue (2.5f, 4), 3);
    EXPECT_EQ (choiceIndexForValue (9.0f, 4), 3);
    // Rounding halves to even would give 0 here and 2 for 2.5 below, and every choice boundary
    // with an even lower index would shift to the wrong side.
    EXPECT_EQ (roundHalfAway (0.5), 1);
    EXPECT_EQ (roundHalfAway (2.5), 3);
}

//==============================================================================
TEST (ValueTextsDelayTime, Texts)
{
    // The form follows the size: two decimals below 10, one decimal from 10, the general form from
    // 100 and seconds with two decimals from 1000. That is why 500 reads "500 ms" while 250.37
    // keeps its decimals.
    const std::vector<TextCase> cases {
        { &kDelayMs, 1500.0f, "1.50 s" },    { &kDelayMs, 1000.0f, "1.00 s" },   { &kDelayMs, 500.0f, "500 ms" },
        { &kDelayMs, 250.37f, "250.37 ms" }, { &kDelayMs, 12.5f, "12.5 ms" },    { &kDelayMs, 1.0f, "1.00 ms" },
        { &kDelayMs, 4000.0f, "4.00 s" },    { &kPredelayMs, 0.0f, "0.00 ms" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (delayTimeText (*c.range, norm (*c.range, c.value)), c.text) << c.value;
}

TEST (ValueTextsDelayTime, TypedTimes)
{
    // A bare number is milliseconds and an "s" in either case multiplies by 1000, so "10 s" is
    // 10000 ms and stops at 4000. Text without a number counts as 0 and is then clamped into the
    // range.
    const std::vector<ParseCase> cases {
        { &kDelayMs, "1.5 s", 1500.0f }, { &kDelayMs, "1.5S", 1500.0f }, { &kDelayMs, "1500", 1500.0f },
        { &kDelayMs, "250ms", 250.0f },  { &kDelayMs, "250 MS", 250.0f }, { &kDelayMs, "0.5s", 500.0f },
        { &kDelayMs, "10 s", 4000.0f },  { &kDelayMs, "", 1.0f },         { &kDelayMs, "abc", 1.0f },
        { &kPredelayMs, "", 0.0f },      { &kPredelayMs, "-20", 0.0f },   { &kPredelayMs, "  75.5 ms ", 75.5f },
    };

    // The tolerance is one step of the range, as the parsed value may be snapped to the grid and
    // pass through a float.
    for (const auto& c : cases)
        EXPECT_NEAR (real (*c.range, parseDelayTime (*c.range, c.text)), c.expected, 0.01f) << c.text;
}

TEST (ValueTextsDelayTime, FeedbackShowsKnobTravel)
{
    // The percentage is the knob's travel, not the feedback amount. 0.49 is half of 0.98, and
    // 0.5^0.8 = 0.5743 gives the "57.43 %" below.
    EXPECT_EQ (knobPercentText (norm (kFeedback, 0.98f)), "100.00 %");
    EXPECT_EQ (knobPercentText (norm (kFeedback, 0.49f)), "57.43 %");
    EXPECT_EQ (knobPercentText (-1.0f), "0.00 %");

    EXPECT_FLOAT_EQ (parseKnobPercent ("50"), 0.5f);
    // The same curve the other way: 0.5^(1/0.8) = 0.4204, times 0.98 is 0.412.
    EXPECT_NEAR (real (kFeedback, parseKnobPercent ("50")), 0.412f, 0.0005f);
    EXPECT_FLOAT_EQ (parseKnobPercent ("-5"), 0.0f);
    EXPECT_FLOAT_EQ (parseKnobPercent ("150"), 1.0f);
    EXPECT_FLOAT_EQ (parseKnobPercent ("50%"), 0.5f);
    EXPECT_FLOAT_EQ (parseKnobPercent ("no digits"), 0.0f);
}

TEST (ValueTextsDelayTime, HiddenTimeSlider)
{
    // With the flag set, the slider's value is an index into the divisions; without it,
    // milliseconds.
    EXPECT_EQ (timeSliderText (16.0, true, kNoteDivisions), "2 bars");
    // A value between two indices rounds up at the half, 7.5 to 8, and one past the list is held
    // at the last entry, as 40 is below.
    EXPECT_EQ (timeSliderText (7.5, true, kNoteDivisions), "1/8D");
    EXPECT_EQ (timeSliderText (40.0, true, kNoteDivisions), "2 bars");
    EXPECT_EQ (timeSliderText (3.0, true, {}), "");
    EXPECT_EQ (timeSliderText (500.0, false, kNoteDivisions), "500.0 ms");

    // Case, the space and the plural "s" do not matter, so each spelling finds index 16.
    for (auto* text : { "2 bars", "2 BARS", "2bars", "2 bar" })
        EXPECT_EQ (timeSliderDivisionIndex (text, kNoteDivisions, 8), 16) << text;

    // The plural is tolerated for one bar as well, although the list spells it "1 bar".
    EXPECT_EQ (timeSliderDivisionIndex ("1 bars", kNoteDivisions, 8), 15);
    EXPECT_EQ (timeSliderDivisionIndex (" 1/4D ", kNoteDivisions, 8), 11);
    // No entry matches, so the third argument comes back: it is the index to keep when the text
    // names no division.
    EXPECT_EQ (timeSliderDivisionIndex ("3 bars", kNoteDivisions, 8), 8);

    EXPECT_DOUBLE_EQ (timeSliderMilliseconds ("250 ms"), 250.0);
    // The minus sign is ignored and not clamped, so -3 becomes 3 ms and not 0.
    EXPECT_DOUBLE_EQ (timeSliderMilliseconds ("-3"), 3.0);
    EXPECT_DOUBLE_EQ (timeSliderMilliseconds (""), 0.0);
    EXPECT_DOUBLE_EQ (timeSliderMilliseconds ("ms"), 0.0);
}

//==============================================================================
TEST (ValueTextsGain, Texts)
{
    // Down to and including -90 dB from below, the text reads "-inf dB". Magnitudes under 10 have
    // one decimal and larger ones the general form, so -9.96 rounds to "-10.0 dB" while an exact
    // -10 reads "-10 dB".
    const std::vector<TextCase> cases {
        { &kGain, -100.0f, "-inf dB" }, { &kGain, -95.0f, "-inf dB" }, { &kGain, -90.0f, "-inf dB" },
        { &kGain, -89.0f, "-89 dB" },   { &kGain, -9.96f, "-10.0 dB" }, { &kGain, -12.0f, "-12 dB" },
        { &kGain, -12.5f, "-12.5 dB" }, { &kGain, -33.33f, "-33.33 dB" }, { &kGain, 3.5f, "3.5 dB" },
        { &kGain, 12.0f, "12 dB" },     { &kGain, 0.0f, "0.0 dB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (gainText (*c.range, norm (*c.range, c.value)), c.text) << c.value;
}

TEST (ValueTextsGain, TypedGains)
{
    // Empty text means 0 dB, not the bottom of the range, so clearing the field never silences the
    // signal. Numbers outside -100 to 12 are clamped.
    const std::vector<ParseCase> cases {
        { &kGain, "-6", -6.0f },      { &kGain, "20", 12.0f },      { &kGain, "-200", -100.0f },
        { &kGain, "-inf", -100.0f },  { &kGain, "-inf db", -100.0f }, { &kGain, "-INF dB", -100.0f },
        { &kGain, "-6 dB", -6.0f },   { &kGain, "", 0.0f },          { &kGain, "4.25db", 4.25f },
        // Without the minus "inf" reads as infinity: the top of the range.
        { &kGain, "inf db", 12.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (real (*c.range, parseGain (*c.range, c.text)), c.expected, 0.01f) << c.text;

    // Compares the normalised result directly: silence must be exactly 0, not merely close to it
    // in decibels.
    EXPECT_FLOAT_EQ (parseGain (kGain, "-inf"), 0.0f);
}

TEST (ValueTextsGain, CrossfeedAndMixPercent)
{
    // This range is linear, so here travel and value agree and 37.5 reads as itself, unlike the
    // skewed feedback.
    EXPECT_EQ (knobPercentText (norm (kPercent, 37.5f)), "37.50 %");
    EXPECT_EQ (knobPercentText (1.0f), "100.00 %");
    EXPECT_FLOAT_EQ (parseKnobPercent ("150"), 1.0f);
    EXPECT_FLOAT_EQ (parseKnobPercent ("-5"), 0.0f);
    EXPECT_FLOAT_EQ (parseKnobPercent ("50%%"), 0.5f);
    EXPECT_FLOAT_EQ (parseKnobPercent ("  12.5 % "), 0.125f);
}

TEST (ValueTextsGain, Decay)
{
    // -79.97 would round to "-80.0" at one decimal, so it already shows the floor's text. The
    // label below switches at -79.95, and -79.9 is a plain number again.
    EXPECT_EQ (decayText (kDecay, norm (kDecay, -79.97f)), "-inf dB");
    EXPECT_EQ (decayText (kDecay, norm (kDecay, -80.0f)), "-inf dB");
    EXPECT_EQ (decayText (kDecay, norm (kDecay, -79.9f)), "-79.9 dB");
    EXPECT_EQ (decayText (kDecay, norm (kDecay, -24.0f)), "-24.0 dB");

    // The label takes decibels directly, without a range, and leaves out the unit.
    EXPECT_EQ (decayLabelText (-79.97f), "-inf");
    EXPECT_EQ (decayLabelText (-79.95f), "-inf");
    EXPECT_EQ (decayLabelText (-79.9f), "-79.9");
    EXPECT_EQ (decayLabelText (0.0f), "0.0");

    // Anything containing "inf" is the floor, with or without a minus, which differs from the
    // gain, where a bare "inf" is the top. Empty text reads as 0 dB, and that is the top end here.
    const std::vector<ParseCase> cases {
        { &kDecay, "inf", -80.0f }, { &kDecay, "-inf dB", -80.0f }, { &kDecay, "xinfx", -80.0f },
        { &kDecay, "5", 0.0f },     { &kDecay, "-30 db", -30.0f },  { &kDecay, "", 0.0f },
        { &kDecay, "-100", -80.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (real (*c.range, parseDecay (*c.range, c.text)), c.expected, 0.001f) << c.text;
}

//==============================================================================
TEST (ValueTextsTempo, DisplayForm)
{
    // Three digits before the point, padded with zeros, and two after it keep the display six
    // characters wide over the whole range.
    EXPECT_EQ (tempoDisplayText (24.0), "024.00");
    EXPECT_EQ (tempoDisplayText (92.04), "092.04");
    EXPECT_EQ (tempoDisplayText (95.5), "095.50");
    EXPECT_EQ (tempoDisplayText (120.0), "120.00");
    EXPECT_EQ (tempoDisplayText (240.0), "240.00");

    // Half the travel is 24 + 216 * 0.5^(1/0.6) = 24 + 68.04 = 92.04, far below the arithmetic
    // middle of 132.
    EXPECT_EQ (tempoText (kBpm, 0.5f), "092.04");
    EXPECT_EQ (tempoText (kBpm, 0.0f), "024.00");
    EXPECT_EQ (tempoText (kBpm, 1.0f), "240.00");
    EXPECT_NEAR (norm (kBpm, 120.0f), 0.6147f, 0.0001f);
}

TEST (ValueTextsTempo, TypedTempos)
{
    // Characters other than digits and points are dropped before reading, so "-90" becomes 90 and
    // "12/8" becomes 128. "1.2.3" reads as a number below 24 and is clamped up.
    const std::vector<ParseCase> cases {
        { &kBpm, "128", 128.0f }, { &kBpm, "-90", 90.0f }, { &kBpm, "12/8", 128.0f }, { &kBpm, "1.2.3", 24.0f },
        { &kBpm, "300", 240.0f }, { &kBpm, "", 24.0f },    { &kBpm, " 99.5 bpm", 99.5f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (real (*c.range, parseTempo (*c.range, c.text)), c.expected, 0.01f) << c.text;
}

//==============================================================================
TEST (ValueTextsFilter, Texts)
{
    // The same size steps as the delay times, with kHz from 1000 on: 9.5 has two decimals, 55.3
    // one, and 412.35 the general form.
    const std::vector<TextCase> cases {
        { &kHpf, 999.99f, "999.99 Hz" }, { &kHpf, 1000.0f, "1.00 kHz" }, { &kHpf, 100.0f, "100 Hz" },
        { &kHpf, 55.3f, "55.3 Hz" },     { &kHpf, 9.5f, "9.50 Hz" },     { &kHpf, 0.0f, "0.00 Hz" },
        { &kLpf, 24000.0f, "24.00 kHz" }, { &kLpf, 150.0f, "150 Hz" },   { &kLpf, 412.35f, "412.35 Hz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (filterFrequencyText (*c.range, norm (*c.range, c.value)), c.text) << c.value;

    // The unit changes where the number would read 1000, not only from exactly 1000 on: a value
    // a hair under it after the float round trip must not read "1000 Hz".
    EXPECT_EQ (millisecondsText (999.99), "999.99 ms");
    // In the general form's six digits this would print as "1000 ms", so the unit must change
    // before the value truly reaches 1000.
    EXPECT_EQ (millisecondsText (999.9999), "1.00 s");
    EXPECT_EQ (stripFrequencyText (999.99994f), "1.00 kHz");
    EXPECT_EQ (stripTimeText (999.99f), "999.99 ms");
}

TEST (ValueTextsFilter, TypedFrequencies)
{
    // Here the multiplier is the whole "khz" in any case; a lone "k" is ignored. "2k" is thus 2 Hz
    // on the high-pass range and is clamped up to 50 Hz on the low-pass range. The strip's
    // frequency parser does accept the lone "k".
    const std::vector<ParseCase> cases {
        { &kHpf, "2 kHz", 2000.0f }, { &kHpf, "2khz", 2000.0f }, { &kHpf, "2 KHZ", 2000.0f },
        { &kHpf, "2000 hz", 2000.0f }, { &kHpf, "2000", 2000.0f }, { &kHpf, "2k", 2.0f },
        { &kLpf, "2k", 50.0f },      { &kLpf, "30000", 24000.0f }, { &kHpf, "-5", 0.0f },
        { &kLpf, "", 50.0f },        { &kHpf, "", 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (real (*c.range, parseFilterFrequency (*c.range, c.text)), c.expected, 0.02f) << c.text;
}

TEST (ValueTextsFilter, KnobValuesLieOnTheGrid)
{
    // The increment does not divide the travel evenly, so the probes hit arbitrary knob positions.
    // It also never lands on 1, and both ends are checked after the loop.
    for (float p = 0.0f; p <= 1.0f; p += 0.0137f)
    {
        // Takes the raw knob position and returns the normalised value to send, chosen so that its
        // frequency lies on the 0.01 Hz grid.
        const auto sent = filterKnobValue (kLpf, p);
        const auto hz = real (kLpf, sent);
        // Adding half a step moves an on-grid value to a remainder of 0.005, so small errors
        // either way cannot wrap round to 0 or 0.01. The tolerance is wide because floats near
        // 24000 are about 0.002 apart.
        EXPECT_NEAR (std::fmod (hz - 50.0f + 0.005f, 0.01f), 0.005f, 0.0045f) << p;
    }

    EXPECT_FLOAT_EQ (real (kHpf, filterKnobValue (kHpf, 0.0f)), 0.0f);
    EXPECT_FLOAT_EQ (real (kLpf, filterKnobValue (kLpf, 1.0f)), 24000.0f);
}

//==============================================================================
TEST (ValueTextsModulation, RateTexts)
{
    // The curve is much steeper than an even sweep: half the travel reaches only 1.12 Hz and the
    // last tenth runs from 656 Hz to 6.5 kHz. Number forms follow the size as in the filter texts.
    const std::vector<std::pair<float, const char*>> mod {
        { 0.0f, "0.10 Hz" }, { 0.36f, "0.32 Hz" }, { 0.5f, "1.12 Hz" }, { 0.75f, "36.0 Hz" },
        { 0.9f, "656.403 Hz" }, { 1.0f, "6.50 kHz" },
    };

    for (auto [r, text] : mod)
        EXPECT_EQ (modulationRateText (kUnitRate, r), text) << r;

    // Equal travel multiplies the rate equally: from 0.05 to 5 Hz is a factor of 100, so the
    // middle is 0.05 * 10 = 0.5 Hz.
    EXPECT_EQ (chorusRateText (0.0f), "0.05 Hz");
    EXPECT_EQ (chorusRateText (0.5f), "0.50 Hz");
    EXPECT_EQ (chorusRateText (1.0f), "5.00 Hz");
}

TEST (ValueTextsModulation, TypedRates)
{
    EXPECT_NEAR (parseModulationRate (kUnitRate, "1"), 0.48957f, 1.0e-5f);
    EXPECT_NEAR (parseModulationRate (kUnitRate, "1 Hz"), 0.48957f, 1.0e-5f);
    // Parsing and formatting must be inverses, or a typed rate would show as a different one after
    // the commit.
    EXPECT_EQ (modulationRateText (kUnitRate, parseModulationRate (kUnitRate, "1 Hz")), "1.00 Hz");
    // 7 kHz lies above the 6.5 kHz end, so it is clamped to full travel; 0.05 lies below the 0.10
    // Hz end and gives 0.
    EXPECT_FLOAT_EQ (parseModulationRate (kUnitRate, "7 kHz"), 1.0f);
    EXPECT_FLOAT_EQ (parseModulationRate (kUnitRate, "7000"), 1.0f);
    EXPECT_FLOAT_EQ (parseModulationRate (kUnitRate, "0.05"), 0.0f);
    // A lone "k" does not multiply, so "5k" is 5 Hz.
    EXPECT_FLOAT_EQ (parseModulationRate (kUnitRate, "5k"), parseModulationRate (kUnitRate, "5"));

    // The inverse of the chorus curve: ln(1 / 0.05) / ln(100) = 0.6505.
    EXPECT_NEAR (parseChorusRate ("1 hz"), 0.65051f, 1.0e-5f);
    EXPECT_FLOAT_EQ (parseChorusRate ("0.04"), 0.0f);
    EXPECT_FLOAT_EQ (parseChorusRate ("10"), 1.0f);
    EXPECT_FLOAT_EQ (parseChorusRate (""), 0.0f);
}

TEST (ValueTextsModulation, Depth)
{
    // "OFF" belongs to exactly 0. The smallest step above it, 0.01, still reads as a number
    // although it rounds to "0.0 %".
    EXPECT_EQ (effectDepthText (kPercent, norm (kPercent, 0.0f)), "OFF");
    EXPECT_EQ (effectDepthText (kPercent, norm (kPercent, 50.0f)), "50.0 %");
    EXPECT_EQ (effectDepthText (kPercent, norm (kPercent, 0.01f)), "0.0 %");

    for (auto* text : { "50%", "50 %", "  50  " })
        EXPECT_FLOAT_EQ (parseEffectDepth (kPercent, text), 0.5f) << text;

    EXPECT_FLOAT_EQ (parseEffectDepth (kPercent, "150"), 1.0f);
    // The word has no digits and so reads as 0, which makes the text shown at 0 valid input too.
    EXPECT_FLOAT_EQ (parseEffectDepth (kPercent, "off"), 0.0f);
}

//==============================================================================
TEST (ValueTextsTremolo, RateTexts)
{
    const std::vector<std::pair<float, const char*>> cases {
        { 0.0f, "0.10 Hz" }, { 0.5f, "0.46 Hz" }, { 0.75f, "2.35 Hz" }, { 0.9f, "8.01 Hz" },
        // The stored default lies a hair below 10 Hz and rounds up in the two-decimal form.
        { 0.9250622f, "10.00 Hz" }, { 1.0f, "20.0 Hz" },
    };

    for (auto [r, text] : cases)
        EXPECT_EQ (tremoloRateText (r), text) << r;

    EXPECT_EQ (choiceText (kTremDivisions, 7), "1/16");
    EXPECT_EQ (choiceText (kTremDivisions, 4), "1/32");
}

TEST (ValueTextsTremolo, TypedRates)
{
    // The result must match the stored default closely, so that typing 10 gives the default
    // position back and not a neighbouring one.
    EXPECT_NEAR (parseTremoloRate ("10"), 0.9250622f, 1.0e-6f);
    EXPECT_NEAR (parseTremoloRate ("10 Hz"), 0.9250622f, 1.0e-6f);
    EXPECT_NEAR (parseTremoloRate ("1 hz"), 0.6294077f, 1.0e-6f);
    EXPECT_EQ (tremoloRateText (parseTremoloRate ("1 hz")), "1.00 Hz");
    // The kHz factor applies here too: 0.02 kHz is 20 Hz, the top of the travel.
    EXPECT_FLOAT_EQ (parseTremoloRate ("0.02 kHz"), 1.0f);
    EXPECT_FLOAT_EQ (parseTremoloRate ("100"), 1.0f);
    EXPECT_FLOAT_EQ (parseTremoloRate ("0.05"), 0.0f);
    EXPECT_FLOAT_EQ (parseTremoloRate (""), 0.0f);
    EXPECT_NEAR (parseTremoloRate ("5k"), 0.8449150f, 1.0e-6f);
}

//==============================================================================
TEST (ValueTextsPedal, TextsFollowTheParameterUnit)
{
    // The parameter's ID decides the unit and the decimals: one decimal for percentages, two for
    // milliseconds.
    EXPECT_EQ (pedalText (ParameterIds::chorusSpreadPc, kPercent, norm (kPercent, 100.0f)), "100.0 %");
    EXPECT_EQ (pedalText (ParameterIds::chorusDelayMs, kChorusDelay, norm (kChorusDelay, 15.0f)), "15.00 ms");
    EXPECT_EQ (pedalText (ParameterIds::chorusModDepthPc, kPercent, norm (kPercent, 100.0f)), "100.0 %");
    EXPECT_EQ (pedalText (ParameterIds::tremFloorPc, kPercent, 0.0f), "0.0 %");
    EXPECT_EQ (pedalText (ParameterIds::vibCentreDelayMs, kCentreDelay, 0.0f), "0.00 ms");
    EXPECT_EQ (pedalText (ParameterIds::modCentreDelayMs, kCentreDelay, 0.5f), "15.00 ms");
}

TEST (ValueTextsPedal, TypedValuesTakeNoFactor)
{
    // The unit is not checked against the parameter, so "50 ms" on a percentage is simply 50.
    // Numbers outside the range are clamped, 2 up to 5 and 40 down to 30.
    const std::vector<ParseCase> cases {
        { &kChorusDelay, "12.5 ms", 12.5f }, { &kChorusDelay, "12.5ms", 12.5f }, { &kChorusDelay, "12.5", 12.5f },
        { &kChorusDelay, "2", 5.0f },        { &kChorusDelay, "40", 30.0f },     { &kChorusDelay, "m5", 5.0f },
        { &kChorusDelay, "", 5.0f },         { &kPercent, "50%", 50.0f },        { &kPercent, "50 ms", 50.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (real (*c.range, parsePedal (*c.range, c.text)), c.expected, 0.001f) << c.text;

    // (12.5 - 5) / (30 - 5) = 0.3, the linear range's normalised value.
    EXPECT_FLOAT_EQ (parsePedal (kChorusDelay, "12.5 ms"), 0.3f);
}

//==============================================================================
TEST (ValueTextsEpoxy, Texts)
{
    // The caller supplies the unit with its leading space, and the number has one decimal at any
    // size. Half the travel is -40 + 46 * 0.5 = -17.
    EXPECT_EQ (epoxyText (kEpoxyThresh, 0.5f, " dB"), "-17.0 dB");
    EXPECT_EQ (epoxyText (kEpoxyMakeup, 0.5f, " dB"), "9.0 dB");
    // The skew of 0.4 pulls the middle down: 0.1 + 43.9 * 0.5^(1/0.4) is about 7.9 ms.
    EXPECT_EQ (epoxyText (kEpoxyAttack, 0.5f, " ms"), "7.9 ms");
    EXPECT_EQ (epoxyText (kEpoxyRelease, 0.5f, " ms"), "216.2 ms");
    EXPECT_EQ (epoxyText (kEpoxyThresh, 1.0f, " dB"), "6.0 dB");
    EXPECT_EQ (epoxyText (kEpoxyMakeup, 1.0f, " dB"), "24.0 dB");
    EXPECT_EQ (epoxyText (kEpoxyAttack, 1.0f, " ms"), "44.0 ms");
    // There is no change to seconds here, unlike the delay and gate times.
    EXPECT_EQ (epoxyText (kEpoxyRelease, 1.0f, " ms"), "1200.0 ms");

    EXPECT_NEAR (norm (kEpoxyAttack, 6.0f), 0.4481f, 0.0001f);
    EXPECT_NEAR (norm (kEpoxyRelease, 313.0f), 0.5814f, 0.0001f);
    EXPECT_NEAR (norm (kEpoxyThresh, 0.0f), 0.8696f, 0.0001f);
    EXPECT_NEAR (norm (kEpoxyMakeup, 0.0f), 0.2f, 0.0001f);
}

TEST (ValueTextsEpoxy, TypedValues)
{
    // (-12 + 40) / 46 = 0.6087. The unit is passed without a space and is matched in any case, as
    // "250 MS" shows below.
    EXPECT_NEAR (parseEpoxy (kEpoxyThresh, "-12 dB", "db"), 0.6087f, 0.0001f);
    EXPECT_FLOAT_EQ (real (kEpoxyRelease, parseEpoxy (kEpoxyRelease, "2000", "ms")), 1200.0f);
    // Seconds are not converted: "0.5 s" is read as 0.5 in the parameter's own unit. On the
    // release below, that same 0.5 is clamped up to 5 ms.
    EXPECT_NEAR (real (kEpoxyAttack, parseEpoxy (kEpoxyAttack, "0.5 s", "ms")), 0.5f, 0.0001f);
    EXPECT_FLOAT_EQ (real (kEpoxyRelease, parseEpoxy (kEpoxyRelease, "0.5 s", "ms")), 5.0f);
    EXPECT_NEAR (real (kEpoxyRelease, parseEpoxy (kEpoxyRelease, "250 MS", "ms")), 250.0f, 0.01f);
    // Empty text is 0, which lies inside the two decibel ranges and stays 0 dB; the times cannot
    // reach 0 and end at their lower limit.
    EXPECT_NEAR (real (kEpoxyThresh, parseEpoxy (kEpoxyThresh, "", "db")), 0.0f, 0.0001f);
    EXPECT_NEAR (real (kEpoxyMakeup, parseEpoxy (kEpoxyMakeup, "", "db")), 0.0f, 0.0001f);
    EXPECT_FLOAT_EQ (real (kEpoxyAttack, parseEpoxy (kEpoxyAttack, "", "ms")), 0.1f);
    EXPECT_FLOAT_EQ (real (kEpoxyRelease, parseEpoxy (kEpoxyRelease, "", "ms")), 5.0f);
    EXPECT_FLOAT_EQ (real (kEpoxyThresh, parseEpoxy (kEpoxyThresh, "-inf", "db")), -40.0f);
}

//==============================================================================
TEST (ValueTextsPgfd, GlideAndGateCount)
{
    EXPECT_EQ (knobPercentText (0.0f), "0.00 %");
    EXPECT_EQ (knobPercentText (0.5f), "50.00 %");
    EXPECT_EQ (knobPercentText (1.0f), "100.00 %");
    EXPECT_FLOAT_EQ (parseKnobPercent ("12.5 %"), 0.125f);
    EXPECT_FLOAT_EQ (parseKnobPercent ("12.5"), 0.125f);
    EXPECT_FLOAT_EQ (parseKnobPercent ("150"), 1.0f);
    EXPECT_FLOAT_EQ (parseKnobPercent ("-3"), 0.0f);

    // The first argument is the mode and the second an index into the counts. In mode 0 the count
    // is shown, so index 15 reads "16".
    EXPECT_EQ (pgfdGateCountText (0.0f, 15.0f, kGateCounts), "16");
    EXPECT_EQ (pgfdGateCountText (0.0f, 1.0f, kGateCounts), "02");
    // Index 0 is "00" in the list, yet the read-out stays blank.
    EXPECT_EQ (pgfdGateCountText (0.0f, 0.0f, kGateCounts), "");
    // Modes other than 0 show their own two letters and ignore the count.
    EXPECT_EQ (pgfdGateCountText (1.0f, 5.0f, kGateCounts), "LR");
    EXPECT_EQ (pgfdGateCountText (2.0f, 5.0f, kGateCounts), "FB");
    EXPECT_EQ (pgfdGateCountText (3.0f, 5.0f, kGateCounts), "DU");
    // A mode above 3 is held at the last one, just as a count index past the list is held at "16"
    // below.
    EXPECT_EQ (pgfdGateCountText (7.0f, 5.0f, kGateCounts), "DU");
    EXPECT_EQ (pgfdGateCountText (0.0f, 40.0f, kGateCounts), "16");
}

//==============================================================================
TEST (ValueTextsChannelStrip, Texts)
{
    struct StripCase { const ValueRange* range; int kind; float value; const char* text; };
    // The kind selects the form: frequencies follow the size, levels have one decimal and "dB", Q
    // two decimals without a unit. An unknown kind, the 7 in the last row, falls back to the plain
    // two decimals.
    const std::vector<StripCase> bands {
        { &kEqB4Freq, stripFrequency, 30000.0f, "30.00 kHz" }, { &kEqB4Freq, stripFrequency, 12000.0f, "12.00 kHz" },
        { &kEqB2Freq, stripFrequency, 500.0f, "500 Hz" },      { &kEqB1Freq, stripFrequency, 25.0f, "25.0 Hz" },
        { &kEqB1Freq, stripFrequency, 100.5f, "100.5 Hz" },    { &kQ, stripQ, 0.7f, "0.70" },
        { &kEqGain, stripLevel, -0.04f, "-0.0 dB" },           { &kDeessAmount, stripLevel, -20.0f, "-20.0 dB" },
        { &kQ, 7, 2.0f, "2.00" },
    };

    for (const auto& c : bands)
        EXPECT_EQ (stripBandText (*c.range, norm (*c.range, c.value), c.kind), c.text) << c.value;

    const std::vector<TextCase> release {
        { &kGateRelease, 5000.0f, "5.00 s" }, { &kGateRelease, 150.0f, "150 ms" }, { &kGateRelease, 247.31f, "247.31 ms" },
        { &kGateRelease, 24.7f, "24.7 ms" },  { &kGateRelease, 1.0f, "1.00 ms" },
    };

    for (const auto& c : release)
        EXPECT_EQ (gateTimeText (*c.range, norm (*c.range, c.value)), c.text) << c.value;

    EXPECT_EQ (gateLevelText (kGateThreshold, norm (kGateThreshold, -40.0f)), "-40.0 dB");
    // The gate range is formatted from its normalised value, and full travel is its end of 80 dB.
    EXPECT_EQ (gateLevelText (kGateRange, 1.0f), "80.0 dB");
}

TEST (ValueTextsChannelStrip, TypedValues)
{
    struct BandCase { const ValueRange* range; int kind; const char* text; float expected; };
    // Spaces are removed before reading, so "1 2 0 0" is 1200, and "1 2" is 12, which the de-esser
    // clamps up to 20 Hz. The "k" factor applies to frequencies alone: a level of "1.5k" stays 1.5
    // and a Q of "2k" stays 2.
    const std::vector<BandCase> bands {
        { &kEqB3Freq, stripFrequency, "2k", 2000.0f },    { &kEqB3Freq, stripFrequency, "2khz", 2000.0f },
        { &kEqB3Freq, stripFrequency, "2 kHz", 2000.0f }, { &kEqB3Freq, stripFrequency, "2000", 2000.0f },
        { &kEqB4Freq, stripFrequency, "100 hz", 1000.0f }, { &kEqGain, stripLevel, "1.5k", 1.5f },
        { &kEqGain, stripLevel, "1 2", 12.0f },           { &kDeessFreq, stripFrequency, "1 2", 20.0f },
        { &kEqB2Freq, stripFrequency, "1 2 0 0", 1200.0f }, { &kEqGain, stripLevel, "", 0.0f },
        { &kEqB1Freq, stripFrequency, "", 25.0f },        { &kQ, stripQ, "", 0.1f },
        { &kDeessAmount, stripLevel, "", 0.0f },          { &kDeessAmount, stripLevel, "12 dB", 0.0f },
        { &kQ, stripQ, "2k", 2.0f },
    };

    for (const auto& c : bands)
        EXPECT_NEAR (real (*c.range, parseStripBand (*c.range, c.text, c.kind)), c.expected, 0.02f) << c.text;

    // Here spaces are kept, so "1 2" stops at the first number and gives 1, unlike the band parser
    // above. A bare "1.5" is milliseconds; the "s" makes it 1500.
    const std::vector<ParseCase> gate {
        { &kGateRelease, "1.5s", 1500.0f }, { &kGateRelease, "1.5 s", 1500.0f }, { &kGateRelease, "1.5", 1.5f },
        { &kGateRelease, "9 s", 5000.0f },  { &kGateRelease, "250ms", 250.0f },  { &kGateRelease, "", 1.0f },
        { &kGateRelease, "1 2", 1.0f },
    };

    for (const auto& c : gate)
        EXPECT_NEAR (real (*c.range, parseGateTime (*c.range, c.text)), c.expected, 0.01f) << c.text;

    // Reading stops at the space here as well. Empty text is 0 dB, which is the bottom of the gate
    // range but lies inside the threshold's -50 to 25.
    const std::vector<ParseCase> levels {
        { &kGateRange, "100", 80.0f },         { &kGateThreshold, "-60 dB", -50.0f }, { &kGateRange, "", 0.0f },
        { &kGateThreshold, "", 0.0f },         { &kGateThreshold, "-12.5db", -12.5f }, { &kGateRange, "1 2", 1.0f },
    };

    for (const auto& c : levels)
        EXPECT_NEAR (real (*c.range, parseGateLevel (*c.range, c.text)), c.expected, 0.001f) << c.text;
}

//==============================================================================
TEST (ValueTextsRange, MatchesJuceRangeAndClamps)
{
    const juce::NormalisableRange<float> juceRange (1.0f, 4000.0f, 0.01f, 0.3f);
    // Building from JUCE's range must carry over all four numbers, as the comparisons below depend
    // on start, end, step and skew alike.
    const ValueRange copy (juceRange);

    for (float v : { 0.0f, 0.1f, 0.37f, 0.5f, 0.99f, 1.0f })
    {
        EXPECT_FLOAT_EQ (copy.fromNormalised (v), juceRange.convertFrom0to1 (v));
        EXPECT_FLOAT_EQ (copy.toNormalised (juceRange.convertFrom0to1 (v)), juceRange.convertTo0to1 (juceRange.convertFrom0to1 (v)));
    }

    EXPECT_FLOAT_EQ (copy.fromNormalised (-1.0f), 1.0f);
    EXPECT_FLOAT_EQ (copy.fromNormalised (2.0f), 4000.0f);
    // NaN would pass through ordinary comparisons unclamped, so it is given a fixed result of 0.
    EXPECT_FLOAT_EQ (copy.toNormalised (std::numeric_limits<float>::quiet_NaN()), 0.0f);
    // Steps are counted from the start of the range: (250.3749 - 1) / 0.01 is 24937.49, which
    // rounds to 24937 and gives 250.37.
    EXPECT_FLOAT_EQ (copy.snap (250.3749f), 250.37f);
    EXPECT_FLOAT_EQ (clamp01 (std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

//==============================================================================
TEST (ValueTextsSwitchPoints, AValueAtASwitchPointReadsInTheFormThatStartsThere)
{
    // The parameter holds exactly the switch value (a typed 100 is snapped to 100.00); the getter
    // hands the formatter its normalised float, which converts back a hair below the switch.
    using Format = std::function<juce::String (const ValueRange&, float)>;
    // The wrappers give the formatters one signature so a single table can drive them; the band
    // formatter needs one because it also takes a kind.
    const Format frequency = [] (const ValueRange& r, float v) { return filterFrequencyText (r, v); };
    const Format time = [] (const ValueRange& r, float v) { return delayTimeText (r, v); };
    const Format gateTime = [] (const ValueRange& r, float v) { return gateTimeText (r, v); };
    const Format band = [] (const ValueRange& r, float v) { return stripBandText (r, v, stripFrequency); };
    const Format gain = [] (const ValueRange& r, float v) { return gainText (r, v); };

    struct Case { const char* name; const Format* format; const ValueRange* range; float value; const char* text; };
    // Rows just under a switch, such as 9.99 ms and a gain of 9.9, make sure that the allowance
    // for the float round trip does not pull true lower values into the next form.
    const Case cases[] = {
        { "LPF", &frequency, &kLpf, 100.0f, "100 Hz" },          { "LPF", &frequency, &kLpf, 1000.0f, "1.00 kHz" },
        { "HPF", &frequency, &kHpf, 10.0f, "10.0 Hz" },          { "HPF", &frequency, &kHpf, 100.0f, "100 Hz" },
        { "HPF", &frequency, &kHpf, 1000.0f, "1.00 kHz" },
        { "delay", &time, &kDelayMs, 10.0f, "10.0 ms" },         { "delay", &time, &kDelayMs, 100.0f, "100 ms" },
        { "delay", &time, &kDelayMs, 1000.0f, "1.00 s" },        { "delay", &time, &kDelayMs, 99.5f, "99.5 ms" },
        { "pre-delay", &time, &kPredelayMs, 10.0f, "10.0 ms" },  { "pre-delay", &time, &kPredelayMs, 100.0f, "100 ms" },
        { "gate release", &gateTime, &kGateRelease, 10.0f, "10.0 ms" },
        { "gate release", &gateTime, &kGateRelease, 100.0f, "100 ms" },
        { "gate release", &gateTime, &kGateRelease, 1000.0f, "1.00 s" },
        { "gate release", &gateTime, &kGateRelease, 9.99f, "9.99 ms" },
        { "de-esser", &band, &kDeessFreq, 100.0f, "100 Hz" },    { "de-esser", &band, &kDeessFreq, 1000.0f, "1.00 kHz" },
        { "EQ band 1", &band, &kEqB1Freq, 100.0f, "100 Hz" },
        { "gain", &gain, &kGain, 10.0f, "10 dB" },               { "gain", &gain, &kGain, -10.0f, "-10 dB" },
        { "gain", &gain, &kGain, 9.9f, "9.9 dB" },
    };

    // The value goes through norm() first on purpose: passing the real value directly would skip
    // the round trip that leaves it a hair below the switch.
    for (const auto& c : cases)
        EXPECT_EQ ((*c.format) (*c.range, norm (*c.range, c.value)), juce::String (c.text)) << c.name << " at " << c.value;
}
} // namespace value_texts_test
