// The small pictures: knob layers, LEDs, meter segments, pads, buttons, switches, read-out glass.
// Rotating layers are shaded symmetrically about their centre so that turning them never moves
// the light; only their pointers turn.

#include "ArtGen.h"
#include "ui/ValdrisDesign.h"

namespace artgen
{
using juce::MathConstants;
using juce::String;

namespace
{
// Picks the finish from the picture's name. OrangeDenim is tested first, so a name that also
// carries _Dark still counts as denim; a name with neither word is light.
Finish finishOf (const String& n)
{
    if (n.contains ("OrangeDenim")) return Finish::denim;
    if (n.contains ("_Dark")) return Finish::dark;
    return Finish::light;
}

// Picks the accent colour from words in the name, and the first match wins. Cyan_OrangeDenim must
// come before plain OrangeDenim, or such a name would turn orange. A name with no colour word gets
// a neutral grey. The words match anywhere, so a name starting with Redo yields red; topBarButton
// takes no accent, so this does not show there.
Colour accentOf (const String& n)
{
    if (n.contains ("Gold_OrangeDenim")) return accent::orange;
    if (n.contains ("Cyan_OrangeDenim")) return accent::cyan;
    if (n.contains ("OrangeDenim")) return accent::orange;
    if (n.contains ("Cyan")) return accent::cyan;
    if (n.contains ("Gold")) return accent::gold;
    if (n.contains ("Purple")) return accent::purple;
    if (n.contains ("Green")) return accent::green;
    if (n.contains ("Red")) return accent::red;
    if (n.contains ("White")) return accent::white;
    return Colour (0xFFB8BEC6);
}

// Works in floats so that an odd width keeps its half pixel: a 33 pixel image is centred at 16.5.
// Layers that are turned about their middle depend on this.
Point<float> centreOf (const juce::Image& img) { return { (float) img.getWidth() * 0.5f, (float) img.getHeight() * 0.5f }; }

// Turns centre and radius into the corner and size that addEllipse expects. The callers that cut
// holes add a second ellipse to the path returned here.
Path circle (Point<float> c, float r)
{
    Path p;
    p.addEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
    return p;
}

// Draws a round-ended bar at 12 o'clock, from r0 to r1 measured outwards from the centre, so r1
// must be the larger. The picture is drawn in this position and any turning is left to whoever
// shows it.
void pointer (Graphics& g, Point<float> c, float r0, float r1, float width, Colour col, float outlineAlpha = 0.55f)
{
    Path p;
    p.addRoundedRectangle (c.x - width * 0.5f, c.y - r1, width, r1 - r0, width * 0.5f);
    g.setColour (juce::Colours::black.withAlpha (outlineAlpha));
    // The stroke is centred on the edge and the fill then covers its inner half, so about 0.6
    // pixels of dark outline remain outside the bar. Filling first would make the bar look
    // thinner.
    g.strokePath (p, juce::PathStrokeType (1.2f));
    g.setColour (col);
    g.fillPath (p);
}

// Concentric machining: fine rings of alternating brightness (rotation invariant).
void machinedRings (Graphics& g, Point<float> c, float r0, float r1, float step, float alpha)
{
    // The counter only decides the colour: even rings are white and odd ones black, starting with
    // white at r0.
    int i = 0;
    // The step must be above zero or this loop never ends. The ring at r0 is drawn and r1 is
    // excluded: r0 = 3 with a step of 1.6 gives radii 3, 4.6, 6.2 and so on below r1.
    for (float r = r0; r < r1; r += step, ++i)
    {
        g.setColour ((i % 2 == 0 ? juce::Colours::white : juce::Colours::black).withAlpha (alpha));
        // The line is 0.6 of the step wide, so 0.4 of each step stays bare and neighbouring light
        // and dark rings do not blend into each other.
        g.drawEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f, step * 0.6f);
    }
}

// Draws radial grip lines between r0 and r1, a dark and a light one for each of the count
// positions. A count of zero draws nothing, because the division by count happens inside the loop.
void knurl (Graphics& g, Point<float> c, float r0, float r1, int count, float alpha)
{
    for (int i = 0; i < count; ++i)
    {
        // Angles start at 12 o'clock and run clockwise, which is why x uses the sine and y
        // subtracts the cosine. With count = 96 the dark lines are 3.75 degrees apart.
        const float a = MathConstants<float>::twoPi * (float) i / (float) count;
        const float s = std::sin (a), co = std::cos (a);
        g.setColour (juce::Colours::black.withAlpha (alpha));
        g.drawLine (c.x + r0 * s, c.y - r0 * co, c.x + r1 * s, c.y - r1 * co, 1.1f);
        // Half a pitch further on, so that the light line sits midway between two dark ones: 1.875
        // degrees after its dark partner when count is 96.
        const float a2 = a + MathConstants<float>::pi / (float) count;
        g.setColour (juce::Colours::white.withAlpha (alpha * 0.7f));
        g.drawLine (c.x + r0 * std::sin (a2), c.y - r0 * std::cos (a2), c.x + r1 * std::sin (a2), c.y - r1 * std::cos (a2), 0.8f);
    }
}

// ---- knob layers --------------------------------------------------------------------------
void outerRing (Graphics& g, const juce::Image& img, Colour acc)
{
    const auto c = centreOf (img);
    // The radii are given for a picture 158 pixels wide, and s scales them: a 316 pixel image
    // gives s = 2. innerDisc and staticCap use the same base, so the three layers fit together
    // only when rendered at the same width.
    const float s = (float) img.getWidth() / 158.0f;
    const float ro = kRingOuterRadius * s, ri = kRingInnerRadius * s;
    Path ring = circle (c, ro);
    // The second ellipse becomes a hole through the even-odd rule set on the next line. With
    // non-zero winding the two ellipses would fill as one solid disc.
    ring.addEllipse (c.x - ri, c.y - ri, ri * 2, ri * 2);
    ring.setUsingNonZeroWinding (false);

    // The clip set next keeps rings, knurling and pointer inside the metal and out of the hole.
    // The saved state is restored when the function returns, so the clip does not leak into later
    // drawing.
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (ring);
    // A radial gradient from the centre to the outer edge, so each stop below is a radius divided
    // by ro. The centre colour itself falls in the hole, and visible metal starts at the stop for
    // ri / ro.
    juce::ColourGradient metal (Colour (0xFF5A6068), c.x, c.y, Colour (0xFF2E3237), c.x + ro, c.y, true);
    metal.addColour ((double) (ri / ro), Colour (0xFF9BA2AA));
    // The brightest band lies 45 percent of the way from the inner to the outer edge of the metal.
    metal.addColour ((double) ((ri + (ro - ri) * 0.45f) / ro), Colour (0xFFC9CED4));
    metal.addColour ((double) ((ro - 9.0f * s) / ro), Colour (0xFF8D949C));
    // This stop lies only one design unit outside the previous one, so the bright face drops
    // sharply to the dark rim. The machined rings end and the knurling begins at these same two
    // radii, so move all four together.
    metal.addColour ((double) ((ro - 8.0f * s) / ro), Colour (0xFF454A51));
    g.setGradientFill (metal);
    g.fillPath (ring);
    machinedRings (g, c, ri + 1.0f, ro - 9.0f * s, 1.5f, 0.05f);
    knurl (g, c, ro - 8.0f * s, ro, 96, 0.45f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    // The ellipse is drawn 0.6 pixels inside the edge, half its 1.2 line width, so that the clip
    // does not cut off the outer half of the line.
    g.drawEllipse (c.x - ro + 0.6f, c.y - ro + 0.6f, ro * 2 - 1.2f, ro * 2 - 1.2f, 1.2f);
    // Accent index at 12 o'clock, on the part the inner disc leaves free.
    pointer (g, c, kDiscRadius * s + 1.0f, ro - 1.5f, 5.0f * s, acc);
    g.setColour (lit (acc, 0.6f));
    // A bright core down the middle of the accent bar. It starts 2 pixels inside the rim, and its
    // height is the free width less 4, so it ends 2 pixels outside the disc radius.
    g.fillRect (c.x - 0.8f * s, c.y - ro + 2.0f, 1.6f * s, (ro - kDiscRadius * s) - 4.0f);
}

// Draws the coloured disc that sits inside the outer ring. The fill uses only the distance from
// the centre, and the white pointer is the one feature that shows the angle.
void innerDisc (Graphics& g, const juce::Image& img, Colour acc)
{
    const auto c = centreOf (img);
    const float s = (float) img.getWidth() / 158.0f;
    // outerRing starts its pointer one pixel outside this same radius, so changing kDiscRadius
    // moves both the disc edge and the ring's marker.
    const float r = kDiscRadius * s;
    Path disc = circle (c, r);
    juce::ColourGradient face (lit (acc, 0.25f), c.x, c.y, shade (acc, 0.3f), c.x + r, c.y, true);
    // The plain accent is reached at 78 percent of the radius and a lighter band follows at 93
    // percent, before the shaded edge. Together they give the disc a rounded lip.
    face.addColour (0.78, acc);
    face.addColour (0.93, lit (acc, 0.15f));
    g.setGradientFill (face);
    g.fillPath (disc);
    machinedRings (g, c, 3.0f, r - 4.0f, 1.6f, 0.045f);
    g.setColour (juce::Colours::black.withAlpha (0.65f));
    g.drawEllipse (c.x - r + 0.5f, c.y - r + 0.5f, r * 2 - 1.0f, r * 2 - 1.0f, 1.2f);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.drawEllipse (c.x - r + 2.0f, c.y - r + 2.0f, r * 2 - 4.0f, r * 2 - 4.0f, 0.8f);
    // Begins 2 pixels outside the cap radius, so the cap layer does not hide its inner end, and
    // stops 3.5 pixels short of the edge to stay clear of the two rim lines.
    pointer (g, c, kCapRadius * s + 2.0f, r - 3.5f, 5.0f * s, juce::Colours::white, 0.6f);
}

// Draws the centre cap with its highlight up and to the left and its shadow down and to the right.
// This shading has a direction, so the picture must stay still while the other knob layers turn.
void staticCap (Graphics& g, const juce::Image& img, Colour acc)
{
    const auto c = centreOf (img);
    const float s = (float) img.getWidth() / 158.0f;
    const float r = kCapRadius * s;
    softShadow (g, circle (c, r), 4.0f, { 1, 2 }, 0.6f);
    g.setColour (acc);
    g.fillPath (circle (c, r));
    // The dark dome is 2.5 pixels smaller in radius than the accent disc just filled, which leaves
    // a thin coloured rim around it.
    const float d = r - 2.5f;
    g.setGradientFill (juce::ColourGradient (Colour (0xFF6A7078), c.x - d * 0.45f, c.y - d * 0.55f, Colour (0xFF101215), c.x + d, c.y + d, true));
    g.fillPath (circle (c, d));
    // The gloss fades towards the centre of the cap. The ellipse filled with it ends 0.05 d above
    // the centre, where little of the white is left, so its lower edge hardly shows.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.55f), c.x - d * 0.3f, c.y - d * 0.8f,
                                             juce::Colours::white.withAlpha (0.0f), c.x, c.y, false));
    g.fillEllipse (c.x - d * 0.65f, c.y - d * 0.85f, d * 1.1f, d * 0.8f);
}

