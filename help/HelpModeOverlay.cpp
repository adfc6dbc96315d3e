/*
 * Draws a help layer in which pointing at a registered target shows a small badge with its label,
 * and clicking it opens a card with the text ValdrisHelp holds under the target's key. The mouse
 * handlers look the target up, change hoveredIndex, selectedKey, badgeBounds and scrollOffset, and
 * ask for a repaint. The card's layout happens in paint, which stores cardBounds and maxScroll for
 * the next click or wheel move to be tested against, so both describe the card as last painted.
 * Moves, clicks, the wheel and drawing are ignored until setActive (true).
 */
#include "help/HelpModeOverlay.h"
#include "help/HelpCatalogue.h"

#include <cmath>

namespace
{
juce::Font badgeFont()  { return juce::Font ("Arial", 15.0f, juce::Font::bold); }
juce::Font titleFont()  { return juce::Font ("Arial", 24.0f, juce::Font::bold); }
juce::Font bodyFont()   { return juce::Font ("Arial", 20.0f, juce::Font::bold); }

// The cast selects the overload that takes alpha from 0 to 255. 0x91 is 145 of 255, so the card is
// about 57% opaque and the panel shows through.
const juce::Colour cardFill  = juce::Colour (0xff1be2ffu).withAlpha ((juce::uint8) 0x91);
const juce::Colour accent    { 0xfff7c419u };
const juce::Colour badgeEdge { 0xff1be2ffu };

// Halves away from zero, as the card's scroll bar needs.
int roundAway (double v) { return (int) std::round (v); }

// The left and top edges count as inside, the right and bottom edges do not, so two rectangles
// side by side never both claim a point. An empty rectangle contains no point, which is why
// resetting cardBounds to {} is enough to stop it catching clicks.
bool pointIn (juce::Rectangle<int> r, juce::Point<int> p)
{
    return r.getX() <= p.x && p.x < r.getRight() && r.getY() <= p.y && p.y < r.getBottom();
}
}

HelpModeOverlay::HelpModeOverlay()
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    setAlwaysOnTop (true);
    setVisible (false);
}

HelpModeOverlay::~HelpModeOverlay() = default;

// Rounds up, so a text of 100.2 pixels counts as 101 and a line is never judged narrower than it
// is.
int HelpModeOverlay::measureText (const juce::String& text, const juce::Font& font)
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}

// Uses the measurer when one is set, so badge widths and the card's wrapping, which is handed the
// same measurer, rest on the same text widths.
int HelpModeOverlay::measure (const juce::String& text, const juce::Font& font) const
{
    return measurer ? measurer (text, font) : measureText (text, font);
}

// Both switching on and switching off drop the hover, the open card and the scroll position, so a
// card never reappears from an earlier session. The targets are kept. cardBounds is kept too,
// which does no harm because its readers first check that selectedKey is not empty.
void HelpModeOverlay::setActive (bool shouldBeActive)
{
    active = shouldBeActive;
    hoveredIndex = -1;
    badgeBounds = {};
    selectedKey.clear();
    scrollOffset = 0;
    maxScroll = 0;
    setVisible (active);
    if (active)
        toFront (false);
    repaint();
}

void HelpModeOverlay::clearTargets()
{
    // hoveredIndex points into this list, so it has to be reset together with it.
    targets.clear();
    hoveredIndex = -1;
    repaint();
}

// The order of calls matters: where targets overlap, the one added later is found first.
void HelpModeOverlay::addTarget (juce::String key, juce::String label, juce::Rectangle<int> bounds, Zone zone)
{
    targets.push_back ({ std::move (key), std::move (label), bounds, zone });
}

// For the two round zones the rectangle is split by a circle around its centre with a radius of
// 0.32 times the shorter side. In a 100 by 100 rectangle that is 32 pixels: a point 30 from the
// centre is innerCircle, one 40 away is outerRing. The ring has no outer limit of its own, so the
// corners of the rectangle belong to it.
bool HelpModeOverlay::targetContains (const Target& t, juce::Point<int> p)
{
    if (! pointIn (t.bounds, p))
        return false;
    if (t.zone != Zone::innerCircle && t.zone != Zone::outerRing)
        return true;

    const auto& b = t.bounds;
    const float cx = (float) (b.getX() + b.getWidth() / 2);
    const float cy = (float) (b.getY() + b.getHeight() / 2);
    const float r = 0.32f * (float) juce::jmin (b.getWidth(), b.getHeight());
    const float dx = (float) p.x - cx, dy = (float) p.y - cy;
    const float d2 = dx * dx + dy * dy;
    // The two zones split the rectangle at the circle; a point on it belongs to the inner knob.
    return t.zone == Zone::innerCircle ? r * r >= d2 : d2 > r * r;
}

