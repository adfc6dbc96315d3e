/*
 * Draws the channel strip and keeps its controls in step with the plug-in's parameters in both
 * directions. Static tables tie the buttons, flags, parameters, LEDs and pictures together, and
 * the loops work from those tables. User input goes outward as host gestures, while the periodic
 * syncFromProcessor brings parameter values back into knob angles, switch flags, LEDs and meters.
 * The flags must be current before the LEDs and meters are refreshed, because an unlit master
 * darkens all of them. Records of what was last shown spare the tick needless work, so a theme
 * reload has to reset the picture records.
 */
#include "ChStripPanel.h"
#include "ui/ButtonImages.h"
#include "ui/PreparedImageComponent.h"
#include "ui/PressEffects.h"
#include "ui/ValdrisAssets.h"
#include "ui/ValdrisDesign.h"
#include "params/ParameterIds.h"
#include <cmath>

const juce::Identifier ChStripPanel::LocalPressAnim::kOrigBoundsID { "valdris_chstrip_press_orig_bounds" };

namespace
{
/** A picture name per theme: the panel tells only the dark theme (1) from the others; the image
    cache maps the names further for the orange-denim theme. */
struct ThemedName
{
    // Both pointers refer to string literals, so they stay valid for the whole run and can be kept
    // as a record of what an LED shows.
    const char* dark;
    const char* other;

