#include "presets/StateTreeReader.h"
#include <limits>

namespace
{
// Real states nest a few levels (the A/B slots hold whole states); anything far deeper is not one.
constexpr int kMaxDepth = 24;

/** Follows the consumption of ValueTree::readFromStream and var::readFromStream byte by byte,
    failing wherever they would read past the end or trust an impossible count. */
class StreamWalker
{
public:
    StreamWalker (const juce::uint8* d, size_t n) : data (d), size (n) {}

    bool tree (int depth)
    {
        if (depth > kMaxDepth)
            return false;

        size_t typeLength = 0;
        if (! string (typeLength) || typeLength == 0)
            return false;

        int numProps = 0;
        if (! compressedInt (numProps) || numProps < 0 || (size_t) numProps > remaining())
            return false;

        for (int i = 0; i < numProps; ++i)
        {
            size_t nameLength = 0;
            if (! string (nameLength) || nameLength == 0 || ! value (depth + 1))
                return false;
        }

        int numChildren = 0;
        if (! compressedInt (numChildren) || numChildren < 0 || (size_t) numChildren > remaining())
            return false;

        for (int i = 0; i < numChildren; ++i)
            if (! tree (depth + 1))
                return false;

        return true;
    }

private:
    size_t remaining() const noexcept { return size - pos; }

    bool skip (size_t n)
    {
        if (n > remaining())
            return false;

        pos += n;
        return true;
    }

    bool string (size_t& length)
    {
        for (size_t i = pos; i < size; ++i)
        {
            if (data[i] == 0)
            {
                length = i - pos;
                pos = i + 1;
                return true;
            }
        }

        return false;
    }

    bool compressedInt (int& result)
    {
        if (remaining() < 1)
            return false;

        const auto sizeByte = data[pos++];
        result = 0;

        if (sizeByte == 0)
            return true;

        const int numBytes = sizeByte & 0x7f;

        if (numBytes > 4 || (size_t) numBytes > remaining())
            return false;

        juce::uint32 v = 0;
        for (int i = 0; i < numBytes; ++i)
            v |= (juce::uint32) data[pos + (size_t) i] << (8 * i);

        pos += (size_t) numBytes;

        if (v > (juce::uint32) std::numeric_limits<int>::max())
            return false;

        result = (sizeByte & 0x80) != 0 ? -(int) v : (int) v;
        return true;
    }

    bool value (int depth)
    {
        if (depth > kMaxDepth)
            return false;

        int numBytes = 0;
        if (! compressedInt (numBytes) || numBytes < 0)
            return false;

        if (numBytes == 0)
            return true;

        if (remaining() < 1)
            return false;

        const auto marker = data[pos++];

        switch (marker)
        {
            case 1:  return skip (4);                        // int
            case 2:  case 3: return true;                    // bools
            case 4:  return skip (8);                        // double
            case 6:  return skip (8);                        // int64
            case 5:  case 8: return skip ((size_t) numBytes - 1); // string, binary

            case 7:                                          // array
            {
                int count = 0;
                if (! compressedInt (count) || count < 0 || (size_t) count > remaining())
                    return false;

                for (int i = 0; i < count; ++i)
                    if (! value (depth + 1))
                        return false;

                return true;
            }

            default: return skip ((size_t) numBytes - 1);
        }
    }

    const juce::uint8* data;
    size_t size;
    size_t pos = 0;
};
} // namespace

bool StateTreeReader::isWellFormed (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || (juce::int64) numBytes > kMaxBytes)
        return false;

    StreamWalker walker (static_cast<const juce::uint8*> (data), numBytes);
    return walker.tree (0);
}

juce::ValueTree StateTreeReader::fromData (const void* data, size_t numBytes)
{
    if (! isWellFormed (data, numBytes))
        return {};

    return juce::ValueTree::readFromData (data, numBytes);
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
