#pragma once

#include "processor/CpuFeatures.h"
#include <algorithm>
#include <cmath>
#if defined (__x86_64__) && defined (__GNUC__)
 #include <immintrin.h>
#endif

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
        so that samples sit in the lanes of vector instructions. */
    static void sharedSignals (const float* const* rows, int count, int numSamples, float scale, float* out) noexcept
    {
#if defined (__x86_64__) && defined (__GNUC__)
        if (CpuFeatures::avx2)
        {
            sharedSignalsAvx2 (rows, count, numSamples, scale, out);
            return;
        }
#endif
        sharedSignalsBody (rows, count, numSamples, scale, out);
    }

private:
    /** finish's terms that depend on the count alone, worked out once for every count. */
    static constexpr int kMostTabled = 16;

    struct CountTerms
    {
        // Index 0 (no channel counted) is never used for a result; it holds zeros so that a lane
        // of no channel reads defined values.
        double invM[kMostTabled + 1] {}, invSqrtM[kMostTabled + 1] {}, spread[kMostTabled + 1] {};

        CountTerms() noexcept
        {
            for (int m = 1; m <= kMostTabled; ++m)
            {
                invM[m] = 1.0 / m;
                invSqrtM[m] = 1.0 / std::sqrt ((double) m);
                spread[m] = std::max (1.0 - invM[m], 1.0e-20);
            }
        }
    };

    static inline const CountTerms countTerms {};

    /** The samples from j on, one at a time. */
    static void sharedSignalsTail (const float* const* rows, int count, int j, int numSamples, float scale, float* out) noexcept
    {
        constexpr float kLargest = 3.40282347e+38f;
        const CountTerms& t = countTerms;

        for (; j < numSamples; ++j)
        {
            double s = 0.0, e = 0.0;
            int m = 0;

            for (int i = 0; i < count; ++i)
            {
                const float v = rows[i][j];
                const float a = std::abs (v);

                if (a > 1.0e-5f && a <= kLargest)
                {
                    ++m;
                    s += v;
                    e += (double) v * v;
                }
            }

            out[j] = (count <= kMostTabled ? finishWith (s, e, m, t) : finish (s, e, m)) * scale;
        }
    }

    /** sharedSignals' work. Up to kMostTabled channels, eight samples go side by side, every
        channel of them added before the next eight (the sums stay in registers), then finished
        together; each lane does the steps of one sample's own loop, in its order. */
    __attribute__ ((always_inline)) static inline void sharedSignalsBody (const float* const* rows, int count, int numSamples,
                                                                        float scale, float* out) noexcept
    {
        int j = 0;

#if defined (__GNUC__)
        constexpr float kLargest = 3.40282347e+38f;
        const CountTerms& t = countTerms;
        typedef float F8 __attribute__ ((vector_size (32)));
        typedef int I8 __attribute__ ((vector_size (32)));
        typedef double D8 __attribute__ ((vector_size (64)));
        typedef long long L8 __attribute__ ((vector_size (64)));

        if (count <= kMostTabled)
        {
            for (; j + 8 <= numSamples; j += 8)
            {
                // A left-out channel adds +0 through the mask: the sums start at +0 and add only
                // non-zero values, so they are never -0, and adding +0 leaves them as they are.
                D8 s = {}, e = {};
                I8 m = {};

                for (int i = 0; i < count; ++i)
                {
                    F8 v;
                    __builtin_memcpy (&v, rows[i] + j, sizeof (v));
                    I8 bits;
                    __builtin_memcpy (&bits, &v, sizeof (bits));
                    bits &= 0x7fffffff;
                    F8 a;
                    __builtin_memcpy (&a, &bits, sizeof (a));
                    const I8 counted = (a > 1.0e-5f) & (a <= kLargest);   // finite and above the floor
                    const L8 mask = __builtin_convertvector (counted, L8);
                    const D8 whole = __builtin_convertvector (v, D8);
                    L8 dBits;
                    __builtin_memcpy (&dBits, &whole, sizeof (dBits));
                    dBits &= mask;
                    D8 d;
                    __builtin_memcpy (&d, &dBits, sizeof (d));
                    s += d;
                    e += d * d;
                    m -= counted;
                }

                // finishWith, lane by lane: no channel gives 0, the rest the same steps.
                D8 invM = {}, invSqrtM = {}, spread = {};   // every lane is set below

                for (int k = 0; k < 8; ++k)
                {
                    invM[k] = t.invM[m[k]];
                    invSqrtM[k] = t.invSqrtM[m[k]];
                    spread[k] = t.spread[m[k]];
                }

                const D8 md = __builtin_convertvector (m, D8);
                D8 r = (s * s / (md * e + 1.0e-20) - invM) / spread;
                const D8 zero = {}, one = zero + 1.0;
                r = r < 0.0 ? zero : (r > 1.0 ? one : r);
                const F8 f = __builtin_convertvector (s * (invSqrtM + r * (invM - invSqrtM)), F8);
                const F8 none = {};
                const F8 result = (m == 0 ? none : f) * scale;
                __builtin_memcpy (out + j, &result, sizeof (result));
            }
        }
#endif

        sharedSignalsTail (rows, count, j, numSamples, scale, out);
    }