int HelpModeOverlay::findTargetAt (juce::Point<int> p) const
{
    for (int i = (int) targets.size(); --i >= 0;)
        if (targetContains (targets[(size_t) i], p))
            return i;
    return -1;
}

juce::Rectangle<int> HelpModeOverlay::getHoverBadgeBounds (const juce::String& label) const
{
    if (label.isEmpty())
        return {};

    const int t = measure (label, badgeFont());
    // Narrow labels share a minimum width of 80, which meets the other branch without a jump, as
    // 58 + 22 is 80. Wide ones stop at 338 + 22 = 360.
    const int w = t < 58 ? 80 : juce::jmin (t, 338) + 22;
    const int h = 28;
    // The badge sits right of and above the pointer, kept 4 pixels inside the component. At a
    // width of 800, with the pointer at x 750 and a badge 122 wide, 766 is pulled back to 674. The
    // inner jmax keeps the upper limit from falling below the lower one when the component is
    // smaller than the badge.
    const int x = juce::jlimit (4, juce::jmax (4, getWidth() - w - 4), lastMousePos.x + 16);
    const int y = juce::jlimit (4, juce::jmax (4, getHeight() - 32), lastMousePos.y - 40);
    return { x, y, w, h };
}

// Greedy wrapping: words join the current line while the result fits maxWidth. The width is only
// tested when a word is joined to others, so a single word wider than maxWidth gets a line of its
// own and is not split. Lines are appended, so several calls can build up one list.
void HelpModeOverlay::appendWrappedLines (juce::StringArray& lines, juce::String text, const juce::Font& font,
                                          int maxWidth, const TextMeasurer& measureFn)
{
    auto width = [&] (const juce::String& s) { return measureFn ? measureFn (s, font) : measureText (s, font); };

    // The pair has to be replaced first; otherwise "\r\n" would turn into two line feeds and give
    // an extra blank line.
    text = text.replace ("\r\n", "\n").replace ("\r", "\n");
    juce::StringArray rawLines;
    rawLines.addTokens (text, "\n", {});

    for (auto raw : rawLines)
    {
        raw = raw.trimEnd();
        if (raw.isEmpty())
        {
            lines.add ({});   // blank lines survive
            continue;
        }

        juce::StringArray words;
        words.addTokens (raw, " ", {});   // two spaces in a row give an empty word

        juce::String current;
        for (auto& word : words)
        {
            // Empty words at the start of a line are dropped here, so leading spaces vanish, while
            // double spaces inside a line are kept by the joining below.
            if (current.isEmpty())
            {
                current = word;
                continue;
            }
            auto candidate = current + " " + word;
            if (width (candidate) > maxWidth)
            {
                lines.add (current);
                current = word;
            }
            else
            {
                current = candidate;
            }
        }
        if (current.isNotEmpty())
            lines.add (current);
    }
}

void HelpModeOverlay::repaintHoverChange (juce::Rectangle<int> oldBadge, juce::Rectangle<int> newBadge)
{
    if (oldBadge.isEmpty() && newBadge.isEmpty())
        return;

    auto area = oldBadge.isEmpty() ? newBadge : newBadge.isEmpty() ? oldBadge : oldBadge.getUnion (newBadge);
    // The margin of 8 pixels also covers the badge's outline and smoothed edges.
    area = area.expanded (8).getIntersection (getLocalBounds());
    if (! area.isEmpty())
        repaint (area);
}

void HelpModeOverlay::mouseMove (const juce::MouseEvent& e)
{
    if (! active)
        return;

    toFront (false);
    const auto oldBadge = badgeBounds;
    // Must be set before getHoverBadgeBounds is called, which places the badge from lastMousePos.
    lastMousePos = e.getPosition();

    const int index = findTargetAt (lastMousePos);
    hoveredIndex = index;
    badgeBounds = (index >= 0 && selectedKey.isEmpty()) ? getHoverBadgeBounds (targets[(size_t) index].label)
                                                          : juce::Rectangle<int>();
    repaintHoverChange (oldBadge, badgeBounds);
}

void HelpModeOverlay::mouseExit (const juce::MouseEvent&)
{
    const auto oldBadge = badgeBounds;
    hoveredIndex = -1;
    badgeBounds = {};
    repaintHoverChange (oldBadge, {});
}

