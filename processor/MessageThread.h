#pragma once

#include <juce_events/juce_events.h>
#include <atomic>

/** True on the message thread. Unlike juce::MessageManager::existsAndIsCurrentThread, which
    takes a mutex, it only reads the thread's id, so a parameter listener may ask on the audio
    thread. The message thread is set once when JUCE starts and never moves afterwards. */
inline bool kvd_isMessageThread() noexcept
{
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
        return mm->getCurrentMessageThread() == juce::Thread::getCurrentThreadId();

    return false;
}

/** Off the message thread, parks the message thread between two messages while it lives, so
    that none of its callbacks (timers among them) is under way and none can start: a message
    posted to it waits there until this is destroyed. The message thread is given at most
    `timeoutMs` to get there. A host may drive the message loop from a thread of its own (JUCE's
    LV2 UI runs it in the UI's idle call) and then block that thread until the deletion that uses
    this has finished: past the bound the message is abandoned (it returns at once should it
    ever be dispatched) and the message thread is not paused.
    Nothing to wait for on the message thread itself and on a thread that already holds JUCE's
    message-manager lock (JUCE's VST3 wrapper deletes its plug-in so); nothing to pause without
    a message manager or once the message loop has been told to stop (the post is refused). */
class ScopedMessageThreadPause
{
public:
    explicit ScopedMessageThreadPause (int timeoutMs)
    {
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();

        if (mm == nullptr)
            return;

        if (mm->currentThreadHasLockedMessageManager())   // the message thread, or a thread holding JUCE's lock
            return;

        juce::ReferenceCountedObjectPtr<Parking> message (new Parking());

        if (! message->post())
            return;

        if (! message->arrived.wait (timeoutMs) && message->abandon())
            return;

        parking = std::move (message);
    }

    ~ScopedMessageThreadPause()
    {
        if (parking != nullptr)
            parking->release.signal();
    }

    ScopedMessageThreadPause (const ScopedMessageThreadPause&) = delete;
    ScopedMessageThreadPause& operator= (const ScopedMessageThreadPause&) = delete;

private:
    /** Dispatched on the message thread: either it parks there until released, or it was
        abandoned first and returns. One compare-and-swap decides which, so the waiting side
        never lets go of a message thread that goes on to park. */
    struct Parking : juce::MessageManager::MessageBase
    {
        enum State { waiting, parked, abandoned };

        void messageCallback() override
        {
            int expected = waiting;

            if (! state.compare_exchange_strong (expected, parked))
                return;

            arrived.signal();
            release.wait (-1);
        }

        /** True when abandoned; false when the message thread parked after all (it is on its
            way to wait for the release). */
        bool abandon() noexcept
        {
            int expected = waiting;
            return state.compare_exchange_strong (expected, abandoned);
        }

        std::atomic<int> state { waiting };
        juce::WaitableEvent arrived, release;
    };

    juce::ReferenceCountedObjectPtr<Parking> parking;   // set while the message thread is parked
};
