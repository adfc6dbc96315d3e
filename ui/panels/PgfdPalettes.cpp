/*
 * Paints two small palettes of colour swatches and finds the swatch under a point. Drawing and
 * hit-testing take their rectangles from the same groupSwatch and presetSwatch functions, so what
 * is seen and what can be hit stay in step. The components hold the hovered index, and the group
 * palette also an active count; a changed hover causes a repaint.
 */
#include "ui/panels/PgfdPalettes.h"

namespace PgfdPalettes
{
bool numberIsBlack (juce::Colour c) noexcept
{
    // The weights add up to 1, so the result lies in 0..1. Pure red gives about 0.49 and a white
    // number, pure yellow about 0.97 and a black one.
    const float r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b) > 0.62f;
}

namespace
{
// The right and bottom edges are outside: group 1 covers x 6 to 21, and 22 falls in the gap before
// group 2 at 26.
bool contains (Swatch s, int x, int y) noexcept { return x >= s.x && x < s.x + s.w && y >= s.y && y < s.y + s.h; }

juce::Rectangle<float> rectOf (Swatch s) { return { (float) s.x, (float) s.y, (float) s.w, (float) s.h }; }

void paintBackground (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    g.setColour (juce::Colour (0xE0000000));
    g.fillRoundedRectangle (bounds.toFloat(), 5.0f);
    g.setColour (juce::Colour (0x59FFFFFF));
    // Inset by half a pixel so that the one-pixel line lies wholly inside the component.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, (float) bounds.getWidth() - 1.0f),
                            juce::jmax (0.0f, (float) bounds.getHeight() - 1.0f), 5.0f, 1.0f);
}

void outline (juce::Graphics& g, juce::Rectangle<float> swatch, bool highlighted, juce::Rectangle<float> highlight)
{
    if (highlighted)
    {
        g.setColour (juce::Colour (0xE6FFFFFF));
        g.drawRoundedRectangle (highlight, 2.5f, 1.4f);
    }
    else
    {
        g.setColour (juce::Colour (0x66000000));
        g.drawRoundedRectangle (swatch, 2.0f, 1.0f);
    }
}
} // namespace

int groupAt (int x, int y, int activeGroups) noexcept
{
    for (int group = 1; group <= juce::jmin (16, activeGroups); ++group)
        if (contains (groupSwatch (group), x, y))
            return group;
    return contains (groupSwatch (0), x, y) ? 0 : -1;
}

int presetAt (int x, int y) noexcept
{
    // Repeats the vertical range of presetSwatch (6 plus 30), so a change of height there has to
    // be made here too.
    if (y < 6 || y >= 36)
        return -1;
    for (int mode = 0; mode < 4; ++mode)
        if (contains (presetSwatch (mode), x, y))
            return mode;
    return -1;
}
} // namespace PgfdPalettes

using namespace PgfdPalettes;

void PgfdCloudPaletteComponent::setHoveredGroup (int group)
{
    if (group != hoveredGroup)
    {
        hoveredGroup = group;
        repaint();
    }
}

void PgfdCloudPaletteComponent::paint (juce::Graphics& g)
{
    paintBackground (g, getLocalBounds());
    const juce::Font font ("Arial", 10.5f, juce::Font::bold);
    g.setFont (font);

    for (int group = 1; group <= 16; ++group)
    {
        // Inactive groups are still drawn, but faintly and without a highlight, in line with
        // groupAt, which does not return them.
        const bool dimmed = group > activeGroupCount;
        const auto colour = juce::Colour (kGroupColours[(size_t) group - 1]);
        const auto r = rectOf (groupSwatch (group));
        g.setColour (colour.withAlpha ((juce::uint8) (dimmed ? 0x38 : 0xFF)));
        g.fillRoundedRectangle (r, 2.0f);
        outline (g, r, group == hoveredGroup && ! dimmed, r.expanded (1.0f));
        g.setColour ((numberIsBlack (colour) ? juce::Colours::black : juce::Colours::white).withAlpha ((juce::uint8) (dimmed ? 0x59 : 0xF2)));
        g.drawText (juce::String (group), r, juce::Justification::centred, false);
    }

    const auto na = rectOf (groupSwatch (0));
    g.setColour (juce::Colour (kNaColour));
    g.fillRoundedRectangle (na, 2.0f);
    outline (g, na, hoveredGroup == 0, na.expanded (1.0f));
    g.setColour (juce::Colour (0xF2FFFFFF));
    g.drawText ("NA", na, juce::Justification::centred, false);
}

void PgfdPresetPaletteComponent::setHoveredMode (int mode)
{
    if (mode != hoveredMode)
    {
        hoveredMode = mode;
        repaint();
    }
}

void PgfdPresetPaletteComponent::paint (juce::Graphics& g)
{
    paintBackground (g, getLocalBounds());
    g.setFont (juce::Font ("Arial", 10.0f, juce::Font::bold));

    for (int mode = 0; mode < 4; ++mode)
    {
        const auto& style = kPresetStyles[(size_t) mode];
        const auto r = rectOf (presetSwatch (mode));
        g.setColour (juce::Colour (style.colour));
        g.fillRoundedRectangle (r, 2.0f);
        // The highlight is one pixel larger on each side: mode 1 has its swatch at x 38 and its
        // highlight at 37.
        outline (g, r, mode == hoveredMode, { r.getX() - 1.0f, 5.0f, 30.0f, 32.0f });
        g.setColour (juce::Colour (style.text));
        g.drawText (style.label, r, juce::Justification::centred, false);
    }
}
