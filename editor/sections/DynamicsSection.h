#pragma once

#include "ui/PreparedImageComponent.h"
#include "editor/EditorServices.h"
#include "editor/KnobBindings.h"
#include "ui/RotatingImageLayer.h"
#include "params/ParameterIds.h"
#include <array>

namespace editorkit { struct EditorScale; }

/** The Epoxy compressor's seven knobs and the three dynamics LEDs (auto release, internal
    sidechain filter, Umbrella limiter). */
class DynamicsSection
{
public:
    // Knob order: ratio, link, attack, release, sidechain, threshold, make-up.
    static constexpr int kKnobs = 7;

    explicit DynamicsSection (EditorServices&);

    /** One knob's parameter and read-out key; the choice knobs have no read-out. */
    struct KnobBinding { const char* paramID; const char* readoutKey; const char* unitText; const char* suffix; };
    static constexpr std::array<KnobBinding, kKnobs> kKnobBindings { {
        { ParameterIds::epoxyRatio,    nullptr,          nullptr, nullptr },
        { ParameterIds::epoxyLinkMode, nullptr,          nullptr, nullptr },
        { ParameterIds::epoxyAttackMs, "EPOXY_ATTACK",   " ms",   "ms" },
        { ParameterIds::epoxyReleaseMs, "EPOXY_RELEASE",  " ms",   "ms" },
        { ParameterIds::epoxyScMode,   nullptr,          nullptr, nullptr },
        { ParameterIds::epoxyThreshDb, "EPOXY_THRESH",   " dB",   "db" },
        { ParameterIds::epoxyMakeupDb, "EPOXY_MAKEUP",   " dB",   "db" },
    } };

    /** Float knobs, choice knobs, hover and typed entry, and the two switch clicks. */
    void wire (KnobBindings::ReadoutAccess);
    void registerReadouts (HoverOverlayManager&);

    /** Step of a proportion over m choices: rounded, halves away from zero, clamped. */
    static int stepForProportion (float proportion, int choices) noexcept;

    /** Each LED from the processor state, on every tick. */
    void showLeds();
    /** Knobs no mouse button holds follow their parameters; the step members always do. */
    void positionKnobs();

    //==============================================================================
    // Adding, layout and theme, called by the editor in its order.
    /** The seven Epoxy knobs, the three LEDs, the half-turn sweeps, then the handlers. */
    void addTo (juce::Component& parent, KnobBindings::ReadoutAccess readouts);
    void layout (const editorkit::EditorScale&);
    void reloadTheme();

    EditorServices& services;

    std::array<RotatingImageLayer, kKnobs> epoxyKnobs;
    juce::Image epoxyKnobImage;
    int epoxyRatioIndexShown = -1;
    int epoxyLinkModeIndexShown = -1;
    int epoxyScModeIndexShown = -1;
    int* stepMemberOf (int knob) noexcept;
    void bindChoiceKnob (int knob);
    void toggleSwitch (const char* paramID, bool currentlyOn);

    PreparedImageComponent epoxyAutoReleaseLed, epoxyScFilterLed, umbrellaLed;
    std::array<juce::Image, 2> epoxyAutoReleaseLedImages, epoxyScFilterLedImages, umbrellaLedImages;   // off, on

    JUCE_DECLARE_NON_COPYABLE (DynamicsSection)
};
