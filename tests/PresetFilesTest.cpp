#include "support/PresetTestSupport.h"
#include "presets/StateTreeReader.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>

namespace preset_files_test
{

using namespace testing_support;

namespace
{
class PresetFilesTest : public PresetFixture
{
protected:
    void SetUp() override
    {
        PresetFixture::SetUp();
        // The hook belongs to this manager object, so a test that builds a new manager no longer
        // collects names in `shownNames`.
        manager->onPresetNameChanged = [this] (const juce::String& n) { shownNames.add (n); };
    }

    juce::File userDir() const { return manager->getUserPresetsDir(); }

    /** Runs Save Preset As with the user typing this file name in User Presets. */
    void saveAs (const juce::String& typedName)
    {
        manager->savePresetAsInteractive();
        // Inside a helper a failed ASSERT leaves only the helper; the calling test still runs on
        // to its own checks.
        ASSERT_FALSE (seams.requests.empty());
        seams.answer (userDir().getChildFile (typedName));
    }

    // Names in the order they were announced; an empty list means that no announcement was made.
    juce::StringArray shownNames;
};
} // namespace

TEST_F (PresetFilesTest, SaveAndLoadRoundTrip)
{
    // These values are overwritten with different ones after the save, so a load that did nothing
    // would fail the checks at the end.
    setParam (*p, ParameterIds::delayMs, 640.0f);
    setParam (*p, ParameterIds::tapGainDb (2), -8.0f);
    p->setMatrixCell (1, 1, true, 0.6f);
    p->routing.padOffsetMs[1][2] = 33.0f;
    p->channelMapping.channelMappingStandard = 3;

    saveAs ("My Preset");

    const auto& request = seams.requests.back();
    EXPECT_TRUE (request.saving);
    EXPECT_TRUE (request.warnAboutOverwriting);
    // The escaped bytes are the UTF-8 form of the ellipsis character; `fromUTF8` is needed because
    // a plain `juce::String` literal is expected to be ASCII.
    EXPECT_EQ (request.title, juce::String::fromUTF8 ("Save Preset As\xe2\x80\xa6"));
    EXPECT_EQ (request.pattern, "*.valdris");
    EXPECT_EQ (request.initialLocation, userDir());

    const auto file = userDir().getChildFile ("My Preset.valdris");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (manager->getPresetNames().joinIntoString ("|"), "My Preset");
    EXPECT_EQ (manager->getCurrentPresetIndex(), 0);
    EXPECT_EQ (manager->getCurrentPresetName(), "My Preset");
    EXPECT_EQ (shownNames.joinIntoString ("|"), "My Preset");

    const auto saved = StateTreeReader::fromFile (file);
    ASSERT_TRUE (saved.hasType ("PARAMS"));
    // The channel mapping is left out of an ordinary preset, so loading one cannot move the
    // instance's own setting of 3.
    EXPECT_FALSE (saved.hasProperty ("channel_mapping_standard"));
    EXPECT_FALSE (saved.hasProperty ("channel_layout_override"));
    EXPECT_TRUE (saved.hasProperty ("mx_data"));

    setParam (*p, ParameterIds::delayMs, 100.0f);
    setParam (*p, ParameterIds::tapGainDb (2), 0.0f);
    p->setMatrixCell (1, 1, true, 0.1f);
    p->routing.padOffsetMs[1][2] = 0.0f;
    // A different name is planted so that the load itself has to bring "My Preset" back.
    p->apvts.state.setProperty ("currentPresetName", "Other", nullptr);

    manager->loadPresetFromFile (file);

    EXPECT_NEAR (getReal (*p, ParameterIds::delayMs), 640.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, ParameterIds::tapGainDb (2)), -8.0f, 1.0e-3f);
    EXPECT_FLOAT_EQ (cell (1, 1), 0.6f);
    EXPECT_FLOAT_EQ (p->routing.padOffsetMs[1][2].load(), 33.0f);
    EXPECT_EQ (p->channelMapping.channelMappingStandard.load(), 3);     // the mapping stays with the instance
    EXPECT_EQ (manager->getCurrentPresetName(), "My Preset");
}

