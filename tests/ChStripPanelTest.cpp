// The channel-strip panel against a real processor: layout, theme pictures, switches as host
// gestures, LEDs, meters, knob drags and the pictures a person sees.

#include "support/GestureRecorder.h"
#include "support/MouseEvents.h"
#include "support/Snapshots.h"
#include "support/TestHelpers.h"
#include "ui/ValdrisAssets.h"
#include "ui/ValdrisDesign.h"
#include "ui/panels/ChStripPanel.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <cmath>

namespace ch_strip_panel_test
{

namespace
{
using testing_support::makeProcessor;
using testing_support::pumpPostedMessages;
using testing_support::GestureRecorder;
using testing_support::mouseAt;

// Asks for both mouse flags, so a component counts as transparent only when neither it nor its
// children would take a click.
bool takesClicks (juce::Component& c)
{
    bool self = false, children = false;
    c.getInterceptsMouseClicks (self, children);
    return self || children;
}

/** A panel wired to a real processor through its hooks, as the editor wires it. */
struct ChStripPanelTest : public ::testing::Test
{
    // The order matters. The theme comes first because the panel loads its pictures when built,
    // the hooks are in place before the knobs are bound, and the closing tick brings switches,
    // LEDs and knobs into line with the processor.
    void SetUp() override
    {
        ValdrisAssets::chooseTheme (0);
        processor = makeProcessor();
        panel = std::make_unique<ChStripPanel>();
        // The three hooks keep a plain pointer to the processor, so they may not be called once it
        // is gone.
        panel->hooks.findParameter = [p = processor.get()] (const juce::String& id) { return p->apvts.getParameter (id); };
        panel->hooks.gateReductionDb = [p = processor.get()] { return p->published.gateGainReductionDb.load(); };
        panel->hooks.deEssReductionDb = [p = processor.get()] { return p->published.deEssGainReductionDb.load(); };
        for (auto& k : panel->knobBindings())
            panel->bindFloatKnob (*k.knob, k.paramID);
        // 137 is the design height of 205 scaled to this width: 205 * 1100 / 1651 = 136.6.
        panel->setSize (1100, 137);
        panel->syncFromProcessor();
    }

    // The panel goes first because its hooks point into the processor. The theme is shared by the
    // whole program, so it is put back for the tests that follow.
    void TearDown() override
    {
        panel.reset();
        processor.reset();
        ValdrisAssets::chooseTheme (0);
    }

    /** A host write (no gesture): normalised value of a real value. */
    void hostSet (const char* id, float real)
    {
        auto* p = processor->apvts.getParameter (id);
        // A failed assertion leaves only this helper, not the test that called it, so the test
        // runs on with the parameter unchanged.
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (real));
    }

    // The value in the parameter's own range, not normalised. For a bypass switch, below 0.5 means
    // the section is on.
    float raw (const char* id) const { return processor->apvts.getRawParameterValue (id)->load(); }

    /** A click as the button's own click path delivers it. */
    void click (juce::Button& b)
    {
        // triggerClick only posts a message. The click handler runs while the queue is pumped, so
        // checks made without the pump would still see the old state.
        b.triggerClick();
        pumpPostedMessages();
    }

    /** Master, sections and modes from the host, then one editor tick. */
    void setSwitches (bool master, bool gate, bool eq, bool deEss, bool modes)
    {
        // The four power parameters are bypasses, so on is written as 0. The mode parameters below
        // are not inverted: on is 1.
        hostSet (ParameterIds::chstripBypass, master ? 0.0f : 1.0f);
        hostSet (ParameterIds::gateBypass, gate ? 0.0f : 1.0f);
        hostSet (ParameterIds::eqBypass, eq ? 0.0f : 1.0f);
        hostSet (ParameterIds::deessBypass, deEss ? 0.0f : 1.0f);
        for (auto* id : { ParameterIds::expander, ParameterIds::gateFastattk, ParameterIds::eqB1Bell, ParameterIds::eqB4Bell, ParameterIds::deessShelf })
            hostSet (id, modes ? 1.0f : 0.0f);
        panel->syncFromProcessor();
    }

    // juce::Image compares by shared pixel data, not by content, so this holds only when the panel
    // and the lookup use the same loaded picture. Two empty images also compare equal, which is
    // why the theme test checks validity separately.
    static bool shows (const juce::ImageComponent& c, const char* name) { return c.getImage() == ValdrisAssets::get (name); }
    static bool shows (juce::ImageButton& b, const char* name) { return b.getNormalImage() == ValdrisAssets::get (name); }

