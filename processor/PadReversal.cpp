// Constant-time pitch switch: the const-time-off flag of the block.
#include "processor/PluginProcessor.h"

bool KorvaneDelayAudioProcessor::updateConstTimeState()
{
    const bool constTimeOff = pitchConstTimeParam != nullptr
                              && pitchConstTimeParam->load (std::memory_order_relaxed) <= 0.5f;

    if (! constTimeOff)
        padReversalPending.store (false, std::memory_order_relaxed);

    return constTimeOff;
}
