// The top bar: layout, undo and redo requests, A/B, the preset-name display, the menu models and
// the two call-outs.

#include "support/GestureRecorder.h"
#include "support/MouseEvents.h"
#include "support/PresetTestSupport.h"
#include "support/UndoClock.h"
#include "support/Snapshots.h"
#include "editor/EditorServices.h"
#include "editor/EditorTopBarHost.h"
#include "processor/UndoHistoryManager.h"
#include "processor/ChannelLayouts.h"
#include "support/BareXServer.h"
#include "ui/ValdrisAssets.h"
#include "ui/panels/TopBar.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>

namespace top_bar_test
{

using namespace testing_support;

namespace
{
/** A click as the button delivers it, through the message loop. */
void click (juce::Button& b)
{
    // triggerClick only posts a message, so the button's handler has not run until the queue is
    // pumped.
    b.triggerClick();
    pumpPostedMessages();
}

/** A processor, its editor-side preset manager and a top bar over them, as the editor wires it. */
class TopBarTest : public ::testing::Test
{
protected:
    // The order follows the dependencies: the manager works on the processor, the host on the
    // services and the manager, and the bar on the host's hooks. At 1651 pixels, the design width,
    // the scale is 1 and design coordinates can be checked directly.
    void SetUp() override
    {
        p->ensureMatrixSize (2, 24);
        manager = std::make_unique<PresetManager> (*p);
        host = std::make_unique<EditorTopBarHost> (services, *manager);
        bar = std::make_unique<TopBar> (host->hooks());
        bar->setBounds (0, 0, 1651, 50);
    }

    void TearDown() override
    {
        // Taken down in reverse, so nothing outlives what it refers to.
        bar.reset();
        host.reset();
        manager.reset();
    }

    float real (const char* id) { return getReal (*p, id); }

    // Members are built in this order and destroyed in reverse. The temporary home and the
    // recording seams must stand before makeProcessor runs and stay until the processor is gone,
    // and the services need the processor to exist.
    ScopedTempHome home;
    RecordingSeams seams;
    std::unique_ptr<KorvaneDelayAudioProcessor> p = makeProcessor();
    EditorServices services { *p };
    std::unique_ptr<PresetManager> manager;
    std::unique_ptr<EditorTopBarHost> host;
    std::unique_ptr<TopBar> bar;
};

// The right edge of the laid-out line, with white space counted. The ticker tests depend on that,
// because the gap between two copies of a name is made of trailing spaces.
float lineWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getRight();
}

// The expected scaling: the bar's width over 1651, rounded to the nearest pixel. At width 1100 a
// design x of 218 gives 145.25, so 145, and a height of 34 gives 22.65, so 23.
int designPx (int v, int width) { return (int) std::lroundf ((float) v * ((float) width / 1651.0f)); }
} // namespace

// ---- layout --------------------------------------------------------------------------------------
TEST_F (TopBarTest, ChildrenSitAtTheirScaledDesignRectangles)
{
    // Button sizes come from their pictures, so a picture that failed to load would make the
    // comparisons below meaningless.
    const auto undoSize = bar->slots[TopBar::undo].size;
    ASSERT_GT (undoSize.x, 0) << "UndoButton.png is embedded";

    struct Row { int width; juce::Rectangle<int> undo, name; };
    // The design width, exactly twice it, and a smaller width where rounding matters. The last row
    // gives the undo button's size as plain numbers, so it also pins the size of the picture.
    const Row rows[] = {
        { 1651, { 218, 0, undoSize.x, undoSize.y },         { 415, 8, 814, 34 } },
        { 3302, { 436, 0, 2 * undoSize.x, 2 * undoSize.y }, { 830, 16, 1628, 68 } },
        { 1100, { 145, 0, 41, 33 },                         { 276, 5, 542, 23 } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.width);
        // The height stays at 60 while the width changes, which shows that the width alone sets
        // the scale.
        bar->setBounds (0, 0, row.width, 60);
        EXPECT_EQ (bar->button (TopBar::undo).getBounds(), row.undo);
        EXPECT_EQ (bar->nameDisplay.getBounds(), row.name);

        for (int i = 0; i < TopBar::numButtons; ++i)
        {
            const auto& s = bar->slots[(size_t) i];
            EXPECT_EQ (s.button.getBounds(), juce::Rectangle<int> (designPx (TopBar::buttonDesignX (i), row.width), 0,
                                                                   designPx (s.size.x, row.width), designPx (s.size.y, row.width)))
                << TopBar::buttonFile (i);
        }

        EXPECT_EQ (bar->powerButton.getBounds(), juce::Rectangle<int> (0, 0, designPx (bar->switchImageSize.x, row.width),
                                                                       designPx (bar->switchImageSize.y, row.width)));
        EXPECT_EQ (bar->abLabel.getBounds(), juce::Rectangle<int> (designPx (1451, row.width), designPx (8, row.width),
                                                                   designPx (42, row.width), designPx (34, row.width)));
        // The invisible text button stays inset by real pixels, unscaled.
        EXPECT_EQ (bar->presetTextButton.getBounds(), juce::Rectangle<int> (14, 4, row.width - 28, 52));
        // The last child lies in front, so the name display and not the invisible text button
        // beneath it receives the mouse.
        EXPECT_EQ (bar->getIndexOfChildComponent (&bar->nameDisplay), bar->getNumChildComponents() - 1);
    }
}