    // The theme is read at the call, so a name must be picked again after a theme change. For one
    // row and one theme the result is the same pointer each time, which showLed relies on.
    const char* pick() const noexcept { return gTheme.load() == 1 ? dark : other; }
};

// ---- Pictures -------------------------------------------------------------------------------
constexpr ThemedName kBackground { "ChStripUI_BG_Dark.png", "ChStripUI_BG.png" };
constexpr ThemedName kPowerOff { "PowerPurple_Off.png", "PowerCyan_Off.png" };
constexpr ThemedName kPowerOn { "PowerPurple_On.png", "PowerCyan_On.png" };
constexpr ThemedName kSectionButton { "Reset_Button_Dark.png", "Reset_Button.png" };
constexpr ThemedName kModeButton { "ResetButton_Purple.png", "MeterSource_Button_Cyan.png" };

// Both themes name the same picture here. The pair is still needed because the tables and setLed
// take a ThemedName.
constexpr ThemedName kGreenLedOn { "2_LED_On_Green.png", "2_LED_On_Green.png" };
constexpr ThemedName kGreenLedOff { "1_LED_Off_Green.png", "1_LED_Off_Green.png" };
constexpr ThemedName kModeLedOn { "2_LED_On_Purple.png", "MatrixLEDGold_On.png" };
constexpr ThemedName kModeLedOff { "1_LED_Off_Purple.png", "MatrixLEDGold_Off.png" };
constexpr ThemedName kWhiteLedOn { "2_LED_White_On.png", "2_LED_White_On.png" };
constexpr ThemedName kWhiteLedOff { "2_LED_White_Off.png", "2_LED_White_Off.png" };
constexpr ThemedName kSplitLedOn { "2_LED_On_Purple.png", "2_LED_On_Cyan.png" };
constexpr ThemedName kSplitLedOff { "1_LED_Off_Purple.png", "1_LED_Off_Cyan.png" };

// The gate knobs are single turning stickers. An EQ band needs a ring and a disc that turn
// separately, a fixed cap over them, and a sticker for its Q knob.
constexpr ThemedName kGateSticker { "1_KnobSticker_Green.png", "1_KnobSticker_Gold.png" };
constexpr ThemedName kBandRing { "1_OuterKnob_Green.png", "1_OuterKnob_Gold.png" };
constexpr ThemedName kBandDisc { "2_InnerKnob_Purple.png", "2_InnerKnob_Cyan.png" };
constexpr ThemedName kBandCap { "3_KnobCap_STATIC_Purple.png", "3_KnobCap_STATIC_Cyan.png" };
constexpr ThemedName kBandQ { "1_KnobSticker_Purple.png", "1_KnobSticker_Cyan.png" };
// The de-esser knob swaps the bands' colours: its ring takes the purple or cyan that the bands
// have on the disc, and its disc the green or gold of their ring.
constexpr ThemedName kDeEssRing { "1_OuterKnob_Purple.png", "1_OuterKnob_Cyan.png" };
constexpr ThemedName kDeEssDisc { "2_InnerKnob_Green.png", "2_InnerKnob_Gold.png" };
constexpr ThemedName kDeEssCap { "3_KnobCap_STATIC_Green.png", "3_KnobCap_STATIC_Gold.png" };
constexpr ThemedName kDeEssQ { "1_KnobSticker_Green.png", "1_KnobSticker_Gold.png" };

// ---- Switches, in the buttons' declaration order --------------------------------------------
// A bypass parameter holds the inverse of the switch shown (on while its raw value is below 0.5);
// a mode parameter holds it directly (on from 0.5).
enum class SwitchKind { master, section, mode };

// Pointers to members let one static table serve any panel instance. A row's position is also its
// switch index: the click handlers capture it, and switchParameters is filled and read by it.
struct SwitchRow
{
    juce::ImageButton ChStripPanel::* button;
    bool ChStripPanel::* flag;
    const char* paramID;
    SwitchKind kind;
    ThemedName picture; // unused for the master, which shows the power pictures
};

// Adding a switch means adding a row here and raising kSwitchCount, which sizes switchParameters.
// The static_assert in syncFromProcessor stops the build when the two differ.
const SwitchRow kSwitches[] = {
    { &ChStripPanel::masterPowerButton, &ChStripPanel::masterOn,     ParameterIds::chstripBypass, SwitchKind::master,  kPowerOff },
    { &ChStripPanel::gatePowerButton,   &ChStripPanel::gateOn,       ParameterIds::gateBypass,    SwitchKind::section, kSectionButton },
    { &ChStripPanel::expanderButton,    &ChStripPanel::expanderOn,   ParameterIds::expander,       SwitchKind::mode,    kModeButton },
    { &ChStripPanel::fastAttackButton,  &ChStripPanel::fastAttackOn, ParameterIds::gateFastattk,  SwitchKind::mode,    kModeButton },
    { &ChStripPanel::eqPowerButton,     &ChStripPanel::eqOn,         ParameterIds::eqBypass,      SwitchKind::section, kSectionButton },
    { &ChStripPanel::band1BellButton,   &ChStripPanel::band1BellOn,  ParameterIds::eqB1Bell,    SwitchKind::mode,    kModeButton },
    { &ChStripPanel::band4BellButton,   &ChStripPanel::band4BellOn,  ParameterIds::eqB4Bell,    SwitchKind::mode,    kModeButton },
    { &ChStripPanel::deEssPowerButton,  &ChStripPanel::deEssOn,      ParameterIds::deessBypass,   SwitchKind::section, kSectionButton },
    { &ChStripPanel::deEssSplitButton,  &ChStripPanel::deEssSplitOn, ParameterIds::deessShelf,    SwitchKind::mode,    kModeButton },
};

// ---- LEDs: lit while the master, the section and (where given) the mode are all on ------------
// Rows in update order.
struct LedRow
{
    // The LED's picture follows from the flags alone, so a click and a parameter change from the
    // host both reach it through refreshToggleLeds.
    juce::ImageComponent ChStripPanel::* led;
    bool ChStripPanel::* section;
    bool ChStripPanel::* mode; // null: the section alone
    ThemedName lit;
    ThemedName unlit;
};

// The row index is also the index into toggleLedShown, so the number of rows must equal that
// array's size.
const LedRow kLeds[] = {
    { &ChStripPanel::gatePowerLed,  &ChStripPanel::gateOn,  nullptr,                      kGreenLedOn, kGreenLedOff },
    { &ChStripPanel::eqPowerLed,    &ChStripPanel::eqOn,    nullptr,                      kGreenLedOn, kGreenLedOff },
    { &ChStripPanel::deEssPowerLed, &ChStripPanel::deEssOn, nullptr,                      kGreenLedOn, kGreenLedOff },
    { &ChStripPanel::expanderLed,   &ChStripPanel::gateOn,  &ChStripPanel::expanderOn,    kModeLedOn,  kModeLedOff },
    { &ChStripPanel::band1BellLed,  &ChStripPanel::eqOn,    &ChStripPanel::band1BellOn,   kModeLedOn,  kModeLedOff },
    { &ChStripPanel::band4BellLed,  &ChStripPanel::eqOn,    &ChStripPanel::band4BellOn,   kModeLedOn,  kModeLedOff },
    { &ChStripPanel::fastAttackLed, &ChStripPanel::gateOn,  &ChStripPanel::fastAttackOn,  kWhiteLedOn, kWhiteLedOff },
    { &ChStripPanel::deEssSplitLed, &ChStripPanel::deEssOn, &ChStripPanel::deEssSplitOn,  kSplitLedOn, kSplitLedOff },
};

// The unlit pictures in the LEDs' declaration order, as a theme reload sets them.
const std::pair<juce::ImageComponent ChStripPanel::*, ThemedName> kLedsUnlitInDeclarationOrder[] = {
    { &ChStripPanel::gatePowerLed,  kGreenLedOff },
    { &ChStripPanel::expanderLed,   kModeLedOff },
    { &ChStripPanel::fastAttackLed, kWhiteLedOff },
    { &ChStripPanel::eqPowerLed,    kGreenLedOff },
    { &ChStripPanel::band1BellLed,  kModeLedOff },
    { &ChStripPanel::band4BellLed,  kModeLedOff },
    { &ChStripPanel::deEssPowerLed, kGreenLedOff },
    { &ChStripPanel::deEssSplitLed, kSplitLedOff },
};

// ---- Meters ---------------------------------------------------------------------------------
constexpr float kGateMeterFullScaleDb = 80.0f;
constexpr float kGateMeterLightsFromDb = 0.05f; // at or below: nothing lit
constexpr float kDeEssMeterClampDb = 24.0f;
// Ascending, one threshold per segment: the segment at index j lights once the reduction reaches
// entry j. The steps are uneven, finer at small reductions, unlike the linear gate meter.
constexpr float kDeEssMeterThresholdsDb[] = { 1.0f, 3.0f, 6.0f, 9.0f, 12.0f, 18.0f };
// Copying the pairs copies their pointers, so the meters go through showLed's pointer comparison
// just as the switch LEDs do.
constexpr ThemedName kGateMeterOn = kGreenLedOn, kGateMeterOff = kGreenLedOff;
constexpr ThemedName kDeEssMeterOn = kSplitLedOn, kDeEssMeterOff = kSplitLedOff;

// Sets the picture without touching the record of what is shown. For an LED or segment that
// showLed manages, the caller must reset that record too, as reloadThemeImages does.
void setLed (juce::ImageComponent& c, const ThemedName& name)
{
    c.setImage (ValdrisAssets::get (name.pick()), juce::RectanglePlacement::centred);
}

// The image is a plain member assignment, so the repaint has to be asked for separately.
void setLayerImage (RotatingImageLayer& layer, const ThemedName& name)
{
    layer.image = ValdrisAssets::get (name.pick());
    layer.repaint();
}

// The finite test comes first because jlimit passes a NaN through: its comparisons with NaN are
// all false. Infinities also become 0, so +infinity gives 0 and not 1.
float clamp01 (float v) noexcept
{
    return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
}
} // namespace