// Text after the last dot counts as an extension and is replaced: "Take 2.5" becomes "Take
// 2.valdris", a file the chooser was not asked about. When that file exists, the manager has to
// ask before it overwrites. "z.VALDRIS" already matches, ignoring case, so its path stays as typed
// and no second question comes.
TEST_F (PresetFilesTest, TheForcedExtensionNeverReplacesAnotherPresetUnasked)
{
    struct Case
    {
        const char* typed;
        const char* written;
        bool targetExistsBefore;
        // Matters only in the rows where a question is asked.
        bool answer;
        bool questionAsked;
        bool replaced;
    };

    const Case cases[] = {
        { "My Preset", "My Preset.valdris", false, true,  false, true },
        { "x.txt",     "x.valdris",         false, true,  false, true },
        { "Take 1.5",  "Take 1.valdris",    false, true,  false, true },
        { "y.VALDRIS", "y.VALDRIS",         false, true,  false, true },
        { "Take 2.5",  "Take 2.valdris",    true,  false, true,  false },   // kept: the user said no
        { "Take 3.5",  "Take 3.valdris",    true,  true,  true,  true },
        { "z.VALDRIS", "z.VALDRIS",         true,  true,  false, true },    // the chooser asked already
    };

    for (const auto& c : cases)
    {
        const auto target = userDir().getChildFile (c.written);
        EXPECT_EQ (PresetManager::withPresetExtension (userDir().getChildFile (c.typed)), target) << c.typed;

        if (c.targetExistsBefore)
        {
            // This text is no preset, so comparing the contents later tells a kept file from a
            // replaced one.
            ASSERT_TRUE (target.replaceWithText ("older preset"));
        }

        seams.questions.clear();
        // Must be set before the save, because the question is answered while the chosen file is
        // being handled.
        seams.answerYes = c.answer;
        saveAs (c.typed);

        EXPECT_EQ (seams.questions.size(), c.questionAsked ? 1u : 0u) << c.typed;
        if (c.questionAsked)
        {
            EXPECT_TRUE (seams.questions.front().message.contains (target.getFullPathName())) << c.typed;
        }

        EXPECT_TRUE (target.existsAsFile()) << c.typed;
        EXPECT_EQ (target.loadFileAsString() != "older preset", c.replaced) << c.typed;
        // Where typed and written names are equal the file rightly exists, so the check bites only
        // when the extension changed the name.
        EXPECT_FALSE (userDir().getChildFile (c.typed).existsAsFile() && juce::String (c.typed) != c.written) << c.typed;
    }

    EXPECT_TRUE (seams.alerts.empty());
}

TEST_F (PresetFilesTest, CancelledDialogsAndAGoneManagerChangeNothing)
{
    const auto before = stateBytes();

    manager->savePresetAsInteractive();
    // An empty `File` stands for a cancelled dialog.
    seams.answer ({});
    manager->loadPresetFromDiskInteractive();
    seams.answer ({});
    EXPECT_EQ (stateBytes(), before);
    EXPECT_TRUE (userDir().findChildFiles (juce::File::findFiles, false).isEmpty());

    // The editor closes while the dialog is open: the late answer is dropped.
    const auto dir = userDir();
    // `userDir()` goes through the manager, so the folder was copied above, before the manager is
    // destroyed.
    manager->savePresetAsInteractive();
    manager.reset();
    seams.answer (dir.getChildFile ("Late"));
    EXPECT_FALSE (dir.getChildFile ("Late.valdris").exists());
}

