#pragma once

#include "ui/PreparedImageComponent.h"
#include "editor/EditorServices.h"
#include "editor/KnobBindings.h"
#include "ui/RotatingImageLayer.h"
#include "ui/StickyButtons.h"
#include "params/ParameterIds.h"
#include <array>
#include <vector>

namespace editorkit { struct EditorScale; }

/** Modulation/chorus and tremolo/vibrato knob pairs, their effect selectors and LEDs, and the
    three ALT clock switches (pre-delay, tremolo, vibrato) with their LEDs. */
class EffectsSection
{
public:
    explicit EffectsSection (EditorServices&);

    /** The LED pairs as the shown states say: mod (cyan) lit while FXSEL1 is off, chorus (gold)
        while it is on; likewise tremolo and vibrato for FXSEL2. */
    void showEffectSelectorLeds();
    void tickEffectSelectorLeds();
    /** Whether an ALT clock parameter differs from the state last shown. */
    bool altClocksChanged() const;

    /** Ring, inner knob and cap pictures of one pair, drag distances, middle angle, hit pictures
        (the pair is already stacked by the editor). */
    static void assemblePair (RotatingImageLayer& ring, RotatingImageLayer& inner, juce::ImageComponent& cap);

    /** Handlers of the modulation/chorus pair and their starting angles. */
    void wireModPair (KnobBindings::ReadoutAccess readouts);
    /** Handlers of the tremolo/vibrato pair and their starting angles. */
    void wireTremPair (KnobBindings::ReadoutAccess readouts);
    /** "MOD_RATE", "MOD_DEPTH", "CHORUS_RATE", "CHORUS_DEPTH". */
    void registerModReadouts (HoverOverlayManager&);
    /** "TREM_RATE", "TREM_DEPTH", "VIB_RATE", "VIB_DEPTH". */
    void registerTremReadouts (HoverOverlayManager&);
    /** Selector clicks (FXSEL1, FXSEL2 toggles) and the ALT clock toggles. */
    void wireSelectors (std::function<void()> altClockVisuals);

    /** Tick: the mod pair to its selected parameters, not while a button is down on a knob. */
    void positionModPair();
    /** Tick: the trem pair to its selected parameters, at every tick. */
    void positionTremPair();

    //==============================================================================
    // Modes, read at every use.
    bool chorusSelected() const { return services.isOn (ParameterIds::fxsel1); }
    bool vibratoSelected() const { return services.isOn (ParameterIds::fxsel2); }
    /** Division mode of the tremolo (false) or vibrato (true) rate: Musical xor its ALT clock. */
    bool rateInDivisions (bool vibrato) const;
    /** The keys the shared knobs use now. */
    juce::String modRateKey() const { return chorusSelected() ? "CHORUS_RATE" : "MOD_RATE"; }
    juce::String modDepthKey() const { return chorusSelected() ? "CHORUS_DEPTH" : "MOD_DEPTH"; }
    juce::String tremRateKey() const { return vibratoSelected() ? "VIB_RATE" : "TREM_RATE"; }
    juce::String tremDepthKey() const { return vibratoSelected() ? "VIB_DEPTH" : "TREM_DEPTH"; }

    static constexpr const char* kAltClockIDs[3] = { ParameterIds::predelayAltClock, ParameterIds::tremAltClock, ParameterIds::vibAltClock };

    //==============================================================================
    // Adding, layout and theme, called by the editor in its order.
    /** The modulation and tremolo knob pairs, stacked behind the knobs added before them. */
    void addKnobPairsTo (juce::Component& parent);
    /** Mod/Chorus selector with its two LEDs. */
    void addModSelectorTo (juce::Component& parent);
    /** Tremolo/Vibrato selector with its two LEDs. */
    void addTremSelectorTo (juce::Component& parent);
    /** The three ALT clocks, each LED before its button, then the selectors' handlers. */
    void addAltClocksTo (juce::Component& parent);
    void layout (const editorkit::EditorScale&);
    void reloadTheme();
    /** ALT clock pictures by theme, then shown. */
    void reloadAltClockImages();
    /** ALT clock states from their parameters into the buttons and LEDs. */
    void showAltClocks();

    EditorServices& services;

    RotatingImageLayer modRateKnob, modDepthKnob;
    juce::ImageComponent modKnobCap;
    RotatingImageLayer tremRateKnob, tremDepthKnob;
    juce::ImageComponent tremKnobCap;

    juce::ImageButton fxSelect1Button;
    PreparedImageComponent modLed, chorusLed;
    std::array<juce::Image, 5> fxSelect1Images;   // selector, cyan off, cyan on, gold off, gold on
    bool fxSelect1Shown = false;
    juce::ImageButton fxSelect2Button;
    PreparedImageComponent tremLed, vibLed;
    std::array<juce::Image, 5> fxSelect2Images;
    bool fxSelect2Shown = false;

    std::array<StickyAltClockButton, 3> altClockButtons;
    std::array<PreparedImageComponent, 3> altClockLeds;
    std::array<juce::Image, 3> altClockButtonImages;
    std::array<juce::Image, 6> altClockLedImages;    // off, on per clock
    std::array<bool, 3> altClockStates {};

private:
    /** Parameters a drag began on, ended on exactly these at mouse up whatever flips meanwhile. */
    std::vector<juce::RangedAudioParameter*> modRateOpen, modDepthOpen, tremRateOpen, tremDepthOpen;
    /** The side (chorus, vibrato) a drag of each knob took at mouse down. */
    bool modRateDragChorus = false, modDepthDragChorus = false, tremRateDragVibrato = false, tremDepthDragVibrato = false;

    void wireSharedFloatKnob (RotatingImageLayer&, juce::AudioParameterFloat& off, juce::AudioParameterFloat& on, const char* selectorID,
                              std::vector<juce::RangedAudioParameter*>& open, bool& dragOn,
                              std::function<juce::String()> key, KnobBindings::ReadoutAccess readouts);

    JUCE_DECLARE_NON_COPYABLE (EffectsSection)
};