// ---- Press effect -----------------------------------------------------------------------------
void ChStripPanel::LocalPressAnim::restoreOrig (juce::Component& c) { kvdpress::restoreBounds (c, kOrigBoundsID); }

// One listener serves all nine switches, so the component to shrink is taken from the event. Its
// bounds before the press are kept on the component itself, so the listener holds no state.
void ChStripPanel::LocalPressAnim::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent != nullptr)
        kvdpress::pressByShrinking (*e.eventComponent, kOrigBoundsID);
}

void ChStripPanel::LocalPressAnim::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != nullptr)
        restoreOrig (*e.eventComponent);
}

void ChStripPanel::LocalPressAnim::mouseExit (const juce::MouseEvent& e)
{
    // Dragging off a pressed switch sends an exit while the button is still down. The switch then
    // stays shrunk until mouseUp, which JUCE delivers to the component where the press began.
    if (e.eventComponent != nullptr && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        restoreOrig (*e.eventComponent);
}

// ---- Construction -----------------------------------------------------------------------------
ChStripPanel::ChStripPanel()
{
    setOpaque (true);

    for (int i = 0; i < (int) std::size (kSwitches); ++i)
    {
        auto& b = this->*(kSwitches[i].button);
        addAndMakeVisible (b);
        // With automatic toggling the button would hold a second on/off state, which could drift
        // from the flag that syncFromProcessor rewrites.
        b.setClickingTogglesState (false); // the flags hold the state, not the buttons
        // The button does not take ownership of the listener. The destructor unregisters it while
        // both still exist.
        b.addMouseListener (&pressAnim, false);
    }

    // Stacking order: later children lie on top. In each concentric pair the disc lies above the
    // ring and the cap above both; the caps ignore the mouse, so a press reaches whichever knob
    // is opaque under the pointer.
    juce::Component* const stack[] = {
        &gatePowerLed, &expanderLed, &fastAttackLed, &eqPowerLed, &band1BellLed, &band4BellLed,
        &deEssPowerLed, &deEssSplitLed,
    };
    for (auto* c : stack)
        addAndMakeVisible (*c);
    for (auto& led : gateMeter)
        addAndMakeVisible (led);
    for (auto& led : deEssMeter)
        addAndMakeVisible (led);
    addAndMakeVisible (gateRangeKnob);
    addAndMakeVisible (gateThresholdKnob);
    addAndMakeVisible (gateReleaseKnob);
    for (auto& band : eqBands)
    {
        addAndMakeVisible (band.freqKnob);
        addAndMakeVisible (band.gainKnob);
        addAndMakeVisible (band.cap);
        addAndMakeVisible (band.qKnob);
    }
    addAndMakeVisible (deEssFreqKnob);
    addAndMakeVisible (deEssAmountKnob);
    addAndMakeVisible (deEssCap);
    addAndMakeVisible (deEssQKnob);

    // Lets clicks on an LED pass to whatever lies beneath it.
    for (auto* c : stack)
        c->setInterceptsMouseClicks (false, false);
    for (auto& led : gateMeter)
        led.setInterceptsMouseClicks (false, false);
    for (auto& led : deEssMeter)
        led.setInterceptsMouseClicks (false, false);
    for (auto& band : eqBands)
        band.cap.setInterceptsMouseClicks (false, false);
    deEssCap.setInterceptsMouseClicks (false, false);

    for (auto& k : knobBindings())
    {
        // Drags are vertical: 500 pixels make a full turn, and a fine drag needs twice that
        // distance.
        k.knob->horizontalDrag = false;
        k.knob->dragPixelsPerTurn = 500.0f;
        k.knob->fineDragPixelsPerTurn = 1000.0f;
    }

    // The index is captured by value and leads back to the row in kSwitches, so one handler covers
    // all the switches.
    for (int i = 0; i < (int) std::size (kSwitches); ++i)
        (this->*(kSwitches[i].button)).onClick = [this, i] { onSwitchClicked (i); };

    // Comes last because it sets pictures on the children and refreshes the LEDs from the flags,
    // which are all off at this point.
    reloadThemeImages();
}

ChStripPanel::~ChStripPanel()
{
    // Undoes the registration made in the constructor, before any member is destroyed.
    for (auto& row : kSwitches)
        (this->*(row.button)).removeMouseListener (&pressAnim);
}

// The order fixes the knob index shared by knobHeld, knobParameters, knobFloatParameters and
// knobsShown. The table is built anew at each call and points into this panel, so its pointers are
// valid only while the panel lives.
std::array<ChStripPanel::KnobBinding, ChStripPanel::kKnobCount> ChStripPanel::knobBindings()
{
    return { {
        { &gateRangeKnob,           ParameterIds::gateRange },
        { &gateThresholdKnob,       ParameterIds::gateThreshold },
        { &gateReleaseKnob,         ParameterIds::gateRelease },
        { &eqBands[0].freqKnob,     ParameterIds::eqB1Freq },
        { &eqBands[0].gainKnob,     ParameterIds::eqB1Gain },
        { &eqBands[0].qKnob,        ParameterIds::eqB1Q },
        { &eqBands[1].freqKnob,     ParameterIds::eqB2Freq },
        { &eqBands[1].gainKnob,     ParameterIds::eqB2Gain },
        { &eqBands[1].qKnob,        ParameterIds::eqB2Q },
        { &eqBands[2].freqKnob,     ParameterIds::eqB3Freq },
        { &eqBands[2].gainKnob,     ParameterIds::eqB3Gain },
        { &eqBands[2].qKnob,        ParameterIds::eqB3Q },
        { &eqBands[3].freqKnob,     ParameterIds::eqB4Freq },
        { &eqBands[3].gainKnob,     ParameterIds::eqB4Gain },
        { &eqBands[3].qKnob,        ParameterIds::eqB4Q },
        { &deEssFreqKnob,           ParameterIds::deessFreq },
        { &deEssAmountKnob,         ParameterIds::deessAmount },
        { &deEssQKnob,              ParameterIds::deessQ },
    } };
}

// ---- Layout and drawing -----------------------------------------------------------------------
void ChStripPanel::resized()
{
    using ValdrisDesign::kChannelStrip;
    // The width alone sets the scale for x, y, width and height. The background is stretched to
    // the panel's width and height separately, so controls stay on their artwork only while the
    // panel keeps its proportions. At a scale of 1.5, a design rectangle at x 100 and 40 wide
    // lands at 150 and is 60 wide.
    const float s = (float) getWidth() / (float) ValdrisDesign::kCanvasWidth;
    const auto place = [s] (juce::Component& c, const ValdrisDesign::Rect& r)
    {
        c.setBounds (juce::roundToInt ((float) r.x * s), juce::roundToInt ((float) r.y * s),
                     juce::roundToInt ((float) r.w * s), juce::roundToInt ((float) r.h * s));
    };
    const auto rect = [] (const char* id)
    {
        jassert (ValdrisDesign::find (kChannelStrip, id) != nullptr); // else it would sit at 0 x 0
        return ValdrisDesign::get (kChannelStrip, id);
    };

    const std::pair<juce::Component*, const char*> single[] = {
        { &masterPowerButton, "masterPowerButton" }, { &gatePowerButton, "gatePowerButton" },
        { &gatePowerLed, "gatePowerLed" },           { &gateRangeKnob, "gateRangeKnob" },
        { &gateThresholdKnob, "gateThresholdKnob" }, { &gateReleaseKnob, "gateReleaseKnob" },
        { &expanderButton, "expanderButton" },       { &expanderLed, "expanderLed" },
        { &fastAttackButton, "fastAttackButton" },   { &fastAttackLed, "fastAttackLed" },
        { &eqPowerButton, "eqPowerButton" },         { &eqPowerLed, "eqPowerLed" },
        { &band1BellButton, "band1BellButton" },     { &band1BellLed, "band1BellLed" },
        { &band4BellButton, "band4BellButton" },     { &band4BellLed, "band4BellLed" },
        { &deEssPowerButton, "deEssPowerButton" },   { &deEssPowerLed, "deEssPowerLed" },
        { &deEssFreqKnob, "deEssKnob" },             { &deEssAmountKnob, "deEssKnob" },
        { &deEssCap, "deEssKnob" },                  { &deEssQKnob, "deEssQKnob" },
        { &deEssSplitButton, "deEssSplitButton" },   { &deEssSplitLed, "deEssSplitLed" },
    };
    for (auto& [c, id] : single)
        place (*c, rect (id));

    const char* const bandIds[] = { "eqBand1", "eqBand2", "eqBand3", "eqBand4" };
    const char* const bandQIds[] = { "eqBand1Q", "eqBand2Q", "eqBand3Q", "eqBand4Q" };
    // Ring, disc and cap get the same rectangle, which keeps them concentric. Only the Q knob has
    // a place of its own.
    for (size_t b = 0; b < eqBands.size(); ++b)
    {
        const auto r = rect (bandIds[b]);
        place (eqBands[b].freqKnob, r);
        place (eqBands[b].gainKnob, r);
        place (eqBands[b].cap, r);
        place (eqBands[b].qKnob, rect (bandQIds[b]));
    }

    setMeterBounds (gateMeter, ValdrisDesign::kGateMeterX, s);
    setMeterBounds (deEssMeter, ValdrisDesign::kDeEssMeterX, s);
    background(); // prepared here, once per size and theme, not while painting
}

// Each segment is a square of 32 design units. Positions are rounded one by one from the design
// value, so rounding errors do not add up along the column.
void ChStripPanel::setMeterBounds (std::array<juce::ImageComponent, kMeterSegments>& meter, int designX, float s)
{
    for (int i = 0; i < kMeterSegments; ++i)
        meter[(size_t) i].setBounds (juce::roundToInt ((float) designX * s),
                                     juce::roundToInt ((float) ValdrisDesign::chStripMeterY (i) * s),
                                     juce::roundToInt (32.0f * s), juce::roundToInt (32.0f * s));
}

void ChStripPanel::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        PreparedImageComponent::drawPreparedOver (g, *this, juce::Colours::black, background(), 0, 0);
    else
        g.fillAll (juce::Colours::black);
}

