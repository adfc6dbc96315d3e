// The pinned states of tests/pinned-states/ (every set, tests/support/PinnedSets.h) as the built
// bundles give them to a host: the VST3's
// state (<scenario>.vst3state, what JUCE's VST3 host saves: the component's and the
// controller's streams) and the LV2's (<scenario>.lv2state.ttl, the Turtle text a host saves:
// the state blob as base64 beside the host's "enabled" and "freeWheeling" ports). Each is restored into a fresh
// instance of the bundle, and every parameter the host sees must hold the normalised value in
// the scenario's table (tests/PinnedStatesTest.cpp describes the table and checks the rest of
// it from the inside); the state the instance then gives its host must restore the same again.
//
// The files are written from the pinned state blobs (<scenario>.state) by the disabled case
// below, from the build tree, after the blobs themselves (a new set):
//     ./tests/ValdrisHostedTests --gtest_also_run_disabled_tests --gtest_filter='PinnedHostedStatesWriter.*'
// It writes only the files a set lacks; the files of an earlier build are never rewritten.
#include "HostedSupport.h"
#include "support/PinnedSets.h"
#include <map>

namespace pinned_hosted_states_test
{

using namespace hosted;

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;

using pinned::Scenario;

struct PinnedValue
{
    juce::String id;
    double real = 0.0, normalised = 0.0;
};

/** The parameter lines of a scenario's table in a set's folder, in the table's order. */
std::vector<PinnedValue> pinnedParameters (const juce::File& folder, const juce::String& scenario)
{
    std::vector<PinnedValue> params;

    for (const auto& line : juce::StringArray::fromLines (folder.getChildFile (scenario + ".table.tsv").loadFileAsString()))
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", "");

        // Parameter IDs hold no dots; the other keys all do.
        if (line.startsWithChar ('#') || fields.size() != 3 || fields[0].containsChar ('.'))
            continue;

        params.push_back ({ fields[0], fields[1].getDoubleValue(), fields[2].getDoubleValue() });
    }

    return params;
}

/** Each parameter's real range as an LV2 host sees it (its ports are linear from the lowest to
    the highest value; a choice runs over its indexes), from the parameter catalogue. */
std::map<juce::String, juce::Range<double>> lv2Ranges()
{
    std::map<juce::String, juce::Range<double>> ranges;

    for (const auto& line : juce::StringArray::fromLines (juce::File (VALDRIS_TEST_DATA_DIR).getChildFile ("parameter_catalogue.tsv").loadFileAsString()))
    {
        const auto f = juce::StringArray::fromTokens (line, "\t", "");

        if (line.startsWithChar ('#') || f.size() < 10)
            continue;

        if (f[3] == "bool")
            ranges[f[1]] = { 0.0, 1.0 };
        else if (f[3] == "choice")
            ranges[f[1]] = { 0.0, (double) juce::StringArray::fromTokens (f[9], "|", "").size() - 1.0 };
        else
            ranges[f[1]] = { f[4].getDoubleValue(), f[5].getDoubleValue() };
    }

    return ranges;
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** A few blocks of silence with the message loop between them, as in a DAW: an LV2 host and
    its plug-in exchange values in their run calls. */
void runAWhile (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), kBlockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 4; ++block)
    {
        buffer.clear();
        plugin.processBlock (buffer, midi);
        pumpMessages (20);   // fixed: a DAW's message loop runs for real time between its blocks
    }
}

enum class Kind { vst3, lv2 };

/** A fresh, prepared instance of the bundle that fits the scenario. */
std::unique_ptr<juce::AudioPluginInstance> freshInstance (Kind kind, const Scenario& scenario)
{
    juce::String error;
    auto plugin = load (kind == Kind::vst3 ? Format::vst3 : scenario.sixteen ? Format::lv2Sixteen : Format::lv2,
                        kSampleRate, kBlockSize, error);
    EXPECT_NE (plugin, nullptr) << error;

    if (plugin == nullptr)
        return nullptr;

    // A VST3 host asks for the track's channels before it restores the project's state.
    if (kind == Kind::vst3 && scenario.sixteen)
    {
        EXPECT_TRUE (plugin_host::requestMainLayout (*plugin, juce::AudioChannelSet::create9point1point6()));
    }

    plugin->prepareToPlay (kSampleRate, kBlockSize);
    runAWhile (*plugin);
    return plugin;
}

