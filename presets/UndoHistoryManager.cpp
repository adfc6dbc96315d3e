/*
 * Seeds the history with one snapshot; later requests only raise a flag.
 */
#include "presets/UndoHistoryManager.h"
#include "processor/PluginProcessor.h"

UndoHistoryManager::UndoHistoryManager (KorvaneDelayAudioProcessor& p) : processor (p)
{
    // The processor must already be able to save its state here.
    juce::MemoryBlock seed;
    processor.getStateInformation (seed);
    snapshots.push_back (std::move (seed));
}

UndoHistoryManager::~UndoHistoryManager() = default;

void UndoHistoryManager::pushUndoPointDebounced()
{
    // A request during an apply is dropped, not deferred.
    if (! applying.load (std::memory_order_relaxed))
        armed.store (true, std::memory_order_relaxed);
}
