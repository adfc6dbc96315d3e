#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "ui/PreparedImageComponent.h"

/** An image component whose picture is turned about a point, as a rotation set as its component
    transform turns it, but prepared at its size and angle and copied 1:1 when painted: a repaint
    (the window around it resizing, a neighbour changing) copies pixels, and only a new angle, size
    or picture turns the picture again. The turn is given and read in the parent's coordinates, as
    a component transform is. The component itself stays untransformed: it paints on whole pixels
    and shows the turned picture within its own bounds (a round picture turned about its centre
    shows whole), and it takes the mouse where the turned component would, within its bounds. */
class TurnedImageComponent : public juce::ImageComponent,
                             public PreparedPictureHolder
{
public:
    using juce::ImageComponent::ImageComponent;

    /** Turns the picture by `newTurn`, a rotation in the parent's coordinates; repaints when it
        changed. */
    void setTurn (const juce::AffineTransform& newTurn)
    {
        if (newTurn == turn)
            return;
        turn = newTurn;
        repaint();
    }

    /** The turn, in the parent's coordinates (identity: upright). */
    const juce::AffineTransform& getTurn() const noexcept { return turn; }

    void paint (juce::Graphics& g) override
    {
        const auto& picture = getImage();
        if (! picture.isValid() || getWidth() < 1 || getHeight() < 1)
            return;
        const auto fit = getImagePlacement().getTransformToFit (picture.getBounds().toFloat(), getLocalBounds().toFloat());
        const auto turned = fit.followedBy (localTurn());
        g.setOpacity (1.0f);
        if (PreparedImageComponent::paintsOnWholePixels (*this, g))
            copyPictureOverClip (g, prepared.get (picture, getWidth(), getHeight(), turned), 0, 0);
        else
            g.drawImageTransformed (picture, turned); // under a transform: resampled once, not twice
    }

    bool hitTest (int x, int y) override
    {
        if (turn.isIdentity())
            return juce::ImageComponent::hitTest (x, y);
        const auto p = juce::Point<float> ((float) x, (float) y).transformedBy (localTurn().inverted());
        return getLocalBounds().toFloat().contains (p) && juce::ImageComponent::hitTest (x, y);
    }

    juce::int64 preparedPictureBytes() const override { return prepared.bytes(); }

private:
    /** The turn in this component's own coordinates. */
    juce::AffineTransform localTurn() const
    {
        if (turn.isIdentity())
            return {};
        return juce::AffineTransform::translation ((float) getX(), (float) getY())
                   .followedBy (turn)
                   .translated ((float) -getX(), (float) -getY());
    }

    juce::AffineTransform turn;
    PreparedPicture prepared;
};
