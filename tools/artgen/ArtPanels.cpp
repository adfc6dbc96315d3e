// Panel backgrounds (main window, matrix, channel strip, backdrop) and the effect pedals.
// Every caption, scale and window is placed from the design table the layout code uses.

#include "ArtGen.h"

namespace artgen
{
using juce::MathConstants;
using juce::String;
namespace D = ValdrisDesign;

namespace
{
// The design table's coordinates are widened to float so that drawing code can add fractional
// offsets without integer rounding.
Rectangle<float> rf (const D::Rect& r) { return { (float) r.x, (float) r.y, (float) r.w, (float) r.h }; }
Point<float> centre (const D::Rect& r) { return { r.centreX(), r.centreY() }; }

// Pairs one Graphics with one theme so that captions and recesses on a panel share the same
// colours. The methods draw at once and keep no state, so the order of calls is the stacking
// order: a well or seat painted after a caption covers whatever part of it overlaps.
struct Painter
{
    // Held by reference: a Painter must not outlive the Graphics it was built with. It also lets
    // const methods draw.
    Graphics& g;
    // Stored by value, so a later change to the caller's theme does not reach this painter.
    Theme t;

    void text (const String& s, float x, float y, float w, float h, float size = 14.0f,
               juce::Justification j = juce::Justification::centred, float tracking = 0.08f) const
    {
        caption (g, s, { x, y, w, h }, size, t.ink, j, tracking);
    }

    // Secondary captions: softer ink, smaller default size and a fixed tracking of 0.04 that
    // callers cannot change.
    void textSoft (const String& s, float x, float y, float w, float h, float size = 12.0f,
                   juce::Justification j = juce::Justification::centred) const
    {
        caption (g, s, { x, y, w, h }, size, t.inkSoft, j, 0.04f);
    }

    // A caption under (dy > 0) or over a control rectangle, centred on it.
    void below (const D::Rect& r, const String& s, float size = 13.0f, float gap = 2.0f, float extra = 30.0f) const
    {
        // The text box is wider than the control by extra on both sides, so a centred caption may
        // be longer than the control is wide. A 40 px button with the default extra gets a 100 px
        // box. A negative gap pulls the caption up into the control's rectangle.
        text (s, (float) r.x - extra, (float) r.bottom() + gap, (float) r.w + extra * 2.0f, size + 2.0f, size);
    }

    void above (const D::Rect& r, const String& s, float size = 13.0f, float gap = 2.0f, float extra = 30.0f) const
    {
        // The box is size + 2 high, so subtracting gap, size and 2 puts its bottom edge exactly
        // gap above the control.
        text (s, (float) r.x - extra, (float) r.y - gap - size - 2.0f, (float) r.w + extra * 2.0f, size + 2.0f, size);
    }

    void leftOf (const D::Rect& r, const String& s, float size = 13.0f, float gap = 4.0f) const
    {
        // The 120 px box ends gap px left of the control and the text is right-justified, so
        // captions of different length keep the same distance from the control. Subtracting half
        // the size plus 1 centres the size + 2 high box on the control.
        text (s, (float) r.x - gap - 120.0f, r.centreY() - size * 0.5f - 1.0f, 120.0f, size + 2.0f, size, juce::Justification::centredRight);
    }

    void rightOf (const D::Rect& r, const String& s, float size = 13.0f, float gap = 4.0f) const
    {
        // Mirror of leftOf: left-justified text starts gap px after the control's right edge, in a
        // 160 px box.
        text (s, (float) r.right() + gap, r.centreY() - size * 0.5f - 1.0f, 160.0f, size + 2.0f, size, juce::Justification::centredLeft);
    }

    // "(o) RING  (*) DISC": which parameter the outer ring and the inner knob of a stack turn.
    void stackCaption (Point<float> at, const String& ring, Colour ringAccent, const String& disc, Colour discAccent, float size = 15.0f) const
    {
        // Both captions are measured before anything is drawn because the start position depends
        // on the total width.
        const float w1 = captionWidth (ring, size), w2 = captionWidth (disc, size);
        const float marker = size * 0.72f, gap = 5.0f, sep = 16.0f;
        // An empty disc drops the separator and the second marker from the sum, so a single
        // caption is still centred. At size 15 a marker is 10.8 px; captions 60 and 40 px wide
        // give 10.8 + 5 + 60 + 16 + 10.8 + 5 + 40 = 147.6, so drawing starts 73.8 px left of at.x.
        const float total = marker + gap + w1 + (disc.isEmpty() ? 0.0f : sep + marker + gap + w2);
        float x = at.x - total * 0.5f;
        const float y = at.y - size * 0.5f;
        // Paints a translucent black copy first, shifted right and down, then the coloured marker
        // over it. The hollow form is reduced by 1.2 because its 2.6 px stroke straddles the
        // outline and would otherwise stick out of the marker square, looking larger than the
        // filled one.
        auto drawMarker = [&] (float mx, Colour c, bool ringMarker)
        {
            const auto m = Rectangle<float> (mx, at.y - marker * 0.5f, marker, marker);
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            if (ringMarker) g.drawEllipse (m.translated (0.5f, 0.8f).reduced (1.2f), 2.6f);
            else g.fillEllipse (m.translated (0.5f, 0.8f));
            g.setColour (c);
            if (ringMarker) g.drawEllipse (m.reduced (1.2f), 2.6f);
            else g.fillEllipse (m);
        };
        // The first marker is hollow even when there is only one caption; a caller with a single
        // label passes it, with its colour, as the ring.
        drawMarker (x, ringAccent, true);
        x += marker + gap;
        // The box starts 1 px above y because it is 2 px taller than the text size, which keeps
        // the caption centred on at.y. The 2 px of extra width leave a margin over the measured
        // width.
        text (ring, x, y - 1.0f, w1 + 2.0f, size + 2.0f, size, juce::Justification::centredLeft);
        x += w1 + sep;
        if (disc.isNotEmpty())
        {
            drawMarker (x, discAccent, false);
            x += marker + gap;
            text (disc, x, y - 1.0f, w2 + 2.0f, size + 2.0f, size, juce::Justification::centredLeft);
        }
    }

