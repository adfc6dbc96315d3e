#pragma once

#include <juce_graphics/juce_graphics.h>

/** A picture drawn once through a transform into an image of the size it is shown at, so that
    painting only copies pixels. It is made again only when the source picture, the size or the
    transform changes (a new GUI size, a new theme, a knob turned). Drawing the source through the
    whole transform at once, rather than turning an already scaled copy, gives the very pixels a
    direct transformed draw gives.

    A large picture prepared with prepare() is kept in pieces when most of it is opaque: the
    opaque body without alpha, which the renderer copies row by row onto an opaque window instead
    of blending each pixel (to the same pixels: a blend of an opaque pixel leaves its colour), and
    the edges the resampler left partly transparent (the last column and row, usually) as they
    are. The whole picture is put together again only where it is drawn scaled. */
class PreparedPicture
{
public:
    /** The source drawn through `transform` (high resampling quality) into a transparent image of
        width x height; an empty image for an empty source or size. */
    const juce::Image& get (const juce::Image& source, int width, int height, const juce::AffineTransform& transform)
    {
        make (source, width, height, transform, false);
        return whole();
    }

    /** Prepares the same picture, in pieces where that pays; draw it with copyOverClip or whole(). */
    void prepare (const juce::Image& source, int width, int height, const juce::AffineTransform& transform)
    {
        make (source, width, height, transform, true);
    }

    /** The whole prepared picture (put together from its pieces when it was kept in pieces). */
    const juce::Image& whole()
    {
        if (! prepared.isValid() && body.isValid())
        {
            prepared = juce::Image (juce::Image::ARGB, size.getWidth(), size.getHeight(), false);
            copyPixels (body, prepared, {});
            copyPixels (rightEdge, prepared, { body.getWidth(), 0 });
            copyPixels (bottomEdge, prepared, { 0, body.getHeight() });
        }
        return prepared;
    }

    /** Copies the picture to (x, y) over the area being repainted only, piece by piece (see
        copyPictureOverClip). For a context that only translates by whole pixels. */
    void copyOverClip (juce::Graphics& g, int x, int y) const;

    /** Forgets the picture (it is made again at the next use). */
    void clear() { prepared = body = rightEdge = bottomEdge = from = {}; size = {}; }

    /** Bytes the prepared picture holds. */
    juce::int64 bytes() const { return bytesOf (prepared) + bytesOf (body) + bytesOf (rightEdge) + bytesOf (bottomEdge); }

    /** True when the picture is kept in pieces (an opaque body without alpha). */
    bool isInPieces() const { return body.isValid(); }
    /** The opaque body's area (from the picture's top left), empty unless kept in pieces. */
    juce::Rectangle<int> opaqueArea() const { return body.isValid() ? body.getBounds() : juce::Rectangle<int>(); }

private:
    void make (const juce::Image& source, int width, int height, const juce::AffineTransform& transform, bool inPieces)
    {
        if (! source.isValid() || width < 1 || height < 1)
        {
            clear();
            return;
        }
        if (from == source && size == juce::Rectangle<int> (width, height) && madeWith == transform
            && (prepared.isValid() || body.isValid()))
            return;

        from = source;
        madeWith = transform;
        size = { width, height };
        body = rightEdge = bottomEdge = {};
        if (! prepared.isValid() || prepared.getWidth() != width || prepared.getHeight() != height)
            prepared = juce::Image (juce::Image::ARGB, width, height, true);
        else
            prepared.clear (prepared.getBounds());
        {
            juce::Graphics g (prepared);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImageTransformed (source, transform);
        }
        if (inPieces)
            splitOffOpaqueBody();
    }

    /** Keeps the largest opaque rectangle at the top left without alpha and the rest as two
        edge strips, when that rectangle holds most of a large picture. */
    void splitOffOpaqueBody()
    {
        const int w = prepared.getWidth(), h = prepared.getHeight();
        if ((juce::int64) w * h < 16384)
            return;
        int bodyW = 0, bodyH = 0;
        {
            const juce::Image::BitmapData data (prepared, juce::Image::BitmapData::readOnly);
            int narrowest = w;
            juce::int64 best = 0;
            for (int y = 0; y < h && narrowest > 0; ++y)
            {
                const auto* p = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));
                int run = 0;
                while (run < narrowest && p[run].getAlpha() == 0xff)
                    ++run;
                narrowest = run;
                if ((juce::int64) narrowest * (y + 1) > best)
                {
                    best = (juce::int64) narrowest * (y + 1);
                    bodyW = narrowest;
                    bodyH = y + 1;
                }
            }
        }
        if ((juce::int64) bodyW * bodyH * 2 < (juce::int64) w * h)
            return;

        body = juce::Image (juce::Image::RGB, bodyW, bodyH, false);
        copyPixels (prepared.getClippedImage ({ 0, 0, bodyW, bodyH }), body, {});
        if (bodyW < w)
        {
            rightEdge = juce::Image (juce::Image::ARGB, w - bodyW, h, false);
            copyPixels (prepared.getClippedImage ({ bodyW, 0, w - bodyW, h }), rightEdge, {});
        }
        if (bodyH < h)
        {
            bottomEdge = juce::Image (juce::Image::ARGB, bodyW, h - bodyH, false);
            copyPixels (prepared.getClippedImage ({ 0, bodyH, bodyW, h - bodyH }), bottomEdge, {});
        }
        prepared = {};
    }

    /** Copies the pixels of `src` into `dst` at `at`, converting between ARGB and RGB (only
        opaque pixels go to RGB; an RGB pixel becomes an opaque ARGB one). */
    static void copyPixels (const juce::Image& src, juce::Image& dst, juce::Point<int> at)
    {
        if (! src.isValid())
            return;
        const juce::Image::BitmapData s (src, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData d (dst, at.x, at.y, src.getWidth(), src.getHeight(), juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
            {
                const auto* sp = s.getPixelPointer (x, y);
                auto* dp = d.getPixelPointer (x, y);
                if (d.pixelFormat == juce::Image::RGB)
                    reinterpret_cast<juce::PixelRGB*> (dp)->set (*reinterpret_cast<const juce::PixelARGB*> (sp));
                else if (s.pixelFormat == juce::Image::RGB)
                    reinterpret_cast<juce::PixelARGB*> (dp)->set (*reinterpret_cast<const juce::PixelRGB*> (sp));
                else
                    reinterpret_cast<juce::PixelARGB*> (dp)->set (*reinterpret_cast<const juce::PixelARGB*> (sp));
            }
    }

    static juce::int64 bytesOf (const juce::Image& i)
    {
        if (! i.isValid())
            return 0;
        const juce::Image::BitmapData data (i, juce::Image::BitmapData::readOnly);
        return (juce::int64) data.lineStride * i.getHeight();
    }

    juce::Image prepared, body, rightEdge, bottomEdge, from;
    juce::Rectangle<int> size;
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

inline void PreparedPicture::copyOverClip (juce::Graphics& g, int x, int y) const
{
    if (! body.isValid())
    {
        copyPictureOverClip (g, prepared, x, y);
        return;
    }
    copyPictureOverClip (g, body, x, y);
    if (rightEdge.isValid())
        copyPictureOverClip (g, rightEdge, x + body.getWidth(), y);
    if (bottomEdge.isValid())
        copyPictureOverClip (g, bottomEdge, x, y + body.getHeight());
}

/** A component that holds prepared pictures, so that a tool can add up their memory. */
struct PreparedPictureHolder
{
    virtual ~PreparedPictureHolder() = default;
    virtual juce::int64 preparedPictureBytes() const = 0;
};
