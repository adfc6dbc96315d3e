#include "support/AllocationCounter.h"
#include <cstdlib>
#include <new>

namespace
{
thread_local bool tCounting = false;
thread_local std::size_t tAllocations = 0;

void* allocate (std::size_t size)
{
    if (tCounting)
        ++tAllocations;

    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }

namespace testing_support
{
ScopedAllocationCounter::ScopedAllocationCounter() noexcept
    : start (tAllocations), wasCounting (tCounting)
{
    tCounting = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    tCounting = wasCounting;
}

std::size_t ScopedAllocationCounter::count() const noexcept
{
    return tAllocations - start;
}
} // namespace testing_support
