#pragma once

#include "processor/MessageThread.h"
#include <atomic>
#include <thread>

/** Lets the owner of a message-thread timer be destroyed on another thread. A plug-in wrapper
    on Linux runs its own message thread while the host deletes the plug-in on the host's
    thread, and juce::Timer::stopTimer does not wait for a callback already under way: without
    this, such a callback goes on using (and freeing) what the destructor frees.

    The callback holds a Pass for its whole run and does nothing when the pass is closed;
    close() stops later callbacks and waits out the one under way. Teardown closes the gate
    before it stops the timer: a callback under way may read or restart the timer, and
    juce::Timer keeps its interval outside its lock for readers. */
class TimerCallbackGate
{
public:
    class Pass
    {
    public:
        explicit Pass (TimerCallbackGate& g) noexcept : gate (g)
        {
            // Counted before the flag is read, so close() either sees this pass or it sees closed.
            gate.underWay.fetch_add (1, std::memory_order_seq_cst);
            open = ! gate.closed.load (std::memory_order_seq_cst);
        }

        ~Pass() { gate.underWay.fetch_sub (1, std::memory_order_seq_cst); }

        Pass (const Pass&) = delete;
        Pass& operator= (const Pass&) = delete;

        bool isOpen() const noexcept { return open; }

    private:
        TimerCallbackGate& gate;
        bool open = false;
    };

    /** From any thread. On the message thread a callback cannot run meanwhile (one that closes
        its own gate from inside is not waited for). */
    void close() noexcept
    {
        closed.store (true, std::memory_order_seq_cst);

        if (kvd_isMessageThread())
            return;

        while (underWay.load (std::memory_order_seq_cst) != 0)
            std::this_thread::yield();
    }

private:
    std::atomic<int> underWay { 0 };
    std::atomic<bool> closed { false };
};
