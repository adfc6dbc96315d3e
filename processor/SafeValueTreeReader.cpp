#include "processor/SafeValueTreeReader.h"
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// States nest a few levels (slots holding whole states); far below any stack limit.
constexpr int kMaxDepth = 32;

enum VarMarker : uint8_t
{
    markerInt = 1, markerBoolTrue = 2, markerBoolFalse = 3, markerDouble = 4,
    markerString = 5, markerInt64 = 6, markerArray = 7, markerBinary = 8
};

class Reader
{
public:
    Reader (const uint8_t* d, size_t n, const KnownTexts* texts) noexcept : data (d), size (n), known (texts) {}

    // A state repeats a handful of names hundreds of times ("PARAM", "id", "value"); going
    // through JUCE's global string pool for each would dominate the reading time. The root
    // and its lock and slot trees bring a few dozen other names first, so the list is long
    // enough to keep the repeated ones. Names come in a steady order (type, "id", "value",
    // the next child's type), so each entry remembers the one that followed it last time and
    // that one is tried first.
    bool readIdentifier (juce::Identifier& out)
    {
        const auto* start = data + pos;
        const auto* end = static_cast<const uint8_t*> (std::memchr (start, 0, remaining()));

        if (end == nullptr || end == start)
            return false;

        const auto length = (size_t) (end - start);
        auto matches = [&] (const RecentName& recent)
        {
            return recent.bytes.size() == length && std::memcmp (recent.bytes.data(), start, length) == 0;
        };

        int found = -1;

        if (previousName >= 0)
            if (const int guess = recentNames[(size_t) previousName].next; guess >= 0 && matches (recentNames[(size_t) guess]))
                found = guess;

        for (int i = 0; found < 0 && i < (int) recentNames.size(); ++i)
            if (matches (recentNames[(size_t) i]))
                found = i;

        if (found >= 0)
        {
            pos += length + 1;
            out = recentNames[(size_t) found].name;
        }
        else
        {
            juce::String text;
            if (! readString (text))
                return false;

            out = juce::Identifier (text);

            if (recentNames.size() >= 64)
            {
                previousName = -1;
                return true;
            }

            recentNames.push_back ({ std::string (reinterpret_cast<const char*> (start), length), out });
            found = (int) recentNames.size() - 1;
        }

        if (previousName >= 0)
            recentNames[(size_t) previousName].next = found;

        previousName = found;
        return true;
    }

    bool readTree (juce::ValueTree& out, int depth)
    {
        if (depth > kMaxDepth)
            return false;

        juce::Identifier type;
        if (! readIdentifier (type))
            return false;

        juce::ValueTree tree { type };

        int numProps = 0;
        // Each property takes at least three bytes (a name character, its terminator, a value).
        if (! readCompressedInt (numProps) || numProps < 0 || (size_t) numProps > remaining() / 3)
            return false;

        for (int i = 0; i < numProps; ++i)
        {
            juce::Identifier name;
            juce::var value;

            if (! readIdentifier (name) || ! readVar (value, depth))
                return false;

            tree.setProperty (name, value, nullptr);
        }

        int numChildren = 0;
        // Each child takes at least four bytes (type character, terminator, two counts).
        if (! readCompressedInt (numChildren) || numChildren < 0 || (size_t) numChildren > remaining() / 4)
            return false;

        for (int i = 0; i < numChildren; ++i)
        {
            juce::ValueTree child;

            if (! readTree (child, depth + 1))
                return false;

            tree.appendChild (child, nullptr);
        }

        out = tree;
        return true;
    }

private:
    size_t remaining() const noexcept { return size - pos; }

    bool readBytes (void* dest, size_t n) noexcept
    {
        if (n > remaining())
            return false;

        std::memcpy (dest, data + pos, n);
        pos += n;
        return true;
    }

    bool readByte (uint8_t& b) noexcept { return readBytes (&b, 1); }

    // The form of juce::OutputStream::writeCompressedInt: a byte holding the length (and the
    // sign in its top bit), then up to four little-endian bytes.
    bool readCompressedInt (int& result) noexcept
    {
        uint8_t sizeByte = 0;
        if (! readByte (sizeByte))
            return false;

        const int numBytes = sizeByte & 0x7f;
        if (numBytes > 4)
            return false;

        uint8_t bytes[4] = {};
        if (! readBytes (bytes, (size_t) numBytes))
            return false;

        const uint32_t magnitude = (uint32_t) bytes[0] | ((uint32_t) bytes[1] << 8)
                                 | ((uint32_t) bytes[2] << 16) | ((uint32_t) bytes[3] << 24);
        if (magnitude > (uint32_t) std::numeric_limits<int>::max())
            return false;

        result = (sizeByte & 0x80) != 0 ? -(int) magnitude : (int) magnitude;
        return true;
    }

    static bool toValidString (const uint8_t* text, size_t length, juce::String& out)
    {
        const auto* chars = reinterpret_cast<const char*> (text);

        if (! juce::CharPointer_UTF8::isValidString (chars, (int) length))
            return false;

        out = juce::String (juce::CharPointer_UTF8 (chars), juce::CharPointer_UTF8 (chars + length));
        return true;
    }

    // A zero-terminated UTF-8 string.
    bool readString (juce::String& out)
    {
        const auto* start = data + pos;
        const auto* end = static_cast<const uint8_t*> (std::memchr (start, 0, remaining()));

        if (end == nullptr)
            return false;

        const auto length = (size_t) (end - start);
        pos += length + 1;
        return toValidString (start, length, out);
    }