juce::MemoryBlock restoreAndRun (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
{
    plugin.setStateInformation (state.getData(), (int) state.getSize());
    runAWhile (plugin);
    juce::MemoryBlock again;
    plugin.getStateInformation (again);
    return again;
}

/** The IDs a host may know the parameter by: JUCE's VST3 wrapper hashes the ID (31 bits with
    the compatibility setting for hosts that mishandle the top bit); JUCE's LV2 host names a
    parameter by its property URI, the plug-in's URI, ':' and the ID (see hostedKey). */
juce::StringArray hostedIdsFor (Kind kind, const juce::String& id)
{
    if (kind == Kind::lv2)
        return { id };

    const auto hash = (juce::uint32) id.hashCode();
    return { juce::String (hash), juce::String (hash & 0x7fffffffu) };
}

void expectPinnedValues (juce::AudioPluginInstance& plugin, Kind kind, const juce::File& folder, const juce::String& scenario,
                         const juce::String& what)
{
    const auto expected = pinnedParameters (folder, scenario);
    ASSERT_EQ (expected.size(), lv2Ranges().size()) << "the table of " << scenario << " lists every parameter of the catalogue";

    std::map<juce::String, juce::HostedAudioProcessorParameter*> byId;
    for (auto* p : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            byId[kind == Kind::lv2 ? hosted->getParameterID().fromLastOccurrenceOf (":", false, false)
                                   : hosted->getParameterID()] = hosted;

    const auto ranges = kind == Kind::lv2 ? lv2Ranges() : std::map<juce::String, juce::Range<double>>();
    int mismatches = 0;

    for (const auto& pinned : expected)
    {
        const auto& id = pinned.id;
        auto value = pinned.normalised;

        if (kind == Kind::lv2)
        {
            ASSERT_EQ (ranges.count (id), 1u) << id << " is not in the parameter catalogue";
            const auto range = ranges.at (id);
            value = (pinned.real - range.getStart()) / range.getLength();
        }

        juce::HostedAudioProcessorParameter* hosted = nullptr;
        for (const auto& hostedId : hostedIdsFor (kind, id))
            if (hosted == nullptr && byId.count (hostedId) != 0)
                hosted = byId[hostedId];

        if (hosted == nullptr)
        {
            ADD_FAILURE() << what << ": the host shows no parameter " << id;
            ++mismatches;
            continue;
        }

        if (std::abs (hosted->getValue() - value) > 1.0e-5 && ++mismatches <= 40)
            ADD_FAILURE() << what << ": " << id << " is " << hosted->getValue() << " (normalised), saved as " << value;
    }

    EXPECT_EQ (mismatches, 0) << what << ": mismatches in all (only the first 40 are listed)";
}

struct Case
{
    pinned::Set set;
    int scenario;
    Kind kind;
};

class PinnedHostedStates : public ::testing::TestWithParam<Case> {};

juce::String fileName (const Scenario& scenario, Kind kind)
{
    return juce::String (scenario.name) + (kind == Kind::vst3 ? ".vst3state" : ".lv2state.ttl");
}

TEST_P (PinnedHostedStates, RestoreWithEveryParameterAsSavedAndSaveAgainTheSame)
{
    const auto& scenario = pinned::kScenarios[GetParam().scenario];
    const auto kind = GetParam().kind;
    const auto& folder = GetParam().set.folder;
    const auto file = folder.getChildFile (fileName (scenario, kind));

    juce::MemoryBlock state;
    ASSERT_TRUE (file.loadFileAsData (state)) << file.getFullPathName();

    auto plugin = freshInstance (kind, scenario);
    ASSERT_NE (plugin, nullptr);
    const auto again = restoreAndRun (*plugin, state);
    expectPinnedValues (*plugin, kind, folder, scenario.name, file.getFileName());

    // What the bundle gives its host now restores the same.
    auto second = freshInstance (kind, scenario);
    ASSERT_NE (second, nullptr);
    restoreAndRun (*second, again);
    expectPinnedValues (*second, kind, folder, scenario.name, file.getFileName() + " saved again");
}

/** Every scenario of every set (one whose bundle forms are missing fails its load), in both formats. */
std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const auto& set : pinned::sets())
        for (int s = 0; s < (int) std::size (pinned::kScenarios); ++s)
            if (pinned::holds (set, pinned::kScenarios[s]))
                for (auto kind : { Kind::vst3, Kind::lv2 })
                    cases.push_back ({ set, s, kind });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (AllScenarios, PinnedHostedStates, ::testing::ValuesIn (allCases()),
                          [] (const ::testing::TestParamInfo<Case>& param)
                          {
                              return pinned::caseName (param.param.set, pinned::kScenarios[param.param.scenario].name)
                                     + (param.param.kind == Kind::vst3 ? "_Vst3" : "_Lv2");
                          });

//==============================================================================
// Writing the files: the pinned blob goes into a fresh instance as a host's saved state would,
// and what the instance then gives its host is written.

/** A VST3 host's state holding `blob` as the component's stream, in the form JUCE's VST3 host
    reads (the controller takes the component's state from it). */
juce::MemoryBlock vst3HostStateHolding (const juce::MemoryBlock& blob)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (blob.toBase64Encoding());
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary (state, out);
    return out;
}

