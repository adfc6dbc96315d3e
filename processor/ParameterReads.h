#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <cmath>

/** How the audio thread reads its parameters: each stage keeps the raw-value pointers it needs
    (looked up by ID once, when the processor is built) and fills a small settings struct from
    them once per block with these helpers. Nothing here looks a parameter up or allocates. */
namespace ParameterReads
{
/** The raw (real-unit) value, or `fallback` when the parameter does not exist. */
inline float loadOr (const std::atomic<float>* p, float fallback) noexcept
{
    return p != nullptr ? p->load (std::memory_order_relaxed) : fallback;
}

/** A switch: on above 0.5. */
inline bool isOn (const std::atomic<float>* p, bool fallback) noexcept
{
    return p != nullptr ? p->load (std::memory_order_relaxed) > 0.5f : fallback;
}

/** A choice or integer stored as a float: rounded and clamped to 0..last (0 when not finite). */
inline int indexOf (float raw, int last) noexcept
{
    return std::isfinite (raw) ? juce::jlimit (0, last, (int) std::lround (raw)) : 0;
}

inline int indexOr (const std::atomic<float>* p, int last, int fallback) noexcept
{
    return p != nullptr ? indexOf (p->load (std::memory_order_relaxed), last) : fallback;
}

/** The raw-value pointer of a parameter (null when the ID is unknown); for constructors only. */
inline std::atomic<float>* find (juce::AudioProcessorValueTreeState& state, const char* id)
{
    return state.getRawParameterValue (id);
}
} // namespace ParameterReads