PreparedPicture& ChStripPanel::background()
{
    // An invalid image has zero width and height, so the division below must not be reached.
    // Clearing also drops the picture prepared from an earlier background.
    if (! backgroundImage.isValid())
        preparedBackground.clear();
    else
        preparedBackground.prepare (backgroundImage, getWidth(), getHeight(),
                                    juce::AffineTransform::scale ((float) getWidth() / (float) backgroundImage.getWidth(),
                                                                  (float) getHeight() / (float) backgroundImage.getHeight()));
    return preparedBackground;
}

// ---- Theme ------------------------------------------------------------------------------------
void ChStripPanel::reloadThemeImages()
{
    backgroundImage = ValdrisAssets::get (kBackground.pick());
    // An opaque component promises to cover its whole area, so the flag follows whether there is a
    // background to draw.
    setOpaque (backgroundImage.isValid());

    powerOffImage = ValdrisAssets::get (kPowerOff.pick());
    powerOnImage = ValdrisAssets::get (kPowerOn.pick());
    showMasterPowerImage();

    for (auto& row : kSwitches)
    {
        // The master shows one of two pictures depending on its flag, which showMasterPowerImage
        // has already set above.
        if (row.kind == SwitchKind::master)
            continue;
        const auto img = ValdrisAssets::get (row.picture.pick());
        if (img.isValid()) // a missing picture keeps the button's previous one
            setSingleImage (this->*(row.button), img);
    }

    for (auto& [led, name] : kLedsUnlitInDeclarationOrder)
        setLed (this->*led, name);
    for (auto& led : gateMeter)
        setLed (led, kGateMeterOff);
    for (auto& led : deEssMeter)
        setLed (led, kDeEssMeterOff);
    // The names alone cannot show that a picture is out of date, since one name can stand for
    // different pictures in different themes. Null makes refreshToggleLeds below set every switch
    // LED anew. The meters are recorded as unlit, matching the pictures just set, and the next
    // tick lights what is needed.
    toggleLedShown.fill (nullptr);
    gateMeterShown.fill (kGateMeterOff.pick());
    deEssMeterShown.fill (kDeEssMeterOff.pick());

    setLayerImage (gateRangeKnob, kGateSticker);
    setLayerImage (gateThresholdKnob, kGateSticker);
    setLayerImage (gateReleaseKnob, kGateSticker);
    for (auto& band : eqBands)
        setEqBandImages (band);
    setLayerImage (deEssFreqKnob, kDeEssRing);
    setLayerImage (deEssAmountKnob, kDeEssDisc);
    setLed (deEssCap, kDeEssCap);
    setLayerImage (deEssQKnob, kDeEssQ);

    refreshToggleLeds();
    repaint();
}

