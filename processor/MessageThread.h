#pragma once

#include <juce_events/juce_events.h>

/** True on the message thread. Unlike juce::MessageManager::existsAndIsCurrentThread, which
    takes a mutex, it only reads the thread's id, so a parameter listener may ask on the audio
    thread. The message thread is set once when JUCE starts and never moves afterwards. */
inline bool kvd_isMessageThread() noexcept
{
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating())
        return mm->getCurrentMessageThread() == juce::Thread::getCurrentThreadId();

    return false;
}

/** Off the message thread, holds JUCE's message-manager lock while it lives: the message thread
    then waits between two messages, so none of its callbacks (timers among them) is under way
    and none can start. On the message thread, or with no message manager, it does nothing; once
    the message loop has been told to stop, JUCE refuses the lock and this does not wait. */
class ScopedMessageThreadPause
{
public:
    ScopedMessageThreadPause()
    {
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr && ! kvd_isMessageThread())
            lock.tryEnter();   // waits as enter() does, without enter()'s assertion when refused
    }

    ~ScopedMessageThreadPause() { lock.exit(); }   // nothing when the lock was never gained

    ScopedMessageThreadPause (const ScopedMessageThreadPause&) = delete;
    ScopedMessageThreadPause& operator= (const ScopedMessageThreadPause&) = delete;

private:
    juce::MessageManager::Lock lock;
};
