// The matrix panel as a whole: construction, the knob value hooks, the reset and clear buttons,
// the switches, channel renaming, theme pictures and paint. Layout, mouse handling and the state
// updates live in MatrixPanelLayout.cpp, MatrixPanelMouse.cpp and MatrixPanelState.cpp.

#include "MatrixPanel.h"
#include "ui/ValdrisAssets.h"
#include "ui/ValdrisFonts.h"
#include "params/ParameterTableData.h"
#include <cmath>

namespace kvdui
{
// One listener shared by the buttons, pads and knob faces of the panel. Components keep only a
// plain pointer to a mouse listener, and an object at namespace scope outlives the panels
// registered with it.
PressAnimMatrix kPressAnimMatrix;

namespace
{
// Knob values remembered across panels: a new panel (a reopened editor) starts its knobs here.
// Message thread only.
std::array<double, 16>& getLastChannelGainUI() { static std::array<double, 16> v {}; return v; }
std::array<double, 16>& getLastChannelPitchUI() { static std::array<double, 16> v {}; return v; }
std::array<double, 24>& getLastTapGainUI() { static std::array<double, 24> v {}; return v; }
std::array<double, 24>& getLastTapPitchUI() { static std::array<double, 24> v {}; return v; }

// The five pad pictures in the order of padImages.
constexpr const char* kPadFiles[5] = { "Pad_Base.png", "Pad_Cyan.png", "Pad_Gold.png", "Pad_Red.png", "Pad_Purple.png" };

// The same picture serves for normal, hover and pressed, so the button looks alike in all three.
// An alphaThreshold of 0 makes the whole bounds clickable; above 0, clicks on pixels no more
// opaque than that fall through. With resizeNow the button also takes the picture's size, so
// callers pass false once the layout owns the bounds.
void showOnButton (juce::ImageButton& b, const juce::Image& img, bool resizeNow, float alphaThreshold)
{
    b.setImages (resizeNow, true, true, img, 1.0f, juce::Colours::transparentBlack, img, 1.0f,
                 juce::Colours::transparentBlack, img, 1.0f, juce::Colours::transparentBlack, alphaThreshold);
}

// The centred placement keeps the picture's proportions: it is scaled to fit the component and
// leaves margins instead of being stretched.
void showCentred (juce::ImageComponent& c, const juce::Image& img)
{
    c.setImage (img, juce::RectanglePlacement::centred);
}

// Records whether Shift was held when the const-time switch was pressed: the switch's click
// handler runs at the release, when the key may already be up.
struct ShiftAtPress : juce::MouseListener
{
    // Holds a reference to the panel's flag, so the listener must not outlive the panel. Each
    // press overwrites the flag, so a press that never became a click leaves nothing behind for
    // the next one.
    explicit ShiftAtPress (bool& f) : flag (f) {}
    void mouseDown (const juce::MouseEvent& e) override { flag = e.mods.isShiftDown(); }
    bool& flag;
};
/** The upper-case form of a letter, also beyond ASCII. juce::String::toUpperCase goes through the
    C library's towupper, which in the "C" locale a host normally runs in leaves every non-ASCII
    letter as it is ("ä" stays "ä"); the Latin, Greek and Cyrillic letters a channel name may hold
    are mapped here directly. */
juce::juce_wchar upperLetter (juce::juce_wchar c) noexcept
{
    // ASCII is settled first, so the ranges below only see codes from 0x80 on.
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') ? (juce::juce_wchar) (c - 32) : c;
    // In these three runs the capital lies 0x20 below the small letter: ä (0xE4) becomes Ä (0xC4).
    // Two codes are left out: 0xF7 is the division sign, not a letter, and 0x3C2 is the final
    // sigma, whose code minus 0x20 is no letter.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) || (c >= 0x430 && c <= 0x44F))
        return (juce::juce_wchar) (c - 0x20);
    // The capital of ÿ lies outside Latin-1, so no fixed distance fits it.
    if (c == 0xFF) return 0x178;
    if (c == 0x3C2) return 0x3A3;                                   // final sigma
    // The second Cyrillic run has its capitals 0x50 below: ё (0x451) becomes Ё (0x401).
    if (c >= 0x450 && c <= 0x45F) return (juce::juce_wchar) (c - 0x50);
    // Latin Extended-A: upper and lower case in pairs, lower case on the odd code ...
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c & 1) != 0 ? (juce::juce_wchar) (c - 1) : c;
    // ... and on the even code in these two runs.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) == 0 ? (juce::juce_wchar) (c - 1) : c;
    // Whatever the runs above leave out, such as 0x138 and 0x149 between the paired runs or the
    // accented Greek ά (0x3AC), is left to JUCE and so depends on the locale.
    return juce::CharacterFunctions::toUpperCase (c);
}

// Maps one code point to one code point, so the result has as many characters as the input and a
// length limit can be applied before or after.
juce::String upperCased (const juce::String& text)
{
    juce::String out;
    // Only a capacity hint that spares reallocations while the loop appends; the string would
    // still grow if it needed more.
    out.preallocateBytes (text.getNumBytesAsUTF8() + 8);
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        out += juce::String::charToString (upperLetter (*p));
    return out;
}

// The channel-name LCD's own text colour: what it shows, and what is typed into it, is black on
// the pale glass.
const juce::Colour kChannelNameInk = juce::Colours::black;
} // namespace

