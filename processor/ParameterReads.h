#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

/** How the audio thread reads its parameters: each stage's reader (processor/engine/StageReaders.h)
    looks its parameters up by ID once, when the processor is built, and fills the stage's
    settings from them once per block. Nothing here looks a parameter up or allocates on the
    audio thread. A parameter missing from the table is a programming error: the lookup throws
    while the processor is built, so no read needs a fallback value. */
namespace ParameterReads
{
/** A choice or integer stored as a float: rounded and clamped to 0..last (0 when not finite). */
inline int indexOf (float raw, int last) noexcept
{
    return std::isfinite (raw) ? juce::jlimit (0, last, (int) std::lround (raw)) : 0;
}

/** A switch's raw value as an unsigned offset that is below kSwitchOnOffsets exactly when the
    switch is on (above 0.5, as Raw::on has it): the floats in (0.5, +inf] are the bit patterns
    0x3f000001 .. 0x7f800000, and NaN and negative values fall outside. One integer compare, and
    the offsets of several reads can be tested at once through their minimum. */
constexpr std::uint32_t kSwitchOnOffsets = 0x7f800000u - 0x3f000000u;

inline std::uint32_t switchOffset (float raw) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &raw, sizeof (bits));
    return bits - 0x3f000001u;
}

/** The parameter with this ID; throws std::logic_error when the table has none. */
template <typename Parameter = juce::RangedAudioParameter>
Parameter& require (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    if (auto* p = dynamic_cast<Parameter*> (state.getParameter (id)))
        return *p;

    throw std::logic_error ("no parameter \"" + id.toStdString() + "\" of the expected type in the parameter table");
}

/** One parameter's raw (real-unit) value. A host can hand a parameter NaN or infinity (JUCE
    passes them through unclamped): such a value reads as the parameter's last finite value, or
    its default while it never had one, so no stage is ever designed from it. The last value is
    kept in a relaxed atomic because the editor's getters read through the same class. */
class Raw
{
public:
    Raw (juce::AudioProcessorValueTreeState& state, const juce::String& id)
        : Raw (require (state, id), state)
    {
    }

    float get() const noexcept
    {
        const float v = value.load (std::memory_order_relaxed);

        if (std::isfinite (v))
        {
            lastGood.store (v, std::memory_order_relaxed);
            return v;
        }

        return lastGood.load (std::memory_order_relaxed);
    }

    /** The value as the host left it, not finite values included: for the per-sample reads of a
        switch, which run only while its guarded read is off. There a NaN counts as off too, and
        +inf as on, which only ends a sub-block early. */
    float unchecked() const noexcept { return value.load (std::memory_order_relaxed); }
    /** A switch: on above 0.5. */
    bool on() const noexcept { return get() > 0.5f; }
    /** A choice or integer: rounded and clamped to 0..last. */
    int index (int last) const noexcept { return indexOf (get(), last); }

private:
    Raw (juce::RangedAudioParameter& parameter, juce::AudioProcessorValueTreeState& state)
        : value (*state.getRawParameterValue (parameter.getParameterID())),
          lastGood (parameter.convertFrom0to1 (parameter.getDefaultValue()))
    {
    }

    const std::atomic<float>& value;
    mutable std::atomic<float> lastGood;
};

/** One choice parameter: its index, clamped to its list (its last good index while the host's
    value is not finite). */
class Choice
{
public:
    Choice (juce::AudioProcessorValueTreeState& state, const juce::String& id)
        : choice (require<juce::AudioParameterChoice> (state, id)), raw (state, id),
          lastGood (raw.index (choice.choices.size() - 1))
    {
    }

    int index() const noexcept
    {
        if (! std::isfinite (raw.unchecked()))
            return lastGood.load (std::memory_order_relaxed);

        const int i = indexOf ((float) choice.getIndex(), choice.choices.size() - 1);
        lastGood.store (i, std::memory_order_relaxed);
        return i;
    }

private:
    const juce::AudioParameterChoice& choice;
    Raw raw;
    mutable std::atomic<int> lastGood;
};
} // namespace ParameterReads
