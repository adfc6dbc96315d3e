#pragma once

#include "ui/PreparedImageComponent.h"
#include "editor/EditorServices.h"
#include "editor/KnobBindings.h"
#include "ui/RotatingImageLayer.h"
#include "ui/BpmLabel.h"
#include <array>

namespace editorkit { struct EditorScale; }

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
    /** The tempo knob to "BPM_MANUAL" when it moved by more than 1e-4 since last shown; never
        while "SYNC_TO_HOST" is on. */
    void positionBpmKnob();

    /** Tempo knob picture and handlers, its starting angle and the display's first text, the
        read-outs "BPM" and "BPM_DISPLAY" and the double clicks of knob and display. */
    void wireBpmControls (KnobBindings::ReadoutAccess readouts);

    /** "SYNC_TO_HOST" above 0.5; a missing one counts as off. */
    bool syncedToHost() const;

    void showTimeModeLed();
    void showSyncLed();

    //==============================================================================
    // Adding, layout and theme, called by the editor in its order.
    /** Time-mode selector and LED, tempo knob and read-out, host-sync selector and LED. */
    void addTo (juce::Component& parent, KnobBindings::ReadoutAccess readouts);
    void layout (const editorkit::EditorScale&);
    void reloadTheme();
    /** Flips the time mode and its LED, then writes "TIME_MODE" as one gesture. */
    void toggleTimeMode();

    EditorServices& services;

    RotatingImageLayer bpmKnob;
    juce::Image bpmKnobImage;
    BpmLabel bpmLabel;
    double bpmShown = -1.0;
    float bpmKnobProportionShown = -1.0f;
    /** A tempo-knob drag that began with sync off holds its gesture and the drag flag until mouse
        up, whatever sync does in between. */
    bool bpmDragOpen = false;

    juce::ImageButton timeModeButton;
    PreparedImageComponent timeModeLed;
    std::array<juce::Image, 3> timeModeImages;   // selector, LED off, LED on
    bool timeModeMusical = false;
    bool timeModeLedMusical = false;

    juce::ImageButton syncToHostButton;
    PreparedImageComponent syncToHostLed;
    std::array<juce::Image, 3> syncToHostImages; // selector, LED off, LED on
    bool syncToHostShown = false;

    JUCE_DECLARE_NON_COPYABLE (TempoSection)
};
