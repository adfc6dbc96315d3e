// Mock-ups: the panels with their controls placed from the design table, per theme, so the whole
// face can be judged at once (review aid of the generator; the editor itself is built elsewhere).

#include "ArtGen.h"
#include "ui/ValdrisThemeMaps.h"
#include <map>

namespace artgen
{
using juce::String;
namespace D = ValdrisDesign;

namespace
{
// Resolves picture names for one theme and places the pictures. It only borrows the Graphics and
// the image map, so it must not outlive the mock-up function that creates it.
struct Sheet
{
    Graphics& g;
    const std::map<String, juce::Image>& images;
    int theme;

    // Translates a name for the theme, then looks up the picture. Theme 1 uses the dark map and
    // theme 2 the orange denim map; any other number keeps the name as given. Translation ignores
    // case, but the lookup in images does not, so names without an entry must match their key
    // exactly.
    juce::Image get (const String& name) const
    {
        String n = name;
        // Generic so that it accepts both tables whatever their type. The first matching entry
        // wins and its result is not translated again; without a match the name comes back
        // unchanged.
        auto walk = [&n] (const auto& table)
        {
            for (auto& p : table)
                if (n.equalsIgnoreCase (p.from))
                    return String (p.to);
            // Both returns must deduce the same type, which is why the match above is wrapped in
            // String.
            return n;
        };
        if (theme == 1) n = walk (ValdrisThemeMaps::kDarkMap);
        if (theme == 2) n = walk (ValdrisThemeMaps::kOrangeDenimMap);
        auto it = images.find (n);
        // An unknown picture gives a null image instead of an error, and put relies on that.
        return it != images.end() ? it->second : juce::Image();
    }

    void put (const String& name, Rectangle<float> r, float angleDeg = 0.0f) const
    {
        const auto img = get (name);
        // A picture that is missing is left out silently, so a gap in a mock-up points to a name
        // that was not found. The check also keeps the divisions below from seeing a zero size.
        if (! img.isValid())
            return;
        // Scales at the origin, moves to the target, then turns about the target's centre. Turning
        // first would skew a picture whose two scale factors differ. A picture 78 pixels wide in a
        // cell 39 wide is scaled by 0.5. Positive angles turn clockwise.
        const auto t = juce::AffineTransform::scale (r.getWidth() / (float) img.getWidth(), r.getHeight() / (float) img.getHeight())
                           .translated (r.getX(), r.getY())
                           .rotated (juce::degreesToRadians (angleDeg), r.getCentreX(), r.getCentreY());
        g.drawImageTransformed (img, t);
    }

