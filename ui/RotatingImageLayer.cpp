#include "RotatingImageLayer.h"

namespace
{
bool anyButtonDown (const juce::ModifierKeys& m)
{
    // JUCE 7 has no back and forward button flags: left, right and middle are all it reports.
    return m.isLeftButtonDown() || m.isRightButtonDown() || m.isMiddleButtonDown();
}
} // namespace

void RotatingImageLayer::setAngle (double a)
{
    // The tick sets every knob's angle 30 times a second: an unchanged angle repaints nothing.
    const double clamped = clampAngle (a);
    if (clamped == angle)
        return;
    angle = clamped;
    repaint();
}

float RotatingImageLayer::getProportion() const noexcept
{
    const double span = maxAngle - minAngle;
    return span != 0.0 ? (float) juce::jlimit (0.0, 1.0, (angle - minAngle) / span) : 0.0f;
}

void RotatingImageLayer::mouseEnter (const juce::MouseEvent&)
{
    if (onHoverEnter) onHoverEnter();
}

void RotatingImageLayer::mouseExit (const juce::MouseEvent& e)
{
    // During a drag that leaves the layer nothing fires; the release handles it.
    if (! anyButtonDown (e.mods) && onHoverExit)
        onHoverExit();
}

void RotatingImageLayer::mouseDown (const juce::MouseEvent& e)
{
    dragStartAngle = angle;
    mouseDownPosition = { e.x, e.y };
    mouseDownScreenPosition = e.getScreenPosition();
    moved = false;
    doubleClicked = false;
    dragOpen = true;
    if (onDragStart) onDragStart();
    if (onHoverEnter) onHoverEnter();
}

void RotatingImageLayer::mouseDrag (const juce::MouseEvent& e)
{
    const auto d = e.getScreenPosition() - mouseDownScreenPosition;
    if (d.x * d.x + d.y * d.y >= 10)
        moved = true;

    const double pixelsPerTurn = e.mods.isCommandDown() ? fineDragPixelsPerTurn : dragPixelsPerTurn;
    const double delta = horizontalDrag ? (double) d.x : (double) -d.y;
    angle = clampAngle (dragStartAngle + delta * juce::MathConstants<double>::twoPi / pixelsPerTurn);

    repaint();
    if (onAngleChanged) onAngleChanged (angle, getProportion());
    if (onHoverEnter) onHoverEnter();
}

void RotatingImageLayer::mouseUp (const juce::MouseEvent&)
{
    // The releases that belong to a double-click still count as clicks: JUCE reports the
    // double-click after the second release, and the next press clears the flag.
    if (! moved && ! doubleClicked && onClick) onClick();
    dragOpen = false;
    if (onDragEnd) onDragEnd();
    if (! isMouseOver (true) && onHoverExit) onHoverExit();
}

void RotatingImageLayer::endOpenDrag()
{
    if (! dragOpen)
        return;
    dragOpen = false;
    if (onDragEnd) onDragEnd();
}

void RotatingImageLayer::mouseDoubleClick (const juce::MouseEvent&)
{
    doubleClicked = true;
    if (onDoubleClick) onDoubleClick();
}

bool RotatingImageLayer::hitTest (int x, int y)
{
    const int w = getWidth(), h = getHeight();
    if (! image.isValid() || w < 1 || h < 1)
        return false;

    const float a = (float) angle;
    const float cx = (float) w / 2.0f, cy = (float) h / 2.0f;
    const float dx = (float) x - cx, dy = (float) y - cy;
    const float c = std::cos (-a), s = std::sin (-a);
    const float xr = cx + dx * c - dy * s;
    const float yr = cy + dx * s + dy * c;
    if (xr < 0.0f || yr < 0.0f || xr >= (float) w || yr >= (float) h)
        return false;

    const auto& img = hitImage.isValid() ? hitImage : image;
    const int px = juce::jlimit (0, img.getWidth() - 1, (int) std::floor (xr * (float) img.getWidth() / (float) w));
    const int py = juce::jlimit (0, img.getHeight() - 1, (int) std::floor (yr * (float) img.getHeight() / (float) h));
    return img.getPixelAt (px, py).getAlpha() >= 16;
}

void RotatingImageLayer::paint (juce::Graphics& g)
{
    if (! image.isValid())
        return;

    // Scaled to the layer and turned about its centre in one transform, as one draw would be.
    const int w = getWidth(), h = getHeight();
    auto t = image.getWidth() > 0 && image.getHeight() > 0
                 ? juce::AffineTransform::scale ((float) w / (float) image.getWidth(), (float) h / (float) image.getHeight())
                 : juce::AffineTransform();
    t = t.followedBy (juce::AffineTransform::rotation ((float) angle, (float) w / 2.0f, (float) h / 2.0f));
    g.drawImageAt (prepared.get (image, w, h, t), 0, 0);
}