// Turns decibels into radians from -150° to +150°, with 0 dB upright at n = 0.5. The two halves
// are curved separately: +6 dB gives n = 0.5 + 0.5 * 0.5^0.8 = 0.787, about +86°, and -50 dB gives
// n = 0.5 * 0.5^1.8 = 0.144, about -107°.
float MatrixPanel::gainAngle (double v)
{
    // The limits keep the pointer within its travel. The lower one also keeps the base of pow from
    // going negative, which with the exponent 1.8 would yield NaN.
    const double n = v >= 0.0 ? 0.5 + 0.5 * std::pow (std::min (v, 12.0) / 12.0, 0.8)
                              : 0.5 * std::pow ((std::max (v, -100.0) + 100.0) / 100.0, 1.8);
    return (float) (n * 5.235987663269043) - 2.6179938316345215f;
}

// Same 300° travel as gainAngle, but linear: 48 semitones at 6.25° each. +12 gives n = 36 / 48 =
// 0.75 and so +75°; values beyond ±24 stay at the stops.
float MatrixPanel::pitchAngle (double v)
{
    const double n = v < -24.0 ? 0.0 : (std::min (v, 24.0) + 24.0) / 48.0;
    return (float) (n * 5.235987663269043) - 2.6179938316345215f;
}

// The pivot is the middle of the sticker's bounds in its parent's coordinates, with integer halves
// (a width of 25 gives 12). It is fixed at the time of the call, so a sticker that has been moved
// or resized must be turned again.
void MatrixPanel::turnSticker (TurnedImageComponent& c, float angle)
{
    const auto b = c.getBounds();
    c.setTurn (juce::AffineTransform::rotation (angle, (float) (b.getX() + b.getWidth() / 2),
                                                (float) (b.getY() + b.getHeight() / 2)));
}

// The tap comes before the channel: tap 3, channel 5 gives "PAD_OFFSET_T3_C5".
juce::String MatrixPanel::padOffsetId (int tap, int channel)
{
    return "PAD_OFFSET_T" + juce::String (tap) + "_C" + juce::String (channel);
}

// Describes the four knob rows so that one loop can serve them all. The first flag marks gain, the
// second marks tap, and the last number is the count of knobs. The table is rebuilt on each call,
// but its pointers lead to the panel's own arrays and pictures, so writing through them changes
// the panel. The order is fixed: addKnobs picks rows by index and reloadThemeImages lists its
// files in the same order.
std::array<MatrixPanel::Strip, 4> MatrixPanel::strips() noexcept
{
    return { { { "TAP_GAIN_", true, true, tapGainKnobs.data(), tapGainLedDots.data(), tapGainStickers.data(), tapGainLeds.data(),
                 &tapGainStickerImage, &tapGainLedOffImage, &tapGainLedOnImage, &tapGainDrag, 24 },
               { "CH_GAIN_", true, false, channelGainKnobs.data(), channelGainLedDots.data(), channelGainStickers.data(), channelGainLeds.data(),
                 &channelGainStickerImage, &channelGainLedOffImage, &channelGainLedOnImage, &channelGainDrag, 16 },
               { "CH_PITCH_", false, false, channelPitchKnobs.data(), channelPitchLedDots.data(), channelPitchStickers.data(), channelPitchLeds.data(),
                 &channelPitchStickerImage, &channelPitchLedOffImage, &channelPitchLedOnImage, &channelPitchDrag, 16 },
               { "TAP_PITCH_", false, true, tapPitchKnobs.data(), tapPitchLedDots.data(), tapPitchStickers.data(), tapPitchLeds.data(),
                 &tapPitchStickerImage, &tapPitchLedOffImage, &tapPitchLedOnImage, &tapPitchDrag, 24 } } };
}

//==============================================================================
MatrixPanel::MatrixPanel()
{
    // The order of these steps decides what lies on top, since a component added later is placed
    // above the earlier ones. The faces must exist before raiseFacesAndSideButtons lifts them over
    // the knobs, and addLcds comes after that. reloadThemeImages has to follow them all, because
    // it walks the pads and LCDs and calls the power button's handler.
    addConstTimeToggle();
    addTapTempoPad();
    addRepeatKnob();
    addConstTimeSwitch();
    addReverseSwitch();
    addPowerButton();
    addPitchQualityFader();
    addResetButtons();
    addJogWheel();
    addPads();
    addKnobFaces();
    addKnobs();
    raiseFacesAndSideButtons();
    chooseChannelNameFont();
    addLcds();

    // The pictures the steps above leave out (all but the tap-tempo pad's, which also sizes the
    // pad and its hit area before the first layout and paint, the switches' faces and the jog wheel).
    lastThemeGeneration = gThemeGen.load();
    reloadThemeImages();
    setActiveChannels (8);
    setNumTaps (8);
    resyncAllMatrixVisuals();
}

