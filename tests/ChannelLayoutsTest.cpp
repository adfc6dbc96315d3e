/*
 * Runs the processor's channel layout handling against tables of literal expectations: which bus
 * layouts it accepts, and what key, labels and channel indices follow from a layout. A test puts a
 * processor into a state through its buses and the channelMapping fields (standard, override, host
 * type), then queries it. The answers follow those fields at the time of the query, so changing
 * one between two queries is enough to move the result. The last part checks the static layout
 * tables against a second, handwritten list, and checks that the allocation-free signature tells
 * states with different string keys apart.
 */
#include "support/AllocationCounter.h"
#include "support/TestHelpers.h"
#include "processor/ChannelLayouts.h"
#include "processor/PgfdCloudLabels.h"
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace channel_layouts_test
{

using testing_support::makeProcessor;
using CS = juce::AudioChannelSet;
using Host = juce::PluginHostType;

namespace
{
// Channels without speaker positions. Such a set is not equal to a named set with the same number
// of channels, which both the acceptance rules and the layout resolution have to tell apart.
CS discrete (int n) { return CS::discreteChannels (n); }

// Builds a request with the main input as input bus 0 and the sidechain as input bus 1, so the
// order of the add calls matters; the parameters come output first. A disabled set still takes its
// place in the list, which keeps the number of buses equal to the processor's.
juce::AudioProcessor::BusesLayout makeLayout (const CS& out, const CS& in, const CS& sidechain)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.inputBuses.add (sidechain);
    layout.outputBuses.add (out);
    return layout;
}

// Lets a whole label list be compared with one literal. An empty label would show up as two spaces
// in a row, so it cannot vanish unnoticed.
std::string joined (const std::vector<juce::String>& list)
{
    return juce::StringArray (list.data(), (int) list.size()).joinIntoString (" ").toStdString();
}

/** A processor with the output (and main input) in a given set, a standard, an override and
    a host for Auto. */
struct MappedProcessor
{
    // Each instance owns its own processor, so no mapping value or bus set carries over from one
    // table row to the next.
    std::unique_ptr<KorvaneDelayAudioProcessor> p = makeProcessor();

    // The host defaults to UnknownHost so that Auto does not depend on the program running the
    // tests, and -1 stands for no override. The input gets the same set as the output because a
    // main input that is on has to match it. The checks are EXPECT because GoogleTest's ASSERT
    // macros return from the function and cannot be used in a constructor; after a failure the
    // test goes on with the layout the processor had.
    MappedProcessor (const CS& out, int standard, int layoutOverride = -1, Host::HostType host = Host::UnknownHost)
    {
        p->channelMapping.channelMappingHostType = (int) host;
        p->channelMapping.channelMappingStandard = standard;
        p->channelMapping.channelLayoutOverride = layoutOverride;
        EXPECT_TRUE (p->setBusesLayout (makeLayout (out, out, CS::disabled()))) << out.getDescription();
        EXPECT_EQ (p->getTotalNumOutputChannels(), out.size());
    }
};
} // namespace

//==============================================================================
TEST (BusLayouts, AcceptanceTable)
{
    // The rule behind the rows: the output has 1 to 16 channels, the main input is either off or
    // exactly the output's set, types included, and the sidechain is off or any set of up to 16
    // channels, whatever the output is.
    struct Case { CS out, in, sidechain; bool supported; const char* what; };
    std::vector<Case> cases = {
        { CS::stereo(), CS::stereo(), CS::disabled(), true, "stereo, sidechain off" },
        { CS::create5point1(), CS::disabled(), CS::create5point1(), true, "5.1 out, input off, sidechain 5.1" },
        { CS::create5point1(), CS::stereo(), CS::disabled(), false, "5.1 out, stereo input" },
        { CS::create5point1(), CS::create5point1(), CS::stereo(), true, "5.1 out, stereo sidechain" },
        { CS::mono(), CS::mono(), CS::stereo(), true, "mono, the stereo sidechain a VST3 host passes" },
        { CS::create9point1point6(), CS::create9point1point6(), CS::mono(), true, "9.1.6, mono sidechain" },
        { CS::stereo(), CS::stereo(), discrete (17), false, "17-channel sidechain" },
        { CS::create5point1(), discrete (6), CS::disabled(), false, "discrete 6 under 5.1: same count, other types" },
        { CS::create7point1point4(), CS::create7point1point4(), CS::create7point1point4(), true, "7.1.4 everywhere" },
        { CS::create9point1point6(), CS::disabled(), CS::disabled(), true, "9.1.6, inputs off" },
        { CS::disabled(), CS::disabled(), CS::disabled(), false, "no output channels" },
        { discrete (17), discrete (17), CS::disabled(), false, "17 channels" },
        { discrete (17), CS::disabled(), CS::disabled(), false, "17 channels, inputs off" },
    };

    // Covers each allowed channel count, both limits included, so a rule that only knows the
    // common formats would fail here.
    for (int n = 1; n <= 16; ++n)
    {
        cases.push_back ({ discrete (n), discrete (n), CS::disabled(), true, "discrete, input equal" });
        cases.push_back ({ discrete (n), CS::disabled(), discrete (n), true, "discrete, sidechain equal" });
        cases.push_back ({ discrete (n), discrete (n), discrete (n), true, "discrete, all equal" });
        // The input is one channel short, except at n = 1, where it is one channel over: a set of
        // 0 channels would be a switched-off input, which is accepted.
        cases.push_back ({ discrete (n), discrete (n == 1 ? 2 : n - 1), CS::disabled(), false, "input count differs" });
        // The sidechain is one channel over, except at n = 16, where it takes 15: with 17 the row
        // would be refused for its size and no longer show that a differing count is allowed.
        cases.push_back ({ discrete (n), CS::disabled(), discrete (n == 16 ? 15 : n + 1), true, "sidechain count differs" });
        cases.push_back ({ discrete (n), discrete (n), CS::stereo(), true, "stereo sidechain" });

        // JUCE returns a disabled set for a count it has no named set for. Those counts are
        // skipped, since the row would otherwise ask for an output without channels and be
        // refused.
        if (const auto named = CS::namedChannelSet (n); ! named.isDisabled())
        {
            cases.push_back ({ named, named, CS::disabled(), true, "named, input equal" });
            cases.push_back ({ named, CS::disabled(), named, true, "named, sidechain equal" });
        }
    }

    // The two queries below only ask and apply nothing, so one processor can serve all rows in any
    // order.
    auto p = makeProcessor();

    for (const auto& c : cases)
    {
        const auto layout = makeLayout (c.out, c.in, c.sidechain);
        // This asks the processor's own rule directly, whatever the number of buses in the
        // request.
        EXPECT_EQ (p->isBusesLayoutSupported (layout), c.supported)
            << c.what << ": out " << c.out.size() << " in " << c.in.size() << " sc " << c.sidechain.size();
        // JUCE's public check compares the number of buses first and then calls the rule above.
        // The rows have two inputs and one output like the processor, so both have to give the
        // same answer.
        EXPECT_EQ (p->checkBusesLayoutSupported (layout), c.supported) << c.what;
    }

    // Here the output bus is absent from the list, not just disabled as in the table, so the rule
    // must cope with an empty list. It is asked directly because JUCE's own check would already
    // refuse the differing bus count.
    juce::AudioProcessor::BusesLayout noOutputBus;
    noOutputBus.inputBuses.add (CS::stereo());
    EXPECT_FALSE (p->isBusesLayoutSupported (noOutputBus));
}

