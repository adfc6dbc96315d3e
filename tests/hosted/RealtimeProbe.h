#pragma once

// Watches a thread that runs a hosted plug-in's audio: every allocation, free, blocking mutex
// lock (and whether it had to wait) and blocking system call made on it while a probe
// records, each with its call stack, so that it can be told whether the plug-in's own code,
// the JUCE wrapper inside the plug-in, or the host made it.
#include "support/AllocationCounter.h"
#include <array>
#include <cstddef>
#include <string>

namespace realtime_probe
{
enum class Origin { ours, wrapper, host };

struct Counts
{
    std::size_t allocations = 0, frees = 0, locks = 0, lockWaits = 0, blockingCalls = 0;

    std::size_t total() const noexcept { return allocations + frees + locks + lockWaits + blockingCalls; }
};

struct Report
{
    std::array<Counts, 3> byOrigin {};    // indexed by Origin
    std::string firstOfOurs;              // the call stack of the first event of ours, if any
    std::string firstOfWrapper;           // the same for the wrapper

    const Counts& of (Origin o) const noexcept { return byOrigin[(size_t) o]; }
};

/** Records the events of the thread it lives on (it must be made and destroyed there),
    replacing the last recording. */
class ScopedRecording
{
public:
    ScopedRecording();
    ~ScopedRecording();

private:
    testing_support::ScopedAllocationCounter counter;
};

/** Classifies the last recording, once it has ended. The plug-in is the shared library at
    pluginBinary: an event with a frame in it that belongs to no JUCE, SDK or standard-library
    function is ours; one with only such frames there is the wrapper's; the rest the host's. */
Report reportOfLastRecording (const std::string& pluginBinary);

/** The shared library that a plug-in instance's code was loaded from, found from the address
    of its entry point. Empty when not found. */
std::string binaryHolding (const char* bundlePathPart);
} // namespace realtime_probe
