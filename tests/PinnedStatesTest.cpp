// Saved sessions and preset files written by an earlier build must keep their meaning. The files
// in tests/pinned-states/ were each written by the build of the day they were added, in sets
// (tests/support/PinnedSets.h: the first set in the folder itself, each later one in a folder
// named after its day): each scenario as a state blob (<scenario>.state, what
// getStateInformation gives a host) and as a preset file (<scenario>.valdris, written by the
// preset manager's own save), with the table of what they hold beside them
// (<scenario>.table.tsv). The test loads each file of every set as a host or the user does and
// compares every parameter, every matrix cell and pad, the channel and tap gains and pitches,
// the channel label overrides, the preset name, the locks and the A/B slots with that table, then
// saves again and checks that the new file reads back to the same table.
//
// A change that alters what one of these files means fails here: it needs a migration for the
// older files, never a rewritten file. A new parameter or property adds one line to every table
// of every set, by hand: the value an old file gives it (for a parameter, normally its default;
// the state and preset files stay as they are). A new scenario, or a state that holds something
// the sets do not, goes into a new set, written by the disabled case below from the build tree:
//     ./tests/ValdrisTests --gtest_also_run_disabled_tests --gtest_filter='PinnedStatesWriter.*'
// It writes today's folder and refuses to run when that folder exists: the files of an earlier
// build are never rewritten. The VST3 and LV2 forms of the same states are then written (only
// those missing) and checked through the built bundles in tests/hosted/PinnedHostedStatesTest.cpp.
//
// Table format: one line per item, "key<TAB>value[<TAB>value...]", '#' starts a comment line.
//   <parameter ID>        real value, normalised value (in the parameter table's order; the
//                         hosted check reads the normalised one, as a host sees it)
//   mx.rows               matrix rows
//   pad.cC.tT             pad of channel C, tap T: mode (0 Off, 1 Reversed, 2 Normal), matrix
//                         cell level ("-" beyond the matrix rows), offset in ms, musical (0/1),
//                         musical steps
//   gain.ch.cC, gain.tap.tT, pitch.ch.cC, pitch.tap.tT   the routing store's dB and semitones
//   label.cC              the channel's label override ("" keeps the host's label)
//   preset.name, ui.gui_size_percent, mapping.standard, mapping.layout_override
//   lock.<group key>      0/1
//   ab.slotA, ab.slotB    slot filled (0/1); ab.shown A or B
//
// Nothing in these states is random: the blob is a value tree of the values set, and the A/B
// slots are copies of such trees.
#include "support/PresetTestSupport.h"
#include "support/PinnedSets.h"
#include "editor/EditorServices.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <vector>

namespace pinned_states_test
{

using namespace testing_support;

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;

using pinned::Scenario;

juce::AudioChannelSet layoutOf (const Scenario& scenario)
{
    return scenario.sixteen ? juce::AudioChannelSet::create9point1point6() : juce::AudioChannelSet::stereo();
}

//==============================================================================
// The table: key -> values, in file order.
struct Table
{
    std::vector<juce::String> keys;
    std::map<juce::String, juce::StringArray> values;

    void add (const juce::String& key, const juce::StringArray& fields)
    {
        if (values.count (key) == 0)
            keys.push_back (key);
        values[key] = fields;
    }

    juce::String toText() const
    {
        juce::String out;
        for (const auto& key : keys)
            out << key << "\t" << values.at (key).joinIntoString ("\t") << "\n";
        return out;
    }

