// The host-facing catalogue checked against a fixture transcribed from the catalogue tables,
// independent of the code that builds the parameters.
#include "support/TestHelpers.h"
#include "processor/ParameterTexts.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <cmath>

namespace parameter_catalogue_test
{

namespace
{
// One fixture row, kept mostly as text because the type decides how a value is read: defaultValue
// is a plain number for a float, an index for a choice and a comparison with "1" for a bool.
struct ExpectedParam
{
    int index;
    juce::String id, name, type;
    juce::String minValue, maxValue, step, skew, defaultValue;
    juce::StringArray choices;
};

// Blank lines and lines starting with "#" are skipped. A file that cannot be read gives an empty
// vector rather than an error, so the caller has to check the row count before looping, or it
// would compare nothing.
std::vector<ExpectedParam> loadFixture()
{
    const juce::File file (juce::String (VALDRIS_TEST_DATA_DIR) + "/parameter_catalogue.tsv");
    juce::StringArray lines;
    file.readLines (lines);

    std::vector<ExpectedParam> rows;

    for (auto& line : lines)
    {
        if (line.isEmpty() || line.startsWith ("#"))
            continue;

        juce::StringArray c;
        c.addTokens (line, "\t", "");
        // Adjacent tabs give empty tokens, so a blank column keeps its place. A row that leaves
        // off its last columns is filled up to ten: nine columns gain one empty text, and c[9]
        // then means no choices.
        while (c.size() < 10)
            c.add ({});

        ExpectedParam e { c[0].getIntValue(), c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], {} };
        if (c[9].isNotEmpty())
            e.choices.addTokens (c[9], "|", "");
        rows.push_back (e);
    }

    return rows;
}

// GoogleTest builds a new fixture object for each test, so a test that moves a parameter cannot
// disturb the defaults another one compares.
class ParameterCatalogue : public ::testing::Test
{
protected:
    std::unique_ptr<KorvaneDelayAudioProcessor> processor = testing_support::makeProcessor();
};
} // namespace

TEST_F (ParameterCatalogue, EveryParameterMatchesTheFixture)
{
    const auto expected = loadFixture();
    ASSERT_EQ (expected.size(), 591u) << "fixture unreadable";

    const auto& params = processor->getParameters();
    ASSERT_EQ (params.size(), 591);

    int floats = 0, choices = 0, bools = 0, ints = 0;

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.id);
        // A JUCE Array returns null for an index out of range and the cast passes null on, so a
        // bad index and an unexpected parameter class both stop at the assertion.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[e.index]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterIndex(), e.index);
        EXPECT_EQ (ranged->getParameterID(), e.id);
        EXPECT_EQ (ranged->getName (1000), e.name);
        EXPECT_EQ (ranged->getLabel(), juce::String());
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
        EXPECT_EQ (ranged->getVersionHint(), 0);

        if (e.type == "float")
        {
            ++floats;
            auto* p = dynamic_cast<juce::AudioParameterFloat*> (ranged);
            ASSERT_NE (p, nullptr);
            const auto& r = p->range;
            EXPECT_FLOAT_EQ (r.start, e.minValue.getFloatValue());
            EXPECT_FLOAT_EQ (r.end, e.maxValue.getFloatValue());
            EXPECT_FLOAT_EQ (r.interval, e.step.getFloatValue());
            EXPECT_FLOAT_EQ (r.skew, e.skew.getFloatValue());
            EXPECT_FALSE (r.symmetricSkew);
            // getDefaultValue is in 0-to-1 form, so it goes back through range and skew, and the
            // tolerance absorbs that round trip. The cast to the base is needed because
            // AudioParameterFloat makes its override private.
            const float def = r.convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (p)->getDefaultValue());
            EXPECT_NEAR (def, e.defaultValue.getFloatValue(), 1.0e-3f);
        }
        else if (e.type == "choice")
        {
            ++choices;
            auto* p = dynamic_cast<juce::AudioParameterChoice*> (ranged);
            ASSERT_NE (p, nullptr);
            EXPECT_EQ (p->choices, e.choices);
            // This reads the current value, which is the default only while nothing has moved the
            // parameter since construction. The bool and int branches rely on the same.
            EXPECT_EQ (p->getIndex(), e.defaultValue.getIntValue());
        }
        else if (e.type == "bool")
        {
            ++bools;
            auto* p = dynamic_cast<juce::AudioParameterBool*> (ranged);
            ASSERT_NE (p, nullptr);
            EXPECT_EQ (p->get(), e.defaultValue == "1");
        }
        else
        {
            ASSERT_EQ (e.type, "int");
            ++ints;
            auto* p = dynamic_cast<juce::AudioParameterInt*> (ranged);
            ASSERT_NE (p, nullptr);
            EXPECT_EQ (p->getRange().getStart(), e.minValue.getIntValue());
            EXPECT_EQ (p->getRange().getEnd(), e.maxValue.getIntValue());
            EXPECT_EQ (p->get(), e.defaultValue.getIntValue());
        }
    }

    // The counts add up to 591 (143 + 403 + 27 + 18), so a parameter whose type changes in both
    // the code and the fixture still shows up here.
    EXPECT_EQ (floats, 143);
    EXPECT_EQ (choices, 403);
    EXPECT_EQ (bools, 27);
    EXPECT_EQ (ints, 18);
}

