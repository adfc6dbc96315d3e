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

    /** Allocations made on this thread since the counter began. */
    std::size_t count() const noexcept;
    /** Frees (of a non-null pointer) made on this thread since the counter began. */
    std::size_t frees() const noexcept;

private:
    std::size_t start, startFrees;
    bool wasCounting;
};

/** What the real-time checks count on a thread while a ScopedAllocationCounter lives there:
    allocations and frees are counted by this file; blocking mutex locks (taken at once or after
    waiting for another thread) and blocking system calls by hooks a test program adds
    (tests/hosted) through noteRealtimeEvent. */
enum class RealtimeEvent { allocation, free, lock, lockWait, blockingCall };

/** Called on the counting thread for each event, never re-entered, and not counted itself
    (what it allocates is not seen). One hook for the whole program; null for none. */
using RealtimeEventHook = void (*) (RealtimeEvent) noexcept;
void setRealtimeEventHook (RealtimeEventHook) noexcept;

/** Counts an event on this thread when it is being counted (and calls the hook). */
void noteRealtimeEvent (RealtimeEvent) noexcept;

/** True when this thread is being counted and not inside the hook. */
bool isCountingRealtimeEvents() noexcept;

/** True when C-library allocations are counted too, not only operator new. */
bool allocationCounterSeesMalloc() noexcept;
} // namespace testing_support
