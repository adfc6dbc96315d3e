#pragma once

#include <atomic>

/** Counts the message-thread tasks a processor posted that ran after their processor was gone
    and therefore did nothing. The count lets a test see that such a task took its safe path,
    where otherwise only a sanitizer would notice a touch of freed memory. */
namespace OrphanedTasks
{
inline std::atomic<int> count { 0 };

inline void noteOne() noexcept { count.fetch_add (1, std::memory_order_relaxed); }
inline int total() noexcept { return count.load (std::memory_order_relaxed); }
} // namespace OrphanedTasks
