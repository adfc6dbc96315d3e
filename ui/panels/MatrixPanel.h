#pragma once

#include "ui/ImagePad.h"
#include "ui/LedDot.h"
#include "ui/PressEffects.h"
#include "ui/SmallKnob.h"
#include "ui/TurnedImageComponent.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <limits>
#include <functional>
#include <memory>
#include <vector>

namespace kvdui
{
/** The matrix panel's press effect, shared by all its buttons, pads, stickers and LEDs. */
extern PressAnimMatrix kPressAnimMatrix;

/** The routing-matrix view: 24 taps x 16 channels of pads, the four knob strips around them and
    the matrix-side controls. It keeps no plug-in state: it reads and reports everything through
    `hooks`, which its owner fills. Taps run along the horizontal axis, channels along the
    vertical one; pads[t][ch] is tap t, channel ch.
    Pad states: 0 Off, 1 Reversed, 2 Normal. */
class MatrixPanel : public juce::Component
{
public:
    MatrixPanel();
    ~MatrixPanel() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    /** What the panel needs of the plug-in; an empty hook is skipped (a query then answers as
        if nothing were set). Knob ids: "TAP_GAIN_" t, "TAP_PITCH_" t, "CH_GAIN_" ch, "CH_PITCH_" ch;
        pad-offset ids "PAD_OFFSET_T" t "_C" ch (decimal, no leading zeros). */
    struct Hooks
    {
        // Pads and their offsets.
        std::function<bool (int tap, int channel)> isPadOn;
        std::function<int (int tap, int channel)> getPadState;
        std::function<bool()> isReverseAllowed;
        std::function<void (int tap, int channel, bool on)> onPadToggled; // only when onPadStateChanged is empty
        std::function<void (int tap, int channel, int state)> onPadStateChanged;
        std::function<void()> onClearAllPadOffsets;
        std::function<float (int tap, int channel)> getPadOffsetMs;
        std::function<int (int tap, int channel)> getPadOffsetState; // 0 none, 1 inside the delay range, 2 outside
        std::function<float()> getMusicalStepMs;                      // 0 when not musical
        std::function<void (int tap, int channel, float ms, bool snap)> onPadOffsetChanged;

        // The four knob strips.
        std::function<double (int channel)> getChannelGainDb;
        std::function<double (int tap)> getTapGainDb;
        std::function<double (int channel)> getChannelPitchSemis;
        std::function<double (int tap)> getTapPitchSemis;
        std::function<void (int channel, double dB)> onChannelGainChanged;
        std::function<void (int channel, double semitones)> onChannelPitchChanged;
        std::function<void (int tap, double dB)> onTapGainChanged;
        std::function<void (int tap, double semitones)> onTapPitchChanged;
        std::function<void (const juce::String& uiId)> onGestureBegin;
        std::function<void (const juce::String& uiId)> onGestureEnd;
        std::function<void (const juce::String& uiId)> onKnobEdit;

        // Read-outs: hover and typed entry.
        std::function<void (const juce::String& uiId, juce::Rectangle<int> area)> onHover;
        std::function<void()> onHoverExit;
        std::function<void (const juce::String& uiId)> onKnobDoubleClick;
        std::function<void (const juce::String& uiId, juce::Rectangle<int> area)> onValueEditRequest;

        // Channel names.
        std::function<void (int channel, juce::String name)> onChannelRenamed;

        // Side controls.
        std::function<void (bool on, bool keepPads)> onConstTimeToggled;
        std::function<void()> onTapTempo;
        std::function<void()> onTapCountGestureBegin;
        std::function<void (int taps)> onTapCountChanged;
        std::function<void()> onTapCountGestureEnd;
        std::function<void()> onRepeatGestureBegin;
        std::function<void (int repeats)> onRepeatChanged;
        std::function<void()> onRepeatGestureEnd;
        std::function<void()> onPitchQualityGestureBegin;
        std::function<void (int step)> onPitchQualityChanged;
        std::function<void()> onPitchQualityGestureEnd;
        std::function<void()> onPitchQualityFaderMoved;
        std::function<void()> onReverseGestureBegin;
        std::function<void (bool on)> onReverseChanged;
        std::function<void()> onReverseGestureEnd;
    };

    Hooks hooks;

    //==============================================================================
    // Operations driven by the owner.
    void setSnapshot (const std::vector<std::array<float, 24>>& perChannel, int channels, int taps);
    void setNumTaps (int taps);
    void setActiveChannels (int channels);
    void setChannelNames (const std::vector<juce::String>& names);
    /** The const-time switch's hidden toggle, flag and LED brought to a state (the LED is lit
        while const-time pitch is off); the pads re-synced when the flag changed. */
    void setConstTimeSwitch (bool on);
    void resyncAllMatrixVisuals();
    void updateRepeatVisual();
    static juce::String formatRepeatText (int value);
    void updateMatrixResetButtonImages();
    void cycleTapPadStates (int tap);
    void cycleChannelPadStates (int channel);
    void setPitchQualityStepInternal (int step, bool notify);
    void reloadThemeImages();

