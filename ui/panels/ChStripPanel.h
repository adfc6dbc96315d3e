#pragma once

#include "ui/RotatingImageLayer.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <limits>
#include <functional>

/** The channel strip below the main panel: master power, noise gate / expander, four-band EQ and
    de-esser, with their switches, LEDs and two six-LED gain-reduction meters.

    The panel keeps no plug-in state of its own. It reaches the plug-in only through `hooks`, which
    the editor fills: parameters are looked up by ID at every use and written as host gestures, the
    two gain reductions are read as the audio thread published them. Until the hooks are set the
    knobs send nothing and `syncFromProcessor` does nothing; the switches still flip locally. */
class ChStripPanel : public juce::Component,
                     public PreparedPictureHolder
{
public:
    /** What the strip needs of the plug-in. */
    struct Hooks
    {
        /** The parameter with this ID, or null when there is none. */
        std::function<juce::RangedAudioParameter* (const juce::String& paramID)> findParameter;
        /** Gate and de-esser gain reduction in dB (positive), as last published. */
        std::function<float()> gateReductionDb;
        std::function<float()> deEssReductionDb;
    };

    /** Shrinks a pressed switch to 96.5 % about its centre; restores on release, and on an exit
        that arrives while no mouse button is down. The bounds before the press live in the
        switch's properties under kOrigBoundsID. */
    class LocalPressAnim : public juce::MouseListener
    {
    public:
        static const juce::Identifier kOrigBoundsID; // "valdris_chstrip_press_orig_bounds"
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void restoreOrig (juce::Component&);
    };

    /** One EQ band: concentric frequency ring and gain disc under a static cap, plus a small Q knob. */
    struct EqBand
    {
        EqBand() = default;
        ~EqBand() = default;

        RotatingImageLayer freqKnob;
        RotatingImageLayer gainKnob;
        juce::ImageComponent cap;
        RotatingImageLayer qKnob;
    };

    /** One knob and the float parameter it stands for. */
    struct KnobBinding
    {
        RotatingImageLayer* knob;
        const char* paramID;
    };

    static constexpr int kKnobCount = 18;
    static constexpr int kMeterSegments = 6;

    ChStripPanel();
    ~ChStripPanel() override;

    void paint (juce::Graphics&) override;
    juce::int64 preparedPictureBytes() const override { return preparedBackground.bytes(); }
    void resized() override;

    /** Fetches every picture for the current theme, then shows the switch states on the LEDs. */
    void reloadThemeImages();
    void setEqBandImages (EqBand&);

    /** Drag start / angle / drag end of the layer become one change gesture on the parameter
        (the proportion clamped to 0..1); then, unless the layer is held, it turns to the
        parameter's value. Hover, double-click and click callbacks are left to the read-outs.
        The ID must outlive the panel (the callers pass string literals). */
    void bindFloatKnob (RotatingImageLayer& layer, const char* paramID);

    /** Turns every knob not held by the mouse to its parameter, re-reads the switches, LEDs and
        meters. The editor calls it on every tick, shown or not. */
    void syncFromProcessor();

    void ensureMasterPowerOn();
    void refreshToggleLeds();
    void setGateMeterReductionDb (float dB);
    void setDeEssMeterReductionDb (float dB);

    /** The 18 knobs in binding order, with their parameters. */
    std::array<KnobBinding, kKnobCount> knobBindings();

    /** Whether the mouse holds this knob (between its drag start and drag end). */
    bool isKnobHeld (const RotatingImageLayer&);

    LocalPressAnim pressAnim;
    Hooks hooks;

    juce::Image backgroundImage;
    juce::Image powerOffImage;
    juce::Image powerOnImage;

    bool masterOn = false, gateOn = false, expanderOn = false, fastAttackOn = false, eqOn = false,
         band1BellOn = false, band4BellOn = false, deEssOn = false, deEssSplitOn = false;

    juce::ImageButton masterPowerButton, gatePowerButton, expanderButton, fastAttackButton, eqPowerButton,
        band1BellButton, band4BellButton, deEssPowerButton, deEssSplitButton;

    juce::ImageComponent gatePowerLed, expanderLed, fastAttackLed, eqPowerLed, band1BellLed, band4BellLed,
        deEssPowerLed, deEssSplitLed;

    std::array<juce::ImageComponent, kMeterSegments> gateMeter; // element 0 is the topmost
    std::array<juce::ImageComponent, kMeterSegments> deEssMeter; // element 0 is the topmost

    RotatingImageLayer gateRangeKnob, gateThresholdKnob, gateReleaseKnob;
    std::array<EqBand, 4> eqBands; // index 0 = band 1
    RotatingImageLayer deEssFreqKnob;
    RotatingImageLayer deEssAmountKnob;
    RotatingImageLayer deEssQKnob;
    juce::ImageComponent deEssCap;

private:
    /** The background at the panel's size, prepared once per size and theme. */
    PreparedPicture& background();
    PreparedPicture preparedBackground;
    juce::RangedAudioParameter* lookUp (const char* paramID) const;
    static bool rawAtLeastHalf (const juce::RangedAudioParameter*);
    void writeGesture (const char* paramID, float normalised);
    void setAngleFromParameter (RotatingImageLayer&, const char* paramID);
    static void turnToParameter (RotatingImageLayer&, const juce::RangedAudioParameter&);
    /** Shows the picture unless the LED already shows it (`shown` holds the name it last got). */
    static void showLed (juce::ImageComponent&, const char*& shown, const char* name);
    void showMasterPowerImage();
    void onSwitchClicked (int switchIndex);
    void setMeterBounds (std::array<juce::ImageComponent, kMeterSegments>& meter, int designX, float scale);
    int knobIndex (const RotatingImageLayer&);

    std::array<bool, kKnobCount> knobHeld {};

    // The tick's parameters, asked of the hook once (a string and a map search each, 27 a tick
    // otherwise); they outlive the panel.
    static constexpr int kSwitchCount = 9;
    bool parametersFound = false;
    std::array<juce::RangedAudioParameter*, kKnobCount> knobParameters {};
    std::array<juce::AudioParameterFloat*, kKnobCount> knobFloatParameters {};
    // The value and angle syncFromProcessor last left a knob at (NaN: none, or not a float).
    struct KnobShown
    {
        float raw = std::numeric_limits<float>::quiet_NaN();
        double angle = 0.0, minAngle = 0.0, maxAngle = 0.0;
    };
    std::array<KnobShown, kKnobCount> knobsShown {};
    std::array<juce::RangedAudioParameter*, kSwitchCount> switchParameters {};
    // The picture name each LED and meter segment last got from the tick (null: not known, as
    // after a theme reload): the tick sets a picture only when it changes.
    std::array<const char*, 8> toggleLedShown {};
    std::array<const char*, kMeterSegments> gateMeterShown {}, deEssMeterShown {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChStripPanel)
};
