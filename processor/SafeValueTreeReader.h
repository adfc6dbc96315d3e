#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <string_view>
#include <unordered_map>
#include <vector>

/** Reads one tree in juce::ValueTree's binary stream form, as writeToStream writes it, without
    trusting the bytes: every count is checked against the bytes that remain, names and strings
    must be valid UTF-8, and nesting is bounded. Anything malformed (truncated, a count that
    cannot fit, an empty name) gives an invalid tree; bytes after the tree are ignored.
    juce::ValueTree::readFromStream trusts its counts, so crafted bytes can make it reserve
    gigabytes, loop for a very long time or recurse until the stack runs out. */
juce::ValueTree readValueTreeSafely (const void* data, size_t numBytes);

/** Texts a state repeats in every save (the parameter IDs), kept so that reading shares them
    instead of allocating each one anew. Looked up by their UTF-8 bytes in a hash table built
    once: a restore asks for every string value it reads. */
class KnownTexts
{
public:
    explicit KnownTexts (juce::StringArray texts);

    /** The kept text equal to these bytes, or nullptr. */
    const juce::String* find (const char* bytes, size_t length) const noexcept;

    /** The position of the text equal to this one in the list these were made from, or -1.
        A text read by readValueTreeSafely with this table (or copied from one) shares the
        kept text's storage and is found by its address alone, without hashing its bytes. */
    int indexOf (const juce::String& text) const noexcept;

private:
    std::vector<juce::String> texts;
    std::unordered_map<std::string_view, const juce::String*> byBytes;   // views into `texts`
    std::unordered_map<const void*, int> byStorage;                       // each kept text's storage
    size_t longest = 0;
};

/** As above; a string value equal to one of `known` shares its text. */
juce::ValueTree readValueTreeSafely (const void* data, size_t numBytes, const KnownTexts* known);
