// The matrix dock: its height animation, the panel's placement inside it, the themed pictures
// of dock and panel, and snapshots of the open dock written for a person to look at
// (matrix/MatrixDock_*.png next to the test binary).

#include "support/AllocationCounter.h"
#include "support/MatrixTestSupport.h"
#include "support/Snapshots.h"
#include "ui/ValdrisAssets.h"
#include "ui/panels/MatrixDock.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <set>

namespace matrix_dock_test
{

using namespace matrix_test;

namespace
{
/** The cached picture of the current theme that was stored under this file name: the cache keys
    pictures by the name the theme map resolved to, so asking for that name with the light theme
    (which substitutes nothing) finds the same picture without touching the cache. */
juce::Image cachedUnder (const char* resolvedFileName)
{
    const int theme = gTheme.exchange (0);
    auto img = ValdrisAssets::get (resolvedFileName);
    gTheme = theme;
    return img;
}

struct ThemeRestorer
{
    ~ThemeRestorer() { ValdrisAssets::chooseTheme (0); }
};

std::vector<int> runToRest (MatrixDock& dock, std::vector<int>& reported, int maxSteps = 200)
{
    std::vector<int> heights;
    for (int i = 0; i < maxSteps && dock.isTimerRunning(); ++i)
    {
        dock.timerCallback();
        heights.push_back (dock.getHeight());
    }
    EXPECT_EQ (heights, reported) << "every step reports the height it took";
    return heights;
}
} // namespace

// ---- animation ----------------------------------------------------------------------------------
TEST (MatrixDock, ClosingEasesByAFifthPerStepAndSnapsAfter32Steps)
{
    MatrixDock dock;
    std::vector<int> reported;
    dock.hooks.onHeightChanged = [&] (int h) { reported.push_back (h); };
    dock.setBounds (0, 612, 1651, 978);
    dock.currentHeight = dock.targetHeight = 978.0f;

    dock.targetHeight = 0.0f;
    dock.hooks.clock = [] { return 0.0; }; // the steps are driven by hand, each on time
    dock.startTimer (60000);
    const auto heights = runToRest (dock, reported);
    ASSERT_EQ (heights.size(), 32u);
    EXPECT_EQ (std::vector<int> (heights.begin(), heights.begin() + 3), (std::vector<int> { 782, 626, 501 }));
    EXPECT_EQ (heights[30], 1) << "the 31st step leaves 0.969";
    EXPECT_EQ (heights.back(), 0);
    EXPECT_EQ (dock.currentHeight, 0.0f);
    EXPECT_FALSE (dock.isTimerRunning());
    EXPECT_EQ (dock.getBounds(), juce::Rectangle<int> (0, 612, 1651, 0)) << "position and width kept";
    EXPECT_EQ (dock.panel.getBounds(), juce::Rectangle<int> (0, 0, 1651, 978)) << "the panel keeps its full height";
}

TEST (MatrixDock, ReversingMidMoveContinuesFromTheCurrentHeight)
{
    MatrixDock dock;
    std::vector<int> reported;
    dock.hooks.onHeightChanged = [&] (int h) { reported.push_back (h); };
    dock.setBounds (0, 0, 1651, 0);
    dock.targetHeight = 978.0f;
    dock.hooks.clock = [] { return 0.0; }; // steps on time
    dock.startTimer (60000);
    for (int i = 0; i < 5; ++i)
        dock.timerCallback();
    const float reached = dock.currentHeight;
    EXPECT_NEAR (reached, 978.0f * (1.0f - std::pow (0.8f, 5.0f)), 0.01f);

    dock.targetHeight = 0.0f; // the lever thrown back: only the target changes
    EXPECT_TRUE (dock.isTimerRunning());
    dock.timerCallback();
    EXPECT_NEAR (dock.currentHeight, reached * 0.8f, 0.01f);
    EXPECT_EQ (reported.back(), (int) std::lround (reached * 0.8f));
}

TEST (MatrixDock, MovesInTheSameTimeWhenItsStepsComeLate)
{
    // A slow paint delays the timer, a busy machine bunches its calls: steps that come 8, 16, 50
    // or 120 ms apart all open and close the dock in about half a second of clock time.
    for (double periodMs : { 8.0, 16.0, 50.0, 120.0 })
        for (float from : { 0.0f, 978.0f })
        {
            MatrixDock dock;
            double now = 1000.0;
            dock.hooks.clock = [&now] { return now; };
            dock.setBounds (0, 0, 1651, (int) from);
            dock.currentHeight = from;
            dock.targetHeight = 978.0f - from;
            const double start = now;
            dock.startMoving();
            dock.startTimer (60000); // the steps are driven by hand
            for (int i = 0; i < 200 && dock.isTimerRunning(); ++i)
            {
                now += periodMs;
                dock.timerCallback();
            }
            EXPECT_FALSE (dock.isTimerRunning());
            EXPECT_EQ (dock.getHeight(), (int) (978.0f - from));
            const double took = now - start;
            EXPECT_GE (took, 400.0) << periodMs << " ms steps from " << from;
            EXPECT_LE (took, 600.0) << periodMs << " ms steps from " << from;
        }
}

TEST (MatrixDock, OpensAndClosesInTheSameStepsAtEveryGuiSize)
{
    // The move ends when less than 0.8 design pixels are left: a bigger GUI takes no more steps
    // (at 250 % a last step late by four ticks would put it past 0.6 s), a smaller none fewer.
    const struct { int width, height; } sizes[] = { { 825, 489 }, { 1651, 978 }, { 2750, 1629 }, { 4128, 2445 } };
    for (auto size : sizes)
        for (bool opening : { true, false })
        {
            MatrixDock dock;
            double now = 0.0;
            dock.hooks.clock = [&now] { return now; };
            const float from = opening ? 0.0f : (float) size.height;
            dock.setBounds (0, 0, size.width, (int) from);
            dock.currentHeight = from;
            dock.targetHeight = opening ? (float) size.height : 0.0f;
            dock.startMoving();
            dock.startTimer (60000); // the steps are driven by hand, each on time
            int steps = 0;
            for (; steps < 200 && dock.isTimerRunning(); ++steps)
            {
                now += 16.0;
                dock.timerCallback();
            }
            EXPECT_EQ (steps, 32) << size.width << (opening ? " opening" : " closing");
            EXPECT_EQ (dock.getHeight(), opening ? size.height : 0);
        }
}

TEST (MatrixDock, TargetEqualToTheCurrentHeightSnapsAtOnceAndStillReports)
{
    MatrixDock dock;
    int calls = 0, last = -1;
    dock.hooks.onHeightChanged = [&] (int h) { ++calls; last = h; };
    dock.setBounds (0, 0, 1100, 300);
    dock.currentHeight = dock.targetHeight = 300.0f;
    dock.startTimer (60000);
    dock.timerCallback();
    EXPECT_FALSE (dock.isTimerRunning());
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (last, 300);

    dock.hooks.onHeightChanged = nullptr; // an empty callback is skipped
    dock.targetHeight = 299.5f;
    dock.startTimer (60000);
    dock.timerCallback();
    EXPECT_EQ (dock.currentHeight, 299.5f);
}

TEST (MatrixDock, PanelKeepsTheCanvasAspectAtAnyWidth)
{
    MatrixDock dock;
    EXPECT_EQ (dock.openHeight, 978) << "the background picture's height until the owner sets it";
    EXPECT_TRUE (dock.isOpaque());
    const struct { int width; juce::Rectangle<int> panel; } rows[] = {
        { 1651, { 0, 0, 1651, 978 } }, { 1100, { 0, 0, 1100, 652 } }, { 550, { 0, 0, 550, 326 } },
        { 2750, { 0, 0, 2750, 1629 } }, { 0, { 0, 0, 0, 0 } },
    };
    for (auto& row : rows)
    {
        dock.setBounds (0, 10, row.width, 40);
        EXPECT_EQ (dock.panel.getBounds(), row.panel) << row.width;
    }
    // Inside the dock the panel scales from the dock's width.
    dock.setBounds (0, 0, 1100, 652);
    EXPECT_EQ (dock.panel.pads[0][0]->getWidth(), 26);
}

TEST (MatrixDock, AnimationStepsAndThePanelLayoutAllocateNothing)
{
    // The panel is laid out again while the dock animates: after the first layout, neither a step
    // nor a full layout of the 24 x 16 panel decodes or allocates anything.
    MatrixDock dock;
    dock.setBounds (0, 0, 1100, 652);
    dock.panel.setActiveChannels (16);
    dock.panel.setNumTaps (24);
    dock.panel.setChannelNames ({ "L", "R", "C", "LFE" });
    dock.panel.tapGainKnobs[3]->setValue (-6.0, juce::sendNotification);
    dock.panel.resized();
    dock.currentHeight = 652.0f;
    dock.targetHeight = 0.0f;
    dock.startTimer (60000);

    testing_support::ScopedAllocationCounter counter;
    for (int i = 0; i < 5; ++i)
    {
        dock.timerCallback();
        dock.panel.resized();
    }
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (dock.getHeight(), (int) std::lround (652.0f * std::pow (0.8f, 5.0f)));
}

// ---- theme pictures -----------------------------------------------------------------------------
TEST (MatrixDockThemes, EveryElementShowsItsThemePicture)
{
    ThemeRestorer restore;
    ValdrisAssets::chooseTheme (0);
    MatrixDock dock;
    dock.setBounds (0, 0, 1100, 652);
    auto& p = dock.panel;

    // A lit LED and a turned sticker before the change.
    p.constTimeOff = true;
    p.reverseOn = true;
    p.reloadThemeImages();
    p.tapGainKnobs[0]->setValue (6.0, juce::sendNotification);
    const auto turned = p.tapGainStickers[0].getTurn();

    struct Element
    {
        const char* what;
        std::function<juce::Image()> shown;
        const char* files[3]; // light, dark, orange denim
    };
    const Element elements[] = {
        { "tap LCD", [&] { return p.tapLcds[5]->getImage(); }, { "LCD_TapNumber.png", "LCD_TapNumber_Dark.png", "LCD_TapNumber_OrangeDenim.png" } },
        { "channel LCD", [&] { return p.channelLcds[5]->getImage(); }, { "LCD_ChannelName.png", "LCD_ChannelName_Dark.png", "LCD_ChannelName_OrangeDenim.png" } },
        { "tap-tempo pad", [&] { return p.tapTempoPad.getNormalImage(); }, { "TTPad_Rest_Cyan.png", "TTPad_Rest_Purple.png", "TTPad_Rest_OrangeDenim.png" } },
        { "repeat knob", [&] { return p.repeatKnob.getImage(); }, { "RepeatKnob.png", "RepeatKnob_Dark.png", "RepeatKnob_OrangeDenim.png" } },
        { "const-time LED off", [&] { return p.constTimeLedOffImage; }, { "1_LED_Off_Gold.png", "1_LED_Off_Green.png", "1_LED_Off_Gold.png" } },
        { "const-time LED (lit)", [&] { return p.constTimeLed.getImage(); }, { "2_LED_On_Gold.png", "2_LED_On_Green.png", "2_LED_On_Gold.png" } },
        { "reverse LED off", [&] { return p.reverseLedOffImage; }, { "1_LED_Off_Cyan.png", "1_LED_Off_Purple.png", "1_LED_Off_Cyan.png" } },
        { "reverse LED (lit)", [&] { return p.reverseLed.getImage(); }, { "2_LED_On_Cyan.png", "2_LED_On_Purple.png", "2_LED_On_Cyan.png" } },
        { "power, toggle off", [&] { return p.powerButton.getNormalImage(); }, { "PowerCyan_On.png", "PowerPurple_On.png", "PowerCyan_On.png" } },
        { "power, toggle on", [&] { return p.powerOffImage; }, { "PowerCyan_Off.png", "PowerPurple_Off.png", "PowerCyan_Off.png" } },
        { "fader", [&] { return p.pitchQualityFader.getImage(); }, { "Fader_Cyan.png", "Fader_Purple.png", "Fader_OrangeDenim.png" } },
        { "reset pitch", [&] { return p.resetPitchKnobsButton.getNormalImage(); }, { "ResetButton_Cyan.png", "ResetButton_Purple.png", "ResetButton_Cyan_OrangeDenim.png" } },
        { "reset gain", [&] { return p.resetGainKnobsButton.getNormalImage(); }, { "ResetButton_Gold.png", "ResetButton_Green.png", "ResetButton_Gold_OrangeDenim.png" } },
        { "clear pads", [&] { return p.clearPadsButton.getNormalImage(); }, { "Reset_Button.png", "Reset_Button_Dark.png", "Reset_Button.png" } },
        { "pad base (shown)", [&] { return p.pads[3][3]->getNormalImage(); }, { "Pad_Base.png", "Pad_Base_Dark.png", "Pad_Base.png" } },
        { "pad 2nd", [&] { return *p.pads[3][3]->onImage; }, { "Pad_Cyan.png", "Pad_Purple.png", "Pad_Cyan.png" } },
        { "pad 3rd", [&] { return *p.pads[3][3]->offsetImage; }, { "Pad_Gold.png", "Pad_Green.png", "Pad_Gold.png" } },
        { "pad 4th", [&] { return *p.pads[3][3]->offsetOutOfRangeImage; }, { "Pad_Red.png", "Pad_Red.png", "Pad_Red.png" } },
        { "pad 5th", [&] { return *p.pads[3][3]->reversedImage; }, { "Pad_Purple.png", "Pad_Cyan.png", "Pad_Purple.png" } },
        { "tap gain sticker", [&] { return p.tapGainStickers[2].getImage(); }, { "1_KnobSticker_Gold.png", "1_KnobSticker_Green.png", "1_KnobSticker_Gold_OrangeDenim.png" } },
        { "channel gain sticker", [&] { return p.channelGainStickers[2].getImage(); }, { "1_KnobSticker_Gold.png", "1_KnobSticker_Green.png", "1_KnobSticker_Gold_OrangeDenim.png" } },
        { "gain LED off", [&] { return p.channelGainLeds[2].getImage(); }, { "MatrixLEDCyan_Off.png", "1_MatrixLEDPurple_Off.png", "MatrixLEDCyan_Off.png" } },
        { "gain LED on", [&] { return p.tapGainLedOnImage; }, { "MatrixLEDCyan_On.png", "1_MatrixLEDPurple_On.png", "MatrixLEDCyan_On.png" } },
        { "channel pitch sticker", [&] { return p.channelPitchStickers[2].getImage(); }, { "1_KnobSticker_Cyan.png", "1_KnobSticker_Purple.png", "1_KnobSticker_Cyan.png" } },
        { "tap pitch sticker", [&] { return p.tapPitchStickers[2].getImage(); }, { "1_KnobSticker_Cyan.png", "1_KnobSticker_Purple.png", "1_KnobSticker_Cyan.png" } },
        { "pitch LED off", [&] { return p.tapPitchLeds[2].getImage(); }, { "MatrixLEDGold_Off.png", "1_MatrixLEDGreen_Off.png", "MatrixLEDGold_Off.png" } },
        { "pitch LED on", [&] { return p.channelPitchLedOnImage; }, { "MatrixLEDGold_On.png", "1_MatrixLEDGreen_On.png", "MatrixLEDGold_On.png" } },
        { "dock background", [&] { return dock.backgroundImage; }, { "MatrixUI_BG.png", "MatrixUI_BG_Dark.png", "MatrixUI_BG_OrangeDenim.png" } },
    };

    for (int theme : { 1, 2, 0 })
    {
        ASSERT_TRUE (ValdrisAssets::chooseTheme (theme));
        // The dock's next paint notices the new generation and reloads everything.
        dock.createComponentSnapshot (dock.getLocalBounds(), true, 0.25f);
        EXPECT_EQ (dock.lastThemeGeneration, gThemeGen.load());
        for (auto& e : elements)
        {
            const auto shown = e.shown();
            EXPECT_TRUE (shown.isValid()) << e.what << ", theme " << theme;
            EXPECT_EQ (shown, cachedUnder (e.files[theme])) << e.what << " should be " << e.files[theme] << " in theme " << theme;
        }
        EXPECT_EQ (p.tapGainStickers[0].getTurn(), turned) << "a turned knob keeps its angle";
    }
}

// ---- snapshots ----------------------------------------------------------------------------------
namespace
{
const char* const kThemeNames[] = { "Light", "Dark", "OrangeDenim" };

/** A busy matrix: pads in every look the mode allows, turned knobs, lit LEDs, names. */
void fill (Recorder& rec, kvdui::MatrixPanel& p, int taps, int channels, bool constTimeOn)
{
    juce::Random rng (7);
    for (int t = 0; t < 24; ++t)
        for (int ch = 0; ch < 16; ++ch)
        {
            const float v = rng.nextFloat();
            const bool diagonal = t == ch || t == ch + 8;
            int state = diagonal ? 2 : v < 0.7f ? 0 : 2;
            if (! constTimeOn && (diagonal ? (t % 3 == 0) : v > 0.85f))
                state = 1;
            rec.padState[(size_t) t][(size_t) ch] = state;
            rec.padOffsetState[(size_t) t][(size_t) ch] = (t + 2 * ch) % 5 == 0 ? 1 : (t * ch) % 9 == 4 ? 2 : 0;
        }
    for (int i = 0; i < 24; ++i)
    {
        rec.tapGain[(size_t) i] = i % 4 == 0 ? 0.0 : -30.0 + 3.5 * i;
        rec.tapPitch[(size_t) i] = i % 3 == 0 ? 0.0 : (double) ((i * 7) % 49 - 24);
    }
    for (int i = 0; i < 16; ++i)
    {
        rec.channelGain[(size_t) i] = i % 3 == 1 ? 0.0 : -50.0 + 7.0 * i;
        rec.channelPitch[(size_t) i] = i % 4 == 2 ? 0.0 : (double) ((i * 5) % 25 - 12);
    }
    rec.reverseAllowed = ! constTimeOn;
    rec.install (p);
    p.constTimeOff = ! constTimeOn;
    p.reverseOn = ! constTimeOn;
    p.reloadThemeImages(); // puts the LEDs in their states
    p.setActiveChannels (channels);
    p.setNumTaps (taps);
    p.setChannelNames ({ "L", "R", "C", "LFE", "LS", "RS", "LRS", "RRS", "LW", "RW", "LTF", "RTF", "LTM", "RTM", "LTR", "RTR" });
    p.repeatValue = 3;
    p.updateRepeatVisual();
    p.setPitchQualityStepInternal (1, false);
    p.resized();
}

juce::File writeSnapshot (const juce::Image& shot, const juce::String& name)
{
    const auto path = "matrix/" + name + ".png";
    EXPECT_TRUE (testing_support::writeSnapshotPng (shot, path));
    return testing_support::snapshotFile (path);
}

/** Which of the panel's five pad pictures a pad shows. */
int padLook (kvdui::MatrixPanel& p, int t, int ch)
{
    const auto shown = p.pads[(size_t) t][(size_t) ch]->getNormalImage();
    for (int i = 0; i < 5; ++i)
        if (shown == p.padImages[(size_t) i])
            return i;
    return -1;
}
} // namespace

TEST (MatrixDockSnapshots, OpenDockIn24x16And8x8InEveryTheme)
{
    ThemeRestorer restore;
    for (int theme = 0; theme < 3; ++theme)
    {
        ValdrisAssets::chooseTheme (theme);
        const struct { int taps, channels; bool constTimeOn; } layouts[] = { { 24, 16, true }, { 8, 8, false } };
        for (auto& layout : layouts)
        {
            MatrixDock dock;
            Recorder rec;
            dock.setBounds (0, 0, 1100, (int) std::lround (978.0f * 1100.0f / 1651.0f));
            dock.currentHeight = dock.targetHeight = (float) dock.getHeight();
            fill (rec, dock.panel, layout.taps, layout.channels, layout.constTimeOn);
            const auto shot = dock.createComponentSnapshot (dock.getLocalBounds(), true, 1.0f);
            const auto name = "MatrixDock_" + juce::String (layout.taps) + "x" + juce::String (layout.channels) + "_" + kThemeNames[theme];
            EXPECT_TRUE (writeSnapshot (shot, name).existsAsFile());

            // Every look the mode allows is on screen: Base, Cyan, Gold, Red with const-time
            // pitch on; Base, Cyan, Purple with it off.
            std::set<int> looks;
            for (int t = 0; t < layout.taps; ++t)
                for (int ch = 0; ch < layout.channels; ++ch)
                    looks.insert (padLook (dock.panel, t, ch));
            EXPECT_EQ (looks, layout.constTimeOn ? (std::set<int> { 0, 1, 2, 3 }) : (std::set<int> { 0, 1, 4 })) << name;

            // The pad pictures reach the screen: an unlit and a lit pad differ.
            auto centre = [&] (int t, int ch) { return shot.getPixelAt (dock.panel.pads[(size_t) t][(size_t) ch]->getBounds().getCentreX(),
                                                                          dock.panel.pads[(size_t) t][(size_t) ch]->getBounds().getCentreY()); };
            int offTap = 1;
            while (rec.padState[(size_t) offTap][0] != 0)
                ++offTap;
            EXPECT_NE (centre (0, 0), centre (offTap, 0)) << name; // (0, 0) is lit: it lies on the diagonal
        }
    }
}
} // namespace matrix_dock_test
