#pragma once

#include "editor/EditorServices.h"
#include "editor/KnobBindings.h"
#include "ui/RotatingImageLayer.h"
#include "ui/StickyButtons.h"
#include <array>

namespace editorkit { struct EditorScale; }

/** The effect pedal drawn over the main panel, and the button that opens it. */
class PedalSection
{
public:
    enum PedalEffect { chorus = 0, mod = 1, tremolo = 2, vibrato = 3 };

    explicit PedalSection (EditorServices&);

    /** Background file and wave parameter of an effect; anything outside 1..3 counts as chorus. */
    static const char* backgroundFile (int effect) noexcept;
    static const char* waveParameter (int effect) noexcept;

    /** Parameter ID of a knob slot (0 spread, 1 delay, 2 depth) for an effect (outside 1..3: chorus). */
    static const char* slotParameter (int effect, int slot) noexcept;
    static const char* slotKey (int slot) noexcept;

    /** The parameter a slot stands for with the effect on show; null when missing. */
    juce::RangedAudioParameter* resolve (int slot) const;
    juce::AudioParameterFloat* resolveFloat (int slot) const;

    /** Handlers of a pedal knob; every event resolves its parameter from the effect on show. */
    void bindPedalKnob (RotatingImageLayer&, int slot, KnobBindings::ReadoutAccess readouts);
    /** The gold read-out of a slot under `key`. */
    void registerPedalKnobOverlay (HoverOverlayManager&, const char* key, RotatingImageLayer&, int slot);
    /** Effect selectors, wave switch and footswitch; `visuals` redraws the pedal, `showPedal`
        shows or hides it. */
    void wireButtons (std::function<void()> visuals, std::function<void (bool)> showPedal);

    /** Tick: each knob to its parameter, not while a mouse button is down on it. */
    void positionKnobs();

    //==============================================================================
    // Adding, layout and theme, called by the editor in its order.
    /** Selectors, wave button and display, open button, background, knobs, footswitch; then
        hidden through `showPedal` (the editor's show or hide) and set to the chorus. */
    void addTo (juce::Component& parent, std::function<void (bool)> showPedal);
    /** Each knob's handlers, then each knob's read-out. */
    void wireKnobs (KnobBindings::ReadoutAccess readouts);
    void registerReadouts (HoverOverlayManager&);
    /** The pedal's rectangles; a shown pedal is brought to the front. */
    void layout (const editorkit::EditorScale&);
    void reloadTheme();
    /** Background, selectors and wave display for the effect shown. */
    void showEffect();
    /** Shows or hides the pedal (the open button does the opposite). */
    void setPedalVisible (bool visible);

    EditorServices& services;

    juce::ImageComponent pedalBackground;
    juce::ImageButton pedalOpenButton, pedalCloseButton;
    std::array<StickySelectorButton, 4> pedalEffectSelectors;
    StickySelectorButton pedalWaveButton;
    juce::ImageComponent pedalWaveDisplay;
    std::array<RotatingImageLayer, 3> pedalKnobs;   // spread, delay, depth
    std::array<juce::Image, 4> pedalImages;         // background, knob, stomp button, open button
    std::array<juce::Image, 2> pedalWaveImages;     // sine, triangle
    int currentPedalEffect = chorus;
    // The background picture last looked up, for which effect and theme generation (-1: none yet).
    struct { int effect = -1, themeGeneration = -1; juce::Image image; } backgroundShown;
    bool chorusPedalVisible = false;

private:
    /** Background, knobs, selectors, wave button and display, footswitch: above everything else. */
    void bringToFront();
    /** Per knob: the parameter its drag began on, ended at mouse up whatever is shown by then. */
    std::array<juce::RangedAudioParameter*, 3> dragOpen {};

    JUCE_DECLARE_NON_COPYABLE (PedalSection)
};
