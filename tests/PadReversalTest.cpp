// Switching constant-time pitch off turns every active pad Reversed, on the message thread.
#include "support/RenderTestSupport.h"
#include "processor/OrphanedTasks.h"
#include "params/ParameterIds.h"
#include <thread>

namespace pad_reversal_test
{

using namespace testing_support;

namespace
{
int padIndex (KorvaneDelayAudioProcessor& p, int tap, int ch)
{
    return (int) p.apvts.getRawParameterValue (ParameterIds::padOn (tap, ch))->load();
}

void renderOne (KorvaneDelayAudioProcessor& p)
{
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    buffer.clear();
    p.processBlock (buffer, midi);
}

/** For checks that nothing is converted: waits until the poll is back at rest (a fast poll
    either carried a request out or ran out of polls), then lets the slow poll run a few times.
    That last wait is past three slow polls on purpose: nothing is expected to happen in it. */
void letThePollRun (KorvaneDelayAudioProcessor& p)
{
    using P = KorvaneDelayAudioProcessor;
    pumpUntil ([&] { return p.getPadReversalPollIntervalMs() == P::kPadReversalIdlePollMs; });
    pumpMessages (3 * P::kPadReversalIdlePollMs);
}

/** Pads T1/C1 Normal, T2/C2 Off, T3/C1 Reversed (tap and channel counted from 1). */
std::unique_ptr<KorvaneDelayAudioProcessor> makeWithPads()
{
    auto p = makeRenderProcessor (2, 48000.0, 64);
    setPad (*p, 0, 0, 2);
    setPad (*p, 1, 1, 0);
    setPad (*p, 2, 0, 1);
    renderOne (*p);
    return p;
}
} // namespace

TEST (PadReversal, SwitchingConstTimeOffReversesActivePadsOnTheMessageThread)
{
    auto p = makeWithPads();

    setParam (*p, ParameterIds::pitchConstTime, 0.0f);
    renderOne (*p);
    EXPECT_TRUE (p->routing.padReversalPending.load());   // every sounding tap plays Reversed meanwhile
    EXPECT_EQ (padIndex (*p, 0, 0), 2);            // nothing written on the audio thread

    pumpUntil ([&] { return ! p->routing.padReversalPending.load(); });
    EXPECT_FALSE (p->routing.padReversalPending.load());
    EXPECT_EQ (padIndex (*p, 0, 0), 1);
    EXPECT_EQ (padIndex (*p, 1, 1), 0);
    EXPECT_EQ (padIndex (*p, 2, 0), 1);

    // Switching it on again restores nothing.
    setParam (*p, ParameterIds::pitchConstTime, 1.0f);
    renderOne (*p);
    letThePollRun (*p);
    EXPECT_EQ (padIndex (*p, 0, 0), 1);
}

TEST (PadReversal, CasesThatConvertNothing)
{
    // A restore (or the editor) asked to keep the pads once.
    {
        auto p = makeWithPads();
        p->routing.suppressPadReversalOnce.store (true);
        setParam (*p, ParameterIds::pitchConstTime, 0.0f);
        renderOne (*p);
        letThePollRun (*p);
        EXPECT_FALSE (p->routing.suppressPadReversalOnce.load());
        EXPECT_FALSE (p->routing.padReversalPending.load());
        EXPECT_EQ (padIndex (*p, 0, 0), 2);
    }

    // Off and on again between two blocks: no block sees the switch.
    {
        auto p = makeWithPads();
        setParam (*p, ParameterIds::pitchConstTime, 0.0f);
        setParam (*p, ParameterIds::pitchConstTime, 1.0f);
        renderOne (*p);
        letThePollRun (*p);
        EXPECT_EQ (padIndex (*p, 0, 0), 2);
    }

    // Switched back on before the posted task ran: it only clears the pending flag.
    {
        auto p = makeWithPads();
        setParam (*p, ParameterIds::pitchConstTime, 0.0f);
        renderOne (*p);
        setParam (*p, ParameterIds::pitchConstTime, 1.0f);
        pumpUntil ([&] { return ! p->routing.padReversalPending.load(); });
        letThePollRun (*p);
        EXPECT_EQ (padIndex (*p, 0, 0), 2);
        EXPECT_FALSE (p->routing.padReversalPending.load());
    }
}

// The request lives in the processor (a flag its own timer polls): nothing is left queued
// behind a processor that is gone.
TEST (PadReversal, ProcessorDeletedWithAConversionPendingLeavesNothingToRun)
{
    auto p = makeWithPads();
    setParam (*p, ParameterIds::pitchConstTime, 0.0f);
    renderOne (*p);
    ASSERT_TRUE (p->routing.padReversalPending.load());
    const int orphansBefore = OrphanedTasks::total();
    p.reset();
    pumpMessages (3 * KorvaneDelayAudioProcessor::kPadReversalIdlePollMs);   // nothing may run in it
    EXPECT_EQ (OrphanedTasks::total(), orphansBefore);
}

// The block that sees the switch hands the conversion over without allocating (a posted
// message would allocate, take the queue's lock and write to its socket).
TEST (PadReversal, TheBlockThatSeesTheSwitchAllocatesNothing)
{
    auto p = makeWithPads();
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    buffer.clear();
    setParam (*p, ParameterIds::pitchConstTime, 0.0f);

    {
        ScopedAllocationCounter counter;
        p->processBlock (buffer, midi);
        EXPECT_EQ (counter.count(), 0u);
    }

    EXPECT_TRUE (p->routing.padReversalPending.load());
    pumpUntil ([&] { return ! p->routing.padReversalPending.load(); });
    EXPECT_EQ (padIndex (*p, 0, 0), 1);
}

TEST (PadReversal, RestoredStateWithConstTimeOffConvertsNothing)
{
    auto source = makeWithPads();
    setParam (*source, ParameterIds::pitchConstTime, 0.0f);
    source->routing.suppressPadReversalOnce.store (true);   // keep the source's own pads as they are
    juce::MemoryBlock saved;
    source->getStateInformation (saved);

    auto p = makeWithPads();
    p->setStateInformation (saved.getData(), (int) saved.getSize());
    renderOne (*p);
    letThePollRun (*p);

    EXPECT_FALSE (p->routing.padReversalPending.load());
    EXPECT_EQ (padIndex (*p, 0, 0), 2);
}

// An instance at rest hardly wakes the message thread: the poll is slow until the switch is
// turned off on the message thread, fast until that request is carried out, then slow again.
TEST (PadReversal, ThePollRunsFastOnlyWhileAReversalIsExpected)
{
    using P = KorvaneDelayAudioProcessor;
    auto p = makeWithPads();
    pumpMessages (30);   // the poll must not speed up at rest in it
    EXPECT_GE (p->getPadReversalPollIntervalMs(), 3 * P::kPadReversalFastPollMs);

    setParam (*p, ParameterIds::pitchConstTime, 0.0f);
    EXPECT_EQ (p->getPadReversalPollIntervalMs(), P::kPadReversalFastPollMs);
    renderOne (*p);
    pumpUntil ([&] { return padIndex (*p, 0, 0) == 1; });
    EXPECT_EQ (padIndex (*p, 0, 0), 1);
    EXPECT_EQ (p->getPadReversalPollIntervalMs(), P::kPadReversalIdlePollMs);

    // Switched off with no audio running: the fast poll gives up after a while.
    setParam (*p, ParameterIds::pitchConstTime, 1.0f);
    setParam (*p, ParameterIds::pitchConstTime, 0.0f);
    EXPECT_EQ (p->getPadReversalPollIntervalMs(), P::kPadReversalFastPollMs);
    pumpUntil ([&] { return p->getPadReversalPollIntervalMs() == P::kPadReversalIdlePollMs; });
    EXPECT_EQ (p->getPadReversalPollIntervalMs(), P::kPadReversalIdlePollMs);
}

// A host that moves the switch on its own thread: the slow poll carries the reversal out.
TEST (PadReversal, ASwitchFromAHostThreadIsCarriedOutByTheSlowPoll)
{
    using P = KorvaneDelayAudioProcessor;
    auto p = makeWithPads();
    std::thread host ([&] { setParam (*p, ParameterIds::pitchConstTime, 0.0f); renderOne (*p); });
    host.join();
    EXPECT_TRUE (p->routing.padReversalPending.load());
    EXPECT_EQ (p->getPadReversalPollIntervalMs(), P::kPadReversalIdlePollMs);

    pumpUntil ([&] { return ! p->routing.padReversalPending.load(); });
    EXPECT_FALSE (p->routing.padReversalPending.load());
    EXPECT_EQ (padIndex (*p, 0, 0), 1);
    EXPECT_EQ (padIndex (*p, 2, 0), 1);
}
} // namespace pad_reversal_test
