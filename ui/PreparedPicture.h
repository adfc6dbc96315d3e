#pragma once

#include <juce_graphics/juce_graphics.h>

/** A picture drawn once through a transform into an image of the size it is shown at, so that
    painting only copies pixels. It is made again only when the source picture, the size or the
    transform changes (a new GUI size, a new theme, a knob turned). Drawing the source through the
    whole transform at once, rather than turning an already scaled copy, gives the very pixels a
    direct transformed draw gives. */
class PreparedPicture
{
public:
    /** The source drawn through `transform` (high resampling quality) into a transparent image of
        width x height; an empty image for an empty source or size. */
    const juce::Image& get (const juce::Image& source, int width, int height, const juce::AffineTransform& transform)
    {
        if (! source.isValid() || width < 1 || height < 1)
        {
            prepared = {};
            from = {};
            return prepared;
        }
        if (prepared.isValid() && from == source && prepared.getWidth() == width && prepared.getHeight() == height
            && madeWith == transform)
            return prepared;

        from = source;
        madeWith = transform;
        if (! prepared.isValid() || prepared.getWidth() != width || prepared.getHeight() != height)
            prepared = juce::Image (juce::Image::ARGB, width, height, true);
        else
            prepared.clear (prepared.getBounds());
        juce::Graphics g (prepared);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (source, transform);
        return prepared;
    }

    /** Forgets the picture (it is made again at the next use). */
    void clear() { prepared = {}; from = {}; }

    /** Bytes the prepared picture holds. */
    juce::int64 bytes() const
    {
        return prepared.isValid() ? (juce::int64) prepared.getWidth() * prepared.getHeight() * 4 : 0;
    }

private:
    juce::Image prepared, from;
    juce::AffineTransform madeWith;
};

/** Copies a picture to (x, y) over the area being repainted only. Drawing the whole picture makes
    the renderer build an edge table of its full height and cut every repainted rectangle out of
    it, which costs more than the copy when a few LEDs of a large picture are repainted. For a
    context that only translates by whole pixels (elsewhere the picture's edge pixels would be
    resampled differently). */
inline void copyPictureOverClip (juce::Graphics& g, const juce::Image& picture, int x, int y)
{
    const juce::Point<int> origin (x, y);
    const auto area = g.getClipBounds().getIntersection (picture.getBounds() + origin);
    if (! area.isEmpty())
        g.drawImageAt (picture.getClippedImage (area - origin), area.getX(), area.getY());
}

/** A component that holds prepared pictures, so that a tool can add up their memory. */
struct PreparedPictureHolder
{
    virtual ~PreparedPictureHolder() = default;
    virtual juce::int64 preparedPictureBytes() const = 0;
};