TEST_F (TopBarTest, TallestButtonCountsThePictures)
{
    // The power switch has a picture of its own outside the button slots, so both kinds must count
    // towards the height.
    EXPECT_GE (bar->tallestButtonHeight(), bar->slots[TopBar::undo].size.y);
    EXPECT_GE (bar->tallestButtonHeight(), bar->switchImageSize.y);
}

// ---- power ---------------------------------------------------------------------------------------
TEST_F (TopBarTest, PowerSwitchFollowsAndWritesBypass)
{
    auto* bypass = p->apvts.getParameter (ParameterIds::bypassMain);
    ASSERT_NE (bypass, nullptr);

    // The toggle state means bypassed, not powered: a bypass of 1 turns it on and shows the
    // switch's off picture. No messages are pumped, so the switch has to follow within the call.
    bypass->setValueNotifyingHost (1.0f);      // host automation
    EXPECT_TRUE (bar->powerButton.getToggleState());
    EXPECT_TRUE (bar->powerButton.getNormalImage() == bar->switchOffImage);

    bypass->setValueNotifyingHost (0.0f);
    EXPECT_FALSE (bar->powerButton.getToggleState());
    EXPECT_TRUE (bar->powerButton.getNormalImage() == bar->switchOnImage);

    // Attached after the two host changes, so the text holds the click alone: one begin, one value
    // and one end.
    GestureRecorder rec (*p);
    click (bar->powerButton);
    EXPECT_EQ (rec.text(), "bypass_main begin | bypass_main 1.0000 | bypass_main end");
}

// ---- undo and redo -------------------------------------------------------------------------------
namespace
{
// Runs the undo history on a clock that the test moves by hand, so waits of a few hundred
// milliseconds are exact and take no real time.
class TopBarUndoTest : public TopBarTest, protected ManualUndoClock
{
protected:
    TopBarUndoTest() : ManualUndoClock (1000) {}

    void SetUp() override
    {
        TopBarTest::SetUp();
        // The history belongs to the processor, and its clock must be replaced before a test makes
        // its first change.
        attachClock (undo());
    }

    UndoHistoryManager& undo() { return *p->stateKeeping.undoHistory; }

    // The 300 ms after the change let it settle into a snapshot of its own. Without them, changes
    // made in a row would not be sure to count as separate undo steps.
    void commitDelay (float ms)
    {
        setParam (*p, ParameterIds::delayMs, ms);
        advance (300);
    }
};
} // namespace

TEST_F (TopBarUndoTest, RequestsTable)
{
    // One snapshot: undo and redo request nothing.
    ASSERT_EQ (undo().getNumSnapshots(), 1);
    // The starting value is read instead of written down, since the test needs only to get back to
    // it.
    const float start = real (ParameterIds::delayMs);
    click (bar->button (TopBar::undo));
    click (bar->button (TopBar::redo));
    EXPECT_EQ (undo().getPendingSteps(), 0);
    advance (300);
    EXPECT_EQ (real (ParameterIds::delayMs), start);

    commitDelay (200.0f);
    commitDelay (300.0f);
    commitDelay (400.0f);
    // The snapshot at the start plus three commits.
    ASSERT_EQ (undo().getNumSnapshots(), 4);

    // Three presses 100 ms apart: nothing until 180 ms after the third, then all three at once.
    for (int i = 0; i < 3; ++i)
    {
        // Each press adds a step and starts the 180 ms wait again, so gaps of 100 ms never let it
        // run out. The third press is not followed by an advance, so the times below count from
        // that press.
        click (bar->button (TopBar::undo));
        if (i < 2)
            advance (100);
        EXPECT_FLOAT_EQ (real (ParameterIds::delayMs), 400.0f);
    }
    EXPECT_EQ (undo().getPendingSteps(), 3);
    // 170 ms is just inside the wait and the further 20 ms make 190, just past it.
    advance (170);
    EXPECT_FLOAT_EQ (real (ParameterIds::delayMs), 400.0f);
    advance (20);
    EXPECT_EQ (undo().getPendingSteps(), 0);
    // Three steps back from 400 lead over 300 and 200 to the start. The three undone states remain
    // available for redo.
    EXPECT_FLOAT_EQ (real (ParameterIds::delayMs), start);
    EXPECT_EQ (undo().getNumRedoSnapshots(), 3);

    // Undo then redo within 180 ms: nets to nothing.
    click (bar->button (TopBar::redo));
    // One redo from the start brings back the first commit, 200.
    advance (200);
    EXPECT_FLOAT_EQ (real (ParameterIds::delayMs), 200.0f);
    click (bar->button (TopBar::undo));
    // 50 ms is within the wait, so the redo meets an undo that is still pending: one step back and
    // one forward make zero, and no state is restored when the time is up.
    advance (50);
    click (bar->button (TopBar::redo));
    advance (300);
    EXPECT_FLOAT_EQ (real (ParameterIds::delayMs), 200.0f);
    EXPECT_EQ (undo().getPendingSteps(), 0);
}