    static Table fromText (const juce::String& text)
    {
        Table t;
        for (const auto& line : juce::StringArray::fromLines (text))
        {
            if (line.isEmpty() || line.startsWithChar ('#'))
                continue;

            auto fields = juce::StringArray::fromTokens (line, "\t", "");
            const auto key = fields[0];
            fields.remove (0);
            t.add (key, fields);
        }
        return t;
    }
};

juce::String number (double v) { return juce::String::formatted ("%.9g", v); }

/** What the instance holds, as the table states it. `manager` is the editor's preset manager. */
Table describe (KorvaneDelayAudioProcessor& p, PresetManager& manager)
{
    Table t;

    for (auto* base : p.getParameters())
        if (auto* param = dynamic_cast<juce::RangedAudioParameter*> (base))
            t.add (param->getParameterID(), { number (param->convertFrom0to1 (param->getValue())), number (param->getValue()) });

    std::vector<std::array<float, KorvaneDelayAudioProcessor::kMaxTaps>> cells;
    int rows = 0, taps = 0;
    p.getMatrixSnapshot (cells, rows, taps);
    t.add ("mx.rows", { juce::String ((int) cells.size()) });

    auto& routing = p.routing;

    for (int ch = 0; ch < KorvaneDelayAudioProcessor::kMaxChannels; ++ch)
        for (int tap = 0; tap < KorvaneDelayAudioProcessor::kMaxTaps; ++tap)
            t.add ("pad.c" + juce::String (ch) + ".t" + juce::String (tap),
                   { juce::String ((int) routing.padModes[ch][tap].load()),
                     ch < (int) cells.size() ? number (cells[(size_t) ch][(size_t) tap]) : juce::String ("-"),
                     number (p.getPadOffsetMs (tap, ch)),
                     juce::String ((int) routing.padOffsetIsMusical[ch][tap].load()),
                     juce::String (routing.padOffsetMusicalSteps[ch][tap].load()) });

    for (int ch = 0; ch < KorvaneDelayAudioProcessor::kMaxChannels; ++ch)
        t.add ("gain.ch.c" + juce::String (ch), { number (routing.chGainDb[ch].load()) });
    for (int tap = 0; tap < KorvaneDelayAudioProcessor::kMaxTaps; ++tap)
        t.add ("gain.tap.t" + juce::String (tap), { number (routing.tapGainDb[tap].load()) });
    for (int ch = 0; ch < KorvaneDelayAudioProcessor::kMaxChannels; ++ch)
        t.add ("pitch.ch.c" + juce::String (ch), { number (routing.chPitchSemis[ch].load()) });
    for (int tap = 0; tap < KorvaneDelayAudioProcessor::kMaxTaps; ++tap)
        t.add ("pitch.tap.t" + juce::String (tap), { number (routing.tapPitchSemis[tap].load()) });

    auto labels = p.getChannelLabelOverrides();
    labels.resize ((size_t) p.getTotalNumOutputChannels());
    for (size_t ch = 0; ch < labels.size(); ++ch)
        t.add ("label.c" + juce::String ((int) ch), { labels[ch] });

    t.add ("preset.name", { manager.getCurrentPresetName() });
    t.add ("ui.gui_size_percent", { number (manager.getDefaultGuiSizePercent()) });
    t.add ("mapping.standard", { juce::String (p.channelMapping.channelMappingStandard.load()) });
    t.add ("mapping.layout_override", { juce::String (p.channelMapping.channelLayoutOverride.load()) });

    for (int g = 0; g < PresetManager::kNumLockGroups; ++g)
        t.add ("lock." + PresetManager::getLockGroupKey (g), { manager.isLockGroupLocked (g) ? "1" : "0" });

    t.add ("ab.slotA", { manager.slotA.state.isValid() ? "1" : "0" });
    t.add ("ab.slotB", { manager.slotB.state.isValid() ? "1" : "0" });
    t.add ("ab.shown", { manager.abIsA ? "A" : "B" });
    return t;
}

/** What a preset file carries: the settings, not the instance's labels, locks, A/B slots, GUI
    size or channel mapping (a preset load leaves those as they are). */
bool presetCarries (const juce::String& key)
{
    for (auto* prefix : { "label.", "lock.", "ab.", "ui.", "mapping.", "preset." })
        if (key.startsWith (prefix))
            return false;
    return true;
}

bool sameField (const juce::String& expected, const juce::String& actual)
{
    if (expected == actual)
        return true;

    // Numbers: as saved, within float rounding.
    const auto e = expected.getDoubleValue(), a = actual.getDoubleValue();
    const bool bothNumbers = expected.containsOnly ("0123456789.-+einfa") && actual.containsOnly ("0123456789.-+einfa")
                             && expected.isNotEmpty() && actual.isNotEmpty();
    return bothNumbers && std::abs (e - a) <= 1.0e-6 * juce::jmax (1.0, std::abs (e));
}

/** Every expected key (those `wanted` selects) compared with the actual table; each mismatch
    is reported by its key. */
template <typename Wanted>
void expectTable (const Table& expected, const Table& actual, Wanted&& wanted, const juce::String& what)
{
    int mismatches = 0;

    for (const auto& key : expected.keys)
    {
        if (! wanted (key))
            continue;

        const auto& e = expected.values.at (key);
        const auto found = actual.values.find (key);

        if (found == actual.values.end())
        {
            ADD_FAILURE() << what << ": " << key << " missing after the load";
            ++mismatches;
            continue;
        }

        const auto& a = found->second;
        bool same = e.size() == a.size();
        for (int i = 0; same && i < e.size(); ++i)
            same = sameField (e[i], a[i]);

        if (! same && ++mismatches <= 40)
            ADD_FAILURE() << what << ": " << key << " is \"" << a.joinIntoString ("\t") << "\", saved as \""
                          << e.joinIntoString ("\t") << "\"";
    }

    for (const auto& key : actual.keys)
        if (wanted (key) && expected.values.count (key) == 0)
            ADD_FAILURE() << what << ": " << key << " is not in the table (a new parameter or property: "
                                                    "what does an old file give it?)";

    EXPECT_EQ (mismatches, 0) << what << ": mismatches in all (only the first 40 are listed)";
}

//==============================================================================
/** One instance as a host has it: the scenario's layout, prepared; the editor's preset manager
    attached on request, as opening the editor does. */
struct Instance
{
    explicit Instance (const juce::AudioChannelSet& layout)
    {
        EXPECT_TRUE (setMainLayout (*p, layout)) << layout.getDescription();
        p->prepareToPlay (kSampleRate, kBlockSize);
    }