void MatrixPanel::addConstTimeToggle()
{
    // Hidden twin of the const-time switch; the owner keeps it in step with the parameter.
    addAndMakeVisible (constTimeToggle);
    constTimeToggle.setButtonText ("Const-Time Pitch");
    // Must come after addAndMakeVisible, which switches visibility on.
    constTimeToggle.setVisible (false);
}

void MatrixPanel::addTapTempoPad()
{
    addAndMakeVisible (tapTempoPad);
    tapTempoImage = ValdrisAssets::get ("TTPad_Rest_Cyan.png");
    tapTempoPad.setClickingTogglesState (false);
    // Gives the pad the picture's size. The small threshold lets clicks on the transparent
    // surround pass through.
    showOnButton (tapTempoPad, tapTempoImage, true, 0.01f);
    tapTempoPad.addMouseListener (&kPressAnimMatrix, false);
    tapTempoPad.setInterceptsMouseClicks (true, false);
    tapTempoPad.setTooltip ("Tap-Tempo");
    // The hook is looked up at each click, not here, so the owner can set it after the panel has
    // been built.
    tapTempoPad.onClick = [this] { if (hooks.onTapTempo) hooks.onTapTempo(); };
}

void MatrixPanel::addRepeatKnob()
{
    addAndMakeVisible (repeatKnob);
    // The knob is only a picture; its mouse events come to the panel itself as listener. The
    // picture follows later, in reloadThemeImages.
    repeatKnob.addMouseListener (this, false);

    addAndMakeVisible (repeatLabel);
    repeatLabel.setJustificationType (juce::Justification::centred);
    repeatLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    repeatLabel.setText ("X 01", juce::dontSendNotification);
    updateRepeatVisual();
}

void MatrixPanel::addConstTimeSwitch()
{
    constTimeSwitchImage = ValdrisAssets::get ("SelectorButton.png");
    addAndMakeVisible (constTimeSwitch);
    constTimeSwitch.setClickingTogglesState (false);
    showOnButton (constTimeSwitch, constTimeSwitchImage, true, 0.0f);
    constTimeSwitch.onClick = [this]
    {
        // Shift counts if it is down now or was down at the press. With Shift let go just before
        // the mouse button, the modifiers say no but constTimeShiftClick still says yes.
        const bool keep = juce::ModifierKeys::currentModifiers.isShiftDown() || constTimeShiftClick;
        constTimeOff = ! constTimeOff;
        // The flag is inverted: the LED lights when const-time is off. The hook gets the opposite,
        // the on state, and can receive keep as true only when switching off. So a Shift-click
        // that switches off reports (false, true), and the next click reports (true, false) with
        // or without Shift.
        showCentred (constTimeLed, constTimeOff ? constTimeLedOnImage : constTimeLedOffImage);
        constTimeLed.toFront (false);
        if (hooks.onConstTimeToggled)
            hooks.onConstTimeToggled (! constTimeOff, constTimeOff ? keep : false);
        constTimeShiftClick = false;
        resyncAllMatrixVisuals();
        repaint();
    };
    constTimeSwitch.addMouseListener (&kPressAnimMatrix, false);
    constTimeShiftListener = std::make_unique<ShiftAtPress> (constTimeShiftClick);
    constTimeSwitch.addMouseListener (constTimeShiftListener.get(), false);
    addAndMakeVisible (constTimeLed);
    constTimeLed.setInterceptsMouseClicks (false, false);
    constTimeLed.toFront (false);
}

void MatrixPanel::addReverseSwitch()
{
    addAndMakeVisible (reverseSwitch);
    addAndMakeVisible (reverseLed);
    reverseSwitchImage = ValdrisAssets::get ("SelectorButton.png");
    // JUCE flips the toggle state before it calls onClick, so the handler below reads the new
    // state, not the old one.
    reverseSwitch.setClickingTogglesState (true);
    showOnButton (reverseSwitch, reverseSwitchImage, true, 0.0f);
    reverseSwitch.addMouseListener (&kPressAnimMatrix, false);
    reverseLed.setInterceptsMouseClicks (false, false);
    reverseLed.toFront (false);
    reverseSwitch.onClick = [this]
    {
        // Begin, change and end are sent in this order, which makes each click one complete
        // gesture for the owner. reverseOn is kept so that a theme change can show the right LED
        // again.
        if (hooks.onReverseGestureBegin) hooks.onReverseGestureBegin();
        reverseOn = reverseSwitch.getToggleState();
        reverseSwitch.setToggleState (reverseOn, juce::dontSendNotification);
        showCentred (reverseLed, reverseOn ? reverseLedOnImage : reverseLedOffImage);
        if (hooks.onReverseChanged) hooks.onReverseChanged (reverseOn);
        if (hooks.onReverseGestureEnd) hooks.onReverseGestureEnd();
    };
}

