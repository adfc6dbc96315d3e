#pragma once

#include "PreparedPicture.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

/** Knob scale of the gain knobs: 0 dB in the middle, -100..0 dB on the lower half, 0..+12 dB on the upper. */
double kvGainDbToProportion (double gainDb);
double kvProportionToGainDb (double proportion);

/** The input and output gain knob: a slider with its own vertical, dB-shaped drag. */
class ImageKnobSlider : public juce::Slider
{
public:
    ImageKnobSlider();
    ~ImageKnobSlider() override = default;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** Ends a drag whose release will never come (the owner is going away): the slider's drag end
        runs, so the gesture its attachment began is closed. Nothing happens outside a drag. */
    void endOpenDrag();

    float dragStartY = 0.0f;
    double dragStartValue = 0.0;
    bool dragOpen = false;   // from mouse down to mouse up

    std::function<void()> onShowValue;   // show or refresh the value read-out
    std::function<void()> onHoverExit;   // the pointer has left
    std::function<void()> onDoubleClick; // start typed entry

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageKnobSlider)
};

/** Draws the knob picture turned by the knob scale (225 degrees at -100 dB, upright at 0 dB, 495 at +12),
    prepared at the knob's size and angle and copied while the knob stays as it is. */
class ImageRotaryLF : public juce::LookAndFeel_V4
{
public:
    ImageRotaryLF() = default;
    ~ImageRotaryLF() override = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    juce::Image knobImage;
    /** The knob picture at the knob's size and angle (one look and feel per knob). */
    PreparedPicture prepared;
    float startAngle = 1.25f * juce::MathConstants<float>::pi;
    float endAngle = 2.75f * juce::MathConstants<float>::pi;
};
