#pragma once

namespace testing_support
{
/** Counts the heap allocations made on the calling thread while it exists (operator new in
    all its forms and, where the C library allows it, malloc, calloc, realloc and the aligned
    allocators, which JUCE's HeapBlock uses). Scopes do not nest. */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    long getCount() const;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;
};

/** True when C-library allocations are counted too, not only operator new. */
bool allocationCounterSeesMalloc();
} // namespace testing_support