void MatrixPanel::addPowerButton()
{
    addAndMakeVisible (powerButton);
    // The toggle state is inverted against the picture: toggled on shows the "off" picture.
    // reloadThemeImages calls the handler below by hand to show a new theme's picture without a
    // click.
    powerButton.setClickingTogglesState (true);
    powerButton.addMouseListener (&kPressAnimMatrix, false);
    powerButton.onStateChange = [this]
    {
        // Runs on hover changes too: only a different picture is worth a repaint.
        const auto& wanted = powerButton.getToggleState() ? powerOffImage : powerOnImage;
        // Images compare by the pixel data they refer to, not pixel by pixel, so this test is
        // cheap enough for every hover.
        if (powerButton.getNormalImage() != wanted)
            showOnButton (powerButton, wanted, false, 0.0f);
    };
}

void MatrixPanel::addPitchQualityFader()
{
    addAndMakeVisible (pitchQualityFader);
    pitchQualityFader.setInterceptsMouseClicks (true, false);
    pitchQualityFader.setTooltip ("Pitch Quality: LoQ / MidQ / HiQ");
    pitchQualityFader.addMouseListener (this, false);
}

void MatrixPanel::addResetButtons()
{
    addAndMakeVisible (resetPitchKnobsButton);
    addAndMakeVisible (resetGainKnobsButton);
    addAndMakeVisible (clearPadsButton);
    resetPitchKnobsButton.setTooltip ("Reset all matrix pitch knobs");
    resetGainKnobsButton.setTooltip ("Reset all matrix gain knobs");
    clearPadsButton.setTooltip ("Clear all matrix pads");
    for (auto* b : { &resetPitchKnobsButton, &resetGainKnobsButton, &clearPadsButton })
    {
        b->setClickingTogglesState (false);
        b->addMouseListener (&kPressAnimMatrix, false);
    }
    // All 16 channels and 24 taps are reset, not just those shown. Each knob goes through
    // resetMatrixRailValue and so gets a gesture of its own.
    resetPitchKnobsButton.onClick = [this]
    {
        for (int ch = 0; ch < 16; ++ch)
            resetMatrixRailValue ("CH_PITCH_" + juce::String (ch), channelPitchKnobs[(size_t) ch].get());
        for (int t = 0; t < 24; ++t)
            resetMatrixRailValue ("TAP_PITCH_" + juce::String (t), tapPitchKnobs[(size_t) t].get());
    };
    resetGainKnobsButton.onClick = [this]
    {
        for (int ch = 0; ch < 16; ++ch)
            resetMatrixRailValue ("CH_GAIN_" + juce::String (ch), channelGainKnobs[(size_t) ch].get());
        for (int t = 0; t < 24; ++t)
            resetMatrixRailValue ("TAP_GAIN_" + juce::String (t), tapGainKnobs[(size_t) t].get());
    };
    clearPadsButton.onClick = [this]
    {
        // Hidden pads (beyond the shown counts) are cleared too.
        for (int t = 0; t < 24; ++t)
            for (int ch = 0; ch < 16; ++ch)
            {
                auto* pad = pads[(size_t) t][(size_t) ch].get();
                if (pad == nullptr)
                    continue;
                // A pad counts as on if either the button or the owner says so, which catches pads
                // whose button lags behind the owner's state. Pads that are off in both report
                // nothing.
                const bool on = pad->getToggleState() || (hooks.isPadOn && hooks.isPadOn (t, ch));
                if (! on)
                    continue;
                pad->setToggleState (false, juce::dontSendNotification);
                showOnButton (*pad, padImages[0], false, 0.0f);
                // Only one of the two hooks is called: onPadStateChanged wins, with 0 for off, and
                // onPadToggled is the fallback for an owner that sets only that one.
                if (hooks.onPadStateChanged) hooks.onPadStateChanged (t, ch, 0);
                else if (hooks.onPadToggled) hooks.onPadToggled (t, ch, false);
            }
        // Called once after the pads and even when none was on, since a pad that is off is skipped
        // above and its offset would not be reached there.
        if (hooks.onClearAllPadOffsets) hooks.onClearAllPadOffsets();
    };
}

void MatrixPanel::addJogWheel()
{
    jogWheelImage = ValdrisAssets::get ("JogWheel.png");
    addAndMakeVisible (jogWheel);
    jogWheel.setInterceptsMouseClicks (true, false);
    showCentred (jogWheel, jogWheelImage);
    jogWheel.addMouseListener (this, false);

    addAndMakeVisible (tapCountLabel);
    // The count lets the mouse through, so it does not block the wheel where it lies over it.
    tapCountLabel.setInterceptsMouseClicks (false, false);
    tapCountLabel.setJustificationType (juce::Justification::centred);
    tapCountLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    tapCountLabel.setFont (juce::Font (10.0f));
    tapCountLabel.setText ("8", juce::dontSendNotification);
}

