#pragma once

#include "editor/EditorServices.h"
#include "ui/RotatingImageLayer.h"
#include "ui/StickyButtons.h"

/** The stacked main knobs (crossfeed and mix, pre-delay and delay time, decay) and feedback. */
class MainKnobsSection
{
public:
    explicit MainKnobsSection (EditorServices&);

    /** Tick: the decay read-out text ("-inf" at -79.95 dB and below, else one decimal). */
    void tickDecayReadout();
    static juce::String decayText (float decayDb);

    // Knob positions follow the parameters once the knob bindings are installed.
    void positionCrossfeedKnob() {}
    void positionMixKnob() {}
    void positionFeedbackPredelayAndTime() {}
    void positionDecayKnob() {}

    EditorServices& services;

    RotatingImageLayer crossfeedKnob, mixKnob;
    juce::ImageComponent mixKnobCap;
    RotatingImageLayer predelayKnob, delayTimeKnob;
    juce::ImageComponent delayKnobCap;
    RotatingImageLayer decayKnob;
    juce::ImageComponent decayKnobCap;
    BpmLabel decayLabel;
    juce::String decayTextShown;
    RotatingImageLayer feedbackKnob;
    juce::Image feedbackKnobImage;

    JUCE_DECLARE_NON_COPYABLE (MainKnobsSection)
};