// ---- A/B -----------------------------------------------------------------------------------------
TEST_F (TopBarTest, ABFirstPressStoresSecondRestores)
{
    setParam (*p, ParameterIds::delayMs, 250.0f);
    EXPECT_EQ (bar->abLabel.getText(), "A");

    GestureRecorder rec (*p);
    // The first press has nothing to restore. It keeps the present sound as slot A and goes on as
    // B with the same values, so the host sees no parameter move.
    click (bar->button (TopBar::ab));
    EXPECT_EQ (bar->abLabel.getText(), "B");
    EXPECT_FALSE (manager->abIsA);
    EXPECT_TRUE (manager->slotA.state.isValid());
    EXPECT_FLOAT_EQ (real (ParameterIds::delayMs), 250.0f);
    EXPECT_TRUE (rec.events.isEmpty()) << rec.text();

    // This edit belongs to B. The press that follows must store it before bringing back A, or the
    // third press could not return to 900.
    setParam (*p, ParameterIds::delayMs, 900.0f);
    click (bar->button (TopBar::ab));
    EXPECT_EQ (bar->abLabel.getText(), "A");
    EXPECT_FLOAT_EQ (real (ParameterIds::delayMs), 250.0f);

    click (bar->button (TopBar::ab));
    EXPECT_EQ (bar->abLabel.getText(), "B");
    EXPECT_FLOAT_EQ (real (ParameterIds::delayMs), 900.0f);
}

// ---- the name display ----------------------------------------------------------------------------
TEST_F (TopBarTest, EmptyNameShowsPreset)
{
    // The fallback has to reach the drawn text, the ticker's text, the text button and the stored
    // name alike. The two spaces at the end of the ticker's text separate one copy from the next.
    bar->setCurrentPresetName ({});
    EXPECT_EQ (bar->nameDisplay.text, "Preset");
    EXPECT_EQ (bar->nameDisplay.scrollText, "Preset  ");
    EXPECT_EQ (bar->presetTextButton.getButtonText(), "Preset");
    EXPECT_EQ (bar->currentPresetName, "Preset");

    bar->setCurrentPresetName ("Tape Echo");
    EXPECT_EQ (bar->presetTextButton.getButtonText(), "Tape Echo");
}

TEST_F (TopBarTest, NameFitsAtWidthMinusFourAndScrollsOnePixelBeyond)
{
    auto& d = bar->nameDisplay;
    // The font is 0.9 of the display's height: 34 pixels give 30.6.
    EXPECT_NEAR (d.font.getHeight(), 30.6f, 0.01f);

    bar->setCurrentPresetName ("Long Hall Of Mirrors");
    const float w = lineWidth (d.font, d.text);
    // The smallest whole width that still leaves 4 pixels beside the text. One pixel less must
    // start the ticker, as the second half checks.
    const int fitting = (int) std::ceil (w) + 4;

    // The display's width decides; its height (and so the font) stays.
    d.setSize (fitting, d.getHeight());
    EXPECT_TRUE (d.nameFits());
    // The mouse handlers are called directly, so the result does not depend on where the real
    // pointer is.
    d.mouseEnter (mouseAt (d, { 5, 5 }));
    EXPECT_FALSE (d.isScrolling());
    d.mouseExit (mouseAt (d, { -5, 5 }));

    d.setSize (fitting - 1, d.getHeight());
    EXPECT_FALSE (d.nameFits());
    d.mouseEnter (mouseAt (d, { 5, 5 }));
    EXPECT_TRUE (d.isScrolling());
    d.mouseExit (mouseAt (d, { -5, 5 }));
    EXPECT_FALSE (d.isScrolling());
}

TEST_F (TopBarTest, FontHeightFollowsTheDisplay)
{
    auto& d = bar->nameDisplay;
    d.setSize (400, 17);
    EXPECT_NEAR (d.font.getHeight(), 15.3f, 0.01f);
    // 0.9 of 11 would be 9.9, so this height meets the lower limit of 10.
    d.setSize (400, 11);
    EXPECT_NEAR (d.font.getHeight(), 10.0f, 0.01f);
}