void MatrixPanel::addPads()
{
    // Pads: all 384 share the five pictures.
    for (size_t t = 0; t < 24; ++t)
        for (size_t ch = 0; ch < 16; ++ch)
        {
            if (pads[t][ch] != nullptr)
                continue;
            auto pad = std::make_unique<ImagePad>();
            pad->setClickingTogglesState (false);
            addAndMakeVisible (*pad);
            // The pads point at the panel's five images instead of holding copies. The images are
            // still empty here; reloadThemeImages fills them in place and then has each pad choose
            // again.
            pad->offImage = &padImages[0];
            pad->onImage = &padImages[1];
            pad->offsetImage = &padImages[2];
            pad->offsetOutOfRangeImage = &padImages[3];
            pad->reversedImage = &padImages[4];
            pad->addMouseListener (&kPressAnimMatrix, false);
            pad->addMouseListener (this, false);
            pads[t][ch] = std::move (pad); // clicks are the panel's (mouseUp)
        }
}

void MatrixPanel::addKnobFaces()
{
    // Knob faces: sticker and knob LED per knob, in the order tap gain, channel gain, channel
    // pitch, tap pitch.
    for (auto& s : strips())
        for (int i = 0; i < s.size; ++i)
            for (auto* c : std::initializer_list<juce::ImageComponent*> { &s.stickers[i], &s.leds[i] })
            {
                addAndMakeVisible (*c);
                // The faces take the mouse in place of the knobs: addKnobs makes the knobs let
                // clicks through, and the panel hears the faces as their listener.
                c->setInterceptsMouseClicks (true, false);
                c->addMouseListener (&kPressAnimMatrix, false);
                c->addMouseListener (this, false);
            }
}

void MatrixPanel::addKnobs()
{
    // The knobs themselves: invisible value holders.
    auto addHidden = [this] (juce::Component& c, bool isKnob)
    {
        addAndMakeVisible (c);
        if (isKnob) c.setInterceptsMouseClicks (false, false);
        // Made invisible through alpha, not setVisible, so the components still count as visible
        // to JUCE.
        c.setAlpha (0.0f);
    };
    auto makePair = [&] (std::unique_ptr<SmallKnob>& gain, LedDot& gainDot, std::unique_ptr<SmallKnob>& pitch, LedDot& pitchDot,
                         double lastGain, double lastPitch)
    {
        gain = std::make_unique<SmallKnob> (SmallKnob::Theme::gain, "G");
        pitch = std::make_unique<SmallKnob> (SmallKnob::Theme::pitch, "P");
        addHidden (*gain, true);
        addHidden (gainDot, false);
        addHidden (*pitch, true);
        addHidden (pitchDot, false);
        gain->setRange (ParameterTableData::gainDbFamily.minValue, ParameterTableData::gainDbFamily.maxValue);
        gain->setDefaultValue (0.0);
        // Restoring the remembered value stays silent: no notification is sent, and the change
        // handlers are attached only after makePair returns. Opening a panel therefore reports no
        // knob change to the owner.
        gain->setValue (lastGain, juce::dontSendNotification);
        pitch->setRange (ParameterTableData::pitchSemiFamily.minValue, ParameterTableData::pitchSemiFamily.maxValue);
        pitch->setDefaultValue (0.0);
        pitch->setValue (lastPitch, juce::dontSendNotification);
    };
    for (int ch = 0; ch < 16; ++ch)
    {
        const auto i = (size_t) ch;
        makePair (channelGainKnobs[i], channelGainLedDots[i], channelPitchKnobs[i], channelPitchLedDots[i],
                  getLastChannelGainUI()[i], getLastChannelPitchUI()[i]);
        // The number picks the row in strips(): 0 tap gain, 1 channel gain, 2 channel pitch, 3 tap
        // pitch. A wrong index would store the value and call the hook of another row.
        channelGainKnobs[i]->onValueChange = [this, ch] (double v) { onKnobValue (strips()[1], ch, v); };
        channelPitchKnobs[i]->onValueChange = [this, ch] (double v) { onKnobValue (strips()[2], ch, v); };
    }
    for (int t = 0; t < 24; ++t)
    {
        const auto i = (size_t) t;
        makePair (tapGainKnobs[i], tapGainLedDots[i], tapPitchKnobs[i], tapPitchLedDots[i],
                  getLastTapGainUI()[i], getLastTapPitchUI()[i]);
        tapGainKnobs[i]->onValueChange = [this, t] (double v) { onKnobValue (strips()[0], t, v); };
        // Only the tap gain knobs have a click action.
        tapGainKnobs[i]->onClick = [this, t] { cycleTapPadStates (t); };
        tapPitchKnobs[i]->onValueChange = [this, t] (double v) { onKnobValue (strips()[3], t, v); };
    }
}

