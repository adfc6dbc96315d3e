// A plug-in wrapper on Linux runs its own message thread, while the host deletes the plug-in on
// the host's thread: a timer callback of ours may be under way on the message thread at that
// moment. The deletion must wait for it, and nothing of ours may run there afterwards.
#include "support/RenderTestSupport.h"
#include "support/BlockedMessageThread.h"
#include "processor/MessageThread.h"
#include "params/ParameterIds.h"
#include "processor/UndoHistoryManager.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace teardown_off_message_thread_test
{

using namespace testing_support;

namespace
{
/** Holds a timer callback on the message thread while the processor is deleted (or its timers
    shut down) on another thread. Process-wide, so that the callback reads nothing of what the
    deletion frees. */
struct CallbackTrap
{
    std::atomic<bool> armed { false }, entered { false }, tornDown { false };

    void holdHere()
    {
        if (! kvd_isMessageThread() || ! armed.exchange (false))
            return;

        entered.store (true);
        // A fixed hold: the teardown must not finish while the callback is held here. A slow
        // machine only makes the hold catch less, never fail a sound build.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (300);

        while (! tornDown.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        if (tornDown.load())
        {
            // The rest of this callback would run on freed memory or a stopped timer: stop here.
            std::fprintf (stderr, "FAILED: the timer was torn down while its callback ran\n");
            std::fflush (stderr);
            std::_Exit (1);
        }
    }
};

CallbackTrap trap;

void renderOne (KorvaneDelayAudioProcessor& p)
{
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    buffer.clear();
    p.processBlock (buffer, midi);
}

/** Arms the trap, lets the message thread run until a timer callback is held in it, runs
    `teardown` on another thread meanwhile, and pumps until it has finished. */
void tearDownOnHostThreadDuringCallback (std::function<void()> teardown)
{
    trap.entered.store (false);
    trap.tornDown.store (false);
    trap.armed.store (true);

    std::thread host ([&teardown]
    {
        // Waits for the callback to be held, within a bound (the timer can be late on a busy machine).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (! trap.entered.load() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        teardown();
        trap.tornDown.store (true);
    });

    pumpUntil ([] { return trap.tornDown.load(); }, 20000);
    host.join();
    trap.armed.store (false);
    EXPECT_TRUE (trap.entered.load()) << "the timer callback ran";
}

void deleteOnHostThreadDuringCallback (std::unique_ptr<KorvaneDelayAudioProcessor> p)
{
    tearDownOnHostThreadDuringCallback ([&p] { p.reset(); });
}

struct HoldingListener : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { trap.holdHere(); }
    void parameterGestureChanged (int, bool) override {}
};

/** Holds the parameter state's own timer while it copies a value into the state's tree. */
struct HoldingTreeListener : juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { trap.holdHere(); }
};
} // namespace

TEST (TeardownOffMessageThread, DeletionWaitsForAnUndoCaptureUnderWay)
{
    auto p = makeProcessor();
    auto& undo = *p->stateKeeping.undoHistory;
    undo.setClock ([] { trap.holdHere(); return juce::Time::getMillisecondCounter(); });

    // A host's edit arms a capture; the manager's timer takes it on the message thread.
    setParam (*p, ParameterIds::mix, 40.0f);
    deleteOnHostThreadDuringCallback (std::move (p));
}

TEST (TeardownOffMessageThread, AnUndoCaptureUnderWayCannotRestartTheTimerShutDownStopped)
{
    // The callback held here goes on to set its next poll: were the timer stopped before the
    // callback was waited out, that poll would start it again after shutDown had returned.
    auto p = makeProcessor();
    auto& undo = *p->stateKeeping.undoHistory;
    undo.setClock ([] { trap.holdHere(); return juce::Time::getMillisecondCounter(); });

    setParam (*p, ParameterIds::mix, 40.0f);
    tearDownOnHostThreadDuringCallback ([&undo] { undo.shutDown(); });
    EXPECT_FALSE (undo.isTimerRunning());
}

TEST (TeardownOffMessageThread, DeletionWaitsForAPadReversalUnderWay)
{
    static HoldingListener holding;
    auto p = makeRenderProcessor (2, 48000.0, 64);
    setPad (*p, 0, 0, 2);
    setPad (*p, 2, 0, 2);
    renderOne (*p);

    // Const-time switched off: the next block asks the message thread to reverse the pads.
    setParam (*p, ParameterIds::pitchConstTime, 0.0f);
    renderOne (*p);
    findParam (*p, ParameterIds::padOn (0, 0))->addListener (&holding);
    deleteOnHostThreadDuringCallback (std::move (p));
}

TEST (TeardownOffMessageThread, DeletionWaitsForTheParameterStateCopyingAValue)
{
    // JUCE's parameter state copies a host's value into its tree from a message-thread timer of
    // its own, which no gate of ours guards. The meter source is one no undo capture watches, so
    // the copy is the only thing that writes the tree here.
    static HoldingTreeListener holding;
    auto p = makeProcessor();
    p->apvts.state.addListener (&holding);
    setParam (*p, ParameterIds::meterSrc, 2.0f);
    deleteOnHostThreadDuringCallback (std::move (p));
}

TEST (TeardownOffMessageThread, DeletionEndsWhileTheThreadThatRunsMessagesWaitsForIt)
{
    // A host may run the message loop on its UI thread (JUCE's LV2 UI dispatches in the UI's
    // idle call) and then block that thread, dispatching nothing, until a worker has deleted
    // an instance. This thread is the message thread here and does just that.
    auto p = makeProcessor();
    pumpPostedMessages();

    EXPECT_TRUE (endsWhileTheMessageThreadWaits ([&p] { p.reset(); }))
        << "the deletion waited for the message thread, which was waiting for it";

    // What the deletion posted and gave up on does not hold the message thread once delivered.
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { delivered->store (true); });
    pumpUntil ([&delivered] { return delivered->load(); });
    EXPECT_TRUE (delivered->load()) << "the message thread stopped at what the deletion had posted";
}
} // namespace teardown_off_message_thread_test