TEST_F (TopBarTest, TickerWrapsAndLeavingResets)
{
    auto& d = bar->nameDisplay;
    // Three copies are too wide for the display at its design width. If the name fitted, the
    // ticker would never start and the loop below would test nothing.
    bar->setCurrentPresetName (juce::String::repeatedString ("An Extremely Long Preset Name That Cannot Possibly Fit ", 3));
    ASSERT_FALSE (d.nameFits());

    d.mouseEnter (mouseAt (d, { 5, 5 }));
    ASSERT_TRUE (d.isScrolling());
    EXPECT_EQ (d.getTimerInterval(), 25);

    // The distance after which the picture repeats: the name together with its gap.
    const float sw = lineWidth (d.font, d.scrollText);
    EXPECT_GT (sw, lineWidth (d.font, d.text) + 1.0f) << "the two-space gap counts, so copies never touch";
    int wraps = 0, ticks = 0;
    float previous = d.scrollOffset;
    // The timer is stepped by hand, so no real time passes. The tick limit ends the loop should
    // the offset never wrap.
    while (wraps == 0 && ticks < 100000)
    {
        d.timerCallback();
        ++ticks;
        // Only a wrap can make the offset smaller; otherwise a step adds exactly 2 pixels.
        if (d.scrollOffset < previous)
            ++wraps;
        else
            EXPECT_FLOAT_EQ (d.scrollOffset, previous + 2.0f);
        EXPECT_LT (d.scrollOffset, sw);
        previous = d.scrollOffset;
    }
    EXPECT_EQ (wraps, 1);
    // The wrap goes to exactly 0 and does not carry over what went past the end. With a repeat
    // width of 101, the 51st step would reach 102, so it wraps instead, and 101 / 2 rounded up is
    // 51.
    EXPECT_EQ (d.scrollOffset, 0.0f);
    EXPECT_EQ (ticks, (int) std::ceil (sw / 2.0f));

    for (int i = 0; i < 10; ++i)
        d.timerCallback();
    EXPECT_FLOAT_EQ (d.scrollOffset, 20.0f);

    d.mouseExit (mouseAt (d, { -5, 5 }));
    EXPECT_EQ (d.scrollOffset, 0.0f);
    EXPECT_FALSE (d.hovering);
    EXPECT_FALSE (d.isScrolling());

    // A new name starts from the beginning but leaves the timer alone.
    d.mouseEnter (mouseAt (d, { 5, 5 }));
    d.timerCallback();
    // The name changes while the pointer is still over the display, which is when a restart from
    // zero and a running timer can be told apart.
    bar->setCurrentPresetName (juce::String::repeatedString ("Another Extremely Long Preset Name ", 4));
    EXPECT_EQ (d.scrollOffset, 0.0f);
    EXPECT_TRUE (d.isScrolling());
    d.mouseExit (mouseAt (d, { -5, 5 }));
}

