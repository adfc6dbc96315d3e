// Files in the product folder that are not what they should be (a FIFO, a link to a device, a
// huge file) must not block or stall the message thread; preset names the file system accepts
// must save, and a failed save must say what happened here.
#include "support/PresetTestSupport.h"
#include "processor/DefaultPresetLoader.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace preset_file_safety_test
{

using namespace testing_support;

namespace
{
/** Runs the work on another thread and waits for it a while. When it is still blocked (reading
    a FIFO that nobody writes), a writer is opened and closed on the FIFO so that the reader sees
    the end of the file and the thread can be joined. */
bool finishesPromptly (std::function<void()> work, const juce::File& fifo = {})
{
    auto done = std::async (std::launch::async, std::move (work));

    if (done.wait_for (std::chrono::seconds (5)) == std::future_status::ready)
        return true;

    while (done.wait_for (std::chrono::milliseconds (50)) != std::future_status::ready)
        if (fifo != juce::File())
        {
            const int fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close (fd);
        }

    return false;
}

juce::File makeFifo (const juce::File& at)
{
    at.deleteFile();
    EXPECT_EQ (::mkfifo (at.getFullPathName().toRawUTF8(), 0644), 0);
    return at;
}

/** A valid state followed by padding: the tree reader ignores what follows the tree, so only
    a size bound refuses it. */
void writeOversizedState (const juce::File& file)
{
    auto p = makeProcessor();
    juce::MemoryBlock blob;
    p->getStateInformation (blob);
    blob.append (juce::MemoryBlock (17 * 1024 * 1024, true).getData(), 17 * 1024 * 1024);
    ASSERT_TRUE (file.replaceWithData (blob.getData(), blob.getSize()));
}

juce::File settingsFile()
{
    const auto folder = PresetManager::getProductFolder();
    folder.createDirectory();
    return folder.getChildFile ("Valdris Delay.settings");
}

void writeSettings (double guiSize, size_t padding = 0)
{
    juce::String xml ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"defaultGuiSizePercent\" val=\"");
    xml << guiSize << "\"/>\n</PROPERTIES>\n";
    xml << juce::String::repeatedString (" ", (int) padding);
    ASSERT_TRUE (settingsFile().replaceWithText (xml));
}
} // namespace

//==============================================================================
TEST (DefaultPresetFileKinds, AFifoIsRefusedWithoutWaiting)
{
    ScopedTempHome home;
    const auto fifo = makeFifo (DefaultPresetLoader::getDefaultPresetFile());
    juce::ValueTree tree;

    EXPECT_TRUE (finishesPromptly ([&] { tree = DefaultPresetLoader::readPresetFile (fifo); }, fifo));
    EXPECT_FALSE (tree.isValid());
}

TEST (DefaultPresetFileKinds, ALinkToADeviceIsRefused)
{
    ScopedTempHome home;
    const auto file = DefaultPresetLoader::getDefaultPresetFile();
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file, true));
    juce::ValueTree tree;

    EXPECT_TRUE (finishesPromptly ([&] { tree = DefaultPresetLoader::readPresetFile (file); }));
    EXPECT_FALSE (tree.isValid());
}

TEST (DefaultPresetFileKinds, AFileAboveThePresetBoundIsRefused)
{
    ScopedTempHome home;
    const auto file = DefaultPresetLoader::getDefaultPresetFile();
    writeOversizedState (file);

    EXPECT_FALSE (DefaultPresetLoader::readPresetFile (file).isValid());

    // The same state without the padding is read, through a link too.
    auto p = makeProcessor();
    juce::MemoryBlock blob;
    p->getStateInformation (blob);
    const auto real = file.getSiblingFile ("real.valdris");
    ASSERT_TRUE (real.replaceWithData (blob.getData(), blob.getSize()));
    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (real.createSymbolicLink (file, false));
    EXPECT_TRUE (DefaultPresetLoader::readPresetFile (file).isValid());
}

