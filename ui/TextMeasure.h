#pragma once

#include <juce_graphics/juce_graphics.h>

/** Width in pixels of one line of text in a font. The one place the toolkit measures text (JUCE 7
    has no TextLayout::getStringBounds; GlyphArrangement gives the same advance-based width). */
inline float kvTextWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, false).getRight();
}