void gainKnob (Graphics& g, const juce::Image& img, Colour acc)
{
    const auto c = centreOf (img);
    // This knob has its own base width of 164 pixels, not the 158 of the layered knobs. The skirt
    // radius and the face radius of 58 are both measured against it.
    const float s = (float) img.getWidth() / 164.0f;
    const float skirt = kGainKnobRadius * s, face = 58.0f * s;
    juce::ColourGradient sk (Colour (0xFF4A4F56), c.x, c.y, Colour (0xFF202327), c.x + skirt, c.y, true);
    g.setGradientFill (sk);
    g.fillPath (circle (c, skirt));
    // 120 lines give a pitch of 3 degrees. They start 2 pixels outside the face, so the face and
    // its outline, drawn later, do not cover their ends.
    knurl (g, c, face + 2.0f, skirt, 120, 0.55f);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawEllipse (c.x - skirt + 0.6f, c.y - skirt + 0.6f, skirt * 2 - 1.2f, skirt * 2 - 1.2f, 1.2f);

    // Runs from shade at the centre to lit at the rim, the reverse of innerDisc, and passes
    // through the plain accent at 85 percent of the radius.
    juce::ColourGradient f (shade (acc, 0.12f), c.x, c.y, lit (acc, 0.2f), c.x + face, c.y, true);
    f.addColour (0.85, acc);
    g.setGradientFill (f);
    g.fillPath (circle (c, face));
    machinedRings (g, c, 4.0f, face - 3.0f, 1.7f, 0.05f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (c.x - face, c.y - face, face * 2, face * 2, 1.4f);
    pointer (g, c, 20.0f * s, face - 4.0f, 6.0f * s, juce::Colours::white, 0.65f);
}

// Draws a small complete knob: a dark skirt, a coloured face and a pointer across both. Sizes
// follow the image width, but line widths and the 3 pixel pointer stay fixed at every size.
void sticker (Graphics& g, const juce::Image& img, Colour acc, bool master)
{
    const auto c = centreOf (img);
    const float r = (float) img.getWidth() * 0.5f - 1.0f;
    g.setGradientFill (juce::ColourGradient (Colour (0xFF474C53), c.x, c.y, Colour (0xFF1E2125), c.x + r, c.y, true));
    g.fillPath (circle (c, r));
    // The same 0.74 ratio sets the hole in knobShell, so a shell of equal width leaves exactly
    // this face area open. Change both together.
    const float face = r * 0.74f;
    juce::ColourGradient f (lit (acc, 0.2f), c.x, c.y, shade (acc, 0.2f), c.x + face, c.y, true);
    g.setGradientFill (f);
    g.fillPath (circle (c, face));
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (c.x - face, c.y - face, face * 2, face * 2, 1.0f);
    if (master)
    {
        // The master version differs only by this bright line just inside the rim. It is drawn
        // before the pointer, so the pointer crosses over it.
        g.setColour (lit (acc, 0.5f));
        g.drawEllipse (c.x - r + 1.2f, c.y - r + 1.2f, r * 2 - 2.4f, r * 2 - 2.4f, 1.3f);
    }
    pointer (g, c, r * 0.2f, r - 1.5f, 3.0f, juce::Colours::white, 0.6f);
}

void knobShell (Graphics& g, const juce::Image& img)
{
    const auto c = centreOf (img);
    const float r = (float) img.getWidth() * 0.5f - 1.0f;
    Path p = circle (c, r);
    // Cuts a hole of 0.74 r, since 1.48 r is its diameter. The even-odd rule set next leaves it
    // transparent, so whatever lies beneath shows through.
    p.addEllipse (c.x - r * 0.74f, c.y - r * 0.74f, r * 1.48f, r * 1.48f);
    p.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (Colour (0xFF565B62), c.x, c.y, Colour (0xFF1E2125), c.x + r, c.y, true));
    g.fillPath (p);
}

