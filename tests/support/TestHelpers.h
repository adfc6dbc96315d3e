#pragma once

#include "processor/PluginProcessor.h"
#include <juce_events/juce_events.h>
#include <memory>

namespace testing_support
{
/** The processor is tens of megabytes: always on the heap. */
inline std::unique_ptr<KorvaneDelayAudioProcessor> makeProcessor()
{
    return std::make_unique<KorvaneDelayAudioProcessor>();
}

/** Runs the message loop for a while so that timers and posted callbacks execute. */
inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Sets a parameter by real value as a host would. */
inline void setParam (KorvaneDelayAudioProcessor& p, const juce::String& id, float realValue)
{
    auto* param = p.apvts.getParameter (id);
    jassert (param != nullptr);
    param->setValueNotifyingHost (param->convertTo0to1 (realValue));
}
} // namespace testing_support