TEST_F (PresetFilesTest, AFailedSaveShowsTheAlertWithThePath)
{
    // A plain file used as the parent folder makes the save fail, since nothing can be created
    // beneath it.
    const auto blocker = home.home().getChildFile ("plainfile");
    ASSERT_TRUE (blocker.replaceWithText ("x"));

    manager->savePresetAsInteractive();
    seams.answer (blocker.getChildFile ("Cannot"));

    ASSERT_EQ (seams.alerts.size(), 1u);
    EXPECT_EQ (seams.alerts[0].title, "Save Preset Failed");
    // The alert names the path with the extension added, "Cannot.valdris", not the name as typed.
    EXPECT_TRUE (seams.alerts[0].message.endsWith ("Target file:\n" + blocker.getChildFile ("Cannot.valdris").getFullPathName()));
    EXPECT_TRUE (manager->getPresetNames().isEmpty());
    EXPECT_EQ (manager->getCurrentPresetName(), "");
}

TEST_F (PresetFilesTest, SavingAListedNameRepointsTheEntry)
{
    const auto other = manager->getPresetsRoot().getChildFile ("Factory/Warm.valdris");
    other.getParentDirectory().createDirectory();
    ASSERT_TRUE (other.replaceWithText ("x"));
    // The file was put on disk behind the old manager's back; a new one lists it at construction,
    // by file name, although its content is only "x".
    manager = std::make_unique<PresetManager> (*p);
    ASSERT_EQ (manager->getPresetNames().joinIntoString ("|"), "Warm");

    // "WARM" matches "Warm" ignoring case: the list keeps one entry with its old spelling, its
    // path now leads to the user's file, and the file in Factory stays on disk.
    saveAs ("WARM");

    EXPECT_EQ (manager->getPresetNames().joinIntoString ("|"), "Warm");
    EXPECT_EQ (manager->getPresetPaths()[0], userDir().getChildFile ("WARM.valdris"));
    EXPECT_EQ (manager->getCurrentPresetName(), "Warm");
    EXPECT_TRUE (other.existsAsFile());
}

TEST_F (PresetFilesTest, TheDefaultPresetKeepsEverything)
{
    p->channelMapping.channelMappingStandard = 5;
    setParam (*p, ParameterIds::delayMs, 777.0f);
    manager->setAsDefaultPreset();

    const auto file = home.productFolder().getChildFile ("DefaultPreset.valdris");
    const auto tree = StateTreeReader::fromFile (file);
    ASSERT_TRUE (tree.hasType ("PARAMS"));
    // Unlike a preset saved by name, the default carries the channel mapping along.
    EXPECT_EQ ((int) tree.getProperty ("channel_mapping_standard"), 5);
    EXPECT_TRUE (tree.hasProperty ("channel_layout_override"));
    EXPECT_TRUE (seams.alerts.empty());
    EXPECT_TRUE (shownNames.isEmpty());

    // A folder in its place: the failure is shown with the path.
    file.deleteFile();
    // Creating a file beneath this path first creates the path itself as a folder, and one with
    // content, so the save cannot put a file there.
    ASSERT_TRUE (file.getChildFile ("occupied").create().wasOk());
    manager->setAsDefaultPreset();
    ASSERT_EQ (seams.alerts.size(), 1u);
    EXPECT_EQ (seams.alerts[0].title, "Save Default Preset Failed");
    EXPECT_TRUE (seams.alerts[0].message.endsWith ("\n" + file.getFullPathName()));
}