// A request is taken whole or not at all: the test applies 7.1.4, has two requests refused, and
// then reads the bus again.
TEST (BusLayouts, AcceptedLayoutsAreAppliedAndRefusedOnesLeaveTheCurrentOne)
{
    auto p = makeProcessor();

    ASSERT_TRUE (p->setBusesLayout (makeLayout (CS::create7point1point4(), CS::create7point1point4(), CS::disabled())));
    EXPECT_EQ (p->getTotalNumOutputChannels(), 12);
    EXPECT_EQ (p->getActiveChannelCount(), 12);

    // One request breaks the 16-channel limit, the other has a stereo input under a 5.1 output.
    // Neither may leave a bus half changed, so the output must still be the 12-channel set from
    // above.
    EXPECT_FALSE (p->setBusesLayout (makeLayout (discrete (17), discrete (17), CS::disabled())));
    EXPECT_FALSE (p->setBusesLayout (makeLayout (CS::create5point1(), CS::stereo(), CS::disabled())));
    EXPECT_EQ (p->getBus (false, 0)->getCurrentLayout(), CS::create7point1point4());

    ASSERT_TRUE (p->setBusesLayout (makeLayout (discrete (16), CS::disabled(), CS::disabled())));
    EXPECT_EQ (p->getTotalNumOutputChannels(), 16);
    // The input total counts enabled buses only; with the main input and the sidechain both off it
    // is 0, while the 16 outputs stay.
    EXPECT_EQ (p->getTotalNumInputChannels(), 0);
}

// A switched-off sidechain keeps the set it was given: a VST3 host reads the arrangement back
// after every request and refuses the layout when it changed behind its back.
TEST (BusLayouts, DisabledSidechainKeepsItsSetWhileTheMainLayoutChanges)
{
    auto p = makeProcessor();
    // The bus belongs to the processor and is changed in place by the layout calls, so this one
    // pointer is read throughout the test.
    auto* sidechain = p->getBus (true, 1);
    ASSERT_NE (sidechain, nullptr);

    ASSERT_TRUE (p->setBusesLayout (makeLayout (CS::create7point1(), CS::create7point1(), CS::disabled())));
    EXPECT_FALSE (sidechain->isEnabled());
    // The last enabled layout is what enable() brings back. It is still the stereo set the bus
    // started with: the main buses going to 7.1 must not pull the sidechain along.
    EXPECT_EQ (sidechain->getLastEnabledLayout(), CS::stereo());

    // As JUCE's VST3 client applies a host's request: the switched-off bus records what the
    // host passed and stays off.
    ASSERT_TRUE (p->setBusesLayoutWithoutEnabling (makeLayout (CS::create5point1(), CS::create5point1(), CS::create7point1())));
    // The recorded set and the on/off state are separate: 7.1 is now remembered, yet the bus stays
    // off and the output has the 6 channels of 5.1.
    EXPECT_FALSE (sidechain->isEnabled());
    EXPECT_EQ (sidechain->getLastEnabledLayout(), CS::create7point1());
    EXPECT_EQ (p->getTotalNumOutputChannels(), 6);

    // Switching the bus on has to give the 7.1 recorded while it was off, neither the initial
    // stereo nor the output's 5.1.
    ASSERT_TRUE (sidechain->enable());
    EXPECT_EQ (sidechain->getCurrentLayout(), CS::create7point1());

    // An enabled sidechain is left as the host set it, also when the output changes under it.
    ASSERT_TRUE (p->setBusesLayout (makeLayout (CS::create5point1(), CS::create5point1(), CS::create7point1())));
    EXPECT_EQ (sidechain->getCurrentLayout(), CS::create7point1());
    EXPECT_EQ (p->getTotalNumOutputChannels(), 6);
    // The sidechain becomes 5.1 here because the request says so, not because the output is 5.1:
    // the request before had the same output and left it at 7.1.
    ASSERT_TRUE (p->setBusesLayout (makeLayout (CS::create5point1(), CS::create5point1(), CS::create5point1())));
    EXPECT_EQ (sidechain->getCurrentLayout(), CS::create5point1());
}

