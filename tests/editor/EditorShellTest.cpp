// The editor window as a whole: its size at every GUI size with the panels open and closed, the
// order of its children, opening and closing the dock and the strip, theme switches, the
// image-state visuals and teardown.

#include "support/EditorFixture.h"
#include "editor/sections/SectionKit.h"
#include "support/BareXServer.h"
#include "support/TestHelpers.h"
#include "ui/ValdrisAssets.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <vector>

namespace editor_shell_test
{

using testing_support::makeProcessor;
using testing_support::pumpPostedMessages;
using testing_support::pumpUntil;
using testing_support::setParam;

namespace
{
using Editor = KorvaneDelayAudioProcessorEditor;

// Each test gets a new processor but no editor: a test calls open() once the state or theme it
// needs is in place, because the editor's constructor already reads both.
struct EditorFixture : public ::testing::Test
{
    void SetUp() override
    {
        // The chosen theme belongs to the whole process, not to an editor, so a test that switched
        // it would colour the next one. It is put back to 0 on both sides of a test.
        ValdrisAssets::chooseTheme (0);
        processor = makeProcessor();
    }

    void TearDown() override
    {
        // The editor goes before its processor, since it refers to the processor for as long as it
        // lives, and a JUCE processor expects its editor to be gone when it is destroyed.
        editor.reset();
        processor.reset();
        ValdrisAssets::chooseTheme (0);
    }

    // Builds the editor from the processor's present state and returns it as the concrete type, so
    // tests can reach its sections. A second call replaces the first editor, so references from an
    // earlier call are dead afterwards.
    Editor& open()
    {
        // The old editor is destroyed first. Without this line the reset below would create the
        // new editor before deleting the old one, and one processor would briefly have two.
        editor.reset();
        editor.reset (dynamic_cast<Editor*> (processor->createEditor()));
        return *editor;
    }

    void settleDock() { testing_support::settleDock (*editor); }