    // Counts lit elements wherever they sit. Tests that care about the fill direction check each
    // element by its index instead.
    int litCount (const std::array<juce::ImageComponent, 6>& meter, const char* litName) const
    {
        int n = 0;
        for (auto& led : meter)
            n += shows (led, litName) ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order, so the panel would go before the processor even
    // without TearDown.
    std::unique_ptr<KorvaneDelayAudioProcessor> processor;
    std::unique_ptr<ChStripPanel> panel;
};
} // namespace

// ---- layout -----------------------------------------------------------------------------------
TEST (ChStripPanelLayout, DesignRectanglesAtFullAndDoubleWidth)
{
    // No processor or hooks are needed here, since placing the children depends on the panel's
    // size alone.
    ChStripPanel panel;
    // The ring, disc and cap of a concentric knob share one design rectangle, so several children
    // name the same entry. The bands are sampled: between them the rows cover a ring, a disc, a
    // cap and every Q knob.
    const std::pair<juce::Component*, const char*> table[] = {
        { &panel.masterPowerButton, "masterPowerButton" }, { &panel.gatePowerButton, "gatePowerButton" },
        { &panel.gatePowerLed, "gatePowerLed" },           { &panel.gateRangeKnob, "gateRangeKnob" },
        { &panel.gateThresholdKnob, "gateThresholdKnob" }, { &panel.gateReleaseKnob, "gateReleaseKnob" },
        { &panel.expanderButton, "expanderButton" },       { &panel.expanderLed, "expanderLed" },
        { &panel.fastAttackButton, "fastAttackButton" },   { &panel.fastAttackLed, "fastAttackLed" },
        { &panel.eqPowerButton, "eqPowerButton" },         { &panel.eqPowerLed, "eqPowerLed" },
        { &panel.eqBands[0].freqKnob, "eqBand1" },         { &panel.eqBands[0].gainKnob, "eqBand1" },
        { &panel.eqBands[0].cap, "eqBand1" },              { &panel.eqBands[0].qKnob, "eqBand1Q" },
        { &panel.band1BellButton, "band1BellButton" },     { &panel.band1BellLed, "band1BellLed" },
        { &panel.eqBands[1].freqKnob, "eqBand2" },         { &panel.eqBands[1].qKnob, "eqBand2Q" },
        { &panel.eqBands[2].gainKnob, "eqBand3" },         { &panel.eqBands[2].qKnob, "eqBand3Q" },
        { &panel.eqBands[3].cap, "eqBand4" },              { &panel.eqBands[3].qKnob, "eqBand4Q" },
        { &panel.band4BellButton, "band4BellButton" },     { &panel.band4BellLed, "band4BellLed" },
        { &panel.deEssPowerButton, "deEssPowerButton" },   { &panel.deEssPowerLed, "deEssPowerLed" },
        { &panel.deEssFreqKnob, "deEssKnob" },             { &panel.deEssAmountKnob, "deEssKnob" },
        { &panel.deEssCap, "deEssKnob" },                  { &panel.deEssQKnob, "deEssQKnob" },
        { &panel.deEssSplitButton, "deEssSplitButton" },   { &panel.deEssSplitLed, "deEssSplitLed" },
    };

    for (int factor : { 1, 2 })
    {
        // 1651 by 205 is the design size, so both factors scale by a whole number and no rounding
        // can hide a wrong rectangle.
        panel.setSize (1651 * factor, 205 * factor);
        for (auto& [c, id] : table)
        {
            const auto r = ValdrisDesign::get (ValdrisDesign::kChannelStrip, id);
            EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (r.x, r.y, r.w, r.h) * factor) << id << " x" << factor;
        }
        for (int i = 0; i < 6; ++i)
        {
            // Elements are 32 pixels high but only 24 apart, so neighbours overlap by 8. Element 0
            // is at the top, y = 25, and element 5 at 25 + 120 = 145.
            EXPECT_EQ (panel.gateMeter[(size_t) i].getBounds(), juce::Rectangle<int> (364, 25 + 24 * i, 32, 32) * factor);
            EXPECT_EQ (panel.deEssMeter[(size_t) i].getBounds(), juce::Rectangle<int> (1527, 25 + 24 * i, 32, 32) * factor);
        }
    }
}

TEST (ChStripPanelLayout, ScaledWidthsRoundEachValueOnItsOwn)
{
    ChStripPanel panel;
    // Each x, y, width and height is multiplied by width / 1651 and rounded separately. The first
    // gate meter element is 364, 25, 32, 32 in the design: at 1100 the scale is 0.6663, giving
    // 242.5, 16.7 and 21.3, so 243, 17, 21, 21. At 550 it gives 121.3, 8.3 and 10.7, so 121, 8,
    // 11, 11.
    const struct { int width; juce::Component* c; juce::Rectangle<int> expected; } table[] = {
        { 1100, &panel.masterPowerButton,    { 43, 50, 32, 32 } },
        { 1100, &panel.gatePowerLed,         { 89, 44, 21, 21 } },
        { 1100, &panel.fastAttackLed,        { 207, 88, 22, 22 } },
        { 1100, &panel.eqBands[0].gainKnob,  { 398, 29, 105, 105 } },
        { 1100, &panel.eqBands[1].freqKnob,  { 504, 1, 105, 105 } },
        { 1100, &panel.eqBands[3].qKnob,     { 781, 97, 26, 26 } },
        { 1100, &panel.deEssCap,             { 911, 29, 105, 105 } },
        { 1100, &panel.deEssSplitLed,        { 877, 100, 21, 21 } },
        { 1100, &panel.gateMeter[0],         { 243, 17, 21, 21 } },
        { 1100, &panel.gateMeter[5],         { 243, 97, 21, 21 } },
        { 1100, &panel.deEssMeter[3],        { 1017, 65, 21, 21 } },
        { 550,  &panel.masterPowerButton,    { 21, 25, 16, 16 } },
        { 550,  &panel.gatePowerLed,         { 44, 22, 11, 11 } },
        { 550,  &panel.fastAttackLed,        { 103, 44, 11, 11 } },
        { 550,  &panel.eqBands[0].freqKnob,  { 199, 15, 53, 53 } },
        { 550,  &panel.eqBands[1].cap,       { 252, 1, 53, 53 } },
        { 550,  &panel.eqBands[3].qKnob,     { 390, 49, 13, 13 } },
        { 550,  &panel.deEssAmountKnob,      { 456, 15, 53, 53 } },
        { 550,  &panel.deEssSplitLed,        { 438, 50, 11, 11 } },
        { 550,  &panel.gateMeter[0],         { 121, 8, 11, 11 } },
        { 550,  &panel.gateMeter[5],         { 121, 48, 11, 11 } },
        { 550,  &panel.deEssMeter[3],        { 509, 32, 11, 11 } },
    };
    for (auto& row : table)
    {
        for (int height : { 0, 137, 400 }) // the height moves nothing
        {
            // Height 0 is included because a strip can be laid out while collapsed, and its
            // children must still keep their places and sizes.
            panel.setSize (row.width, height);
            EXPECT_EQ (row.c->getBounds(), row.expected) << row.width << " h" << height;
        }
    }
}