TEST_F (TopBarTest, DragReleaseIsNoClickRightClickIs)
{
    auto& d = bar->nameDisplay;
    std::vector<juce::Point<int>> clicks;
    d.onClick = [&] (juce::Point<int> pt) { clicks.push_back (pt); };

    // The last argument marks the release as the end of a drag.
    d.mouseUp (mouseAt (d, { 10, 5 }, kLeft, 1, true));
    EXPECT_TRUE (clicks.empty());

    d.mouseUp (mouseAt (d, { 10, 5 }));
    d.mouseUp (mouseAt (d, { 12, 6 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    ASSERT_EQ (clicks.size(), 2u);
    // The handler receives the point in screen coordinates, not in those of the display.
    EXPECT_EQ (clicks[0], d.localPointToGlobal (juce::Point<int> (10, 5)));
}

// ---- menu models ---------------------------------------------------------------------------------
namespace
{
// Leaves out separators and the Auto entry, so the count is that of the layouts themselves.
int countItems (const MenuEntry& sub, bool enabledOnly)
{
    int n = 0;
    for (const auto& e : sub.children)
        if (e.kind == MenuEntry::Kind::item && e.text != "Auto" && (! enabledOnly || e.enabled))
            ++n;
    return n;
}

// Returns all ticked entries, so comparing it with a list of one also proves that no second entry
// is ticked.
juce::StringArray tickedIn (const MenuEntry& sub)
{
    juce::StringArray t;
    for (const auto& e : sub.children)
        if (e.ticked)
            t.add (e.text);
    return t;
}
} // namespace

TEST_F (TopBarTest, GearMenuTopLevelOrder)
{
    const auto model = bar->gearMenuModel();
    juce::StringArray texts;
    // A separator has no text of its own to compare, so a dash stands for it in the joined string.
    for (const auto& e : model)
        texts.add (e.kind == MenuEntry::Kind::separator ? juce::String ("-") : e.text);

    ASSERT_GE (texts.size(), 11);
    // The string is cut before the manual's entry. Eight entries come ahead of it, indices 0 to 7,
    // which puts the manual at index 8.
    EXPECT_EQ (texts.joinIntoString ("|").upToFirstOccurrenceOf ("|Valdris", false, false),
               "DAW/Format|Channel Layout|-|Themes|-|Warp-Safe Crossfade|-|GUI Size");
    EXPECT_EQ (texts[8], "Valdris Delay User Manual");
    EXPECT_EQ (model.size(), 11u);
    EXPECT_EQ (TopBarMenus::find (model, { "DAW/Format" })->children.size(), 11u);
    EXPECT_EQ (TopBarMenus::find (model, { "GUI Size" })->children.size(), 11u);
    // The lookup needs the exact text, including the two spaces before the bracket.
    EXPECT_NE (TopBarMenus::find (model, { "DAW/Format", "Steinberg  (SMPTE ITU)" }), nullptr);
}

TEST_F (TopBarTest, ChannelLayoutEntriesFollowTheStandardAndTheOverride)
{
    // The entries below are enabled by channel count, so the expected ones hold for two outputs
    // only.
    ASSERT_EQ (p->getTotalNumOutputChannels(), 2);

    // The entry found points into a temporary model, which lives until the end of this statement.
    // The action must therefore be called here and the pointer not kept.
    TopBarMenus::find (bar->gearMenuModel(), { "DAW/Format", "Reaper (Numeric)" })->action();
    EXPECT_EQ (p->channelMapping.channelMappingStandard.load(), 3);

    auto model = bar->gearMenuModel();
    const auto* layouts = TopBarMenus::find (model, { "Channel Layout" });
    ASSERT_NE (layouts, nullptr);
    EXPECT_EQ (countItems (*layouts, false), 14);
    EXPECT_EQ (tickedIn (*layouts), juce::StringArray ("Auto"));
    EXPECT_TRUE (TopBarMenus::find (model, { "DAW/Format", "Reaper (Numeric)" })->ticked);

    int chosen = -1;
    // Two children come before the layouts, so child 2 is entry 0 of the table. A layout of
    // another width is still listed, but disabled.
    for (int i = 2; i < (int) layouts->children.size(); ++i)
    {
        const auto& e = layouts->children[(size_t) i];
        const auto& def = ValdrisChannelMapper::reaperLayouts[i - 2];
        EXPECT_EQ (e.text, def.name);
        EXPECT_EQ (e.enabled, def.numChannels == 2) << e.text;
        if (e.enabled && chosen < 0)
            chosen = i;
    }
    ASSERT_GT (chosen, 0);
    // The text is copied because the model is replaced below, after which the layouts pointer no
    // longer leads to a living entry.
    const auto chosenText = layouts->children[(size_t) chosen].text;
    layouts->children[(size_t) chosen].action();

    // Ticks are set when a model is built, so a new one is needed to see the effect of an action.
    model = bar->gearMenuModel();
    EXPECT_EQ (tickedIn (*TopBarMenus::find (model, { "Channel Layout" })), juce::StringArray (chosenText));

    TopBarMenus::find (model, { "Channel Layout", "Auto" })->action();
    model = bar->gearMenuModel();
    EXPECT_EQ (tickedIn (*TopBarMenus::find (model, { "Channel Layout" })), juce::StringArray ("Auto"));

    // A DAW/Format choice clears the override too.
    TopBarMenus::find (model, { "Channel Layout", chosenText.toRawUTF8() })->action();
    // The standard chosen is the one already in use, and the override still has to go. An override
    // of -1 means none, which the menu shows as Auto.
    TopBarMenus::find (bar->gearMenuModel(), { "DAW/Format", "Reaper (Numeric)" })->action();
    EXPECT_EQ (p->channelMapping.channelLayoutOverride.load(), -1);
    EXPECT_EQ (tickedIn (*TopBarMenus::find (bar->gearMenuModel(), { "Channel Layout" })), juce::StringArray ("Auto"));
}

TEST_F (TopBarTest, GuiSizeTickTolerance)
{
    struct Row { double current; const char* ticked; };
    // A size ticks its entry when it is close enough: 112.495 is 0.005 away from 112.5 and counts,
    // while 112.4 is 0.1 away and leaves the menu without a tick.
    const Row rows[] = { { 112.495, "112.5%" }, { 112.4, nullptr }, { 62.5, "62.5%" }, { 100.0, "100%" } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.current);
        // Written straight into the state tree, where the menu model reads the current size, so no
        // editor has to be resized.
        p->apvts.state.setProperty ("uiGuiSizePercent", row.current, nullptr);
        const auto model = bar->gearMenuModel();
        const auto t = tickedIn (*TopBarMenus::find (model, { "GUI Size" }));
        if (row.ticked == nullptr)
            EXPECT_TRUE (t.isEmpty()) << t.joinIntoString (",");
        else
            EXPECT_EQ (t, juce::StringArray (row.ticked));
    }
}

TEST_F (TopBarTest, ThemeEntriesReloadTheBarAndMoveTheGenerationOnlyOnAChange)
{
    // The theme is shared by the whole process, so the one found here is put back at the end for
    // the tests that follow.
    const int theme = gTheme.load();
    // The names stand in the order of the theme numbers, so the number serves as the index.
    const char* names[] = { "Light", "Dark", "Orange Denim" };
    const int gen = gThemeGen.load();

    auto model = bar->gearMenuModel();
    EXPECT_TRUE (TopBarMenus::find (model, { "Themes", names[theme] })->ticked);

    // The same theme: nothing cleared, the bar still reloads (its layout comes back).
    bar->button (TopBar::undo).setBounds (1, 1, 1, 1);
    TopBarMenus::find (model, { "Themes", names[theme] })->action();
    EXPECT_EQ (gThemeGen.load(), gen);
    EXPECT_EQ (bar->button (TopBar::undo).getX(), 218);

    // The next of the three themes, going round to 0 after 2, so it always differs from the
    // present one.
    const int other = (theme + 1) % 3;
    TopBarMenus::find (model, { "Themes", names[other] })->action();
    EXPECT_EQ (gThemeGen.load(), gen + 1);
    EXPECT_EQ (gTheme.load(), other);
    EXPECT_TRUE (TopBarMenus::find (bar->gearMenuModel(), { "Themes", names[other] })->ticked);

    TopBarMenus::find (model, { "Themes", names[theme] })->action();
    EXPECT_EQ (gTheme.load(), theme);
}

TEST_F (TopBarTest, WarpSafeCrossfadeEntries)
{
    // The number in the entry's text and the stored value agree in milliseconds. The second tick
    // check makes sure the old or a neighbouring choice is not marked as well.
    TopBarMenus::find (bar->gearMenuModel(), { "Warp-Safe Crossfade", "20ms Crossfade" })->action();
    EXPECT_EQ (p->stateKeeping.warpSafeCrossfadeMs.load(), 20);
    EXPECT_TRUE (TopBarMenus::find (bar->gearMenuModel(), { "Warp-Safe Crossfade", "20ms Crossfade" })->ticked);
    EXPECT_FALSE (TopBarMenus::find (bar->gearMenuModel(), { "Warp-Safe Crossfade", "50ms Crossfade" })->ticked);
}

// The save button and the two dialog entries of the preset menu each open their own file dialog.
TEST_F (TopBarTest, TheSaveButtonAndTheMenuEntriesOpenTheirPresetDialogs)
{
    // The dialog's title ends in a single ellipsis character, given here as its UTF-8 bytes, while
    // the menu entry of the same name ends in three dots.
    const auto saveTitle = juce::String::fromUTF8 ("Save Preset As\xe2\x80\xa6");
    const struct
    {
        const char* what;
        std::function<void()> trigger;
        juce::String title;
        bool saving;
    } rows[] = {
        { "save button", [this] { click (bar->button (TopBar::savePreset)); }, saveTitle, true },
        { "Load Preset...", [this] { TopBarMenus::find (bar->presetMenuModel(), { "Load Preset..." })->action(); }, "Load Preset", false },
        { "Save Preset As...", [this] { TopBarMenus::find (bar->presetMenuModel(), { "Save Preset As..." })->action(); }, saveTitle, true },
    };
    for (const auto& row : rows)
    {
        // The seams record a request in place of a real file dialog. Counting before and after
        // shows that one trigger opens exactly one.
        const auto before = seams.requests.size();
        row.trigger();
        ASSERT_EQ (seams.requests.size(), before + 1) << row.what;
        EXPECT_EQ (seams.requests.back().title, row.title) << row.what;
        EXPECT_EQ (seams.requests.back().saving, row.saving) << row.what;
        seams.answer (juce::File());   // cancelled
    }
}

TEST_F (TopBarTest, PresetMenuEntriesAndActions)
{
    const auto model = bar->presetMenuModel();
    juce::StringArray texts;
    for (const auto& e : model)
        texts.add (e.kind == MenuEntry::Kind::separator ? juce::String ("-") : e.text);
    EXPECT_EQ (texts.joinIntoString ("|"), "Presets|-|Set As Default Preset|-|Load Preset...|Save Preset As...|-|Copy|Paste");

    // Another name is set first, so that Default can only come from the action.
    bar->setCurrentPresetName ("Something");
    TopBarMenus::find (model, { "Set As Default Preset" })->action();
    EXPECT_EQ (bar->nameDisplay.text, "Default");

    // Paste with an empty copy slot does nothing; after Copy it restores the copied sound.
    setParam (*p, ParameterIds::delayMs, 333.0f);
    // The entries come from the model built before anything was copied. They still paste later, so
    // the action looks at the copy slot when it runs and not when the menu is built.
    TopBarMenus::find (model, { "Paste" })->action();
    EXPECT_FLOAT_EQ (real (ParameterIds::delayMs), 333.0f);
    TopBarMenus::find (model, { "Copy" })->action();
    setParam (*p, ParameterIds::delayMs, 777.0f);
    TopBarMenus::find (model, { "Paste" })->action();
    EXPECT_FLOAT_EQ (real (ParameterIds::delayMs), 333.0f);
}

// ---- call-out contents ---------------------------------------------------------------------------
TEST_F (TopBarTest, LockAllTurnsEverythingOnThenOff)
{
    // Seven of the eight groups are locked, which tells apart turning the rest on from flipping
    // each one.
    for (int i = 0; i < 7; ++i)
        host->setLocked (i, true);

    // Built after the flags are set, because its toggles take their first state from them.
    LocksCallout callout (host->hooks());
    EXPECT_EQ (callout.getWidth(), 250);
    EXPECT_EQ (callout.getHeight(), 252);
    ASSERT_EQ (callout.toggles.size(), 8);
    EXPECT_EQ (callout.toggles[1]->getButtonText(), "Wet/Dry Mix & Crossfeed");
    EXPECT_TRUE (callout.toggles[6]->getToggleState());
    EXPECT_FALSE (callout.toggles[7]->getToggleState());
    // Toggle 2 starts below the top margin of 8, the button's 28, a gap of 6 and two rows of 24,
    // so at y 90. The width is 250 less 8 on both sides.
    EXPECT_EQ (callout.toggles[2]->getBounds(), juce::Rectangle<int> (8, 8 + 28 + 6 + 2 * 24, 234, 24));

    // Counts the locked groups and checks on the way that each toggle shows its group's flag, so
    // the callout and the manager cannot drift apart unnoticed.
    auto countOn = [&]
    {
        int n = 0;
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ (callout.toggles[i]->getToggleState(), manager->isLockGroupLocked (i));
            n += manager->isLockGroupLocked (i) ? 1 : 0;
        }
        return n;
    };

    // With one group still open the button locks everything. The second press finds all eight
    // locked and releases them.
    click (callout.allButton);
    EXPECT_EQ (countOn(), 8);
    // The locks are also written into the state tree, in a child of their own.
    const auto locks = p->apvts.state.getChildWithName ("locks");
    EXPECT_TRUE (locks.isValid());

    click (callout.allButton);
    EXPECT_EQ (countOn(), 0);

    // A single toggle flips its flag from the flag.
    click (*callout.toggles[3]);
    EXPECT_TRUE (manager->lockFadeSwell);
    EXPECT_EQ (countOn(), 1);
}

TEST_F (TopBarTest, AnalogProfileEntryWritesIndexOverFiveInOneGesture)
{
    AnalogProfileCallout callout (host->hooks());
    ASSERT_EQ (callout.toggles.size(), 6);
    EXPECT_TRUE (callout.toggles[0]->getToggleState());
    EXPECT_EQ (callout.toggles[5]->getButtonText(), "Tolvessa Tape-Delay");

    // The walk starts from profile 0, so every click here is a real change. It takes in both ends
    // of the range and finishes back at the first entry.
    for (int i : { 3, 1, 5, 0 })
    {
        SCOPED_TRACE (i);
        GestureRecorder rec (*p);
        click (*callout.toggles[i]);

        // Other parameters may report events too; those of the profile alone must form one
        // complete gesture. Entry 3 of 0 to 5 is written as 3 / 5, so 0.6000.
        juce::StringArray mine;
        for (const auto& ev : rec.events)
            if (ev.startsWith ("ANA_PROFILE "))
                mine.add (ev);
        EXPECT_EQ (mine.joinIntoString (" | "),
                   "ANA_PROFILE begin | ANA_PROFILE " + juce::String ((float) i / 5.0f, 4) + " | ANA_PROFILE end");
        EXPECT_EQ (TopBarMenus::analogProfileIndex (p->apvts.getParameter (ParameterIds::anaProfile)), i);
        // The toggles behave like radio buttons: the one clicked is on and the other five are off.
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ (callout.toggles[k]->getToggleState(), k == i);
    }
}

TEST (TopBarMenus, LockAllTable)
{
    // A mixed set turns everything on, and so does an empty one; only a full set turns everything
    // off.
    std::array<bool, 8> seven { true, true, true, true, true, true, true, false };
    std::array<bool, 8> all; all.fill (true);
    std::array<bool, 8> none; none.fill (false);
    EXPECT_EQ (TopBarMenus::lockAllToggled (seven), all);
    EXPECT_EQ (TopBarMenus::lockAllToggled (all), none);
    EXPECT_EQ (TopBarMenus::lockAllToggled (none), all);
}

// ---- on a display --------------------------------------------------------------------------------
namespace
{
/** A window standing in for the editor, with the bar along its top. */
class BarWindow : public juce::Component
{
public:
    // The bar is added before the bounds are set, so the first resized call already places it. The
    // component is opaque, which obliges paint to fill the whole area.
    explicit BarWindow (TopBar& b) : bar (b)
    {
        setOpaque (true);
        addAndMakeVisible (bar);
        setBounds (50, 50, 1100, 400);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
    }

    // The bar belongs to the test fixture and lives on after the window, so it is detached here
    // and not deleted.
    ~BarWindow() override { removeChildComponent (&bar); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::grey); }
    void resized() override { bar.setBounds (0, 0, getWidth(), 40); }

    TopBar& bar;
};

// Without a display there is no primary one, and the tests that need a window on screen skip
// themselves.
bool haveDisplay() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }
} // namespace

