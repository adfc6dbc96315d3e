// Switching constant-time pitch off turns every active pad Reversed. The audio thread sees the
// switch and raises a flag; a message-thread timer makes the parameter writes.
#include "processor/PluginProcessor.h"
#include "processor/MessageThread.h"
#include "params/ParameterIds.h"

PadReversalPoster::PadReversalPoster (KorvaneDelayAudioProcessor& p)
    : owner (p)
{
    // The slow poll keeps running: the audio thread may not start a timer.
    startTimer (KorvaneDelayAudioProcessor::kPadReversalIdlePollMs);
}

PadReversalPoster::~PadReversalPoster()
{
    shutDown();
}

void PadReversalPoster::shutDown()
{
    // The gate first: a callback under way reads the timer's interval and may start it again,
    // so the timer is stopped only once no callback can touch it any more.
    callbackGate.close();
    stopTimer();
}

int KorvaneDelayAudioProcessor::getPadReversalPollIntervalMs() const noexcept
{
    return listening.padReversalPoster.getPollIntervalMs();
}

void PadReversalPoster::post() noexcept
{
    requested.store (true, std::memory_order_release);
}

void PadReversalPoster::cancel() noexcept
{
    requested.store (false, std::memory_order_release);
}

void PadReversalPoster::switchMoved (bool constTimeOff)
{
    // Only the message thread touches the timer (startTimer takes JUCE's timer lock).
    if (! constTimeOff || ! kvd_isMessageThread())
        return;

    fastPollsLeft = KorvaneDelayAudioProcessor::kPadReversalFastPolls;
    if (getTimerInterval() != KorvaneDelayAudioProcessor::kPadReversalFastPollMs)
        startTimer (KorvaneDelayAudioProcessor::kPadReversalFastPollMs);
}

void PadReversalPoster::setSlowPollTakenOver (bool takenOver)
{
    slowPollTakenOver = takenOver;
    // A fast poll under way finishes first and rests afterwards.
    if (! isTimerRunning() || getTimerInterval() == KorvaneDelayAudioProcessor::kPadReversalIdlePollMs)
        rest();
}

void PadReversalPoster::rest()
{
    if (slowPollTakenOver)
        stopTimer();
    else if (getTimerInterval() != KorvaneDelayAudioProcessor::kPadReversalIdlePollMs)
        startTimer (KorvaneDelayAudioProcessor::kPadReversalIdlePollMs);
}

void PadReversalPoster::service()
{
    if (requested.exchange (false, std::memory_order_acq_rel))
        carryOut();
}

void PadReversalPoster::timerCallback()
{
    const TimerCallbackGate::Pass pass (callbackGate);

    if (! pass.isOpen())
        return;

    const bool due = requested.exchange (false, std::memory_order_acq_rel);

    // Back to the slow poll once the request is carried out, or when none came (no audio running).
    if (getTimerInterval() != KorvaneDelayAudioProcessor::kPadReversalIdlePollMs && (due || --fastPollsLeft <= 0))
        rest();

    if (due)
        carryOut();
}

void PadReversalPoster::carryOut()
{
    // Switched back on before this ran: nothing to convert.
    if (owner.apvts.getRawParameterValue (ParameterIds::pitchConstTime)->load() <= 0.5f)
        owner.setAllActivePadsReversed();

    owner.routing.padReversalPending.store (false, std::memory_order_relaxed);
}

void KorvaneDelayAudioProcessor::setAllActivePadsReversed()
{
    for (int ch = 0; ch < kMaxChannels; ++ch)
        for (int t = 0; t < kMaxTaps; ++t)
            if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (ParameterIds::padOn (t, ch))))
                if (choice->getIndex() != 0)
                    choice->setValueNotifyingHost (choice->convertTo0to1 (1.0f));
}
