#pragma once

#include "PreparedPicture.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

/** A picture drawn turned about the component's centre and turned by dragging. Only opaque pixels
    of the turned picture take the mouse, so stacked round layers each get their own clicks.
    The turned picture is prepared at the layer's size and made again only when the angle, the
    size or the picture changes; painting copies it. */
class RotatingImageLayer : public juce::Component,
                           public PreparedPictureHolder
{
public:
    RotatingImageLayer() = default;
    ~RotatingImageLayer() override = default;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    /** Angle clamped into [minAngle, maxAngle]; repaints when it changed; fires nothing. */
    void setAngle (double newAngle);

    /** The angle on 0..1 over the range. */
    float getProportion() const noexcept;

    juce::int64 preparedPictureBytes() const override { return prepared.bytes(); }

    /** Ends a drag whose release will never come (the owner is going away): onDragEnd runs, so
        the gesture onDragStart opened is closed. Nothing happens outside a drag. */
    void endOpenDrag();

    juce::Image image;
    juce::Image hitImage;
    juce::Point<int> mouseDownPosition;
    juce::Point<int> mouseDownScreenPosition;
    double angle = 0.0;
    double dragStartAngle = 0.0;
    double minAngle = -2.6179938779914944;
    double maxAngle = 2.6179938779914944;
    std::function<void()> onDragStart;
    std::function<void (double angle, float proportion)> onAngleChanged;
    std::function<void()> onDragEnd;
    std::function<void()> onHoverEnter;
    std::function<void()> onHoverExit;
    std::function<void()> onDoubleClick;
    std::function<void()> onClick;
    bool moved = false;
    bool doubleClicked = false;
    bool dragOpen = false;   // from mouse down to mouse up
    bool horizontalDrag = false;
    float dragPixelsPerTurn = 500.0f;
    float fineDragPixelsPerTurn = 1000.0f;

private:
    PreparedPicture prepared;

    double clampAngle (double a) const noexcept { return a < minAngle ? minAngle : std::min (a, maxAngle); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotatingImageLayer)
};
