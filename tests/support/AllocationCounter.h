#pragma once

#include <cstddef>

namespace testing_support
{
/** Counts heap allocations made by the current thread while an instance lives: every form of the
    global operator new and, where the C library allows it (glibc, no sanitizer), malloc, calloc,
    realloc and the aligned allocators, which JUCE's HeapBlock uses. The hooks replace them for
    the whole test binary (AllocationCounter.cpp); other threads are not counted. Scopes nest. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter() noexcept;
    ~ScopedAllocationCounter();

    std::size_t count() const noexcept;

private:
    std::size_t start;
    bool wasCounting;
};

/** True when C-library allocations are counted too, not only operator new. */
bool allocationCounterSeesMalloc() noexcept;
} // namespace testing_support
