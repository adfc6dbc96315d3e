#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Reads one tree in juce::ValueTree's binary stream form, as writeToStream writes it, without
    trusting the bytes: every count is checked against the bytes that remain, names and strings
    must be valid UTF-8, and nesting is bounded. Anything malformed (truncated, a count that
    cannot fit, an empty name) gives an invalid tree; bytes after the tree are ignored.
    juce::ValueTree::readFromStream trusts its counts, so crafted bytes can make it reserve
    gigabytes, loop for a very long time or recurse until the stack runs out. */
juce::ValueTree readValueTreeSafely (const void* data, size_t numBytes);