// ---- construction and theme pictures -----------------------------------------------------------
TEST (ChStripPanelTheme, PicturesPerThemeAndTheDisplayOnlyChildrenIgnoreTheMouse)
{
    // One picture name per role. Some roles serve more than one control: gateSticker is also
    // expected on the de-esser's Q knob, and splitLedOff on the unlit de-esser meter.
    struct Names { const char* background; const char* powerOff; const char* sectionButton; const char* modeButton;
                   const char* gateSticker; const char* bandRing; const char* bandDisc; const char* bandCap; const char* bandQ;
                   const char* deEssRing; const char* deEssDisc; const char* deEssCap; const char* modeLedOff; const char* splitLedOff; };
    // The EQ bands and the de-esser use the two theme colours the other way round: gold ring and
    // cyan disc for a band, cyan ring and gold disc for the de-esser. Mixing up the two sets would
    // therefore show.
    const Names light { "ChStripUI_BG.png", "PowerCyan_Off.png", "Reset_Button.png", "MeterSource_Button_Cyan.png",
                        "1_KnobSticker_Gold.png", "1_OuterKnob_Gold.png", "2_InnerKnob_Cyan.png", "3_KnobCap_STATIC_Cyan.png",
                        "1_KnobSticker_Cyan.png", "1_OuterKnob_Cyan.png", "2_InnerKnob_Gold.png", "3_KnobCap_STATIC_Gold.png",
                        "MatrixLEDGold_Off.png", "1_LED_Off_Cyan.png" };
    // Both unlit LED roles have the same picture in this theme, so only the light theme can tell
    // whether the panel confuses them.
    const Names dark { "ChStripUI_BG_Dark.png", "PowerPurple_Off.png", "Reset_Button_Dark.png", "ResetButton_Purple.png",
                       "1_KnobSticker_Green.png", "1_OuterKnob_Green.png", "2_InnerKnob_Purple.png", "3_KnobCap_STATIC_Purple.png",
                       "1_KnobSticker_Purple.png", "1_OuterKnob_Purple.png", "2_InnerKnob_Green.png", "3_KnobCap_STATIC_Green.png",
                       "1_LED_Off_Purple.png", "1_LED_Off_Purple.png" };
    // The orange-denim theme asks for the light names; the image cache maps them.
    const std::pair<int, const Names*> themes[] = { { 0, &light }, { 1, &dark }, { 2, &light } };

    for (auto& [theme, n] : themes)
    {
        // The theme is chosen before the panel is built and before any name is looked up, so both
        // sides of each comparison come from the same theme.
        ValdrisAssets::chooseTheme (theme);
        ChStripPanel panel; // loads its pictures when built
        const auto img = [] (const char* name) { return ValdrisAssets::get (name); };
        SCOPED_TRACE (theme);

        // Validity is checked first because a missing picture on both sides would pass the
        // equality check.
        EXPECT_TRUE (panel.backgroundImage.isValid());
        EXPECT_EQ (panel.backgroundImage, img (n->background));
        // An opaque component promises to paint its whole area, and JUCE then skips what lies
        // behind it. The background picture has to keep that promise.
        EXPECT_TRUE (panel.isOpaque());
        EXPECT_EQ (panel.masterPowerButton.getNormalImage(), img (n->powerOff));
        for (auto* b : { &panel.gatePowerButton, &panel.eqPowerButton, &panel.deEssPowerButton })
            EXPECT_EQ (b->getNormalImage(), img (n->sectionButton));
        for (auto* b : { &panel.expanderButton, &panel.fastAttackButton, &panel.band1BellButton, &panel.band4BellButton, &panel.deEssSplitButton })
            EXPECT_EQ (b->getNormalImage(), img (n->modeButton));
        for (auto* k : { &panel.gateRangeKnob, &panel.gateThresholdKnob, &panel.gateReleaseKnob, &panel.deEssQKnob })
            EXPECT_EQ (k->image, img (n->gateSticker));
        for (auto& band : panel.eqBands)
        {
            EXPECT_EQ (band.freqKnob.image, img (n->bandRing));
            EXPECT_EQ (band.gainKnob.image, img (n->bandDisc));
            EXPECT_EQ (band.cap.getImage(), img (n->bandCap));
            EXPECT_EQ (band.qKnob.image, img (n->bandQ));
            // The cap lies over the middle of the disc. If it took the mouse, drags begun at the
            // centre would never reach the gain knob.
            EXPECT_FALSE (takesClicks (band.cap));
        }
        EXPECT_EQ (panel.deEssFreqKnob.image, img (n->deEssRing));
        EXPECT_EQ (panel.deEssAmountKnob.image, img (n->deEssDisc));
        EXPECT_EQ (panel.deEssCap.getImage(), img (n->deEssCap));
        EXPECT_EQ (panel.expanderLed.getImage(), img (n->modeLedOff));
        EXPECT_EQ (panel.deEssSplitLed.getImage(), img (n->splitLedOff));
        EXPECT_EQ (panel.fastAttackLed.getImage(), img ("2_LED_White_Off.png"));
        EXPECT_EQ (panel.gatePowerLed.getImage(), img ("1_LED_Off_Green.png"));
        for (auto& led : panel.deEssMeter)
            EXPECT_EQ (led.getImage(), img (n->splitLedOff));

        // Every picture the panel shows exists in this theme.
        for (auto& k : panel.knobBindings())
            EXPECT_TRUE (k.knob->image.isValid()) << k.paramID;
        for (auto* c : { &panel.gatePowerLed, &panel.expanderLed, &panel.fastAttackLed, &panel.eqPowerLed, &panel.band1BellLed,
                         &panel.band4BellLed, &panel.deEssPowerLed, &panel.deEssSplitLed, &panel.deEssCap })
        {
            EXPECT_TRUE (c->getImage().isValid());
            EXPECT_FALSE (takesClicks (*c));
        }
        for (auto& led : panel.gateMeter)
            EXPECT_FALSE (takesClicks (led));
        // The button must not flip a toggle state of its own on a click. The panel's masterOn,
        // kept in step with the parameter, is the state that counts.
        EXPECT_FALSE (panel.masterPowerButton.getClickingTogglesState());
    }
    // There is no fixture here to restore the theme, and the loop ends with the dark and
    // orange-denim themes having been chosen.
    ValdrisAssets::chooseTheme (0);
}

TEST_F (ChStripPanelTest, ThemeChangeWhileTheMasterIsOffShowsTheNewOffPictureAndDarkLeds)
{
    // The sections and modes are all on, so dark LEDs below can only come from the master being
    // off.
    setSwitches (false, true, true, true, true);
    ValdrisAssets::chooseTheme (1);
    // No tick follows, so the reload itself has to choose the pictures that suit the current
    // switch state and not leave the old theme's until the next tick.
    panel->reloadThemeImages();
    EXPECT_TRUE (shows (panel->masterPowerButton, "PowerPurple_Off.png"));
    for (auto* led : { &panel->gatePowerLed, &panel->eqPowerLed, &panel->deEssPowerLed })
        EXPECT_TRUE (shows (*led, "1_LED_Off_Green.png"));
    for (auto* led : { &panel->expanderLed, &panel->band1BellLed, &panel->band4BellLed, &panel->deEssSplitLed })
        EXPECT_TRUE (shows (*led, "1_LED_Off_Purple.png"));
    EXPECT_TRUE (shows (panel->fastAttackLed, "2_LED_White_Off.png"));
}

