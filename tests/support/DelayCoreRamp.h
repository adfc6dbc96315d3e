#pragma once

#include "processor/DelayCore.h"
#include "support/StageSpecs.h"

namespace testing_support
{
/** Prepares a one-channel core of `lineLength` samples and writes `before` samples of a ramp
    (1 + n into the line, 0.5 - n into the repeat store), clearing it after the first
    `clearAfter` of them when that is not -1: a line whose every sample tells where it came from. */
inline void writeRampIntoCore (DelayCore& core, int lineLength, int before, int clearAfter)
{
    prepareStore (core, 1, lineLength);

    for (int n = 0; n < before; ++n)
    {
        if (n == clearAfter)
            core.reset();

        const int w = core.getWritePos (0);
        core.write (0, w, 1.0f + (float) n);
        core.writeRepeat (0, w, 0.5f - (float) n);
        core.advance (0);
    }
}
} // namespace testing_support
