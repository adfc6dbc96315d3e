#include "processor/BoundedFileReader.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace BoundedFileReader
{
#if ! JUCE_WINDOWS
namespace
{
bool isBoundedRegular (const struct stat& info, juce::int64 maxBytes) noexcept
{
    return S_ISREG (info.st_mode) && info.st_size >= 0 && (juce::int64) info.st_size <= maxBytes;
}
} // namespace

bool isReadableRegularFile (const juce::File& file, juce::int64 maxBytes)
{
    struct stat info {};
    return file != juce::File() && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0
           && isBoundedRegular (info, maxBytes);
}

bool read (const juce::File& file, juce::MemoryBlock& out, juce::int64 maxBytes)
{
    out.reset();

    if (file == juce::File())
        return false;

    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer; the
    // kind is then checked on what was actually opened, not on the path.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return false;

    struct stat info {};
    bool ok = ::fstat (fd, &info) == 0 && isBoundedRegular (info, maxBytes);

    if (ok)
    {
        // One byte more than the size, to notice a file that grew meanwhile.
        const auto expected = (size_t) info.st_size;
        out.setSize (expected + 1, false);
        size_t done = 0;

        while (done < expected + 1)
        {
            const auto n = ::read (fd, static_cast<char*> (out.getData()) + done, expected + 1 - done);

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
                break;

            done += (size_t) n;
        }

        ok = done == expected;
        out.setSize (ok ? expected : 0);
    }

    ::close (fd);

    if (! ok)
        out.reset();

    return ok;
}
#else
bool isReadableRegularFile (const juce::File& file, juce::int64 maxBytes)
{
    const auto size = file.getSize();
    return file.existsAsFile() && size <= maxBytes;
}

bool read (const juce::File& file, juce::MemoryBlock& out, juce::int64 maxBytes)
{
    out.reset();

    if (! isReadableRegularFile (file, maxBytes))
        return false;

    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return false;

    const auto size = (size_t) file.getSize();
    const bool ok = in.readIntoMemoryBlock (out, (ssize_t) size) == size;

    if (! ok)
        out.reset();

    return ok;
}
#endif
} // namespace BoundedFileReader