// ---- concentric knobs ---------------------------------------------------------------------------
TEST_F (ChStripPanelTest, ConcentricPairsTakeTheMouseByRingDiscAndCap)
{
    // Radii in design pixels of the 158-pixel knob pictures: the ring between the disc and 72,
    // the disc inside 48, the cap (drawn, but ignoring the mouse) inside 22.
    panel->setVisible (true);
    for (int width : { 1651, 1100 })
    {
        // The whole-number division gives 136 for a width of 1100, one less than the fixture's
        // 137. That does no harm, as the height does not affect the layout.
        panel->setSize (width, 205 * width / 1651);
        const float s = (float) width / 1651.0f;
        struct Pair { const char* name; RotatingImageLayer* ring; RotatingImageLayer* disc; };
        const Pair pairs[] = {
            { "band 1", &panel->eqBands[0].freqKnob, &panel->eqBands[0].gainKnob },
            { "band 2", &panel->eqBands[1].freqKnob, &panel->eqBands[1].gainKnob },
            { "band 3", &panel->eqBands[2].freqKnob, &panel->eqBands[2].gainKnob },
            { "band 4", &panel->eqBands[3].freqKnob, &panel->eqBands[3].gainKnob },
            { "de-esser", &panel->deEssFreqKnob, &panel->deEssAmountKnob },
        };
        for (auto& pair : pairs)
        {
            // Ring and disc have the same bounds, so one centre serves both.
            const auto centre = pair.ring->getBounds().toFloat().getCentre();
            // Angles in radians, clockwise from the top. Slanting directions are included so that
            // a square hit area would not pass for a round one.
            for (double turn : { 0.0, 0.7, 2.1, 4.0, 5.5 })
            {
                const auto at = [&] (float designRadius)
                {
                    // Screen y grows downward, hence the minus: turn 0 points straight up. The
                    // radius is in design pixels and is scaled to the current width.
                    const auto p = centre + juce::Point<float> ((float) std::sin (turn), (float) -std::cos (turn)) * designRadius * s;
                    // Returns the topmost child that accepts the point, as a real mouse event
                    // would find it. It finds nothing in an invisible component, which is why the
                    // panel was made visible.
                    return panel->getComponentAt (p.roundToInt());
                };
                // 60 lies between the disc's 48 and the ring's 72, 35 within the disc, and 10
                // within the cap's 22, where the disc must answer through the cap.
                EXPECT_EQ (at (60.0f), pair.ring) << pair.name << " ring, width " << width << " turn " << turn;
                EXPECT_EQ (at (35.0f), pair.disc) << pair.name << " disc, width " << width << " turn " << turn;
                EXPECT_EQ (at (10.0f), pair.disc) << pair.name << " under the cap, width " << width << " turn " << turn;
                EXPECT_EQ (at (0.0f), pair.disc) << pair.name << " centre, width " << width;
                // 78 is still inside the picture, whose half width is 79, but beyond the ring's
                // 72. A plain rectangular hit test would fail here.
                EXPECT_NE (at (78.0f), pair.ring) << pair.name << " outside, width " << width;
                EXPECT_NE (at (78.0f), pair.disc) << pair.name << " outside, width " << width;
            }
        }
    }
}

// ---- switches as host gestures ---------------------------------------------------------------
TEST_F (ChStripPanelTest, ClickSequencesWriteTheirGesturesInOrder)
{
    struct Row
    {
        const char* name;
        bool master, gate, eq, deEss, modes; // starting state, from the host
        // Pointers to members name the buttons without tying the table to one panel object. They
        // are resolved against the fixture's panel when clicked.
        std::vector<juce::ImageButton ChStripPanel::*> clicks;
        // The recorder's whole text: begin, value and end for each parameter, joined in the order
        // they happened. An extra or missing write fails the row just as a wrong value does.
        const char* gestures;
    };
    // A click flips the section's own parameter, whatever its LED shows. Only when that turns the
    // section on while the master is off does a second gesture follow for the master, and it
    // begins after the first has ended, so gestures never nest. In the EQ row EQ_BYPASS goes from
    // 1 to 0 and closes, then CHSTRIP_BYPASS does the same. Turning a section off, or using a mode
    // switch, writes one gesture only.
    const Row table[] = {
        { "gate on with the master on", true, false, false, false, false, { &ChStripPanel::gatePowerButton },
          "GATE_BYPASS begin | GATE_BYPASS 0.0000 | GATE_BYPASS end" },
        { "EQ on with the master off switches the master on after it", false, false, false, false, false, { &ChStripPanel::eqPowerButton },
          "EQ_BYPASS begin | EQ_BYPASS 0.0000 | EQ_BYPASS end | CHSTRIP_BYPASS begin | CHSTRIP_BYPASS 0.0000 | CHSTRIP_BYPASS end" },
        { "de-esser on under a dark master: first click switches it off, the second both on", false, false, false, true, false,
          { &ChStripPanel::deEssPowerButton, &ChStripPanel::deEssPowerButton },
          "DEESS_BYPASS begin | DEESS_BYPASS 1.0000 | DEESS_BYPASS end"
          " | DEESS_BYPASS begin | DEESS_BYPASS 0.0000 | DEESS_BYPASS end | CHSTRIP_BYPASS begin | CHSTRIP_BYPASS 0.0000 | CHSTRIP_BYPASS end" },
        { "master off leaves the sections alone", true, true, true, true, true, { &ChStripPanel::masterPowerButton },
          "CHSTRIP_BYPASS begin | CHSTRIP_BYPASS 1.0000 | CHSTRIP_BYPASS end" },
        { "master on", false, true, false, false, false, { &ChStripPanel::masterPowerButton },
          "CHSTRIP_BYPASS begin | CHSTRIP_BYPASS 0.0000 | CHSTRIP_BYPASS end" },
        { "gate off does not touch the master", true, true, false, false, false, { &ChStripPanel::gatePowerButton },
          "GATE_BYPASS begin | GATE_BYPASS 1.0000 | GATE_BYPASS end" },
        { "mode switches write while their section and the master are off", false, false, false, false, false,
          { &ChStripPanel::expanderButton, &ChStripPanel::fastAttackButton, &ChStripPanel::band1BellButton,
            &ChStripPanel::band4BellButton, &ChStripPanel::deEssSplitButton },
          "EXPANDER begin | EXPANDER 1.0000 | EXPANDER end | GATE_FASTATTK begin | GATE_FASTATTK 1.0000 | GATE_FASTATTK end"
          " | EQ_B1_SHELF begin | EQ_B1_SHELF 1.0000 | EQ_B1_SHELF end | EQ_B4_SHELF begin | EQ_B4_SHELF 1.0000 | EQ_B4_SHELF end"
          " | DEESS_SHELF begin | DEESS_SHELF 1.0000 | DEESS_SHELF end" },
        { "mode switch off", true, true, true, true, true, { &ChStripPanel::band4BellButton },
          "EQ_B4_SHELF begin | EQ_B4_SHELF 0.0000 | EQ_B4_SHELF end" },
    };

    for (auto& row : table)
    {
        // The starting state is written before the recorder exists, so these host writes stay out
        // of the recorded text. Each row gets a new recorder and so starts empty.
        setSwitches (row.master, row.gate, row.eq, row.deEss, row.modes);
        GestureRecorder recorder (*processor);
        for (auto button : row.clicks)
            click ((*panel).*button);
        EXPECT_EQ (recorder.text(), juce::String (row.gestures)) << row.name;
    }
}