    template <typename T>
    bool readLittleEndian (T& out) noexcept
    {
        uint8_t bytes[sizeof (T)];
        if (! readBytes (bytes, sizeof (T)))
            return false;

        uint64_t v = 0;
        for (size_t i = 0; i < sizeof (T); ++i)
            v |= (uint64_t) bytes[i] << (8 * i);

        static_assert (sizeof (T) == 4 || sizeof (T) == 8, "");
        if constexpr (sizeof (T) == 4)
        {
            const auto u = (uint32_t) v;
            std::memcpy (&out, &u, 4);
        }
        else
        {
            std::memcpy (&out, &v, 8);
        }
        return true;
    }

    // The form of juce::var::writeToStream: a length, then a type marker and the payload.
    bool readVar (juce::var& out, int depth)
    {
        int numBytes = 0;
        if (! readCompressedInt (numBytes) || numBytes < 0 || (size_t) numBytes > remaining())
            return false;

        if (numBytes == 0)
        {
            out = juce::var();
            return true;
        }

        uint8_t marker = 0;
        readByte (marker);
        const auto payload = (size_t) numBytes - 1;
        const auto payloadEnd = pos + payload;

        switch (marker)
        {
            case markerInt:
            {
                int32_t v = 0;
                if (payload != 4 || ! readLittleEndian (v)) return false;
                out = (int) v;
                return true;
            }
            case markerInt64:
            {
                int64_t v = 0;
                if (payload != 8 || ! readLittleEndian (v)) return false;
                out = (juce::int64) v;
                return true;
            }
            case markerDouble:
            {
                double v = 0;
                if (payload != 8 || ! readLittleEndian (v)) return false;
                out = v;
                return true;
            }
            case markerBoolTrue:
            case markerBoolFalse:
                if (payload != 0) return false;
                out = (marker == markerBoolTrue);
                return true;

            case markerString:
            {
                // The text and its terminator; anything after a terminator is not text.
                const auto* start = data + pos;
                const auto* nul = static_cast<const uint8_t*> (std::memchr (start, 0, payload));
                const auto length = nul != nullptr ? (size_t) (nul - start) : payload;
                pos = payloadEnd;

                if (known != nullptr)
                    if (const auto* shared = known->find (reinterpret_cast<const char*> (start), length))
                    {
                        out = *shared;
                        return true;
                    }

                juce::String text;

                if (! toValidString (start, length, text))
                    return false;

                out = text;
                return true;
            }
            case markerBinary:
            {
                juce::MemoryBlock block (data + pos, payload);
                pos = payloadEnd;
                out = std::move (block);
                return true;
            }
            case markerArray:
            {
                if (depth > kMaxDepth)
                    return false;

                int count = 0;
                if (! readCompressedInt (count) || count < 0 || pos > payloadEnd || (size_t) count > payloadEnd - pos)
                    return false;

                juce::Array<juce::var> items;
                for (int i = 0; i < count; ++i)
                {
                    juce::var item;
                    if (! readVar (item, depth + 1) || pos > payloadEnd)
                        return false;
                    items.add (item);
                }

                if (pos != payloadEnd)
                    return false;

                out = items;
                return true;
            }
            default:
                // Unknown kinds (and "undefined") read as void, as JUCE reads them.
                pos = payloadEnd;
                out = juce::var();
                return true;
        }
    }

    const uint8_t* data;
    size_t size;
    const KnownTexts* known;
    size_t pos = 0;
    struct RecentName
    {
        std::string bytes;
        juce::Identifier name;
        int next = -1;   // the entry read after this one last time
    };

    std::vector<RecentName> recentNames;
    int previousName = -1;   // the entry of the name read last, -1 when it has none
};
} // namespace

KnownTexts::KnownTexts (juce::StringArray textsToKeep)
    : texts (textsToKeep.begin(), textsToKeep.end())
{
    byBytes.reserve (texts.size());

    byStorage.reserve (texts.size());

    // The texts never change after this, so their bytes stay where the views point, and no
    // other text can be given their storage while they hold it.
    for (size_t i = 0; i < texts.size(); ++i)
    {
        const auto& text = texts[i];
        const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
        byBytes.emplace (bytes, &text);
        longest = std::max (longest, bytes.size());

        if (text.isNotEmpty())
            byStorage.emplace (text.getCharPointer().getAddress(), (int) i);
    }
}

int KnownTexts::indexOf (const juce::String& text) const noexcept
{
    if (const auto shared = byStorage.find (text.getCharPointer().getAddress()); shared != byStorage.end())
        return shared->second;

    const auto* kept = find (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return kept != nullptr ? (int) (kept - texts.data()) : -1;
}

const juce::String* KnownTexts::find (const char* bytes, size_t length) const noexcept
{
    // Long values (the matrix lists) are never kept texts: no need to hash them.
    if (length > longest)
        return nullptr;

    const auto found = byBytes.find (std::string_view (bytes, length));
    return found != byBytes.end() ? found->second : nullptr;
}

juce::ValueTree readValueTreeSafely (const void* data, size_t numBytes)
{
    return readValueTreeSafely (data, numBytes, nullptr);
}

juce::ValueTree readValueTreeSafely (const void* data, size_t numBytes, const KnownTexts* known)
{
    if (data == nullptr || numBytes == 0)
        return {};

    Reader reader (static_cast<const uint8_t*> (data), numBytes, known);
    juce::ValueTree tree;

    if (! reader.readTree (tree, 0))
        return {};

    return tree;
}
