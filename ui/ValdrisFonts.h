#pragma once

#include <juce_graphics/juce_graphics.h>

/** The two embedded display faces, created once per process on first request and shared. */
namespace ValdrisFonts
{
/** The pixel face of preset names, channel names and the A/B letter; null if it cannot be made. */
juce::Typeface::Ptr arcadeTypeface();

/** The 14-segment face of the numeric read-outs; null if it cannot be made. */
juce::Typeface::Ptr timerTypeface();

/** Empties both slots (an editor's destructor calls it); the next request creates them again.
    Typefaces still held by fonts elsewhere stay alive until those fonts let go. */
void releaseTypefaces();
} // namespace ValdrisFonts
