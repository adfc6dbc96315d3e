/*
 * Turns an artwork file name into a decoded image for the current theme. The folder part is
 * dropped, the theme's table may swap the name, and the result is the key of a cache shared by all
 * callers under one lock; a miss goes to the embedded resources, first by exact name, then by
 * suffix. Changing the theme empties that cache and raises a generation counter.
 */
#include "ValdrisAssets.h"
#include "ValdrisThemeMaps.h"
#include <BinaryData.h>
#include <string>
#include <unordered_map>

std::atomic<int> gTheme { 0 };
std::atomic<int> gThemeGen { 0 };

namespace
{
using ValdrisThemeMaps::kDarkMap;
using ValdrisThemeMaps::kOrangeDenimMap;

std::unordered_map<std::string, juce::Image>& imageCache()
{
    // Built on first use, so a call during static initialisation elsewhere still finds a
    // constructed map.
    static std::unordered_map<std::string, juce::Image> gImageCache;
    return gImageCache;
}

juce::CriticalSection& cacheLock()
{
    static juce::CriticalSection gCacheLock;
    return gCacheLock;
}

// A linear, case-insensitive scan in which the first match wins; null means the table leaves this
// name alone.
template <size_t N>
const char* substitute (const ValdrisThemeMaps::Pair (&table)[N], const juce::String& baseName)
{
    for (auto& pair : table)
        if (baseName.equalsIgnoreCase (pair.from))
            return pair.to;
    return nullptr;
}

juce::Image decodeResource (const char* resourceName)
{
    int size = 0;
    if (auto* data = BinaryData::getNamedResource (resourceName, size))
        return juce::ImageFileFormat::loadFrom (data, (size_t) size);
    return {};
}

juce::Image store (const juce::String& key, const juce::Image& img)
{
    const juce::ScopedLock sl (cacheLock());
    imageCache()[key.toStdString()] = img;
    return img;
}
} // namespace

namespace ValdrisAssets
{
juce::Image get (const char* fileName)
{
    if (fileName == nullptr || *fileName == 0)
        return {};

    const juce::String requested = juce::String::fromUTF8 (fileName);
    const auto baseName = requested.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    if (baseName.isEmpty())
        return {}; // a bare folder would otherwise match every resource in the suffix search

    // Read once, so a theme change midway cannot mix two tables within one lookup.
    const int theme = gTheme.load();
    // Values other than 1 and 2 leave the name unsubstituted.
    const char* to = theme == 1 ? substitute (kDarkMap, baseName)
                   : theme == 2 ? substitute (kOrangeDenimMap, baseName)
                                : nullptr;
    const juce::String mapped = to != nullptr ? juce::String (to) : baseName;
    const juce::String underscored = mapped.replaceCharacter ('.', '_');

    {
        const juce::ScopedLock sl (cacheLock());
        // The key is the substituted name without folders, so "a/Knob.png" and "b/Knob.png" share
        // one entry.
        const auto it = imageCache().find (mapped.toStdString());
        if (it != imageCache().end())
            return it->second;
    }

    // Decoding happens outside the lock; a concurrent miss of the same name decodes twice and the
    // later store wins, both callers getting valid images.
    for (const auto& name : { requested, mapped, underscored })
    {
        // Resource names carry no dots, so "MainUI_BG.png" is normally found by the last
        // candidate, "MainUI_BG_png".
        auto img = decodeResource (name.toRawUTF8());
        if (img.isValid())
            return store (mapped, img);
    }

    // File names that begin with a digit have resource names with a leading '_': found by suffix.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        // For example "2_LED_Red_On.png" matches "_2_LED_Red_On_png"; the first decodable match in
        // list order is taken.
        const juce::String resource (BinaryData::namedResourceList[i]);
        if (resource.endsWithIgnoreCase (mapped) || resource.endsWithIgnoreCase (underscored))
        {
            auto img = decodeResource (BinaryData::namedResourceList[i]);
            if (img.isValid())
                return store (mapped, img);
        }
    }
    // A failure is not cached, so asking again repeats the whole search.
    return {};
}

void clearCache()
{
    const juce::ScopedLock sl (cacheLock());
    imageCache().clear();
}

bool chooseTheme (int theme)
{
    // exchange returns the previous value in one atomic step, so of two threads choosing the same
    // new theme, one alone goes on to clear and count.
    if (gTheme.exchange (theme) == theme)
        return false;
    clearCache();
    gThemeGen.fetch_add (1);
    return true;
}
} // namespace ValdrisAssets
