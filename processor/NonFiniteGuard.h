#pragma once

#include <cmath>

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
    bool found = false;

    for (int n = 0; n < numSamples; ++n)
    {
        if (! std::isfinite (x[n]))
        {
            x[n] = 0.0f;
            found = true;
        }
    }

    return found;
}
} // namespace NonFiniteGuard