TEST_F (TopBarTest, CalloutsOpenAndASecondClickCloses)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    allowUndecoratedWindowsOnBareXServer();
    BarWindow window (*bar);
    pumpUntil ([&] { return window.isShowing(); });

    // The holder is a safe pointer that turns null by itself when the box is deleted. The row
    // keeps its address so that the test sees what the bar stores there later.
    struct Row { TopBar::ButtonIndex button; juce::Component::SafePointer<juce::CallOutBox>* holder; juce::Point<int> size; };
    const Row rows[] = { { TopBar::lock, &bar->locksCallout, { 250, 252 } },
                         { TopBar::analog, &bar->analogCallout, { 220, 160 } } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (TopBar::buttonFile (row.button));
        click (bar->button (row.button));
        // The box appears through the message loop, some time after the click. The null check
        // comes first because the holder is empty until then.
        pumpUntil ([&] { return *row.holder != nullptr && row.holder->getComponent()->isShowing(); });
        ASSERT_NE (*row.holder, nullptr);
        auto* box = row.holder->getComponent();
        EXPECT_TRUE (box->isShowing());
        // The box opens as a child of the window that contains the bar, not as a separate window
        // on the desktop.
        EXPECT_EQ (box->getParentComponent(), &window);
        ASSERT_EQ (box->getNumChildComponents(), 1);
        EXPECT_EQ (box->getChildComponent (0)->getWidth(), row.size.x);
        EXPECT_EQ (box->getChildComponent (0)->getHeight(), row.size.y);

        click (bar->button (row.button));
        // Waits for the box to be deleted and for the bar to be the window's only child again. The
        // second condition catches a click that closes the box and opens another at once.
        pumpUntil ([&] { return *row.holder == nullptr && window.getNumChildComponents() == 1; });
        EXPECT_EQ (*row.holder, nullptr);
        EXPECT_EQ (window.getNumChildComponents(), 1) << "the box is gone and no new one opened";
    }
}

