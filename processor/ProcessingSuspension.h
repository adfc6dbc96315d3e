#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** While it lives, no block of the processor runs. JUCE's wrappers (and its Standalone player)
    hold the processor's callback lock around each block and skip a block while processing is
    suspended, so taking the lock here waits for a block under way, and the suspension keeps the
    next ones out. The lock itself is held only to switch the flag: the work done meanwhile may
    call the host, which may hold a lock of its own while it waits for a block.
    Restores the suspension the processor had before (any thread but the audio thread). */
class ScopedProcessingSuspension
{
public:
    explicit ScopedProcessingSuspension (juce::AudioProcessor& p) : processor (p)
    {
        const juce::ScopedLock sl (processor.getCallbackLock());
        wasSuspended = processor.isSuspended();
        processor.suspendProcessing (true);
    }

    ~ScopedProcessingSuspension()
    {
        if (! wasSuspended)
            processor.suspendProcessing (false);
    }

    ScopedProcessingSuspension (const ScopedProcessingSuspension&) = delete;
    ScopedProcessingSuspension& operator= (const ScopedProcessingSuspension&) = delete;

private:
    juce::AudioProcessor& processor;
    bool wasSuspended = false;
};
