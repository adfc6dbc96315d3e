/*
 * Replaces the global operator new and delete and, under glibc without a sanitizer, the C
 * allocators, so that they report to noteEvent. That function adds to the calling thread's tallies
 * and calls the installed hook, but only while the thread is counting. A ScopedAllocationCounter
 * switches counting on and reads its results as differences from the tallies at its start. Events
 * noted from elsewhere through noteRealtimeEvent take the same path.
 */
#include "support/AllocationCounter.h"
#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
// Plain thread-locals without constructors: touching them never allocates.
thread_local bool tCounting = false;
// Set while the hook runs. Whatever the hook itself allocates, frees or locks is ignored, which
// also keeps it from calling itself without end.
thread_local bool tInHook = false;
// The tallies grow while the thread counts and are not reset; each scope remembers where it began.
thread_local std::size_t tAllocations = 0;
thread_local std::size_t tFrees = 0;

// Any thread may set the hook while others read it. The release store and acquire load let a
// thread that sees the hook also see what was prepared before it was set.
std::atomic<testing_support::RealtimeEventHook> gHook { nullptr };

void noteEvent (testing_support::RealtimeEvent kind) noexcept
{
    if (! tCounting || tInHook)
        return;

    // The remaining kinds have no tally here and reach only the hook.
    if (kind == testing_support::RealtimeEvent::allocation)
        ++tAllocations;
    else if (kind == testing_support::RealtimeEvent::free)
        ++tFrees;

    if (auto hook = gHook.load (std::memory_order_acquire))
    {
        tInHook = true;
        hook (kind);
        tInHook = false;
    }
}

void noteAllocation() noexcept
{
    noteEvent (testing_support::RealtimeEvent::allocation);
}

// Only the C allocators count frees, and the sanitizer builds leave those to the sanitizer.
[[maybe_unused]] void noteFree (void* p) noexcept
{
    if (p != nullptr)
        noteEvent (testing_support::RealtimeEvent::free);
}

// True when malloc and its kin are this file's (they count then, and operator new, which goes
// through them, does not count a second time).
bool mallocCounts() noexcept;

void* allocate (std::size_t size)
{
    // If malloc below is the counting one, it notes the allocation; noting it here too would make
    // one new count as two.
    if (! mallocCounts())
        noteAllocation();

    // malloc may return null for size 0, while operator new must return a usable pointer, so at
    // least one byte is requested.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (! mallocCounts())
        noteAllocation();
    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc expects a multiple of the alignment, so the size is rounded up: 20 bytes at
    // alignment 16 give 35 / 16 * 16 = 32, and 0 bytes give 16.
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

    if (void* p = std::aligned_alloc (align, rounded))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms must report failure as null, and an exception leaving a noexcept function
    // would end the program.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, a); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, a); } catch (...) { return nullptr; }
}
// Every form of new here gets its memory from malloc or aligned_alloc, so std::free fits all the
// deletes, sized and aligned ones included. Frees are counted in free, where this file defines it,
// and not here.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }

//==============================================================================
// The C allocators, through glibc's own entry points. Left out under the sanitizers, which
// bring their own.
#if defined(__GLIBC__) && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
extern "C"
{
// The wrappers below must call these names: calling malloc or free from inside their own
// replacements would recurse.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);

void free (void* p)
{
    noteFree (p);
    __libc_free (p);
}

void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t n, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (n, size);
}

// Counts as one allocation and no free, whether the block moves, grows or shrinks.
void* realloc (void* p, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** out, std::size_t alignment, std::size_t size)
{
    noteAllocation();

    // The alignment must be a power of two no smaller than a pointer: 24 fails because 24 & 23 is
    // 16. Errors are returned, not put in errno, and *out is left untouched. The call has been
    // counted by then, even if it fails.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL

    void* p = __libc_memalign (alignment, size);

    if (p == nullptr)
        return 12; // ENOMEM

    *out = p;
    return 0;
}
}

// This answer and mallocCounts must agree in both branches: the first tells callers what is
// counted, the second tells operator new whether to count for itself.
bool testing_support::allocationCounterSeesMalloc() noexcept { return true; }
namespace { bool mallocCounts() noexcept { return true; } }
#else
bool testing_support::allocationCounterSeesMalloc() noexcept { return false; }
namespace { bool mallocCounts() noexcept { return false; } }
#endif

namespace testing_support
{
// Saves the previous counting state so that an inner scope does not switch off an outer one when
// it ends. Because that state is per thread, a counter must be destroyed on the thread that made
// it, inner scopes first.
ScopedAllocationCounter::ScopedAllocationCounter() noexcept
    : start (tAllocations), startFrees (tFrees), wasCounting (tCounting)
{
    tCounting = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    tCounting = wasCounting;
}

std::size_t ScopedAllocationCounter::count() const noexcept
{
    // With the tally at 10 when an outer scope starts and at 13 when an inner one does, two more
    // allocations give 5 for the outer and 2 for the inner. Read on another thread, it would use
    // that thread's tally.
    return tAllocations - start;
}

std::size_t ScopedAllocationCounter::frees() const noexcept
{
    return tFrees - startFrees;
}

void setRealtimeEventHook (RealtimeEventHook hook) noexcept
{
    gHook.store (hook, std::memory_order_release);
}

void noteRealtimeEvent (RealtimeEvent kind) noexcept
{
    noteEvent (kind);
}

bool isCountingRealtimeEvents() noexcept
{
    // Applies the same test as noteEvent, so a caller can skip extra work whose event would be
    // dropped anyway.
    return tCounting && ! tInHook;
}
} // namespace testing_support
