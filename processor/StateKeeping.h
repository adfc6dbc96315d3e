#pragma once

#include "processor/DefaultPresetLoader.h"
#include <atomic>
#include <memory>

// The processor's state and preset bookkeeping (PluginProcessor.cpp, StateBlob.cpp,
// DefaultPresetApply.cpp).

class KorvaneDelayAudioProcessor;
class UndoHistoryManager;

// Restore flags, default preset, undo history, saved settings: restores, preparation, message thread.
struct StateKeeping
{
    explicit StateKeeping (KorvaneDelayAudioProcessor& owner);   // out of line: the processor is incomplete here

    std::atomic<bool> stateRestored { false };
    std::atomic<bool> defaultPresetChecked { false };
    std::atomic<bool> defaultPresetLoadPending { false };
    std::atomic<int> defaultPresetCountdown { 0 };
    DefaultPresetLoader defaultPresetLoader;

    std::unique_ptr<UndoHistoryManager> undoHistory;   // UndoHistoryManager is incomplete here

    std::atomic<bool> matrixInitApplied { false };
    std::atomic<int> warpSafeCrossfadeMs { 50 };
};