void ChStripPanel::setEqBandImages (EqBand& band)
{
    setLayerImage (band.freqKnob, kBandRing);
    setLayerImage (band.gainKnob, kBandDisc);
    setLed (band.cap, kBandCap);
    setLayerImage (band.qKnob, kBandQ);
}

void ChStripPanel::showMasterPowerImage()
{
    // The tick shows the master switch 30 times a second: the same picture is not set again.
    const auto& img = masterOn ? powerOnImage : powerOffImage;
    // Comparing two juce::Image objects tests whether they share the same pixel data, not whether
    // the pixels look alike, so this is cheap enough for each tick. A missing picture leaves the
    // button as it was.
    if (img.isValid() && masterPowerButton.getNormalImage() != img)
        setSingleImage (masterPowerButton, img);
}

// ---- Parameters -------------------------------------------------------------------------------
juce::RangedAudioParameter* ChStripPanel::lookUp (const char* paramID) const
{
    // Calling an empty std::function throws, so this test lets the switches and knobs be used
    // before the hooks are set.
    if (! hooks.findParameter || paramID == nullptr)
        return nullptr;
    return hooks.findParameter (juce::String (paramID));
}

// Converts the normalised value to the parameter's own range before comparing. A null parameter
// gives false, which a bypass switch would take as "on", so the caller must test for null itself.
bool ChStripPanel::rawAtLeastHalf (const juce::RangedAudioParameter* p)
{
    return p != nullptr && p->convertFrom0to1 (p->getValue()) >= 0.5f;
}

