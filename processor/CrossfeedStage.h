#pragma once

#include <algorithm>
#include <cmath>

/** The crossfeed between the delay inputs: a shared signal made of all (pre-delayed, gained)
    input channels, summed so that fully correlated inputs give their average (1/m) and
    uncorrelated ones keep their power (1/sqrt(m)). Channels at or below 1e-5, or not finite,
    are left out of the count.

    A function of one sample's channels with no state, so it has no lifecycle to give. */
struct CrossfeedStage
{
    static float sharedSignal (const float* x, int count) noexcept
    {
        int m = 0;
        double s = 0.0, e = 0.0;

        for (int i = 0; i < count; ++i)
        {
            const float v = x[i];
            const float a = std::abs (v);

            if (std::isfinite (a) && a > 1.0e-5f)
            {
                ++m;
                s += v;
                e += (double) v * v;
            }
        }

        return finish (s, e, m);
    }

    /** out[j] = sharedSignal (the column j of the count rows) x scale, j = 0 .. numSamples - 1:
        the same float and double steps for each sample, run over a run of samples side by side
        so the compiler can put samples in the lanes of vector instructions. */
    static void sharedSignals (const float* const* rows, int count, int numSamples, float scale, float* out) noexcept
    {
        constexpr int kChunk = 64;
        constexpr float kLargest = 3.40282347e+38f;

        const CountTerms tables (count);

        for (int j0 = 0; j0 < numSamples; j0 += kChunk)
        {
            const int n = numSamples - j0 < kChunk ? numSamples - j0 : kChunk;
            double s[kChunk], e[kChunk];
            int m[kChunk];

            for (int j = 0; j < n; ++j)
            {
                s[j] = 0.0;
                e[j] = 0.0;
                m[j] = 0;
            }

            // A left-out channel adds 0: the sums start at +0 and add only non-zero values, so
            // they are never -0, and adding +0 leaves them as they are.
            for (int i = 0; i < count; ++i)
            {
                const float* x = rows[i] + j0;
                int j = 0;

#if defined (__GNUC__)
                // Four samples per step in vector lanes, each lane the same steps as the loop
                // below (a left-out channel's lane adds +0 through the mask).
                typedef float F4 __attribute__ ((vector_size (16)));
                typedef int I4 __attribute__ ((vector_size (16)));
                typedef double D4 __attribute__ ((vector_size (32)));
                typedef long long L4 __attribute__ ((vector_size (32)));

                for (; j + 4 <= n; j += 4)
                {
                    F4 v;
                    __builtin_memcpy (&v, x + j, sizeof (v));
                    I4 bits;
                    __builtin_memcpy (&bits, &v, sizeof (bits));
                    bits &= 0x7fffffff;
                    F4 a;
                    __builtin_memcpy (&a, &bits, sizeof (a));
                    const I4 counted = (a > 1.0e-5f) & (a <= kLargest);
                    const L4 mask = __builtin_convertvector (counted, L4);
                    const D4 whole = __builtin_convertvector (v, D4);
                    L4 dBits;
                    __builtin_memcpy (&dBits, &whole, sizeof (dBits));
                    dBits &= mask;
                    D4 d;
                    __builtin_memcpy (&d, &dBits, sizeof (d));

                    D4 sum, energy;
                    I4 found;
                    __builtin_memcpy (&sum, s + j, sizeof (sum));
                    __builtin_memcpy (&energy, e + j, sizeof (energy));
                    __builtin_memcpy (&found, m + j, sizeof (found));
                    sum += d;
                    energy += d * d;
                    found -= counted;
                    __builtin_memcpy (s + j, &sum, sizeof (sum));
                    __builtin_memcpy (e + j, &energy, sizeof (energy));
                    __builtin_memcpy (m + j, &found, sizeof (found));
                }
#endif

                for (; j < n; ++j)
                {
                    const float v = x[j];
                    const float a = std::abs (v);
                    const bool counted = a > 1.0e-5f && a <= kLargest;   // finite and above the floor
                    const double d = counted ? (double) v : 0.0;
                    s[j] += d;
                    e[j] += d * d;
                    m[j] += counted ? 1 : 0;
                }
            }

            if (count <= kMostTabled)
                for (int j = 0; j < n; ++j)
                    out[j0 + j] = finishWith (s[j], e[j], m[j], tables) * scale;
            else
                for (int j = 0; j < n; ++j)
                    out[j0 + j] = finish (s[j], e[j], m[j]) * scale;
        }
    }

private:
    /** finish's terms that depend on the count alone, worked out once per count. */
    static constexpr int kMostTabled = 16;

    struct CountTerms
    {
        double invM[kMostTabled + 1], invSqrtM[kMostTabled + 1], spread[kMostTabled + 1];

        explicit CountTerms (int count) noexcept
        {
            for (int m = 1; m <= count && m <= kMostTabled; ++m)
            {
                invM[m] = 1.0 / m;
                invSqrtM[m] = 1.0 / std::sqrt ((double) m);
                spread[m] = std::max (1.0 - invM[m], 1.0e-20);
            }
        }
    };

    /** finish with the count's terms from the table: the same steps on the same values. */
    static float finishWith (double s, double e, int m, const CountTerms& t) noexcept
    {
        if (m == 0)
            return 0.0f;

        const double invM = t.invM[m];
        const double invSqrtM = t.invSqrtM[m];
        double r = (s * s / (m * e + 1.0e-20) - invM) / t.spread[m];
        r = r < 0.0 ? 0.0 : (r > 1.0 ? 1.0 : r);
        return (float) (s * (invSqrtM + r * (invM - invSqrtM)));
    }

    static float finish (double s, double e, int m) noexcept
    {
        if (m == 0)
            return 0.0f;

        const double invM = 1.0 / m;
        const double invSqrtM = 1.0 / std::sqrt ((double) m);
        double r = (s * s / (m * e + 1.0e-20) - invM) / std::max (1.0 - invM, 1.0e-20);
        r = r < 0.0 ? 0.0 : (r > 1.0 ? 1.0 : r);
        return (float) (s * (invSqrtM + r * (invM - invSqrtM)));
    }
};