/** An LV2 host's state holding `blob`: a fresh instance's saved Turtle text with its state
    string replaced (the rest is the host's own ports, "enabled" and "freeWheeling"). */
juce::MemoryBlock lv2HostStateHolding (juce::AudioPluginInstance& fresh, const juce::MemoryBlock& blob)
{
    juce::MemoryBlock saved;
    fresh.getStateInformation (saved);
    const auto text = saved.toString();

    // The state string is the one literal that holds JUCE's base64 form ("<size>.<digits>").
    const int key = text.indexOf ("StateString>");
    const int open = text.indexOfChar (key, '"');
    const int close = text.indexOfChar (open + 1, '"');
    EXPECT_TRUE (key >= 0 && open > key && close > open) << text.substring (0, 2000);

    const auto replaced = text.substring (0, open + 1) + blob.toBase64Encoding() + text.substring (close);
    return juce::MemoryBlock (replaced.toRawUTF8(), replaced.getNumBytesAsUTF8());
}

// Writes the forms a set lacks, for every set; an existing file is never rewritten.
TEST (PinnedHostedStatesWriter, DISABLED_WriteFiles)
{
    for (const auto& set : pinned::sets())
    {
        for (const auto& scenario : pinned::kScenarios)
        {
            SCOPED_TRACE ((set.folder.getFileName() + "/" + scenario.name).toStdString());
            if (! pinned::holds (set, scenario))
                continue;

            juce::MemoryBlock blob;
            ASSERT_TRUE (set.folder.getChildFile (juce::String (scenario.name) + ".state").loadFileAsData (blob));

            for (auto kind : { Kind::vst3, Kind::lv2 })
            {
                const auto file = set.folder.getChildFile (fileName (scenario, kind));
                if (file.exists())
                    continue;

                auto plugin = freshInstance (kind, scenario);
                ASSERT_NE (plugin, nullptr);
                const auto hostState = kind == Kind::vst3 ? vst3HostStateHolding (blob) : lv2HostStateHolding (*plugin, blob);
                const auto saved = restoreAndRun (*plugin, hostState);
                expectPinnedValues (*plugin, kind, set.folder, scenario.name, "writing");
                ASSERT_TRUE (pinned::writeNewFile (file, saved.getData(), saved.getSize())) << file.getFullPathName();
            }
        }
    }
}
} // namespace
} // namespace pinned_hosted_states_test