//==============================================================================
TEST (SettingsFileKinds, AFifoIsNeitherReadNorReplaced)
{
    ScopedTempHome home;
    const auto fifo = makeFifo (settingsFile());
    auto p = makeProcessor();
    double size = 0.0;

    EXPECT_TRUE (finishesPromptly ([&]
    {
        PresetManager manager (*p);
        size = manager.getDefaultGuiSizePercent();
        manager.chooseGuiSizePercent (150.0);
    }, fifo));

    EXPECT_EQ (size, 100.0);

    struct stat info {};
    ASSERT_EQ (::lstat (fifo.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
}

TEST (SettingsFileKinds, AFileAboveTheBoundIsNotRead)
{
    ScopedTempHome home;
    auto p = makeProcessor();

    writeSettings (150.0);
    EXPECT_EQ (PresetManager (*p).getDefaultGuiSizePercent(), 150.0);

    writeSettings (150.0, 17 * 1024 * 1024);
    EXPECT_EQ (PresetManager (*p).getDefaultGuiSizePercent(), 100.0);
}

//==============================================================================
class PresetSaveNames : public ::testing::Test
{
protected:
    void save (const juce::File& chosen)
    {
        manager->savePresetAsInteractive();
        seams.answer (chosen);
    }

    juce::File userPresets() const { return PresetManager::getProductFolder().getChildFile ("Presets").getChildFile ("User Presets"); }

    ScopedTempHome home;
    RecordingSeams seams;
    std::unique_ptr<KorvaneDelayAudioProcessor> p = makeProcessor();
    std::unique_ptr<PresetManager> manager = std::make_unique<PresetManager> (*p);
};

TEST_F (PresetSaveNames, EveryNameTheFileSystemAcceptsSaves)
{
    // 247 bytes of name and ".valdris" make the longest file name the file system takes.
    for (int length : { 20, 234, 235, 240, 247 })
    {
        SCOPED_TRACE (length);
        const auto name = juce::String::repeatedString ("n", length - 1) + juce::String (length % 10);
        const auto target = userPresets().getChildFile (name + ".valdris");

        save (target);

        EXPECT_TRUE (seams.alerts.empty()) << (seams.alerts.empty() ? juce::String() : seams.alerts.back().message);
        EXPECT_TRUE (target.existsAsFile());
        EXPECT_EQ (manager->getCurrentPresetName(), name);
        seams.alerts.clear();
    }

    // No temporary file is left behind.
    EXPECT_EQ (userPresets().findChildFiles (juce::File::findFiles, false, "*.tmp").size(), 0);
}

TEST_F (PresetSaveNames, AFailedSaveSaysWhatHappenedHere)
{
    struct Case { const char* name; juce::File target; const char* says; };

    const auto blocker = userPresets().getChildFile ("Folder.valdris");
    ASSERT_TRUE (blocker.createDirectory());

    const Case cases[] = {
        { "name too long", userPresets().getChildFile (juce::String::repeatedString ("x", 250) + ".valdris"), "too long" },
        { "folder in the way", blocker, "folder" },
        { "folder missing", userPresets().getChildFile ("gone").getChildFile ("Missing.valdris"), "does not exist" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        seams.alerts.clear();
        save (c.target);

        ASSERT_EQ (seams.alerts.size(), 1u);
        const auto& alert = seams.alerts.front();
        EXPECT_EQ (alert.title, "Save Preset Failed");
        EXPECT_TRUE (alert.message.startsWith ("Valdris Delay could not save this preset.\n\n"));
        EXPECT_TRUE (alert.message.containsIgnoreCase (c.says)) << alert.message;
        EXPECT_FALSE (alert.message.contains ("Windows")) << alert.message;
        EXPECT_TRUE (alert.message.endsWith ("Target file:\n" + c.target.getFullPathName()));
    }
}
} // namespace preset_file_safety_test
