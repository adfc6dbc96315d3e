/*
 * Checks how PresetManager finds preset files on disk, orders them, shows them as a nested menu
 * and steps through them. The tests lay out real files and folders first and build the manager
 * afterwards, because names, index and root are expected to be right straight after construction.
 * describeMenu flattens a menu to text, so one string comparison covers order, nesting and enabled
 * state. Loads are observed through the current index, the name callback and the delay value in
 * the shared processor p.
 */
#include "support/PresetTestSupport.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <unistd.h>

namespace preset_library_test
{

using namespace testing_support;

namespace
{
/** A menu as nested text: items by name, submenus as "name[...]", disabled ones marked "-". */
juce::String describeMenu (const juce::PopupMenu& menu)
{
    juce::StringArray parts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        auto text = (item.isEnabled ? "" : "-") + item.text;

        // A submenu is rendered by the same function and put in brackets behind its own item, so a
        // disabled item with an empty submenu still shows up, as -Presets[].
        if (item.subMenu != nullptr)
            text << "[" << describeMenu (*item.subMenu) << "]";

        parts.add (text);
    }

    return parts.joinIntoString (",");
}

class PresetLibraryTest : public PresetFixture
{
protected:
    PresetLibraryTest() : PresetFixture (false) {}   // each test builds its own manager

    juce::File presets() const { return presetsFolder(); }

    /** A preset file whose DELAY_MS is the given value. */
    void writePreset (const juce::File& file, float delayMs)
    {
        // The parent may not exist yet, as with Factory Presets, so it is made first. The value is
        // set in a separate processor, which leaves p untouched and lets a later load show as a
        // change.
        file.getParentDirectory().createDirectory();
        auto source = makeProcessor();
        setParam (*source, ParameterIds::delayMs, delayMs);
        juce::MemoryBlock blob;
        source->getStateInformation (blob);
        ASSERT_TRUE (file.replaceWithData (blob.getData(), blob.getSize()));
    }
};
} // namespace

TEST_F (PresetLibraryTest, ListOrderAndMenuTree)
{
    const auto root = presets();
    for (auto* name : { "b.valdris", "A.valdris", "c.VALDRIS", ".x.valdris", "sub1/y.valdris",
                        "sub1/deep/w.valdris", "Sub2/z.valdris" })
        ASSERT_TRUE (root.getChildFile (name).create().wasOk()) << name;

    root.getChildFile ("notes.txt").create();
    root.getChildFile ("empty").createDirectory();
    root.getChildFile ("other/readme.md").create();

    // A link back to the library root must not make the scan endless.
    ASSERT_EQ (symlink (root.getFullPathName().toRawUTF8(),
                        root.getChildFile ("sub1/loop").getFullPathName().toRawUTF8()), 0);

    PresetManager m (*p);

    // Presets of a folder come before those of its subfolders, sorted without regard to case: the
    // root files, then y from sub1, w from sub1/deep and z from Sub2, which makes z entry 6. The
    // upper-case extension of c matches too.
    EXPECT_EQ (m.getPresetNames().joinIntoString ("|"), ".x|A|b|c|y|w|z");
    EXPECT_EQ (m.getPresetPaths()[6], root.getChildFile ("Sub2/z.valdris"));
    EXPECT_EQ (m.getCurrentPresetIndex(), 0);
    EXPECT_EQ (m.getCurrentPresetName(), ".x");

    juce::PopupMenu menu;
    juce::File chosen;
    m.buildPresetMenu (menu, [&] (const juce::File& f) { chosen = f; });
    // The folders "empty" and "other" have no preset below them, so neither appears.
    EXPECT_EQ (describeMenu (menu), "Presets[.x,A,b,c,sub1[y,deep[w]],Sub2[z]]");
}

TEST_F (PresetLibraryTest, MenuItemsCallBackWithTheirFile)
{
    const auto file = presets().getChildFile ("Only.valdris");
    writePreset (file, 123.0f);
    PresetManager m (*p);

    juce::PopupMenu menu;
    juce::File chosen;
    m.buildPresetMenu (menu, [&] (const juce::File& f) { chosen = f; });

    // Without the recursive flag an iterator stays on one level, so a second one walks the
    // submenu.
    juce::PopupMenu::MenuItemIterator top (menu);
    ASSERT_TRUE (top.next());
    juce::PopupMenu::MenuItemIterator inner (*top.getItem().subMenu);
    ASSERT_TRUE (inner.next());
    ASSERT_TRUE (inner.getItem().action != nullptr);
    inner.getItem().action();
    EXPECT_EQ (chosen, file);
}