void MatrixPanel::raiseFacesAndSideButtons()
{
    // Stickers and LEDs above the invisible knobs; the fader and the reset buttons above those.
    for (auto& s : strips())
        for (int i = 0; i < s.size; ++i)
        {
            s.stickers[i].toFront (false);
            s.leds[i].toFront (false);
        }
    // The casts give the list one element type, as the fader is not a button. Each call lifts its
    // component above the previous ones, and false leaves the keyboard focus where it is.
    for (juce::Component* c : { (juce::Component*) &pitchQualityFader, (juce::Component*) &resetPitchKnobsButton,
                                (juce::Component*) &resetGainKnobsButton, (juce::Component*) &clearPadsButton })
        c->toFront (false);
}

void MatrixPanel::chooseChannelNameFont()
{
    // Without the arcade typeface the names fall back to the system's sans serif, so
    // channelNameFont is usable either way.
    if (auto face = ValdrisFonts::arcadeTypeface())
        channelNameFont = juce::Font (face);
    else
        channelNameFont = juce::Font (juce::Font::getDefaultSansSerifFontName(), 16.0f, juce::Font::plain);
}

void MatrixPanel::addLcds()
{
    // The LCDs and their labels come last, so they lie above everything else.
    for (int t = 0; t < 24; ++t)
    {
        auto* lcd = tapLcds.add (new juce::ImageComponent());
        lcd->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (lcd);
        auto* label = tapNumberLabels.add (new juce::Label());
        label->setInterceptsMouseClicks (false, false);
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, juce::Colours::black);
        label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        addAndMakeVisible (label);
    }
    for (int ch = 0; ch < 16; ++ch)
    {
        auto* lcd = channelLcds.add (new juce::ImageComponent());
        lcd->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (lcd);
        auto* label = channelNameLabels.add (new juce::Label());
        // Unlike the tap numbers, the channel names take the mouse, since a double click on them
        // starts renaming.
        label->setInterceptsMouseClicks (true, false);
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::textColourId, kChannelNameInk);
        label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        // The rename field lies on the same pale LCD: its text keeps the LCD's ink.
        label->setColour (juce::Label::textWhenEditingColourId, kChannelNameInk);
        label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
        label->setColour (juce::Label::outlineWhenEditingColourId, kChannelNameInk.withAlpha (0.5f));
        // The three flags mean: no editing on a single click, editing on a double click, and
        // losing the focus keeps the typed text instead of discarding it.
        label->setEditable (false, true, false);
        addAndMakeVisible (label);
        label->toFront (false);
        label->onEditorShow = [this, ch] { renameEditorShown (ch); };
        label->onEditorHide = [this, ch] { renameEditorHidden (ch); };
    }
}

MatrixPanel::~MatrixPanel()
{
    // The shift listener dies before the switch that holds it.
    constTimeSwitch.removeMouseListener (constTimeShiftListener.get());
}

//==============================================================================
void MatrixPanel::onKnobValue (const Strip& s, int i, double v)
{
    if (s.isTap) (s.isGain ? getLastTapGainUI() : getLastTapPitchUI())[(size_t) i] = v;
    else (s.isGain ? getLastChannelGainUI() : getLastChannelPitchUI())[(size_t) i] = v;

    // The small tolerance treats rounding residue as zero, so a knob back at its centre goes dark.
    // Either sign lights it.
    const bool lit = std::abs (v) > 1e-6;
    s.dots[i].on = lit;
    s.dots[i].repaint();

    auto& sticker = s.stickers[i];
    // Before the first layout a sticker has no size and so no middle to turn about; it is left
    // alone until it has one.
    if (i >= 0 && i < s.size && sticker.getWidth() > 0 && sticker.getHeight() > 0)
        turnSticker (sticker, s.isGain ? gainAngle (v) : pitchAngle (v));

    showCentred (s.leds[i], lit ? *s.ledOnImage : *s.ledOffImage);

    if (s.isTap)
    {
        // Chosen by reference, so the std::function is not copied on each step of a drag. The
        // owner is told last, when the remembered value and the pictures are already up to date.
        auto& cb = s.isGain ? hooks.onTapGainChanged : hooks.onTapPitchChanged;
        if (cb) cb (i, v);
    }
    else
    {
        auto& cb = s.isGain ? hooks.onChannelGainChanged : hooks.onChannelPitchChanged;
        if (cb) cb (i, v);
    }
}