    /** One knob back to 0 dB / 0 semitones as a gesture of its own. */
    void resetMatrixRailValue (const juce::String& uiId, SmallKnob* knob);

    /** A channel name as typed, made storable: commas dropped (the names are stored joined by
        commas), trimmed, upper case, at most 3 characters. */
    static juce::String normaliseChannelName (const juce::String& typed);

    //==============================================================================
    juce::OwnedArray<juce::ImageComponent> tapLcds;
    juce::OwnedArray<juce::Label> tapNumberLabels;
    juce::OwnedArray<juce::ImageComponent> channelLcds;
    juce::OwnedArray<juce::Label> channelNameLabels;
    juce::Font channelNameFont { 16.0f };
    std::array<juce::String, 16> channelNames;
    // What setChannelNames last showed: the channel count, and whether a label may differ since.
    int channelNamesActiveShown = -1;
    bool channelNameLabelsStale = true;
    int lastThemeGeneration = 0;

    TurnedImageComponent jogWheel;
    juce::Image jogWheelImage;
    juce::Label tapCountLabel;
    juce::ToggleButton constTimeToggle;
    juce::ImageButton tapTempoPad;
    juce::Image tapTempoImage;
    juce::ImageButton constTimeSwitch;
    juce::ImageComponent constTimeLed;
    juce::Image constTimeSwitchImage;
    juce::Image constTimeLedOnImage;
    juce::Image constTimeLedOffImage;
    bool constTimeOff = false; // const-time pitch is off; the LED is lit exactly then

    juce::ImageButton reverseSwitch;
    juce::ImageComponent reverseLed;
    juce::Image reverseSwitchImage;
    juce::Image reverseLedOffImage;
    juce::Image reverseLedOnImage;
    bool reverseOn = false;

    juce::ImageButton powerButton;  // toggle state follows DELAY_BP (on = delay bypassed)
    juce::Image powerOnImage;       // shown while the toggle is off
    juce::Image powerOffImage;      // shown while the toggle is on

    juce::ImageButton resetPitchKnobsButton;
    juce::ImageButton resetGainKnobsButton;
    juce::ImageButton clearPadsButton;
    juce::Image resetPitchKnobsImage;
    juce::Image resetGainKnobsImage;
    juce::Image clearPadsImage;

    int numActiveChannels = 8;
    int numTaps = 8;
    int pressedPadTap = -1;
    int pressedPadChannel = -1;
    int padPressScreenY = 0;
    float padPressOffsetMs = 0.0f;
    bool padDragMoved = false;
    bool padOffsetDragArmed = false;
    bool padOffsetSnap = false;
    bool constTimeShiftClick = false;

    juce::ImageComponent pitchQualityFader;
    juce::Image pitchQualityFaderImage;
    int pitchQualityStep = 0;      // 0 LoQ, 1 MidQ, 2 HiQ
    int pitchQualityPressStep = 0;
    bool pitchQualityDragging = false;

    // Base, cyan, gold, red, purple (light-theme names); every pad points at these five.
    std::array<juce::Image, 5> padImages;
    std::array<std::array<std::unique_ptr<ImagePad>, 16>, 24> pads;

    // The knobs keep value, range and default but are invisible and click-through: the stickers
    // and knob LEDs below are what the user sees and handles.
    std::array<std::unique_ptr<SmallKnob>, 16> channelGainKnobs;
    std::array<std::unique_ptr<SmallKnob>, 16> channelPitchKnobs;
    std::array<std::unique_ptr<SmallKnob>, 24> tapGainKnobs;
    std::array<std::unique_ptr<SmallKnob>, 24> tapPitchKnobs;
    std::array<LedDot, 16> channelGainLedDots;
    std::array<LedDot, 16> channelPitchLedDots;
    std::array<LedDot, 24> tapGainLedDots;
    std::array<LedDot, 24> tapPitchLedDots;

