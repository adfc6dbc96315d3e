#pragma once

#include <juce_events/juce_events.h>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace testing_support
{
/** A host may run the message loop on its UI thread and block that thread, dispatching nothing,
    until a worker has finished a deletion. Runs `deletion` on a worker while this thread (the
    message thread) waits for it so, up to `boundSeconds`. A deletion still waiting for the
    message loop then gets it back (within a bound), so that the test ends cleanly. True when
    the deletion ended while this thread waited. */
inline bool endsWhileTheMessageThreadWaits (const std::function<void()>& deletion, int boundSeconds = 20)
{
    std::promise<void> ended;
    auto done = ended.get_future();
    std::thread worker ([&deletion, &ended]
    {
        deletion();
        ended.set_value();
    });

    const bool endedWhileBlocked = done.wait_for (std::chrono::seconds (boundSeconds)) == std::future_status::ready;

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 60000.0;
    while (done.wait_for (std::chrono::seconds (0)) != std::future_status::ready
           && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    worker.join();
    return endedWhileBlocked;
}
} // namespace testing_support
