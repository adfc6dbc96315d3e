#pragma once

#include "editor/EditorServices.h"
#include "ui/RotatingImageLayer.h"
#include "ui/StickyButtons.h"
#include <array>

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

    // Installed with the knob bindings.
    void positionModPair() {}
    void positionTremPair() {}

    static constexpr const char* kAltClockIDs[3] = { "PREDELAY_ALT_CLOCK", "TREM_ALT_CLOCK", "VIB_ALT_CLOCK" };

    EditorServices& services;

    RotatingImageLayer modRateKnob, modDepthKnob;
    juce::ImageComponent modKnobCap;
    RotatingImageLayer tremRateKnob, tremDepthKnob;
    juce::ImageComponent tremKnobCap;

    juce::ImageButton fxSelect1Button;
    juce::ImageComponent modLed, chorusLed;
    std::array<juce::Image, 5> fxSelect1Images;   // selector, cyan off, cyan on, gold off, gold on
    bool fxSelect1Shown = false;
    juce::ImageButton fxSelect2Button;
    juce::ImageComponent tremLed, vibLed;
    std::array<juce::Image, 5> fxSelect2Images;
    bool fxSelect2Shown = false;

    std::array<StickyAltClockButton, 3> altClockButtons;
    std::array<juce::ImageComponent, 3> altClockLeds;
    std::array<juce::Image, 3> altClockButtonImages;
    std::array<juce::Image, 6> altClockLedImages;    // off, on per clock
    std::array<bool, 3> altClockStates {};

    JUCE_DECLARE_NON_COPYABLE (EffectsSection)
};
