#pragma once

#include "editor/EditorServices.h"
#include "ui/RotatingImageLayer.h"
#include <array>

/** The Epoxy compressor's seven knobs and the three dynamics LEDs (auto release, internal
    sidechain filter, Umbrella limiter). */
class DynamicsSection
{
public:
    // Knob order: ratio, link, attack, release, sidechain, threshold, make-up.
    static constexpr int kKnobs = 7;

    explicit DynamicsSection (EditorServices&);

    /** Each LED from the processor state, on every tick. */
    void showLeds();
    void positionKnobs() {}   // installed with the Epoxy knob bindings

    EditorServices& services;

    std::array<RotatingImageLayer, kKnobs> epoxyKnobs;
    juce::Image epoxyKnobImage;
    int epoxyRatioIndexShown = -1;
    int epoxyLinkModeIndexShown = -1;
    int epoxyScModeIndexShown = -1;
    juce::ImageComponent epoxyAutoReleaseLed, epoxyScFilterLed, umbrellaLed;
    std::array<juce::Image, 2> epoxyAutoReleaseLedImages, epoxyScFilterLedImages, umbrellaLedImages;   // off, on

    JUCE_DECLARE_NON_COPYABLE (DynamicsSection)
};