// Wraps a single change in its own gesture, so the host sees a click as one complete edit. The
// value is normalised, 0 to 1, and a missing parameter is skipped.
void ChStripPanel::writeGesture (const char* paramID, float normalised)
{
    if (auto* p = lookUp (paramID))
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost (normalised);
        p->endChangeGesture();
    }
}

void ChStripPanel::setAngleFromParameter (RotatingImageLayer& layer, const char* paramID)
{
    if (auto* p = lookUp (paramID))
        turnToParameter (layer, *p);
}

// Maps the normalised value linearly onto the layer's range. With limits of -150 and 150, a value
// of 0.75 gives -150 + 0.75 * 300 = 75. The jlimit keeps rounding from passing an end stop and
// needs minAngle to be no greater than maxAngle.
void ChStripPanel::turnToParameter (RotatingImageLayer& layer, const juce::RangedAudioParameter& p)
{
    const double v = clamp01 (p.getValue());
    layer.setAngle (juce::jlimit (layer.minAngle, layer.maxAngle, layer.minAngle + v * (layer.maxAngle - layer.minAngle)));
}

// Compares the pointers, not the text. Equal pointers mean the same name; two pointers to equal
// text would at worst set the same picture again. Names must therefore be literals or otherwise
// outlive the record.
void ChStripPanel::showLed (juce::ImageComponent& led, const char*& shown, const char* name)
{
    if (name == shown)
        return;
    shown = name;
    led.setImage (ValdrisAssets::get (name), juce::RectanglePlacement::centred);
}

