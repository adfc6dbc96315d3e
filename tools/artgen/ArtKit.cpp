/*
 * Paints the shared pieces of the artwork with plain JUCE drawing calls: panel surfaces, frames,
 * text, read-out windows, scales, lenses, buttons and key caps. A Finish becomes a Theme through
 * themeFor, and the surface functions choose both colours and drawing method from it, dashed
 * thread for denim and engraved lines for the metal finishes. Each piece is built back to front,
 * shadow first and highlights late, so the order of calls inside a function is part of the
 * picture. The only state kept between calls is the caption typeface, which has to be set before
 * text is measured or drawn.
 */
#include "ArtKit.h"

namespace artgen
{
using juce::MathConstants;

// Fills Theme by position, so the values must stay in its member order: finish, panel top, panel
// bottom, ink, soft ink, frame, two accents, stitch. Inserting a member in the struct shifts every
// colour after it.
Theme themeFor (Finish f)
{
    switch (f)
    {
        case Finish::dark:
            return { f, Colour (0xFF24272C), Colour (0xFF1B1D21), Colour (0xFFE4E7EA), Colour (0xFF9AA1AA),
                     Colour (0xFF3A3E45), accent::purple, accent::green, Colour (0xFF3A3E45) };
        case Finish::denim:
            return { f, Colour (0xFF31496B), Colour (0xFF283D5A), Colour (0xFFF3E9DA), Colour (0xFFB9C4D3),
                     Colour (0xFF8FA3BF), accent::cyan, accent::orange, Colour (0xFFF07F1E) };
        // Light shares its branch with default and returns Finish::light rather than f, so an
        // out-of-range value still yields a theme whose finish matches its colours.
        case Finish::light:
        default:
            return { Finish::light, Colour (0xFFD8DADD), Colour (0xFFBCC0C5), Colour (0xFF1F2328), Colour (0xFF555C66),
                     Colour (0xFF9FA4AA), accent::cyan, accent::gold, Colour (0xFF9FA4AA) };
    }
}

// The clamp makes amounts outside 0 to 1 return one of the two end colours. lit and shade inherit
// it: an amount of 0.35 moves c 35 percent of the way to white or black, and 2.0 gives the pure
// end colour.
Colour mix (Colour a, Colour b, float t) { return a.interpolatedWith (b, juce::jlimit (0.0f, 1.0f, t)); }
Colour lit (Colour c, float amount) { return mix (c, juce::Colours::white, amount); }
Colour shade (Colour c, float amount) { return mix (c, juce::Colours::black, amount); }

// ---------------------------------------------------------------------------------------------
namespace
{
// Keeps the typeface in a function-local static, created on first use, so it exists no matter
// which function asks for it first. It starts out null.
juce::Typeface::Ptr& captionFace()
{
    static juce::Typeface::Ptr face;
    return face;
}
} // namespace

void setCaptionTypeface (juce::Typeface::Ptr t) { captionFace() = t; }

juce::Font captionFont (float height)
{
    // With no typeface set the text falls back to JUCE's default font in bold, so captions still
    // appear but their widths differ.
    if (captionFace() != nullptr)
        return juce::Font (captionFace()).withHeight (height);
    return juce::Font (height, juce::Font::bold);
}

// Builds the font exactly as caption does. A caller that reserves space must pass the same height
// and tracking to both, or the text will not fit the measured width.
float captionWidth (const juce::String& text, float height, float tracking)
{
    auto f = captionFont (height);
    // Tracking is a fraction of the font height added after each character: 0.22 at height 17 adds
    // about 3.7 pixels.
    f.setExtraKerningFactor (tracking);
    return f.getStringWidthFloat (text);
}

void caption (Graphics& g, const juce::String& text, Rectangle<float> area, float height, Colour colour,
              juce::Justification just, float tracking)
{
    auto f = captionFont (height);
    f.setExtraKerningFactor (tracking);
    g.setFont (f);
    g.setColour (colour);
    // The false turns off the ellipsis, so text that is too long for the area is not shortened
    // with dots.
    g.drawText (text, area, just, false);
}

// ---------------------------------------------------------------------------------------------
void fillPanel (Graphics& g, Rectangle<float> r, const Theme& t, std::uint32_t seed)
{
    // The generator is local, so equal seeds and rectangles give equal texture. The order of the
    // random draws matters too: adding one changes everything drawn after it.
    Rng rng (seed);
    g.setGradientFill (juce::ColourGradient (t.panelTop, r.getX(), r.getY(), t.panelBottom, r.getX(), r.getBottom(), false));
    g.fillRect (r);

    // The texture loops run on whole pixels, so fractional edges are truncated here, while the
    // gradient above fills the exact rectangle.
    const int x0 = (int) r.getX(), x1 = (int) r.getRight();
    const int y0 = (int) r.getY(), y1 = (int) r.getBottom();

    if (t.finish == Finish::denim)
    {
        // Twill: fine diagonal ribs, lighter warp and darker weft, with a little irregularity.
        juce::Graphics::ScopedSaveState save (g);
        // The ribs start and end outside the panel, so they need this clip. It ends with the denim
        // branch.
        g.reduceClipRegion (r.toNearestInt());
        const float h = r.getHeight();
        // Each rib leans right by the panel's height on its way up, so the first must start that
        // far to the left to cover the upper left corner. At a height of 630 it starts at x0 - 638
        // and meets the top edge at x0 - 8.
        for (int k = x0 - (int) h - 8; k < x1 + 8; k += 3)
        {
            const float a = 0.05f + 0.05f * rng.unit();
            g.setColour (juce::Colours::white.withAlpha (a));
            g.drawLine ((float) k, (float) y1, (float) k + h, (float) y0, 1.0f);
            g.setColour (juce::Colours::black.withAlpha (0.06f + 0.04f * rng.unit()));
            g.drawLine ((float) k + 1.5f, (float) y1, (float) k + 1.5f + h, (float) y0, 0.8f);
        }
        // Slubs: short, faint, horizontal thread irregularities.
        for (int i = 0; i < (x1 - x0) * (y1 - y0) / 900; ++i)
        {
            const float x = rng.range ((float) x0, (float) x1), y = rng.range ((float) y0, (float) y1);
            g.setColour (juce::Colours::white.withAlpha (rng.range (0.02f, 0.06f)));
            g.fillRect (x, y, rng.range (4.0f, 14.0f), 1.0f);
        }
        // Fading towards the centre, as worn denim does.
        juce::ColourGradient fade (juce::Colours::white.withAlpha (0.07f), r.getCentreX(), r.getCentreY(),
                                   juce::Colours::transparentWhite, r.getX(), r.getY(), true);
        g.setGradientFill (fade);
        g.fillRect (r);
    }
    else
    {
        // Brushed metal: horizontal streaks of slightly varying brightness.
        const float strength = t.finish == Finish::light ? 0.05f : 0.035f;
        // Values below 0.5 darken the row and values above lighten it, with 0.5 leaving it
        // unchanged. On the light finish the extremes are 0.05 * 0.5 = 0.025 black and 0.05 * 0.5
        // * 1.6 = 0.04 white.
        for (int y = y0; y < y1; ++y)
        {
            const float v = rng.unit();
            if (v < 0.5f)
                g.setColour (juce::Colours::black.withAlpha (strength * (0.5f - v)));
            else
                g.setColour (juce::Colours::white.withAlpha (strength * (v - 0.5f) * 1.6f));
            g.fillRect ((float) x0, (float) y, (float) (x1 - x0), 1.0f);
            // About a third of the rows get one extra, brighter scratch of limited length, which
            // breaks up the full-width streaks.
            if (rng.unit() < 0.35f)
            {
                const float sx = rng.range ((float) x0, (float) x1);
                g.setColour (juce::Colours::white.withAlpha (strength * 1.2f));
                g.fillRect (sx, (float) y, rng.range (30.0f, 260.0f), 1.0f);
            }
        }
    }
}

void stitchRect (Graphics& g, Rectangle<float> r, float corner, Colour c, float thickness)
{
    Path p;
    p.addRoundedRectangle (r, corner);
    Path dashed;
    // Lengths are dash, then gap. The rounded ends add half the thickness at each side, so at 1.6
    // a stitch shows about 6.6 long with a gap of 1.9.
    const float dashes[] = { 5.0f, 3.5f };
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createDashedStroke (dashed, p, dashes, 2);
    // createDashedStroke returns the outlines of the dashes, so they are filled, not stroked. The
    // shadow copy goes down first, slightly offset, for the thread to cover.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillPath (dashed, juce::AffineTransform::translation (0.6f, 0.9f));
    g.setColour (c);
    g.fillPath (dashed);
}

void engravedLine (Graphics& g, float x1, float y1, float x2, float y2, const Theme& t)
{
    if (t.finish == Finish::denim)
    {
        Path p;
        p.startNewSubPath (x1, y1);
        p.lineTo (x2, y2);
        Path dashed;
        const float dashes[] = { 5.0f, 3.5f };
        juce::PathStrokeType (1.6f).createDashedStroke (dashed, p, dashes, 2);
        g.setColour (t.stitch);
        g.fillPath (dashed);
        return;
    }
    // The light panel needs a weak dark line and a strong highlight; on the dark panel the balance
    // is reversed, since a bright highlight would stand out from the groove.
    g.setColour (juce::Colours::black.withAlpha (t.finish == Finish::light ? 0.22f : 0.55f));
    g.drawLine (x1, y1, x2, y2, 1.2f);
    g.setColour (juce::Colours::white.withAlpha (t.finish == Finish::light ? 0.55f : 0.07f));
    g.drawLine (x1 + 1.0f, y1 + 1.0f, x2 + 1.0f, y2 + 1.0f, 1.0f);
}

void sectionFrame (Graphics& g, Rectangle<float> r, const Theme& t, const juce::String& title, float titleHeight)
{
    const float corner = 9.0f;
    float gapFrom = 0, gapTo = 0;
    if (title.isNotEmpty())
    {
        // Leaves 8 pixels of air at each side of the title. A title measuring 84 gives a gap of
        // 100, so a frame centred at 200 is open from 150 to 250. Tracking must equal the 0.22
        // used for the caption below.
        const float w = captionWidth (title, titleHeight, 0.22f) + 16.0f;
        gapFrom = r.getCentreX() - w * 0.5f;
        gapTo = r.getCentreX() + w * 0.5f;
    }

    juce::Graphics::ScopedSaveState save (g);
    // Cuts the gap through clipping, so the same full rectangle can be drawn in either style. Only
    // a band one titleHeight above and below the top edge is excluded, and the bottom edge stays
    // whole.
    if (title.isNotEmpty())
        g.excludeClipRegion (Rectangle<float> (gapFrom, r.getY() - titleHeight, gapTo - gapFrom, titleHeight * 2.0f).toNearestInt());

    if (t.finish == Finish::denim)
    {
        stitchRect (g, r, corner, t.stitch);
    }
    else
    {
        // An engraved groove: dark edge, light edge one pixel below and right.
        g.setColour (juce::Colours::white.withAlpha (t.finish == Finish::light ? 0.6f : 0.06f));
        g.drawRoundedRectangle (r.translated (1.0f, 1.0f), corner, 1.2f);
        g.setColour (t.frame);
        g.drawRoundedRectangle (r, corner, 1.5f);
    }

    if (title.isNotEmpty())
    {
        // Drops the exclusion, which would otherwise hide the title as well, then saves again at
        // once because the ScopedSaveState still restores one state when it goes out of scope.
        g.restoreState();
        g.saveState();
        caption (g, title, { gapFrom, r.getY() - titleHeight * 0.5f - 1.0f, gapTo - gapFrom, titleHeight },
                 titleHeight, t.ink, juce::Justification::centred, 0.22f);
    }
}

void recessedWindow (Graphics& g, Rectangle<float> r, const Theme& t, float corner)
{
    // Bezel around the glass.
    auto bezel = r.expanded (3.0f);
    // The bezel runs dark to bright downwards, the reverse of a raised part, so the light from
    // above makes it look sunk. It reaches 3 pixels beyond r, and the layout must leave room for
    // that.
    const Colour bezelTop = t.finish == Finish::light ? Colour (0xFF8E949B) : t.finish == Finish::dark ? Colour (0xFF0E0F11) : Colour (0xFF16243A);
    const Colour bezelBottom = t.finish == Finish::light ? Colour (0xFFF2F3F4) : t.finish == Finish::dark ? Colour (0xFF3C4048) : Colour (0xFF4B6590);
    g.setGradientFill (juce::ColourGradient (bezelTop, bezel.getX(), bezel.getY(), bezelBottom, bezel.getX(), bezel.getBottom(), false));
    g.fillRoundedRectangle (bezel, corner + 2.0f);

    // Light, slightly green glass: black text stays readable in every theme.
    g.setGradientFill (juce::ColourGradient (Colour (0xFFCCD9B8), r.getX(), r.getY(), Colour (0xFFB8C9A0), r.getX(), r.getBottom(), false));
    g.fillRoundedRectangle (r, corner);

    // Inner shadow on the top and left edges: the glass sits below the panel.
    juce::Graphics::ScopedSaveState save (g);
    Path clip;
    clip.addRoundedRectangle (r, corner);
    // Both the straight shadow bars and the reflection would spill over the rounded corners
    // without this clip.
    g.reduceClipRegion (clip);
    for (int i = 0; i < 4; ++i)
    {
        // Opacity falls line by line from the rim inwards: 0.16, 0.125, 0.09, 0.055.
        g.setColour (juce::Colours::black.withAlpha (0.16f - 0.035f * (float) i));
        g.fillRect (r.getX(), r.getY() + (float) i, r.getWidth(), 1.0f);
        g.fillRect (r.getX() + (float) i, r.getY(), 1.0f, r.getHeight());
    }
    // A faint reflection across the upper half.
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillRect (r.withHeight (r.getHeight() * 0.42f).translated (0.0f, 2.0f));
}

void softShadow (Graphics& g, const Path& p, float radius, Point<int> offset, float alpha)
{
    // Draws only the shadow, so it has to come before the shape itself. The radius is truncated to
    // whole pixels, and DropShadow expects it to be above zero, so pass at least 1.
    juce::DropShadow (juce::Colours::black.withAlpha (alpha), (int) radius, offset).drawForPath (g, p);
}

void controlWell (Graphics& g, Point<float> c, float radius, const Theme& t)
{
    // The spot a round control sits on: a soft shadow and a faint machined seat.
    Path p;
    p.addEllipse (c.x - radius, c.y - radius, radius * 2.0f, radius * 2.0f);
    // The blur grows with the control, and the added 3 keeps it usable for small ones: a radius of
    // 20 gives 6.6, which softShadow truncates to 6.
    softShadow (g, p, radius * 0.18f + 3.0f, { 2, 3 }, t.finish == Finish::light ? 0.45f : 0.7f);
    g.setColour (juce::Colours::black.withAlpha (t.finish == Finish::light ? 0.18f : 0.35f));
    g.fillEllipse (c.x - radius, c.y - radius, radius * 2.0f, radius * 2.0f);
}

void screw (Graphics& g, Point<float> c, float r, float angle)
{
    Path p;
    p.addEllipse (c.x - r, c.y - r, r * 2, r * 2);
    softShadow (g, p, 2.0f, { 1, 1 }, 0.5f);
    g.setGradientFill (juce::ColourGradient (Colour (0xFFF0F1F2), c.x - r, c.y - r, Colour (0xFF6D737A), c.x + r, c.y + r, false));
    g.fillPath (p);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (c.x - r, c.y - r, r * 2, r * 2, 0.8f);
    Path slot;
    slot.addRectangle (-r * 0.75f, -r * 0.14f, r * 1.5f, r * 0.28f);
    slot.addRectangle (-r * 0.14f, -r * 0.75f, r * 0.28f, r * 1.5f);
    g.setColour (Colour (0xFF3A3E44));
    // The cross is built around the origin so that it turns about its own centre; only then is it
    // moved onto the screw. The angle is in radians.
    g.fillPath (slot, juce::AffineTransform::rotation (angle).translated (c.x, c.y));
}

// Angles are in radians, with 0 pointing up and growing clockwise, hence sin for x and minus cos
// for y.
void tickScale (Graphics& g, Point<float> c, float r0, float r1, float fromRad, float toRad, int ticks, Colour col, float thickness)
{
    g.setColour (col);
    for (int i = 0; i < ticks; ++i)
    {
        // Ticks include both ends, so there is one step fewer than ticks: 11 ticks from -2 to 2
        // are 0.4 apart and number 5 points straight up. jmax avoids a division by zero for a
        // single tick, which lands on fromRad.
        const float a = fromRad + (toRad - fromRad) * (float) i / (float) juce::jmax (1, ticks - 1);
        // The ends and index ticks / 2 are longer and thicker. That index is the exact middle only
        // for an odd count.
        const bool major = (i == 0 || i == ticks - 1 || i == ticks / 2);
        const float rr1 = major ? r1 + 2.0f : r1;
        g.drawLine (c.x + r0 * std::sin (a), c.y - r0 * std::cos (a), c.x + rr1 * std::sin (a), c.y - rr1 * std::cos (a),
                    major ? thickness * 1.4f : thickness);
    }
}

// Uses the same angle convention as tickScale, so a number lines up with its tick when given the
// same angle and a larger radius.
void scaleNumber (Graphics& g, Point<float> c, float radius, float a, const juce::String& text, float height, Colour col)
{
    const Point<float> p { c.x + radius * std::sin (a), c.y - radius * std::cos (a) };
    const float w = captionWidth (text, height, 0.0f) + 4.0f;
    caption (g, text, { p.x - w * 0.5f, p.y - height * 0.5f, w, height }, height, col, juce::Justification::centred, 0.0f);
}

// ---------------------------------------------------------------------------------------------
void ledLens (Graphics& g, Rectangle<float> area, Colour hue, bool on)
{
    const auto c = area.getCentre();
    // Sizes come from the width alone, so the area should be square. At 32 wide the bezel radius
    // is 13.76 and the lens radius 9.92.
    const float R = area.getWidth() * 0.5f;
    const float bezelR = R * 0.86f;
    const float lensR = R * 0.62f;

    if (on)
    {
        // Glow inside the picture, fading to nothing at its edge.
        juce::ColourGradient glow (hue.withAlpha (0.55f), c.x, c.y, hue.withAlpha (0.0f), c.x + R, c.y, true);
        // The bezel covers the middle later, leaving only the outer ring from 0.86 R to R visible,
        // where the glow has faded to an opacity of about 0.08 or less.
        g.setGradientFill (glow);
        g.fillEllipse (area);
    }

    // Bezel.
    g.setGradientFill (juce::ColourGradient (Colour (0xFF9CA2A9), c.x - bezelR, c.y - bezelR, Colour (0xFF2B2F34), c.x + bezelR, c.y + bezelR, false));
    g.fillEllipse (c.x - bezelR, c.y - bezelR, bezelR * 2, bezelR * 2);
    g.setColour (Colour (0xFF15171A));
    g.fillEllipse (c.x - lensR - 1.0f, c.y - lensR - 1.0f, lensR * 2 + 2.0f, lensR * 2 + 2.0f);

    // Lens: the same hue, lit or at about a quarter of its brightness.
    const Colour edge = on ? hue : hue.withMultipliedBrightness (0.3f).withMultipliedSaturation (0.85f);
    const Colour core = on ? lit (hue, 0.75f) : hue.withMultipliedBrightness (0.42f);
    // The gradient starts up and left of the centre and ends beyond the lens, so even the lower
    // right rim gets only about three quarters of the way to the edge colour.
    juce::ColourGradient lens (core, c.x - lensR * 0.15f, c.y - lensR * 0.15f, edge, c.x + lensR, c.y + lensR, true);
    g.setGradientFill (lens);
    g.fillEllipse (c.x - lensR, c.y - lensR, lensR * 2, lensR * 2);

    // Specular highlight, the same on and off.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.75f), c.x - lensR * 0.4f, c.y - lensR * 0.7f,
                                             juce::Colours::white.withAlpha (0.0f), c.x - lensR * 0.1f, c.y, false));
    g.fillEllipse (c.x - lensR * 0.72f, c.y - lensR * 0.82f, lensR * 1.1f, lensR * 0.8f);
}

