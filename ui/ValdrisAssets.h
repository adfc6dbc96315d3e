#pragma once

#include <juce_graphics/juce_graphics.h>
#include <atomic>

/** The colour themes; the values are those of gTheme. */
enum class ColourTheme
{
    light = 0,      // the file names as written
    dark = 1,       // substituted through the dark map
    orangeDenim = 2 // substituted through the orange-denim map
};

/** Process-wide colour theme (0 "Light", 1 "Dark", 2 "Orange Denim"); 0 when the plug-in loads. */
extern std::atomic<int> gTheme;

/** Theme generation: increased by one each time the theme changes to a different value. Holders
    of pictures compare it with the value they loaded under and reload on a difference. */
extern std::atomic<int> gThemeGen;

namespace ValdrisAssets
{
/** The picture for an artwork file name ("MainUI_BG.png", folder parts allowed), substituted for
    the current theme, decoded once and cached. A null image when nothing is found. */
juce::Image get (const char* fileName);

/** Empties the image cache. Images already handed out keep working. */
void clearCache();

/** Makes a theme current: exchanges gTheme and, when the value really changed, clears the cache
    and then increments gThemeGen. Returns whether it changed. Used by the theme menu. */
bool chooseTheme (int theme);
} // namespace ValdrisAssets
