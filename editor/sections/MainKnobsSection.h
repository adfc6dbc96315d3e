#pragma once

#include "editor/EditorServices.h"
#include "editor/KnobBindings.h"
#include "ui/RotatingImageLayer.h"
#include "ui/BpmLabel.h"
#include "ui/ValueOverlay.h"
#include <functional>
#include <limits>

namespace editorkit { struct EditorScale; }

/** The stacked main knobs (crossfeed and mix, pre-delay and delay time, decay) and feedback. */
class MainKnobsSection
{
public:
    explicit MainKnobsSection (EditorServices&);

    //==============================================================================
    // Construction, called by the editor in its order. `readouts` reaches the editor's read-out
    // registry at each call.

    /** Crossfeed ring and mix knob: pictures, drag distances, hit pictures (the cap's picture comes
        with the theme pass); then each layer's gestures, starting angle, hover, read-out ("XFEED",
        "MIX") and typed entry. */
    void assembleCrossfeedAndMix (KnobBindings::ReadoutAccess readouts);
    /** Pre-delay ring and delay-time knob: pictures, drag distances, hit pictures, middle angle (the
        cap's picture comes with the theme pass). */
    void assembleTimePair();
    /** Decay knob picture, drag distances, hit picture, middle angle (the cap's picture comes with
        the theme pass). */
    void assembleDecay();
    /** Decay gestures, starting angle, read-out "DECAY", typed entry on the knob and the label. */
    void wireDecay (KnobBindings::ReadoutAccess readouts);
    /** Read-outs "FEEDB", "PREDELAY" and "TIME". */
    void registerReadouts (HoverOverlayManager&);
    /** Gesture, hover and double-click handlers of the delay-time, pre-delay and feedback knobs. */
    void wireTimeAndFeedbackKnobs (KnobBindings::ReadoutAccess readouts);
    /** The hidden time slider's text functions and callbacks; musicalFallback answers while
        "TIME_MODE" cannot be found. */
    void wireTimeSlider (juce::Slider&, std::function<bool()> musicalFallback);
    /** The hidden time slider's range and value for the current mode (no notification). */
    void setUpTimeSliderRange (juce::Slider&);
    /** The time slider's value into "NOTE_DIVISION" (musical) or "DELAY_MS", optionally as one gesture. */
    void pushTimeKnobToParams (const juce::Slider&, bool withGesture);

    //==============================================================================
    // Adding, layout and theme, called by the editor in its order.
    /** The feedback knob (it sits among the PGFD controls). */
    void addFeedbackKnobTo (juce::Component& parent);
    /** The crossfeed and mix pair, the pre-delay and delay-time pair, decay knob, cap and label,
        each assembled and wired. */
    void addTo (juce::Component& parent, KnobBindings::ReadoutAccess readouts);
    void layout (const editorkit::EditorScale&);
    void reloadTheme();

    //==============================================================================
    // Tick.
    /** The decay read-out text ("-inf" at -79.95 dB and below, else one decimal). */
    void tickDecayReadout();
    static juce::String decayText (float decayDb);

    void positionCrossfeedKnob();
    void positionMixKnob();
    void positionFeedbackPredelayAndTime();
    void positionDecayKnob();   // not while a mouse button is down on it

    //==============================================================================
    // Modes, read at every use.
    bool delayTimeMusical() const;
    bool predelayMusical() const;

    EditorServices& services;

    RotatingImageLayer crossfeedKnob, mixKnob;
    juce::ImageComponent mixKnobCap;
    RotatingImageLayer predelayKnob, delayTimeKnob;
    juce::ImageComponent delayKnobCap;
    RotatingImageLayer decayKnob;
    juce::ImageComponent decayKnobCap;
    BpmLabel decayLabel;
    juce::String decayTextShown;
    float decayDbShown = std::numeric_limits<float>::quiet_NaN();   // the value decayTextShown was made from
    RotatingImageLayer feedbackKnob;
    juce::Image feedbackKnobImage;

    /** The choice texts of "NOTE_DIVISION", for the time slider. */
    juce::StringArray noteDivisionNames;

private:
    /** The time slider's mode: "TIME_MODE", or the fallback while it cannot be found. */
    bool timeSliderMusical() const;
    std::function<bool()> timeModeFallback;

    /** The pre-delay ring and the delay-time knob work alike: milliseconds, or a note division
        while `musical` answers true. Read-out under `key`: */
    void registerTimeReadout (HoverOverlayManager&, const char* key, RotatingImageLayer&, juce::Colour,
                              const char* msId, const char* divisionId, std::function<bool()> musical);
    /** ... and its drag (one gesture on both parameters), hover and typed milliseconds. */
    void wireTimeKnob (RotatingImageLayer&, const char* key, const char* msId, const char* divisionId,
                       std::function<bool()> musical, KnobBindings::ReadoutAccess);

    void wireStackedFloatKnob (RotatingImageLayer&, const juce::String& paramID, const juce::String& key,
                               juce::Colour, KnobBindings::ReadoutAccess);

    JUCE_DECLARE_NON_COPYABLE (MainKnobsSection)
};
