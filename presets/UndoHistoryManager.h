#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>

class KorvaneDelayAudioProcessor;

/** Debounced undo/redo history of whole-state snapshots. */
class UndoHistoryManager
{
public:
    explicit UndoHistoryManager (KorvaneDelayAudioProcessor&);
    ~UndoHistoryManager();

    /** Re-arms the capture debounce. Safe from any thread: it only stores atomics. */
    void pushUndoPointDebounced();

    bool isArmed() const noexcept { return armed.load (std::memory_order_relaxed); }
    int getNumSnapshots() const noexcept { return (int) snapshots.size(); }

    /** True while a stored snapshot is being applied; nothing arms a capture then. */
    std::atomic<bool> applying { false };

private:
    KorvaneDelayAudioProcessor& processor;
    std::atomic<bool> armed { false };
    std::vector<juce::MemoryBlock> snapshots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoHistoryManager)
};
