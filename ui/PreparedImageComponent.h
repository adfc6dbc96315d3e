#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "ui/PreparedPicture.h"

/** An image component that paints its picture prepared at its own size: a new picture, placement
    or size prepares it again, a repaint only copies pixels (a meter LED lit many times a second
    does not scale its picture each time). It shows what juce::ImageComponent shows; where the
    picture is scaled a few pixels may differ by one level, since JUCE's resampler rounds its
    starting point from the pixel position it draws at (here the component's own origin). */
class PreparedImageComponent : public juce::ImageComponent,
                               public PreparedPictureHolder
{
public:
    using juce::ImageComponent::ImageComponent;

    void paint (juce::Graphics& g) override
    {
        const auto& picture = getImage();
        if (! picture.isValid() || getWidth() < 1 || getHeight() < 1)
            return;
        // Drawn through a transform (a press effect, a scaled display), a prepared copy would be
        // resampled twice: the picture is drawn directly then.
        if (! paintsOnWholePixels (*this, g))
            return juce::ImageComponent::paint (g);
        const auto fit = getImagePlacement().getTransformToFit (picture.getBounds().toFloat(), getLocalBounds().toFloat());
        g.setOpacity (1.0f);
        copyPictureOverClip (g, prepared.get (picture, getWidth(), getHeight(), fit), 0, 0);
    }

    /** True when `c` paints into `g` by whole-pixel moves only: no transformed component above it
        and no scaled display. */
    static bool paintsOnWholePixels (const juce::Component& c, juce::Graphics& g)
    {
        for (auto* p = &c; p != nullptr; p = p->getParentComponent())
            if (p->isTransformed())
                return false;
        return g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;
    }

    /** A picture prepared at the size `c` shows it, copied to (x, y) over the repainted area
        only where `c` paints on whole pixels, drawn whole otherwise. */
    static void drawPreparedAt (juce::Graphics& g, const juce::Component& c, const juce::Image& picture, int x, int y)
    {
        if (paintsOnWholePixels (c, g))
            copyPictureOverClip (g, picture, x, y);
        else
            g.drawImageAt (picture, x, y);
    }

    /** The same for a picture prepared in pieces: copied piece by piece over the repainted area
        where `c` paints on whole pixels, drawn whole otherwise. */
    static void drawPreparedAt (juce::Graphics& g, const juce::Component& c, PreparedPicture& picture, int x, int y)
    {
        if (paintsOnWholePixels (c, g))
            picture.copyOverClip (g, x, y);
        else
            g.drawImageAt (picture.whole(), x, y);
    }

    /** Fills `c` with `colour` where the picture at (x, y) leaves it showing (outside the opaque
        body, which covers what lies under it, where `c` paints on whole pixels), then draws it. */
    static void drawPreparedOver (juce::Graphics& g, const juce::Component& c, juce::Colour colour, PreparedPicture& picture, int x, int y)
    {
        {
            const juce::Graphics::ScopedSaveState state (g);
            if (paintsOnWholePixels (c, g))
                g.excludeClipRegion (picture.opaqueArea() + juce::Point<int> (x, y));
            g.fillAll (colour);
        }
        drawPreparedAt (g, c, picture, x, y);
    }

    juce::int64 preparedPictureBytes() const override { return prepared.bytes(); }

private:
    PreparedPicture prepared;
};
