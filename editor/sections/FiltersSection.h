#pragma once

#include "editor/EditorServices.h"
#include "editor/KnobBindings.h"
#include "ui/RotatingImageLayer.h"
#include "ui/StickyButtons.h"
#include <array>

namespace editorkit { struct EditorScale; }

/** Low- and high-pass knob pair and the two columns of slope selectors. */
class FiltersSection
{
public:
    static constexpr int kSlopeCount = 5;   // 6, 12, 24, 48, 96 dB per octave

    explicit FiltersSection (EditorServices&);

    /** Ring and inner knob pictures with their hit pictures, drag distances, cap click-through (the
        cap's picture comes with the theme pass). */
    void assembleKnobs();
    /** Gesture, hover and double-click handlers of the high-pass then the low-pass knob, each
        followed by its starting angle (recorded as the proportion shown). */
    void wireKnobs (KnobBindings::ReadoutAccess readouts);
    /** Read-outs "LPF" (cyan) and "HPF" (gold). */
    void registerReadouts (HoverOverlayManager&);
    /** Slope selector i writes choice i (i / 4) as one gesture, then `afterSelect` runs. */
    void wireSlopeSelectors (std::function<void()> afterSelect);

    /** Tick: each knob follows its parameter when it moved more than 1e-4 from the value shown. */
    void positionKnobs();
    /** Tick: the double clicks installed again, with the same behaviour. */
    void installDoubleClickHandlers();

    //==============================================================================
    // Adding, layout and theme, called by the editor in its order.
    /** Both knobs and the cap, then the slope selectors (handlers, the chosen slopes). */
    void addTo (juce::Component& parent);
    /** The knobs at one rectangle; each slope selector at its normal or pressed rectangle. */
    void layout (const editorkit::EditorScale&);
    void reloadTheme();
    /** Each slope row shows its parameter's choice (1 when the parameter is missing). */
    void showSlopes();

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

private:
    KnobBindings::ReadoutAccess readoutAccess;
    bool doubleClickHandlersInstalled = false;

    JUCE_DECLARE_NON_COPYABLE (FiltersSection)
};