TEST_F (ChStripPanelTest, SwitchStatesFollowTheClicksAndTheNextTick)
{
    // Master off + EQ off: one click lights the EQ LED and the power button.
    setSwitches (false, false, false, false, false);
    // There is no tick between this click and the checks, so the click itself must update the
    // panel's flags, its pictures and both parameters.
    click (panel->eqPowerButton);
    EXPECT_TRUE (panel->masterOn);
    EXPECT_TRUE (panel->eqOn);
    EXPECT_TRUE (shows (panel->masterPowerButton, "PowerCyan_On.png"));
    EXPECT_TRUE (shows (panel->eqPowerLed, "2_LED_On_Green.png"));
    EXPECT_LT (raw (ParameterIds::eqBypass), 0.5f);
    EXPECT_LT (raw (ParameterIds::chstripBypass), 0.5f);

    // Master off: section parameters unchanged, every LED and both meters dark.
    setSwitches (true, true, true, true, true);
    // Both levels are past the last step of their meters, so all six elements light in each.
    processor->published.gateGainReductionDb.store (80.0f);
    processor->published.deEssGainReductionDb.store (50.0f);
    panel->syncFromProcessor();
    EXPECT_EQ (litCount (panel->gateMeter, "2_LED_On_Green.png"), 6);
    EXPECT_EQ (litCount (panel->deEssMeter, "2_LED_On_Cyan.png"), 6);

    click (panel->masterPowerButton);
    // The levels are still 80 and 50 dB at this tick, so the dark meters checked below come from
    // the master switch and not from a fall in the reduction.
    panel->syncFromProcessor();
    EXPECT_FALSE (panel->masterOn);
    EXPECT_TRUE (shows (panel->masterPowerButton, "PowerCyan_Off.png"));
    // Below 0.5 means not bypassed: the sections are still on in the processor although their LEDs
    // are dark.
    for (auto* id : { ParameterIds::gateBypass, ParameterIds::eqBypass, ParameterIds::deessBypass })
        EXPECT_LT (raw (id), 0.5f) << id;
    for (auto* id : { ParameterIds::expander, ParameterIds::gateFastattk, ParameterIds::eqB1Bell, ParameterIds::eqB4Bell, ParameterIds::deessShelf })
        EXPECT_GE (raw (id), 0.5f) << id;
    for (auto* led : { &panel->gatePowerLed, &panel->eqPowerLed, &panel->deEssPowerLed })
        EXPECT_TRUE (shows (*led, "1_LED_Off_Green.png"));
    for (auto* led : { &panel->expanderLed, &panel->band1BellLed, &panel->band4BellLed })
        EXPECT_TRUE (shows (*led, "MatrixLEDGold_Off.png"));
    EXPECT_TRUE (shows (panel->fastAttackLed, "2_LED_White_Off.png"));
    EXPECT_TRUE (shows (panel->deEssSplitLed, "1_LED_Off_Cyan.png"));
    EXPECT_EQ (litCount (panel->gateMeter, "2_LED_On_Green.png"), 0);
    EXPECT_EQ (litCount (panel->deEssMeter, "2_LED_On_Cyan.png"), 0);

    // Master on again: the LEDs come back from the unchanged sections.
    click (panel->masterPowerButton);
    // Again without a tick: the click alone has to relight the LEDs from the section states the
    // panel kept.
    for (auto* led : { &panel->gatePowerLed, &panel->eqPowerLed, &panel->deEssPowerLed })
        EXPECT_TRUE (shows (*led, "2_LED_On_Green.png"));
    EXPECT_TRUE (shows (panel->expanderLed, "MatrixLEDGold_On.png"));

    // Host automation shows within one tick.
    hostSet (ParameterIds::gateBypass, 1.0f);
    // The panel does not react to the host write itself. It reads the parameters on a tick, so
    // gateOn changes here.
    panel->syncFromProcessor();
    EXPECT_FALSE (panel->gateOn);
    EXPECT_TRUE (shows (panel->gatePowerLed, "1_LED_Off_Green.png"));
}

TEST_F (ChStripPanelTest, LedTruthTableOverEverySwitchCombination)
{
    // section and mode are bit numbers in the flags. A mode of -1 marks a section's own power LED,
    // which has no further condition.
    struct Led { juce::ImageComponent* led; int section; int mode; const char* lit; const char* unlit; };
    // Flag bits: 0 gate, 1 eq, 2 de-esser, 3 expander, 4 fast attack, 5 bell 1, 6 bell 4, 7 split; master separately.
    const Led leds[] = {
        { &panel->gatePowerLed,  0, -1, "2_LED_On_Green.png",   "1_LED_Off_Green.png" },
        { &panel->eqPowerLed,    1, -1, "2_LED_On_Green.png",   "1_LED_Off_Green.png" },
        { &panel->deEssPowerLed, 2, -1, "2_LED_On_Green.png",   "1_LED_Off_Green.png" },
        { &panel->expanderLed,   0,  3, "MatrixLEDGold_On.png", "MatrixLEDGold_Off.png" },
        { &panel->fastAttackLed, 0,  4, "2_LED_White_On.png",   "2_LED_White_Off.png" },
        { &panel->band1BellLed,  1,  5, "MatrixLEDGold_On.png", "MatrixLEDGold_Off.png" },
        { &panel->band4BellLed,  1,  6, "MatrixLEDGold_On.png", "MatrixLEDGold_Off.png" },
        { &panel->deEssSplitLed, 2,  7, "2_LED_On_Cyan.png",    "1_LED_Off_Cyan.png" },
    };
    // The position in this array is the bit number, so the order must match the list of flag bits
    // above. The first three are bypasses and are written inverted.
    const char* const params[] = { ParameterIds::gateBypass, ParameterIds::eqBypass, ParameterIds::deessBypass, ParameterIds::expander, ParameterIds::gateFastattk, ParameterIds::eqB1Bell, ParameterIds::eqB4Bell, ParameterIds::deessShelf };

    for (int master = 0; master < 2; ++master)
    {
        // One panel runs through all 2 * 256 = 512 combinations without being rebuilt, so an LED
        // left over from the previous combination would also be caught.
        for (int bits = 0; bits < 256; ++bits)
        {
            hostSet (ParameterIds::chstripBypass, master ? 0.0f : 1.0f);
            for (int b = 0; b < 8; ++b)
            {
                const bool on = (bits >> b) & 1;
                hostSet (params[b], b < 3 ? (on ? 0.0f : 1.0f) : (on ? 1.0f : 0.0f));
            }
            panel->syncFromProcessor();
            for (auto& l : leds)
            {
                // A mode LED needs the master, its section and its mode. With the master on and
                // bits 9, gate and expander are set and both LEDs light. With bits 8 the gate is
                // off, so the expander LED stays dark although its mode is on.
                const bool lit = master && ((bits >> l.section) & 1) && (l.mode < 0 || ((bits >> l.mode) & 1));
                EXPECT_TRUE (shows (*l.led, lit ? l.lit : l.unlit)) << "master " << master << " bits " << bits << " led " << l.lit;
            }
        }
    }
}

