#include "processor/UndoHistoryManager.h"
#include "processor/PluginProcessor.h"
#include "processor/MessageThread.h"

namespace
{
// The single parameters whose changes arm a capture by themselves, in registration order.
// The indexed gain, pitch and pad families are armed by the processor's own listener, and the
// 16 PGFD channel groups are added after these.
const char* const kWatchedSingleIds[] = {
    "SYNC_TO_HOST", "BPM_MANUAL", "IN_GAIN_DB", "OUT_GAIN_DB", "MIX", "CROSSFEED", "TIME_MODE",
    "DELAY_MS", "NOTE_DIVISION", "WARP_SAFE", "PREDELAY_MS", "PREDELAY_DIV", "DECAY_END_DB",
    "REVERSE", "FEEDBACK", "fb_gate_mode", "PGFD_GLIDE", "PGFD_GATE_COUNT", "PGFD_RETRACE_CYCLE",
    "REPEATER", "NUM_TAPS", "PITCH_CONST_TIME", "PITCH_QUALITY",
    "CHSTRIP_BYPASS", "GATE_BYPASS", "GATE_RANGE", "GATE_THRESHOLD", "GATE_RELEASE", "EXPANDER",
    "GATE_FASTATTK", "EQ_BYPASS",
    "EQ_B1_FREQ", "EQ_B1_GAIN", "EQ_B1_Q", "EQ_B1_SHELF",
    "EQ_B2_FREQ", "EQ_B2_GAIN", "EQ_B2_Q",
    "EQ_B3_FREQ", "EQ_B3_GAIN", "EQ_B3_Q",
    "EQ_B4_FREQ", "EQ_B4_GAIN", "EQ_B4_Q", "EQ_B4_SHELF",
    "DEESS_BYPASS", "DEESS_FREQ", "DEESS_AMOUNT", "DEESS_Q", "DEESS_SHELF",
    "DYN_POWER", "EPOXY_THRESH_DB", "EPOXY_MAKEUP_DB", "EPOXY_ATTACK_MS", "EPOXY_RELEASE_MS",
    "EPOXY_AUTO_REL", "EPOXY_RATIO", "EPOXY_LINK_MODE", "EPOXY_SC_MODE", "UMBRELLA_ENABLE",
    "HPF_HZ", "LPF_HZ", "FXSEL1", "FXSEL2", "MOD_RATE_HZ", "MOD_DEPTH_PC",
    "TREM_RATE_HZ", "TREM_DEPTH_PC", "TREM_DIV",
    "CHORUS_DEPTH_PC", "CHORUS_RATE_HZ", "CHORUS_MOD_DEPTH_PC", "CHORUS_SPREAD_PC", "CHORUS_DELAY_MS",
    "VIB_DEPTH_PC", "VIB_RATE_HZ", "VIB_DIV",
    "ANA_PROFILE", "ANA_DEV_MODE", "ANA_DRIVE_DB", "ANA_BIAS", "ANA_KNEE", "ANA_XFMR_DB",
    "ANA_BUMP_DB", "ANA_BUMP_HZ", "ANA_LPF_HZ", "ANA_NOISE_DB", "ANA_FB_DRIVE",
    "bypass_main", "DELAY_BP"
};

static_assert (sizeof (kWatchedSingleIds) / sizeof (kWatchedSingleIds[0]) == 90, "90 single parameters are watched");
} // namespace

UndoHistoryManager::UndoHistoryManager (KorvaneDelayAudioProcessor& p)
    : processor (p), clock ([] { return juce::Time::getMillisecondCounter(); })
{
    auto watch = [this] (const juce::String& id)
    {
        processor.apvts.addParameterListener (id, this);
        watchedParameterIds.add (id);
    };

    for (auto* id : kWatchedSingleIds)
        watch (id);

    for (int ch = 0; ch < KorvaneDelayAudioProcessor::kMaxChannels; ++ch)
        watch (KorvaneDelayAudioProcessor::pgfdChannelGroupParamID (ch));

    // Seed: the history starts with the state at construction.
    Snapshot seed;
    processor.getStateInformation (seed.data);
    pushInternal (seed);

    // A slow poll keeps running while idle so that a capture armed off the message thread
    // (host automation on the audio thread) is noticed without that thread touching the timer.
    startTimer (kIdlePollMs);
}

UndoHistoryManager::~UndoHistoryManager()
{
    stopTimer();

    for (auto& id : watchedParameterIds)
        processor.apvts.removeParameterListener (id, this);

    undoStack.clear();
    redoStack.clear();
}

void UndoHistoryManager::setClock (Clock newClock)
{
    if (newClock)
        clock = std::move (newClock);
}

juce::uint32 UndoHistoryManager::now() const
{
    return clock();
}