    ~Instance()
    {
        manager.reset();
        p->releaseResources();
    }

    PresetManager& openEditor()
    {
        if (manager == nullptr)
            manager = std::make_unique<PresetManager> (*p);
        return *manager;
    }

    /** The preset manager's "Save Preset As..." answered with `file`. */
    void savePresetAs (RecordingSeams& seams, const juce::File& file)
    {
        openEditor().savePresetAsInteractive();
        seams.answer (file);
    }

    /** The preset manager's "Load Preset..." answered with `file`. */
    void loadPreset (RecordingSeams& seams, const juce::File& file)
    {
        openEditor().loadPresetFromDiskInteractive();
        seams.answer (file);
    }

    std::unique_ptr<KorvaneDelayAudioProcessor> p = makeProcessor();
    std::unique_ptr<PresetManager> manager;
};

void setReal (KorvaneDelayAudioProcessor& p, const juce::String& id, float value)
{
    if (auto* param = findParam (p, id))
    {
        param->beginChangeGesture();
        param->setValueNotifyingHost (param->convertTo0to1 (value));
        param->endChangeGesture();
    }
}

void setNormalised (juce::RangedAudioParameter& param, float normalised)
{
    param.beginChangeGesture();
    param.setValueNotifyingHost (normalised);
    param.endChangeGesture();
}

/** Pads switched by a pattern (some off, some reversed, most normal) and the cells of the ones
    that play at levels of their own, as the matrix panel sets them. */
void customMatrix (KorvaneDelayAudioProcessor& p, int channels, int taps)
{
    for (int ch = 0; ch < channels; ++ch)
        for (int tap = 0; tap < taps; ++tap)
        {
            const int mode = (ch * 5 + tap * 3) % 7 == 0 ? 0 : (ch + tap) % 4 == 1 ? 1 : 2;
            setReal (p, ParameterIds::padOn (tap, ch), (float) mode);

            if (mode > 0)
                p.setMatrixCell (tap, ch, true, 0.25f + 0.05f * (float) ((ch * 7 + tap) % 15));
        }
}

//==============================================================================
// The scenarios, built as a user and a host build them.

/** Every stage on and a value off its default almost everywhere: each parameter that is not a
    stage switch or a pad takes a fraction of its range of its own. */
void buildRich (Instance& in, RecordingSeams&)
{
    auto& p = *in.p;

    // The profile first: its row is written on the message thread; the analog values set
    // below are then the user's own changes to it.
    setReal (p, ParameterIds::anaProfile, 3.0f);
    pumpUntil ([&] { return rawValue (p, ParameterIds::anaDevMode) != 0.0f || rawValue (p, ParameterIds::anaDriveDb) != 0.0f; });

    const juce::StringArray keep { ParameterIds::anaProfile, ParameterIds::bypassMain, ParameterIds::wetkill,
                                   ParameterIds::drykill, ParameterIds::delayBp };
    int index = 0;

    for (auto* base : p.getParameters())
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (base);
        ++index;

        if (param == nullptr || keep.contains (param->getParameterID()) || param->getParameterID().startsWith (ParameterIds::padOnPrefix))
            continue;

        if (param->getNumSteps() <= 32 || dynamic_cast<juce::AudioParameterBool*> (param) != nullptr)
        {
            // A switch or a choice: the next step after its default.
            const int steps = juce::jmax (2, param->getNumSteps());
            const int def = juce::roundToInt (param->getDefaultValue() * (float) (steps - 1));
            setNormalised (*param, (float) ((def + 1 + index % juce::jmax (1, steps - 2)) % steps) / (float) (steps - 1));
        }
        else
        {
            setNormalised (*param, 0.08f + 0.84f * (float) std::fmod (index * 0.618034, 1.0));
        }
    }

