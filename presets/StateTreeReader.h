#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include "processor/BoundedFileReader.h"

/** Reads a state tree from bytes that may be damaged or crafted (preset files, pasted data),
    through the processor's checked tree reader, with a size bound for whole files. An invalid
    tree means the caller changes nothing. */
struct StateTreeReader
{
    /** Preset files and pasted states above this size are refused unread. */
    static constexpr juce::int64 kMaxBytes = BoundedFileReader::kMaxStateFileBytes;

    /** The tree in the bytes, or an invalid tree when they are not well formed or too large. */
    static juce::ValueTree fromData (const void* data, size_t numBytes);

    /** The tree in the file, or an invalid tree when the file is missing, not a regular file
        (a folder, a FIFO, a device), unreadable, larger than kMaxBytes or not well formed. */
    static juce::ValueTree fromFile (const juce::File& file);
};
