#pragma once

#include "editor/EditorServices.h"
#include "ui/RotatingImageLayer.h"
#include "ui/StickyButtons.h"
#include <array>

/** Tempo knob and read-out, time-mode and host-sync selectors with their LEDs. */
class TempoSection
{
public:
    explicit TempoSection (EditorServices&);

    /** The tempo read-out text: two decimals, padded on the left with "0" to six characters. */
    static juce::String tempoText (double bpm);

    void tickTimeModeLed();     // "TIME_MODE" Musical lights the LED
    void tickTempoReadout();    // host or manual tempo into the label
    void tickSyncLed();         // "SYNC_TO_HOST"
    void positionBpmKnob() {}   // follows "BPM_MANUAL" once the knob bindings are installed

    void showTimeModeLed();
    void showSyncLed();

    EditorServices& services;

    RotatingImageLayer bpmKnob;
    juce::Image bpmKnobImage;
    BpmLabel bpmLabel;
    double bpmShown = -1.0;
    float bpmKnobProportionShown = -1.0f;

    juce::ImageButton timeModeButton;
    juce::ImageComponent timeModeLed;
    std::array<juce::Image, 3> timeModeImages;   // selector, LED off, LED on
    bool timeModeMusical = false;
    bool timeModeLedMusical = false;

    juce::ImageButton syncToHostButton;
    juce::ImageComponent syncToHostLed;
    std::array<juce::Image, 3> syncToHostImages; // selector, LED off, LED on
    bool syncToHostShown = false;

    JUCE_DECLARE_NON_COPYABLE (TempoSection)
};
