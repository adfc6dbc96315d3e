#pragma once

#include <juce_core/juce_core.h>

/** Reading the files a user or another program may have put in place of ours (preset files,
    the default preset, the settings file) without letting them stop the caller's thread.
    Only a regular file (reached through links) of at most maxBytes bytes is read: a FIFO, a
    device such as /dev/zero, a socket or a folder is refused without waiting on it, and so is a
    file that is larger than the bound. */
namespace BoundedFileReader
{
/** The bound shared by preset files, the default preset, pasted states and the settings file. */
constexpr juce::int64 kMaxStateFileBytes = 16 * 1024 * 1024;

/** True when the path leads to a regular file of at most maxBytes bytes. */
bool isReadableRegularFile (const juce::File& file, juce::int64 maxBytes = kMaxStateFileBytes);

/** The whole content of such a file; false (and an empty block) for anything else, or when
    reading fails or the file changes its kind or grows past the bound while it is read. */
bool read (const juce::File& file, juce::MemoryBlock& out, juce::int64 maxBytes = kMaxStateFileBytes);
} // namespace BoundedFileReader