#if defined (__x86_64__) && defined (__GNUC__)
    /** finishWith for four lanes (their counts in mh). */
    __attribute__ ((target ("avx2"), always_inline)) static inline __m128 finishFourAvx2 (const CountTerms& t, __m256d s, __m256d e,
                                                                                        __m128i mh) noexcept
    {
        const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd (1.0);
        // The table read lane by lane: a gather instruction is slow on processors whose
        // microcode guards it.
        alignas (16) int m[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (m), mh);
        const __m256d invM = _mm256_setr_pd (t.invM[m[0]], t.invM[m[1]], t.invM[m[2]], t.invM[m[3]]);
        const __m256d invSqrtM = _mm256_setr_pd (t.invSqrtM[m[0]], t.invSqrtM[m[1]], t.invSqrtM[m[2]], t.invSqrtM[m[3]]);
        const __m256d spread = _mm256_setr_pd (t.spread[m[0]], t.spread[m[1]], t.spread[m[2]], t.spread[m[3]]);
        const __m256d md = _mm256_cvtepi32_pd (mh);
        __m256d r = _mm256_div_pd (_mm256_sub_pd (_mm256_div_pd (_mm256_mul_pd (s, s), _mm256_add_pd (_mm256_mul_pd (md, e), _mm256_set1_pd (1.0e-20))),
                                                  invM),
                                   spread);
        // r < 0 gives 0, r > 1 gives 1, anything else (NaN too) stays.
        r = _mm256_blendv_pd (r, zero, _mm256_cmp_pd (r, zero, _CMP_LT_OQ));
        r = _mm256_blendv_pd (r, one, _mm256_cmp_pd (r, one, _CMP_GT_OQ));
        return _mm256_cvtpd_ps (_mm256_mul_pd (s, _mm256_add_pd (invSqrtM, _mm256_mul_pd (r, _mm256_sub_pd (invM, invSqrtM)))));
    }

    /** Groups x eight samples from j on: every channel added to the sums of all of them (each
        lane the steps of one sample's own loop, in its order), then finished. More than one group
        side by side keeps several chains of additions in flight. */
    template <int Groups>
    __attribute__ ((target ("avx2"), always_inline)) static inline void crossfeedGroupsAvx2 (const float* const* rows, int count,
                                                                                           int j, float scale, float* out) noexcept
    {
        const __m256 magnitude = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
        const __m256 floor = _mm256_set1_ps (1.0e-5f);
        const __m256 largest = _mm256_set1_ps (3.40282347e+38f);
        __m256d s[(size_t) (2 * Groups)], e[(size_t) (2 * Groups)];
        __m256i m[(size_t) Groups];

        for (int g = 0; g < Groups; ++g)
        {
            s[2 * g] = s[2 * g + 1] = e[2 * g] = e[2 * g + 1] = _mm256_setzero_pd();
            m[g] = _mm256_setzero_si256();
        }

        for (int i = 0; i < count; ++i)
            for (int g = 0; g < Groups; ++g)
            {
                const __m256 v = _mm256_loadu_ps (rows[i] + j + 8 * g);
                const __m256 a = _mm256_and_ps (v, magnitude);
                const __m256 counted = _mm256_and_ps (_mm256_cmp_ps (a, floor, _CMP_GT_OQ), _mm256_cmp_ps (a, largest, _CMP_LE_OQ));
                // A left-out channel's lane adds +0 (its bits cleared before the widening).
                const __m256 kept = _mm256_and_ps (v, counted);
                const __m256d d0 = _mm256_cvtps_pd (_mm256_castps256_ps128 (kept));
                const __m256d d1 = _mm256_cvtps_pd (_mm256_extractf128_ps (kept, 1));
                s[2 * g] = _mm256_add_pd (s[2 * g], d0);
                s[2 * g + 1] = _mm256_add_pd (s[2 * g + 1], d1);
                e[2 * g] = _mm256_add_pd (e[2 * g], _mm256_mul_pd (d0, d0));
                e[2 * g + 1] = _mm256_add_pd (e[2 * g + 1], _mm256_mul_pd (d1, d1));
                m[g] = _mm256_sub_epi32 (m[g], _mm256_castps_si256 (counted));
            }

        for (int g = 0; g < Groups; ++g)
        {
            const __m128 f0 = finishFourAvx2 (countTerms, s[2 * g], e[2 * g], _mm256_castsi256_si128 (m[g]));
            const __m128 f1 = finishFourAvx2 (countTerms, s[2 * g + 1], e[2 * g + 1], _mm256_extracti128_si256 (m[g], 1));
            const __m256 f = _mm256_insertf128_ps (_mm256_castps128_ps256 (f0), f1, 1);
            // No channel counted gives 0.
            const __m256 none = _mm256_castsi256_ps (_mm256_cmpeq_epi32 (m[g], _mm256_setzero_si256()));
            _mm256_storeu_ps (out + j + 8 * g, _mm256_mul_ps (_mm256_andnot_ps (none, f), _mm256_set1_ps (scale)));
        }
    }

    // The same steps written for AVX2 (no fused multiply-add with it: the same bits as the plain
    // copy): the generic eight-wide vectors above come out with their halves through memory.
    __attribute__ ((target ("avx2"))) static void sharedSignalsAvx2 (const float* const* rows, int count, int numSamples,
                                                                     float scale, float* out) noexcept
    {
        int j = 0;

        if (count <= kMostTabled)
        {
            for (; j + 16 <= numSamples; j += 16)
                crossfeedGroupsAvx2<2> (rows, count, j, scale, out);

            for (; j + 8 <= numSamples; j += 8)
                crossfeedGroupsAvx2<1> (rows, count, j, scale, out);
        }

        sharedSignalsTail (rows, count, j, numSamples, scale, out);
    }
#endif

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