void domeButton (Graphics& g, Rectangle<float> area, Colour base, float gloss)
{
    const auto c = area.getCentre();
    const float r = area.getWidth() * 0.5f;
    // Chrome collar, then the coloured dome.
    g.setGradientFill (juce::ColourGradient (Colour (0xFFE9ECEF), c.x - r, c.y - r, Colour (0xFF4C5157), c.x + r, c.y + r, false));
    g.fillEllipse (area);
    // The dome takes 80 percent of the radius; the rest remains as the visible collar.
    const float d = r * 0.8f;
    g.setGradientFill (juce::ColourGradient (lit (base, 0.35f), c.x - d * 0.6f, c.y - d * 0.6f, shade (base, 0.35f), c.x + d, c.y + d, true));
    g.fillEllipse (c.x - d, c.y - d, d * 2, d * 2);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawEllipse (c.x - d, c.y - d, d * 2, d * 2, 0.8f);
    // Gloss scales only this highlight: 1 gives an opacity of 0.7 and 0 a matt dome. It fades out
    // at the centre line.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.7f * gloss), c.x, c.y - d,
                                             juce::Colours::white.withAlpha (0.0f), c.x, c.y, false));
    g.fillEllipse (c.x - d * 0.7f, c.y - d * 0.92f, d * 1.4f, d * 0.95f);
}

void keyCap (Graphics& g, Rectangle<float> r, Colour top, Colour bottom, float corner)
{
    Path p;
    p.addRoundedRectangle (r, corner);
    softShadow (g, p, 3.0f, { 1, 2 }, 0.5f);
    g.setGradientFill (juce::ColourGradient (top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false));
    g.fillPath (p);
    // Bevel: bright upper-left rim, dark lower-right rim.
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    // This rim sits one pixel inside the edge, so its radius is one smaller to stay parallel. The
    // corner should be at least 1 to keep that radius from going negative.
    g.drawRoundedRectangle (r.reduced (1.0f).translated (-0.3f, -0.3f), corner - 1.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawRoundedRectangle (r, corner, 1.0f);
}
} // namespace artgen
