// The routing matrix (lock-free cells, see MatrixCells) and the pad offsets (relaxed atomics, no lock).
#include "processor/PluginProcessor.h"
#include "processor/UndoHistoryManager.h"
#include "params/ParameterIds.h"
#include <cmath>

namespace
{
constexpr float kStepsPerBeat = 16.0f; // 1/64 notes per quarter note

bool isPad (int tap, int channel) noexcept
{
    return tap >= 0 && tap < KorvaneDelayAudioProcessor::kMaxTaps
        && channel >= 0 && channel < KorvaneDelayAudioProcessor::kMaxChannels;
}
} // namespace

void KorvaneDelayAudioProcessor::armUndoPoint()
{
    // Only stores atomics; safe on any thread and under matrixLock.
    if (stateKeeping.undoHistory != nullptr && ! stateKeeping.undoHistory->applying.load (std::memory_order_relaxed))
        stateKeeping.undoHistory->pushUndoPointDebounced();
}

float KorvaneDelayAudioProcessor::getMusicalStepMs() const noexcept
{
    const float bpm = published.publishedBpm.load (std::memory_order_relaxed);
    return 60000.0f / (bpm >= 1.0f ? bpm : 1.0f) * (1.0f / kStepsPerBeat);
}

bool KorvaneDelayAudioProcessor::isMusicalTimeMode() const noexcept
{
    return getterReads.timeMode.get() > 0.5f;
}

void KorvaneDelayAudioProcessor::setMatrixCell (int tap, int channel, bool on, float gain)
{
    if (tap < 0 || tap >= kMaxTaps || channel < 0)
        return;

    const float value = on ? (std::isfinite (gain) ? juce::jlimit (0.0f, 1.0f, gain) : 0.0f) : 0.0f;

    // One cell needs no lock: any thread, the audio thread under host automation included.
    routing.matrix.setCell ((size_t) channel, (size_t) tap, value);
    viewChanges.note();
    armUndoPoint();
}

namespace
{
// Rows beyond the 16 output channels serve nothing, so a request is bounded there. A new row
// takes its cells from the pads, as the listener would have written them had the row existed:
// a pad that is on plays once its channel exists (the defaults included). The caller holds
// matrixLock.
template <typename Routing>
bool growMatrix (Routing& routing, int rows) noexcept
{
    constexpr int maxRows = KorvaneDelayAudioProcessor::kMaxChannels;
    const int current = (int) routing.matrix.size();
    const int target = juce::jmin (maxRows, juce::jmax (rows, current, 1));

    if (target <= current)
        return false;

    const typename decltype (routing.matrix)::WriteScope writing (routing.matrix);

    for (int ch = current; ch < target; ++ch)
        for (size_t t = 0; t < (size_t) KorvaneDelayAudioProcessor::kMaxTaps; ++t)
            routing.matrix[(size_t) ch][t].store (routing.padModes[ch][t].load (std::memory_order_relaxed) > 0 ? 1.0f : 0.0f,
                                                  std::memory_order_relaxed);

    routing.matrix.resize ((size_t) target);
    return true;
}
} // namespace

void KorvaneDelayAudioProcessor::ensureMatrixSize (int rows, int)
{
    const juce::ScopedLock sl (routing.matrixLock);
    if (growMatrix (routing, rows))
        viewChanges.note();
}

void KorvaneDelayAudioProcessor::ensureMatrixSizeWithoutWaiting (int rows) noexcept
{
    if (rows <= (int) routing.matrix.size())
        return;

    // A restore or a save holds the lock for a moment: the rows are added by a later block.
    const juce::ScopedTryLock sl (routing.matrixLock);

    if (sl.isLocked() && growMatrix (routing, rows))
        viewChanges.note();
}

void KorvaneDelayAudioProcessor::loadPadModesFromParameters()
{
    for (int ch = 0; ch < kMaxChannels; ++ch)
        for (int t = 0; t < kMaxTaps; ++t)
            if (auto* raw = listening.padRawValues[(size_t) ch][(size_t) t])
                if (const float value = raw->load(); std::isfinite (value))   // a host's NaN keeps the mode
                    routing.padModes[ch][t].store ((uint8_t) juce::jlimit (0, 2, (int) std::round (juce::jlimit (-1.0f, 3.0f, value))),
                                                   std::memory_order_relaxed);
}

void KorvaneDelayAudioProcessor::getMatrixSnapshot (std::vector<std::array<float, kMaxTaps>>& out,
                                                    int& channels, int& taps) const
{
    const float tapValue = getterReads.numTaps.get();
    taps = std::isfinite (tapValue) ? juce::jlimit (1, kMaxTaps, (int) juce::jlimit (-1.0f, 100.0f, tapValue)) : 1;

    decltype (routing.matrix)::Copy copy;
    int rows = 0;
    {
        const juce::ScopedLock sl (routing.matrixLock);
        routing.matrix.copyWaiting (copy, rows);
    }

    out.assign (copy.begin(), copy.begin() + rows);
    channels = juce::jmin (getActiveChannelCount(), rows);
}

float KorvaneDelayAudioProcessor::getPadOffsetMs (int tap, int channel) const
{
    if (! isPad (tap, channel))
        return 0.0f;

    if (routing.padOffsetIsMusical[channel][tap].load (std::memory_order_relaxed) != 0 && isMusicalTimeMode())
    {
        const float step = getMusicalStepMs();

        if (step > 0.0f)
            return step * (float) routing.padOffsetMusicalSteps[channel][tap].load (std::memory_order_relaxed);
    }

    return routing.padOffsetMs[channel][tap].load (std::memory_order_relaxed);
}

void KorvaneDelayAudioProcessor::setPadOffsetMusicalSteps (int tap, int channel, int steps)
{
    if (! isPad (tap, channel))
        return;

    routing.padOffsetMusicalSteps[channel][tap].store (steps, std::memory_order_relaxed);
    routing.padOffsetIsMusical[channel][tap].store (1, std::memory_order_relaxed);
    routing.padOffsetMs[channel][tap].store (isMusicalTimeMode() ? (float) steps * getMusicalStepMs() : 0.0f,
                                     std::memory_order_relaxed);
    viewChanges.note();
    armUndoPoint();
}

void KorvaneDelayAudioProcessor::setPadOffsetMs (int tap, int channel, float ms)
{
    if (! isPad (tap, channel))
        return;

    routing.padOffsetMs[channel][tap].store (std::isfinite (ms) ? ms : 0.0f, std::memory_order_relaxed);
    routing.padOffsetIsMusical[channel][tap].store (0, std::memory_order_relaxed);
    routing.padOffsetMusicalSteps[channel][tap].store (0, std::memory_order_relaxed);
    viewChanges.note();
    armUndoPoint();
}

void KorvaneDelayAudioProcessor::clearAllPadOffsets()
{
    for (int ch = 0; ch < kMaxChannels; ++ch)
        for (int t = 0; t < kMaxTaps; ++t)
        {
            routing.padOffsetMs[ch][t].store (0.0f, std::memory_order_relaxed);
            routing.padOffsetIsMusical[ch][t].store (0, std::memory_order_relaxed);
            routing.padOffsetMusicalSteps[ch][t].store (0, std::memory_order_relaxed);
        }

    viewChanges.note();
    armUndoPoint();
}
