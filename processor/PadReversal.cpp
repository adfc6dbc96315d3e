// Switching constant-time pitch off turns every active pad Reversed. The audio thread sees the
// switch and posts the parameter writes to the message thread.
#include "processor/PluginProcessor.h"
#include "processor/OrphanedTasks.h"

KorvaneDelayAudioProcessor::PadReversalPoster::PadReversalPoster (KorvaneDelayAudioProcessor& p)
    : guard (std::make_shared<PadReversalPostGuard>())
{
    guard->owner = &p;
}

KorvaneDelayAudioProcessor::PadReversalPoster::~PadReversalPoster()
{
    const juce::ScopedLock sl (guard->lock);
    guard->owner = nullptr;
}

void KorvaneDelayAudioProcessor::PadReversalPoster::post()
{
    juce::MessageManager::callAsync ([g = guard]
    {
        const juce::ScopedLock sl (g->lock);

        if (auto* p = g->owner)
        {
            // Switched back on before this ran: nothing to convert.
            if (p->params.pitchConstTimeParam != nullptr && p->params.pitchConstTimeParam->load() <= 0.5f)
                p->setAllActivePadsReversed();

            p->routing.padReversalPending.store (false, std::memory_order_relaxed);
        }
        else
        {
            OrphanedTasks::noteOne();
        }
    });
}

bool KorvaneDelayAudioProcessor::updateConstTimeState()
{
    const bool constTimeOff = params.pitchConstTimeParam != nullptr
                              && params.pitchConstTimeParam->load (std::memory_order_relaxed) <= 0.5f;

    if (constTimeOff && ! pitch.lastConstTimeOff)
    {
        // A restore or the editor may have asked to keep the pads as they are, once.
        if (! routing.suppressPadReversalOnce.exchange (false))
        {
            routing.padReversalPending.store (true, std::memory_order_relaxed);
            listening.padReversalPoster.post();
        }
    }

    if (! constTimeOff)
        routing.padReversalPending.store (false, std::memory_order_relaxed);

    return constTimeOff;
}

void KorvaneDelayAudioProcessor::setAllActivePadsReversed()
{
    for (int ch = 0; ch < kMaxChannels; ++ch)
        for (int t = 0; t < kMaxTaps; ++t)
            if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (padParamID (t, ch))))
                if (choice->getIndex() != 0)
                    choice->setValueNotifyingHost (choice->convertTo0to1 (1.0f));
}
