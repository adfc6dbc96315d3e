#include "processor/PluginProcessor.h"
#include "processor/UndoHistoryManager.h"
#include "processor/MessageThread.h"
#include "processor/ProcessingSuspension.h"
#include "params/ParameterIds.h"
#include "processor/ParameterReads.h"
#include <cmath>

const char* const KorvaneDelayAudioProcessor::PID_CHORUS_RATE  = ParameterIds::chorusRate;
const char* const KorvaneDelayAudioProcessor::PID_MOD_RATE     = ParameterIds::modRate;
const char* const KorvaneDelayAudioProcessor::PID_CHORUS_DEPTH = ParameterIds::chorusMixPc;
const char* const KorvaneDelayAudioProcessor::PID_MOD_DEPTH    = ParameterIds::modMixPc;

namespace
{
const char* const kListenedPrefixes[] = { ParameterIds::chGainDbPrefix, ParameterIds::tapGainDbPrefix, ParameterIds::chPitchSemiPrefix, ParameterIds::tapPitchSemiPrefix, ParameterIds::padOnPrefix };

// How long the deletion waits for the message thread to pause (see the destructor).
constexpr int kMessageThreadAnswerMs = 1000;

bool hasListenedPrefix (const juce::String& id)
{
    for (auto* prefix : kListenedPrefixes)
        if (id.startsWith (prefix))
            return true;

    return false;
}
} // namespace

StateKeeping::StateKeeping (KorvaneDelayAudioProcessor& owner)
    : defaultPresetLoader ([&owner] (const juce::ValueTree& t) { owner.applyDefaultPresetState (t); })
{
}

KorvaneDelayAudioProcessor::KorvaneDelayAudioProcessor()
    : AudioProcessor (makeBusesProperties()),
      apvts (*this, nullptr, "PARAMS", createParameterLayout())
{
    // JUCE's value-tree state calls its listeners on a parameter's first announcement even when
    // the value has not changed. In the LV2 build values are announced again for the host (see
    // announceParameterValuesToLv2Host); announced once here, before any listener exists, those
    // later announcements reach the host alone and never the listeners that act on a change
    // (a pad's cell, the analog profile's row, the undo history).
    announceParameterValuesToLv2Host();

    // The undo history seeds itself with a snapshot of this still incomplete processor, so it
    // comes before the processor's own listener registration.
    stateKeeping.undoHistory = std::make_unique<UndoHistoryManager> (*this);

    buildListenerRoutes();

    // The pad defaults never pass through the listener: take them from the parameters, so the
    // matrix rows made at preparation route the default taps.
    loadPadModesFromParameters();

    // Registered last: no listener callback may run before the listener routes exist.
    apvts.addParameterListener (ParameterIds::anaProfile, this);
    for (auto* id : analogProfileParamIDs)
        apvts.addParameterListener (id, this);
    forEachListenedParameter ([this] (const juce::String& id) { apvts.addParameterListener (id, this); });
    apvts.addParameterListener (ParameterIds::pitchConstTime, this);
    viewChanges.watch (*this, apvts.state);
}

KorvaneDelayAudioProcessor::~KorvaneDelayAudioProcessor()
{
    // A wrapper's message thread may be in one of our timers while a host deletes us on its
    // own thread: nothing of ours runs there once the members start going. JUCE's parameter
    // state has a timer of its own that it stops only in its destructor, after our members
    // have started going: it is stopped first (a private base of the state, hence the cast).
    // No gate of ours guards that timer's callback, which copies values into the state and
    // starts the timer again: the message thread is paused while the timers stop, as JUCE's
    // VST3 wrapper on Linux does around the whole deletion (its LV2 wrapper does not).
    // The pause waits a bounded time: a host may run the message loop on its UI thread and
    // block that thread until this deletion ends. A message thread that has not answered by
    // then is dispatching nothing (held by its host) or is inside some long callback: the
    // gates still wait for a callback of ours, and a stopped timer is not picked to run again.
    {
        const ScopedMessageThreadPause pause (kMessageThreadAnswerMs);
        ((juce::Timer*) &apvts)->stopTimer();
        listening.padReversalPoster.shutDown();
        stateKeeping.defaultPresetLoader.shutDown();
        if (stateKeeping.undoHistory != nullptr)
            stateKeeping.undoHistory->shutDown();
    }

    // A profile application still queued for the message thread must find no processor.
    if (listening.analogPostGuard != nullptr)
    {
        const juce::ScopedLock sl (listening.analogPostGuard->lock);
        listening.analogPostGuard->owner = nullptr;
    }

    viewChanges.unwatch (*this, apvts.state);
    apvts.removeParameterListener (ParameterIds::anaProfile, this);
    for (auto* id : analogProfileParamIDs)
        apvts.removeParameterListener (id, this);
    forEachListenedParameter ([this] (const juce::String& id) { apvts.removeParameterListener (id, this); });
    apvts.removeParameterListener (ParameterIds::pitchConstTime, this);

    // The undo history removes its own listeners while apvts still exists.
    stateKeeping.undoHistory.reset();
}

