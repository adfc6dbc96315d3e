#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#if defined(__linux__)
 #include <sys/mman.h>
#endif

/** The zeroed memory of a set of long rings of one length, in one block (a 30 s delay line is
    5.8 MB at 48 kHz). The write indices and every tap read walk through it page by page: with
    4 kB pages each of them needs a new address translation every 1024 samples, which was a large
    share of a channel's fixed cost. On Linux a block of 2 MB or more asks for 2 MB pages
    (transparent huge pages, where the system allows them for memory that asks; elsewhere it gets
    ordinary pages); one block for all rings wastes at most one page to the rounding. Every page
    is written here, so none is first touched on the audio thread. */
class RingMemory
{
public:
    RingMemory() = default;

    /** numRings zeroed rings of ringLength floats (none for 0 or less), each starting on a
        cache line; throws std::bad_alloc when memory is out. */
    RingMemory (int numRings, int ringLength)
    {
        if (numRings <= 0 || ringLength <= 0)
            return;

        stride = ((std::size_t) ringLength + kFloatsPerLine - 1) / kFloatsPerLine * kFloatsPerLine;
        const std::size_t bytes = (std::size_t) numRings * stride * sizeof (float);
        const std::size_t alignment = bytes >= kLargePage ? kLargePage : kCacheLine;
        const std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
        void* p = nullptr;

        if (posix_memalign (&p, alignment, rounded) != 0 || p == nullptr)
            throw std::bad_alloc();

#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (alignment == kLargePage)
            madvise (p, rounded, MADV_HUGEPAGE);   // advice only: ordinary pages if refused
#endif

        std::memset (p, 0, rounded);
        memory = static_cast<float*> (p);
    }

    RingMemory (RingMemory&& other) noexcept
        : memory (std::exchange (other.memory, nullptr)), stride (std::exchange (other.stride, 0)) {}

    RingMemory& operator= (RingMemory&& other) noexcept
    {
        if (this != &other)
        {
            std::free (memory);
            memory = std::exchange (other.memory, nullptr);
            stride = std::exchange (other.stride, 0);
        }
        return *this;
    }

    RingMemory (const RingMemory&) = delete;
    RingMemory& operator= (const RingMemory&) = delete;

    ~RingMemory() { std::free (memory); }

    /** The first sample of ring i (0 <= i < numRings). */
    float* ring (int i) const noexcept { return memory + (std::size_t) i * stride; }

private:
    static constexpr std::size_t kLargePage = std::size_t (2) << 20;
    static constexpr std::size_t kCacheLine = 64;
    static constexpr std::size_t kFloatsPerLine = kCacheLine / sizeof (float);
    float* memory = nullptr;
    std::size_t stride = 0;   // floats from one ring's start to the next
};