TEST_F (PresetLibraryTest, PreviousAndNextWrapAround)
{
    // Delays run from 100 for P0 to 500 for P4, so the value tells which file was applied.
    for (int i = 0; i < 5; ++i)
        writePreset (presets().getChildFile ("P" + juce::String (i) + ".valdris"), 100.0f + 100.0f * (float) i);

    PresetManager m (*p);
    juce::StringArray shown;
    m.onPresetNameChanged = [&] (const juce::String& n) { shown.add (n); };

    m.loadNextPreset();
    EXPECT_EQ (m.getCurrentPresetIndex(), 1);
    EXPECT_NEAR (getReal (*p, ParameterIds::delayMs), 200.0f, 1.0e-3f);
    m.loadPreviousPreset();
    m.loadPreviousPreset();
    EXPECT_EQ (m.getCurrentPresetIndex(), 4);
    EXPECT_NEAR (getReal (*p, ParameterIds::delayMs), 500.0f, 1.0e-3f);
    m.loadNextPreset();
    EXPECT_EQ (m.getCurrentPresetIndex(), 0);
    EXPECT_EQ (shown.joinIntoString (","), "P1,P0,P4,P0");
    EXPECT_EQ (m.getCurrentPresetName(), "P0");

    // With no current preset (a file loaded through the open dialog), Previous reaches the
    // second-to-last entry and Next the first.
    m.loadPresetFromDiskInteractive();
    // Gives the waiting open dialog its file. The index becomes -1 although P2 is in the library;
    // with five entries a step back then gives -1 - 1 + 5 = 3, and a step forward -1 + 1 = 0.
    seams.answer (presets().getChildFile ("P2.valdris"));
    EXPECT_EQ (m.getCurrentPresetIndex(), -1);
    m.loadPreviousPreset();
    EXPECT_EQ (m.getCurrentPresetIndex(), 3);

    m.loadPresetFromDiskInteractive();
    seams.answer (presets().getChildFile ("P2.valdris"));
    m.loadNextPreset();
    EXPECT_EQ (m.getCurrentPresetIndex(), 0);
}

TEST_F (PresetLibraryTest, LibraryRootChoiceAndEmptyLibraries)
{
    {
        // Neither folder: "Presets" and "User Presets" are made; the list is empty.
        PresetManager m (*p);
        EXPECT_TRUE (presets().getChildFile ("User Presets").isDirectory());
        EXPECT_TRUE (m.getPresetNames().isEmpty());
        EXPECT_EQ (m.getCurrentPresetIndex(), -1);
        EXPECT_EQ (m.getCurrentPresetName(), "");

        juce::PopupMenu menu;
        m.buildPresetMenu (menu, {});
        EXPECT_EQ (describeMenu (menu), "-Presets[]");

        m.loadNextPreset();
        m.loadPreviousPreset();
        EXPECT_EQ (m.getCurrentPresetIndex(), -1);

        // With no entry selected, the name comes from this property of the state.
        p->apvts.state.setProperty ("currentPresetName", "Kept", nullptr);
        EXPECT_EQ (m.getCurrentPresetName(), "Kept");
    }

    // With Presets gone and Factory Presets there, the next manager takes the latter as its root
    // and makes User Presets inside it.
    presets().deleteRecursively();
    const auto factory = home.productFolder().getChildFile ("Factory Presets");
    writePreset (factory.getChildFile ("F.valdris"), 222.0f);
    {
        PresetManager m (*p);
        EXPECT_EQ (m.getPresetsRoot(), factory);
        EXPECT_TRUE (factory.getChildFile ("User Presets").isDirectory());
        EXPECT_FALSE (presets().exists());
        EXPECT_EQ (m.getPresetNames().joinIntoString ("|"), "F");
    }

    // A root that cannot be a folder: the menu says so.
    factory.deleteRecursively();
    ASSERT_TRUE (presets().replaceWithText ("not a folder"));
    {
        PresetManager m (*p);
        juce::PopupMenu menu;
        m.buildPresetMenu (menu, {});
        // The Presets item is enabled here and holds one disabled line; in an empty library the
        // item itself is disabled.
        EXPECT_EQ (describeMenu (menu), "Presets[-No Presets folder found]");
    }
}
} // namespace preset_library_test