// Finds the knob by address. A layer that is not one of the bound knobs gives -1, which callers
// must test before using it as an array index.
int ChStripPanel::knobIndex (const RotatingImageLayer& layer)
{
    const auto bindings = knobBindings();
    for (int i = 0; i < kKnobCount; ++i)
        if (bindings[(size_t) i].knob == &layer)
            return i;
    return -1;
}

bool ChStripPanel::isKnobHeld (const RotatingImageLayer& layer)
{
    const int i = knobIndex (layer);
    // The mouse test also covers a pressed layer whose drag start has not been reported, and a
    // layer without an index.
    return (i >= 0 && knobHeld[(size_t) i]) || layer.isMouseButtonDown();
}

void ChStripPanel::bindFloatKnob (RotatingImageLayer& layer, const char* paramID)
{
    const int index = knobIndex (layer);

    // The parameter is looked up when each callback runs, so the hooks may be filled after
    // binding. Start and end must come in pairs, since each opens or closes a change gesture at
    // the host.
    layer.onDragStart = [this, index, paramID]
    {
        if (index >= 0)
            knobHeld[(size_t) index] = true;
        if (auto* p = lookUp (paramID))
            p->beginChangeGesture();
    };
    layer.onAngleChanged = [this, paramID] (double, float proportion)
    {
        if (auto* p = lookUp (paramID))
            p->setValueNotifyingHost (clamp01 (proportion));
    };
    layer.onDragEnd = [this, index, paramID]
    {
        // From here the next tick may turn the knob again. The drag has moved it off the angle
        // recorded in knobsShown, so it settles on the value the parameter actually holds.
        if (index >= 0)
            knobHeld[(size_t) index] = false;
        if (auto* p = lookUp (paramID))
            p->endChangeGesture();
    };

    if (hooks.findParameter && ! isKnobHeld (layer))
        setAngleFromParameter (layer, paramID);
}

// ---- Switches ---------------------------------------------------------------------------------
void ChStripPanel::onSwitchClicked (int switchIndex)
{
    const auto& row = kSwitches[switchIndex];
    bool& flag = this->*(row.flag);
    // The flag flips at once for an immediate response. Once the hooks are set, the next
    // syncFromProcessor overwrites it with what the parameter says.
    flag = ! flag;

    const bool bypassKind = row.kind != SwitchKind::mode;
    // Bypass parameters run opposite to the switch. Turning a section on gives true != true, so 0
    // is written; turning it off writes 1. Turning a mode on gives true != false, so 1 is written.
    writeGesture (row.paramID, (flag != bypassKind) ? 1.0f : 0.0f);

    if (row.kind == SwitchKind::master)
        showMasterPowerImage();
    else if (row.kind == SwitchKind::section && flag)
        ensureMasterPowerOn(); // switching a section on also switches the strip on

    refreshToggleLeds();
}

// Does nothing when the master is already on, so no needless gesture reaches the host. It leaves
// the LEDs alone; the caller refreshes them afterwards.
void ChStripPanel::ensureMasterPowerOn()
{
    if (masterOn)
        return;
    masterOn = true;
    writeGesture (ParameterIds::chstripBypass, 0.0f);
    showMasterPowerImage();
}