    // Takes a rectangle from the design tables. dx and dy move it in the same units before
    // drawing, which lets a table with its own origin be placed elsewhere on the canvas.
    void put (const String& name, const D::Rect& r, float angleDeg = 0.0f, float dx = 0, float dy = 0) const
    {
        put (name, Rectangle<float> ((float) r.x + dx, (float) r.y + dy, (float) r.w, (float) r.h), angleDeg);
    }
};

void text (Graphics& g, juce::Typeface::Ptr face, const String& s, Rectangle<float> r, float h)
{
    g.setColour (juce::Colours::black);
    // Without a typeface the default font is used at the same height, so the mock-up can still be
    // made.
    if (face != nullptr) g.setFont (juce::Font (face).withHeight (h));
    else g.setFont (h);
    // Keeps the text on one line and may squeeze it to 60 percent of its width before it is cut
    // short.
    g.drawFittedText (s, r.toNearestInt(), juce::Justification::centred, 1, 0.6f);
}
} // namespace

// Builds the main window with the channel strip under it in one image. Pictures are painted in
// call order, so backgrounds come first and whatever lies on top comes later. Values, knob angles
// and lit LEDs are fixed samples; no state of a running plug-in is read.
juce::Image mockupMain (const std::map<String, juce::Image>& images, int theme, juce::Typeface::Ptr timer, juce::Typeface::Ptr arcade)
{
    juce::Image out (juce::Image::RGB, D::kCanvasWidth, D::kMainPanelHeight + D::kChannelStripHeight, true);
    Graphics g (out);
    g.setImageResamplingQuality (Graphics::highResamplingQuality);
    const Sheet s { g, images, theme };
    // Short lookup in the main window table. The top bar and channel strip have tables of their
    // own and do not go through it.
    auto R = [] (const char* id) { return D::get (D::kMainWindow, id); };

    // The size is written out and does not follow the canvas constants used for the image above,
    // so a change of layout has to be made in both places.
    s.put ("MainUI_BG.png", Rectangle<float> (0, 0, 1651, 630));

    // Top bar.
    const struct { const char* id; const char* img; } bar[] = {
        { "powerButton", "Switch_On.png" }, { "undoButton", "UndoButton.png" }, { "redoButton", "RedoButton.png" },
        { "prevPresetButton", "PrevPresetButton.png" }, { "nextPresetButton", "NextPresetButton.png" },
        { "selectPresetButton", "SelectPresetButton.png" }, { "savePresetButton", "SavePresetButton.png" },
        { "lockButton", "LockMenuButton.png" }, { "abButton", "ABSelectButton.png" }, { "analogButton", "AnalogProfileButton.png" },
        { "menuButton", "MainMenuButton.png" } };
    for (auto& b : bar)
        s.put (b.img, D::get (D::kTopBar, b.id));
    // The frame of the read-out is given in full and then reduced, which keeps the text 10 pixels
    // off the sides and 2 off the top and bottom.
    text (g, arcade, "Factory: Dotted Eighths Wide", Rectangle<float> (415, 8, 814, 34).reduced (10, 2), 30.0f);
    text (g, arcade, "A", Rectangle<float> (1451, 8, 42, 34), 30.0f);

    // Meters under the glass.
    for (int ch = 0; ch < D::kMeterChannels; ++ch)
    {
        // Gives neighbouring channels clearly different levels between 8 and 31: channels 0 to 4
        // get 8, 15, 22, 29 and 12.
        const int level = 8 + (ch * 7) % 24;
        for (int k = 0; k < D::kMeterLedsPerChannel; ++k)
        {
            const bool on = k < level;
            // LEDs 0 to 19 are cyan, 20 to 27 gold and the rest red. A level of 29 lights 0 to 28,
            // so just the lowest red one is on.
            const String col = k >= 28 ? "Red" : k >= 20 ? "Gold" : "Cyan";
            // Segments are counted from the bottom while y grows downwards, hence the minus. The
            // step of 5 equals the height, so they touch without a gap.
            s.put ((on ? "2_MeterBar_On_" : "1_MeterBar_Off_") + col + ".png",
                   Rectangle<float> ((float) D::meterColumnX (ch), (float) (D::kMeterBottomY - 5 * k), 36, 5));
        }
    }
    // Has to follow the LEDs, because it lies over them.
    s.put ("MeterGlass.png", R ("meterGlass"));

    // Knob stacks.
    s.put ("InputGainKnob_Gold.png", R ("inputGainKnob"), -40);
    s.put ("OutputGainKnob_Cyan.png", R ("outputGainKnob"), 10);
    // The three layers of a stack share one rectangle. a1 turns the ring and a2 the disc; the cap
    // is never turned. A null ring marks a knob without an outer layer, and its a1 is then
    // ignored.
    struct Stack { const char* id; const char* ring; const char* disc; const char* cap; float a1, a2; };
    const Stack stacks[] = {
        { "crossfeedMixKnob", "1_OuterKnob_Gold.png", "2_InnerKnob_Cyan.png", "3_KnobCap_STATIC_Cyan.png", -90, 60 },
        { "predelayDelayKnob", "1_OuterKnob_Gold.png", "2_InnerKnob_Cyan.png", "3_KnobCap_STATIC_Cyan.png", -120, 35 },
        { "decayKnob", nullptr, "2_InnerKnob_Cyan.png", "3_KnobCap_STATIC_Cyan.png", 0, 80 },
        { "filterKnob", "1_OuterKnob_Cyan.png", "2_InnerKnob_Gold.png", "3_KnobCap_STATIC_Gold.png", 120, -110 },
        { "modKnob", "1_OuterKnob_Cyan.png", "2_InnerKnob_Gold.png", "3_KnobCap_STATIC_Gold.png", -30, 45 },
        { "tremKnob", "1_OuterKnob_Cyan.png", "2_InnerKnob_Gold.png", "3_KnobCap_STATIC_Gold.png", 60, -20 },
    };
    for (auto& st : stacks)
    {
        // Largest layer first, otherwise the ring would cover the disc and cap.
        if (st.ring != nullptr) s.put (st.ring, R (st.id), st.a1);
        s.put (st.disc, R (st.id), st.a2);
        s.put (st.cap, R (st.id));
    }
    text (g, timer, "-60.0", Rectangle<float> (523, 208, 89, 33), 30.0f);
    text (g, timer, "4", Rectangle<float> (525, 258, 86, 31), 28.0f);
    text (g, timer, "120.00", Rectangle<float> (1311, 381, 259, 66), 58.0f);

    // A colour picked by theme here still passes through the name maps in get, so the maps can
    // change it again.
    const String stickA = theme == 1 ? "1_KnobSticker_Purple.png" : "1_KnobSticker_Cyan.png";
    for (auto id : { "pgfdGateCountKnob", "pgfdGlideKnob", "feedbackKnob", "bpmKnob" })
        s.put (stickA, R (id), 30);
    for (auto id : { "epoxyKnob.threshold", "epoxyKnob.makeup", "epoxyKnob.ratio", "epoxyKnob.link", "epoxyKnob.attack", "epoxyKnob.release", "epoxyKnob.sidechain" })
        s.put ("1_KnobSticker_Gold.png", R (id), -45);

    // Buttons and LEDs.
    for (auto id : { "meterClearButton", "meterSourceButton", "dynPowerButton" })
        s.put ("Reset_Button.png", R (id));
    // This button has a purple version in the dark theme, so it is kept out of the loop above.
    s.put (theme == 1 ? "ResetButton_Purple.png" : "Reset_Button.png", R ("chStripToggleButton"));
    for (auto id : { "timeModeButton", "syncToHostButton", "helpButton", "fxSelect1Button", "fxSelect2Button" })
        s.put ("SelectorButton.png", R (id));
    s.put ("KillPad.png", R ("dryKillButton"));
    s.put ("KillPad.png", R ("wetKillButton"));
    s.put ("2_LED_On_Gold.png", R ("timeModeLed"));
    s.put ("1_LED_Off_Cyan.png", R ("syncToHostLed"));
    s.put ("1_LED_Off_Cyan.png", R ("helpButtonLed"));
    s.put ("2_LED_On_Cyan.png", R ("chorusLed"));
    s.put ("1_LED_Off_Cyan.png", R ("modLed"));
    s.put ("1_LED_Off_Gold.png", R ("tremLed"));
    s.put ("2_LED_On_Gold.png", R ("vibLed"));
    s.put ("MatrixLEDCyan_On.png", R ("dynPowerLed"));
    s.put ("MatrixLEDGold_On.png", R ("umbrellaLed"));
    s.put ("MatrixLEDGold_Off.png", R ("epoxyAutoReleaseLed"));
    s.put ("MatrixLEDGold_Off.png", R ("epoxyScFilterLed"));
    s.put ("2_LED_On_Cyan.png", R ("meterSourceLed.output"));
    s.put ("1_LED_Off_Cyan.png", R ("meterSourceLed.compressor"));
    s.put ("1_LED_Red_Off.png", R ("meterSourceLed.limiter"));
    s.put ("1_LED_Off_Cyan.png", R ("meterSourceLed.input"));
    s.put ("SpringButton_Hiding.png", R ("matrixDockButton"));
    s.put ("ResetButton_Gold.png", R ("pedalOpenButton"));
    const String lpfSel = theme == 1 ? "ResetButton_Green.png" : theme == 2 ? "ResetButton_Cyan_OrangeDenim.png" : "MeterSource_Button_Cyan.png";
    const String hpfSel = theme == 1 ? "ResetButton_Purple.png" : "ResetButton_Gold.png";
    // Shows one pressed selector in each row, number 1 for the high-pass and number 2 for the
    // low-pass. A pressed selector has its own rectangle, so the function changes and not just the
    // picture.
    for (int i = 0; i < D::kSlopeSelectorCount; ++i)
    {
        s.put (hpfSel, i == 1 ? D::hpfSlopeSelectorPressed (i) : D::hpfSlopeSelector (i));
        s.put (lpfSel, i == 2 ? D::lpfSlopeSelectorPressed (i) : D::lpfSlopeSelector (i));
    }
    for (auto c : { "predelay", "tremolo", "vibrato" })
    {
        // The id is joined in a temporary String, and toRawUTF8 points into it. That is valid only
        // until the end of the statement, so the pointer must not be stored for later use.
        s.put ("ResetButton_Gold.png", R ((String ("altClock.") + c).toRawUTF8()));
        s.put ("MatrixLEDGold_Off.png", R ((String ("altClockLed.") + c).toRawUTF8()));
    }
    const char* cloud[] = { "L", "R", "C", "LFE", "LS", "RS", "LRS", "RRS", "LW", "RW", "LTF", "RTF", "LTM", "RTM", "LTR", "RTR" };
    for (int i = 0; i < 16; ++i)
    {
        // Steps of 5 visit all 16 groups without a repeat, because 5 and 16 share no factor: 0, 5,
        // 10, 15, 4 and so on. Neighbours in the cloud thus get groups that lie apart in the
        // table.
        const auto& gc = D::kPgfdGroups[(i * 5) % 16];
        // Positions 0 to 9 show group colours, 10 and 11 the unavailable LED and 12 to 15 the
        // unassigned one. The test for 12 must come first, since 10 would catch those as well.
        const String file = i >= 12 ? D::kPgfdUnassignedLed : i >= 10 ? D::kPgfdUnavailableLed : (theme == 1 ? gc.ledFileDark : gc.ledFile);
        s.put (file, R ((String ("pgfdCloud.") + cloud[i]).toRawUTF8()));
    }
    s.put ("2_LED_White_On.png", R ("pgfdPresetButton"));
    s.put ("1_LED_Off_Cyan.png", R ("pgfdRetraceButton"));

    // Channel strip below.
    const bool dark = theme == 1;
    // The strip's table counts from its own top edge, so everything in it is moved down by the
    // height of the main panel.
    const float y0 = (float) D::kMainPanelHeight;
    // Places a strip control and adds y0. Rectangles computed by hand below bypass it and have to
    // add y0 themselves.
    auto C = [&] (const char* id, const String& file, float angle = 0.0f)
    {
        s.put (file, D::get (D::kChannelStrip, id), angle, 0.0f, y0);
    };
    s.put (dark ? "ChStripUI_BG_Dark.png" : "ChStripUI_BG.png", Rectangle<float> (0, y0, 1651, 205));
    C ("masterPowerButton", dark ? "PowerPurple_On.png" : "PowerCyan_On.png");
    for (auto id : { "gatePowerButton", "eqPowerButton", "deEssPowerButton" })
        C (id, dark ? "Reset_Button_Dark.png" : "Reset_Button.png");
    for (auto id : { "expanderButton", "fastAttackButton", "band1BellButton", "band4BellButton", "deEssSplitButton" })
        C (id, dark ? "ResetButton_Purple.png" : "MeterSource_Button_Cyan.png");
    for (auto id : { "gatePowerLed", "eqPowerLed", "deEssPowerLed" })
        C (id, "2_LED_On_Green.png");
    C ("expanderLed", dark ? "1_LED_Off_Purple.png" : "MatrixLEDGold_Off.png");
    C ("band1BellLed", dark ? "1_LED_Off_Purple.png" : "MatrixLEDGold_On.png");
    C ("band4BellLed", dark ? "1_LED_Off_Purple.png" : "MatrixLEDGold_Off.png");
    C ("fastAttackLed", "2_LED_White_Off.png");
    C ("deEssSplitLed", dark ? "1_LED_Off_Purple.png" : "1_LED_Off_Cyan.png");
    // The gate column is lit from index 4 and the de-esser column from index 3, so the two show
    // different readings.
    for (int i = 0; i < D::kChStripMeterCount; ++i)
    {
        s.put (i >= 4 ? "2_LED_On_Green.png" : "1_LED_Off_Green.png", Rectangle<float> ((float) D::kGateMeterX, y0 + (float) D::chStripMeterY (i), 32, 32));
        s.put (i >= 3 ? (dark ? "2_LED_On_Purple.png" : "2_LED_On_Cyan.png") : (dark ? "1_LED_Off_Purple.png" : "1_LED_Off_Cyan.png"),
               Rectangle<float> ((float) D::kDeEssMeterX, y0 + (float) D::chStripMeterY (i), 32, 32));
    }
    for (auto id : { "gateRangeKnob", "gateThresholdKnob", "gateReleaseKnob" })
        C (id, dark ? "1_KnobSticker_Green.png" : "1_KnobSticker_Gold.png", 40);
    // Each band is a three-layer stack in one rectangle, drawn ring, disc, cap. Its separate Q
    // knob has the band's id with a Q appended, as in eqBand1Q.
    for (auto b : { "eqBand1", "eqBand2", "eqBand3", "eqBand4" })
    {
        C (b, dark ? "1_OuterKnob_Green.png" : "1_OuterKnob_Gold.png", -60);
        C (b, dark ? "2_InnerKnob_Purple.png" : "2_InnerKnob_Cyan.png", 30);
        C (b, dark ? "3_KnobCap_STATIC_Purple.png" : "3_KnobCap_STATIC_Cyan.png");
        C ((String (b) + "Q").toRawUTF8(), dark ? "1_KnobSticker_Purple.png" : "1_KnobSticker_Cyan.png", -20);
    }
    // Same layering as the bands with the two colours swapped, so ring and disc exchange their
    // hues in both colour sets.
    C ("deEssKnob", dark ? "1_OuterKnob_Purple.png" : "1_OuterKnob_Cyan.png", 50);
    C ("deEssKnob", dark ? "2_InnerKnob_Green.png" : "2_InnerKnob_Gold.png", -70);
    C ("deEssKnob", dark ? "3_KnobCap_STATIC_Green.png" : "3_KnobCap_STATIC_Gold.png");
    C ("deEssQKnob", dark ? "1_KnobSticker_Green.png" : "1_KnobSticker_Gold.png");
    return out;
}

// Builds the matrix panel: a grid of 24 taps by 16 channels with controls on all four sides. The
// grid is computed here, while the controls around it come from the design table. Apart from the
// name maps in get, the theme changes nothing.
juce::Image mockupMatrix (const std::map<String, juce::Image>& images, int theme, juce::Typeface::Ptr timer, juce::Typeface::Ptr arcade)
{
    juce::Image out (juce::Image::RGB, D::kCanvasWidth, D::kMatrixPanelHeight, true);
    Graphics g (out);
    g.setImageResamplingQuality (Graphics::highResamplingQuality);
    const Sheet s { g, images, theme };
    auto R = [] (const char* id) { return D::get (D::kMatrixPanel, id); };
    s.put ("MatrixUI_BG.png", Rectangle<float> (0, 0, 1651, 978));

    // u is the cell size and X0, Y0 the grid's upper left corner. The far edges follow from them:
    // XR = 357 + 24 * 39 = 1293 and YB = 177 + 16 * 39 = 801. q is the gap between the grid and
    // the knobs, k the size of the LEDs beyond them.
    const int u = 39, X0 = 357, Y0 = 177, XR = X0 + 24 * u, YB = Y0 + 16 * u, q = 12, k = 20;
    const char* padNames[] = { "Pad_Base.png", "Pad_Cyan.png", "Pad_Gold.png", "Pad_Red.png", "Pad_Purple.png" };
    // The fixed seed gives the same pad pattern on each run, so two mock-ups can be compared
    // directly.
    Rng rng (5);
    for (int t = 0; t < 24; ++t)
        for (int ch = 0; ch < 16; ++ch)
        {
            // Drawn for every cell, even where the diagonals ignore it, so changing the diagonals
            // does not disturb the other pads.
            const float v = rng.unit();
            // State is an index into padNames. Two cyan diagonals are forced, the second 8 taps
            // later, so channel 15 has pads at taps 15 and 23. Elsewhere about 80 percent stay
            // plain, 8 are cyan, 5 purple, 4 gold and 3 red: a v of 0.9 gives state 4, purple.
            const int state = (t == ch || t == ch + 8) ? 1 : v < 0.8f ? 0 : v < 0.88f ? 1 : v < 0.93f ? 4 : v < 0.97f ? 2 : 3;
            s.put (padNames[state], Rectangle<float> ((float) (X0 + t * u), (float) (Y0 + ch * u), (float) u, (float) u));
        }
    const char* names[] = { "L", "R", "C", "LFE", "Ls", "Rs", "Lrs", "Rrs", "Lw", "Rw", "Ltf", "Rtf", "Ltm", "Rtm", "Ltr", "Rtr" };
    for (int i = 0; i < 24; ++i)
    {
        const float x = (float) (X0 + i * u);
        // The column is stacked upwards from the grid: knob at 177 - 39 - 12 = 126, LED at 106,
        // number display at 71. The angle only spreads the knobs, from -100 up to 99 degrees.
        s.put ("1_KnobSticker_Gold.png", Rectangle<float> (x, (float) (Y0 - u - q), 39, 39), (float) ((i * 37) % 200 - 100));
        s.put (i % 5 == 0 ? "MatrixLEDCyan_On.png" : "MatrixLEDCyan_Off.png", Rectangle<float> (x + 9, (float) (Y0 - u - q - k), 20, 20));
        s.put ("LCD_TapNumber.png", Rectangle<float> (x + 2, (float) (Y0 - u - q - k - 35), 35, 35));
        // Taps are counted from 1 and padded to two digits, so they run from 01 to 24.
        text (g, timer, String (i + 1).paddedLeft ('0', 2), Rectangle<float> (x + 2, (float) (Y0 - u - q - k - 35) + 4, 35, 31), 19.0f);
        // Below the grid the order is mirrored: knob at 801 + 12 = 813, then the LED directly
        // under it at 852.
        s.put ("1_KnobSticker_Cyan.png", Rectangle<float> (x, (float) (YB + q), 39, 39), (float) ((i * 53) % 160 - 80));
        s.put (i % 7 == 0 ? "MatrixLEDGold_On.png" : "MatrixLEDGold_Off.png", Rectangle<float> (x + 9, (float) (YB + q + 39), 20, 20));
    }
    for (int i = 0; i < 16; ++i)
    {
        const float y = (float) (Y0 + i * u);
        // Rows extend outwards in the same way. On the left the knob is at 357 - 39 - 12 = 306,
        // the LED at 286 and the name display, 82 wide, at 204.
        s.put ("1_KnobSticker_Gold.png", Rectangle<float> ((float) (X0 - u - q), y, 39, 39), (float) ((i * 41) % 180 - 90));
        s.put (i % 4 == 0 ? "MatrixLEDCyan_On.png" : "MatrixLEDCyan_Off.png", Rectangle<float> ((float) (X0 - u - q - k), y + 9, 20, 20));
        s.put ("LCD_ChannelName.png", Rectangle<float> ((float) (X0 - u - q - k - 82), y + 1, 82, 36));
        text (g, arcade, names[i], Rectangle<float> ((float) (X0 - u - q - k - 82), y + 3, 82, 34), 28.0f);
        // On the right the knob starts at 1293 + 12 = 1305 and its LED at 1344; there is no
        // display on this side.
        s.put ("1_KnobSticker_Cyan.png", Rectangle<float> ((float) (XR + q), y, 39, 39), (float) ((i * 29) % 140 - 70));
        s.put (i % 6 == 0 ? "MatrixLEDGold_On.png" : "MatrixLEDGold_Off.png", Rectangle<float> ((float) (XR + q + 39), y + 9, 20, 20));
    }

    s.put ("JogWheel.png", R ("jogWheel"), 25);
    s.put ("LCD_TapNumber.png", R ("tapCountLabel"));
    // Read-out text must follow its display picture, and its rectangle is written out here instead
    // of being taken from the table.
    text (g, timer, "24", Rectangle<float> (1415, 594, 116, 50), 45.0f);
    s.put ("TTPad_Rest_Cyan.png", R ("tapTempoPad"));
    s.put ("RepeatKnob.png", R ("repeatKnob"), -60);
    text (g, timer, "3", Rectangle<float> (225, 87, 66, 27), 27.0f);
    s.put ("SelectorButton.png", R ("constTimeSwitch"));
    s.put ("SelectorButton.png", R ("reverseSwitch"));
    s.put ("2_LED_On_Gold.png", R ("constTimeLed"));
    s.put ("1_LED_Off_Cyan.png", R ("reverseLed"));
    s.put ("PowerCyan_On.png", R ("powerButton"));
    s.put ("Fader_Cyan.png", R ("pitchQualityFader.MidQ"));
    s.put ("ResetButton_Cyan.png", R ("resetPitchKnobsButton"));
    s.put ("ResetButton_Gold.png", R ("resetGainKnobsButton"));
    s.put ("Reset_Button.png", R ("clearPadsButton"));
    return out;
}

// Shows the pedal alone at twice its size, on the background picture named by the caller.
juce::Image mockupPedal (const std::map<String, juce::Image>& images, const String& bg)
{
    juce::Image out (juce::Image::RGB, 296 * 2, 471 * 2, true);
    Graphics g (out);
    // The backing shows wherever the pedal pictures leave the canvas uncovered.
    g.fillAll (juce::Colour (0xFF2A2D31));
    g.setImageResamplingQuality (Graphics::highResamplingQuality);
    // Theme 0 leaves names untranslated, so the pictures below are named in the exact version
    // wanted.
    const Sheet s { g, images, 0 };
    // Lets the main window's coordinates be used unchanged: point (884, 47) lands on (0, 0), and
    // (1180, 518) on the far corner (592, 942). The offsets are doubled because the move is
    // applied after the scaling.
    g.addTransform (juce::AffineTransform::scale (2.0f).translated (-884.0f * 2.0f, -47.0f * 2.0f));
    auto R = [] (const char* id) { return D::get (D::kMainWindow, id); };
    s.put (bg, R ("pedalBackground"));
    for (auto id : { "pedalKnob.spread", "pedalKnob.delay", "pedalKnob.depth" })
        s.put ("Pedal_Knob.png", R (id), 40);
    // The chorus selector is moved by 2 units up and left, which is 4 pixels in the doubled image.
    // The 0 is the angle, needed to reach the two offsets.
    s.put ("ResetButton_Gold_OrangeDenim.png", R ("pedalEffectSelector.chorus"), 0, -2, -2);
    s.put ("ResetButton_Cyan.png", R ("pedalEffectSelector.mod"));
    s.put ("ResetButton_Cyan.png", R ("pedalEffectSelector.tremolo"));
    s.put ("ResetButton_Gold_OrangeDenim.png", R ("pedalEffectSelector.vibrato"));
    s.put ("Reset_Button.png", R ("pedalWaveButton"));
    s.put ("Sinewave01.png", R ("pedalWaveDisplay"));
    s.put ("Stomp_Button.png", R ("pedalCloseButton"));
    return out;
}
} // namespace artgen