    // Every stage on, in the modes that use most of it.
    for (auto* id : { ParameterIds::chstripBypass, ParameterIds::gateBypass, ParameterIds::eqBypass, ParameterIds::deessBypass })
        setReal (p, id, 0.0f);
    for (auto* id : { ParameterIds::dynPower, ParameterIds::umbrellaEnable, ParameterIds::expander, ParameterIds::fxsel1,
                      ParameterIds::fxsel2, ParameterIds::reverse })
        setReal (p, id, 1.0f);
    setReal (p, ParameterIds::timeMode, 1.0f);
    setReal (p, ParameterIds::syncToHost, 0.0f);
    setReal (p, ParameterIds::numTaps, 9.0f);
    setReal (p, ParameterIds::feedback, 0.62f);
    setReal (p, ParameterIds::mix, 55.0f);

    customMatrix (p, 2, 9);
    p.setPadOffsetMs (2, 0, 12.5f);
    p.setPadOffsetMusicalSteps (4, 1, -3);
    in.openEditor().chooseGuiSizePercent (150.0);
}

/** Sixteen channels: a custom matrix, pad offsets in ms and in musical steps, renamed channels,
    channel and tap gains and pitches. */
void buildSixteen (Instance& in, RecordingSeams&)
{
    auto& p = *in.p;
    setReal (p, ParameterIds::numTaps, 6.0f);
    setReal (p, ParameterIds::timeMode, 1.0f);
    setReal (p, ParameterIds::crossfeed, 20.0f);
    customMatrix (p, 16, 6);

    for (int ch = 0; ch < 16; ++ch)
    {
        setReal (p, ParameterIds::chGainDb (ch), -0.5f * (float) ch);
        setReal (p, ParameterIds::chPitchSemi (ch), (float) (ch % 5) - 2.0f + 0.25f);
        setReal (p, ParameterIds::pgfdChGroup (ch), (float) (ch % 4));
    }

    for (int tap = 0; tap < 24; ++tap)
    {
        setReal (p, ParameterIds::tapGainDb (tap), -1.25f * (float) tap);
        setReal (p, ParameterIds::tapPitchSemi (tap), tap % 3 == 0 ? 0.0f : 12.0f - (float) tap);
    }

    for (int ch = 0; ch < 16; ch += 3)
    {
        p.setPadOffsetMs (ch % 6, ch, 1.5f * (float) (ch + 1));
        p.setPadOffsetMusicalSteps ((ch + 1) % 6, ch, ch - 7);
    }

    const EditorServices services (p);
    const char* const names[] = { "KIK", "SN", "", "VOX", "GTR", "", "", "", "", "", "", "", "", "BS", "", "AMB" };
    for (int ch = 0; ch < 16; ++ch)
        if (names[ch][0] != 0)
            services.setChannelLabelOverride (ch, names[ch]);
}

