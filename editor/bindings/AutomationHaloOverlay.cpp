/*
 * Draws a glow behind a highlighted control by taking a snapshot of it, finding the outline in the
 * snapshot's alpha and colouring the pixels around that outline by distance. The editor sets
 * colour, radii and padding, calls follow and places the halo; from then on the component listener
 * keeps it aligned with its control. Painting compares a hash of the alpha mask with the cached
 * one and rebuilds the image only on a difference. Controls are held through weak references, so a
 * halo may outlive the control it belongs to.
 */
#include "editor/bindings/AutomationHaloOverlay.h"
#include <cmath>
#include <limits>
#include <vector>

AutomationHaloOverlay::AutomationHaloOverlay()
{
    // Stays hidden until refreshAutomationControlHighlights finds a highlight for the control.
    setVisible (false);
    setOpaque (false);
    // The control in front keeps every click.
    setInterceptsMouseClicks (false, false);
}

AutomationHaloOverlay::~AutomationHaloOverlay()
{
    // Takes this object off the control's listener list; otherwise the control would go on calling
    // a destroyed halo.
    follow (nullptr);
}

void AutomationHaloOverlay::follow (juce::Component* control)
{
    // Set before the early return, so target is right even when the registration needs no change.
    target = control;
    // Each refresh calls this again with the same control, and the listener is then already
    // registered.
    if (followed.get() == control)
        return;
    // Null when the old control has been deleted, in which case there is nothing to unregister
    // from.
    if (auto* old = followed.get())
        old->removeComponentListener (this);
    followed = control;
    if (control != nullptr)
        control->addComponentListener (this);
}

void AutomationHaloOverlay::componentMovedOrResized (juce::Component& c, bool, bool)
{
    // Only while both share a parent: elsewhere the next refresh places the halo.
    if (&c != target.get() || getParentComponent() == nullptr || getParentComponent() != c.getParentComponent())
        return;
    // Bounds are in the shared parent's coordinates: a 40 x 40 control at (100, 50) with padding
    // 10 gives a 60 x 60 halo at (90, 40).
    const auto b = c.getBounds();
    setBounds (b.getX() - padding, b.getY() - padding,
               juce::jmax (0, b.getWidth() + 2 * padding), juce::jmax (0, b.getHeight() + 2 * padding));
}

void AutomationHaloOverlay::componentVisibilityChanged (juce::Component& c)
{
    // The glow shows only around a visible control; its outer ring lies outside the control.
    if (&c == target.get())
        repaint();
}

namespace
{
int alphaAt (const juce::Image::BitmapData& d, juce::Image::PixelFormat format, int x, int y)
{
    if (format == juce::Image::RGB)
        return 255;
    if (format == juce::Image::SingleChannel)
        return *d.getPixelPointer (x, y);
    return d.getPixelColour (x, y).getAlpha();
}
} // namespace

// The xor followed by a multiply makes the result depend on pixel order, not just on the set of
// values. Width, height and colour are not hashed, so a caller has to check those itself. An
// invalid image gives the start value.
std::uint64_t AutomationHaloOverlay::alphaHash (const juce::Image& image)
{
    std::uint64_t h = std::uint64_t { 0x14650fb0739d0383 };
    if (! image.isValid())
        return h;
    const juce::Image::BitmapData d (image, juce::Image::BitmapData::readOnly);
    const auto format = image.getFormat();
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto alpha = static_cast<std::uint64_t> (static_cast<unsigned int> (alphaAt (d, format, x, y)));
            h = (h ^ alpha) * std::uint64_t { 0x100000001b3 };
        }
    return h;
}