// A click outside an open card either switches to the target under it or, where there is none,
// empties selectedKey and so closes the card.
void HelpModeOverlay::mouseDown (const juce::MouseEvent& e)
{
    if (! active)
        return;

    toFront (false);
    const auto oldBadge = badgeBounds;
    const auto p = e.getPosition();

    if (selectedKey.isNotEmpty() && pointIn (cardBounds, p))
        return;   // clicks inside an open card do nothing

    const int index = findTargetAt (p);
    selectedKey = index >= 0 ? targets[(size_t) index].key : juce::String();

    // A key without a card draws nothing, so the last card's area must not keep swallowing clicks.
    if (ValdrisHelp::find (selectedKey) == nullptr)
        cardBounds = {};

    scrollOffset = 0;
    badgeBounds = {};
    repaintHoverChange (oldBadge, {});
    repaint();
}

void HelpModeOverlay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! active || selectedKey.isEmpty() || ! pointIn (cardBounds, e.getPosition()) || maxScroll <= 0)
        return;

    // A positive deltaY scrolls towards the top: 0.25 gives -24 pixels.
    const int delta = juce::roundToInt (wheel.deltaY * -96.0f);
    if (delta == 0)
        return;

    const int next = juce::jlimit (0, maxScroll, scrollOffset + delta);
    if (next != scrollOffset)
    {
        scrollOffset = next;
        repaint (cardBounds);
    }
}

// Inside passThroughBounds the overlay reports no hit, so the mouse reaches the components beneath
// it there.
bool HelpModeOverlay::hitTest (int x, int y)
{
    return active && ! pointIn (passThroughBounds, { x, y });
}