    // Tick marks around a knob of the layers' -150..+150 degree travel.
    void knobTicks (const D::Rect& r, float r0, float r1, int ticks = 11, float fromDeg = -150.0f, float toDeg = 150.0f) const
    {
        // Callers give degrees and tickScale gets radians. r0 and r1 are measured from the
        // control's centre, so they must exceed the well's radius for the ticks to stay outside
        // it.
        tickScale (g, centre (r), r0, r1, juce::degreesToRadians (fromDeg), juce::degreesToRadians (toDeg), ticks, t.ink.withAlpha (0.75f), 1.4f);
    }

    // Only the centre of the rectangle is used; the radius is chosen by the caller and does not
    // follow the size in the design table.
    void well (const D::Rect& r, float radius) const { controlWell (g, centre (r), radius, t); }

    void window (const D::Rect& r, float corner = 4.0f) const { recessedWindow (g, rf (r), t, corner); }

    // A shallow seat under a rectangular button.
    void seat (const D::Rect& r, float corner = 7.0f) const
    {
        // Grown by 2 px so that a rim stays visible around the button that covers the middle.
        auto b = rf (r).expanded (2.0f);
        // A light panel gets a weaker shadow and, below, a much stronger highlight (0.45 against
        // 0.05).
        g.setColour (juce::Colours::black.withAlpha (t.finish == Finish::light ? 0.14f : 0.32f));
        g.fillRoundedRectangle (b, corner);
        g.setColour (juce::Colours::white.withAlpha (t.finish == Finish::light ? 0.45f : 0.05f));
        // Moved right and down, the pale outline shows at the lower right edge, which makes the
        // seat look sunken under light from the upper left.
        g.drawRoundedRectangle (b.translated (0.8f, 0.8f), corner, 1.0f);
    }

