// Switching constant-time pitch off turns every active pad Reversed. The audio thread sees the
// switch and raises a flag; a message-thread timer makes the parameter writes.
#include "processor/PluginProcessor.h"
#include "processor/ParameterIds.h"

PadReversalPoster::PadReversalPoster (KorvaneDelayAudioProcessor& p)
    : owner (p)
{
    // The poll is cheap and keeps running: the audio thread may not start a timer.
    startTimer (10);
}

PadReversalPoster::~PadReversalPoster()
{
    stopTimer();
}

void PadReversalPoster::post() noexcept
{
    requested.store (true, std::memory_order_release);
}

void PadReversalPoster::cancel() noexcept
{
    requested.store (false, std::memory_order_release);
}

void PadReversalPoster::timerCallback()
{
    if (! requested.exchange (false, std::memory_order_acq_rel))
        return;

    // Switched back on before this ran: nothing to convert.
    if (owner.apvts.getRawParameterValue (ParameterIds::pitchConstTime)->load() <= 0.5f)
        owner.setAllActivePadsReversed();

    owner.routing.padReversalPending.store (false, std::memory_order_relaxed);
}

void KorvaneDelayAudioProcessor::setAllActivePadsReversed()
{
    for (int ch = 0; ch < kMaxChannels; ++ch)
        for (int t = 0; t < kMaxTaps; ++t)
            if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (padParamID (t, ch))))
                if (choice->getIndex() != 0)
                    choice->setValueNotifyingHost (choice->convertTo0to1 (1.0f));
}
