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