//==============================================================================
TEST (ChannelMappingStandard, HostTableAndFixedStandards)
{
    // A standard of 0 is Auto and takes its result from the host; a host without an entry gives 1.
    // Values from 1 to 10 win over the host. The input is clamped to 0..10 first, so -7 becomes
    // Auto and gives 4 for the host in that row, while 999 becomes 10. The result is therefore
    // never 0.
    struct Case { int standard; Host::HostType host; int expected; };
    const Case cases[] = {
        { 0, Host::AdobeAudition, 10 },   { 0, Host::AppleLogic, 4 },        { 0, Host::AvidProTools, 2 },
        { 0, Host::DaVinciResolve, 8 },   { 0, Host::DigitalPerformer, 9 },  { 0, Host::MagixSequoia, 6 },
        { 0, Host::MergingPyramix, 5 },   { 0, Host::Reaper, 3 },            { 0, Host::StudioOne, 7 },
        { 0, Host::UnknownHost, 1 },      { 0, Host::BitwigStudio, 1 },            { 0, Host::SteinbergCubase10, 1 },
        { 0, Host::AbletonLive11, 1 },    { -7, Host::AppleLogic, 4 },       // below range clamps to Auto
        { 3, Host::AppleLogic, 3 },       { 10, Host::Reaper, 10 },          { 1, Host::AvidProTools, 1 },
        { 11, Host::AppleLogic, 10 },     { 999, Host::UnknownHost, 10 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (KorvaneDelayAudioProcessor::getEffectiveChannelMappingStandardFor (c.standard, c.host), c.expected)
            << "standard " << c.standard << " host " << (int) c.host;

    // The member function has to use the processor's own fields and apply the same rule as the
    // static one tested above.
    auto p = makeProcessor();
    EXPECT_EQ (p->channelMapping.channelMappingHostType.load(), (int) KorvaneDelayAudioProcessor::detectedHostType());
    // The standard has not been set yet and is still Auto, which is why replacing the host type
    // alone moves the result to 4 and then to 1. Once the standard is 7, the host no longer
    // counts.
    p->channelMapping.channelMappingHostType = (int) Host::AppleLogic;
    EXPECT_EQ (p->getEffectiveChannelMappingStandard(), 4);
    p->channelMapping.channelMappingHostType = (int) Host::UnknownHost;
    EXPECT_EQ (p->getEffectiveChannelMappingStandard(), 1);
    p->channelMapping.channelMappingStandard = 7;
    EXPECT_EQ (p->getEffectiveChannelMappingStandard(), 7);
}

TEST (ChannelMappingStandard, MaxOverrideIndexAndDisplayTexts)
{
    // Pairs of a standard and its highest override index, which is the size of its table minus
    // one: standard 4 has 10 layouts, so 9. Auto, 10 and values out of range give 20, the last
    // index of the 21-entry table of standard 1. The function gets no host, so Auto has to be
    // resolved before the call when the host matters.
    const std::pair<int, int> maxIndex[] = { { 0, 20 }, { 1, 20 }, { 2, 25 }, { 3, 13 }, { 4, 9 }, { 5, 17 }, { 6, 15 },
                                             { 7, 13 }, { 8, 6 }, { 9, 7 }, { 10, 20 }, { 11, 20 }, { -1, 20 }, { 99, 20 } };
    for (auto [standard, expected] : maxIndex)
        EXPECT_EQ (KorvaneDelayAudioProcessor::maxLayoutOverrideIndex (standard), expected) << standard;

    // The position in the array is the standard's number. The texts are compared character by
    // character, so the two spaces in entry 1 count as well.
    const char* texts[] = { "Auto", "Steinberg  (SMPTE ITU)", "ProTools (Film/ITU)", "Reaper (Numeric)",
                            "Logic Pro (Apple Default)", "Pyramix (ITU/Dolby)", "Sequoia (SMPTE/ITU)",
                            "Fender/StudioOne (SMPTE ITU)", "DaVinci Resolve (SMPTE ITU)",
                            "Digital Performer (ITU/Film)", "Audition (SMPTE ITU)" };
    for (int s = 0; s <= 10; ++s)
        EXPECT_STREQ (ValdrisChannelMapper::standardDisplayText (s), texts[s]);
    // Out of range gives an empty string and not a null pointer; EXPECT_STREQ tells the two apart.
    EXPECT_STREQ (ValdrisChannelMapper::standardDisplayText (11), "");
    EXPECT_STREQ (ValdrisChannelMapper::standardDisplayText (-1), "");
}

// The state tree gets values in range, while the members keep what was set, even out of range.
// That lets a later change of standard or host clamp the same wish again with another limit.
TEST (ChannelMappingStandard, SyncWritesClampedValuesAndKeepsTheMembers)
{
    // The first two fields are set on the members, the last two are expected in the tree. The
    // standard is clamped to 0..10 and the override to -1..the last index of the effective
    // standard: 99 becomes 6 under standard 8, and -5 becomes -1. With 42 and 30 the standard is
    // clamped to 10 first, whose limit then makes the override 20.
    struct Case { int standard, layoutOverride, treeStandard, treeOverride; };
    const Case cases[] = {
        { 1, 99, 1, 20 }, { 8, 99, 8, 6 }, { 4, 5, 4, 5 }, { 2, -5, 2, -1 },
        { 42, 30, 10, 20 }, { -3, 7, 0, 7 }, { 0, 99, 0, 20 },   // Auto in an unknown host is standard 1
    };

    auto p = makeProcessor();
    // Fixes what Auto means for the rows with standard 0, independent of the program running the
    // test.
    p->channelMapping.channelMappingHostType = (int) Host::UnknownHost;

    for (const auto& c : cases)
    {
        p->channelMapping.channelMappingStandard = c.standard;
        p->channelMapping.channelLayoutOverride = c.layoutOverride;
        p->syncChannelMapperPropertiesToState();

        EXPECT_EQ ((int) p->apvts.state.getProperty ("channel_mapping_standard"), c.treeStandard) << c.standard;
        EXPECT_EQ ((int) p->apvts.state.getProperty ("channel_layout_override"), c.treeOverride) << c.standard;
        // The casts above would also accept a number stored as text or as a double; this pins the
        // stored type itself.
        EXPECT_TRUE (p->apvts.state.getProperty ("channel_mapping_standard").isInt());
        EXPECT_EQ (p->channelMapping.channelMappingStandard.load(), c.standard);
        EXPECT_EQ (p->channelMapping.channelLayoutOverride.load(), c.layoutOverride);
    }

    // Auto follows the host: under Logic an override of 99 is clamped to its last index.
    p->channelMapping.channelMappingHostType = (int) Host::AppleLogic;
    // The override member still holds 99 from the last row above. There it was written as 20, and
    // with the host changed the same 99 is now written as 9.
    p->channelMapping.channelMappingStandard = 0;
    p->syncChannelMapperPropertiesToState();
    EXPECT_EQ ((int) p->apvts.state.getProperty ("channel_layout_override"), 9);
}

//==============================================================================
TEST (ChannelLayoutResolution, DefinitionAndLayoutKey)
{
    // Without a definition the key joins the short names of the channel types with commas. An
    // unpositioned channel is just D, so 15 of them give 15 times the same letter.
    const juce::String fifteenD = juce::StringArray::fromTokens ("D D D D D D D D D D D D D D D", false).joinIntoString (",");

    // Resolution looks in the effective standard's table for a layout with the bus's channel
    // count. The override is clamped to the table and used only when the layout it names has that
    // count; otherwise the standard's default for the count applies. A fitting layout gives the
    // key "map", the effective standard, "_" and the layout's own key. Without one the key holds
    // only channel types and no standard.
    struct Case
    {
        CS out;
        int standard, layoutOverride;
        Host::HostType host;
        const char* name;   // null: no definition fits
        juce::String key;
    };
    // An override matters when several layouts share a count: under standard 3 twelve channels are
    // 7.1.4 by default and 9.1.2 with index 11. Clamping comes before the fit test: under standard
    // 8 an override of 99 becomes 6, a 14-channel layout, which does not fit six channels, so the
    // default 5.1 is taken. Standard 11 is clamped too, hence "map10" in its key.
    const Case cases[] = {
        { CS::create5point1(), 4, -1, Host::UnknownHost, "5.1", "map4_five_1" },
        { CS::create5point1(), 4, 0, Host::UnknownHost, "5.1", "map4_five_1" },          // "Mono" does not fit 6 channels
        { CS::mono(), 4, 0, Host::UnknownHost, "Mono", "map4_mono_1_0" },
        { CS::create5point1(), 0, -1, Host::AppleLogic, "5.1", "map4_five_1" },
        { CS::create5point1(), 1, -1, Host::UnknownHost, "5.1", "map1_five_1" },
        { CS::create5point1(), 2, 19, Host::UnknownHost, "5.1 (Alt)", "map2_five_1_alt" },
        { discrete (10), 2, -1, Host::UnknownHost, "7.1.2", "map2_seven_1_2" },
        { discrete (10), 2, 9, Host::UnknownHost, "7.1.2 (Alt)", "map2_seven_1_2_alt" },
        { discrete (10), 2, 10, Host::UnknownHost, "5.1.4", "map2_five_1_4" },
        { CS::create7point1point4(), 1, -1, Host::UnknownHost, "7.1.4", "map1_seven_1_4" },
        { CS::create7point1point4(), 3, -1, Host::UnknownHost, "7.1.4", "map3_seven_1_4" },
        { CS::create7point1point4(), 3, 11, Host::UnknownHost, "9.1.2", "map3_nine_1_2" },
        { discrete (16), 1, 99, Host::UnknownHost, "9.1.6", "map1_nine_1_6" },             // 99 clamps to 20, which fits
        { discrete (4), 9, -1, Host::UnknownHost, "Quad", "map9_quad_4_0" },
        { discrete (4), 9, 3, Host::UnknownHost, "LCRS", "map9_lcrs_4_0" },
        { discrete (14), 8, -1, Host::UnknownHost, "7.1.4", "map8_seven_1_4" },            // Resolve's 14-channel 7.1.4
        { CS::stereo(), 0, -1, Host::Reaper, "Stereo", "map3_stereo_2_0" },
        { CS::stereo(), 11, -1, Host::UnknownHost, "Stereo", "map10_stereo_2_0" },
        // No definition: the key comes from the bus's channel types, in JUCE's order (by type code).
        { discrete (15), 1, -1, Host::UnknownHost, nullptr, fifteenD },
        { CS::create7point1point4(), 8, -1, Host::UnknownHost, nullptr, "L,R,C,LFE,LS,RS,LTF,RTF,LTR,RTR,LRS,RRS" },
        { CS::createLCR(), 3, -1, Host::UnknownHost, nullptr, "L,R,C" },
        { CS::create5point1(), 8, 99, Host::UnknownHost, "5.1", "map8_five_1" },
        { CS::create7point1point6(), 4, -1, Host::UnknownHost, nullptr, "L,R,C,LFE,LS,RS,LTF,RTF,LTR,RTR,LRS,RRS,TSL,TSR" },
    };

    for (const auto& c : cases)
    {
        MappedProcessor m (c.out, c.standard, c.layoutOverride, c.host);
        const auto* definition = m.p->getResolvedChannelLayoutDefinition();
        const auto where = juce::String (c.out.size()) + " channels, standard " + juce::String (c.standard)
                         + ", override " + juce::String (c.layoutOverride);

        // A null definition is a regular result, so the fields are read only in the other branch,
        // where the ASSERT ends the test before a null pointer is used.
        if (c.name == nullptr)
        {
            EXPECT_EQ (definition, nullptr) << where;
        }
        else
        {
            ASSERT_NE (definition, nullptr) << where;
            EXPECT_STREQ (definition->name, c.name) << where;
            EXPECT_EQ (definition->numChannels, c.out.size()) << where;
        }

        // The key is checked in both cases, since it has to exist even when no definition fits.
        EXPECT_EQ (m.p->currentLayoutKey(), c.key) << where;
        EXPECT_EQ (m.p->channelMapping.channelLayoutOverride.load(), c.layoutOverride) << "never cleared: " << where;
    }
}

TEST (ChannelLayoutResolution, OverrideComesBackWhenTheChannelCountFitsAgain)
{
    // Index 0 under standard 4 is the one-channel Mono layout. It is unusable for six channels, so
    // 5.1 applies, and it fits once the bus is mono. The override is set only once here; resolving
    // must pass over it without resetting it.
    MappedProcessor m (CS::create5point1(), 4, 0);
    EXPECT_EQ (m.p->currentLayoutKey(), "map4_five_1");

    ASSERT_TRUE (m.p->setBusesLayout (makeLayout (CS::mono(), CS::mono(), CS::disabled())));
    EXPECT_EQ (m.p->currentLayoutKey(), "map4_mono_1_0");

    ASSERT_TRUE (m.p->setBusesLayout (makeLayout (CS::create5point1(), CS::create5point1(), CS::disabled())));
    EXPECT_EQ (m.p->currentLayoutKey(), "map4_five_1");
}

TEST (ChannelLayoutResolution, NoOutputChannels)
{
    auto p = makeProcessor();

    // Only reachable when a layout is applied without negotiation; nothing may break.
    ASSERT_TRUE (p->applyBusLayouts (makeLayout (CS::disabled(), CS::disabled(), CS::disabled())));
    // With zero channels each query has to give its own "nothing" value: a null definition, the
    // key "unknown", an empty list or -1. Callers can then tell this state without asking for the
    // channel count first.
    ASSERT_EQ (p->getTotalNumOutputChannels(), 0);

    EXPECT_EQ (p->getResolvedChannelLayoutDefinition(), nullptr);
    EXPECT_EQ (p->currentLayoutKey(), "unknown");
    EXPECT_TRUE (p->getHostChannelLabels().empty());
    EXPECT_EQ (p->outputBusIndexOfChannelType (CS::LFE), -1);
    // The fallback 0 is refused too, because a fallback counts only when it is an index inside the
    // bus, and an empty bus has none.
    EXPECT_EQ (ValdrisChannelMapper::resolvePgfdCloudChannelIndex (*p, { "L" }, 0), -1);
    EXPECT_FALSE (p->getBus (true, 1)->isEnabled());
}

//==============================================================================
TEST (ChannelLabels, HostLabelsAndLfePosition)
{
    // The labels are listed in bus order, and lfe is the position of the LFE among them, or -1
    // when the layout has none.
    struct Case { CS out; int standard, layoutOverride; const char* labels; int lfe; };
    // The same 5.1 bus has its LFE at index 5 under standard 4, at 3 under standard 1 and at 4
    // under standard 2 with override 19. The rows without a definition use initials such as TFL,
    // whereas the layout key writes the same channel type as LTF, so labels and keys must not be
    // compared with each other.
    const Case cases[] = {
        { CS::create5point1(), 4, -1, "L R LRS RRS C LFE", 5 },
        { CS::create5point1(), 1, -1, "L R C LFE LS RS", 3 },
        { CS::create5point1(), 2, 19, "L C R RRS LFE LRS", 4 },
        { CS::create5point1(), 6, -1, "L R C LRS RRS LFE", 5 },
        { CS::stereo(), 1, -1, "L R", -1 },
        { CS::mono(), 3, -1, "M", -1 },
        { discrete (5), 5, -1, "L R C LSS RRS", -1 },
        { discrete (7), 9, -1, "L R C LFE LRS RRS SC", 3 },
        { discrete (12), 9, -1, "L R C LS RS LRS RRS CS LW RW LTM RTM", -1 },
        { CS::create7point1point4(), 1, -1, "L R C LFE LS RS LTF RTF LTR RTR LRS RRS", 3 },
        { discrete (16), 6, -1, "L R LS RS C LRS RRS LTF RTF LTR RTR LW RW LTM RTM LFE", 15 },
        // No definition fits: JUCE-style initials of the bus's channel types.
        { CS::create7point1point4(), 8, -1, "L R C LFE LSS RSS TFL TFR TRL TRR LSR RSR", 3 },
        { discrete (15), 1, -1, "D D D D D D D D D D D D D D D", -1 },
        { CS::createLCR(), 4, -1, "L R C", -1 },
        { CS::create7point1point6(), 4, -1, "L R C LFE LSS RSS TFL TFR TRL TRR LSR RSR TSL TSR", 3 },
    };

    for (const auto& c : cases)
    {
        MappedProcessor m (c.out, c.standard, c.layoutOverride);
        EXPECT_EQ (joined (m.p->getHostChannelLabels()), c.labels) << c.out.size() << " ch, standard " << c.standard;
        // The position has to come from the resolved layout, not from the order of the bus's own
        // set: a JUCE 5.1 set has its LFE at 3, but standard 4 expects 5. It also has to work for
        // discrete buses, whose sets contain no LFE type at all.
        EXPECT_EQ (m.p->outputBusIndexOfChannelType (CS::LFE), c.lfe) << c.out.size() << " ch, standard " << c.standard;
    }
}

// Label overrides are kept as one comma-separated text per layout, in a state property whose name
// ends in the layout key. The test first fixes how the text is split, then shows that a change of
// layout or standard switches to another property.
TEST (ChannelLabels, OverridesAreSplitAsStoredAndKeptPerLayout)
{
    MappedProcessor m (discrete (4), 1);
    ASSERT_EQ (m.p->currentLayoutKey(), "map1_quad_4_0");
    auto& state = m.p->apvts.state;
    // The name is spelled out here instead of being built by the processor, so a change in how it
    // is composed, which would leave stored names unfound, makes the test fail.
    const juce::Identifier quadKey ("mx_label_overrides_map1_quad_4_0");

    // A text with n commas gives n + 1 entries, except that an empty text gives none. Empty
    // entries are kept because the position is the channel index: in "AB,,X" the X belongs to
    // channel 2, and dropping the gap would move it to channel 1.
    struct Case { const char* stored; std::vector<juce::String> expected; };
    const Case cases[] = {
        { "", {} },
        { "AB,,X", { "AB", "", "X" } },
        { "A,", { "A", "" } },
        { ",", { "", "" } },
        { " a ,b", { " a ", "b" } },                  // no trimming, no case change
        { "LONGNAME,\"Q\"", { "LONGNAME", "\"Q\"" } }, // no length limit, no quoting
        { "A,B,C,D,E", { "A", "B", "C", "D", "E" } },  // more entries than channels are returned as stored
    };

    for (const auto& c : cases)
    {
        state.setProperty (quadKey, c.stored, nullptr);
        EXPECT_EQ (m.p->getChannelLabelOverrides(), c.expected) << c.stored;
    }

    // A property that is absent has to read the same as an empty text: no overrides.
    state.removeProperty (quadKey, nullptr);
    EXPECT_TRUE (m.p->getChannelLabelOverrides().empty());

    // Per layout key: names given under one standard stay with it.
    ASSERT_TRUE (m.p->setBusesLayout (makeLayout (CS::create5point1(), CS::create5point1(), CS::disabled())));
    ASSERT_EQ (m.p->currentLayoutKey(), "map1_five_1");
    state.setProperty ("mx_label_overrides_map1_five_1", "KCK,,SNR", nullptr);
    EXPECT_EQ (m.p->getChannelLabelOverrides(), (std::vector<juce::String> { "KCK", "", "SNR" }));

    // Only the standard changes, the bus is still 5.1. The key becomes that of standard 2, for
    // which nothing is stored, so the list is empty and nothing is taken over from standard 1.
    m.p->channelMapping.channelMappingStandard = 2;
    EXPECT_EQ (m.p->currentLayoutKey(), "map2_five_1");
    EXPECT_TRUE (m.p->getChannelLabelOverrides().empty());
    // The host labels come from the layout definition and do not contain the overrides; the two
    // lists are separate queries.
    EXPECT_EQ (joined (m.p->getHostChannelLabels()), "L R C LFE LRS RRS");

    // Going back finds the names again, so the switch to the other standard has neither deleted
    // nor moved them.
    m.p->channelMapping.channelMappingStandard = 1;
    EXPECT_EQ (m.p->getChannelLabelOverrides(), (std::vector<juce::String> { "KCK", "", "SNR" }));
}

//==============================================================================
TEST (ChannelLabels, ShortNamesOfJuceChannelTypes)
{
    // The names are not unique: left and LFE2 both give L, the surround and side types share LS
    // and RS, two top centres give TC, and a discrete channel is D whatever its number. A short
    // name can therefore not be turned back into a channel type.
    const std::pair<CS::ChannelType, const char*> cases[] = {
        { CS::left, "L" },               { CS::right, "R" },               { CS::centre, "C" },
        { CS::LFE, "LFE" },              { CS::leftSurround, "LS" },       { CS::rightSurround, "RS" },
        { CS::topFrontLeft, "LTF" },     { CS::topFrontRight, "RTF" },     { CS::topRearLeft, "LTR" },
        { CS::topRearRight, "RTR" },     { CS::wideLeft, "LW" },           { CS::wideRight, "RW" },
        { CS::topMiddle, "TM" },         { CS::leftSurroundRear, "LRS" },  { CS::rightSurroundRear, "RRS" },
        { CS::leftSurroundSide, "LS" },  { CS::rightSurroundSide, "RS" },  { CS::topSideLeft, "TSL" },
        { CS::topSideRight, "TSR" },     { CS::topFrontCentre, "TC" },     { CS::topRearCentre, "TC" },
        { CS::LFE2, "L" },               { CS::leftCentre, "LC" },         { CS::rightCentre, "RC" },
        { CS::centreSurround, "CS" },    { CS::ambisonicW, "AW" },         { CS::ambisonicACN4, "A" },
        { CS::bottomFrontLeft, "BFL" },  { CS::proximityRight, "PR" },     { CS::unknown, "U" },
        { CS::discreteChannel0, "D" },   { (CS::ChannelType) (CS::discreteChannel0 + 11), "D" },
    };

    for (auto [type, expected] : cases)
        EXPECT_EQ (ValdrisChannelMapper::kvShortNameFor (type), expected) << CS::getChannelTypeName (type);

    // Takes the first letter of each word in upper case, with hyphens and spaces both ending a
    // word, and stops after three: four words still give OTT. A word that does not begin with a
    // letter adds nothing, so a text made only of those gives an empty string.
    EXPECT_EQ (ValdrisChannelMapper::channelNameInitials ("top-front left"), "TFL");
    EXPECT_EQ (ValdrisChannelMapper::channelNameInitials ("one two three four"), "OTT");
    EXPECT_EQ (ValdrisChannelMapper::channelNameInitials ("  2 3 -"), "");
}

//==============================================================================
TEST (PgfdCloudLabels, NormaliseAndMatch)
{
    // Case, spaces and hyphens go first, then other spellings are mapped to those of the layout
    // tables: "T-F-R" becomes TFR and then RTF. TML and TSL both end as LTM. Labels without such a
    // mapping come out cleaned but otherwise unchanged, like LFE2.
    const std::pair<const char*, const char*> normalised[] = {
        { "tfl", "LTF" }, { "T-F-R", "RTF" }, { "TML", "LTM" }, { "tsl", "LTM" }, { "TMR", "RTM" },
        { "TSR", "RTM" }, { "TRL", "LTR" },   { "trr", "RTR" }, { "Wl", "LW" },   { "WR", "RW" },
        { "l s", "LS" },  { "LFE 2", "LFE2" }, { "", "" },      { "ltf", "LTF" }, { "C", "C" },
    };
    for (auto [label, expected] : normalised)
        EXPECT_EQ (ValdrisChannelMapper::normalisePgfdCloudLabel (label), expected) << label;

    using ValdrisChannelMapper::pgfdCloudLabelMatches;
    // Label and aliases are both normalised before they are compared, so either side may use
    // either spelling; TSL meets TML because both become LTM. One matching alias in the list is
    // enough.
    EXPECT_TRUE (pgfdCloudLabelMatches ("TFL", { "LTF" }));
    EXPECT_TRUE (pgfdCloudLabelMatches ("ltf", { "X", "TFL" }));
    EXPECT_TRUE (pgfdCloudLabelMatches ("TSL", { "TML" }));
    // LSS and LS stay different labels here, although the layout tables give both the same channel
    // type. An empty label matches nothing.
    EXPECT_FALSE (pgfdCloudLabelMatches ("LSS", { "LS" }));
    EXPECT_FALSE (pgfdCloudLabelMatches ("", { "L" }));
}

TEST (PgfdCloudLabels, ResolveChannelIndex)
{
    // Only the output set and the standard vary; no override is used. An initializer_list does not
    // own its elements, so the rows are built in place in the array below and read from there, not
    // copied into a container that would outlive them.
    struct Case
    {
        CS out;
        int standard;
        std::initializer_list<const char*> aliases;
        int fallback, expected;
        const char* what;
    };
    // The aliases are looked up in the host labels first. If none is found, the fallback is used
    // when it lies inside the bus, otherwise the result is -1: with 16 channels 15 is taken and 20
    // is not. Fifteen channels without a definition have only D labels, so a fixed 9.0.6 order
    // steps in, with RW at 8 and LTF at 9. Under standard 2 a 15-channel definition exists and its
    // labels decide, which puts RW at 12.
    const Case cases[] = {
        { CS::stereo(), 1, { "L" }, -1, 0, "stereo left" },
        { CS::stereo(), 1, { "R" }, -1, 1, "stereo right" },
        { CS::stereo(), 1, { "C" }, -1, -1, "stereo has no centre" },
        { CS::stereo(), 1, { "C" }, 1, 1, "fallback inside the bus" },
        { CS::stereo(), 1, { "C" }, 2, -1, "fallback outside the bus" },
        { CS::create5point1(), 1, { "LFE" }, -1, 3, "5.1 LFE" },
        { CS::create5point1(), 1, { "SL", "LS" }, -1, 4, "5.1 left surround, second alias" },
        { CS::create5point1(), 4, { "C" }, -1, 4, "Logic order" },
        { CS::create7point1point4(), 1, { "TFL" }, -1, 6, "7.1.4 table labels, JUCE alias" },
        { CS::create7point1point4(), 1, { "TRR" }, -1, 9, "7.1.4 table labels" },
        { CS::create7point1point4(), 8, { "LTF" }, -1, 6, "7.1.4 from channel types (TFL)" },
        { CS::create7point1point4(), 8, { "RTR" }, -1, 9, "7.1.4 from channel types (TRR)" },
        { CS::create7point1point4(), 8, { "LS" }, 7, 7, "LSS is not LS: fallback" },
        { discrete (15), 1, { "RW" }, -1, 8, "15 channels without LFE: 9.0.6 order" },
        { discrete (15), 1, { "LTF", "TFL" }, -1, 9, "15 channels without LFE: 9.0.6 order" },
        { discrete (15), 1, { "LFE" }, 3, 3, "15 channels: LFE not in the order, fallback" },
        { discrete (15), 1, { "LFE" }, -1, -1, "15 channels: no LFE" },
        { discrete (15), 2, { "RW" }, -1, 12, "15 channels with a definition: its labels" },
        { discrete (16), 1, { "RW" }, -1, 13, "16 channels, SMPTE 9.1.6" },
        { discrete (16), 3, { "RW" }, -1, 11, "16 channels, Reaper 9.1.6" },
        { discrete (16), 8, { "RW" }, 5, 5, "16 discrete without a definition: fallback" },
        { discrete (16), 1, { "XX" }, 15, 15, "last valid fallback" },
        { discrete (16), 1, { "XX" }, 20, -1, "fallback 20 with 16 channels" },
    };

    for (const auto& c : cases)
    {
        MappedProcessor m (c.out, c.standard);
        EXPECT_EQ (ValdrisChannelMapper::resolvePgfdCloudChannelIndex (*m.p, c.aliases, c.fallback), c.expected) << c.what;
    }
}

//==============================================================================
// The tables checked against an independent reading of the label roles and layout kinds.
TEST (ChannelLayoutTables, DataIntegrity)
{
    // The numeric channel type and the flags expected for one label. The flags are words in the
    // order in which flagsOf below adds them, since the texts are compared as a whole.
    struct Role { int type; const char* flags; };
    // Several labels may share a role: LS and LSS are both type 6, CS and SC both type 19. M is
    // the one label that carries left and centre together. A label used in a table but absent here
    // fails the test, so a new label needs an entry.
    const std::map<std::string, Role> roles = {
        { "M", { 1, "left centre front ear" } },  { "L", { 2, "left front ear" } },
        { "R", { 3, "right front ear" } },        { "C", { 4, "centre front ear" } },
        { "LFE", { 5, "lfe" } },                  { "LS", { 6, "left ear" } },
        { "LSS", { 6, "left ear" } },             { "RS", { 7, "right ear" } },
        { "LRS", { 8, "left rear ear" } },        { "RRS", { 9, "right rear ear" } },
        { "LW", { 10, "left front ear" } },       { "RW", { 11, "right front ear" } },
        { "LTF", { 12, "left front top" } },      { "RTF", { 13, "right front top" } },
        { "LTM", { 14, "left top" } },            { "RTM", { 15, "right top" } },
        { "LTR", { 16, "left rear top" } },       { "RTR", { 17, "right rear top" } },
        { "S", { 18, "ear" } },                   { "CS", { 19, "ear" } },
        { "SC", { 19, "ear" } },
    };

    // The expected id for each layout key. Variants share the id of their main form, such as
    // five_1 and five_1_alt with 6, so the id names a kind of layout and only the key identifies
    // an entry within a table.
    const std::map<std::string, int> kinds = {
        { "mono_1_0", 0 }, { "stereo_2_0", 1 }, { "lcr_3_0", 2 }, { "lrc_3_0_alt", 2 }, { "three_1", 3 },
        { "quad_4_0", 4 }, { "five_0", 5 }, { "five_1", 6 }, { "five_1_alt", 6 }, { "five_0_2", 7 },
        { "five_1_2", 8 }, { "five_0_4", 9 }, { "five_1_4", 10 }, { "seven_0", 11 }, { "seven_1", 12 },
        { "seven_1_alt", 12 }, { "seven_0_2", 13 }, { "seven_1_2", 14 }, { "seven_1_2_alt", 14 },
        { "seven_0_4", 15 }, { "seven_1_4", 16 }, { "seven_0_6", 17 }, { "seven_1_6", 18 }, { "nine_1", 19 },
        { "nine_1_2", 20 }, { "nine_0_4", 21 }, { "nine_1_4", 22 }, { "nine_0_6", 23 }, { "nine_1_6", 24 },
        { "lcrs_4_0", 25 }, { "six_1", 26 }, { "ten_2", 27 },
    };

    // Turns the eight flags of a slot into one text, so a wrong, surplus or absent flag shows by
    // name in the failure message. The order of the lines is part of the comparison with the roles
    // above.
    auto flagsOf = [] (const ValdrisChannelMapper::ChannelSlot& s)
    {
        juce::StringArray f;
        if (s.isLfe) f.add ("lfe");
        if (s.isLeft) f.add ("left");
        if (s.isRight) f.add ("right");
        if (s.isCentre) f.add ("centre");
        if (s.isFront) f.add ("front");
        if (s.isRear) f.add ("rear");
        if (s.isTop) f.add ("top");
        if (s.isEarLevel) f.add ("ear");
        return f.joinIntoString (" ").toStdString();
    };

    using namespace ValdrisChannelMapper;
    // The sizes are written out by hand, because a size taken from the table itself would not
    // notice an entry that was lost or added. The override limits tested earlier are these sizes
    // minus one.
    struct Table { const char* name; LayoutTable table; int expectedSize; };
    const Table tables[] = {
        { "smpte", layoutTableForStandard (1), 21 },      { "film", layoutTableForStandard (2), 26 },
        { "reaper", layoutTableForStandard (3), 14 },     { "logic", layoutTableForStandard (4), 10 },
        { "pyramix", layoutTableForStandard (5), 18 },    { "sequoia", layoutTableForStandard (6), 16 },
        { "studioOne", layoutTableForStandard (7), 14 },  { "resolve", layoutTableForStandard (8), 7 },
        { "digitalPerformer", layoutTableForStandard (9), 8 },
    };

    // These compare addresses, not contents: 0, 1 and 10 have to share one and the same table.
    // Layout keys of standards 1 and 10 therefore differ only in the number after "map".
    EXPECT_EQ (layoutTableForStandard (1).definitions, smpteLayouts);
    EXPECT_EQ (layoutTableForStandard (10).definitions, smpteLayouts);
    EXPECT_EQ (layoutTableForStandard (0).definitions, smpteLayouts);
    EXPECT_EQ (layoutTableForStandard (2).definitions, filmLayouts);
    EXPECT_EQ (layoutTableForStandard (9).definitions, digitalPerformerLayouts);

    int total = 0;

    for (const auto& t : tables)
    {
        EXPECT_EQ (t.table.size, t.expectedSize) << t.name;
        // Emptied for each table: a key may appear under several standards, because the full
        // layout key also holds the standard, but it must not repeat within one.
        std::set<std::string> keys;

        for (int d = 0; d < t.table.size; ++d)
        {
            const auto& def = t.table[d];
            const auto where = std::string (t.name) + "[" + std::to_string (d) + "]";
            ++total;

            ASSERT_NE (def.key, nullptr) << where;   // an unfilled entry of a too-short table
            ASSERT_NE (def.name, nullptr) << where;
            // The null checks have to come before this line, since building a std::string from a
            // null pointer is undefined.
            EXPECT_TRUE (keys.insert (def.key).second) << where << " repeats key " << def.key;
            // An ASSERT, because the at() on the next line throws for a key that is not in the
            // list.
            ASSERT_EQ (kinds.count (def.key), 1u) << where << " " << def.key;
            EXPECT_EQ (def.id, kinds.at (def.key)) << where;
            ASSERT_GE (def.numChannels, 1) << where;
            ASSERT_LE (def.numChannels, 16) << where;

            int labelled = 0;

            // Goes through all 16 slots and not just the used ones, so leftover data behind the
            // last channel is found as well.
            for (int k = 0; k < 16; ++k)
            {
                const auto& s = def.slots[k];

                if (k < def.numChannels)
                {
                    ASSERT_NE (s.label, nullptr) << where << " slot " << k;
                    ++labelled;
                    // The used slots come first without gaps, and each one stores its own
                    // position, so a slot's index can be used directly as the bus channel.
                    EXPECT_EQ (s.index, k) << where << " slot " << k;
                    ASSERT_EQ (roles.count (s.label), 1u) << where << " label " << s.label;
                    EXPECT_EQ (s.type, roles.at (s.label).type) << where << " " << s.label;
                    EXPECT_EQ (flagsOf (s), roles.at (s.label).flags) << where << " " << s.label;
                }
                else
                {
                    // An unused slot has to be recognisable by each of its fields: index -1, type
                    // 0, no label and no flags. An index of 0 would make it look like the first
                    // channel.
                    EXPECT_EQ (s.index, -1) << where << " slot " << k;
                    EXPECT_EQ (s.type, 0) << where << " slot " << k;
                    EXPECT_EQ (s.label, nullptr) << where << " slot " << k;
                    EXPECT_EQ (flagsOf (s), "") << where << " slot " << k;
                }
            }

            EXPECT_EQ (labelled, def.numChannels) << where;
        }
    }

    // The sum of the nine sizes above: 21 + 26 + 14 + 10 + 18 + 16 + 14 + 7 + 8.
    EXPECT_EQ (total, 134);

    // The odd entries stand as they are: Resolve's 7.1.4 has 14 channels, Pyramix's 5.0
    // names its left surround LSS.
    EXPECT_EQ (resolveLayouts[6].numChannels, 14);
    EXPECT_STREQ (resolveLayouts[6].key, "seven_1_4");
    EXPECT_STREQ (pyramixLayouts[3].slots[3].label, "LSS");
    EXPECT_EQ (pyramixLayouts[3].slots[3].type, leftSurround);
    EXPECT_STREQ (filmLayouts[0].key, "nine_1_6");
    EXPECT_STREQ (digitalPerformerLayouts[7].name, "10.2");

    // The lookups by name return a slot of type none or -1 for unknown text, so a caller has to
    // check for these values. The _alt key gives 14, the same kind as its main form.
    EXPECT_EQ (slotForLabel ("RTM").type, rightTopMiddle);
    EXPECT_EQ (slotForLabel ("XYZ").type, none);
    EXPECT_EQ (layoutKindForKey ("seven_1_2_alt"), 14);
    EXPECT_EQ (layoutKindForKey ("nope"), -1);
}

//==============================================================================
TEST (ChannelLayoutResolution, SignatureTracksTheLayoutKeyWithoutAllocating)
{
    // A signature has to be obtainable without allocating, and whenever two states have different
    // layout keys their signatures must differ, so that comparing signatures is enough to notice a
    // changed key.
    struct State { CS out; int standard, layoutOverride; };
    // The states include near misses. LCR, LRS and three discrete channels have the same count and
    // differ only in channel types. Other pairs share a key: 5.1 under standard 4 with and without
    // the unusable override 0, and the two 14-channel sets under standard 8.
    const State states[] = {
        { CS::stereo(), 1, -1 },             { CS::stereo(), 2, -1 },              { CS::create5point1(), 1, -1 },
        { CS::create5point1(), 4, -1 },      { CS::create5point1(), 4, 0 },        { CS::create5point1(), 2, 19 },
        { discrete (15), 1, -1 },            { discrete (15), 2, -1 },             { CS::create7point1point4(), 8, -1 },
        { CS::create7point1point6(), 8, -1 }, { discrete (16), 8, -1 },            { discrete (14), 8, -1 },
        { CS::createLCR(), 4, -1 },          { CS::createLRS(), 4, -1 },           { discrete (3), 4, -1 },
    };

    auto p = makeProcessor();
    p->channelMapping.channelMappingHostType = (int) Host::UnknownHost;
    // Collects the pairs from both passes, so each new state is compared with all states before
    // it, including its own earlier visit.
    std::vector<std::pair<KorvaneDelayAudioProcessor::ChannelLayoutSignature, juce::String>> seen;

    for (int pass = 0; pass < 2; ++pass)
    {
        for (const auto& s : states)
        {
            // The one processor is moved from state to state, so buses, standard and override must
            // all be set before the queries; a value left from the previous state would give a
            // mixed result.
            ASSERT_TRUE (p->setBusesLayout (makeLayout (s.out, s.out, CS::disabled())));
            p->channelMapping.channelMappingStandard = s.standard;
            p->channelMapping.channelLayoutOverride = s.layoutOverride;

            KorvaneDelayAudioProcessor::ChannelLayoutSignature signature;
            {
                // The inner scope limits the count to this one call; applying the layout and
                // storing the result in the vector allocate outside it.
                testing_support::ScopedAllocationCounter counter;
                signature = p->currentLayoutSignature();
                EXPECT_EQ (counter.count(), 0u) << s.out.getDescription() << ", standard " << s.standard;
            }

            juce::String key;
            {
                testing_support::ScopedAllocationCounter counter;
                key = p->currentLayoutKey();
                EXPECT_GT (counter.count(), 0u) << "the counter sees the key being built";
            }

            // Only one direction is required: different keys need different signatures. Two states
            // with the same key may have different signatures, which would merely report a change
            // where the key stayed the same.
            for (const auto& [otherSignature, otherKey] : seen)
            {
                if (otherKey != key)
                {
                    EXPECT_NE (otherSignature, signature) << key << " vs " << otherKey;
                }

                if (otherSignature == signature)
                {
                    EXPECT_EQ (otherKey, key);
                }
            }

            seen.emplace_back (signature, key);
        }
    }
}
} // namespace channel_layouts_test
