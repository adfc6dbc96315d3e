#pragma once

#include <cmath>
#include <cstring>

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
    float peak = 0.0f;
    int n = 0;
    bool found = false;

#if defined (__GNUC__)
    typedef float Lanes __attribute__ ((vector_size (16)));
    typedef int Bits __attribute__ ((vector_size (16)));

    if (numSamples >= 8)
    {
        Lanes most0 = {}, most1 = {};
        Bits bad = {};
        const Bits magnitudeBits = { 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff };
        const Lanes largest = { 3.40282347e+38f, 3.40282347e+38f, 3.40282347e+38f, 3.40282347e+38f };
        const Lanes zero = {};

        for (; n + 8 <= numSamples; n += 8)
        {
            Lanes v0, v1;
            std::memcpy (&v0, x + n, sizeof (Lanes));
            std::memcpy (&v1, x + n + 4, sizeof (Lanes));
            v0 = (Lanes) ((Bits) v0 & magnitudeBits);
            v1 = (Lanes) ((Bits) v1 & magnitudeBits);
            const Bits ok0 = v0 <= largest, ok1 = v1 <= largest;   // NaN fails every comparison
            bad |= ~ok0 | ~ok1;
            v0 = ok0 ? v0 : zero;
            v1 = ok1 ? v1 : zero;
            most0 = most0 < v0 ? v0 : most0;
            most1 = most1 < v1 ? v1 : most1;
        }

        for (int i = 0; i < 4; ++i)
        {
            peak = peak < most0[i] ? most0[i] : peak;
            peak = peak < most1[i] ? most1[i] : peak;
            found = found || bad[i] != 0;
        }
    }
#endif

    for (; n < numSamples; ++n)
    {
        const float v = std::abs (x[n]);
        const bool bad = ! (v <= 3.40282347e+38f);
        found = found || bad;
        peak = (! bad && peak < v) ? v : peak;
    }

    if (found)
        zeroSamples (x, numSamples);

    return peak;
}
} // namespace NonFiniteGuard