TEST_F (PresetFilesTest, BadPresetFilesChangeNothing)
{
    // A genuine preset to damage.
    setParam (*p, ParameterIds::delayMs, 640.0f);
    saveAs ("Good");
    const auto good = userDir().getChildFile ("Good.valdris");
    juce::MemoryBlock goodBytes;
    ASSERT_TRUE (good.loadFileAsData (goodBytes));
    // Delay and name now differ from those in the good file, so a damaged copy that got through
    // even partly would show in the state bytes.
    setParam (*p, ParameterIds::delayMs, 100.0f);
    p->apvts.state.setProperty ("currentPresetName", "Current", nullptr);

    // A fixed seed gives the same random file on each run.
    juce::Random rng (1234);
    auto bytesFile = [this] (const juce::String& name, const void* data, size_t size)
    {
        auto f = userDir().getChildFile (name);
        f.replaceWithData (data, size);
        return f;
    };

    std::vector<juce::File> bad;
    bad.push_back (bytesFile ("truncated.valdris", goodBytes.getData(), goodBytes.getSize() / 2));
    // Only the last three bytes are missing, so almost the whole tree reads well before the damage
    // appears.
    bad.push_back (bytesFile ("truncated-end.valdris", goodBytes.getData(), goodBytes.getSize() - 3));

    juce::MemoryBlock random (4096);
    for (size_t i = 0; i < random.getSize(); ++i)
        random[i] = (char) rng.nextInt (256);
    bad.push_back (bytesFile ("random.valdris", random.getData(), random.getSize()));

    // Crafted counts: a child count of two billion, an array of two billion, deep nesting.
    {
        juce::MemoryOutputStream s;
        s.writeString ("PARAMS");
        s.writeCompressedInt (0);
        // No child follows the count, so a reader that trusted it would loop or reserve memory for
        // data that is not there.
        s.writeCompressedInt (2000000000);
        bad.push_back (bytesFile ("children.valdris", s.getData(), s.getDataSize()));
    }
    {
        juce::MemoryOutputStream s;
        s.writeString ("PARAMS");
        s.writeCompressedInt (1);
        s.writeString ("mx_data");
        s.writeCompressedInt (10);
        s.writeByte (7);
        // The element count is far larger than the bytes that follow; reserving room for it up
        // front would ask for gigabytes.
        s.writeCompressedInt (2000000000);
        s.writeCompressedInt (0);
        bad.push_back (bytesFile ("array.valdris", s.getData(), s.getDataSize()));
    }
    {
        juce::MemoryOutputStream s;
        // Each level has no properties and one child, so a reader that recurses without a depth
        // limit could run out of stack.
        for (int depth = 0; depth < 200000; ++depth)
        {
            s.writeString ("PARAMS");
            s.writeCompressedInt (0);
            s.writeCompressedInt (1);
        }
        bad.push_back (bytesFile ("deep.valdris", s.getData(), s.getDataSize()));
    }

    // A readable tree that is not a plug-in state.
    {
        juce::MemoryOutputStream s;
        // This one parses without error; only its type, which is not "PARAMS", gives it away.
        juce::ValueTree ("SOMETHING").writeToStream (s);
        bad.push_back (bytesFile ("other.valdris", s.getData(), s.getDataSize()));
    }

    // Oversized: a valid state padded past the bound.
    {
        auto f = userDir().getChildFile ("huge.valdris");
        juce::FileOutputStream out (f);
        out.write (goodBytes.getData(), goodBytes.getSize());
        juce::MemoryBlock pad (1024 * 1024);
        for (int i = 0; i < 17; ++i)
            out.write (pad.getData(), pad.getSize());
        out.flush();
        bad.push_back (f);
    }

    // The last two have no bytes to read at all: a path that does not exist and a folder.
    bad.push_back (userDir().getChildFile ("missing.valdris"));
    bad.push_back (userDir());

    const auto before = stateBytes();

    for (const auto& f : bad)
    {
        // Each file goes in by both routes, directly and through the dialog, and the state is
        // compared after each so that a failure points to one of them.
        manager->loadPresetFromFile (f);
        EXPECT_EQ (stateBytes(), before) << f.getFileName();

        manager->loadPresetFromDiskInteractive();
        seams.answer (f);
        EXPECT_EQ (stateBytes(), before) << f.getFileName();
    }

    EXPECT_EQ (manager->getCurrentPresetName(), "Current");
    // A refused load stays silent, whereas a failed save raises an alert.
    EXPECT_TRUE (seams.alerts.empty());

    // The undamaged file still loads.
    manager->loadPresetFromFile (good);
    // The delay stood at 100 until here, so 640 can only come from this load.
    EXPECT_NEAR (getReal (*p, ParameterIds::delayMs), 640.0f, 1.0e-3f);
}
} // namespace preset_files_test
