#pragma once

#include "editor/EditorServices.h"
#include "editor/KnobBindings.h"
#include "ui/ImageKnobSlider.h"
#include <memory>

namespace editorkit { struct EditorScale; }

/** Input and output gain knobs: sliders drawn by their own look-and-feel. */
class GainSection
{
public:
    explicit GainSection (EditorServices&);
    ~GainSection();

    /** The knobs stop using their look-and-feels (before either is destroyed). */
    void detachLookAndFeels();

    //==============================================================================
    // Adding, layout and theme, called by the editor in its order.
    /** Both knobs added, then wired. */
    void addTo (juce::Component& parent, KnobBindings::ReadoutAccess readouts);
    void layout (const editorkit::EditorScale&);
    void reloadTheme();

    /** Per knob, input then output: picture and sweep, slider settings, the attachment to its
        parameter, the read-out ("IN_GAIN", "OUT_GAIN") and the show, hide and double-click
        callbacks. A knob whose parameter is missing gets no read-out and no callbacks. */
    void wire (KnobBindings::ReadoutAccess readouts);

    /** The sweep of both pictures: 5pi/4 at -100 dB to 11pi/4 at +12 dB. */
    static constexpr float kStartAngle = 3.926991f;
    static constexpr float kEndAngle = 8.6393805f;

    EditorServices& services;

    ImageKnobSlider inputGainKnob;
    ImageRotaryLF inputGainLookAndFeel;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> inputGainAttachment;
    ImageKnobSlider outputGainKnob;
    ImageRotaryLF outputGainLookAndFeel;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> outputGainAttachment;

    JUCE_DECLARE_NON_COPYABLE (GainSection)
};
