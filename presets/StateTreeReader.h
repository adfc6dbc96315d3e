#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Reads a state tree from bytes that may be damaged or crafted (preset files, pasted data).

    JUCE's own reader trusts the counts in the stream: a crafted child or array count makes it
    reserve or loop without bound, and deep nesting exhausts the stack. The bytes are therefore
    walked once first; a stream that is truncated, nested deeper than any real state, or whose
    counts exceed the bytes present gives an invalid tree, so the caller changes nothing. */
struct StateTreeReader
{
    /** Preset files and pasted states above this size are refused unread. */
    static constexpr juce::int64 kMaxBytes = 16 * 1024 * 1024;

    /** True when the bytes hold one complete, sanely nested value tree. */
    static bool isWellFormed (const void* data, size_t numBytes);

    /** The tree in the bytes, or an invalid tree when they are not well formed or too large. */
    static juce::ValueTree fromData (const void* data, size_t numBytes);

    /** The tree in the file, or an invalid tree when the file is missing, a folder, unreadable,
        larger than kMaxBytes or not well formed. */
    static juce::ValueTree fromFile (const juce::File& file);
};