juce::Image AutomationHaloOverlay::buildGlow (const juce::Image& snapshot, juce::Colour colour,
                                              float innerRadius, float outerRadius, int padding)
{
    const int sw = snapshot.getWidth(), sh = snapshot.getHeight();
    const int W = sw + 2 * padding, H = sh + 2 * padding;
    juce::Image glow (juce::Image::ARGB, juce::jmax (1, W), juce::jmax (1, H), true);
    if (sw <= 0 || sh <= 0)
        return glow;

    // A flat copy of the alpha bytes, row by row, because the outline test below reads up to five
    // pixels for each position.
    std::vector<std::uint8_t> alpha ((size_t) (sw * sh));
    {
        const juce::Image::BitmapData d (snapshot, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
                alpha[(size_t) (y * sw + x)] = (std::uint8_t) alphaAt (d, snapshot.getFormat(), x, y);
    }
    auto opaque = [&] (int x, int y) { return alpha[(size_t) (y * sw + x)] > 0; };

    // Only the outline is stamped: opaque pixels on the border or next to a transparent one.
    const float outerSq = outerRadius * outerRadius;
    // The stamp's half width in whole pixels, rounded up so the full radius fits: 3.2 gives 4, and
    // 0.5 gives 1.
    const int r = (int) std::ceil (outerRadius) < 2 ? 1 : (int) std::ceil (outerRadius);
    // Each cell holds the squared distance to the nearest outline pixel found so far; the maximum
    // marks a cell no stamp has reached.
    std::vector<float> field ((size_t) (W * H), std::numeric_limits<float>::max());
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
        {
            if (! opaque (x, y))
                continue;
            // The border tests must come first: they short-circuit the neighbour reads, which
            // would otherwise index outside the array.
            const bool edge = x == 0 || y == 0 || x == sw - 1 || y == sh - 1
                              || ! opaque (x - 1, y) || ! opaque (x + 1, y) || ! opaque (x, y - 1) || ! opaque (x, y + 1);
            if (! edge)
                continue;
            const int px = x + padding, py = y + padding;
            for (int dy = -r; dy <= r; ++dy)
            {
                if (py + dy < 0 || py + dy >= H)
                    continue;
                for (int dx = -r; dx <= r; ++dx)
                {
                    const float q = (float) (dx * dx + dy * dy);
                    if (q <= outerSq && px + dx >= 0 && px + dx < W)
                    {
                        auto& cell = field[(size_t) ((py + dy) * W + px + dx)];
                        cell = juce::jmin (cell, q);
                    }
                }
            }
        }

    juce::Image::BitmapData out (glow, juce::Image::BitmapData::writeOnly);
    const float colourAlpha = colour.getFloatAlpha();
    for (int gy = 0; gy < H; ++gy)
        for (int gx = 0; gx < W; ++gx)
        {
            const int sx = gx - padding, sy = gy - padding;
            if (sx >= 0 && sy >= 0 && sx < sw && sy < sh && opaque (sx, sy))
                continue;
            const float q = field[(size_t) (gy * W + gx)];
            // Also drops the cells no stamp has reached, since they still hold the maximum.
            if (q >= outerSq)
                continue;
            const float d = std::sqrt (q);
            // With radii 1 and 10, a pixel at distance 5.5 gets (10 - 5.5) / 9 = 0.5. The 0.01
            // floor prevents a division by zero when both radii are equal.
            const float strength = d <= innerRadius ? 1.0f
                                                    : juce::jlimit (0.0f, 1.0f, (outerRadius - d) / juce::jmax (outerRadius - innerRadius, 0.01f));
            const float a = colourAlpha * strength;
            if (a <= 0.0f)
                continue;
            out.setPixelColour (gx, gy, a >= 1.0f ? colour.withAlpha ((juce::uint8) 255) : colour.withAlpha (a));
        }
    return glow;
}

void AutomationHaloOverlay::paint (juce::Graphics& g)
{
    auto* t = target.get();
    if (t == nullptr || ! t->isVisible() || t->getWidth() <= 0 || t->getHeight() <= 0)
        return;

    // Rendered on every paint, as the hash needs current pixels; the cache saves only buildGlow.
    // Scale 1 makes one snapshot pixel equal one unit of the halo's bounds.
    const auto snapshot = t->createComponentSnapshot (t->getLocalBounds(), true, 1.0f);
    const auto h = alphaHash (snapshot);
    // Colour and radii are not compared here, so whoever changes them must also clear cachedGlow,
    // as the editor's refresh does.
    if (! (cachedGlow.isValid() && cachedGlow.getWidth() == getWidth() && cachedGlow.getHeight() == getHeight() && cacheKey == h))
    {
        cachedGlow = buildGlow (snapshot, colour, innerRadius, outerRadius, padding);
        cacheKey = h;
    }
    if (! g.getClipBounds().isEmpty())
        g.drawImageAt (cachedGlow, 0, 0);
}