TEST_F (ChStripPanelTest, DarkThemeLedPictures)
{
    ValdrisAssets::chooseTheme (1);
    // The reload comes before the switches are turned on, so the lit pictures shown later must
    // have been taken from the new theme as well.
    panel->reloadThemeImages();
    setSwitches (true, true, true, true, true);
    // 3 dB reaches the first two thresholds of the de-esser meter, 1 and 3 dB, hence two lit
    // elements.
    processor->published.deEssGainReductionDb.store (3.0f);
    panel->syncFromProcessor();
    for (auto* led : { &panel->expanderLed, &panel->band1BellLed, &panel->band4BellLed, &panel->deEssSplitLed })
        EXPECT_TRUE (shows (*led, "2_LED_On_Purple.png"));
    EXPECT_EQ (litCount (panel->deEssMeter, "2_LED_On_Purple.png"), 2);
    EXPECT_TRUE (shows (panel->masterPowerButton, "PowerPurple_On.png"));
}

// ---- meters -------------------------------------------------------------------------------------
TEST_F (ChStripPanelTest, GateMeterFillsUpwardInSixEqualSteps)
{
    // Each element covers 80 / 6 = 13.33 dB and the count rounds up: 13.33 is still within the
    // first step and 13.34 begins the second, while exactly 40 gives three and 40.01 four. At 0.05
    // dB or less nothing lights, values past 80 stay at six, and a value that is not a number
    // lights none.
    const struct { float db; int lit; } table[] = {
        { -3.0f, 0 }, { 0.0f, 0 }, { 0.05f, 0 }, { 0.06f, 1 }, { 13.33f, 1 }, { 13.34f, 2 }, { 26.67f, 3 },
        { 40.0f, 3 }, { 40.01f, 4 }, { 53.34f, 5 }, { 66.67f, 6 }, { 80.0f, 6 }, { 120.0f, 6 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
    };
    setSwitches (true, true, false, false, false);
    for (auto& row : table)
    {
        processor->published.gateGainReductionDb.store (row.db);
        panel->syncFromProcessor();
        // Element 0 is at the top, so the meter fills from the highest index. With two lit these
        // are elements 4 and 5.
        for (int j = 0; j < 6; ++j)
            EXPECT_TRUE (shows (panel->gateMeter[(size_t) j], j >= 6 - row.lit ? "2_LED_On_Green.png" : "1_LED_Off_Green.png"))
                << row.db << " dB, element " << j;
    }

    // The gate stays on here, so only the master can keep the meter dark at full reduction.
    setSwitches (false, true, false, false, false);
    processor->published.gateGainReductionDb.store (80.0f);
    panel->syncFromProcessor();
    EXPECT_EQ (litCount (panel->gateMeter, "2_LED_On_Green.png"), 0);
}

TEST_F (ChStripPanelTest, DeEsserMeterHangsFromTheTopAtFixedThresholds)
{
    // The thresholds are 1, 3, 6, 9, 12 and 18 dB, and reaching one is enough: 2.99 lights one
    // element, 3.0 two. The last step is wider, so 17.9 still shows five. Negative reduction shows
    // none.
    const struct { float db; int lit; } table[] = {
        { 0.0f, 0 }, { 0.99f, 0 }, { 1.0f, 1 }, { 2.99f, 1 }, { 3.0f, 2 }, { 6.0f, 3 }, { 9.0f, 4 }, { 12.0f, 5 },
        { 17.9f, 5 }, { 18.0f, 6 }, { 50.0f, 6 }, { -1.0f, 0 },
    };
    setSwitches (true, false, false, true, false);
    for (auto& row : table)
    {
        processor->published.deEssGainReductionDb.store (row.db);
        panel->syncFromProcessor();
        // This meter fills from the top, opposite to the gate's: with two lit these are elements 0
        // and 1.
        for (int j = 0; j < 6; ++j)
            EXPECT_TRUE (shows (panel->deEssMeter[(size_t) j], j < row.lit ? "2_LED_On_Cyan.png" : "1_LED_Off_Cyan.png"))
                << row.db << " dB, element " << j;
    }

    setSwitches (false, false, false, true, false);
    processor->published.deEssGainReductionDb.store (50.0f);
    panel->syncFromProcessor();
    EXPECT_EQ (litCount (panel->deEssMeter, "2_LED_On_Cyan.png"), 0);
}

// ---- knobs ----------------------------------------------------------------------------------------
TEST_F (ChStripPanelTest, KnobsTurnToTheirParametersOnEveryTick)
{
    // 150 degrees either side of straight up, in radians. A value of 0.25 therefore turns the knob
    // to -150 + 0.25 * 300 = -75 degrees.
    const double start = -2.6179938779914944, end = 2.6179938779914944;
    for (auto& k : panel->knobBindings())
    {
        auto* p = processor->apvts.getParameter (k.paramID);
        ASSERT_NE (p, nullptr) << k.paramID;
        for (float v : { 0.0f, 0.25f, 1.0f })
        {
            p->setValueNotifyingHost (v);
            panel->syncFromProcessor();
            // Compares with the value the parameter reports, not with v, so a parameter that snaps
            // to steps is still judged by what it holds.
            EXPECT_NEAR (k.knob->angle, start + p->getValue() * (end - start), 1e-6) << k.paramID;
        }
    }
}

TEST_F (ChStripPanelTest, DragIsOneClampedGestureEvenWhileTheStripIsHidden)
{
    panel->setVisible (false);
    // The mouse handlers are called directly below, so neither visibility nor a hit test stands in
    // the way. What is tested is that the drag does not depend on the strip's height.
    panel->setSize (1100, 0);

    auto& knob = panel->eqBands[1].gainKnob;
    auto* gain = processor->apvts.getParameter (ParameterIds::eqB2Gain);
    gain->setValueNotifyingHost (0.5f);
    // The tick puts the knob at 0.5, the value from which the drag is measured.
    panel->syncFromProcessor();

    // Created after the starting value is written, so the text begins with the drag.
    GestureRecorder recorder (*processor);
    const juce::Point<float> c (50.0f, 50.0f);
    knob.mouseDown (mouseAt (knob, c));
    knob.mouseDrag (mouseAt (knob, c + juce::Point<float> (0.0f, -50.0f))); // up a tenth of a turn
    // The end stop is written once as 1.0000. Without the clamp the drag would send a value
    // outside 0 to 1.
    knob.mouseDrag (mouseAt (knob, c + juce::Point<float> (0.0f, -2000.0f))); // far past the end

    // A tick while the knob is held: the host's automation does not move it, the others follow.
    auto* q = processor->apvts.getParameter (ParameterIds::eqB2Q);
    // The recorder hears host writes too, so both of these appear in the expected text inside the
    // open gesture, without a begin or end of their own.
    gain->setValueNotifyingHost (0.1f);
    q->setValueNotifyingHost (0.75f);
    // Taken after the host write but before the tick, so the check below shows that the tick
    // leaves a held knob alone. Equality is exact because nothing may touch the angle.
    const double heldAngle = knob.angle;
    panel->syncFromProcessor();
    EXPECT_EQ (knob.angle, heldAngle);
    EXPECT_NEAR (panel->eqBands[1].qKnob.getProportion(), q->getValue(), 1e-6);

    knob.mouseUp (mouseAt (knob, c + juce::Point<float> (0.0f, -2000.0f)));

    // 500 pixels make a full turn, so 50 pixels are a tenth of one, 36 degrees. Of the 300-degree
    // range that is 0.12, and the value goes from 0.5 to 0.62.
    const double firstStep = 0.5 + 50.0 * juce::MathConstants<double>::twoPi / 500.0 / (2.0 * 2.6179938779914944);
    const juce::String expected = "EQ_B2_GAIN begin | EQ_B2_GAIN " + juce::String (firstStep, 4)
                                  + " | EQ_B2_GAIN 1.0000 | EQ_B2_GAIN 0.1000 | EQ_B2_Q 0.7500 | EQ_B2_GAIN end";
    EXPECT_EQ (recorder.text(), expected);

    // Released: the next tick turns it again.
    panel->syncFromProcessor();
    // The host's 0.1 was written during the drag and not shown. With the knob released the tick
    // reads it, and the knob leaves its end stop.
    EXPECT_NEAR (knob.getProportion(), gain->getValue(), 1e-6);
}

// ---- without hooks, and with parameters the plug-in does not have --------------------------------
TEST (ChStripPanelHooks, WithoutHooksSwitchesFlipLocallyAndTicksDoNothing)
{
    ValdrisAssets::chooseTheme (0);
    ChStripPanel panel;
    // With no hooks set, a tick has to return without calling an empty function and leave the
    // panel as it was built.
    panel.syncFromProcessor();
    EXPECT_FALSE (panel.masterOn);

    panel.gatePowerButton.triggerClick();
    pumpPostedMessages();
    EXPECT_TRUE (panel.gateOn);
    EXPECT_TRUE (panel.masterOn); // a section power switch still switches the master on
    EXPECT_EQ (panel.masterPowerButton.getNormalImage(), ValdrisAssets::get ("PowerCyan_On.png"));
    EXPECT_EQ (panel.gatePowerLed.getImage(), ValdrisAssets::get ("2_LED_On_Green.png"));

    panel.syncFromProcessor(); // nothing to read: the clicked state stays
    // A tick that treated the missing hook like a missing parameter would set this to false, as
    // the next test expects when a hook is set but finds nothing.
    EXPECT_TRUE (panel.gateOn);

    // Knob callbacks send nothing and the knob keeps its angle until something moves it.
    panel.bindFloatKnob (panel.gateRangeKnob, ParameterIds::gateRange);
    // Angle 0 is the middle of the range, not its start, and binding without a parameter does not
    // move the knob.
    EXPECT_EQ (panel.gateRangeKnob.angle, 0.0);
    // Calling an empty std::function throws, so these calls also show that binding fills in all
    // three callbacks even when there is no parameter to drive.
    panel.gateRangeKnob.onDragStart();
    panel.gateRangeKnob.onAngleChanged (1.0, 0.7f);
    panel.gateRangeKnob.onDragEnd();
}

TEST (ChStripPanelHooks, MissingParametersReadFalseAndHalfCountsAsOnForModesOffForSections)
{
    // Stand-in parameters: plain floats 0..1, so a raw value of exactly 0.5 is possible.
    juce::AudioParameterFloat master (ParameterIds::chstripBypass, "m", 0.0f, 1.0f, 0.0f);
    // The parameters are declared before the panel, so they outlive it and the references held by
    // its hook stay valid.
    juce::AudioParameterFloat gate (ParameterIds::gateBypass, "g", 0.0f, 1.0f, 0.5f);
    juce::AudioParameterFloat expander (ParameterIds::expander, "e", 0.0f, 1.0f, 0.5f);
    ChStripPanel panel;
    panel.hooks.findParameter = [&] (const juce::String& id) -> juce::RangedAudioParameter*
    {
        if (id == ParameterIds::chstripBypass) return &master;
        if (id == ParameterIds::gateBypass) return &gate;
        if (id == ParameterIds::expander) return &expander;
        return nullptr;
    };
    // These are set to true first, so finding them false after the tick proves that the tick wrote
    // them.
    panel.eqOn = panel.deEssOn = panel.band1BellOn = true;
    panel.syncFromProcessor();
    EXPECT_TRUE (panel.masterOn);
    // Both kinds of switch read 0.5 or more as set. For the gate that sets the bypass, so the
    // section is off, while for the expander it sets the mode itself, so it is on.
    EXPECT_FALSE (panel.gateOn);     // 0.5 is bypassed for a section
    EXPECT_TRUE (panel.expanderOn);  // and on for a mode
    EXPECT_FALSE (panel.eqOn);       // missing: false, bypass or not
    EXPECT_FALSE (panel.deEssOn);
    EXPECT_FALSE (panel.band1BellOn);

    // A switch without a parameter flips until the next tick; the EQ power still turns the master on.
    master.setValueNotifyingHost (1.0f);
    // The tick takes in the master's bypass, so the EQ click below finds the master off and has
    // something to switch on.
    panel.syncFromProcessor();
    panel.eqPowerButton.triggerClick();
    pumpPostedMessages();
    EXPECT_TRUE (panel.eqOn);
    EXPECT_TRUE (panel.masterOn);
    // The master has a parameter, so its change is written through and lasts, unlike the EQ's,
    // which exists only in the panel.
    EXPECT_EQ (master.get(), 0.0f);
    panel.syncFromProcessor();
    // The tick reads the missing EQ parameter as false again and undoes the click.
    EXPECT_FALSE (panel.eqOn);

    // A knob bound to a missing ID never moves and sends nothing.
    panel.bindFloatKnob (panel.deEssQKnob, "NO_SUCH_PARAM");
    // The angle is set by hand to a value no tick would produce here, so it shows whether the tick
    // moves the knob.
    panel.deEssQKnob.setAngle (1.0);
    panel.syncFromProcessor();
    EXPECT_EQ (panel.deEssQKnob.angle, 1.0);
}

// ---- press effect ------------------------------------------------------------------------------
TEST (ChStripPanelPress, SwitchShrinksWhilePressedAndRestoresOnRelease)
{
    ChStripPanel panel;
    // At the design size the scale is 1, so the button's bounds are its design rectangle.
    panel.setSize (1651, 205);
    auto& b = panel.expanderButton; // 35 x 35 at (136, 129): 33.775 rounds to 34, the centre stays
    const auto before = b.getBounds();
    // The press effect is called directly as a listener, without the button's own mouse handling,
    // so no click comes of it and no switch changes.
    panel.pressAnim.mouseDown (mouseAt (b, { 5.0f, 5.0f }));
    // The lost pixel comes off the right and bottom edges: the corner stays at 136, 129 and the
    // far edge moves from 171 to 170.
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (136, 129, 34, 34));
    EXPECT_LT (b.getAlpha(), 1.0f);
    // The property is there only during a press. One left behind after the release would carry an
    // old press over into the next.
    EXPECT_TRUE (b.getProperties().contains ("valdris_chstrip_press_orig_bounds"));
    panel.pressAnim.mouseUp (mouseAt (b, { 5.0f, 5.0f }));
    EXPECT_EQ (b.getBounds(), before);
    EXPECT_EQ (b.getAlpha(), 1.0f);
    EXPECT_FALSE (b.getProperties().contains ("valdris_chstrip_press_orig_bounds"));

    // An exit with no button held restores a press whose release was lost.
    panel.pressAnim.mouseDown (mouseAt (b, { 5.0f, 5.0f }));
    // The point is outside the button and the empty modifiers say that no mouse button is down, so
    // the press cannot still be going on.
    panel.pressAnim.mouseExit (mouseAt (b, { -5.0f, -5.0f }, {}));
    EXPECT_EQ (b.getBounds(), before);
}

