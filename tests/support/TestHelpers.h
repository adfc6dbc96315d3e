#pragma once

#include "processor/PluginProcessor.h"
#include <juce_events/juce_events.h>
#include <gtest/gtest.h>
#include <atomic>
#include <limits>
#include <memory>

namespace testing_support
{
/** The processor is tens of megabytes: always on the heap. */
inline std::unique_ptr<KorvaneDelayAudioProcessor> makeProcessor()
{
    return std::make_unique<KorvaneDelayAudioProcessor>();
}

/** Runs the message loop until `done` holds, within a bound: a timer can be late on a busy
    machine, so a test waits for what it expects rather than for a fixed time. The bound is a
    ceiling on the clock only (the wait ends as soon as `done` holds), so it is generous. */
template <typename Condition>
void pumpUntil (Condition&& done, int maxMilliseconds = 10000)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + maxMilliseconds;

    while (! done() && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

/** Runs the message loop until a timer of `milliseconds`, started now, has fired: at least that
    long, and past every timer, delayed call and posted message that fell due by then (JUCE fires
    timers in the order they fall due), however late a busy machine runs them. For a test that
    lets the system's timers run, or checks that nothing happens in that time. */
inline void pumpMessages (int milliseconds)
{
    auto fired = std::make_shared<std::atomic<bool>> (false);
    juce::Timer::callAfterDelay (milliseconds, [fired] { fired->store (true); });
    pumpUntil ([&fired] { return fired->load(); }, milliseconds + 10000);
}

/** Runs the message loop until every message posted before this call has been delivered (the
    queue is first in, first out): for an asynchronous call (a posted click, a callAsync) whose
    effect shows in nothing else a test could wait for. */
inline void pumpPostedMessages (int maxMilliseconds = 10000)
{
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { delivered->store (true); });
    pumpUntil ([&delivered] { return delivered->load(); }, maxMilliseconds);
}

/** The parameter with this ID; a misspelt ID fails the running test (and gives nullptr)
    rather than crashing the whole run. */
inline juce::RangedAudioParameter* findParam (KorvaneDelayAudioProcessor& p, const juce::String& id)
{
    auto* param = p.apvts.getParameter (id);

    if (param == nullptr)
        ADD_FAILURE() << "no parameter with ID \"" << id << "\"";

    return param;
}

/** A parameter's real value as the processor reads it (its raw value); a misspelt ID fails the
    running test and gives NaN. */
inline float rawValue (KorvaneDelayAudioProcessor& p, const juce::String& id)
{
    if (auto* value = p.apvts.getRawParameterValue (id))
        return value->load();

    ADD_FAILURE() << "no parameter with ID \"" << id << "\"";
    return std::numeric_limits<float>::quiet_NaN();
}

/** Sets a parameter by real value as a host would. */
inline void setParam (KorvaneDelayAudioProcessor& p, const juce::String& id, float realValue)
{
    if (auto* param = findParam (p, id))
        param->setValueNotifyingHost (param->convertTo0to1 (realValue));
}

/** The processor's state as a host saves it. */
inline juce::MemoryBlock saveState (juce::AudioProcessor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}

/** Hands `blob` to the processor as a host restores a saved state. */
inline void restoreState (juce::AudioProcessor& p, const juce::MemoryBlock& blob)
{
    p.setStateInformation (blob.getData(), (int) blob.getSize());
}

/** The main input and output buses both set to `set`, as a host asks; true when accepted. */
inline bool setMainLayout (juce::AudioProcessor& p, const juce::AudioChannelSet& set)
{
    auto layout = p.getBusesLayout();
    layout.inputBuses.getReference (0) = set;
    layout.outputBuses.getReference (0) = set;
    return p.setBusesLayout (layout);
}

/** The main input and output buses set to `main` and the sidechain input to `sidechain`
    (disabled() for none), as a host asks; true when accepted. */
inline bool setMainAndSidechain (juce::AudioProcessor& p, const juce::AudioChannelSet& main,
                                 const juce::AudioChannelSet& sidechain)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (main);
    layout.inputBuses.add (sidechain);
    layout.outputBuses.add (main);
    return p.setBusesLayout (layout);
}
} // namespace testing_support
