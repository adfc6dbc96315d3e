#include "processor/UndoHistoryManager.h"
#include "processor/PluginProcessor.h"
#include "processor/MessageThread.h"
#include "params/ParameterIds.h"

namespace
{
// The single parameters whose changes arm a capture by themselves, in registration order.
// The indexed gain, pitch and pad families are armed by the processor's own listener, and the
// 16 PGFD channel groups are added after these.
const char* const kWatchedSingleIds[] = {
    ParameterIds::syncToHost, ParameterIds::bpmManual, ParameterIds::inGainDb, ParameterIds::outGainDb, ParameterIds::mix, ParameterIds::crossfeed, ParameterIds::timeMode,
    ParameterIds::delayMs, ParameterIds::noteDivision, ParameterIds::warpSafe, ParameterIds::predelayMs, ParameterIds::predelayDiv, ParameterIds::decayEndDb,
    ParameterIds::reverse, ParameterIds::feedback, ParameterIds::fbGateMode, ParameterIds::pgfdGlide, ParameterIds::pgfdGateCount, ParameterIds::pgfdRetraceCycle,
    ParameterIds::repeater, ParameterIds::numTaps, ParameterIds::pitchConstTime, ParameterIds::pitchQuality,
    ParameterIds::chstripBypass, ParameterIds::gateBypass, ParameterIds::gateRange, ParameterIds::gateThreshold, ParameterIds::gateRelease, ParameterIds::expander,
    ParameterIds::gateFastattk, ParameterIds::eqBypass,
    ParameterIds::eqB1Freq, ParameterIds::eqB1Gain, ParameterIds::eqB1Q, ParameterIds::eqB1Bell,
    ParameterIds::eqB2Freq, ParameterIds::eqB2Gain, ParameterIds::eqB2Q,
    ParameterIds::eqB3Freq, ParameterIds::eqB3Gain, ParameterIds::eqB3Q,
    ParameterIds::eqB4Freq, ParameterIds::eqB4Gain, ParameterIds::eqB4Q, ParameterIds::eqB4Bell,
    ParameterIds::deessBypass, ParameterIds::deessFreq, ParameterIds::deessAmount, ParameterIds::deessQ, ParameterIds::deessShelf,
    ParameterIds::dynPower, ParameterIds::epoxyThreshDb, ParameterIds::epoxyMakeupDb, ParameterIds::epoxyAttackMs, ParameterIds::epoxyReleaseMs,
    ParameterIds::epoxyAutoRel, ParameterIds::epoxyRatio, ParameterIds::epoxyLinkMode, ParameterIds::epoxyScMode, ParameterIds::umbrellaEnable,
    ParameterIds::hpfHz, ParameterIds::lpfHz, ParameterIds::fxsel1, ParameterIds::fxsel2, ParameterIds::modRate, ParameterIds::modMixPc,
    ParameterIds::tremRate, ParameterIds::tremMixPc, ParameterIds::tremDiv,
    ParameterIds::chorusMixPc, ParameterIds::chorusRate, ParameterIds::chorusModDepthPc, ParameterIds::chorusSpreadPc, ParameterIds::chorusDelayMs,
    ParameterIds::vibMixPc, ParameterIds::vibRate, ParameterIds::vibDiv,
    ParameterIds::anaProfile, ParameterIds::anaDevMode, ParameterIds::anaDriveDb, ParameterIds::anaBias, ParameterIds::anaKnee, ParameterIds::anaXfmrDb,
    ParameterIds::anaBumpDb, ParameterIds::anaBumpHz, ParameterIds::anaLpfHz, ParameterIds::anaNoiseDb, ParameterIds::anaFbDrive,
    ParameterIds::bypassMain, ParameterIds::delayBp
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
    shutDown();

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

void UndoHistoryManager::shutDown()
{
    // The gate first: a callback under way reads the timer's interval and may start it again,
    // so the timer is stopped only once no callback can touch it any more.
    callbackGate.close();
    stopTimer();
}

void UndoHistoryManager::timerCallback()
{
    const TimerCallbackGate::Pass pass (callbackGate);

    if (! pass.isOpen())
        return;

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
    else
    {
        rest();
    }
}

void UndoHistoryManager::rest()
{
    if (idlePollTakenOver)
        stopTimer();
    else if (getTimerInterval() != kIdlePollMs)
        startTimer (kIdlePollMs);
}

void UndoHistoryManager::setIdlePollTakenOver (bool takenOver)
{
    idlePollTakenOver = takenOver;
    // A busy timer keeps running until the work is done, then rests.
    if (! isBusy())
        rest();
}

void UndoHistoryManager::serviceIdlePoll()
{
    if (isBusy() && getTimerInterval() != kBusyIntervalMs)
        startTimer (kBusyIntervalMs);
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