// ---- Following the processor -----------------------------------------------------------------
void ChStripPanel::syncFromProcessor()
{
    if (! hooks.findParameter)
        return;

    static_assert (std::size (kSwitches) == kSwitchCount && std::size (kLeds) == std::tuple_size_v<decltype (toggleLedShown)>);
    const auto knobs = knobBindings();
    // The lookup happens once, and a parameter not found then stays null for the panel's life. The
    // hook must therefore know all the parameters by the first call that gets this far.
    if (! parametersFound)
    {
        for (size_t i = 0; i < knobs.size(); ++i)
        {
            knobParameters[i] = lookUp (knobs[i].paramID);
            knobFloatParameters[i] = dynamic_cast<juce::AudioParameterFloat*> (knobParameters[i]);
        }
        for (size_t i = 0; i < switchParameters.size(); ++i)
            switchParameters[i] = lookUp (kSwitches[i].paramID);
        parametersFound = true;
    }

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto* p = knobParameters[i];
        if (p == nullptr)
            continue;
        // A knob still at the angle this gave it for an unchanged value is left alone (reading a
        // skewed parameter normalised costs a power, 30 times a second per knob).
        auto& layer = *knobs[i].knob;
        auto& shown = knobsShown[i];
        const auto* floatParameter = knobFloatParameters[i];
        // NaN never equals anything, itself included, so a parameter that is not an
        // AudioParameterFloat fails the comparison below and is turned on each tick.
        const float raw = floatParameter != nullptr ? floatParameter->get() : std::numeric_limits<float>::quiet_NaN();
        // The angle and its limits are compared as well as the value, so a knob that was dragged
        // or given a new range is corrected even when its parameter has not changed.
        if (raw == shown.raw && layer.angle == shown.angle && layer.minAngle == shown.minAngle && layer.maxAngle == shown.maxAngle)
            continue;
        if (knobHeld[i] || layer.isMouseButtonDown())
            continue;
        turnToParameter (layer, *p);
        // The angle is read back from the layer rather than computed again, so the record matches
        // what the next tick will compare.
        shown = { raw, layer.angle, layer.minAngle, layer.maxAngle };
    }

    for (size_t i = 0; i < switchParameters.size(); ++i)
    {
        const auto& row = kSwitches[i];
        const auto* p = switchParameters[i];
        const bool atLeastHalf = rawAtLeastHalf (p);
        // Without the null test a missing bypass parameter would read as "on", because the inverse
        // of false is true. A missing parameter shows its switch as off in either kind.
        this->*(row.flag) = p != nullptr && (row.kind == SwitchKind::mode ? atLeastHalf : ! atLeastHalf);
    }

    // These calls come after the flags are read: the power picture, the LEDs and both meters
    // depend on masterOn.
    showMasterPowerImage();
    refreshToggleLeds();
    setGateMeterReductionDb (hooks.gateReductionDb ? hooks.gateReductionDb() : 0.0f);
    setDeEssMeterReductionDb (hooks.deEssReductionDb ? hooks.deEssReductionDb() : 0.0f);
}

void ChStripPanel::refreshToggleLeds()
{
    for (size_t i = 0; i < std::size (kLeds); ++i)
    {
        const auto& row = kLeds[i];
        // With the EQ on and the band 1 bell on, the bell LED still stays dark while the master is
        // off, although both flags keep their state.
        const bool lit = masterOn && this->*(row.section) && (row.mode == nullptr || this->*(row.mode));
        showLed (this->*(row.led), toggleLedShown[i], (lit ? row.lit : row.unlit).pick());
    }
}

void ChStripPanel::setGateMeterReductionDb (float dB)
{
    // Master off, a NaN or an infinite reading counts as no reduction, and negative values are
    // clamped to 0, so the meter goes dark.
    const float a = (masterOn && std::isfinite (dB)) ? juce::jlimit (0.0f, kGateMeterFullScaleDb, dB) : 0.0f;
    int n = 0;
    // Rounding up lights the first segment as soon as the reduction passes the floor. At 20 dB, 20
    // / 80 * 6 = 1.5 becomes 2, so elements 4 and 5 light at the bottom. 80 dB or more lights all
    // six.
    if (a > kGateMeterLightsFromDb)
        n = juce::jmin (kMeterSegments, (int) std::ceil ((double) a / (double) kGateMeterFullScaleDb * kMeterSegments));

    // Fills from the bottom up: element 0 is the top.
    for (int j = 0; j < kMeterSegments; ++j)
        showLed (gateMeter[(size_t) j], gateMeterShown[(size_t) j], (j >= kMeterSegments - n ? kGateMeterOn : kGateMeterOff).pick());
}

void ChStripPanel::setDeEssMeterReductionDb (float dB)
{
    const float a = (masterOn && std::isfinite (dB)) ? juce::jlimit (0.0f, kDeEssMeterClampDb, dB) : 0.0f;
    int n = 0;
    // Counts the thresholds reached, a value exactly on one included. At 7 dB the entries 1, 3 and
    // 6 are reached, so n is 3 and elements 0 to 2 light from the top.
    for (float threshold : kDeEssMeterThresholdsDb)
        if (threshold <= a)
            ++n;

    // Hangs from the top down.
    for (int j = 0; j < kMeterSegments; ++j)
        showLed (deEssMeter[(size_t) j], deEssMeterShown[(size_t) j], (j < n ? kDeEssMeterOn : kDeEssMeterOff).pick());
}
