#include "support/PresetTestSupport.h"
#include "support/UndoClock.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <thread>

namespace undo_history_test
{

using namespace testing_support;

namespace
{
/** A processor whose undo history runs on a clock the test moves; the timer is ticked by hand,
    every 10 ms of fake time, exactly as JUCE would tick it. */
class UndoHistoryTest : public ::testing::Test, protected ManualUndoClock
{
protected:
    // Close to the wrap of the 32-bit counter, so due times are compared across it.
    UndoHistoryTest() : ManualUndoClock (0xffffff00u) {}

    void SetUp() override { attachClock (undo()); }

    UndoHistoryManager& undo() { return *p->stateKeeping.undoHistory; }

    float delay() { return getReal (*p, ParameterIds::delayMs); }

    /** Sets DELAY_MS and lets the capture fall due: one new entry. */
    void commitDelay (float ms)
    {
        setParam (*p, ParameterIds::delayMs, ms);
        advance (300);
    }

    std::unique_ptr<KorvaneDelayAudioProcessor> p = makeProcessor();
};
} // namespace

TEST_F (UndoHistoryTest, SeedOnlyAndUnwatchedChangesAddNothing)
{
    EXPECT_EQ (undo().getNumSnapshots(), 1);
    EXPECT_EQ (undo().getWatchedParameterIds().size(), 106);
    EXPECT_TRUE (undo().getWatchedParameterIds().contains (ParameterIds::pgfdChGroup (15)));

    undo().requestUndo();
    EXPECT_EQ (undo().getPendingSteps(), 0);
    EXPECT_FALSE (undo().isBusy());

    undo().requestRedo();
    EXPECT_EQ (undo().getPendingSteps(), 0);

    setParam (*p, ParameterIds::meterSrc, 2.0f);
    EXPECT_FALSE (undo().isArmed());
    advance (400);
    EXPECT_EQ (undo().getNumSnapshots(), 1);
}

TEST_F (UndoHistoryTest, IndexedFamiliesArmThroughTheProcessorsListener)
{
    setParam (*p, ParameterIds::chGainDb (3), -6.0f);
    EXPECT_TRUE (undo().isArmed());
    advance (300);
    EXPECT_EQ (undo().getNumSnapshots(), 2);
}

TEST_F (UndoHistoryTest, BurstOfChangesIsOneEntryTakenAfterTheQuietTime)
{
    // Two seconds of knob movement, a change every 5 ms.
    for (int i = 0; i < 400; ++i)
    {
        setParam (*p, ParameterIds::delayMs, 100.0f + (float) i);
        nowMs += 5;
        if (i % 2 == 1)
            undo().timerCallback();
    }

    EXPECT_EQ (undo().getNumSnapshots(), 1);
    advance (240);
    EXPECT_EQ (undo().getNumSnapshots(), 1);
    advance (20);
    EXPECT_EQ (undo().getNumSnapshots(), 2);
    EXPECT_FALSE (undo().isBusy());
}

TEST_F (UndoHistoryTest, QuickClicksAreAppliedTogetherAfterTheLastClick)
{
    const float seed = delay();
    commitDelay (100.0f);
    commitDelay (200.0f);
    commitDelay (300.0f);
    ASSERT_EQ (undo().getNumSnapshots(), 4);

    undo().requestUndo();
    advance (100);
    undo().requestUndo();
    advance (100);
    undo().requestUndo();
    advance (170);
    EXPECT_FLOAT_EQ (delay(), 300.0f);   // nothing applied before 180 ms after the last click
    EXPECT_EQ (undo().getPendingSteps(), 3);

    advance (20);
    EXPECT_FLOAT_EQ (delay(), seed);
    EXPECT_EQ (undo().getNumSnapshots(), 1);
    EXPECT_EQ (undo().getNumRedoSnapshots(), 3);

    // Changes made by the applications themselves add no entry.
    advance (500);
    EXPECT_EQ (undo().getNumSnapshots(), 1);
    EXPECT_FALSE (undo().isArmed());

    // Undo, redo, undo, redo move through the same states.
    undo().requestRedo();
    advance (200);
    EXPECT_FLOAT_EQ (delay(), 100.0f);
    undo().requestRedo();
    advance (200);
    EXPECT_FLOAT_EQ (delay(), 200.0f);
    undo().requestUndo();
    advance (200);
    EXPECT_FLOAT_EQ (delay(), 100.0f);
    EXPECT_EQ (undo().getNumRedoSnapshots(), 2);
}

TEST_F (UndoHistoryTest, UndoThenRedoWithinTheDelayAppliesNothing)
{
    commitDelay (100.0f);
    commitDelay (200.0f);
    commitDelay (300.0f);

    struct Case { const char* name; bool redoAvailable; };

    // With and without an earlier undo on the redo list: a redo click cancels the pending undo
    // either way, so the pair never changes anything.
    for (auto c : { Case { "empty redo list", false }, Case { "redo list in use", true } })
    {
        if (c.redoAvailable)
        {
            undo().requestUndo();
            advance (200);
            ASSERT_FLOAT_EQ (delay(), 200.0f);
        }

        const float shown = delay();
        const int undoEntries = undo().getNumSnapshots();
        const int redoEntries = undo().getNumRedoSnapshots();

        undo().requestUndo();
        advance (50);
        undo().requestRedo();
        EXPECT_EQ (undo().getPendingSteps(), 0) << c.name;

        advance (10);
        EXPECT_FALSE (undo().isBusy()) << c.name;
        advance (500);
        EXPECT_FLOAT_EQ (delay(), shown) << c.name;
        EXPECT_EQ (undo().getNumSnapshots(), undoEntries) << c.name;
        EXPECT_EQ (undo().getNumRedoSnapshots(), redoEntries) << c.name;
    }

    // And the other way round: redo then undo.
    undo().requestRedo();
    advance (50);
    undo().requestUndo();
    EXPECT_EQ (undo().getPendingSteps(), 0);
    advance (500);
    EXPECT_FLOAT_EQ (delay(), 200.0f);
}

TEST_F (UndoHistoryTest, ChangeAfterUndoEmptiesRedo)
{
    commitDelay (100.0f);
    commitDelay (200.0f);
    undo().requestUndo();
    advance (200);
    ASSERT_EQ (undo().getNumRedoSnapshots(), 1);

    commitDelay (150.0f);
    EXPECT_EQ (undo().getNumRedoSnapshots(), 0);

    undo().requestRedo();
    EXPECT_EQ (undo().getPendingSteps(), 0);
}

TEST_F (UndoHistoryTest, ClickWhileACaptureIsArmedUndoesExactlyTheLastEdit)
{
    commitDelay (100.0f);
    setParam (*p, ParameterIds::delayMs, 200.0f);   // still inside its 250 ms quiet time
    advance (50);

    undo().requestUndo();
    advance (200);
    EXPECT_FLOAT_EQ (delay(), 100.0f);

    // The late capture does not wipe the redo list: the edit comes back.
    advance (500);
    EXPECT_EQ (undo().getNumRedoSnapshots(), 1);
    undo().requestRedo();
    advance (200);
    EXPECT_FLOAT_EQ (delay(), 200.0f);
}

TEST_F (UndoHistoryTest, TheOldestEntryIsEvictedAfter512)
{
    // Entry k holds DELAY_MS = 10 + k; the seed holds the default.
    for (int k = 1; k <= 512; ++k)
    {
        p->apvts.getParameter (ParameterIds::delayMs)->setValueNotifyingHost (
            p->apvts.getParameter (ParameterIds::delayMs)->convertTo0to1 (10.0f + (float) k));
        advance (260);
    }

    EXPECT_EQ (undo().getNumSnapshots(), 512);

    // Undo as far as possible: the seed is gone, entry 1 is the oldest.
    for (int i = 0; i < 600; ++i)
        undo().requestUndo();

    EXPECT_EQ (undo().getPendingSteps(), 600);
    advance (200);
    EXPECT_FLOAT_EQ (delay(), 11.0f);
    EXPECT_EQ (undo().getNumSnapshots(), 1);
    EXPECT_EQ (undo().getNumRedoSnapshots(), 511);
}

TEST_F (UndoHistoryTest, ArmingFromAnotherThreadOnlyStoresAtomics)
{
    // At rest the poll is slow: an idle instance hardly wakes the message thread.
    const int idleInterval = undo().getTimerInterval();
    ASSERT_GE (idleInterval, 100);

    std::thread automation ([this] { setParam (*p, ParameterIds::mix, 40.0f); });
    automation.join();

    EXPECT_TRUE (undo().isArmed());
    EXPECT_EQ (undo().getTimerInterval(), idleInterval);   // the other thread left the timer alone

    advance (10);
    EXPECT_EQ (undo().getTimerInterval(), 10);             // the message-thread tick took over
    advance (300);
    EXPECT_EQ (undo().getNumSnapshots(), 2);
    EXPECT_EQ (undo().getTimerInterval(), idleInterval);
}

TEST_F (UndoHistoryTest, TheRealTimerTakesTheCapture)
{
    undo().setClock ([] { return juce::Time::getMillisecondCounter(); });
    setParam (*p, ParameterIds::mix, 40.0f);
    pumpUntil ([this] { return undo().getNumSnapshots() >= 2; });
    EXPECT_EQ (undo().getNumSnapshots(), 2);
}
} // namespace undo_history_test
