#pragma once

#include <atomic>

namespace testing_support
{
/** Counts heap allocations made by the calling thread between start and stop (the test binary
    replaces the global operator new with a counting one). */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    long long count() const;
};
} // namespace testing_support
