#pragma once

#include "editor/EditorServices.h"
#include "ui/RotatingImageLayer.h"
#include "ui/StickyButtons.h"
#include <array>

/** Low- and high-pass knob pair and the two columns of slope selectors. */
class FiltersSection
{
public:
    static constexpr int kSlopeCount = 5;   // 6, 12, 24, 48, 96 dB per octave

    explicit FiltersSection (EditorServices&);

    // Installed with the knob bindings.
    void positionKnobs() {}
    void installDoubleClickHandlers() {}

    EditorServices& services;

    std::array<juce::Image, 3> filterKnobImages;   // ring, inner knob, cap
    RotatingImageLayer lpfKnob, hpfKnob;
    juce::ImageComponent filterKnobCap;
    std::array<StickySelectorButton, kSlopeCount> lpfSlopeButtons;
    std::array<StickySelectorButton, kSlopeCount> hpfSlopeButtons;
    juce::Image lpfSlopeButtonImage, hpfSlopeButtonImage;
    int lpfSlopeIndexShown = -1;
    int hpfSlopeIndexShown = -1;
    float lpfKnobProportionShown = -1.0f;
    float hpfKnobProportionShown = -1.0f;

    JUCE_DECLARE_NON_COPYABLE (FiltersSection)
};
