#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "processor/TimerCallbackGate.h"
#include <atomic>
#include <functional>

class KorvaneDelayAudioProcessor;

/** Debounced undo/redo history of whole-state snapshots.

    A burst of changes becomes one snapshot taken 250 ms after its last change; undo and redo
    clicks are counted and applied together 180 ms after the last click. Arming a capture is
    safe from any thread (the audio thread included): off the message thread it only stores
    atomics, and the manager's own message-thread timer, which keeps polling slowly while
    idle, notices the armed capture; while an editor is open its tick looks instead
    (serviceIdlePoll) and the slow poll stops. */
class UndoHistoryManager : public juce::Timer,
                           public juce::AudioProcessorValueTreeState::Listener
{
public:
    /** One state blob exactly as getStateInformation writes it; empty means none. */
    struct Snapshot
    {
        juce::MemoryBlock data;
    };

    /** Milliseconds on a wrapping 32-bit counter; tests install their own clock. */
    using Clock = std::function<juce::uint32()>;

    explicit UndoHistoryManager (KorvaneDelayAudioProcessor&);
    ~UndoHistoryManager() override;

    /** Re-arms the capture debounce. Callers test `applying` first. */
    void pushUndoPointDebounced();

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void requestUndo();
    void requestRedo();

    void timerCallback() override;

    /** Stops the timer for good and waits out a callback under way on the message thread
        when called from another one (the processor being deleted on a host's thread). */
    void shutDown();
    /** Message thread: an editor's tick takes over the slow poll (it calls serviceIdlePoll) or gives it back. */
    void setIdlePollTakenOver (bool takenOver);
    /** Message thread: hands a capture armed elsewhere to the busy timer, as the slow poll would. */
    void serviceIdlePoll();

    /** Replaces the millisecond clock (tests drive time without sleeping). */
    void setClock (Clock newClock);

    int getNumSnapshots() const noexcept { return undoStack.size(); }
    int getNumRedoSnapshots() const noexcept { return redoStack.size(); }
    bool isArmed() const noexcept { return pushPending.load (std::memory_order_relaxed); }
    int getPendingSteps() const noexcept { return pendingSteps.load(); }
    /** True while a capture is armed or steps are pending (the 10 ms rate). */
    bool isBusy() const noexcept { return isArmed() || getPendingSteps() != 0; }
    const juce::StringArray& getWatchedParameterIds() const noexcept { return watchedParameterIds; }

    /** True while a stored snapshot is being applied; nothing arms a capture then. */
    std::atomic<bool> applying { false };

private:
    static constexpr int kBusyIntervalMs = 10;
    // Slow enough that an idle instance hardly wakes the message thread; a capture armed off the
    // message thread is still taken within this much of its due time.
    static constexpr int kIdlePollMs = 100;

    juce::uint32 now() const;
    void rest();
    static bool isDue (juce::uint32 nowMs, juce::uint32 dueMs) noexcept;
    void takeCapture();
    void pushInternal (const Snapshot&);
    void applySnapshot (const Snapshot&);
    void applyPendingSteps();

    KorvaneDelayAudioProcessor& processor;
    juce::Array<Snapshot> undoStack;
    juce::Array<Snapshot> redoStack;
    const int maxUndoSteps = 512;
    const int debounceMs = 250;
    std::atomic<bool> pushPending { false };
    std::atomic<juce::uint32> pushDueMs { 0 };
    std::atomic<int> pendingSteps { 0 };
    juce::uint32 stepDueMs = 0;
    const int stepDelayMs = 180;
    bool stepping = false;
    std::atomic<bool> pushGuard { false };
    bool idlePollTakenOver = false;
    juce::StringArray watchedParameterIds;
    Clock clock;
    TimerCallbackGate callbackGate;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UndoHistoryManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoHistoryManager)
};