    std::array<TurnedImageComponent, 24> tapGainStickers;
    std::array<PreparedImageComponent, 24> tapGainLeds;
    juce::Image tapGainStickerImage, tapGainLedOffImage, tapGainLedOnImage;
    std::array<TurnedImageComponent, 16> channelGainStickers;
    std::array<PreparedImageComponent, 16> channelGainLeds;
    juce::Image channelGainStickerImage, channelGainLedOffImage, channelGainLedOnImage;
    std::array<TurnedImageComponent, 16> channelPitchStickers;
    std::array<PreparedImageComponent, 16> channelPitchLeds;
    juce::Image channelPitchStickerImage, channelPitchLedOffImage, channelPitchLedOnImage;
    std::array<TurnedImageComponent, 24> tapPitchStickers;
    std::array<PreparedImageComponent, 24> tapPitchLeds;
    juce::Image tapPitchStickerImage, tapPitchLedOffImage, tapPitchLedOnImage;

    juce::Point<float> jogPressPosition;
    juce::Point<int> jogPressScreenPos;
    int jogPressTaps = 8;
    double jogPressAngle = 0.0;
    double jogAngle = 0.0;
    int jogTaps = 8;

    struct KnobDrag
    {
        int index = -1;       // -1 while no knob of the strip is pressed
        int pressScreenY = 0;
        double startValue = 0.0;
        bool moved = false;
    };
    KnobDrag tapGainDrag, channelGainDrag, channelPitchDrag, tapPitchDrag;

    juce::Image repeatKnobImage;
    TurnedImageComponent repeatKnob;
    juce::Label repeatLabel;
    int repeatValue = 1;
    int repeatPressValue = 1;
    int repeatPressScreenY = 0;
    bool repeatDragging = false;
    double repeatPrevDragValue = 1.0;
    double repeatDragValue = 1.0;
    int repeatShownValue = 1;
    double repeatAngle = 0.0;

    //==============================================================================
    /** Sticker angle of a knob value: -150 degrees at the bottom of the travel, +150 at the top. */
    static float gainAngle (double dB);
    static float pitchAngle (double semitones);

private:
    // One knob strip seen as a whole: knobs, stickers, knob LEDs, LED pictures, drag record.
    struct Strip
    {
        const char* idPrefix;
        bool isGain;
        bool isTap;
        std::unique_ptr<SmallKnob>* knobs;
        LedDot* dots;
        TurnedImageComponent* stickers;
        PreparedImageComponent* leds;
        juce::Image* stickerImage;
        juce::Image* ledOffImage;
        juce::Image* ledOnImage;
        KnobDrag* drag;
        int size;
    };
    // In the order tap gain, channel gain, channel pitch, tap pitch.
    std::array<Strip, 4> strips() noexcept;
    // What resyncAllMatrixVisuals last left on each strip's knob, sticker and LED.
    struct KnobShown
    {
        double value = std::numeric_limits<double>::quiet_NaN(), knobValue = 0.0;
        juce::Rectangle<int> stickerBounds;
        juce::AffineTransform stickerTransform;
        const juce::ImagePixelData* led = nullptr;
    };
    std::array<std::array<KnobShown, 24>, 4> knobsShown;
    int shownCount (const Strip& s) const noexcept { return s.isTap ? numTaps : numActiveChannels; }
    static juce::String knobId (const Strip& s, int index) { return s.idPrefix + juce::String (index); }
    static juce::String padOffsetId (int tap, int channel);
    static void turnSticker (TurnedImageComponent&, float angle);
    void onKnobValue (const Strip&, int index, double v);

    bool findPad (const juce::Component*, int& tap, int& channel) const noexcept;
    bool findSticker (const juce::Component*, int& strip, int& index) noexcept;
    bool findKnobLed (const juce::Component*, int& strip, int& index) noexcept;
    int readPadState (int tap, int channel) const;
    void applyPadState (int tap, int channel, int state);
    void cycleLine (bool column, int index);
    void faderStepAt (const juce::MouseEvent&);
    void showPadPicture (ImagePad&, bool reverseAllowed, int state, int offsetState);

    // The constructor's steps, in this order: each adds its controls above the ones before.
    void addConstTimeToggle();
    void addTapTempoPad();
    void addRepeatKnob();
    void addConstTimeSwitch();
    void addReverseSwitch();
    void addPowerButton();
    void addPitchQualityFader();
    void addResetButtons();
    void addJogWheel();
    void addPads();
    void addKnobFaces();
    void addKnobs();
    void raiseFacesAndSideButtons();
    void chooseChannelNameFont();
    void addLcds();

    float scale() const noexcept;
    int scaled (int designValue) const noexcept;
    void placeFixed (juce::Component&, const char* id);
    void setFontIfDifferent (juce::Label&, juce::Typeface::Ptr, float pointHeight);
    void renameEditorShown (int channel);
    void renameEditorHidden (int channel);

    std::unique_ptr<juce::MouseListener> constTimeShiftListener; // Shift at the const-time press

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MatrixPanel)
};
} // namespace kvdui
