/*
 * Builds two typefaces from font data embedded in the binary and keeps them in one mutex-guarded
 * cache that the requests and the release share.
 */
#include "ValdrisFonts.h"
#include <BinaryData.h>
#include <mutex>

namespace
{
struct TypefaceCache
{
    std::mutex mutex;
    juce::Typeface::Ptr arcade;
    juce::Typeface::Ptr timer;
};

// Created on first use and never destroyed: it outlives every editor and plug-in instance.
TypefaceCache& getTypefaceCache()
{
    static auto* cache = new TypefaceCache();
    return *cache;
}

// The member pointer picks the slot, so both faces use one path. A failed creation leaves the slot
// null, and the next request tries again.
juce::Typeface::Ptr obtain (juce::Typeface::Ptr TypefaceCache::*slot, const char* data, int size)
{
    auto& cache = getTypefaceCache();
    // Held through the creation, so two threads asking at once cannot both build the face.
    const std::lock_guard<std::mutex> lock (cache.mutex);
    if ((cache.*slot) == nullptr)
        cache.*slot = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    return cache.*slot;
}
} // namespace

namespace ValdrisFonts
{
juce::Typeface::Ptr arcadeTypeface()
{
    return obtain (&TypefaceCache::arcade, BinaryData::Arcade_Font_ttf, BinaryData::Arcade_Font_ttfSize);
}

juce::Typeface::Ptr timerTypeface()
{
    return obtain (&TypefaceCache::timer, BinaryData::Timer_Font_ttf, BinaryData::Timer_Font_ttfSize);
}

void releaseTypefaces()
{
    auto& cache = getTypefaceCache();
    const std::lock_guard<std::mutex> lock (cache.mutex);
    cache.arcade = nullptr;
    cache.timer = nullptr;
}
} // namespace ValdrisFonts