    // On the light finish accents are darkened by 0.15 for contrast; the other finishes use them
    // unchanged.
    Colour ringInk (Colour acc) const { return t.finish == Finish::light ? shade (acc, 0.15f) : acc; }
};

// ---------------------------------------------------------------------------------------------
void logo (Graphics& g, const Theme& t, Rectangle<float> area, float size)
{
    // The area is split at 64 percent of its height: the name takes the upper part, the second
    // line the rest. A 40 px high area gives 25.6 and 14.4 px.
    caption (g, "VALDRIS", area.withTrimmedBottom (area.getHeight() * 0.36f), size, t.ink, juce::Justification::centredLeft, 0.16f);
    // The second line scales with the first, so a logo of size 24 sets it at 10.08.
    caption (g, "D E L A Y", area.withTrimmedTop (area.getHeight() * 0.64f), size * 0.42f,
             t.finish == Finish::denim ? t.stitch : t.inkSoft, juce::Justification::centredLeft, 0.3f);
}

// Paints over the top of an already filled panel, so it has to run after fillPanel, which would
// otherwise cover the bar, its logo and its two windows.
void topBarStrip (Graphics& g, const Theme& t, float width)
{
    const float h = (float) D::kTopBarHeight;
    const Colour top = t.finish == Finish::light ? Colour (0xFFB9BEC4) : t.finish == Finish::dark ? Colour (0xFF15171A) : Colour (0xFF1F3050);
    const Colour bottom = t.finish == Finish::light ? Colour (0xFFA3A9B0) : t.finish == Finish::dark ? Colour (0xFF101113) : Colour (0xFF1A2944);
    // Both gradient points have x = 0, so the colour changes only from top to bottom.
    g.setGradientFill (juce::ColourGradient (top, 0, 0, bottom, 0, h, false));
    g.fillRect (0.0f, 0.0f, width, h);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // A dark line directly under the bar, followed by a thin pale one, reads as a raised edge.
    // Both lie below h, so the strip really occupies 2.5 px more than kTopBarHeight.
    g.fillRect (0.0f, h, width, 1.5f);
    g.setColour (juce::Colours::white.withAlpha (t.finish == Finish::light ? 0.5f : 0.06f));
    g.fillRect (0.0f, h + 1.5f, width, 1.0f);
    if (t.finish == Finish::denim)
        engravedLine (g, 6.0f, h - 5.0f, width - 6.0f, h - 5.0f, t);

    // A copy, so that the darker ink for the light finish reaches the logo only; the windows below
    // still use t.
    Theme barInk = t;
    barInk.ink = t.finish == Finish::light ? Colour (0xFF1F2328) : t.ink;
    logo (g, barInk, { 76.0f, 5.0f, 138.0f, 40.0f }, 24.0f);

    const auto name = D::get (D::kTopBar, "nameDisplay");
    recessedWindow (g, rf (name), t, 5.0f);
    recessedWindow (g, rf (D::get (D::kTopBar, "abLabel")), t, 5.0f);
}

// ---- main window ---------------------------------------------------------------------------
void mainBackground (Graphics& g, const juce::Image& img, Finish f)
{
    const Theme t = themeFor (f);
    const Painter p { g, t };
    const float W = (float) img.getWidth();
    const float H = (float) img.getHeight();
    // Covers the whole image and therefore comes first; everything after it is layered on top.
    fillPanel (g, { 0, 0, W, H }, t, 11);
    topBarStrip (g, t, W);

    // Ties lookups to the main window's table. The other panels define their own R, so the same
    // call reads a different table there.
    auto R = [] (const char* id) { return D::get (D::kMainWindow, id); };
    // Two accents per finish tell the outer from the inner control of a stacked knob: green and
    // purple on dark, orange and cyan on denim, gold and cyan on light.
    const Colour ringA = p.ringInk (t.finish == Finish::dark ? accent::green : t.finish == Finish::denim ? accent::orange : accent::gold);
    const Colour discA = p.ringInk (t.finish == Finish::dark ? accent::purple : accent::cyan);

    // Panel screws.
    screw (g, { 14, 66 }, 5.5f, 0.4f);
    screw (g, { W - 14, 66 }, 5.5f, 1.1f);
    screw (g, { 14, H - 14 }, 5.5f, 2.0f);
    screw (g, { W - 14, H - 14 }, 5.5f, 0.9f);

    // Gain knobs: dB scale of the knob's own curve (0 dB at the top, -inf .. +12).
    for (auto id : { "inputGainKnob", "outputGainKnob" })
    {
        const auto r = R (id);
        const auto c = centre (r);
        p.well (r, kGainKnobRadius + 1.0f);
        // The first entry uses -100 dB as the end of the scale and labels it -inf.
        const struct { double db; const char* label; } marks[] = {
            { -100.0, "-inf" }, { -12.0, "-12" }, { -6.0, "-6" }, { 0.0, "0" }, { 3.0, "+3" }, { 6.0, "+6" }, { 12.0, "+12" }
        };
        for (auto& m : marks)
        {
            // Two power curves meet at 0.5 for 0 dB. Above it, +6 gives 0.5 + 0.5 * 0.5^0.8 =
            // 0.787; below it, -6 gives 0.5 * 0.94^1.8 = 0.447. The clamps hold values beyond the
            // ends at 0 or 1 and keep the base of pow from going negative, which would yield NaN.
            // These constants must match the knob's own curve or the marks will not line up with
            // it.
            const double prop = m.db >= 0 ? 0.5 + 0.5 * std::pow (juce::jmin (m.db, 12.0) / 12.0, 0.8)
                                          : 0.5 * std::pow ((juce::jmax (m.db, -100.0) + 100.0) / 100.0, 1.8);
            // Turns the proportion into an angle clockwise from straight up: 0 gives -135 degrees,
            // 0.5 gives 0, and the 0.787 of +6 dB gives about 77.5.
            const float a = juce::degreesToRadians (-135.0f + 270.0f * (float) prop);
            // Exact comparison works because the values are the unmodified literals of the table
            // above.
            const bool major = m.db == 0.0 || m.db == -100.0 || m.db == 12.0;
            g.setColour (t.ink.withAlpha (0.85f));
            // With the angle measured from the top, x takes the sine and y subtracts the cosine,
            // since y grows downwards. Ticks start at radius 75 and end at 80, or at 82 for the
            // major ones, leaving room for the numbers at 93.
            g.drawLine (c.x + 75.0f * std::sin (a), c.y - 75.0f * std::cos (a), c.x + (major ? 82.0f : 80.0f) * std::sin (a),
                        c.y - (major ? 82.0f : 80.0f) * std::cos (a), major ? 2.4f : 1.6f);
            scaleNumber (g, c, 93.0f, a, m.label, 12.5f, t.ink);
        }
        // Wrapping id in a String compares the characters; comparing the two char pointers would
        // not be reliable.
        p.below (r, String (id) == "inputGainKnob" ? "INPUT" : "OUTPUT", 19.0f, 10.0f);
    }

    // Stacked knobs: tick rings and "(o) ring (*) disc" captions.
    struct Stack { const char* id; const char* ring; const char* disc; bool captionAbove; bool ringIsGold; };
    // An empty ring name marks a knob without an outer ring. captionAbove picks the side for the
    // caption, and ringIsGold decides which of the two accents the ring gets.
    const Stack stacks[] = {
        { "crossfeedMixKnob", "CROSSFEED", "MIX", false, true },
        { "predelayDelayKnob", "PRE-DELAY", "DELAY", true, true },
        { "decayKnob", "", "DECAY", true, true },
        { "filterKnob", "LPF", "HPF", true, false },
        { "modKnob", "MOD RATE", "DEPTH", true, false },
        { "tremKnob", "TREM RATE", "DEPTH", false, false },
    };
    for (auto& s : stacks)
    {
        const auto r = R (s.id);
        const auto c = centre (r);
        // Decides the radius of the well and ticks as well as the form of the caption, so the
        // three always agree.
        const bool hasRing = String (s.ring).isNotEmpty();
        p.well (r, hasRing ? kRingOuterRadius : kDiscRadius);
        p.knobTicks (r, (hasRing ? kRingOuterRadius : kDiscRadius) + 3.0f, (hasRing ? kRingOuterRadius : kDiscRadius) + 7.0f);
        const Colour ringColour = s.ringIsGold ? ringA : discA;
        // The disc takes the accent the ring did not, so the two parts never share one. On the
        // light finish CROSSFEED is gold with MIX in cyan, while LPF is cyan with HPF in gold.
        const Colour discColour = s.ringIsGold ? discA : ringA;
        // This is the middle line of the caption, not its top, because stackCaption centres on the
        // point it is given.
        const float y = s.captionAbove ? (float) r.y - 11.0f : (float) r.bottom() + 12.0f;
        if (hasRing)
            p.stackCaption ({ c.x, y }, s.ring, ringColour, s.disc, discColour);
        else
            p.stackCaption ({ c.x, y }, s.disc, discColour, {}, {});
    }

    // Delay section read-outs and selector buttons.
    p.window (R ("decayLabel"));
    p.window (R ("pgfdGateCountLabel"));
    p.text ("GATES", 525, 243, 86, 14, 12.0f);
    for (auto id : { "timeModeButton", "syncToHostButton", "helpButton" })
        p.seat (R (id));
    // These captions start 1 px below the buttons, inside the 2 px rim of the seats, so they have
    // to be drawn after the seats.
    p.below (R ("timeModeButton"), "MUSIC TIME", 12.5f, 1.0f);
    p.below (R ("syncToHostButton"), "HOST SYNC", 12.5f, 1.0f);
    p.below (R ("helpButton"), "HELP!", 12.5f, 1.0f);
    p.textSoft ("ALT", 268, 200, 30, 14, 11.0f, juce::Justification::centredRight);

    // Feedback and PGFD knobs of the delay section.
    for (auto id : { "pgfdGateCountKnob", "pgfdGlideKnob", "feedbackKnob" })
        p.well (R (id), 18.5f);
    p.rightOf (R ("pgfdGlideKnob"), "GLIDE", 13.0f, 6.0f);
    p.rightOf (R ("feedbackKnob"), "FEEDBACK", 13.0f, 6.0f);
    p.below (R ("pgfdPresetButton"), "MODE", 11.0f, 2.0f);

    // PGFD cloud: the room seen from above, one LED per speaker position.
    {
        // The plan view has a fixed centre here while the LEDs come from the design table; if the
        // cloud moves there, this point and the PGFD title must move too.
        const Point<float> c { 822.0f, 222.0f };
        g.setColour (t.ink.withAlpha (0.18f));
        // The rings are slightly taller than wide: 60 gives half-axes of 69 by 75, and 110 gives
        // 126.5 by 137.5.
        for (float rr : { 60.0f, 110.0f })
            g.drawEllipse (c.x - rr * 1.15f, c.y - rr * 1.25f, rr * 2.3f, rr * 2.5f, 1.2f);
        g.setColour (t.ink.withAlpha (0.12f));
        // The cross lines reach 140 and 130 px from the centre, just past the outer ring's 137.5
        // and 126.5.
        g.drawLine (c.x, c.y - 140, c.x, c.y + 140, 1.0f);
        g.drawLine (c.x - 130, c.y, c.x + 130, c.y, 1.0f);
        // The listener.
        g.setColour (t.ink.withAlpha (0.45f));
        // A round head above the centre and, next, a rounded bar for the shoulders across it.
        g.fillEllipse (c.x - 7, c.y - 22, 14, 14);
        g.fillRoundedRectangle (c.x - 13, c.y - 6, 26, 12, 6.0f);
        // The box is 100 px wide from 772, so its middle is 822, the centre of the cloud.
        p.text ("PGFD", 772, 51, 100, 16, 15.0f, juce::Justification::centred, 0.25f);

        // side places the label: negative is left of the LED, positive is right, zero is below.
        const struct { const char* id; const char* label; int side; } leds[] = {
            { "pgfdCloud.L", "L", -1 }, { "pgfdCloud.R", "R", 1 }, { "pgfdCloud.C", "C", 1 }, { "pgfdCloud.LFE", "LFE", 1 },
            { "pgfdCloud.LS", "LS", 0 }, { "pgfdCloud.RS", "RS", 0 }, { "pgfdCloud.LRS", "LRS", -1 }, { "pgfdCloud.RRS", "RRS", 1 },
            { "pgfdCloud.LW", "LW", 0 }, { "pgfdCloud.RW", "RW", 0 }, { "pgfdCloud.LTF", "LTF", 1 }, { "pgfdCloud.RTF", "RTF", -1 },
            { "pgfdCloud.LTM", "LTM", 1 }, { "pgfdCloud.RTM", "RTM", -1 }, { "pgfdCloud.LTR", "LTR", 1 }, { "pgfdCloud.RTR", "RTR", -1 },
        };
        for (auto& l : leds)
        {
            const auto r = R (l.id);
            p.well (r, 12.0f);
            if (l.side < 0) p.leftOf (r, l.label, 11.5f, 1.0f);
            else if (l.side > 0) p.rightOf (r, l.label, 11.5f, 1.0f);
            else p.below (r, l.label, 11.5f, -1.0f, 10.0f);
        }
        p.below (R ("pgfdRetraceButton"), "RETRACE", 11.5f, 0.0f);
    }

    // Meters: a dark well under the LED columns and the glass.
    {
        const auto glass = rf (R ("meterGlass"));
        // The meter glass is nearly black whatever the finish; only the highlight on its rim
        // depends on the theme.
        g.setColour (Colour (0xFF08090A));
        g.fillRoundedRectangle (glass, 6.0f);
        g.setColour (juce::Colours::white.withAlpha (t.finish == Finish::light ? 0.6f : 0.08f));
        g.drawRoundedRectangle (glass.expanded (1.5f).translated (0.8f, 0.8f), 7.0f, 1.0f);
        // Faint columns mark where the LEDs go. Their x and width follow the design table, but the
        // top of 407 and the height of 160 are fixed here, so a vertical move of the meter needs a
        // change in both places.
        for (int ch = 0; ch < D::kMeterChannels; ++ch)
        {
            g.setColour (juce::Colours::white.withAlpha (0.05f));
            g.fillRect ((float) D::meterColumnX (ch), 407.0f, (float) D::kMeterLedWidth, 160.0f);
        }
        p.below (R ("meterClearButton"), "CLEAR", 11.5f, 1.0f);
        p.below (R ("meterSourceButton"), "SOURCE", 11.5f, 1.0f);
        p.below (R ("meterSourceLed.input"), "IN", 11.5f, 0.0f);
        p.below (R ("meterSourceLed.output"), "OUT", 11.5f, 0.0f);
        p.below (R ("meterSourceLed.compressor"), "COMP GR", 11.5f, 0.0f);
        p.below (R ("meterSourceLed.limiter"), "LIMIT GR", 11.5f, 0.0f);
        // Three pieces at one height leave two 36 px gaps in the groove, from 736 to 772 and from
        // 892 to 928.
        engravedLine (g, 660.0f, 594.0f, 736.0f, 594.0f, t);
        engravedLine (g, 772.0f, 594.0f, 892.0f, 594.0f, t);
        engravedLine (g, 928.0f, 594.0f, 1046.0f, 594.0f, t);
        for (auto id : { "meterClearButton", "meterSourceButton", "chStripToggleButton", "dynPowerButton" })
            p.well (R (id), 17.0f);
    }

    // Epoxy bus compressor.
    {
        p.text ("EPOXY", 1020, 56, 112, 18, 16.0f, juce::Justification::centred, 0.3f);
        const struct { const char* id; const char* label; } knobs[] = {
            { "epoxyKnob.threshold", "THRESH" }, { "epoxyKnob.makeup", "MAKEUP" }, { "epoxyKnob.ratio", "RATIO" },
            { "epoxyKnob.link", "LINK" }, { "epoxyKnob.attack", "ATTACK" }, { "epoxyKnob.release", "RELEASE" }, { "epoxyKnob.sidechain", "SIDECHAIN" },
        };
        for (auto& k : knobs)
        {
            p.well (R (k.id), 18.5f);
            p.knobTicks (R (k.id), 21.0f, 24.0f, 7);
            // The side margin is cut from 30 to 12 px, so the caption box is only 24 px wider than
            // the knob and intrudes less on its neighbours.
            p.below (R (k.id), k.label, 11.5f, 3.0f, 12.0f);
        }
        p.below (R ("umbrellaLed"), "LIMIT", 10.5f, 1.0f, 12.0f);
        p.below (R ("epoxyAutoReleaseLed"), "AUTO", 10.5f, 1.0f, 12.0f);
        p.leftOf (R ("epoxyScFilterLed"), "SC HPF", 10.5f, 2.0f);
        p.leftOf (R ("dynPowerButton"), "DYN", 12.0f, 4.0f);
        engravedLine (g, 1000.0f, 84.0f, 1000.0f, 330.0f, t);
    }

    // Filter slopes: two columns of selectors with the dB/oct values between them.
    {
        // The headings are centred at 1351 and 1393. The slope values below are centred at 1372,
        // exactly midway between the two columns.
        p.text ("HP", 1333, 75, 36, 14, 11.5f);
        p.text ("LP", 1375, 75, 36, 14, 11.5f);
        // Indexed by selector number, so kSlopeSelectorCount must not exceed the five labels
        // listed; add a label here when the count grows.
        const char* slopes[] = { "6", "12", "24", "48", "96" };
        for (int i = 0; i < D::kSlopeSelectorCount; ++i)
        {
            // The row's label takes its height from the high-pass selector alone, so it fits both
            // columns only while they share the same y.
            const auto h = D::hpfSlopeSelector (i);
            p.well (h, 9.0f);
            p.well (D::lpfSlopeSelector (i), 9.0f);
            p.text (slopes[i], 1362, (float) h.y + 5.0f, 20, 14, 10.5f);
        }
        p.textSoft ("dB/oct", 1334, 57, 78, 13, 10.5f);
    }

    // Effect selectors, tempo, pedal and matrix buttons of the right column.
    {
        for (auto id : { "fxSelect1Button", "fxSelect2Button" })
            p.seat (R (id));
        p.below (R ("fxSelect1Button"), "FX SELECT", 11.0f, 1.0f);
        p.below (R ("fxSelect2Button"), "FX SELECT", 11.0f, 1.0f);
        p.above (R ("chorusLed"), "CHORUS", 11.5f, -1.0f);
        p.rightOf (R ("modLed"), "MOD", 11.5f, 1.0f);
        p.rightOf (R ("tremLed"), "TREM", 11.5f, 1.0f);
        p.rightOf (R ("vibLed"), "VIB", 11.5f, 1.0f);
        p.rightOf (R ("pedalOpenButton"), "PEDAL", 11.5f, 3.0f);
        p.well (R ("pedalOpenButton"), 16.0f);

        p.window (R ("bpmLabel"), 6.0f);
        p.text ("TEMPO  (BPM)", 1313, 450, 160, 14, 11.5f, juce::Justification::centredLeft);
        p.well (R ("bpmKnob"), 18.5f);
        p.below (R ("bpmKnob"), "TAP/SET", 10.5f, 1.0f, 10.0f);
        p.well (R ("matrixDockButton"), 33.0f);
        p.below (R ("matrixDockButton"), "MATRIX", 12.5f, 1.0f);
        // The two ALT captions face outwards, one left of its LED and the other right.
        p.leftOf (R ("altClock.tremolo"), "ALT", 10.5f, 2.0f);
        p.rightOf (R ("altClock.vibrato"), "ALT", 10.5f, 2.0f);
    }

    // Input section extras.
    p.below (R ("dryKillButton"), "DRY KILL", 12.5f, 1.0f);
    p.below (R ("wetKillButton"), "WET KILL", 12.5f, 1.0f);
    p.rightOf (R ("chStripToggleButton"), "CHANNEL STRIP", 12.5f, 6.0f);
    for (auto id : { "dryKillButton", "wetKillButton" })
        p.seat (R (id), 10.0f);

    // Section rules.
    engravedLine (g, 290.0f, 64.0f, 290.0f, 456.0f, t);
    engravedLine (g, 666.0f, 64.0f, 666.0f, 390.0f, t);
    engravedLine (g, 1170.0f, 64.0f, 1170.0f, 390.0f, t);
    engravedLine (g, 1362.0f, 250.0f, 1362.0f, 600.0f, t);
}

// ---- matrix panel --------------------------------------------------------------------------
void matrixBackground (Graphics& g, const juce::Image& img, Finish f)
{
    const Theme t = themeFor (f);
    const Painter p { g, t };
    const float W = (float) img.getWidth(), H = (float) img.getHeight();
    fillPanel (g, { 0, 0, W, H }, t, 23);
    auto R = [] (const char* id) { return D::get (D::kMatrixPanel, id); };

    // Top rule: the dock slides out from under the main panel.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (0.0f, 0.0f, W, 3.0f);

    // The last argument is derived from x, so the two left screws get 0.14 and the right pair
    // another value that depends on the panel width.
    for (auto pt : { Point<float> (14, 14), Point<float> (W - 14, 14), Point<float> (14, H - 14), Point<float> (W - 14, H - 14) })
        screw (g, pt, 5.5f, pt.x * 0.01f);

    p.text ("ROUTING MATRIX", 520, 14, 480, 28, 22.0f, juce::Justification::centred, 0.35f);
    p.rightOf (R ("powerButton"), "DELAY", 13.0f, 6.0f);
    p.well (R ("powerButton"), 22.0f);

    p.above (R ("resetPitchKnobsButton"), "PITCH", 10.5f, 1.0f, 6.0f);
    p.above (R ("resetGainKnobsButton"), "GAIN", 10.5f, 1.0f, 6.0f);
    p.above (R ("clearPadsButton"), "PADS", 10.5f, 1.0f, 6.0f);
    p.textSoft ("RESET", 1164, 36, 60, 14, 11.0f, juce::Justification::centredLeft);

    // Repeat knob and its read-out.
    p.well (R ("repeatKnob"), 45.0f);
    // Sixteen ticks instead of the default eleven, over the same travel. They start 2 px outside
    // the well's radius of 45.
    p.knobTicks (R ("repeatKnob"), 47.0f, 51.0f, 16, -150.0f, 150.0f);
    p.window (R ("repeatLabel"));
    p.above (R ("repeatLabel"), "REPEAT", 12.5f, 2.0f, 10.0f);

    // Pitch-quality fader track with its three stops.
    {
        // Centre line of the slot, which spans 103.5 to 111.5. The PITCH and QUALITY headings use
        // a 115 px box from x = 50, so they are centred on the same 107.5.
        const float x = 107.5f;
        g.setColour (juce::Colours::black.withAlpha (0.75f));
        g.fillRoundedRectangle (x - 4.0f, 362.0f, 8.0f, 252.0f, 4.0f);
        g.setColour (juce::Colours::white.withAlpha (t.finish == Finish::light ? 0.5f : 0.08f));
        g.drawRoundedRectangle (x - 4.0f + 0.8f, 362.8f, 8.0f, 252.0f, 4.0f, 1.0f);
        const struct { const char* id; const char* label; } stops[] = {
            { "pitchQualityFader.HiQ", "HiQ" }, { "pitchQualityFader.MidQ", "MidQ" }, { "pitchQualityFader.LoQ", "LoQ" } };
        for (auto& s : stops)
        {
            // The stops come from the design table while the slot's top and length are constants,
            // so moving the stops may call for a change to the slot as well.
            const auto r = R (s.id);
            g.setColour (t.ink.withAlpha (0.7f));
            // A short dash on either side, from 2 to 8 px outside the stop; the label begins 10 px
            // outside, clear of the right dash.
            g.drawLine ((float) r.x - 8.0f, r.centreY(), (float) r.x - 2.0f, r.centreY(), 1.6f);
            g.drawLine ((float) r.right() + 2.0f, r.centreY(), (float) r.right() + 8.0f, r.centreY(), 1.6f);
            p.text (s.label, (float) r.right() + 10.0f, r.centreY() - 8.0f, 48.0f, 16.0f, 13.0f, juce::Justification::centredLeft);
        }
        p.text ("PITCH", 50, 312, 115, 16, 14.0f, juce::Justification::centred, 0.25f);
        p.text ("QUALITY", 50, 328, 115, 16, 14.0f, juce::Justification::centred, 0.25f);
    }

    // Tap tempo, tap count, switches.
    p.above (R ("tapTempoPad"), "TAP TEMPO", 14.0f, 6.0f, 0.0f);
    // The radius is fixed at 101 and must be adjusted by hand if the wheel's size changes in the
    // design table.
    p.well (R ("jogWheel"), 101.0f);
    p.above (R ("jogWheel"), "TAPS", 14.0f, 6.0f, 0.0f);
    p.window (R ("tapCountLabel"), 5.0f);
    for (auto id : { "constTimeSwitch", "reverseSwitch" })
        p.seat (R (id));
    // These two captions have fixed positions, unlike the seats above, and do not follow the
    // switches if the table moves them.
    p.text ("CONST TIME", 1426, 692, 132, 16, 13.0f);
    p.text ("REVERSE", 1426, 769, 132, 16, 13.0f);

    // The grid area stays bare: it re-centres with the tap and channel counts. A groove just
    // outside it frames the largest grid.
    const auto grid = rf (D::kMatrixGridAreas[1]);
    // Entry 0 of the area table is used as the header above the grid and entry 1 as the grid
    // itself.
    const auto header = rf (D::kMatrixGridAreas[0]);
    // The grooves run only along the top of the header and the bottom of the grid, and extend 6 px
    // past either side.
    engravedLine (g, header.getX() - 6, header.getY() - 5, header.getRight() + 6, header.getY() - 5, t);
    engravedLine (g, grid.getX() - 6, grid.getBottom() + 6, grid.getRight() + 6, grid.getBottom() + 6, t);
    if (t.finish == Finish::denim)
        stitchRect (g, { 8.0f, 8.0f, W - 16.0f, H - 16.0f }, 12.0f, t.stitch);
}

// ---- channel strip -------------------------------------------------------------------------
void chStripBackground (Graphics& g, const juce::Image& img, Finish f)
{
    const Theme t = themeFor (f);
    const Painter p { g, t };
    const float W = (float) img.getWidth(), H = (float) img.getHeight();
    fillPanel (g, { 0, 0, W, H }, t, 37);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (0.0f, 0.0f, W, 2.0f);
    auto R = [] (const char* id) { return D::get (D::kChannelStrip, id); };

    // The frames go down before the controls so that wells and captions inside them are painted on
    // top.
    sectionFrame (g, { 48, 12, 360, 184 }, t, "GATE", 14.0f);
    sectionFrame (g, { 556, 12, 714, 184 }, t, "EQUALISER", 14.0f);
    sectionFrame (g, { 1276, 12, 296, 184 }, t, "DE-ESSER", 14.0f);

    p.well (R ("masterPowerButton"), 23.0f);
    p.below (R ("masterPowerButton"), "STRIP", 11.5f, 1.0f);
    for (auto id : { "gateRangeKnob", "gateThresholdKnob", "gateReleaseKnob", "eqBand1Q", "eqBand2Q", "eqBand3Q", "eqBand4Q", "deEssQKnob" })
        p.well (R (id), 18.5f);
    p.above (R ("gateRangeKnob"), "RANGE", 11.0f, 0.0f, 10.0f);
    p.above (R ("gateThresholdKnob"), "THRESH", 11.0f, 0.0f, 10.0f);
    p.below (R ("gateReleaseKnob"), "RELEASE", 11.0f, 0.0f, 10.0f);
    p.leftOf (R ("expanderButton"), "EXP", 11.0f, 2.0f);
    p.below (R ("fastAttackButton"), "FAST", 11.0f, 1.0f, 4.0f);
    p.text ("GR", (float) D::kGateMeterX, 13.0f, 32.0f, 12.0f, 10.5f);
    p.text ("GR", (float) D::kDeEssMeterX, 13.0f, 32.0f, 12.0f, 10.5f);
    for (int i = 0; i < D::kChStripMeterCount; ++i)
    {
        // The discs are 20 px wide and start 6 px in, so their middle is 16 px from the meter's x,
        // which is also the middle of the 32 px GR caption.
        g.setColour (juce::Colours::black.withAlpha (0.2f));
        g.fillEllipse ((float) D::kGateMeterX + 6.0f, (float) D::chStripMeterY (i) + 6.0f, 20.0f, 20.0f);
        g.fillEllipse ((float) D::kDeEssMeterX + 6.0f, (float) D::chStripMeterY (i) + 6.0f, 20.0f, 20.0f);
    }

    // dx and dy are offsets from the knob's top left corner. Bands 1 and 3 are labelled near the
    // top and bands 2 and 4 lower down at 140, so neighbouring labels alternate in height.
    const struct { const char* id; const char* label; float dx, dy; } bands[] = {
        { "eqBand1", "LOW", 2, 2 }, { "eqBand2", "LO-MID", 4, 140 }, { "eqBand3", "HI-MID", 2, 2 }, { "eqBand4", "HIGH", 4, 140 },
    };
    for (auto& b : bands)
    {
        const auto r = R (b.id);
        p.well (r, kRingOuterRadius);
        p.text (b.label, (float) r.x + b.dx, (float) r.y + b.dy, 52, 14, 11.5f, juce::Justification::centredLeft);
    }
    for (auto id : { "eqBand1Q", "eqBand2Q", "eqBand3Q", "eqBand4Q", "deEssQKnob" })
        p.rightOf (R (id), "Q", 11.5f, 1.0f);
    p.above (R ("band1BellButton"), "BELL", 10.5f, 0.0f, 4.0f);
    p.above (R ("band4BellButton"), "BELL", 10.5f, 0.0f, 4.0f);
    p.well (R ("deEssKnob"), kRingOuterRadius);
    p.leftOf (R ("deEssSplitButton"), "SPLIT", 10.5f, 1.0f);
}

// ---- pedals --------------------------------------------------------------------------------
void pedal (Graphics& g, const juce::Image& img, const String& n)
{
    // What differs between pedals: the part of the image name that selects it, the title, the
    // paint and the caption of the middle knob.
    struct Look { const char* key; const char* title; Colour body; const char* knob2; };
    const Look looks[] = {
        { "Chorus", "CHORUS", Colour (0xFF1E9E94), "DELAY" },
        { "Mod", "MODULATION", Colour (0xFF7650D0), "CENTRE" },
        { "Tremolo", "TREMOLO", Colour (0xFFCC3838), "FLOOR" },
        { "Vibrato", "VIBRATO", Colour (0xFFE0961A), "CENTRE" },
    };
    // Used when no key matches, so an unrecognised pedal name still yields a complete grey pedal
    // instead of an empty image.
    Look look { "", "EFFECTS", Colour (0xFF6C737B), "DELAY" };
    // The key must follow an underscore, with matching case: Pedal_BG_Mod gives MODULATION. The
    // loop does not stop at a match, so if a name held several keys the last one in the table
    // would win.
    for (auto& l : looks)
        if (n.contains (String ("_") + l.key))
            look = l;

    const float W = (float) img.getWidth(), H = (float) img.getHeight();
    const auto bgRect = D::get (D::kMainWindow, "pedalBackground");
    // Scale from main window units to image pixels, separate for each axis. The table's background
    // rectangle must not have a zero width or height.
    const float sx = W / (float) bgRect.w, sy = H / (float) bgRect.h;
    // Makes a control's position relative to the pedal's corner, then scales it. With a background
    // at x = 200 and sx = 4, a control at x = 210 lands at 40. Only these rectangles scale; the
    // fixed offsets, corner radii and text sizes below are image pixels and suit one image size.
    auto map = [&] (const char* id)
    {
        const auto r = D::get (D::kMainWindow, id);
        return Rectangle<float> ((float) (r.x - bgRect.x) * sx, (float) (r.y - bgRect.y) * sy, (float) r.w * sx, (float) r.h * sy);
    };

    // Enclosure: painted die-cast box with rounded edges, lit from the upper left.
    auto body = Rectangle<float> (0, 0, W, H).reduced (10.0f);
    Path box;
    box.addRoundedRectangle (body, 40.0f);
    // Drawn before the fill so that the box hides all but the part falling outside it. The body's
    // 10 px inset leaves room for this, and the shift right and down agrees with the lighting.
    softShadow (g, box, 10.0f, { 4, 6 }, 0.7f);
    g.setGradientFill (juce::ColourGradient (lit (look.body, 0.18f), body.getX(), body.getY(), shade (look.body, 0.3f), body.getRight(), body.getBottom(), false));
    g.fillPath (box);
    Rng rng (91);
    for (int i = 0; i < 9000; ++i)   // metallic flake
    {
        // Half the specks are white and half black on average, at very low opacity, so they add
        // grain without making the paint clearly lighter or darker.
        g.setColour ((rng.unit() < 0.5f ? juce::Colours::white : juce::Colours::black).withAlpha (rng.range (0.02f, 0.07f)));
        g.fillRect (rng.range (body.getX() + 8, body.getRight() - 8), rng.range (body.getY() + 8, body.getBottom() - 8), 1.5f, 1.5f);
    }
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    // Inset by 3 px with the radius reduced from 40 to 37, so its corners run parallel to the
    // outer edge; the shift then pushes the highlight towards the light.
    g.drawRoundedRectangle (body.reduced (3.0f).translated (-1.0f, -1.0f), 37.0f, 3.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (body, 40.0f, 3.0f);
    for (auto pt : { Point<float> (42, 42), Point<float> (W - 42, 42), Point<float> (42, H - 42), Point<float> (W - 42, H - 42) })
        screw (g, pt, 11.0f, pt.y * 0.01f);

    const Colour ink { 0xFFF7F4EE };
    // Draws the caption twice, a translucent black copy underneath and the pale ink on top. The
    // ink is fixed because the body colour comes from the pedal type, not from a finish.
    auto text = [&] (const String& s, Rectangle<float> r, float size, float tracking = 0.12f)
    {
        caption (g, s, r.translated (1.5f, 2.0f), size, juce::Colours::black.withAlpha (0.35f), juce::Justification::centred, tracking);
        caption (g, s, r, size, ink, juce::Justification::centred, tracking);
    };

    text ("VALDRIS", { 0, 44, W, 40 }, 30.0f, 0.45f);

    // Knobs: a shadowed seat and a caption under each.
    const struct { const char* id; const char* label; } knobs[] = {
        { "pedalKnob.spread", "SPREAD" }, { "pedalKnob.delay", look.knob2 }, { "pedalKnob.depth", "DEPTH" } };
    for (auto& k : knobs)
    {
        const auto r = map (k.id);
        const auto c = r.getCentre();
        // Taken from the scaled width, so the well and ticks grow with the image; this assumes the
        // control is square.
        const float rr = r.getWidth() * 0.5f;
        // The dark theme is used for pedal wells throughout, since a pedal image has no finish of
        // its own.
        controlWell (g, c, rr * 0.92f, themeFor (Finish::dark));
        tickScale (g, c, rr + 4.0f, rr + 12.0f, juce::degreesToRadians (-150.0f), juce::degreesToRadians (150.0f), 11, ink.withAlpha (0.85f), 2.4f);
        // The ticks reach 12 px outside the knob, so starting the caption 14 px below keeps it
        // clear of them. The 220 px box is centred by starting 110 px to the left.
        text (k.label, { c.x - 110, r.getBottom() + 14, 220, 30 }, 25.0f);
    }

    // Wave display window and its switch.
    {
        const auto disp = map ("pedalWaveDisplay");
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        // Extends 6 px outside the display on all sides, which leaves a dark border around it.
        g.fillRoundedRectangle (disp.expanded (6.0f), 10.0f);
        const auto sw = map ("pedalWaveButton");
        text ("WAVE", { sw.getCentreX() - 60, sw.getBottom() + 6, 120, 24 }, 19.0f);
    }

    // Effect selectors.
    const struct { const char* id; const char* label; } sel[] = {
        { "pedalEffectSelector.chorus", "CHO" }, { "pedalEffectSelector.mod", "MOD" },
        { "pedalEffectSelector.tremolo", "TREM" }, { "pedalEffectSelector.vibrato", "VIB" } };
    for (auto& s : sel)
    {
        const auto r = map (s.id);
        controlWell (g, r.getCentre(), r.getWidth() * 0.47f, themeFor (Finish::dark));
        text (s.label, { r.getCentreX() - 50, r.getBottom() + 8, 100, 26 }, 20.0f, 0.06f);
    }

    // Effect name, a rule, and the footswitch.
    text (look.title, { 0, H * 0.58f, W, 86 }, String (look.title) == "MODULATION" ? 60.0f : 74.0f, 0.2f);
    g.setColour (ink.withAlpha (0.7f));
    // The title's box is 86 px high, so the rule lies 10 px below it and covers the middle 60
    // percent of the width.
    g.fillRect (W * 0.2f, H * 0.58f + 96.0f, W * 0.6f, 3.0f);
    const auto foot = map ("pedalCloseButton");
    controlWell (g, foot.getCentre(), foot.getWidth() * 0.5f, themeFor (Finish::dark));
    // The caption sits above the switch here: a 28 px box starting 38 px higher ends 10 px short
    // of it.
    text ("CLOSE", { foot.getCentreX() - 80, foot.getY() - 38, 160, 28 }, 20.0f, 0.3f);
}

void backdrop (Graphics& g, const juce::Image& img, Finish f)
{
    const Theme t = themeFor (f);
    const float W = (float) img.getWidth(), H = (float) img.getHeight();
    fillPanel (g, { 0, 0, W, H }, t, 51);
    sectionFrame (g, { 16, 16, W - 32, H - 32 }, t);
    // The 300 by 80 box is centred on the image, but logo left-justifies its text, so the
    // lettering starts at the box's left edge and is not itself centred.
    logo (g, t, { W * 0.5f - 150, H * 0.5f - 40, 300, 80 }, 48.0f);
}
} // namespace

// Picks the painter from the start of the image name. The result tells the caller whether the name
// was handled; on false nothing has been drawn, so another drawing routine can still be tried.
bool drawPanel (Graphics& g, const juce::Image& img, const String& n)
{
    // Light is the fallback for names with neither marker, and _Dark wins if a name holds both.
    const Finish f = n.contains ("_Dark") ? Finish::dark : n.contains ("OrangeDenim") ? Finish::denim : Finish::light;
    if (n.startsWith ("MainUI_BG")) { mainBackground (g, img, f); return true; }
    if (n.startsWith ("MatrixUI_BG")) { matrixBackground (g, img, f); return true; }
    if (n.startsWith ("ChStripUI_BG")) { chStripBackground (g, img, f); return true; }
    // The pedal receives the name instead of the finish because its look is chosen by the effect
    // named there.
    if (n.startsWith ("Pedal_BG")) { pedal (g, img, n); return true; }
    if (n.startsWith ("Backdrop")) { backdrop (g, img, f); return true; }
    return false;
}
} // namespace artgen