/** Two A/B settings with B shown, and three groups locked. */
void buildLocksAb (Instance& in, RecordingSeams&)
{
    auto& p = *in.p;
    auto& manager = in.openEditor();

    setReal (p, ParameterIds::delayMs, 250.0f);
    setReal (p, ParameterIds::feedback, 0.4f);
    setReal (p, ParameterIds::inGainDb, -3.0f);
    manager.switchAB();   // A holds this; B, empty, shows the same

    setReal (p, ParameterIds::delayMs, 750.0f);
    setReal (p, ParameterIds::feedback, 0.7f);
    setReal (p, ParameterIds::modMixPc, 35.0f);
    setReal (p, ParameterIds::padOn (1, 1), 1.0f);
    manager.switchAB();   // B holds this; A shown
    manager.switchAB();   // B shown again

    for (int group : { 0, 3, 7 })
    {
        manager.lockFlag (group) = true;
        manager.storeLocksToState();
    }
}

void writeScenario (const Scenario& scenario, const juce::File& folder)
{
    ScopedTempHome home;
    RecordingSeams seams;
    Instance in (layoutOf (scenario));
    const juce::String name (scenario.name);

    if (name == "rich")
        buildRich (in, seams);
    else if (name == "sixteen")
        buildSixteen (in, seams);
    else if (name == "locks-ab")
        buildLocksAb (in, seams);

    // A fresh instance is saved before any editor has opened; the others after a preset save,
    // so that their sessions hold its name.
    const auto preset = home.home().getChildFile (name + ".valdris");
    if (name != "defaults")
        in.savePresetAs (seams, preset);

    const auto blob = saveState (*in.p);
    ASSERT_TRUE (pinned::writeNewFile (folder.getChildFile (name + ".state"), blob.getData(), blob.getSize()));

    const auto table = describe (*in.p, in.openEditor());
    if (name == "defaults")
        in.savePresetAs (seams, preset);

    juce::MemoryBlock presetBytes;
    ASSERT_TRUE (preset.loadFileAsData (presetBytes)) << "the preset manager saved nothing";
    ASSERT_TRUE (pinned::writeNewFile (folder.getChildFile (name + ".valdris"), presetBytes.getData(), presetBytes.getSize()));
    // Windows line ends, as the first set's tables have them.
    const auto text = table.toText().replace ("\n", "\r\n");
    ASSERT_TRUE (pinned::writeNewFile (folder.getChildFile (name + ".table.tsv"), text.toRawUTF8(), text.getNumBytesAsUTF8()));
    EXPECT_TRUE (seams.alerts.empty());
}

//==============================================================================
enum class Kind { stateBlob, presetFile };

struct Case
{
    pinned::Set set;
    int scenario;
    Kind kind;
};

/** Every scenario of every set, as a state blob and as a preset file. */
std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const auto& set : pinned::sets())
        for (int s = 0; s < (int) std::size (pinned::kScenarios); ++s)
            if (pinned::holds (set, pinned::kScenarios[s]))
                for (auto kind : { Kind::stateBlob, Kind::presetFile })
                    cases.push_back ({ set, s, kind });
    return cases;
}

class PinnedStates : public ::testing::TestWithParam<Case>
{
protected:
    const Scenario& scenario() const { return pinned::kScenarios[GetParam().scenario]; }
    juce::String name() const { return scenario().name; }
    juce::File pinned (const char* extension) const { return GetParam().set.folder.getChildFile (name() + extension); }

    /** The file loaded into a fresh instance as a host (state blob) or the user (preset file)
        loads it, and described once the editor is open. */
    Table load (const juce::File& file, Kind kind)
    {
        Instance in (layoutOf (scenario()));

        if (kind == Kind::stateBlob)
        {
            juce::MemoryBlock blob;
            EXPECT_TRUE (file.loadFileAsData (blob)) << file.getFullPathName();
            restoreState (*in.p, blob);
        }
        else
        {
            in.loadPreset (seams, file);
        }

        auto table = describe (*in.p, in.openEditor());

        // Written again from what was loaded, for the round trip.
        if (kind == Kind::stateBlob)
        {
            const auto blob = saveState (*in.p);
            EXPECT_TRUE (rewritten.replaceWithData (blob.getData(), blob.getSize()));
        }
        else
        {
            in.savePresetAs (seams, rewritten);
        }

        return table;
    }

