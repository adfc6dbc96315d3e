#pragma once

#include <cstring>

/** The largest |x[n]| of a block, for finite samples the same value as the larger magnitude
    of JUCE's findMinAndMax (which the meters and input peaks used), in one pass of four-wide
    maxima held in registers. */
inline float peakMagnitude (const float* x, int numSamples) noexcept
{
    float peak = 0.0f;
    int n = 0;

#if defined (__GNUC__)
    // Four lanes: the width every x86-64 and ARM64 machine has in plain builds (a wider type
    // would be split through memory there).
    typedef float Lanes __attribute__ ((vector_size (16)));
    typedef int Bits __attribute__ ((vector_size (16)));

    if (numSamples >= 8)
    {
        Lanes most0 = {}, most1 = {};
        const Bits magnitudeBits = { 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff };

        for (; n + 8 <= numSamples; n += 8)
        {
            Lanes v0, v1;
            std::memcpy (&v0, x + n, sizeof (Lanes));
            std::memcpy (&v1, x + n + 4, sizeof (Lanes));
            v0 = (Lanes) ((Bits) v0 & magnitudeBits);
            v1 = (Lanes) ((Bits) v1 & magnitudeBits);
            most0 = most0 < v0 ? v0 : most0;
            most1 = most1 < v1 ? v1 : most1;
        }

        for (int i = 0; i < 4; ++i)
        {
            peak = peak < most0[i] ? most0[i] : peak;
            peak = peak < most1[i] ? most1[i] : peak;
        }
    }
#endif

    for (; n < numSamples; ++n)
    {
        const float v = x[n] < 0.0f ? -x[n] : x[n];
        peak = peak < v ? v : peak;
    }

    return peak;
}