void HelpModeOverlay::paint (juce::Graphics& g)
{
    if (! active)
        return;

    const int W = getWidth(), H = getHeight();

    if (auto* entry = ValdrisHelp::find (selectedKey))
    {
        const auto body = bodyFont();
        // Leaves 40 pixels on each side up to a width of 1000. Below a component width of 400 the
        // card stays 320 wide and may stick out on both sides.
        const int cw = juce::jmin (juce::jmax (W, 400) - 80, 1000);
        const int tw = cw - 88;

        juce::StringArray footerLines;
        // Takes the width as an argument because a scrolling card is wrapped a second time. Each
        // block ends with a blank line, which counts towards the body height.
        auto wrapBody = [&] (int width)
        {
            juce::StringArray lines;
            if (entry->summary.isNotEmpty())
            {
                appendWrappedLines (lines, "Description: " + entry->summary, body, width, measurer);
                lines.add ({});
            }
            if (entry->howTo.isNotEmpty())
            {
                appendWrappedLines (lines, "Operation: " + entry->howTo, body, width, measurer);
                lines.add ({});
            }
            if (entry->notes.isNotEmpty())
            {
                appendWrappedLines (lines, "Notes:", body, width, measurer);
                appendWrappedLines (lines, entry->notes, body, width, measurer);
                lines.add ({});
            }
            return lines;
        };
        auto bodyLines = wrapBody (tw);
        appendWrappedLines (footerLines, "Click outside this box to EXIT", body, tw, measurer);
        appendWrappedLines (footerLines, "To exit HELP! Mode, press the red EXIT button in the main panel", body, tw,
                            measurer);

        const int bl = juce::roundToInt (body.getHeight() * 1.18f);
        const int fl = juce::roundToInt (body.getHeight() * 1.25f);
        int bh = bodyLines.size() * bl;
        const int fh = footerLines.size() * fl;

        // 142 is the sum of the fixed parts below: 72 padding, 36 title and gaps of 18 and 16. A
        // card that gets its natural height therefore has exactly bh left for the body and does
        // not scroll.
        const int natural = bh + fh + 142;
        const int ch = natural < 240 ? 240 : juce::jmin (natural, juce::jmax (H, 320) - 80);
        const int x = (W - cw) / 2, y = (H - ch) / 2;
        cardBounds = { x, y, cw, ch };

        const int tx = x + 44, ty = y + 36;
        // The height is handed out in order: title, gap, footer, gap, and the body takes what is
        // left, so a shortage shows up as scrolling. With bh 240, fh 50 and H 400 the card is 320
        // high, rest goes 248, 212, 194, 144, 128, and maxScroll is 112.
        int rest = juce::jmax (ch - 72, 0);
        const int tth = juce::jmin (rest, 36);  rest -= tth;
        const int g1 = juce::jmin (rest, 18);   rest -= g1;
        const int fa = juce::jmin (fh, rest);   rest -= fa;
        const int g2 = juce::jmin (rest, 16);   rest -= g2;
        const int bv = rest;
        const int by = ty + tth + g1;
        const int footerTop = by + bv + g2;
        maxScroll = juce::jmax (0, bh - bv);

        // A scrolling card gives 12 pixels to its scroll bar: the text is wrapped again to the
        // narrower width it is drawn at (more lines, so it still scrolls).
        const int lineWidth = maxScroll > 0 ? tw - 12 : tw;
        if (lineWidth != tw)
        {
            bodyLines = wrapBody (lineWidth);
            bh = bodyLines.size() * bl;
            maxScroll = juce::jmax (0, bh - bv);
        }
        // The range may have shrunk since the last wheel move, for example after a resize, so the
        // offset is limited again before it is used.
        scrollOffset = juce::jlimit (0, maxScroll, scrollOffset);
        shownBodyLines = bodyLines;
        shownLineWidth = lineWidth;

        juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x91), 28, { 34, 28 })
            .drawForRectangle (g, cardBounds);

        g.setColour (cardFill);
        g.fillRoundedRectangle (cardBounds.toFloat(), 18.0f);

        const auto border = cardBounds.reduced (10).toFloat();
        g.setColour (accent);
        g.drawRoundedRectangle (border.withWidth (juce::jmax (0.0f, border.getWidth()))
                                      .withHeight (juce::jmax (0.0f, border.getHeight())),
                                14.0f, 10.0f);

        if (entry->title.isNotEmpty())
        {
            // No colour is set here: the title takes the accent colour left from the border.
            g.setFont (titleFont());
            g.drawText (entry->title, tx, ty, juce::jmax (tw, 0), tth, juce::Justification::centred, true);
        }

        {
            // The clip cuts lines that are scrolled partly out of view. It must end with this
            // block, or the footer below would be clipped away.
            juce::Graphics::ScopedSaveState save (g);
            g.reduceClipRegion (tx, by, tw, bv);
            g.setFont (body);
            g.setColour (juce::Colours::white);
            for (int i = 0; i < bodyLines.size(); ++i)
            {
                const int top = by - scrollOffset + i * bl;
                if (top + bl >= by && top < by + bv && bodyLines[i].isNotEmpty())
                    g.drawText (bodyLines[i], tx, top, lineWidth, bl, juce::Justification::topLeft, true);
            }
        }

        if (maxScroll > 0)
        {
            const float barX = (float) (tx + tw - 7);
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
            g.fillRoundedRectangle (barX, (float) by, 4.0f, (float) bv, 2.0f);

            // The thumb's share of the track equals the visible share of the text, but at least 18
            // pixels. With bv 128 and bh 240 it is 68 high; at offset 56 of 112 it starts 30 below
            // the top, and at 112 it ends flush with the track.
            const int th = juce::jmax (18, roundAway ((double) bv * bv / (double) bh));
            const int thumbTop = by + roundAway ((double) (bv - th) * scrollOffset / (double) maxScroll);
            g.setColour (accent.withAlpha ((juce::uint8) 0xD9));
            g.fillRoundedRectangle (barX, (float) thumbTop, 4.0f, (float) th, 2.0f);
        }

        g.setFont (body);
        g.setColour (accent);
        int top = footerTop, left = fa;
        for (auto& line : footerLines)
        {
            // When the footer got less than its full height, the last lines shrink: 40 pixels give
            // one line of 25 and one of 15.
            const int lh = juce::jmin (left, fl);
            if (line.isNotEmpty())
                g.drawText (line, tx, top, tw, lh, juce::Justification::centred, true);
            top += lh;
            left -= lh;
        }
    }

    if (hoveredIndex >= 0 && hoveredIndex < (int) targets.size() && selectedKey.isEmpty()
        && targets[(size_t) hoveredIndex].label.isNotEmpty())
    {
        const auto& label = targets[(size_t) hoveredIndex].label;
        // mouseDown clears badgeBounds but not hoveredIndex, so after a click on a target with an
        // empty key the badge is placed afresh here.
        if (badgeBounds.getWidth() <= 0 || badgeBounds.getHeight() <= 0)
            badgeBounds = getHoverBadgeBounds (label);

        const auto b = badgeBounds;
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xE0));
        g.fillRoundedRectangle (b.toFloat(), 6.0f);
        g.setColour (badgeEdge);
        g.drawRoundedRectangle ((float) b.getX() + 0.5f, (float) b.getY() + 0.5f,
                                (float) juce::jmax (0, b.getWidth() - 1), (float) juce::jmax (0, b.getHeight() - 1),
                                6.0f, 1.5f);
        g.setFont (badgeFont());
        g.setColour (juce::Colours::white);
        g.drawFittedText (label, b.getX() + 8, b.getY() + 3, juce::jmax (0, b.getWidth() - 16),
                          juce::jmax (0, b.getHeight() - 6), juce::Justification::centred, 1);
    }
}