bool UndoHistoryManager::isDue (juce::uint32 nowMs, juce::uint32 dueMs) noexcept
{
    // Signed difference, so the comparison survives the counter's wrap.
    return (juce::int32) (nowMs - dueMs) >= 0;
}

//==============================================================================
void UndoHistoryManager::pushUndoPointDebounced()
{
    pushDueMs.store (now() + (juce::uint32) debounceMs, std::memory_order_relaxed);
    pushPending.store (true, std::memory_order_release);

    // Only the message thread touches the timer: startTimer takes JUCE's timer lock and may
    // allocate. Elsewhere (host automation on the audio thread) the idle poll picks the armed
    // capture up; asking which thread this is takes no lock either.
    if (kvd_isMessageThread())
        startTimer (kBusyIntervalMs);
}

void UndoHistoryManager::parameterChanged (const juce::String&, float)
{
    if (applying.load (std::memory_order_relaxed))
        return;

    pushUndoPointDebounced();
}

void UndoHistoryManager::requestUndo()
{
    // A capture still waiting for its quiet time belongs before the step: without it one click
    // would undo two edits and the late capture would then wipe the redo list.
    if (pushPending.load (std::memory_order_acquire))
        takeCapture();

    // A click that cancels a pending redo is always taken, so redo-then-undo changes nothing.
    if (undoStack.size() < 2 && pendingSteps.load() >= 0)
        return;

    ++pendingSteps;
    stepDueMs = now() + (juce::uint32) stepDelayMs;
    startTimer (kBusyIntervalMs);
}

void UndoHistoryManager::requestRedo()
{
    if (pushPending.load (std::memory_order_acquire))
        takeCapture();

    // Likewise a redo that cancels a pending undo: undo-then-redo changes nothing.
    if (redoStack.isEmpty() && pendingSteps.load() <= 0)
        return;

    --pendingSteps;
    stepDueMs = now() + (juce::uint32) stepDelayMs;
    startTimer (kBusyIntervalMs);
}

void UndoHistoryManager::timerCallback()
{
    const auto nowMs = now();

    if (pushPending.load (std::memory_order_acquire) && isDue (nowMs, pushDueMs.load (std::memory_order_relaxed)))
        takeCapture();

    if (pendingSteps.load() != 0 && ! stepping && isDue (nowMs, stepDueMs))
    {
        // A change armed after the click is recorded first, so the steps move through
        // the history as it really is.
        if (pushPending.load (std::memory_order_acquire))
            takeCapture();

        applyPendingSteps();
    }

    if (isBusy())
    {
        if (getTimerInterval() != kBusyIntervalMs)
            startTimer (kBusyIntervalMs);
    }
    else if (getTimerInterval() != kIdlePollMs)
    {
        startTimer (kIdlePollMs);
    }
}

void UndoHistoryManager::applyPendingSteps()
{
    stepping = true;
    const int n = pendingSteps.exchange (0);

    for (int i = 0; i < n; ++i)
    {
        if (undoStack.size() < 2)
            continue;

        redoStack.add (undoStack.removeAndReturn (undoStack.size() - 1));
        const auto target = undoStack.getLast();
        applySnapshot (target);
    }

    for (int i = 0; i < -n; ++i)
    {
        if (redoStack.isEmpty())
            continue;

        undoStack.add (redoStack.removeAndReturn (redoStack.size() - 1));
        const auto target = undoStack.getLast();
        applySnapshot (target);
    }

    stepping = false;
}

//==============================================================================
void UndoHistoryManager::takeCapture()
{
    pushPending.store (false, std::memory_order_relaxed);

    Snapshot snapshot;
    processor.getStateInformation (snapshot.data);
    pushInternal (snapshot);
}

void UndoHistoryManager::pushInternal (const Snapshot& snapshot)
{
    if (snapshot.data.isEmpty())
        return;

    if (pushGuard.exchange (true))
        return;

    undoStack.add (snapshot);

    while (undoStack.size() > maxUndoSteps)
        undoStack.remove (0);

    redoStack.clear();
    pushGuard.store (false);
}

void UndoHistoryManager::applySnapshot (const Snapshot& snapshot)
{
    if (snapshot.data.isEmpty())
        return;

    // Only the manager's timer applies steps, on the message thread; nothing is posted from
    // any other thread.
    if (! kvd_isMessageThread())
    {
        jassertfalse;
        return;
    }

    const KorvaneDelayAudioProcessor::ScopedStateRestore restoring (processor);
    applying.store (true, std::memory_order_relaxed);
    processor.setStateInformation (snapshot.data.getData(), (int) snapshot.data.getSize());
    applying.store (false, std::memory_order_relaxed);
}
