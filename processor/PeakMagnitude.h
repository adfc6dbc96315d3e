#pragma once

#include <cmath>
#include <cstring>

/** The largest |x[n]| of a block in one pass of four-wide maxima held in registers. With
    SkipNonFinite, NaN and infinite samples are left out of the peak and reported through
    `nonFinite` (the output guard reads the block once for itself and the meter). */
template <bool SkipNonFinite>
inline float peakMagnitudeOf (const float* x, int numSamples, bool* nonFinite = nullptr) noexcept
{
    float peak = 0.0f;
    int n = 0;
    [[maybe_unused]] bool found = false;

#if defined (__GNUC__)
    // Four lanes: the width every x86-64 and ARM64 machine has in plain builds (a wider type
    // would be split through memory there).
    typedef float Lanes __attribute__ ((vector_size (16)));
    typedef int Bits __attribute__ ((vector_size (16)));

    if (numSamples >= 8)
    {
        Lanes most0 = {}, most1 = {};
        [[maybe_unused]] Bits bad = {};
        const Bits magnitudeBits = { 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff };
        [[maybe_unused]] const Lanes largest = { 3.40282347e+38f, 3.40282347e+38f, 3.40282347e+38f, 3.40282347e+38f };
        [[maybe_unused]] const Lanes zero = {};

        for (; n + 8 <= numSamples; n += 8)
        {
            Lanes v0, v1;
            std::memcpy (&v0, x + n, sizeof (Lanes));
            std::memcpy (&v1, x + n + 4, sizeof (Lanes));
            v0 = (Lanes) ((Bits) v0 & magnitudeBits);
            v1 = (Lanes) ((Bits) v1 & magnitudeBits);

            if constexpr (SkipNonFinite)
            {
                const Bits ok0 = v0 <= largest, ok1 = v1 <= largest;   // NaN fails every comparison
                bad |= ~ok0 | ~ok1;
                v0 = ok0 ? v0 : zero;
                v1 = ok1 ? v1 : zero;
            }

            most0 = most0 < v0 ? v0 : most0;
            most1 = most1 < v1 ? v1 : most1;
        }

        for (int i = 0; i < 4; ++i)
        {
            peak = peak < most0[i] ? most0[i] : peak;
            peak = peak < most1[i] ? most1[i] : peak;

            if constexpr (SkipNonFinite)
                found = found || bad[i] != 0;
        }
    }
#endif

    for (; n < numSamples; ++n)
    {
        if constexpr (SkipNonFinite)
        {
            const float v = std::abs (x[n]);
            const bool bad = ! (v <= 3.40282347e+38f);
            found = found || bad;
            peak = (! bad && peak < v) ? v : peak;
        }
        else
        {
            const float v = x[n] < 0.0f ? -x[n] : x[n];
            peak = peak < v ? v : peak;
        }
    }

    if constexpr (SkipNonFinite)
        if (nonFinite != nullptr)
            *nonFinite = found;

    return peak;
}

/** The largest |x[n]| of a block, for finite samples the same value as the larger magnitude
    of JUCE's findMinAndMax (which the meters and input peaks used). */
inline float peakMagnitude (const float* x, int numSamples) noexcept
{
    return peakMagnitudeOf<false> (x, numSamples);
}
