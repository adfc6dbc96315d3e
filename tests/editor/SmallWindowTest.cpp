// The editor at its smallest size (50 %): the matrix LCD texts keep their place in the glass, and
// the gear menu is not cut to the low plug-in window.

#include "support/BareXServer.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "support/EditorFixture.h"
#include "support/Snapshots.h"
#include "support/TestHelpers.h"
#include <gtest/gtest.h>
#include <typeinfo>

namespace small_window_test
{

using testing_support::pumpPostedMessages;
using testing_support::pumpUntil;

namespace
{
struct SmallWindowFixture : testing_support::OpenEditorFixture
{
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpPostedMessages();
        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();
        OpenEditorFixture::TearDown();
    }

    void openAt (double percent)
    {
        editor.reset();   // an editor goes before its processor
        processor.reset();
        openEditor();
        editor->setGuiSizePercent (percent);
        editor->matrix.throwLever();
        testing_support::settleDock (*editor);
        pumpPostedMessages();
        editor->timerCallback();
    }

    kvdui::MatrixPanel& panel() { return editor->matrix.matrixDock.panel; }

    /** How far, in pixels, the text's vertical middle lies below its LCD's middle: the text area
        is what the label's border leaves. */
    static float textOffsetInLcd (const juce::Label& label, const juce::Component& lcd)
    {
        const auto area = label.getBorderSize().subtractedFrom (label.getBounds()).toFloat();
        return area.getCentreY() - lcd.getBounds().toFloat().getCentreY();
    }
};
} // namespace

TEST_F (SmallWindowFixture, LcdTextsSitInTheGlassAtEverySize)
{
    // At the design size a tap number sits 2 pixels below the middle of its 35-pixel LCD and a
    // channel name 1 pixel below the middle of its 36-pixel one; every size keeps that share, to
    // within the rounding of whole pixels.
    for (double percent : { 150.0, 100.0, 50.0 })
    {
        SCOPED_TRACE (percent);
        openAt (percent);
        const auto& tapLcd = *panel().tapLcds[0];
        const auto& nameLcd = *panel().channelLcds[0];
        EXPECT_NEAR (textOffsetInLcd (*panel().tapNumberLabels[0], tapLcd), 2.0f / 35.0f * (float) tapLcd.getHeight(), 0.75f);
        EXPECT_NEAR (textOffsetInLcd (*panel().channelNameLabels[0], nameLcd), 1.0f / 36.0f * (float) nameLcd.getHeight(), 0.75f);

        // Pictures of the tap-number and channel-name LCDs, enlarged.
        const auto area = tapLcd.getBounds().getUnion (nameLcd.getBounds()).expanded (8);
        EXPECT_TRUE (testing_support::writeSnapshotPng (panel().createComponentSnapshot (area),
                                                        "matrix/Lcds_" + juce::String ((int) percent) + ".png", 4));
    }
}

TEST_F (SmallWindowFixture, GearMenuIsNotCutToTheSmallWindow)
{
    openEditor();
    editor->setGuiSizePercent (50.0);
    pumpPostedMessages();
    testing_support::allowUndecoratedWindowsOnBareXServer();
    editor->addToDesktop (0);
    editor->setVisible (true);
    pumpUntil ([this] { return editor->isShowing(); });
    ASSERT_LT (editor->getHeight(), 300);

    // Looked at at once: without a window manager the process never holds the focus, and JUCE
    // closes an open menu at its next timer tick.
    editor->topBar.showGearPopup();

    // The menu's window: a new component on the desktop, or a new child of the editor.
    juce::Component* menuWindow = nullptr;
    auto isMenu = [] (juce::Component* c) { return c != nullptr && juce::String (typeid (*c).name()).contains ("MenuWindow"); };
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (isMenu (juce::Desktop::getInstance().getComponent (i)))
            menuWindow = juce::Desktop::getInstance().getComponent (i);
    for (auto* child : editor->getChildren())
        if (isMenu (child))
            menuWindow = child;
    ASSERT_NE (menuWindow, nullptr);
    EXPECT_TRUE (menuWindow->isOnDesktop()) << "the menu opened inside the plug-in window";
    // Inside the window it was cut to 182 pixels and scrolled; on its own it shows every item.
    EXPECT_GE (menuWindow->getHeight(), editor->getHeight());

    // A picture of the open menu, from the screen.
    const auto image = menuWindow->createComponentSnapshot (menuWindow->getLocalBounds());
    EXPECT_TRUE (testing_support::writeSnapshotPng (image, "editor-snapshots/GearMenu_50.png"));
}
} // namespace small_window_test
