#pragma once

#include <cstddef>

namespace testing_support
{
/** Counts calls of the global operator new made by the current thread while an instance lives.
    The hook replaces operator new and delete for the whole test binary (AllocationCounter.cpp);
    other threads are not counted. */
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
} // namespace testing_support
