#pragma once

// Drawing kit of the artwork generator: themes, colours and the shared primitives (panel
// surfaces, frames, captions, read-out windows, shadows, scales) from which every picture is made.
// One light source at the upper left for everything.

#include <juce_graphics/juce_graphics.h>
#include <cstdint>

namespace artgen
{
using juce::Colour;
using juce::Graphics;
using juce::Rectangle;
using juce::Point;
using juce::Path;

enum class Finish { light, dark, denim };

struct Theme
{
    Finish finish;
    Colour panelTop, panelBottom, ink, inkSoft, frame, accentA, accentB, stitch;
};

Theme themeFor (Finish f);

// Accent colours by the word the file names use.
namespace accent
{
    const Colour cyan { 0xFF00BFE0 };
    const Colour gold { 0xFFE3AE12 };
    const Colour purple { 0xFF9D63FF };
    const Colour green { 0xFF39D07F };
    const Colour orange { 0xFFF07F1E };
    const Colour red { 0xFFE8322E };
    const Colour white { 0xFFF4F4EE };
}

/** Deterministic pseudo-random numbers (a fixed-seed LCG), so the same source gives the same art. */
struct Rng
{
    explicit Rng (std::uint32_t seed) : state (seed * 2654435761u + 12345u) {}
    std::uint32_t next() noexcept { state = state * 1664525u + 1013904223u; return state; }
    float unit() noexcept { return (float) ((next() >> 8) & 0xFFFFFF) / 16777216.0f; }
    float range (float a, float b) noexcept { return a + (b - a) * unit(); }
    std::uint32_t state;
};

// ---- text ----
void setCaptionTypeface (juce::Typeface::Ptr);
juce::Font captionFont (float height);
void caption (Graphics&, const juce::String&, Rectangle<float> area, float height, Colour,
              juce::Justification = juce::Justification::centred, float tracking = 0.06f);
float captionWidth (const juce::String&, float height, float tracking = 0.06f);

// ---- surfaces ----
void fillPanel (Graphics&, Rectangle<float>, const Theme&, std::uint32_t seed);
void sectionFrame (Graphics&, Rectangle<float>, const Theme&, const juce::String& title = {}, float titleHeight = 17.0f);
void engravedLine (Graphics&, float x1, float y1, float x2, float y2, const Theme&);
void recessedWindow (Graphics&, Rectangle<float>, const Theme&, float corner = 4.0f);
void softShadow (Graphics&, const Path&, float radius = 5.0f, Point<int> offset = { 2, 2 }, float alpha = 0.45f);
void controlWell (Graphics&, Point<float> centre, float radius, const Theme&);
void screw (Graphics&, Point<float> centre, float radius, float angle);
void tickScale (Graphics&, Point<float> centre, float r0, float r1, float fromRad, float toRad, int ticks, Colour, float thickness = 1.6f);
void scaleNumber (Graphics&, Point<float> centre, float radius, float angleRad, const juce::String&, float height, Colour);
void stitchRect (Graphics&, Rectangle<float>, float corner, Colour, float thickness = 1.6f);

// ---- colour helpers ----
Colour mix (Colour a, Colour b, float t);
Colour lit (Colour c, float amount);   // towards white
Colour shade (Colour c, float amount); // towards black

// ---- parts (drawn into an image of the part's own size) ----
void ledLens (Graphics&, Rectangle<float> area, Colour hue, bool on);
void domeButton (Graphics&, Rectangle<float> area, Colour base, float gloss = 1.0f);
void keyCap (Graphics&, Rectangle<float> area, Colour top, Colour bottom, float corner);
} // namespace artgen
