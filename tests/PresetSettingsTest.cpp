/*
 * Checks what a user reaches through the gear menu: the interface size and the entries for manual,
 * web page and support. The size can come from the processor state or from a settings file in the
 * product folder; the tests fill these sources, build a manager or an editor, and read the result.
 * Menu entries are found by their text and run through their action, in place of a click. Alerts,
 * documents and links end up in the fixture's records, where the tests examine them.
 */
#include "support/PresetTestSupport.h"
#include "editor/PluginEditor.h"
#include <gtest/gtest.h>

namespace preset_settings_test
{

using namespace testing_support;

namespace
{
class PresetSettingsTest : public PresetFixture
{
protected:
    PresetSettingsTest() : PresetFixture (false) {}   // each test builds its own managers

    // Has to name the same file as the PropertiesFile options below, which join application name
    // and suffix in the product folder.
    juce::File settingsFile() const { return home.productFolder().getChildFile ("Valdris Delay.settings"); }
};

/** The item texts of a menu and the tick of each, "*" marking ticked ones. */
juce::StringArray itemTexts (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().text + (it.getItem().isTicked ? "*" : ""));
    return texts;
}

// Searches submenus too and returns the first exact match, or null. The pointer refers to an item
// inside the menu, so it is valid only while that menu lives unchanged.
const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();
    return nullptr;
}
} // namespace

TEST_F (PresetSettingsTest, GuiSizePrecedenceAndClamp)
{
    struct Case { const char* name; juce::var stateSize; juce::var settingsSize; double expected; };

    // An empty var means that the source is absent. Sizes are held to 50..250, so 900 becomes 250;
    // the text "abc" converts to 0 and is raised to 50, not replaced with the default 100.
    const Case cases[] = {
        { "nothing stored",            {},    {},      100.0 },
        { "settings above the range",  {},    300.0,   250.0 },
        { "settings below the range",  {},    10.0,    50.0 },
        { "settings not a number",     {},    "abc",   50.0 },
        { "settings in range",         {},    87.5,    87.5 },
        { "state wins over settings",  62.5,  150.0,   62.5 },
        { "state clamped",             900.0, 150.0,   250.0 },
    };

    for (const auto& c : cases)
    {
        // The cases share one processor and one folder, so both sources are cleared first.
        settingsFile().deleteFile();
        p->apvts.state.removeProperty ("uiGuiSizePercent", nullptr);

        if (! c.settingsSize.isVoid())
        {
            juce::PropertiesFile::Options o;
            o.applicationName = "Valdris Delay";
            o.filenameSuffix = "settings";
            o.folderName = home.productFolder().getFullPathName();
            // The destructor saves the pending value, so this block must end before the manager is
            // built and reads the file.
            juce::PropertiesFile f (o);
            f.setValue ("defaultGuiSizePercent", c.settingsSize);
        }

        if (! c.stateSize.isVoid())
            p->apvts.state.setProperty ("uiGuiSizePercent", c.stateSize, nullptr);

        PresetManager m (*p);
        EXPECT_DOUBLE_EQ (m.getDefaultGuiSizePercent(), c.expected) << c.name;
    }
}

TEST_F (PresetSettingsTest, ChoosingASizeResizesStoresAndWritesAtOnce)
{
    // The caller owns the returned editor, so the holder deletes it while p still exists.
    std::unique_ptr<juce::AudioProcessorEditor> editorHolder (p->createEditorIfNeeded());
    auto* editor = dynamic_cast<KorvaneDelayAudioProcessorEditor*> (editorHolder.get());
    ASSERT_NE (editor, nullptr);
    auto& m = editor->presetManager;

    juce::PopupMenu menu;
    m.populateGearMenu (menu);
    EXPECT_EQ (itemTexts (menu).joinIntoString ("|"),
               "GUI Size|Valdris Delay User Manual|www.korvanestudios.com|support@korvanestudios.com");
    auto* sizes = findItem (menu, "GUI Size");
    ASSERT_NE (sizes, nullptr);
    ASSERT_NE (sizes->subMenu, nullptr);
    EXPECT_EQ (itemTexts (*sizes->subMenu).joinIntoString ("|"),
               "50%|62.5%|75%|87.5%|100%*|112.5%|125%|150%|175%|200%|250%");

    findItem (*sizes->subMenu, "112.5%")->action();

    EXPECT_DOUBLE_EQ (editor->guiSizePercent, 112.5);
    EXPECT_EQ (editor->getWidth(), 1238);
    EXPECT_DOUBLE_EQ ((double) p->apvts.state.getProperty ("uiGuiSizePercent"), 112.5);

    // On disk now, without waiting for the save delay.
    auto xml = juce::XmlDocument::parse (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->toString().contains ("defaultGuiSizePercent"));
    // A fresh PropertiesFile loads from disk, so this value cannot come from the manager's memory.
    juce::PropertiesFile::Options o;
    o.applicationName = "Valdris Delay";
    o.filenameSuffix = "settings";
    o.folderName = home.productFolder().getFullPathName();
    EXPECT_DOUBLE_EQ (juce::PropertiesFile (o).getDoubleValue ("defaultGuiSizePercent"), 112.5);

    // Ticks are set while a menu is filled, so the change is looked for in a newly built one.
    juce::PopupMenu again;
    m.populateGearMenu (again);
    EXPECT_TRUE (itemTexts (*findItem (again, "GUI Size")->subMenu).contains ("112.5%*"));

    // A size outside the list ticks nothing.
    editor->setGuiSizePercent (80.0);
    juce::PopupMenu odd;
    m.populateGearMenu (odd);
    EXPECT_FALSE (itemTexts (*findItem (odd, "GUI Size")->subMenu).joinIntoString ("").contains ("*"));

}

TEST_F (PresetSettingsTest, ManualWebPageAndSupportGoThroughTheSeams)
{
    PresetManager m (*p);
    juce::PopupMenu menu;
    m.populateGearMenu (menu);

    const auto manual = PresetManager::getUserManualFile();
    // The missing file is a precondition: the action then has to raise an alert with the expected
    // path and open no document.
    ASSERT_FALSE (manual.exists());
    EXPECT_EQ (manual.getFileName(), "Valdris Delay User Manual.pdf");
    EXPECT_EQ (manual.getParentDirectory().getFileName(), "Documentation");

    findItem (menu, "Valdris Delay User Manual")->action();
    ASSERT_EQ (seams.alerts.size(), 1u);
    EXPECT_EQ (seams.alerts[0].title, "Valdris Delay User Manual");
    EXPECT_EQ (seams.alerts[0].message,
               "The Valdris Delay User Manual could not be found.\n\nExpected location:\n" + manual.getFullPathName());
    EXPECT_TRUE (seams.openedDocuments.empty());

    findItem (menu, "www.korvanestudios.com")->action();
    findItem (menu, "support@korvanestudios.com")->action();
    ASSERT_EQ (seams.launchedUrls.size(), 2u);
    EXPECT_EQ (seams.launchedUrls[0], "https://www.korvanestudios.com");
    EXPECT_EQ (seams.launchedUrls[1], "mailto:support@korvanestudios.com");
}
} // namespace preset_settings_test