void MatrixPanel::resetMatrixRailValue (const juce::String& uiId, SmallKnob* knob)
{
    if (knob == nullptr)
        return;

    // The number follows the last underscore, as the prefix holds underscores too: "CH_GAIN_7"
    // gives 7.
    const int index = uiId.fromLastOccurrenceOf ("_", false, false).getIntValue();
    if (hooks.onGestureBegin) hooks.onGestureBegin (uiId);
    // Set silently, so the handler does not report the change as well; the matching hook is called
    // directly below, between gesture begin and end. The pictures are left to
    // resyncAllMatrixVisuals.
    knob->setValue (0.0, juce::dontSendNotification);
    if (uiId.startsWith ("CH_GAIN_")) { if (hooks.onChannelGainChanged) hooks.onChannelGainChanged (index, 0.0); }
    else if (uiId.startsWith ("TAP_GAIN_")) { if (hooks.onTapGainChanged) hooks.onTapGainChanged (index, 0.0); }
    else if (uiId.startsWith ("CH_PITCH_")) { if (hooks.onChannelPitchChanged) hooks.onChannelPitchChanged (index, 0.0); }
    else if (uiId.startsWith ("TAP_PITCH_")) { if (hooks.onTapPitchChanged) hooks.onTapPitchChanged (index, 0.0); }
    resyncAllMatrixVisuals();
    if (hooks.onGestureEnd) hooks.onGestureEnd (uiId);
}

//==============================================================================
juce::String MatrixPanel::normaliseChannelName (const juce::String& typed)
{
    // Commas go before the trim, so a space they were hiding is removed too: ", ab" becomes " ab"
    // and then "AB". Trimming first would leave the space in front.
    auto text = upperCased (typed.removeCharacters (",").trim());
    // At most three characters remain: "kick" ends as "KIC". Shorter names and the empty one pass
    // unchanged.
    if (text.length() >= 4)
        text = text.substring (0, 3);
    return text;
}

void MatrixPanel::renameEditorShown (int ch)
{
    channelNameLabelsStale = true;
    if (ch < 0 || ch >= channelNameLabels.size())
        return;
    // The label creates a new editor each time it is opened, so these settings have to be made
    // again on every opening. The pointer is null when no editor is open.
    if (auto* ed = channelNameLabels[ch]->getCurrentTextEditor())
    {
        ed->setSelectAllWhenFocused (true);
        // Selected text and the caret stay readable on the LCD as well.
        ed->setColour (juce::TextEditor::highlightColourId, kChannelNameInk.withAlpha (0.25f));
        ed->setColour (juce::TextEditor::highlightedTextColourId, kChannelNameInk);
        ed->setColour (juce::CaretComponent::caretColourId, kChannelNameInk);
        // Recolours the text already in the field; the true makes the same colour apply to what is
        // typed next.
        ed->applyColourToAllText (kChannelNameInk, true);
    }
}

void MatrixPanel::renameEditorHidden (int ch)
{
    // Commit and cancel alike: the label already holds the committed text, or the old one.
    channelNameLabelsStale = true;
    if (ch < 0 || ch >= channelNameLabels.size())
        return;
    auto* label = channelNameLabels[ch];
    const auto text = normaliseChannelName (label->getText());
    // Puts the shortened upper-case form back on the LCD, so " bass,1 " shows as "BAS". It is
    // silent, leaving the hook below as the one report, which is sent even if the name did not
    // change.
    label->setText (text, juce::dontSendNotification);
    if (hooks.onChannelRenamed) hooks.onChannelRenamed (ch, text);
}