// Draws a black knurled skirt with an aluminium top. The 6 pixel margin leaves transparent space
// round the knob, and the grip, top and pointer start are all fractions of the remaining radius.
void pedalKnob (Graphics& g, const juce::Image& img)
{
    const auto c = centreOf (img);
    const float r = (float) img.getWidth() * 0.5f - 6.0f;
    g.setGradientFill (juce::ColourGradient (Colour (0xFF3A3D42), c.x, c.y, Colour (0xFF0C0D0F), c.x + r, c.y, true));
    g.fillPath (circle (c, r));
    knurl (g, c, r * 0.7f, r, 64, 0.6f);
    // The top ends at 0.66 r and the knurling starts at 0.7 r, so a narrow smooth band of the dark
    // skirt separates the two.
    const float top = r * 0.66f;
    juce::ColourGradient alu (Colour (0xFFE9ECEF), c.x, c.y, Colour (0xFF8E959D), c.x + top, c.y, true);
    g.setGradientFill (alu);
    g.fillPath (circle (c, top));
    machinedRings (g, c, 2.0f, top - 1.0f, 1.4f, 0.06f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawEllipse (c.x - top, c.y - top, top * 2, top * 2, 1.2f);
    g.drawEllipse (c.x - r + 0.5f, c.y - r + 0.5f, r * 2 - 1.0f, r * 2 - 1.0f, 1.2f);
    // The pointer runs from the metal top across the grip, nearly to the edge. Its outline is
    // stronger than the default because white on bright aluminium would otherwise be hard to see.
    pointer (g, c, r * 0.25f, r - 2.0f, 5.5f, juce::Colours::white, 0.8f);
}

void repeatKnob (Graphics& g, const juce::Image& img, Finish f)
{
    const auto c = centreOf (img);
    const float r = (float) img.getWidth() * 0.5f - 5.0f;
    // Denim has no body colour of its own: it uses the light body and differs only in its orange
    // pointer. Only dark changes the metal.
    const Colour body = f == Finish::dark ? Colour (0xFF3A3E45) : Colour (0xFFBFC5CC);
    const Colour acc = f == Finish::dark ? accent::purple : f == Finish::denim ? accent::orange : accent::cyan;
    g.setGradientFill (juce::ColourGradient (lit (body, 0.25f), c.x, c.y, shade (body, 0.45f), c.x + r, c.y, true));
    g.fillPath (circle (c, r));
    // The grip begins at 0.82 r and the machined rings stop before 0.8 r, so the two textures do
    // not overlap.
    knurl (g, c, r * 0.82f, r, 60, 0.4f);
    machinedRings (g, c, 2.0f, r * 0.8f, 1.5f, 0.05f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawEllipse (c.x - r, c.y - r, r * 2, r * 2, 1.2f);
    pointer (g, c, r * 0.3f, r - 2.0f, 5.0f, acc, 0.7f);
}

void jogWheel (Graphics& g, const juce::Image& img)
{
    const auto c = centreOf (img);
    const float r = (float) img.getWidth() * 0.5f - 4.0f;
    // Rubber grip ring.
    g.setGradientFill (juce::ColourGradient (Colour (0xFF34373C), c.x, c.y, Colour (0xFF111214), c.x + r, c.y, true));
    g.fillPath (circle (c, r));
    // The grip lines start at 0.86 r while the platter drawn over the rubber reaches 0.84 r, which
    // leaves a thin plain band between them.
    knurl (g, c, r * 0.86f, r, 72, 0.6f);
    // Platter.
    const float p = r * 0.84f;
    juce::ColourGradient alu (Colour (0xFFD9DDE1), c.x, c.y, Colour (0xFF7E858D), c.x + p, c.y, true);
    alu.addColour (0.6, Colour (0xFFB5BBC2));
    g.setGradientFill (alu);
    g.fillPath (circle (c, p));
    machinedRings (g, c, 3.0f, p - 1.0f, 1.3f, 0.05f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawEllipse (c.x - p, c.y - p, p * 2, p * 2, 1.3f);
    // Finger dimple at 12 o'clock.
    const Point<float> d { c.x, c.y - p * 0.62f };
    // The dimple is centred at 0.62 p with a radius of 0.16 p, so it spans 0.46 p to 0.78 p. It
    // stays within the platter and well clear of the hub, which ends at 0.14 p.
    const float dr = p * 0.16f;
    // Dark at the top and light at the bottom makes the circle read as a hollow under light from
    // above; swapping the two colours would turn it into a bump.
    g.setGradientFill (juce::ColourGradient (Colour (0xFF5E656C), d.x, d.y - dr, Colour (0xFFE6E9EC), d.x, d.y + dr, false));
    g.fillPath (circle (d, dr));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (d.x - dr, d.y - dr, dr * 2, dr * 2, 1.0f);
    // Hub.
    g.setColour (Colour (0xFF2A2D31));
    g.fillPath (circle (c, p * 0.14f));
}

// ---- LEDs and meters ----------------------------------------------------------------------
Colour ledHue (const String& n)
{
    // A file listed in the group table takes its colour from there, so the picture agrees with the
    // rest of the design. The name must match exactly, and names containing _On_ skip the table
    // and go by their colour words.
    for (auto& gc : ValdrisDesign::kPgfdGroups)
        if (n == gc.ledFile && ! n.contains ("_On_"))
            return Colour ((juce::uint32) (0xFF000000u | gc.rgb));
    // Charcoal needs its own case because accentOf does not know the word and would return its
    // neutral grey.
    if (n.contains ("Charcoal")) return Colour (0xFF6A7077);
    if (n.contains ("White")) return Colour (0xFFF2F6FF);
    // Tested before accentOf, which checks other colour words first: a name holding both
    // OrangeDenim and Red is red here but would be orange there.
    if (n.contains ("Red")) return accent::red;
    return accentOf (n);
}

void meterSegment (Graphics& g, const juce::Image& img, Colour hue, bool on)
{
    // Starts at y = 1 and reaches the bottom of the image, so the top row stays transparent.
    // Segments stacked without a gap therefore still show a line between them.
    const auto r = Rectangle<float> (0.0f, 1.0f, (float) img.getWidth(), (float) img.getHeight() - 1.0f).reduced (1.0f, 0.0f);
    g.setColour (Colour (0xFF0B0C0E));
    g.fillRoundedRectangle (r, 1.2f);
    const auto inner = r.reduced (0.6f, 0.5f);
    if (on)
    {
        g.setGradientFill (juce::ColourGradient (lit (hue, 0.55f), inner.getX(), inner.getY(), hue, inner.getX(), inner.getBottom(), false));
        g.fillRoundedRectangle (inner, 1.0f);
    }
    else
    {
        // An unlit segment keeps its hue at 28 percent brightness, so the colour zones of a meter
        // can be told apart even when nothing is lit.
        g.setColour (hue.withMultipliedBrightness (0.28f));
        g.fillRoundedRectangle (inner, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.fillRect (inner.withHeight (1.0f));
    }
}

// ---- pads ---------------------------------------------------------------------------------
void pad (Graphics& g, const juce::Image& img, const String& n)
{
    // The 2.5 pixel margin leaves room for the soft shadow around the pad. Everything below is
    // placed relative to this rectangle, so the pad follows the image size while its corners and
    // lines do not.
    const auto r = img.getBounds().toFloat().reduced (2.5f);
    const float corner = 6.0f;
    const bool base = n.contains ("Base");
    const bool invert = n.contains ("Invert");
    // Pad_Red is tested ahead of accentOf so that a red pad stays red even when its name also
    // carries a theme word such as OrangeDenim.
    const Colour hue = n.contains ("Pad_Red") ? accent::red : accentOf (n);

    Path body;
    body.addRoundedRectangle (r, corner);
    softShadow (g, body, 2.0f, { 1, 1 }, 0.55f);

    if (base)
    {
        const bool dark = n.contains ("_Dark");
        const Colour top = dark ? Colour (0xFF3A3E45) : Colour (0xFF8C939B);
        const Colour bottom = dark ? Colour (0xFF25282D) : Colour (0xFF6B727A);
        g.setGradientFill (juce::ColourGradient (top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false));
        g.fillPath (body);
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        // A translucent dark panel 5 pixels in makes the unlit base look recessed.
        g.fillRoundedRectangle (r.reduced (5.0f), corner - 2.0f);
    }
    else
    {
        // An inverted pad has a darkened face with a frame in the full hue; a normal lit pad has
        // the hue on its face and no frame.
        const Colour face = invert ? shade (hue, 0.65f) : hue;
        // The radial gradient reaches from the centre to a corner, so the plain face colour
        // appears only at the corners and the middles of the sides stay slightly lighter.
        juce::ColourGradient glow (lit (face, invert ? 0.1f : 0.55f), r.getCentreX(), r.getCentreY(), face, r.getX(), r.getY(), true);
        g.setGradientFill (glow);
        g.fillPath (body);
        if (invert)
        {
            g.setColour (hue);
            g.drawRoundedRectangle (r.reduced (2.0f), corner - 1.5f, 2.4f);
        }
    }

    // Bevel.
    g.setColour (juce::Colours::white.withAlpha (base ? 0.35f : 0.5f));
    // Shifted 0.4 pixels up and left, so the light edge is stronger on those sides. The dark
    // outline is drawn after it to keep the border crisp.
    g.drawRoundedRectangle (r.reduced (1.0f).translated (-0.4f, -0.4f), corner - 1.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (r, corner, 1.0f);

    // Glyphs tell the lit states apart without colour: a dot on an offset pad, a cross on an
    // out-of-range pad.
    const auto c = r.getCentre();
    // The whole file name is compared, so inverted and theme variants get no glyph. A new variant
    // that needs the dot or the cross has to be added to these tests.
    if (n == "Pad_Gold.png" || n == "Pad_Green.png")
    {
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.fillEllipse (c.x - 4.5f, c.y - 4.5f, 9.0f, 9.0f);
        g.setColour (juce::Colours::white.withAlpha (0.9f));
        // The white dot of 5 pixels lies inside the dark one of 9, which leaves a 2 pixel dark
        // ring and keeps it readable on any pad colour.
        g.fillEllipse (c.x - 2.5f, c.y - 2.5f, 5.0f, 5.0f);
    }
    else if (n == "Pad_Red.png")
    {
        Path x;
        x.startNewSubPath (c.x - 6, c.y - 6); x.lineTo (c.x + 6, c.y + 6);
        x.startNewSubPath (c.x + 6, c.y - 6); x.lineTo (c.x - 6, c.y + 6);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        // Stroked wider than the white cross on top, 4.2 against 2.4, so that 0.9 pixels of dark
        // edge show on each side.
        g.strokePath (x, juce::PathStrokeType (4.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
        g.setColour (juce::Colours::white);
        g.strokePath (x, juce::PathStrokeType (2.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    }
}

// ---- glyphs --------------------------------------------------------------------------------
void drawGlyph (Graphics& g, const Path& p, Colour col, float stroke = 0.0f)
{
    // With a stroke width above zero the path is drawn as a line, otherwise it is filled. Open
    // shapes such as powerSymbol need a width, because a fill would close them. Both ways first
    // draw a dark copy one pixel lower as a shadow.
    if (stroke > 0.0f)
    {
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        // The shadow line is 1.4 wider than the glyph, so it shows 0.7 pixels on either side as
        // well as below.
        g.strokePath (p, juce::PathStrokeType (stroke + 1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), juce::AffineTransform::translation (0.0f, 1.0f));
        g.setColour (col);
        g.strokePath (p, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else
    {
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillPath (p, juce::AffineTransform::translation (0.0f, 1.0f));
        g.setColour (col);
        g.fillPath (p);
    }
}

// Builds a triangle that points up around the origin, turns it clockwise by the angle, then moves
// it. The given point is where the origin lands, not the apex: the apex lies one size further on
// in the pointing direction.
Path arrowHead (Point<float> tip, float angle, float size)
{
    Path p;
    p.addTriangle (0.0f, -size, size * 0.9f, size * 0.55f, -size * 0.9f, size * 0.55f);
    p.applyTransform (juce::AffineTransform::rotation (angle).translated (tip));
    return p;
}

// An open path: a ring with a gap at the top and a bar through the gap. The arc runs clockwise
// from 0.65 radians past 12 o'clock to 0.65 before it, so the gap is about 74 degrees wide.
Path powerSymbol (Point<float> c, float r)
{
    Path p;
    p.addCentredArc (c.x, c.y, r, r, 0.0f, 0.65f, MathConstants<float>::twoPi - 0.65f, true);
    p.startNewSubPath (c.x, c.y - r * 1.2f);
    p.lineTo (c.x, c.y - r * 0.15f);
    return p;
}

// Shared by the top bar buttons and the switch. The disk and the padlock also paint their cut-outs
// in kCapBottom, so a new cap colour carries through to them.
const Colour kCapTop { 0xFF454A52 }, kCapBottom { 0xFF24272C }, kGlyph { 0xFFE9EDF1 };

// Leaves 4 pixels free at the sides, 5 above and 6 below: a 40 by 40 image gives a cap 32 wide and
// 29 high, starting at (4, 5).
Rectangle<float> capArea (const juce::Image& img) { return img.getBounds().toFloat().reduced (4.0f, 5.0f).withTrimmedBottom (1.0f); }

// Draws the common key cap, then a glyph chosen by the start of the name. The prefixes must agree
// with the list in drawPart: one added only there gives a blank cap, and one added only here is
// not reached.
void topBarButton (Graphics& g, const juce::Image& img, const String& n)
{
    auto r = capArea (img);
    keyCap (g, r, kCapTop, kCapBottom, 6.0f);
    const auto c = r.getCentre();
    // Half the shorter side of the cap. The glyphs are mostly sized in this unit and so keep their
    // proportions on wide buttons: a 32 by 29 cap gives u = 14.5.
    const float u = juce::jmin (r.getWidth(), r.getHeight()) * 0.5f;

    if (n.startsWith ("Undo") || n.startsWith ("Redo"))
    {
        const bool redo = n.startsWith ("Redo");
        Path arc;
        const float rr = u * 0.55f;
        // The arc passes over the top. Redo runs clockwise from -99 to 81 degrees and undo is its
        // mirror image, from 99 to -81. The centre is lowered by 0.35 rr because the lower half of
        // the circle is missing.
        arc.addCentredArc (c.x, c.y + rr * 0.35f, rr, rr, 0.0f, redo ? -MathConstants<float>::halfPi * 1.1f : MathConstants<float>::halfPi * 1.1f,
                           redo ? MathConstants<float>::halfPi * 0.9f : -MathConstants<float>::halfPi * 0.9f, true);
        drawGlyph (g, arc, kGlyph, 2.6f);
        const auto start = Point<float> (c.x + (redo ? -1.0f : 1.0f) * rr * std::sin (1.1f * MathConstants<float>::halfPi), c.y + rr * 0.35f - rr * std::cos (1.1f * MathConstants<float>::halfPi));
        juce::ignoreUnused (start);
        const Point<float> tip { c.x + (redo ? rr : -rr) * 1.05f, c.y + rr * 0.35f - rr * 0.05f };
        // The angle is pi for both, because each arc comes down at its far end and the arrow
        // therefore points down on either side.
        drawGlyph (g, arrowHead (tip, redo ? MathConstants<float>::pi : MathConstants<float>::pi, u * 0.34f), kGlyph);
    }
    else if (n.startsWith ("PrevPreset") || n.startsWith ("NextPreset"))
    {
        // The sign mirrors the triangle: 1 puts the apex on the right for the next preset, -1 on
        // the left for the previous one.
        const float d = n.startsWith ("Next") ? 1.0f : -1.0f;
        Path t;
        t.addTriangle (c.x + d * u * 0.45f, c.y, c.x - d * u * 0.35f, c.y - u * 0.5f, c.x - d * u * 0.35f, c.y + u * 0.5f);
        drawGlyph (g, t, kGlyph);
    }
    else if (n.startsWith ("SelectPreset"))
    {
        Path t;
        for (int i = 0; i < 3; ++i)
            t.addRoundedRectangle (c.x - u * 0.5f, c.y - u * 0.45f + (float) i * u * 0.38f, u, u * 0.16f, u * 0.08f);
        drawGlyph (g, t, kGlyph);
    }
    else if (n.startsWith ("SavePreset"))
    {
        // Floppy disk.
        const float s = u * 0.62f;
        Path body;
        body.addRoundedRectangle (c.x - s, c.y - s, s * 2, s * 2, 2.0f);
        Path cut;
        // First the metal shutter at the top edge, then the label area below. They are painted
        // over the body in the cap's colour rather than cut out of it.
        cut.addRectangle (c.x - s * 0.55f, c.y - s, s * 1.0f, s * 0.62f);
        cut.addRoundedRectangle (c.x - s * 0.68f, c.y + s * 0.12f, s * 1.36f, s * 0.72f, 1.0f);
        g.setColour (kGlyph);
        drawGlyph (g, body, kGlyph);
        g.setColour (kCapBottom);
        g.fillPath (cut);
        g.setColour (kGlyph);
        // The light bar lies wholly inside the shutter area painted just before, so it has to be
        // drawn after it.
        g.fillRect (c.x + s * 0.12f, c.y - s * 0.92f, s * 0.22f, s * 0.45f);
    }
    else if (n.startsWith ("LockMenu"))
    {
        const float s = u * 0.5f;
        Path shackle;
        // The arc goes over the top from left to right, so the path ends on the right and the next
        // line can continue straight down. The left leg needs a sub-path of its own, begun where
        // the arc started.
        shackle.addCentredArc (c.x, c.y - s * 0.35f, s * 0.62f, s * 0.7f, 0.0f, -MathConstants<float>::halfPi, MathConstants<float>::halfPi, true);
        shackle.lineTo (c.x + s * 0.62f, c.y);
        shackle.startNewSubPath (c.x - s * 0.62f, c.y - s * 0.35f);
        shackle.lineTo (c.x - s * 0.62f, c.y);
        drawGlyph (g, shackle, kGlyph, 2.4f);
        Path body;
        body.addRoundedRectangle (c.x - s, c.y - s * 0.1f, s * 2.0f, s * 1.45f, 2.0f);
        // Filled after the shackle. The body starts 0.1 s above the centre line and the legs end
        // on that line, so it hides their ends.
        drawGlyph (g, body, kGlyph);
        g.setColour (kCapBottom);
        g.fillEllipse (c.x - 2.0f, c.y + s * 0.35f, 4.0f, 4.0f);
    }
    else if (n.startsWith ("ABSelect"))
    {
        caption (g, "A/B", r, u * 1.0f, kGlyph, juce::Justification::centred, 0.02f);
    }
    else if (n.startsWith ("AnalogProfile"))
    {
        // A valve: the analog colouring.
        const float s = u * 0.55f;
        Path bulb;
        // Only the outline of the bulb is stroked, so the cap shows through as glass and the
        // orange filament drawn later stays visible inside it.
        bulb.addRoundedRectangle (c.x - s * 0.62f, c.y - s * 1.1f, s * 1.24f, s * 1.7f, s * 0.6f);
        drawGlyph (g, bulb, kGlyph, 2.0f);
        Path base;
        base.addRoundedRectangle (c.x - s * 0.75f, c.y + s * 0.62f, s * 1.5f, s * 0.42f, 1.5f);
        drawGlyph (g, base, kGlyph);
        g.setColour (accent::orange);
        g.drawLine (c.x - s * 0.25f, c.y + s * 0.3f, c.x - s * 0.25f, c.y - s * 0.5f, 1.6f);
        g.drawLine (c.x + s * 0.25f, c.y + s * 0.3f, c.x + s * 0.25f, c.y - s * 0.5f, 1.6f);
        g.drawLine (c.x - s * 0.25f, c.y - s * 0.5f, c.x + s * 0.25f, c.y - s * 0.5f, 1.6f);
    }
    else if (n.startsWith ("MainMenu"))
    {
        // Gear.
        const float ro = u * 0.62f, ri = u * 0.44f;
        Path gear;
        const int teeth = 8;
        // Sixteen steps of 22.5 degrees, alternating between the outer and the inner radius, make
        // eight teeth with equal gaps.
        for (int i = 0; i < teeth * 2; ++i)
        {
            const float a0 = MathConstants<float>::twoPi * (float) i / (float) (teeth * 2);
            const float a1 = MathConstants<float>::twoPi * (float) (i + 1) / (float) (teeth * 2);
            const float rr = (i % 2 == 0) ? ro : ri;
            const auto p0 = Point<float> (c.x + rr * std::sin (a0), c.y - rr * std::cos (a0));
            const auto p1 = Point<float> (c.x + rr * std::sin (a1), c.y - rr * std::cos (a1));
            if (i == 0) gear.startNewSubPath (p0); else gear.lineTo (p0);
            // Each step adds its start and end corner at the same radius. The next step starts at
            // the same angle with the other radius, which gives the teeth their radial sides.
            gear.lineTo (p1);
        }
        gear.closeSubPath();
        gear.addEllipse (c.x - u * 0.2f, c.y - u * 0.2f, u * 0.4f, u * 0.4f);
        // The even-odd rule turns the small ellipse into the axle hole. drawGlyph fills this path
        // because it is called without a stroke width.
        gear.setUsingNonZeroWinding (false);
        drawGlyph (g, gear, kGlyph);
    }
}

void switchPicture (Graphics& g, const juce::Image& img, bool on)
{
    // The cap is divided from the right: the slot starts 19 pixels from the right edge and the
    // lamp window ends 22 pixels from it, leaving 3 pixels between them. Changing one of these
    // widths means changing the other.
    auto r = capArea (img);
    keyCap (g, r, kCapTop, kCapBottom, 6.0f);
    // A lamp window with a power symbol: lit green while the plug-in runs, dark while bypassed.
    auto lampArea = Rectangle<float> (r.getX() + 4.0f, r.getY() + 4.0f, r.getWidth() - 26.0f, r.getHeight() - 8.0f);
    const Colour lamp { 0xFF46E07A };
    if (on)
    {
        g.setGradientFill (juce::ColourGradient (lit (lamp, 0.45f), lampArea.getCentreX(), lampArea.getCentreY(), shade (lamp, 0.2f), lampArea.getX(), lampArea.getY(), true));
        g.fillRoundedRectangle (lampArea, 4.0f);
    }
    else
    {
        g.setColour (Colour (0xFF15171A));
        g.fillRoundedRectangle (lampArea, 4.0f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (lampArea, 4.0f, 1.0f);
    const auto c = lampArea.getCentre();
    // The symbol is dark on the lit lamp and grey on the dark one, so it can be read in both
    // states.
    drawGlyph (g, powerSymbol (c, 7.0f), on ? Colour (0xFF0C2A16) : Colour (0xFF5E656D), 2.4f);
    // Lever slot and lever: up while running, down while bypassed.
    auto slot = Rectangle<float> (r.getRight() - 19.0f, r.getY() + 5.0f, 12.0f, r.getHeight() - 10.0f);
    g.setColour (Colour (0xFF0E0F11));
    g.fillRoundedRectangle (slot, 5.0f);
    auto lever = slot.reduced (1.5f).withHeight (slot.getHeight() * 0.5f);
    // The lever is half the slot's height and keeps 1.5 pixels of clearance at either end. In a
    // slot 20 high it covers 1.5 to 11.5 when up and 8.5 to 18.5 when down.
    if (! on) lever.setY (slot.getBottom() - 1.5f - lever.getHeight());
    g.setGradientFill (juce::ColourGradient (Colour (0xFFF1F3F5), lever.getX(), lever.getY(), Colour (0xFF8B9299), lever.getRight(), lever.getBottom(), false));
    g.fillRoundedRectangle (lever, 4.0f);
}

void powerButton (Graphics& g, const juce::Image& img, const String& n)
{
    const auto c = centreOf (img);
    const float r = (float) img.getWidth() * 0.5f - 3.0f;
    // PowerHole names give the same metal ring with an empty recess. They return before the face
    // and the symbol are drawn, so the on state has no effect on them.
    const bool hole = n.startsWith ("PowerHole");
    const bool on = n.contains ("_On");
    const Colour acc = accentOf (n);

    softShadow (g, circle (c, r), 3.0f, { 1, 2 }, 0.55f);
    g.setGradientFill (juce::ColourGradient (Colour (0xFFE3E6E9), c.x - r, c.y - r, Colour (0xFF50565C), c.x + r, c.y + r, false));
    g.fillPath (circle (c, r));
    const float cap = r * 0.78f;
    if (hole)
    {
        // Nearly black at the top and lighter at the bottom, so the circle looks sunk into the
        // ring.
        g.setGradientFill (juce::ColourGradient (Colour (0xFF050506), c.x, c.y - cap, Colour (0xFF2C3035), c.x, c.y + cap, false));
        g.fillPath (circle (c, cap));
        return;
    }
    if (on)
    {
        // Lit: the face glows in the accent colour.
        g.setGradientFill (juce::ColourGradient (lit (acc, 0.35f), c.x, c.y, shade (acc, 0.25f), c.x + cap, c.y, true));
        g.fillPath (circle (c, cap));
        g.setColour (lit (acc, 0.6f));
        g.drawEllipse (c.x - cap + 1.0f, c.y - cap + 1.0f, cap * 2 - 2.0f, cap * 2 - 2.0f, 2.0f);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (Colour (0xFF4A5058), c.x - cap * 0.5f, c.y - cap * 0.7f, Colour (0xFF1A1C20), c.x + cap, c.y + cap, true));
        g.fillPath (circle (c, cap));
    }
    // Drawn last over either face. The symbol scales with the cap, but its 3 pixel line does not.
    drawGlyph (g, powerSymbol (c, cap * 0.45f), on ? juce::Colours::white : Colour (0xFF7E858D), 3.0f);
}

void roundPushButton (Graphics& g, const juce::Image& img, Finish f)
{
    // A blank round push button: its caption is printed beside it.
    const auto c = centreOf (img);
    // Uses the shorter side so that the button stays round and inside the picture when the image
    // is not square.
    const float r = (float) juce::jmin (img.getWidth(), img.getHeight()) * 0.5f - 2.5f;
    softShadow (g, circle (c, r), 3.0f, { 1, 2 }, 0.55f);
    g.setGradientFill (juce::ColourGradient (Colour (0xFFECEFF1), c.x - r, c.y - r, Colour (0xFF454A50), c.x + r, c.y + r, false));
    g.fillPath (circle (c, r));
    const float cap = r * 0.76f;
    // Only dark has its own face colours; denim shares the pale ones with light.
    const Colour a = f == Finish::dark ? Colour (0xFF4B5058) : Colour (0xFFD5D9DD);
    const Colour b = f == Finish::dark ? Colour (0xFF1E2024) : Colour (0xFF8D949B);
    g.setGradientFill (juce::ColourGradient (a, c.x - cap * 0.5f, c.y - cap * 0.6f, b, c.x + cap, c.y + cap, true));
    g.fillPath (circle (c, cap));
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawEllipse (c.x - cap, c.y - cap, cap * 2, cap * 2, 1.0f);
}

void selectorCap (Graphics& g, const juce::Image& img, bool exitButton)
{
    auto r = img.getBounds().toFloat().reduced (3.0f, 3.0f).withTrimmedBottom (1.0f);
    keyCap (g, r, Colour (0xFF50565E), Colour (0xFF272A2F), 7.0f);
    // A slightly concave face.
    auto face = r.reduced (5.0f, 5.0f);
    // Darker at the top than at the bottom, against the cap around it; this reversal is what makes
    // the face look hollow.
    g.setGradientFill (juce::ColourGradient (Colour (0xFF2B2E33), face.getX(), face.getY(), Colour (0xFF4A5058), face.getX(), face.getBottom(), false));
    g.fillRoundedRectangle (face, 4.0f);
    // The exit key is the same cap with a red cross added, so both kinds line up when placed side
    // by side.
    if (exitButton)
    {
        const auto c = face.getCentre();
        Path x;
        x.startNewSubPath (c.x - 5, c.y - 5); x.lineTo (c.x + 5, c.y + 5);
        x.startNewSubPath (c.x + 5, c.y - 5); x.lineTo (c.x - 5, c.y + 5);
        drawGlyph (g, x, Colour (0xFFE86A5F), 2.2f);
    }
}

void killPad (Graphics& g, const juce::Image& img, Finish f)
{
    auto r = img.getBounds().toFloat().reduced (4.0f, 4.0f).withTrimmedBottom (1.0f);
    const Colour top = f == Finish::dark ? Colour (0xFF3C2A2D) : f == Finish::denim ? Colour (0xFF5A2B1C) : Colour (0xFF7A2F2F);
    const Colour bottom = shade (top, 0.35f);
    keyCap (g, r, top, bottom, 8.0f);
    // Rubber texture and a mute glyph.
    Rng rng (7);
    // The generator starts from a fixed seed, so the specks fall in the same places on each run
    // and the picture does not change between builds. The ranges keep each speck 4 pixels inside
    // the cap.
    for (int i = 0; i < 160; ++i)
    {
        g.setColour (juce::Colours::white.withAlpha (rng.range (0.02f, 0.06f)));
        g.fillRect (rng.range (r.getX() + 4, r.getRight() - 5), rng.range (r.getY() + 4, r.getBottom() - 5), 1.0f, 1.0f);
    }
    const auto c = r.getCentre();
    Path spk;
    spk.addRectangle (c.x - 13, c.y - 4, 5, 8);
    // The cone has four corners and is made of two triangles that share the edge from (-8, -4) to
    // (1, 10) relative to the centre.
    spk.addTriangle (c.x - 8, c.y - 4, c.x + 1, c.y - 10, c.x + 1, c.y + 10);
    spk.addTriangle (c.x - 8, c.y - 4, c.x + 1, c.y + 10, c.x - 8, c.y + 4);
    drawGlyph (g, spk, Colour (0xFFF3E3DF));
    Path x;
    // The cross takes up 5 to 13 pixels right of the centre and the speaker starts 13 to the left,
    // so the pair is centred on the pad.
    x.startNewSubPath (c.x + 5, c.y - 5); x.lineTo (c.x + 13, c.y + 5);
    x.startNewSubPath (c.x + 13, c.y - 5); x.lineTo (c.x + 5, c.y + 5);
    drawGlyph (g, x, Colour (0xFFF3E3DF), 2.2f);
}

void wideButton (Graphics& g, const juce::Image& img, Finish f, const String& text)
{
    auto r = img.getBounds().toFloat().reduced (4.0f, 4.0f).withTrimmedBottom (1.0f);
    const Colour top = f == Finish::dark ? Colour (0xFF454A52) : f == Finish::denim ? Colour (0xFF22344F) : Colour (0xFFE2E5E8);
    keyCap (g, r, top, shade (top, 0.3f), 8.0f);
    // Dark lettering on the pale light cap and pale lettering on the dark and denim caps. A new
    // finish has to be considered here as well as in the cap colour above.
    caption (g, text, r, 17.0f, f == Finish::light ? Colour (0xFF1F2328) : Colour (0xFFF0EDE6), juce::Justification::centred, 0.18f);
}

void springButton (Graphics& g, const juce::Image& img, bool showing)
{
    const auto c = centreOf (img);
    const float r = (float) img.getWidth() * 0.5f - 4.0f;
    softShadow (g, circle (c, r), 4.0f, { 1, 2 }, 0.55f);
    g.setGradientFill (juce::ColourGradient (Colour (0xFFE8EBEE), c.x - r, c.y - r, Colour (0xFF4B5056), c.x + r, c.y + r, false));
    g.fillPath (circle (c, r));
    const float cap = r * 0.8f;
    g.setGradientFill (juce::ColourGradient (Colour (0xFF4C525A), c.x - cap * 0.4f, c.y - cap * 0.6f, Colour (0xFF17191C), c.x + cap, c.y + cap, true));
    g.fillPath (circle (c, cap));
    Colour acc = Colour (0xFFB8BFC7);
    // Paints the lit face over the dark one already drawn and switches the glyph colour to white.
    // Grid and chevron both use that colour, so this must happen before them.
    if (showing)
    {
        // Open: the face lights up.
        g.setGradientFill (juce::ColourGradient (lit (accent::cyan, 0.3f), c.x, c.y, shade (accent::cyan, 0.3f), c.x + cap, c.y, true));
        g.fillPath (circle (c, cap));
        acc = juce::Colours::white;
    }
    // Grid glyph with a chevron: down opens the matrix, up closes it.
    Path grid;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            grid.addRoundedRectangle (c.x - 10.5f + 7.5f * (float) i, c.y - 14.0f + 7.5f * (float) j, 5.5f, 5.5f, 1.0f);
    // The grid is 20.5 pixels wide and high. It is placed from 14 above the centre to 6.5 below,
    // which leaves room for the chevron from 10.5 to 17.5 below.
    drawGlyph (g, grid, acc);
    Path chev;
    // The sign flips the chevron. With 1 the middle point lies 3.5 below y and the ends 3.5 above,
    // so it points down; -1 reverses both.
    const float y = c.y + 14.0f, d = showing ? -1.0f : 1.0f;
    chev.startNewSubPath (c.x - 8.0f, y - d * 3.5f);
    chev.lineTo (c.x, y + d * 3.5f);
    chev.lineTo (c.x + 8.0f, y - d * 3.5f);
    drawGlyph (g, chev, acc, 2.6f);
}

void lcdWindow (Graphics& g, const juce::Image& img, Finish f)
{
    const auto t = themeFor (f);
    recessedWindow (g, img.getBounds().toFloat().reduced (3.0f), t, 3.0f);
}

void tapPad (Graphics& g, const juce::Image& img, const String& n)
{
    const bool action = n.contains ("Action");
    const Colour acc = accentOf (n);
    auto r = img.getBounds().toFloat().reduced (5.0f).withTrimmedBottom (2.0f);
    Path body;
    body.addRoundedRectangle (r, 14.0f);
    softShadow (g, body, 5.0f, { 2, 3 }, 0.6f);
    g.setGradientFill (juce::ColourGradient (Colour (0xFF3B3F45), r.getX(), r.getY(), Colour (0xFF1B1D21), r.getX(), r.getBottom(), false));
    g.fillPath (body);
    // Leaves a 9 pixel band of dark housing round the face. The halo of the lit state is drawn
    // within that band.
    auto face = r.reduced (9.0f);
    if (action)
    {
        g.setGradientFill (juce::ColourGradient (lit (acc, 0.6f), face.getCentreX(), face.getCentreY(), acc, face.getX(), face.getY(), true));
        g.fillRoundedRectangle (face, 10.0f);
        g.setColour (acc.withAlpha (0.5f));
        // A 3 pixel line set 3 pixels in covers 1.5 to 4.5 pixels of the band, so it touches
        // neither the housing's edge nor the face.
        g.drawRoundedRectangle (r.reduced (3.0f), 12.0f, 3.0f);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (Colour (0xFF4A4F57), face.getX(), face.getY(), Colour (0xFF2A2D32), face.getX(), face.getBottom(), false));
        g.fillRoundedRectangle (face, 10.0f);
        g.setColour (acc.withAlpha (0.65f));
        // The idle pad shows its accent only as an outline and in the lettering, which marks its
        // colour without looking lit.
        g.drawRoundedRectangle (face, 10.0f, 1.6f);
    }
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.drawRoundedRectangle (face.reduced (1.0f).translated (-0.5f, -0.5f), 9.0f, 1.0f);
    // The lettering follows the face width, 26 pixels for a face 100 wide. It is dark on the
    // glowing face and tinted with the accent on the idle one.
    caption (g, "TAP", face, face.getWidth() * 0.26f, action ? Colour (0xFF10161A) : lit (acc, 0.3f), juce::Justification::centred, 0.2f);
}

void fader (Graphics& g, const juce::Image& img, Colour acc)
{
    auto r = img.getBounds().toFloat().reduced (3.0f, 4.0f);
    keyCap (g, r, Colour (0xFFE4E7EA), Colour (0xFF7D848B), 5.0f);
    // Ribs and the centre line in the accent colour.
    for (int i = -2; i <= 2; ++i)
    {
        // The middle position is left free for the accent line, so the ribs lie 6 and 12 pixels
        // above and below the centre.
        if (i == 0) continue;
        const float y = r.getCentreY() + (float) i * 6.0f;
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.drawLine (r.getX() + 5, y, r.getRight() - 5, y, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.6f));
        // A light line directly under the dark one makes each rib look like a groove lit from
        // above.
        g.drawLine (r.getX() + 5, y + 1, r.getRight() - 5, y + 1, 1.0f);
    }
    g.setColour (shade (acc, 0.15f));
    g.fillRect (r.getX() + 3.0f, r.getCentreY() - 1.5f, r.getWidth() - 6.0f, 3.0f);
}

void meterGlass (Graphics& g, const juce::Image& img)
{
    // The glass lies over the meter LEDs: nearly clear, with a frame and a diagonal glare.
    auto r = img.getBounds().toFloat().reduced (1.5f);
    g.setColour (juce::Colours::black.withAlpha (0.06f));
    g.fillRoundedRectangle (r, 6.0f);
    Path glare;
    glare.startNewSubPath (r.getX() + r.getWidth() * 0.08f, r.getY());
    glare.lineTo (r.getX() + r.getWidth() * 0.36f, r.getY());
    glare.lineTo (r.getX() + r.getWidth() * 0.20f, r.getBottom());
    // The lower left corner lies outside the glass, 0.08 of the width beyond its edge, to give the
    // band its slant. The clip set below trims it.
    glare.lineTo (r.getX() - r.getWidth() * 0.08f, r.getBottom());
    glare.closeSubPath();
    juce::Graphics::ScopedSaveState save (g);
    Path clip;
    clip.addRoundedRectangle (r, 6.0f);
    g.reduceClipRegion (clip);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.13f), r.getX(), r.getY(), juce::Colours::white.withAlpha (0.02f), r.getX(), r.getBottom(), false));
    g.fillPath (glare);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillRect (r.withHeight (3.0f));
    // Removes the clip, because half of the 2.5 pixel frame line lies outside the rounded
    // rectangle and would be cut off.
    g.restoreState();
    // Saves the state again because the scoped object above restores once more when the function
    // ends. Without this line that restore would take away a state belonging to the caller.
    g.saveState();
    g.setColour (Colour (0xFF0E0F11));
    g.drawRoundedRectangle (r, 6.0f, 2.5f);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.drawRoundedRectangle (r.reduced (2.0f), 5.0f, 0.8f);
}

void waveDisplay (Graphics& g, const juce::Image& img, bool triangle)
{
    auto r = img.getBounds().toFloat().reduced (3.0f);
    recessedWindow (g, r, themeFor (Finish::light), 6.0f);
    Path w;
    // The swing is 0.3 of the height to either side of the middle, so the curve uses 60 percent of
    // the window, with 10 pixels free at both ends.
    const float x0 = r.getX() + 10, x1 = r.getRight() - 10, yc = r.getCentreY(), a = r.getHeight() * 0.3f;
    for (int i = 0; i <= 200; ++i)
    {
        const float t = (float) i / 200.0f;
        const float ph = t * 2.0f;   // two cycles
        float v;
        if (triangle)
        {
            const float f = ph - std::floor (ph);
            // Three straight pieces in step with the sine: 0 at f = 0, 1 at 0.25, back to 0 at
            // 0.5, -1 at 0.75, then up to 0 again. For example f = 0.125 gives 0.5.
            v = f < 0.25f ? f * 4.0f : f < 0.75f ? 2.0f - f * 4.0f : f * 4.0f - 4.0f;
        }
        else
            v = std::sin (ph * MathConstants<float>::twoPi);
        // The value is subtracted because y grows downwards, so positive values appear above the
        // middle line.
        const Point<float> p { x0 + (x1 - x0) * t, yc - v * a };
        if (i == 0) w.startNewSubPath (p); else w.lineTo (p);
    }
    g.setColour (Colour (0xFF1A2A14).withAlpha (0.2f));
    // A wider, faint stroke under the main line softens its edge. It has to be drawn first or it
    // would tint the line itself.
    g.strokePath (w, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (Colour (0xFF16210F));
    g.strokePath (w, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void stompButton (Graphics& g, const juce::Image& img)
{
    const auto c = centreOf (img);
    const float r = (float) juce::jmin (img.getWidth(), img.getHeight()) * 0.5f - 4.0f;
    softShadow (g, circle (c, r), 5.0f, { 2, 3 }, 0.6f);
    // Hex nut, then the chrome plunger.
    Path hex;
    for (int i = 0; i < 6; ++i)
    {
        // The extra 30 degrees puts corners at 30 and 330 degrees from the top, so the nut lies
        // with a flat side up.
        const float a = MathConstants<float>::twoPi * (float) i / 6.0f + MathConstants<float>::pi / 6.0f;
        const Point<float> p { c.x + r * std::sin (a), c.y - r * std::cos (a) };
        if (i == 0) hex.startNewSubPath (p); else hex.lineTo (p);
    }
    hex.closeSubPath();
    g.setGradientFill (juce::ColourGradient (Colour (0xFFF4F5F6), c.x - r, c.y - r, Colour (0xFF5A6067), c.x + r, c.y + r, false));
    g.fillPath (hex);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (hex, juce::PathStrokeType (1.0f));
    // The flat sides of the nut are about 0.87 r from the centre, so a plunger of 0.68 r fits
    // inside it on every side.
    const float p = r * 0.68f;
    // Runs from dark to light, against the gradient of the nut, so that the edge between the two
    // pieces of bright metal can be seen.
    g.setGradientFill (juce::ColourGradient (Colour (0xFF6F767E), c.x - p, c.y - p, Colour (0xFFF6F7F8), c.x + p, c.y + p, false));
    g.fillPath (circle (c, p));
    const float t = p * 0.8f;
    g.setGradientFill (juce::ColourGradient (Colour (0xFFFFFFFF), c.x - t * 0.5f, c.y - t * 0.6f, Colour (0xFF8D949B), c.x + t, c.y + t, true));
    g.fillPath (circle (c, t));
    machinedRings (g, c, 2.0f, t - 1.0f, 1.6f, 0.05f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawEllipse (c.x - p, c.y - p, p * 2, p * 2, 1.2f);
}

void badge (Graphics& g, const juce::Image& img)
{
    auto r = img.getBounds().toFloat().reduced (6.0f);
    Path p;
    p.addRoundedRectangle (r, 16.0f);
    softShadow (g, p, 6.0f, { 2, 3 }, 0.55f);
    g.setGradientFill (juce::ColourGradient (Colour (0xFF3A3F46), r.getX(), r.getY(), Colour (0xFF1E2125), r.getX(), r.getBottom(), false));
    g.fillPath (p);
    stitchRect (g, r.reduced (7.0f), 11.0f, accent::red.withAlpha (0.9f), 2.0f);
    // The large line stands at the bottom of the upper 70 percent of the badge, and the small one
    // is centred in an area that starts at 62 percent. Moving one line means checking its distance
    // to the other.
    caption (g, "DISABLED", r.withTrimmedBottom (r.getHeight() * 0.3f), 34.0f, Colour (0xFFF1F2F3), juce::Justification::centredBottom, 0.2f);
    caption (g, "IN THIS HOST", r.withTrimmedTop (r.getHeight() * 0.62f).withTrimmedBottom (18.0f), 16.0f, Colour (0xFFB0B7BF), juce::Justification::centred, 0.25f);
}

void mascotBadge (Graphics& g, const juce::Image& img)
{
    const auto c = centreOf (img);
    // The 14 pixel margin leaves space around the disc for its wide shadow. All further radii are
    // derived from r.
    const float r = (float) img.getWidth() * 0.5f - 14.0f;
    softShadow (g, circle (c, r), 12.0f, { 4, 6 }, 0.5f);
    g.setGradientFill (juce::ColourGradient (Colour (0xFF2E333A), c.x - r * 0.4f, c.y - r * 0.6f, Colour (0xFF0F1113), c.x + r, c.y + r, true));
    g.fillPath (circle (c, r));
    g.setColour (accent::gold);
    g.drawEllipse (c.x - r + 10, c.y - r + 10, (r - 10) * 2, (r - 10) * 2, 6.0f);
    // Echo rings: a delay's repeats fading out.
    for (int i = 0; i < 5; ++i)
    {
        // From the inside out the radii are 0.22, 0.34, 0.46, 0.58 and 0.70 r, while the opacity
        // falls from 0.9 to 0.22 and the line width from 10 to 4.
        const float rr = r * (0.22f + 0.12f * (float) i);
        g.setColour (accent::cyan.withAlpha (0.9f - 0.17f * (float) i));
        g.drawEllipse (c.x - rr, c.y - rr, rr * 2, rr * 2, 10.0f - 1.5f * (float) i);
    }
    caption (g, "K", { c.x - r * 0.3f, c.y - r * 0.3f, r * 0.6f, r * 0.6f }, r * 0.42f, Colour (0xFFF3F4F5), juce::Justification::centred, 0.0f);
    // Lettering around the rim.
    const String text ("KORVANE STUDIOS * VALDRIS DELAY * ");
    auto font = captionFont (44.0f);
    g.setFont (font);
    g.setColour (Colour (0xFFE4E7EA));
    const float rt = r - 48.0f;
    for (int i = 0; i < text.length(); ++i)
    {
        // Each character gets an equal share of the circle, whatever its width, and spaces count
        // too. The text ends with a separator so that its end runs on evenly into its beginning.
        const float a = MathConstants<float>::twoPi * (float) i / (float) text.length();
        juce::GlyphArrangement ga;
        ga.addLineOfText (font, String::charToString (text[i]), 0.0f, 0.0f);
        // Whitespace is included in the box, so a space is measured like any other character.
        const auto b = ga.getBoundingBox (0, -1, true);
        // Centres the character on the vertical axis, lifts its baseline to rt - 14 above the
        // origin, turns it by its angle and then moves it to the badge centre. The turn must come
        // before the last move, or it would not be about the centre.
        ga.draw (g, juce::AffineTransform::translation (-b.getCentreX(), rt * -1.0f + 14.0f).rotated (a).translated (c.x, c.y));
    }
}
} // namespace

// Chooses the drawing function from the file name and returns whether one was found. The image is
// only read for its size; all drawing goes through g. The first matching test wins, and the tests
// that search anywhere in the name come largely before those on its beginning, so a new name must
// be checked against the earlier ones.
bool drawPart (Graphics& g, const juce::Image& img, const String& n)
{
    const auto f = finishOf (n);
    const auto acc = accentOf (n);

    if (n.contains ("OuterKnob")) { outerRing (g, img, acc); return true; }
    if (n.contains ("InnerKnob")) { innerDisc (g, img, acc); return true; }
    if (n.contains ("KnobCap_STATIC")) { staticCap (g, img, acc); return true; }
    if (n.contains ("GainKnob")) { gainKnob (g, img, acc); return true; }
    if (n.contains ("KnobSticker")) { sticker (g, img, acc, n.contains ("Master")); return true; }
    if (n.contains ("KnobShell")) { knobShell (g, img); return true; }
    if (n.startsWith ("Pedal_Knob")) { pedalKnob (g, img); return true; }
    // Dark is tested again here because finishOf prefers denim: a repeat knob whose name holds
    // both words is drawn dark.
    if (n.startsWith ("RepeatKnob")) { repeatKnob (g, img, n.contains ("_Dark") ? Finish::dark : f); return true; }
    if (n.startsWith ("JogWheel")) { jogWheel (g, img); return true; }

    if (n.contains ("MeterBar"))
    {
        // Red is tested ahead of the accent so that a red segment stays red in themes whose name
        // carries another colour word.
        meterSegment (g, img, n.contains ("Red") ? accent::red : acc, n.contains ("_On"));
        return true;
    }
    // Must come before the general LED test, which this name would also pass. The socket is the
    // same lens in grey and always unlit.
    if (n.contains ("MatrixLEDSocket"))
    {
        ledLens (g, img.getBounds().toFloat(), Colour (0xFF50555C), false);
        return true;
    }
    if (n.contains ("LED"))
    {
        // Off overrules _On, so a name that contains both is drawn unlit.
        const bool on = n.contains ("_On") && ! n.contains ("Off");
        ledLens (g, img.getBounds().toFloat(), ledHue (n), on);
        return true;
    }
    if (n.startsWith ("Pad_")) { pad (g, img, n); return true; }

    if (n.startsWith ("Undo") || n.startsWith ("Redo") || n.startsWith ("PrevPreset") || n.startsWith ("NextPreset")
        || n.startsWith ("SelectPreset") || n.startsWith ("SavePreset") || n.startsWith ("LockMenu")
        || n.startsWith ("ABSelect") || n.startsWith ("AnalogProfile") || n.startsWith ("MainMenu"))
    {
        topBarButton (g, img, n);
        return true;
    }
    if (n.startsWith ("Switch_")) { switchPicture (g, img, n.contains ("_On")); return true; }
    if (n.startsWith ("Power")) { powerButton (g, img, n); return true; }
    if (n.startsWith ("Reset_Button")) { roundPushButton (g, img, f); return true; }
    // ResetButton_ and Reset_Button differ only in the underscore but are separate pictures: this
    // one is a coloured dome, the other a round push button that follows the finish.
    if (n.startsWith ("ResetButton_") || n.startsWith ("MeterSource_Button"))
    {
        domeButton (g, img.getBounds().toFloat().reduced (2.0f), acc, 1.0f);
        if (n.startsWith ("MeterSource"))
        {
            const auto c = centreOf (img);
            g.setColour (juce::Colours::white.withAlpha (0.55f));
            // The small ring in the middle is all that sets the meter source button apart from the
            // reset dome.
            g.drawEllipse (c.x - 5.0f, c.y - 5.0f, 10.0f, 10.0f, 1.2f);
        }
        return true;
    }
    if (n.startsWith ("SelectorButton")) { selectorCap (g, img, false); return true; }
    if (n.startsWith ("Exit_SelectorButton")) { selectorCap (g, img, true); return true; }
    if (n.startsWith ("KillPad")) { killPad (g, img, f); return true; }
    if (n.startsWith ("AnalogDev_Button")) { wideButton (g, img, f, "ANALOG DEV"); return true; }
    if (n.startsWith ("SpringButton")) { springButton (g, img, n.contains ("Showing")); return true; }
    if (n.startsWith ("LCD_")) { lcdWindow (g, img, f); return true; }
    if (n.startsWith ("TTPad")) { tapPad (g, img, n); return true; }
    if (n.startsWith ("Fader")) { fader (g, img, acc); return true; }
    if (n.startsWith ("MeterGlass")) { meterGlass (g, img); return true; }
    if (n.startsWith ("Sinewave")) { waveDisplay (g, img, false); return true; }
    if (n.startsWith ("Trianglewave")) { waveDisplay (g, img, true); return true; }
    if (n.startsWith ("Stomp_Button")) { stompButton (g, img); return true; }
    if (n.startsWith ("DisabledBadge")) { badge (g, img); return true; }
    if (n.startsWith ("KVS_Mascot_Badge")) { mascotBadge (g, img); return true; }
    // No test matched and nothing has been drawn, so the caller can tell an unknown name from a
    // finished picture.
    return false;
}
} // namespace artgen