    void expectMeaning (const Table& expected, const Table& actual, Kind kind, const juce::String& what)
    {
        if (kind == Kind::stateBlob)
        {
            expectTable (expected, actual, [] (const juce::String&) { return true; }, what);
            return;
        }

        expectTable (expected, actual, presetCarries, what);
        // A loaded preset is named after its file.
        EXPECT_EQ (actual.values.at ("preset.name")[0], name()) << what;
    }

    ScopedTempHome home;
    RecordingSeams seams;
    juce::File rewritten = home.home().getChildFile (name() + (GetParam().kind == Kind::stateBlob ? ".state" : ".valdris"));
};

TEST_P (PinnedStates, LoadWithEveryValueAsSavedAndSaveAgainTheSame)
{
    const auto kind = GetParam().kind;
    const auto file = pinned (kind == Kind::stateBlob ? ".state" : ".valdris");
    const auto tableFile = pinned (".table.tsv");
    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
    ASSERT_TRUE (tableFile.existsAsFile()) << tableFile.getFullPathName();

    const auto expected = Table::fromText (tableFile.loadFileAsString());
    ASSERT_FALSE (expected.keys.empty());

    const auto loaded = load (file, kind);
    expectMeaning (expected, loaded, kind, file.getFileName());

    // What this build writes from the loaded state means the same again.
    const auto again = load (rewritten, kind);
    expectMeaning (expected, again, kind, rewritten.getFileName());
}

INSTANTIATE_TEST_SUITE_P (AllScenarios, PinnedStates, ::testing::ValuesIn (allCases()),
                          [] (const ::testing::TestParamInfo<Case>& param)
                          {
                              return pinned::caseName (param.param.set, pinned::kScenarios[param.param.scenario].name)
                                     + (param.param.kind == Kind::stateBlob ? "_StateBlob" : "_PresetFile");
                          });

// Every set stays under test whole: each file in it belongs to a scenario, and each scenario it
// holds has all its files (a set that lost its table, or whose bundle forms were never written,
// fails here rather than dropping out of the cases above).
TEST (PinnedSets, EverySetHoldsWholeScenariosOnly)
{
    const auto sets = pinned::sets();
    ASSERT_GE (sets.size(), 1u);

    for (const auto& set : sets)
    {
        SCOPED_TRACE (set.folder.getFullPathName());
        int scenariosHeld = 0;

        for (const auto& scenario : pinned::kScenarios)
        {
            int present = 0;
            for (auto* extension : pinned::kExtensions)
                present += set.folder.getChildFile (juce::String (scenario.name) + extension).existsAsFile() ? 1 : 0;

            EXPECT_TRUE (present == 0 || present == (int) std::size (pinned::kExtensions))
                << scenario.name << ": " << present << " of its " << std::size (pinned::kExtensions) << " files";
            scenariosHeld += present > 0 ? 1 : 0;
        }
        EXPECT_GT (scenariosHeld, 0) << "an empty set";

        for (const auto& file : set.folder.findChildFiles (juce::File::findFiles, false))
        {
            bool known = false;
            for (const auto& scenario : pinned::kScenarios)
                for (auto* extension : pinned::kExtensions)
                    known = known || file.getFileName() == juce::String (scenario.name) + extension;
            EXPECT_TRUE (known) << file.getFileName() << " belongs to no scenario";
        }
    }
}

// Writes a new set into today's folder (see the header comment); refuses when it exists.
TEST (PinnedStatesWriter, DISABLED_WriteFiles)
{
    const auto folder = pinned::newSetFolder();
    ASSERT_FALSE (folder.exists()) << folder.getFullPathName()
                                   << " exists: the files of an earlier build are never rewritten";
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& scenario : pinned::kScenarios)
    {
        SCOPED_TRACE (scenario.name);
        writeScenario (scenario, folder);
    }
}
} // namespace
} // namespace pinned_states_test