template <typename Fn>
void KorvaneDelayAudioProcessor::forEachListenedParameter (Fn&& fn)
{
    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (hasListenedPrefix (ranged->getParameterID()))
                fn (ranged->getParameterID());
}

//==============================================================================
const juce::String KorvaneDelayAudioProcessor::getName() const
{
    return "Valdris Delay v1.0.2";
}


//==============================================================================
RenderContext KorvaneDelayAudioProcessor::makeRenderContext()
{
    return { apvts,
             *this,
             channelMapping,
             stateKeeping.warpSafeCrossfadeMs,
             [this] { return currentLayoutKey(); },
             routing,
             published,
             [this] (int rows) { ensureMatrixSizeWithoutWaiting (rows); },
             [this] { postPadReversal(); } };
}

void KorvaneDelayAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    {
        // A host may prepare while its audio thread is inside a block (Ardour does, activating
        // a plug-in as the transport rolls): the block under way finishes first, and none runs
        // on stores half remade.
        const ScopedProcessingSuspension noBlocks (*this);

        const double fs = (sampleRate > 0.0 && std::isfinite (sampleRate)) ? sampleRate : 44100.0;
        published.currentSampleRate.store (fs, std::memory_order_relaxed);

        const auto layout = getBusesLayout();
        const int n = layout.outputBuses.isEmpty() ? 0 : layout.getMainOutputChannelSet().size();

        // Pitch values of the audio thread follow the stored pitch parameters.
        routing.publishStoredPitches();

        // First-run default preset, only when no state was restored before.
        if (! stateKeeping.defaultPresetChecked && ! stateKeeping.stateRestored)
        {
            stateKeeping.defaultPresetChecked = true;
            stateKeeping.defaultPresetLoadPending = true;
            stateKeeping.defaultPresetCountdown = 2;
            stateKeeping.defaultPresetLoader.schedule();
        }

        ensureMatrixSize (n, kMaxTaps);
        engine.prepare (fs, n, samplesPerBlock);
        stateKeeping.matrixInitApplied = true;
    }

    // The LV2 wrapper prepares once, right after instantiating us. Outside the suspension: the
    // announcement reaches the host's listeners.
    announceParameterValuesToLv2Host();
}

void KorvaneDelayAudioProcessor::releaseResources()
{
    // Nothing is freed here, but a host that releases while a block is under way may free its
    // own buffers next: the wrappers hold this lock around each block, so the block finishes first.
    const juce::ScopedLock blockFinished (getCallbackLock());
}

double KorvaneDelayAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

void KorvaneDelayAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Once per host block, however the engine cuts the block: the default-preset countdown
    // counts the host's blocks, and the play head describes the block's first sample.
    runDeferredDefaultPreset();
    engine.readHostPosition();
    engine.process (buffer);
}

void KorvaneDelayAudioProcessor::announceParameterValuesToLv2Host()
{
    if (wrapperType != wrapperType_LV2)
        return;

    for (auto* p : getParameters())
        p->sendValueChangedMessageToListeners (p->getValue());
}

void KorvaneDelayAudioProcessor::runDeferredDefaultPreset() noexcept
{
    if (! stateKeeping.defaultPresetLoadPending)
        return;

    const int before = stateKeeping.defaultPresetCountdown--;

    if (before <= 1)
    {
        stateKeeping.defaultPresetLoadPending = false;
        stateKeeping.defaultPresetLoader.requestApply();   // the message thread reads nothing more from us
    }
}

//==============================================================================
bool KorvaneDelayAudioProcessor::isUmbrellaEnabled() const
{
    return getterReads.umbrellaEnable.on();
}

bool KorvaneDelayAudioProcessor::isEpoxyAutoReleaseEnabled() const
{
    return getterReads.epoxyAutoRelease.on();
}

int KorvaneDelayAudioProcessor::getMeterSource() const
{
    return getterReads.meterSource.index (3);
}

int KorvaneDelayAudioProcessor::getActiveChannelCount() const
{
    if (getBusCount (false) == 0)
        return 0;

    return juce::jlimit (0, kMaxChannels, getChannelCountOfBus (false, 0));
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KorvaneDelayAudioProcessor();
}
