#pragma once

#include <cmath>
#include <cstring>
#include "processor/PeakMagnitude.h"

/** Keeps NaN and infinity out of the render: where a sample enters the frame, where it is
    stored for later (the delay lines) and where it leaves the plug-in. Finite values pass
    unchanged. */
namespace NonFiniteGuard
{
/** x, or 0 when x is NaN or infinite. */
inline float orZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}

/** Replaces every NaN or infinite sample by 0; returns true when there was one. */
inline bool zeroSamples (float* x, int numSamples) noexcept
{
    // Without branches, so the loop runs several samples per instruction; a finite sample is
    // written back unchanged.
    int found = 0;

    for (int n = 0; n < numSamples; ++n)
    {
        const float v = x[n];
        const bool bad = ! (std::abs (v) <= 3.40282347e+38f);   // NaN fails every comparison
        x[n] = bad ? 0.0f : v;
        found |= (int) bad;
    }

    return found != 0;
}

/** zeroSamples, and the largest |x[n]| of the block it leaves (the value peakMagnitude gives
    for it). One read of the block, and no writes unless a sample was not finite: a finished
    output block is read once for the guard and the meter. */
inline float zeroSamplesAndPeak (float* x, int numSamples) noexcept
{
    bool found = false;
    const float peak = peakMagnitudeOf<true> (x, numSamples, &found);

    if (found)
        zeroSamples (x, numSamples);

    return peak;
}
} // namespace NonFiniteGuard