    // Declared before the editor so that member destruction, which runs in reverse, would also
    // drop the editor first.
    std::unique_ptr<KorvaneDelayAudioProcessor> processor;
    std::unique_ptr<Editor> editor;
};

//==============================================================================
TEST_F (EditorFixture, FreshEditorIsMainPanelOnlyAt1100With100PercentPending)
{
    // Off the desktop the editor lays itself out at 100 %, 1100 wide, and only remembers the
    // stored size as pending. Here nothing is stored, so the pending size is 100 as well.
    auto& e = open();
    EXPECT_EQ (e.getWidth(), 1100);
    EXPECT_EQ (e.getHeight(), 420);
    EXPECT_EQ (e.baseEditorWidth, 1100);
    EXPECT_DOUBLE_EQ (e.guiSizePercent, 100.0);
    EXPECT_DOUBLE_EQ (e.pendingGuiSizePercent, 100.0);
    EXPECT_FALSE (e.matrix.matrixDock.isVisible());
    EXPECT_EQ (e.matrix.matrixDock.getHeight(), 0);
    EXPECT_FALSE (e.chStrip.chStripPanel.isVisible());
}

// A stored size is limited to 50..250 as it is read, but it is not applied in the constructor: for
// a stored 300 the pending size is 250 while the width stays 1100.
TEST_F (EditorFixture, StateGuiSizeIsClampedIntoThePendingSize)
{
    const struct { double stored, pending; } cases[] = { { 300.0, 250.0 }, { 20.0, 50.0 }, { 150.0, 150.0 } };
    for (auto c : cases)
    {
        // Set before open(), as the constructor takes the size from the state. The null argument
        // means the change is not recorded for undo.
        processor->apvts.state.setProperty ("uiGuiSizePercent", c.stored, nullptr);
        EXPECT_DOUBLE_EQ (open().pendingGuiSizePercent, c.pending) << c.stored;
        EXPECT_EQ (editor->getWidth(), 1100);
    }
}

// The open dock overlaps the panel above it, so the heights do not simply add up. At 100 % the sum
// would be 420 + 652 = 1072, but the dock starts 12 pixels higher and the total is 1060. The
// overlap scales with the size: 6 pixels at 50 % and 30 at 250 %. The strip adds its full height,
// 137 at 100 %.
TEST_F (EditorFixture, HeightTableAtThreeSizesWithStripAndDock)
{
    // Height for (size, strip shown, dock lever open); the dock open height alongside.
    const struct { double percent; bool strip, dock; int width, height, dockHeight; } rows[] = {
        { 50, false, false, 550, 210, 0 },     { 50, false, true, 550, 530, 326 },
        { 50, true, false, 550, 278, 0 },      { 50, true, true, 550, 598, 326 },
        { 100, false, false, 1100, 420, 0 },   { 100, false, true, 1100, 1060, 652 },
        { 100, true, false, 1100, 557, 0 },    { 100, true, true, 1100, 1197, 652 },
        { 250, false, false, 2750, 1049, 0 },  { 250, false, true, 2750, 2648, 1629 },
        { 250, true, false, 2750, 1390, 0 },   { 250, true, true, 2750, 2989, 1629 },
    };
    // One editor runs through all the rows, so each row also checks the step from the layout
    // before it, such as from 50 % with everything open to 100 % with everything closed.
    auto& e = open();
    for (auto r : rows)
    {
        // The flags are written directly, without clicks; setGuiSizePercent below does the layout
        // that makes them count.
        e.chStrip.chStripVisible = r.strip;
        // Position and target are set to the same value so the lever has no way left to travel.
        // The layout then sees a dock fully open or fully closed, and no messages need pumping.
        e.matrix.matrixDockToggle.position = e.matrix.matrixDockToggle.target = r.dock ? 1.0f : 0.0f;
        e.setGuiSizePercent (r.percent);
        EXPECT_EQ (e.getWidth(), r.width) << r.percent;
        EXPECT_EQ (e.getHeight(), r.height) << r.percent << " strip " << r.strip << " dock " << r.dock;
        // A dockHeight of 0 marks a closed row, where the value is compared with itself. The open
        // height is therefore checked only in the rows with the lever open.
        EXPECT_EQ (e.dockOpenHeightPx, r.dockHeight == 0 ? e.dockOpenHeightPx : r.dockHeight);
        EXPECT_EQ (e.chStrip.chStripPanel.isVisible(), r.strip);
    }
}

// The limits apply to the percentage before any pixels are worked out: 10 becomes 50 and gives
// 1100 x 0.5 = 550, 400 becomes 250 and gives 2750.
TEST_F (EditorFixture, GuiSizeIsClampedTo50And250)
{
    auto& e = open();
    e.setGuiSizePercent (10.0);
    EXPECT_DOUBLE_EQ (e.guiSizePercent, 50.0);
    EXPECT_EQ (e.getWidth(), 550);
    e.setGuiSizePercent (400.0);
    EXPECT_DOUBLE_EQ (e.guiSizePercent, 250.0);
    EXPECT_EQ (e.getWidth(), 2750);
}

// A pending size waits until the editor is on screen, is applied by a tick, and is then marked as
// used with -1. Without that mark each later tick would bring the stored size back.
TEST_F (EditorFixture, PendingSizeIsAppliedOnceWhenTheEditorIsOnTheDesktop)
{
    processor->apvts.state.setProperty ("uiGuiSizePercent", 150.0, nullptr);
    auto& e = open();
    e.timerCallback();   // not on screen: nothing happens
    EXPECT_EQ (e.getWidth(), 1100);
    EXPECT_DOUBLE_EQ (e.pendingGuiSizePercent, 150.0);

    testing_support::allowUndecoratedWindowsOnBareXServer();
    e.addToDesktop (0);
    e.setVisible (true);
    // Both conditions are awaited: the width of 1100 x 1.5 = 1650 and the mark that nothing is
    // pending any more. The expectations below repeat them so that a timeout shows which one was
    // not met.
    pumpUntil ([&] { return e.getWidth() == 1650 && e.pendingGuiSizePercent == -1.0; });
    EXPECT_EQ (e.getWidth(), 1650);
    EXPECT_DOUBLE_EQ (e.pendingGuiSizePercent, -1.0);

    e.setGuiSizePercent (100.0);   // the user's later choice is not undone by a tick
    e.timerCallback();
    EXPECT_EQ (e.getWidth(), 1100);
    e.removeFromDesktop();
}

//==============================================================================
TEST_F (EditorFixture, ChildOrderRingsAtTheBackTopBarAndMetersFirstHelpLast)
{
    // JUCE lists children from back to front, so index 0 is painted first and covered by the
    // others, while the last child covers everything.
    auto& e = open();
    const auto& children = e.getChildren();

    const juce::Component* front[] = { &e.effects.tremRateKnob, &e.effects.modRateKnob, &e.mainKnobs.predelayKnob,
                                       &e.mainKnobs.crossfeedKnob, &e.topBar };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (children[i], front[i]) << i;
    // The LEDs follow the five front entries without a gap, channel by channel: 16 x 32 = 512 of
    // them, at indices 5 to 516.
    int index = 5;
    for (int ch = 0; ch < 16; ++ch)
        for (int k = 0; k < 32; ++k)
        {
            const auto& led = e.meters.meterLeds[(size_t) ch][(size_t) k];
            EXPECT_EQ (children[index++], &led);
            EXPECT_TRUE (led.isVisible());
        }
    // Being last lets the help overlay cover every other child when shown. It is there from the
    // start, but hidden and inactive.
    EXPECT_EQ (children.getLast(), &e.helpOverlay);
    EXPECT_FALSE (e.helpOverlay.isVisible());
    EXPECT_FALSE (e.helpOverlay.isActive());

    std::set<const juce::Component*> seen (children.begin(), children.end());
    EXPECT_EQ (seen.size(), (size_t) children.size()) << "a child is in the list twice";

    // The toggle has no parent: it serves as the dock's lever state and is not a child that gets
    // painted. The matrix LED is a child, but with zero width it takes no space on the panel.
    EXPECT_EQ (e.matrix.matrixDockToggle.getParentComponent(), nullptr);
    EXPECT_EQ (e.matrix.matrixLed.getWidth(), 0);

    // Children hidden at return.
    for (const juce::Component* c : { (juce::Component*) &e.buttons.analogDevButton, (juce::Component*) e.pgfd.pgfdCloudPalette.get(),
                                      (juce::Component*) e.pgfd.pgfdPresetPalette.get(), (juce::Component*) &e.pedal.pedalBackground,
                                      (juce::Component*) &e.pedal.pedalCloseButton, (juce::Component*) &e.hiddenSliders.timeSlider,
                                      (juce::Component*) &e.chStrip.chStripPanel, (juce::Component*) &e.matrix.matrixDock })
    {
        // Hidden controls must already be children, because showing them later only changes their
        // visibility and must not disturb the z-order.
        EXPECT_EQ (c->getParentComponent(), &e);
        EXPECT_FALSE (c->isVisible());
    }
    EXPECT_TRUE (e.pedal.pedalOpenButton.isVisible());

    // The inner knob and cap of each pair lie above the knobs added before them.
    EXPECT_GT (children.indexOf (&e.mainKnobs.mixKnobCap), children.indexOf (&e.mainKnobs.mixKnob));
    EXPECT_GT (children.indexOf (&e.mainKnobs.mixKnob), children.indexOf (&e.gain.outputGainKnob));
    // The glass lies over the meter LEDs.
    EXPECT_GT (children.indexOf (&e.meters.meterGlass), children.indexOf (&e.meters.meterLeds[15][31]));
}

/** Every section's controls, as one list in the editor's z-order (back to front). A control
    added by the wrong step, or a step moved in the editor's list, changes what covers what. */
TEST_F (EditorFixture, EverySectionsControlsAreChildrenInTheirZOrder)
{
    // The expected list is written by hand in the order the controls are added, then compared with
    // the editor's children after leaving out those that no section owns.
    auto& e = open();
    // Only addresses are kept and compared; the controls still belong to the editor's sections.
    std::vector<const juce::Component*> expected;
    auto add = [&expected] (std::initializer_list<const juce::Component*> cs) { expected.insert (expected.end(), cs); };
    auto addAll = [&expected] (const auto& array) { for (auto& c : array) expected.push_back (&c); };

    // Rings of the stacked knobs, sent to the back when they were added.
    add ({ &e.effects.tremRateKnob, &e.effects.modRateKnob, &e.mainKnobs.predelayKnob, &e.mainKnobs.crossfeedKnob, &e.topBar });
    // Column by column, so all 32 LEDs of channel 0 come before the first of channel 1.
    for (auto& column : e.meters.meterLeds)
        addAll (column);
    add ({ &e.matrix.matrixDockButton, &e.chStrip.chStripToggleButton, &e.buttons.analogDevButton });
    addAll (e.pgfd.pgfdCloudButtons);
    add ({ e.pgfd.pgfdCloudPalette.get(),
           &e.meters.meterClearButton, &e.meters.dynPowerButton, &e.meters.dynPowerLed, &e.meters.meterSourceButton });
    addAll (e.meters.meterSourceLeds);
    add ({ &e.pgfd.pgfdGlideKnob, &e.pgfd.pgfdPresetButton, &e.pgfd.pgfdRetraceButton, &e.pgfd.pgfdGateCountKnob, &e.pgfd.pgfdGateCountLabel,
           &e.mainKnobs.feedbackKnob, e.pgfd.pgfdPresetPalette.get() });
    addAll (e.dynamics.epoxyKnobs);
    add ({ &e.dynamics.epoxyAutoReleaseLed, &e.dynamics.epoxyScFilterLed, &e.dynamics.umbrellaLed,
           &e.matrix.matrixLed, &e.matrix.matrixDock, &e.chStrip.chStripPanel });
    auto& hs = e.hiddenSliders;
    add ({ &hs.timeSlider, &hs.timeLabel, &hs.modDepthSlider, &hs.modDepthLabel, &hs.modRateSlider, &hs.modRateLabel,
           &hs.classicSliders[4], &hs.classicLabels[4], &hs.classicSliders[5], &hs.classicLabels[5],
           &e.gain.inputGainKnob, &e.gain.outputGainKnob,
           &e.mainKnobs.mixKnob, &e.mainKnobs.mixKnobCap, &e.mainKnobs.delayTimeKnob, &e.mainKnobs.delayKnobCap,
           &e.mainKnobs.decayKnob, &e.mainKnobs.decayKnobCap, &e.mainKnobs.decayLabel,
           &e.filters.lpfKnob, &e.filters.hpfKnob, &e.filters.filterKnobCap });
    // The two filters take turns: low-pass 0, high-pass 0, low-pass 1 and so on. Two separate
    // loops would describe a different order.
    for (int i = 0; i < FiltersSection::kSlopeCount; ++i)
        add ({ &e.filters.lpfSlopeButtons[(size_t) i], &e.filters.hpfSlopeButtons[(size_t) i] });
    add ({ &e.effects.modDepthKnob, &e.effects.modKnobCap, &e.effects.tremDepthKnob, &e.effects.tremKnobCap,
           &e.tempo.timeModeButton, &e.tempo.timeModeLed, &e.tempo.bpmKnob, &e.tempo.bpmLabel, &e.tempo.syncToHostButton, &e.tempo.syncToHostLed,
           &e.buttons.helpButton, &e.buttons.helpButtonLed, &e.buttons.dryKillButton, &e.buttons.wetKillButton,
           &e.effects.fxSelect1Button, &e.effects.modLed, &e.effects.chorusLed });
    addAll (e.pedal.pedalEffectSelectors);
    add ({ &e.pedal.pedalWaveButton, &e.pedal.pedalWaveDisplay, &e.pedal.pedalOpenButton, &e.pedal.pedalBackground });
    addAll (e.pedal.pedalKnobs);
    add ({ &e.pedal.pedalCloseButton, &e.effects.fxSelect2Button, &e.effects.tremLed, &e.effects.vibLed });
    // Each LED comes just before its own button, so the button of a pair lies over its LED.
    for (int i = 0; i < 3; ++i)
        add ({ &e.effects.altClockLeds[(size_t) i], &e.effects.altClockButtons[(size_t) i] });
    // Every layout brings the meter glass to the front.
    add ({ &e.meters.meterGlass });

    // The children the sections own, in child order; the value overlay, glows and HELP! overlay are not theirs.
    const std::set<const juce::Component*> owned (expected.begin(), expected.end());
    // A set drops duplicates, so a shorter set means a pointer was listed twice. This is checked
    // first, as the count of actual children could never match such a list.
    ASSERT_EQ (owned.size(), expected.size()) << "a control is listed twice";
    std::vector<const juce::Component*> actual;
    // Walking the children in their own order keeps the z-order in the result. Children outside
    // the set are skipped, so a new overlay can be added without touching this list.
    for (auto* c : e.getChildren())
        if (owned.count (c) > 0)
            actual.push_back (c);
    // An assertion and not an expectation, since the loop below indexes both vectors up to the
    // expected size.
    ASSERT_EQ (actual.size(), expected.size()) << "a section's control is not a child of the editor";
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (actual[i], expected[i]) << "child " << i;

    // A shown pedal is brought over everything the sections added.
    e.setChorusPedalVisible (true);
    // The layout does the raising, so it is run once more with the pedal shown. altClockButtons[2]
    // is the last control added before the glass, so lying above it means lying above the added
    // controls.
    e.resized();
    const auto& children = e.getChildren();
    for (auto* c : { (juce::Component*) &e.pedal.pedalCloseButton, (juce::Component*) &e.pedal.pedalBackground })
        EXPECT_GT (children.indexOf (c), children.indexOf (&e.effects.altClockButtons[2]));
    EXPECT_GT (children.indexOf (&e.pedal.pedalCloseButton), children.indexOf (&e.pedal.pedalWaveDisplay));
}

// The LED colours depend on the meter mode, and a resize or refresh hands out the pictures again.
// The mode must be respected then, or gain reduction would fall back to level colours.
TEST_F (EditorFixture, MeterLedsKeepTheirModeColoursThroughASurfaceRefresh)
{
    auto& e = open();
    e.meters.meterGainReductionMode = true;
    e.setGuiSizePercent (150.0);
    // Two JUCE images are equal only when they share the same pixel data, not when they look
    // alike. The picture is therefore asked for after the size change, to compare with what the
    // LEDs hold now.
    const auto red = ValdrisAssets::get ("2_MeterBar_On_Red.png");
    for (auto& column : e.meters.meterLeds)
        for (auto& led : column)
            EXPECT_TRUE (led.getImage() == red);

    // Changing the flag alone recolours nothing; the refresh assigns the pictures. In level mode
    // the colour depends on the row: 0 is cyan, 28 gold and 31 red.
    e.meters.meterGainReductionMode = false;
    e.forceEditorSurfaceRefresh();
    EXPECT_TRUE (e.meters.meterLeds[3][0].getImage() == ValdrisAssets::get ("2_MeterBar_On_Cyan.png"));
    EXPECT_TRUE (e.meters.meterLeds[3][28].getImage() == ValdrisAssets::get ("2_MeterBar_On_Gold.png"));
    EXPECT_TRUE (e.meters.meterLeds[3][31].getImage() == ValdrisAssets::get ("2_MeterBar_On_Red.png"));
}

// A dark LED is a hidden component, not another picture. The LEDs are all visible after
// construction, and the first tick, with no level published, hides them.
TEST_F (EditorFixture, FirstTickDarkensTheMeterLeds)
{
    auto& e = open();
    e.timerCallback();
    for (auto& column : e.meters.meterLeds)
        for (auto& led : column)
            EXPECT_FALSE (led.isVisible());
}

//==============================================================================
TEST_F (EditorFixture, SpringButtonOpensAndClosesTheDock)
{
    auto& e = open();
    // triggerClick only posts a message, so nothing has happened when it returns. The LED is
    // awaited first, otherwise settling could begin while the dock is still at rest and end at
    // once.
    e.matrix.matrixDockButton.triggerClick();
    pumpUntil ([&] { return e.matrix.matrixLed.on; });
    EXPECT_TRUE (e.matrix.matrixLed.on);
    settleDock();
    EXPECT_TRUE (e.matrix.matrixDock.isVisible());
    EXPECT_EQ (e.getHeight(), 1060);
    EXPECT_EQ (e.matrix.matrixDock.getHeight(), 652);
    // The dock's top lies at 408, 12 pixels above the panel's bottom edge at 420, which is why the
    // height is 408 + 652 = 1060.
    EXPECT_EQ (e.matrix.matrixDock.getY(), 408);

    e.matrix.matrixDockButton.triggerClick();
    pumpUntil ([&] { return ! e.matrix.matrixLed.on; });
    settleDock();
    EXPECT_FALSE (e.matrix.matrixLed.on);
    EXPECT_EQ (e.getHeight(), 420);
    EXPECT_FALSE (e.matrix.matrixDock.isVisible());
}

TEST_F (EditorFixture, TwoQuickSpringClicksLeaveTheDockEasingToTheLastTarget)
{
    // The lever is thrown directly, without posted clicks, so both throws land before any
    // animation step. The second must turn the dock round and not be ignored because it is moving.
    auto& e = open();
    e.matrix.throwLever();
    e.matrix.throwLever();
    // The dock still counts as moving although its target is back at 0, so it eases to rest and
    // the animation ends normally.
    EXPECT_TRUE (e.matrix.isDockAnimating());
    EXPECT_FLOAT_EQ (e.matrix.matrixDock.targetHeight, 0.0f);
    settleDock();
    EXPECT_EQ (e.getHeight(), 420);
    EXPECT_TRUE (e.matrix.matrixDockButton.getNormalImage() == e.matrix.springButtonImages[0]);
}

TEST_F (EditorFixture, OpenDockFollowsAGuiSizeChangeAtOnce)
{
    auto& e = open();
    e.matrix.throwLever();
    settleDock();
    // Nothing is pumped between the size change and the checks: an open dock must jump to its new
    // height within the call, as easing there would leave a gap under the panel.
    e.setGuiSizePercent (250.0);
    EXPECT_EQ (e.matrix.matrixDock.getHeight(), 1629);
    EXPECT_EQ (e.getHeight(), 2648);
    e.setGuiSizePercent (50.0);
    EXPECT_EQ (e.matrix.matrixDock.getHeight(), 326);
    EXPECT_EQ (e.getHeight(), 530);
}

TEST_F (EditorFixture, StripToggleOpensAndClosesTheStrip)
{
    auto& e = open();
    e.chStrip.chStripToggleButton.triggerClick();
    // The click arrives through the message queue, so the height is awaited: 420 + 137 = 557.
    pumpUntil ([&] { return e.getHeight() == 557; });
    EXPECT_EQ (e.getHeight(), 557);
    EXPECT_TRUE (e.chStrip.chStripPanel.isVisible());
    EXPECT_EQ (e.chStrip.chStripPanel.getBounds(), juce::Rectangle<int> (0, 420, 1100, 137));
    e.chStrip.chStripToggleButton.triggerClick();
    pumpUntil ([&] { return e.getHeight() == 420; });
    EXPECT_EQ (e.getHeight(), 420);
    EXPECT_FALSE (e.chStrip.chStripPanel.isVisible());
    // A closed strip has no height as well as being hidden, so it cannot take up space in the
    // layout.
    EXPECT_EQ (e.chStrip.chStripPanel.getHeight(), 0);
}

//==============================================================================
TEST_F (EditorFixture, ThemeSwitchAndOneTickReloadTheNamedImages)
{
    auto& e = open();
    // This copy keeps the first picture's pixel data alive, so the comparison below cannot be
    // fooled by a new picture reusing the old one's address.
    const auto lightBackground = e.mainBackgroundImage;
    ASSERT_TRUE (ValdrisAssets::chooseTheme (1));
    // Choosing a theme does not touch open editors. The tick notices that the theme generation has
    // moved on, reloads the pictures and takes over the new number.
    e.timerCallback();

    EXPECT_EQ (e.lastThemeGeneration, gThemeGen.load());
    EXPECT_TRUE (e.mainBackgroundImage == ValdrisAssets::get ("MainUI_BG.png"));
    EXPECT_FALSE (e.mainBackgroundImage == lightBackground);
    EXPECT_TRUE (e.chStrip.chStripToggleImage == ValdrisAssets::get ("ResetButton_Purple.png"));
    for (auto& b : e.filters.lpfSlopeButtons)
        EXPECT_TRUE (b.faceImage == ValdrisAssets::get ("ResetButton_Green.png"));
    for (auto& b : e.filters.hpfSlopeButtons)
        EXPECT_TRUE (b.faceImage == ValdrisAssets::get ("ResetButton_Purple.png"));
    EXPECT_TRUE (e.pgfd.pgfdGlideKnobImage == ValdrisAssets::get ("1_KnobSticker_Purple.png"));
    EXPECT_TRUE (e.effects.altClockButtonImages[1] == ValdrisAssets::get ("ResetButton_Purple.png"));

    // A second switch shows that file names are chosen anew for each theme: the strip toggle goes
    // from ResetButton_Purple to Reset_Button. Reloading the names already held would keep the old
    // choice.
    ASSERT_TRUE (ValdrisAssets::chooseTheme (2));
    e.timerCallback();
    for (auto& b : e.filters.lpfSlopeButtons)
        EXPECT_TRUE (b.faceImage == ValdrisAssets::get ("ResetButton_Cyan_OrangeDenim.png"));
    EXPECT_TRUE (e.chStrip.chStripToggleImage == ValdrisAssets::get ("Reset_Button.png"));
}

TEST_F (EditorFixture, DarkThemeAtConstructionPicksTheThemedNames)
{
    // Chosen before open() and followed by no tick, so the constructor itself has to pick the
    // themed names.
    ValdrisAssets::chooseTheme (1);
    auto& e = open();
    EXPECT_TRUE (e.chStrip.chStripToggleImage == ValdrisAssets::get ("ResetButton_Purple.png"));
    EXPECT_TRUE (e.pgfd.pgfdGroupLedImages[7] == ValdrisAssets::get ("2_LED_On_Purple.png"));
    EXPECT_TRUE (e.pgfd.pgfdGroupLedImages[9] == ValdrisAssets::get ("2_LED_On_Green.png"));
}

TEST_F (EditorFixture, TickHandsANewPresetNameToTheTopBar)
{
    auto& e = open();
    // The name is written into the state tree only, the way a preset load would leave it; the tick
    // has to find the difference and pass it on.
    processor->apvts.state.setProperty ("currentPresetName", "Slapback", nullptr);
    e.timerCallback();
    EXPECT_EQ (e.topBar.currentPresetName, "Slapback");
    EXPECT_EQ (e.presetNameShown, "Slapback");
}

TEST_F (EditorFixture, ThemeOfAnotherEditorReachesThisOneOnItsNextTick)
{
    // The second editor is alive during the switch but is not ticked by hand. Picking up the theme
    // in one editor must not depend on the other having done so.
    auto& e = open();
    auto otherProcessor = makeProcessor();
    std::unique_ptr<juce::AudioProcessorEditor> other (otherProcessor->createEditor());
    ValdrisAssets::chooseTheme (1);
    e.timerCallback();
    EXPECT_TRUE (e.chStrip.chStripToggleImage == ValdrisAssets::get ("ResetButton_Purple.png"));
    other.reset();
}

//==============================================================================
TEST_F (EditorFixture, SlopeSelectorsSitPressedAtTheChosenSlope)
{
    auto& e = open();
    // setParam takes the parameter's own value, here the slope index, not a 0..1 position.
    setParam (*processor, ParameterIds::lpfSlope, 3.0f);
    setParam (*processor, ParameterIds::hpfSlope, 0.0f);
    e.updateFilterSlopeUiVisuals();
    for (int i = 0; i < 5; ++i)
    {
        auto& l = e.filters.lpfSlopeButtons[(size_t) i];
        auto& h = e.filters.hpfSlopeButtons[(size_t) i];
        EXPECT_EQ (l.getBounds(), i == 3 ? l.pressedBounds : l.normalBounds) << i;
        EXPECT_EQ (h.getBounds(), i == 0 ? h.pressedBounds : h.normalBounds) << i;
    }
    // At 100 %: HPF selector 0 pressed (1342, 95, 16, 16) x 1100 / 1651.
    EXPECT_EQ (e.filters.hpfSlopeButtons[0].getBounds(), juce::Rectangle<int> (894, 63, 11, 11));

    // Unchanged parameters leave every bound alone.
    auto& moved = e.filters.lpfSlopeButtons[1];
    // These bounds fit no layout and serve as a marker: if the update placed the selectors again
    // without a change, they would be overwritten.
    moved.setBounds (1, 2, 3, 4);
    e.updateFilterSlopeUiVisuals();
    EXPECT_EQ (moved.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));

