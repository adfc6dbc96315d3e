#include "ImageKnobSlider.h"
#include "PreparedImageComponent.h"
#include <cmath>

double kvGainDbToProportion (double v)
{
    if (v >= 0.0)
        return 0.5 + 0.5 * std::pow (std::min (v, 12.0) / 12.0, 0.8);
    return 0.5 * std::pow ((std::max (v, -100.0) + 100.0) / 100.0, 1.8);
}

double kvProportionToGainDb (double p)
{
    if (p >= 0.5)
        return 12.0 * std::pow (2.0 * (p - 0.5), 1.25);
    return 100.0 * std::pow (2.0 * p, 0.5555555555555556) - 100.0;
}

ImageKnobSlider::ImageKnobSlider()
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
{
}

void ImageKnobSlider::mouseEnter (const juce::MouseEvent& e)
{
    if (onShowValue) onShowValue();
    juce::Slider::mouseEnter (e);
}

void ImageKnobSlider::mouseExit (const juce::MouseEvent& e)
{
    if (! e.mods.isAnyMouseButtonDown() && onHoverExit)
        onHoverExit();
    juce::Slider::mouseExit (e);
}

void ImageKnobSlider::mouseDown (const juce::MouseEvent& e)
{
    dragStartY = e.position.y;
    dragStartValue = getValue();
    dragOpen = true;
    juce::Slider::mouseDown (e);
    if (onShowValue) onShowValue();
}

void ImageKnobSlider::mouseDrag (const juce::MouseEvent& e)
{
    // The base drag is not run: the knob follows its own scale, not the slider's range and skew.
    const bool fine = e.mods.isCommandDown();
    const double pixelsForFullScale = fine ? 1000.0 : 500.0;
    const double step = fine ? 0.1 : 0.5;

    double p = kvGainDbToProportion (dragStartValue) + ((double) dragStartY - (double) e.position.y) / pixelsForFullScale;
    p = juce::jlimit (0.0, 1.0, p);
    const double v = std::round (kvProportionToGainDb (p) / step) * step; // halves away from zero

    setValue (v, juce::sendNotification);
    if (onShowValue) onShowValue();
}

void ImageKnobSlider::mouseUp (const juce::MouseEvent& e)
{
    dragOpen = false;
    juce::Slider::mouseUp (e);
    if (! isMouseOver (true) && onHoverExit)
        onHoverExit();
}

void ImageKnobSlider::endOpenDrag()
{
    if (! dragOpen)
        return;
    dragOpen = false;

    // The release the slider waits for, at the centre and with no button held.
    const auto pos = getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    juce::Slider::mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys(),
                                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                             juce::MouseInputSource::defaultTiltY, this, this, now, pos, now, 1, false));
}

void ImageKnobSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick) onDoubleClick();
}

void ImageRotaryLF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float,
                                      float, float, juce::Slider& slider)
{
    if (! knobImage.isValid())
        return;

    const float p = (float) juce::jlimit (0.0, 1.0, kvGainDbToProportion (slider.getValue()));
    const float angle = startAngle + p * (endAngle - startAngle);
    const float cx = (float) x + (float) width * 0.5f;
    const float cy = (float) y + (float) height * 0.5f;
    const float side = (float) juce::jmin (width, height);

    // The picture fitted to the knob's square and turned about its centre, in one transform.
    const auto fit = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                         .getTransformToFit (knobImage.getBounds().toFloat(), { cx - side * 0.5f, cy - side * 0.5f, side, side });
    const auto turned = fit.followedBy (juce::AffineTransform::rotation (angle, cx, cy));

    // Prepared once per size, picture and angle, then copied: the knob is repainted whenever the
    // window around it is (a dock step, a resize), and turning its picture each time cost more
    // than the rest of its paint. Under a transform (a press effect) it is drawn directly.
    if (PreparedImageComponent::paintsOnWholePixels (slider, g))
        copyPictureOverClip (g, prepared.get (knobImage, slider.getWidth(), slider.getHeight(), turned), 0, 0);
    else
        g.drawImageTransformed (knobImage, turned);
}
