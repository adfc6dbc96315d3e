#pragma once

#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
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

/** The largest magnitude a recursive stage's state (a filter's, an envelope's) may hold before
    it counts as broken: far above any signal that reaches it, yet far enough below the float
    range that a state on its way to infinity (an input burst at the largest float through a
    boost) is caught before it gets there. */
inline constexpr float kStateLimit = 1.0e15f;

/** True when all n values are finite and within kStateLimit. One pass without branches, so the
    per-block check of a stage's state costs a few instructions per value. */
template <typename T>
inline bool statesSound (const T* x, std::size_t n) noexcept
{
    bool sound = true;

    for (std::size_t i = 0; i < n; ++i)
        sound &= std::abs (x[i]) <= (T) kStateLimit;   // NaN fails the compare

    return sound;
}

/** statesSound over a plain array of float or double (std::array or a C array). */
template <typename Array>
inline bool statesSound (const Array& a) noexcept
{
    return statesSound (std::data (a), std::size (a));
}

/** statesSound for a single value. */
template <typename T>
inline bool stateSound (T x) noexcept
{
    return std::abs (x) <= (T) kStateLimit;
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