TEST_F (ParameterCatalogue, PadsAreOrderedChannelByChannel)
{
    const auto& params = processor->getParameters();

    for (int k = 0; k < 16; ++k)
        for (int t = 0; t < 24; ++t)
        {
            // The tap runs fastest within a channel: tap 5 of channel 2 sits at 177 + 48 + 5 =
            // 230, and the last pad at 177 + 360 + 23 = 560.
            auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[177 + 24 * k + t]);
            ASSERT_NE (p, nullptr);
            EXPECT_EQ (p->getParameterID(), ParameterIds::padOn (t, k));
            EXPECT_EQ (p->getParameterID(), "PAD_ON_T" + juce::String (t) + "_C" + juce::String (k));
        }
}

TEST_F (ParameterCatalogue, FeedbackStopsAt98Percent)
{
    // convertTo0to1 pulls a plain value into the parameter's range first, so asking for 1.0 ends
    // at the stored 0.98.
    auto* p = processor->apvts.getParameter (ParameterIds::feedback);
    p->setValueNotifyingHost (p->convertTo0to1 (1.0f));
    EXPECT_FLOAT_EQ (processor->apvts.getRawParameterValue (ParameterIds::feedback)->load(), 0.98f);
    EXPECT_EQ (processor->apvts.getParameter (ParameterIds::pgfdGateCount)->getText (1.0f / 15.0f, 10), "02");
}

TEST (ParameterIds, PgfdChannelGroupIds)
{
    const std::pair<int, const char*> cases[] = {
        { -1, "PGFD_CH_GROUP_01" }, { 0, "PGFD_CH_GROUP_01" }, { 9, "PGFD_CH_GROUP_10" },
        { 15, "PGFD_CH_GROUP_16" }, { 99, "PGFD_CH_GROUP_16" },
    };

    for (auto [channel, id] : cases)
        EXPECT_EQ (KorvaneDelayAudioProcessor::pgfdChannelGroupParamID (channel), id) << channel;
}

// The cases place the switch to "-inf" between -79.995 and -79.99; the latter still rounds to
// "-80.0 dB", so the two texts stay distinct.
TEST (DecayText, ValueToText)
{
    const std::pair<float, const char*> cases[] = {
        { -80.0f, "-inf" }, { -79.995f, "-inf" }, { -79.99f, "-80.0 dB" },
        { -24.0f, "-24.0 dB" }, { 0.0f, "0.0 dB" },
    };

    for (auto [value, text] : cases)
        EXPECT_EQ (decayStringFromValue (value, 100), text) << value;

    EXPECT_EQ (decayStringFromValue (-24.0f, 3), "-24.0 dB");   // never shortened
}

// Results stay within -80 to 0: "6" becomes 0 and "-95" becomes -80. Text without a usable number
// gives 0, the top of the range, not silence.
TEST (DecayText, TextToValue)
{
    const std::pair<const char*, float> cases[] = {
        { "-inf", -80.0f }, { "INF", -80.0f }, { "Infinity", -80.0f },
        { "-12 dB", -12.0f }, { "-12dB", -12.0f }, { "  -12  ", -12.0f },
        { "6", 0.0f }, { "-95", -80.0f }, { "", 0.0f }, { "abc", 0.0f }, { "-7.5 db", -7.5f },
        // JUCE's parser reads these as non-finite numbers; they count as no number.
        { "nan", 0.0f }, { "1e400", 0.0f }, { "-1e400", 0.0f },
    };

    for (auto [text, value] : cases)
    {
        const float v = decayValueFromString (text);
        EXPECT_TRUE (std::isfinite (v)) << text;
        EXPECT_FLOAT_EQ (v, value) << text;
    }
}

TEST_F (ParameterCatalogue, DecayParameterUsesItsTextFunctions)
{
    // Shows that the parameter is wired to the two functions tested above. getValueForText answers
    // in 0-to-1 form, hence the conversion before comparing with -80.
    auto* p = processor->apvts.getParameter (ParameterIds::decayEndDb);
    EXPECT_EQ (p->getCurrentValueAsText(), "-24.0 dB");
    EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getValueForText ("-inf")), -80.0f);
}
} // namespace parameter_catalogue_test