    // A held selector keeps its pressed rectangle across a re-layout.
    auto& held = e.filters.lpfSlopeButtons[0];
    // Selector 0 is not the chosen slope, which is 3, so only the held mouse button can give it
    // the pressed rectangle. Without this rule a layout during a click would make it pop up under
    // the pointer.
    held.pressed = true;
    e.resized();
    EXPECT_EQ (held.getBounds(), held.pressedBounds);
}

// Parameters keep their values from row to row, so reading the wrong effect's wave shows up: in
// the vibrato row mod and tremolo are still at 1 while vibrato is 0 and must not show the
// triangle.
TEST_F (EditorFixture, PedalVisualsFollowEffectAndWave)
{
    auto& e = open();
    const struct { int effect; const char* waveParam; float wave; const char* background; int selected; bool triangle; } rows[] = {
        { 0, ParameterIds::chorusWave, 0.0f, "Pedal_BG_Chorus.png", 0, false },
        { 1, ParameterIds::modWave, 1.0f, "Pedal_BG_Mod.png", 1, true },
        { 2, ParameterIds::tremWave, 1.0f, "Pedal_BG_Tremolo.png", 2, true },
        { 3, ParameterIds::vibWave, 0.0f, "Pedal_BG_Vibrato.png", 3, false },
        { 7, ParameterIds::chorusWave, 1.0f, "Pedal_BG_Chorus.png", 0, true },   // out of range counts as chorus
    };
    e.setChorusPedalVisible (true);
    for (auto r : rows)
    {
        setParam (*processor, r.waveParam, r.wave);
        e.pedal.currentPedalEffect = r.effect;
        e.updatePedalVisuals();
        EXPECT_TRUE (e.pedal.pedalBackground.getImage() == ValdrisAssets::get (r.background)) << r.effect;
        for (int k = 0; k < 4; ++k)
        {
            auto& s = e.pedal.pedalEffectSelectors[(size_t) k];
            EXPECT_EQ (s.selected, k == r.selected);
            EXPECT_EQ (s.getBounds(), k == r.selected ? s.pressedBounds : s.normalBounds);
        }
        EXPECT_TRUE (e.pedal.pedalWaveDisplay.getImage() == e.pedal.pedalWaveImages[r.triangle ? 1 : 0]) << r.effect;
        // The wave button only steps the waveform and never stays pressed, whichever wave is
        // shown.
        EXPECT_FALSE (e.pedal.pedalWaveButton.selected);
    }
    EXPECT_FALSE (e.pedal.pedalOpenButton.isVisible());
    e.setChorusPedalVisible (false);
    EXPECT_TRUE (e.pedal.pedalOpenButton.isVisible());
    EXPECT_FALSE (e.pedal.pedalBackground.isVisible());
}

TEST_F (EditorFixture, TickLedsFollowHostChanges)
{
    auto& e = open();
    // One tick runs first so that the changes below meet an editor that has already remembered the
    // old values.
    e.timerCallback();
    setParam (*processor, ParameterIds::meterSrc, 2.0f);
    setParam (*processor, ParameterIds::fbGateMode, 3.0f);
    setParam (*processor, ParameterIds::syncToHost, 1.0f);
    e.timerCallback();
    // The pictures lie in pairs, off then on, for each LED. With source 2 chosen the indices are
    // 0, 2, 5 and 6: only the third LED takes the odd one.
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE (e.meters.meterSourceLeds[(size_t) k].getImage() == e.meters.meterSourceLedImages[(size_t) (2 * k + (k == 2 ? 1 : 0))]) << k;
    EXPECT_TRUE (e.meters.meterSourceLeds[2].getImage() == ValdrisAssets::get ("2_LED_Red_On.png"));
    EXPECT_EQ (e.pgfd.pgfdPresetButton.getTooltip(), "PGFD Preset: DU");
    EXPECT_TRUE (e.tempo.syncToHostLed.getImage() == ValdrisAssets::get ("2_LED_On_Gold.png"));

    // Choices the tick reads by their IDs (the filter slopes, the side-chain mode's LED and knob,
    // the PGFD preset): each host gesture shows on the next tick, also after the tick has read them.
    const struct { const char* id; float value; } choices[] = {
        { ParameterIds::lpfSlope, 4.0f }, { ParameterIds::hpfSlope, 2.0f }, { ParameterIds::epoxyScMode, 2.0f },
        { ParameterIds::lpfSlope, 0.0f }, { ParameterIds::epoxyScMode, 1.0f }, { ParameterIds::hpfSlope, 4.0f },
        { ParameterIds::fbGateMode, 1.0f }, { ParameterIds::epoxyScMode, 2.0f },
    };
    for (auto c : choices)
    {
        auto* p = testing_support::findParam (*processor, c.id);
        ASSERT_NE (p, nullptr) << c.id;
        p->beginChangeGesture();
        // The host interface works in 0..1, so the choice index is converted first; the gesture
        // around it matches what a host or a mouse drag sends.
        p->setValueNotifyingHost (p->convertTo0to1 (c.value));
        p->endChangeGesture();
        e.timerCallback();
        // The expected index is read back from the parameter, so after every step all the choices
        // are checked, including those set earlier: at the third step low-pass 4, high-pass 2 and
        // side-chain 2 hold together.
        const auto index = [this] (const char* id) { return (int) std::lround (processor->apvts.getRawParameterValue (id)->load()); };
        for (int i = 0; i < FiltersSection::kSlopeCount; ++i)
        {
            EXPECT_EQ (e.filters.lpfSlopeButtons[(size_t) i].selected, i == index (ParameterIds::lpfSlope)) << c.id << " " << c.value << " LPF " << i;
            EXPECT_EQ (e.filters.hpfSlopeButtons[(size_t) i].selected, i == index (ParameterIds::hpfSlope)) << c.id << " " << c.value << " HPF " << i;
        }
        const int scMode = index (ParameterIds::epoxyScMode);
        // Only mode 2 lights this LED; modes 0 and 1 share the unlit picture.
        EXPECT_TRUE (e.dynamics.epoxyScFilterLed.getImage() == e.dynamics.epoxyScFilterLedImages[scMode == 2 ? 1 : 0]) << c.id << " " << c.value;
        EXPECT_EQ (e.dynamics.epoxyScModeIndexShown, scMode) << c.id << " " << c.value;
        // The gate mode stays at 3 from above until the seventh step sets it to 1, so the text is
        // DU for six steps and LR after that.
        EXPECT_EQ (e.pgfd.pgfdPresetButton.getTooltip(), juce::String ("PGFD Preset: ") + (index (ParameterIds::fbGateMode) == 1 ? "LR" : "DU")) << c.id << " " << c.value;
    }

    // The channel strip, on and off again: a section's LED, and a published reduction on its
    // meter (40 of 80 dB lights the lower three of six segments; 6 dB of de-essing the upper three).
    auto& strip = e.chStrip.chStripPanel;
    const auto on = ValdrisAssets::get ("2_LED_On_Green.png"), off = ValdrisAssets::get ("1_LED_Off_Green.png");
    const auto deEssOn = ValdrisAssets::get ("2_LED_On_Cyan.png"), deEssOff = ValdrisAssets::get ("1_LED_Off_Cyan.png");
    for (bool sectionOn : { true, false, true })
    {
        setParam (*processor, ParameterIds::chstripBypass, 0.0f);
        // The parameter is a bypass, so its sense is reversed: 0 switches the gate on. The strip's
        // own bypass is held at 0 so that it does not mask the section.
        setParam (*processor, ParameterIds::gateBypass, sectionOn ? 0.0f : 1.0f);
        processor->published.gateGainReductionDb.store (sectionOn ? 40.0f : 0.0f);
        processor->published.deEssGainReductionDb.store (sectionOn ? 6.0f : 0.0f);
        e.timerCallback();
        EXPECT_TRUE (strip.gatePowerLed.getImage() == (sectionOn ? on : off)) << sectionOn;
        for (int j = 0; j < ChStripPanel::kMeterSegments; ++j)
        {
            // Segment 0 is at the top. The gate fills from below, so 40 / 80 x 6 = 3 lights
            // segments 3 to 5, while de-essing fills from the top and lights 0 to 2.
            EXPECT_TRUE (strip.gateMeter[(size_t) j].getImage() == (sectionOn && j >= 3 ? on : off)) << sectionOn << " gate " << j;
            EXPECT_TRUE (strip.deEssMeter[(size_t) j].getImage() == (sectionOn && j < 3 ? deEssOn : deEssOff)) << sectionOn << " de-ess " << j;
        }
    }
}

// On screen the tick rides on the window's refresh and its own timer rests; taken off the screen
// the timer ticks again. Either way a host change shows without a tick made by hand.
TEST_F (EditorFixture, TickRidesOnTheWindowsRefreshAndOnItsTimerOffScreen)
{
    auto& e = open();
    // Asked each time: going on screen fetches the pictures again.
    auto syncLedShows = [&] (const char* name) { return e.tempo.syncToHostLed.getImage() == ValdrisAssets::get (name); };
    const char* lit = "2_LED_On_Gold.png";
    const char* unlit = "1_LED_Off_Gold.png";
    EXPECT_TRUE (e.tickRunsOnItsTimer());

    testing_support::allowUndecoratedWindowsOnBareXServer();
    e.addToDesktop (0);
    e.setVisible (true);
    // The handover happens once the window is up, so it is awaited. The parameter is changed only
    // afterwards, so the LED can only have been updated by a refresh-driven tick.
    testing_support::pumpUntil ([&] { return ! e.tickRunsOnItsTimer(); });
    EXPECT_FALSE (e.tickRunsOnItsTimer());
    setParam (*processor, ParameterIds::syncToHost, 1.0f);
    testing_support::pumpUntil ([&] { return syncLedShows (lit); });
    EXPECT_TRUE (syncLedShows (lit));
    EXPECT_FALSE (e.tickRunsOnItsTimer());

    e.removeFromDesktop();
    // The timer must be running again before the next change, which then proves that ticks go on
    // without a window.
    testing_support::pumpUntil ([&] { return e.tickRunsOnItsTimer(); });
    EXPECT_TRUE (e.tickRunsOnItsTimer());
    setParam (*processor, ParameterIds::syncToHost, 0.0f);
    testing_support::pumpUntil ([&] { return syncLedShows (unlit); });
    EXPECT_TRUE (syncLedShows (unlit));
    EXPECT_TRUE (e.tickRunsOnItsTimer());
}

TEST_F (EditorFixture, ReadoutTexts)
{
    // Tempo has three digits before the point and two after, padded with zeros, so the readout
    // keeps its width: 95.5 becomes 095.50.
    EXPECT_EQ (TempoSection::tempoText (120.0), "120.00");
    EXPECT_EQ (TempoSection::tempoText (95.5), "095.50");
    EXPECT_EQ (TempoSection::tempoText (24.0), "024.00");
    // The switch to -inf lies between -79.95 and -79.9, slightly above the -80 end of the range,
    // so a value that would round to -80.0 already reads -inf.
    EXPECT_EQ (MainKnobsSection::decayText (-79.95f), "-inf");
    EXPECT_EQ (MainKnobsSection::decayText (-80.0f), "-inf");
    EXPECT_EQ (MainKnobsSection::decayText (-79.9f), "-79.9");
}

//==============================================================================
TEST (EditorLifetime, ThreeEditorsOpenAndCloseCleanlyWithAPopupMenuOpen)
{
    // Each editor has its own processor. The processors are declared first, so on leaving the test
    // they are destroyed after the editors.
    std::vector<std::unique_ptr<KorvaneDelayAudioProcessor>> processors;
    std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;
    testing_support::allowUndecoratedWindowsOnBareXServer();
    for (int i = 0; i < 3; ++i)
    {
        processors.push_back (makeProcessor());
        editors.emplace_back (processors.back()->createEditor());
        editors.back()->addToDesktop (0);
        editors.back()->setVisible (true);
    }
    pumpUntil ([&] { return std::all_of (editors.begin(), editors.end(), [] (auto& e) { return e->isShowing(); }); });

    bool menuResult = false;
    juce::PopupMenu menu;
    menu.addItem (1, "One");
    // The menu is attached to a button of the middle editor, so its target is destroyed while it
    // is open. The callback sets the flag only for result 0, which JUCE gives when a menu closes
    // without a choice.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&dynamic_cast<Editor&> (*editors[1]).buttons.helpButton),
                        [&menuResult] (int result) { menuResult = result == 0; });
    pumpPostedMessages();   // what the menu posted as it opened

    for (auto& e : editors)
        e.reset();
    // The dismissal comes through the message queue after the editors are gone. It must arrive
    // before the test ends, because the callback writes to a local variable.
    pumpUntil ([&] { return menuResult; });
    EXPECT_TRUE (menuResult) << "the open menu is dismissed as if nothing was chosen";

    // A later editor loads every image again.
    auto again = std::unique_ptr<juce::AudioProcessorEditor> (processors[0]->createEditor());
    // The first processor has outlived its editor and can make another. A valid background shows
    // that closing the earlier editors did not leave the shared pictures unusable.
    EXPECT_TRUE (dynamic_cast<Editor&> (*again).mainBackgroundImage.isValid());
    // The editor is released before the processors are cleared, as it still refers to the first of
    // them.
    again.reset();
    processors.clear();
}
} // namespace
} // namespace editor_shell_test