TEST_F (TopBarTest, PictureOfTheBarWithALongNameScrolling)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    const auto bg = ValdrisAssets::get ("MainUI_BG.png");

    for (int width : { 1100, 2750 })
    {
        const float s = (float) width / 1651.0f;
        // The strip is as high as the taller of the pictures and the name's lower edge, 8 + 34 =
        // 42, at this scale, and at most 400 pixels.
        const int h = juce::jmin (400, (int) std::ceil ((float) juce::jmax (42, bar->tallestButtonHeight()) * s));
        bar->setBounds (0, 0, width, h);
        bar->setCurrentPresetName ("Cathedral Of Slowly Dissolving Echoes Across Sixteen Channels (Long Tail Edit)");

        auto& d = bar->nameDisplay;
        juce::Image sheet (juce::Image::ARGB, width, 3 * h, true);
        juce::Graphics g (sheet);
        const char* states[] = { "idle", "hover", "scrolled" };
        for (int row = 0; row < 3; ++row)
        {
            // The three states build on one another: the second row enters the display, and the
            // third takes the running ticker 60 steps of 2 pixels further.
            if (row == 1)
                d.mouseEnter (mouseAt (d, { 5, 5 }));
            if (row == 2)
                for (int i = 0; i < 60; ++i)
                    d.timerCallback();

            g.saveState();
            g.setOrigin (0, row * h);
            // The background is scaled to the full width and may be higher than a row. The clip
            // keeps it from painting over the next one.
            g.reduceClipRegion (0, 0, width, h);
            if (bg.isValid())
                g.drawImage (bg, 0, 0, width, (int) std::lround (bg.getHeight() * (float) width / (float) bg.getWidth()),
                             0, 0, bg.getWidth(), bg.getHeight());
            g.drawImageAt (bar->createComponentSnapshot (bar->getLocalBounds(), true, 1.0f), 0, 0);
            g.restoreState();
            juce::ignoreUnused (states);
        }
        // Stops the ticker, so the next width starts with an idle display again.
        d.mouseExit (mouseAt (d, { -5, 5 }));

        ASSERT_TRUE (testing_support::writeSnapshotPng (sheet, "gallery/TopBar_" + juce::String (width) + ".png"));
    }
}

