#include "processor/TapSpanSum.h"
#include "processor/CpuFeatures.h"

namespace
{
/** The samples the vector loop leaves over, and the whole sum where there is no vector loop. */
inline void sumTail (const float* const* taps, const float* gains, int numTaps, float* dest, int from,
                     int numSamples) noexcept
{
    for (int j = from; j < numSamples; ++j)
    {
        float a = 0.0f;

        for (int t = 0; t < numTaps; ++t)
            a += gains[t] * taps[t][j];

        dest[j] = a;
    }
}

#if defined (__GNUC__)
/** Element-wise arithmetic on W floats, so each lane rounds as the scalar sum would; the four
    running sums of a group of 4 x W samples stay in registers while every tap adds to them.
    Loads and stores are copies, so any float address will do. Always inlined, so it takes the
    instruction set of the function it is written into. */
template <int W>
__attribute__ ((always_inline)) inline void sumLanes (const float* const* taps, const float* gains, int numTaps,
                                                      float* dest, int numSamples) noexcept
{
    typedef float Lanes __attribute__ ((vector_size (W * 4)));
    int j0 = 0;

    for (; j0 + 4 * W <= numSamples; j0 += 4 * W)
    {
        Lanes a0 = {}, a1 = {}, a2 = {}, a3 = {};

        for (int t = 0; t < numTaps; ++t)
        {
            const float g = gains[t];
            const float* x = taps[t] + j0;
            Lanes x0, x1, x2, x3;
            __builtin_memcpy (&x0, x, sizeof (Lanes));
            __builtin_memcpy (&x1, x + W, sizeof (Lanes));
            __builtin_memcpy (&x2, x + 2 * W, sizeof (Lanes));
            __builtin_memcpy (&x3, x + 3 * W, sizeof (Lanes));
            a0 += g * x0;
            a1 += g * x1;
            a2 += g * x2;
            a3 += g * x3;
        }

        __builtin_memcpy (dest + j0, &a0, sizeof (Lanes));
        __builtin_memcpy (dest + j0 + W, &a1, sizeof (Lanes));
        __builtin_memcpy (dest + j0 + 2 * W, &a2, sizeof (Lanes));
        __builtin_memcpy (dest + j0 + 3 * W, &a3, sizeof (Lanes));
    }

    sumTail (taps, gains, numTaps, dest, j0, numSamples);
}

void sumFourWide (const float* const* taps, const float* gains, int numTaps, float* dest, int numSamples) noexcept
{
    sumLanes<4> (taps, gains, numTaps, dest, numSamples);
}

 #if defined (__x86_64__)
// Eight lanes per instruction where the processor has AVX2. AVX2 brings no fused multiply-add
// (that is the FMA extension, not asked for here), so every product and sum rounds as in the
// four-wide code: the same bits.
__attribute__ ((target ("avx2")))
void sumEightWide (const float* const* taps, const float* gains, int numTaps, float* dest, int numSamples) noexcept
{
    sumLanes<8> (taps, gains, numTaps, dest, numSamples);
}
 #endif
#endif
} // namespace

void TapSpanSum::sum (const float* const* taps, const float* gains, int numTaps, float* dest, int numSamples) noexcept
{
#if defined (__GNUC__)
 #if defined (__x86_64__)
    if (CpuFeatures::avx2)
    {
        sumEightWide (taps, gains, numTaps, dest, numSamples);
        return;
    }
 #endif
    sumFourWide (taps, gains, numTaps, dest, numSamples);
#else
    sumTail (taps, gains, numTaps, dest, 0, numSamples);
#endif
}
