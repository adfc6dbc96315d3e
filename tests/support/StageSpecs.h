#pragma once

#include "processor/StageLifecycle.h"

namespace testing_support
{
/** The longest time a delay store is built for when it must hold exactly `samples` samples at
    `rate` (the store rounds the time up to whole samples). */
inline double secondsFor (int samples, double rate)
{
    return ((double) samples - 0.5) / rate;
}

/** A delay store (the delay lines or the pre-delay rings) prepared for `channels` channels of
    exactly `length` samples at `rate`. */
template <typename Store>
void prepareStore (Store& store, int channels, int length, double rate = 48000.0)
{
    store = Store (secondsFor (length, rate));
    store.prepare ({ rate, 0, channels });
}
} // namespace testing_support
