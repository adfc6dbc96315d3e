#include "presets/StateTreeReader.h"
#include "processor/SafeValueTreeReader.h"

juce::ValueTree StateTreeReader::fromData (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || (juce::int64) numBytes > kMaxBytes)
        return {};

    return readValueTreeSafely (data, numBytes);
}

juce::ValueTree StateTreeReader::fromFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    const auto size = file.getSize();

    if (size <= 0 || size > kMaxBytes)
        return {};

    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return {};

    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, (ssize_t) size);

    return fromData (bytes.getData(), bytes.getSize());
}
