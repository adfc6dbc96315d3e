#include "processor/TapSpanSum.h"

#if defined (__GNUC__)
namespace
{
// Eight floats; element-wise arithmetic, so each lane rounds as a scalar would.
typedef float Lanes __attribute__ ((vector_size (32)));
} // namespace

// x86-64 machines with AVX2 run eight lanes per instruction instead of four. AVX2 has no fused
// multiply-add (that is the FMA extension, not asked for here), so every product and sum is
// rounded as in the plain code: the same bits.
#if defined (__x86_64__) && ! defined (__clang__) && defined (__linux__)
__attribute__ ((target_clones ("avx2", "default")))
#endif
void TapSpanSum::sum (const float* const* taps, const float* gains, int numTaps, float* dest, int numSamples) noexcept
{
    int j0 = 0;

    // 32 samples at a time: their four running sums stay in registers while every tap adds.
    for (; j0 + 32 <= numSamples; j0 += 32)
    {
        Lanes a0 = {}, a1 = {}, a2 = {}, a3 = {};

        for (int t = 0; t < numTaps; ++t)
        {
            const float g = gains[t];
            const float* x = taps[t] + j0;
            Lanes x0, x1, x2, x3;   // any float address: copied, not cast
            __builtin_memcpy (&x0, x, sizeof (Lanes));
            __builtin_memcpy (&x1, x + 8, sizeof (Lanes));
            __builtin_memcpy (&x2, x + 16, sizeof (Lanes));
            __builtin_memcpy (&x3, x + 24, sizeof (Lanes));
            a0 += g * x0;
            a1 += g * x1;
            a2 += g * x2;
            a3 += g * x3;
        }

        __builtin_memcpy (dest + j0, &a0, sizeof (Lanes));
        __builtin_memcpy (dest + j0 + 8, &a1, sizeof (Lanes));
        __builtin_memcpy (dest + j0 + 16, &a2, sizeof (Lanes));
        __builtin_memcpy (dest + j0 + 24, &a3, sizeof (Lanes));
    }

    for (int j = j0; j < numSamples; ++j)
    {
        float a = 0.0f;

        for (int t = 0; t < numTaps; ++t)
            a += gains[t] * taps[t][j];

        dest[j] = a;
    }
}
#else
void TapSpanSum::sum (const float* const* taps, const float* gains, int numTaps, float* dest, int numSamples) noexcept
{
    for (int j = 0; j < numSamples; ++j)
    {
        float a = 0.0f;

        for (int t = 0; t < numTaps; ++t)
            a += gains[t] * taps[t][j];

        dest[j] = a;
    }
}
#endif