TEST_F (TopBarTest, ThemeChangedElsewhereReachesTheBarAtItsNextPaint)
{
    const int theme = gTheme.load();
    // Put out of place so that a new layout can be recognised when x returns to 218.
    bar->button (TopBar::undo).setBounds (1, 1, 1, 1);

    ValdrisAssets::chooseTheme ((theme + 1) % 3);   // another instance's menu
    pumpMessages (10);   // nothing may happen in it
    EXPECT_EQ (bar->button (TopBar::undo).getX(), 1) << "nothing happens before the bar paints";

    // Taking the snapshot makes the bar paint. Painting notes the new theme generation at once,
    // but the layout comes back later, through the message loop, so the test waits for it.
    juce::ignoreUnused (bar->createComponentSnapshot (bar->getLocalBounds()));
    EXPECT_EQ (bar->lastThemeGeneration, gThemeGen.load());
    pumpUntil ([&] { return bar->button (TopBar::undo).getX() == 218; });
    EXPECT_EQ (bar->button (TopBar::undo).getX(), 218);

    // The shared theme is restored for the tests that follow.
    ValdrisAssets::chooseTheme (theme);
}

TEST_F (TopBarTest, PresetTreeChoiceAndStepping)
{
    const auto root = home.productFolder().getChildFile ("Presets");
    const float delays[] = { 123.0f, 456.0f };
    const char* names[] = { "A Slap Back.valdris", "B Long Tail.valdris" };
    for (int i = 0; i < 2; ++i)
    {
        // A separate processor produces the preset data, so the one under test keeps its own delay
        // until a preset is loaded into it.
        auto source = makeProcessor();
        setParam (*source, ParameterIds::delayMs, delays[i]);
        juce::MemoryBlock blob;
        source->getStateInformation (blob);
        root.createDirectory();
        ASSERT_TRUE (root.getChildFile (names[i]).replaceWithData (blob.getData(), blob.getSize()));
    }

    // The library is read when the manager is made.
    bar.reset();
    host.reset();
    manager = std::make_unique<PresetManager> (*p);
    host = std::make_unique<EditorTopBarHost> (services, *manager);
    bar = std::make_unique<TopBar> (host->hooks());
    // The fixture's setup does not make this connection. Without it a preset would load but the
    // display would keep its old name.
    manager->onPresetNameChanged = [this] (const juce::String& n) { bar->setCurrentPresetName (n); };

    const auto model = bar->presetMenuModel();
    const auto* tree = TopBarMenus::find (model, { "Presets" });
    ASSERT_NE (tree, nullptr);
    ASSERT_EQ (tree->children.size(), 2u);
    // The files are listed by name, so index 1 is the second one, with a delay of 456.
    tree->children[1].action();
    EXPECT_FLOAT_EQ (real (ParameterIds::delayMs), 456.0f);
    EXPECT_EQ (bar->nameDisplay.text, "B Long Tail");

    // From the last preset the next button goes round to the first, and the previous button then
    // goes round the other way to the last.
    click (bar->button (TopBar::nextPreset));
    EXPECT_FLOAT_EQ (real (ParameterIds::delayMs), 123.0f);
    EXPECT_EQ (bar->nameDisplay.text, "A Slap Back");
    click (bar->button (TopBar::prevPreset));
    EXPECT_FLOAT_EQ (real (ParameterIds::delayMs), 456.0f);
}
} // namespace top_bar_test