//==============================================================================
void MatrixPanel::reloadThemeImages()
{
    const auto tapLcd = ValdrisAssets::get ("LCD_TapNumber.png");
    const auto channelLcd = ValdrisAssets::get ("LCD_ChannelName.png");
    for (int i = 0; i < std::min (24, tapLcds.size()); ++i)
        tapLcds[i]->setImage (tapLcd, juce::RectanglePlacement::stretchToFit);
    for (int i = 0; i < std::min (16, channelLcds.size()); ++i)
        channelLcds[i]->setImage (channelLcd, juce::RectanglePlacement::stretchToFit);

    tapTempoImage = ValdrisAssets::get ("TTPad_Rest_Cyan.png");
    // A theme without this picture leaves the one on show in place. The same test guards most of
    // the pictures below.
    if (tapTempoImage.isValid())
        showOnButton (tapTempoPad, tapTempoImage, false, 0.01f);

    repeatKnobImage = ValdrisAssets::get ("RepeatKnob.png");
    if (repeatKnobImage.isValid())
        showCentred (repeatKnob, repeatKnobImage);

    constTimeLedOffImage = ValdrisAssets::get ("1_LED_Off_Gold.png");
    constTimeLedOnImage = ValdrisAssets::get ("2_LED_On_Gold.png");
    // Both LED pictures must be there, or the LED could go blank in one of its two states. The
    // remembered switch state decides which one is shown.
    if (constTimeLedOffImage.isValid() && constTimeLedOnImage.isValid())
        showCentred (constTimeLed, constTimeOff ? constTimeLedOnImage : constTimeLedOffImage);

    reverseLedOffImage = ValdrisAssets::get ("1_LED_Off_Cyan.png");
    reverseLedOnImage = ValdrisAssets::get ("2_LED_On_Cyan.png");
    if (reverseLedOffImage.isValid() && reverseLedOnImage.isValid())
        showCentred (reverseLed, reverseOn ? reverseLedOnImage : reverseLedOffImage);

    powerOnImage = ValdrisAssets::get ("PowerCyan_On.png");
    powerOffImage = ValdrisAssets::get ("PowerCyan_Off.png");
    if (powerOnImage.isValid() && powerOffImage.isValid() && powerButton.onStateChange)
        powerButton.onStateChange();

    pitchQualityFaderImage = ValdrisAssets::get ("Fader_Cyan.png");
    if (pitchQualityFaderImage.isValid())
        showCentred (pitchQualityFader, pitchQualityFaderImage);

    resetPitchKnobsImage = ValdrisAssets::get ("ResetButton_Cyan.png");
    resetGainKnobsImage = ValdrisAssets::get ("ResetButton_Gold.png");
    clearPadsImage = ValdrisAssets::get ("Reset_Button.png");
    updateMatrixResetButtonImages();

    for (size_t i = 0; i < padImages.size(); ++i)
        padImages[i] = ValdrisAssets::get (kPadFiles[i]);
    for (auto& column : pads)
        for (auto& pad : column)
            if (pad != nullptr)
            {
                pad->offImage = &padImages[0];
                pad->onImage = &padImages[1];
                pad->offsetImage = &padImages[2];
                pad->offsetOutOfRangeImage = &padImages[3];
                pad->reversedImage = &padImages[4];
                // The pictures were replaced behind the pad's pointers, which the pad cannot
                // notice by itself, so it has to choose again.
                pad->chooseImage();
            }

    // One row per entry of strips(), in the same order: sticker, LED off, LED on. Gain rows pair
    // gold stickers with cyan LEDs, pitch rows the reverse.
    const char* faceFiles[4][3] = { { "1_KnobSticker_Gold.png", "MatrixLEDCyan_Off.png", "MatrixLEDCyan_On.png" },
                                    { "1_KnobSticker_Gold.png", "MatrixLEDCyan_Off.png", "MatrixLEDCyan_On.png" },
                                    { "1_KnobSticker_Cyan.png", "MatrixLEDGold_Off.png", "MatrixLEDGold_On.png" },
                                    { "1_KnobSticker_Cyan.png", "MatrixLEDGold_Off.png", "MatrixLEDGold_On.png" } };
    auto all = strips();
    for (size_t g = 0; g < all.size(); ++g)
    {
        auto& s = all[g];
        *s.stickerImage = ValdrisAssets::get (faceFiles[g][0]);
        *s.ledOffImage = ValdrisAssets::get (faceFiles[g][1]);
        *s.ledOnImage = ValdrisAssets::get (faceFiles[g][2]);
        for (int i = 0; i < s.size; ++i)
        {
            if (s.stickerImage->isValid()) showCentred (s.stickers[i], *s.stickerImage);
            // Every knob LED goes dark here, whatever its value. Lit ones depend on
            // resyncAllMatrixVisuals, which the constructor calls afterwards and paint calls on
            // each run.
            if (s.ledOffImage->isValid()) showCentred (s.leds[i], *s.ledOffImage);
        }
    }
}

void MatrixPanel::updateMatrixResetButtonImages()
{
    const std::pair<juce::ImageButton*, const juce::Image*> pairs[] = { { &resetPitchKnobsButton, &resetPitchKnobsImage },
                                                                       { &resetGainKnobsButton, &resetGainKnobsImage },
                                                                       { &clearPadsButton, &clearPadsImage } };
    for (auto& [button, image] : pairs)
        if (image->isValid())
            showOnButton (*button, *image, false, 0.01f);
}

//==============================================================================
void MatrixPanel::paint (juce::Graphics& g)
{
    const int generation = gThemeGen.load();
    // A theme change is picked up at the next paint, by comparing counters; nobody has to call the
    // panel. The number is stored before the reload, so one change leads to one reload here.
    if (generation != lastThemeGeneration)
    {
        lastThemeGeneration = generation;
        reloadThemeImages();
    }
    resyncAllMatrixVisuals();

    // The cast selects the overload that takes alpha from 0 to 255: 0x99 is 153, or 60 % black.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    // Inset by one pixel on each side, so the 1.2 pixel line, which reaches 0.6 beyond its path,
    // is not clipped at the edge. The max keeps a panel narrower or lower than two pixels from
    // getting a negative size.
    g.drawRoundedRectangle (juce::Rectangle<float> (1.0f, 1.0f, (float) std::max (0, getWidth() - 2), (float) std::max (0, getHeight() - 2)),
                            6.0f, 1.2f);
}
} // namespace kvdui
