/*
 * Turns bytes or a file into a ValueTree under one shared size limit, and returns an invalid tree
 * for input it turns down.
 */
#include "presets/StateTreeReader.h"
#include "processor/BoundedFileReader.h"
#include "processor/SafeValueTreeReader.h"

juce::ValueTree StateTreeReader::fromData (const void* data, size_t numBytes)
{
    // Exactly kMaxBytes still passes.
    if (data == nullptr || numBytes == 0 || (juce::int64) numBytes > kMaxBytes)
        return {};

    return readValueTreeSafely (data, numBytes);
}

juce::ValueTree StateTreeReader::fromFile (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! BoundedFileReader::read (file, bytes, kMaxBytes))
        return {};

    return fromData (bytes.getData(), bytes.getSize());
}
