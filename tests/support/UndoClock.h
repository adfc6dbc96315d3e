#pragma once

#include "processor/UndoHistoryManager.h"

namespace testing_support
{
/** Runs an undo history on a clock the test moves: its timer is ticked by hand, every 10 ms of
    fake time, exactly as JUCE would tick it. A fixture inherits it and attaches its processor's
    history in SetUp. */
class ManualUndoClock
{
protected:
    explicit ManualUndoClock (juce::uint32 startMs) : nowMs (startMs) {}

    void attachClock (UndoHistoryManager& history)
    {
        clocked = &history;
        history.setClock ([this] { return nowMs; });
    }

    /** Moves the clock on by `ms`, ticking the timer every 10 ms. */
    void advance (int ms)
    {
        for (int t = 0; t < ms; t += 10)
        {
            nowMs += 10;
            clocked->timerCallback();
        }
    }

    juce::uint32 nowMs;

private:
    UndoHistoryManager* clocked = nullptr;
};
} // namespace testing_support
