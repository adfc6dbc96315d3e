#pragma once

#include <juce_events/juce_events.h>
#include <juce_data_structures/juce_data_structures.h>
#include "processor/TimerCallbackGate.h"
#include <atomic>
#include <functional>

/** The first-run default preset, kept off the audio thread.

    `schedule` (called from preparation, never from the audio thread) starts a short message-
    thread timer. Its first tick reads and parses the file; the audio thread only raises an
    atomic flag with `requestApply` when the block that is due to load it arrives, and the next
    tick hands the parsed tree to the apply function on the message thread. A missing, unreadable
    or invalid file applies nothing and is not retried. `cancel` (a restored state) drops it. */
class DefaultPresetLoader : private juce::Timer
{
public:
    using ApplyFunction = std::function<void (const juce::ValueTree&)>;

    explicit DefaultPresetLoader (ApplyFunction applyOnMessageThread);
    ~DefaultPresetLoader() override;

    /** The product folder (created when missing) and the default preset file inside it. */
    static juce::File getProductFolder();
    static juce::File getDefaultPresetFile();

    /** The tree of a preset file; invalid when the file is missing, not a regular file, larger
        than the preset-file bound, unreadable or holds no tree. */
    static juce::ValueTree readPresetFile (const juce::File& file);

    /** Off the audio thread: arms the load (the file is read on the message thread). */
    void schedule();

    /** Audio thread: the load is due. Only an atomic store. */
    void requestApply() noexcept { applyRequested.store (true, std::memory_order_release); }

    /** Any thread: the load will not happen (a state was restored). */
    void cancel() noexcept { cancelled.store (true, std::memory_order_release); }

    bool isWaiting() const noexcept { return waiting.load (std::memory_order_acquire); }

    /** Message thread: runs a pending tick at once (read, then apply when due). */
    void service();

    /** Stops the timer for good and waits out a tick under way (see TimerCallbackGate). */
    void shutDown();

    /** How many default presets every loader in this process has applied; lets a test see
        that nothing was applied after its processor was gone. */
    static int getApplicationCount() noexcept { return applications.load (std::memory_order_relaxed); }

private:
    void timerCallback() override
    {
        const TimerCallbackGate::Pass pass (callbackGate);

        if (pass.isOpen())
            service();
    }

    void finish();

    ApplyFunction apply;
    juce::ValueTree parsedTree;
    bool parsed = false;
    std::atomic<bool> applyRequested { false };
    std::atomic<bool> cancelled { false };
    std::atomic<bool> waiting { false };
    TimerCallbackGate callbackGate;

    static inline std::atomic<int> applications { 0 };
};