// ---- pictures for a person --------------------------------------------------------------------------
TEST_F (ChStripPanelTest, WritesPicturesOfTheStripInEveryTheme)
{
    // Indexed by the theme number passed to chooseTheme, so the order must be the same.
    const char* const themeNames[] = { "Light", "Dark", "OrangeDenim" };
    const struct { bool master; float gateDb; float deEssDb; const char* label; } rows[] = {
        { true, 0.0f, 0.0f, "master on, meters 0 dB" },
        { true, 40.0f, 40.0f, "master on, meters 40 dB" },
        { true, 80.0f, 80.0f, "master on, meters 80 dB" },
        { false, 80.0f, 80.0f, "master off, meters 80 dB" },
    };
    // With a height of 137 each row takes 155 pixels including its label, and the four rows make a
    // sheet 620 pixels high.
    const int w = 1100, h = panel->getHeight(), labelH = 18;

    // Knobs away from their defaults, so each pointer shows.
    const float knobValues[] = { 0.2f, 0.8f, 0.35f, 0.1f, 0.9f, 0.5f, 0.3f, 0.25f, 0.7f, 0.6f, 0.5f, 0.4f, 0.85f, 0.7f, 0.2f, 0.45f, 0.15f, 0.65f };
    // Values are handed out in the order of knobBindings. There are 18 of them and the index is
    // not checked, so another binding needs another value in the array.
    int i = 0;
    for (auto& k : panel->knobBindings())
        processor->apvts.getParameter (k.paramID)->setValueNotifyingHost (knobValues[i++]);

    for (int theme = 0; theme < 3; ++theme)
    {
        ValdrisAssets::chooseTheme (theme);
        panel->reloadThemeImages();
        juce::Image sheet (juce::Image::RGB, w, (int) std::size (rows) * (h + labelH), true);
        juce::Graphics g (sheet);
        int y = 0;
        for (auto& row : rows)
        {
            setSwitches (row.master, true, true, true, true);
            // This comes after setSwitches, which turns every mode on and would overwrite it.
            hostSet (ParameterIds::eqB4Bell, 0.0f); // one mode off, to show both LED states
            processor->published.gateGainReductionDb.store (row.gateDb);
            processor->published.deEssGainReductionDb.store (row.deEssDb);
            // The tick inside setSwitches ran before the band 4 switch and the two levels were
            // written, so a second one is needed before the snapshot.
            panel->syncFromProcessor();
            g.setColour (juce::Colours::white);
            g.setFont (13.0f);
            g.drawText (juce::String (themeNames[theme]) + ": " + row.label, 6, y, w - 12, labelH, juce::Justification::centredLeft);
            // The panel is painted straight into an image, so no window is needed, and is placed
            // below its label.
            g.drawImageAt (panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f), 0, y + labelH);
            y += h + labelH;
        }
        const auto path = juce::String ("gallery/ChStrip_") + themeNames[theme] + ".png";
        // The write is asserted, because looking for the file after a failed write would tell
        // nothing new. TearDown still restores the theme if the test stops here.
        ASSERT_TRUE (testing_support::writeSnapshotPng (sheet, path));
        EXPECT_TRUE (testing_support::snapshotFile (path).existsAsFile());
    }
}
} // namespace ch_strip_panel_test
