#include "processor/MultiSlopeFilter.h"
#include <cmath>
#include <cstring>

/** The sections of the filters that processBlock runs side by side. */
struct MultiSlopeFilterLanes
{
    static int order (const MultiSlopeFilter& f) noexcept { return f.order; }
    static MultiSlopeFilter::Section& section (MultiSlopeFilter& f, int s) noexcept { return f.stages[(size_t) s]; }
};

namespace
{
constexpr float kPi = 3.1415927f;
constexpr double kPiDouble = 3.141592653589793;

// Samples per chunk of the block process: a chunk of 16 channels in double is 8 kB, well inside
// the first-level cache, on the stack.
constexpr int kChunk = 64;
} // namespace

namespace
{
// The body of MultiSlopeFilter::processBlock, compiled twice: for the baseline and for AVX.
__attribute__ ((always_inline)) inline void processBlockBody (MultiSlopeFilter* filters, float* const* channels,
                                                              int numChannels, int numSamples) noexcept
{
    constexpr int kMaxBlockChannels = MultiSlopeFilter::kMaxBlockChannels;
    const int lanes = juce::jlimit (0, kMaxBlockChannels, numChannels);

    if (lanes == 0 || numSamples < 1)
        return;

    bool sameOrder = true;

    for (int c = 1; c < lanes; ++c)
        sameOrder = sameOrder && MultiSlopeFilterLanes::order (filters[c]) == MultiSlopeFilterLanes::order (filters[0]);

    if (! sameOrder || MultiSlopeFilterLanes::order (filters[0]) == 1)
    {
        for (int c = 0; c < lanes; ++c)
        {
            auto& f = filters[c];
            float* x = channels[c];

            for (int n = 0; n < numSamples; ++n)
                x[n] = f.processSample (x[n]);
        }

        return;
    }

    const int sections = filters[0].activeStageCount();
    double chunk[kChunk][kMaxBlockChannels];

    for (int n0 = 0; n0 < numSamples; n0 += kChunk)
    {
        const int length = juce::jmin (kChunk, numSamples - n0);

        for (int n = 0; n < length; ++n)
            for (int c = 0; c < lanes; ++c)
                chunk[n][c] = channels[c][n0 + n];

        for (int s = 0; s < sections; ++s)
        {
            double b0[kMaxBlockChannels], b1[kMaxBlockChannels], b2[kMaxBlockChannels];
            double a1[kMaxBlockChannels], a2[kMaxBlockChannels];
            double s1[kMaxBlockChannels], s2[kMaxBlockChannels];

            for (int c = 0; c < lanes; ++c)
            {
                const auto& section = MultiSlopeFilterLanes::section (filters[c], s);
                b0[c] = section.coefficients[0];
                b1[c] = section.coefficients[1];
                b2[c] = section.coefficients[2];
                a1[c] = section.coefficients[3];
                a2[c] = section.coefficients[4];
                s1[c] = section.s1;
                s2[c] = section.s2;
            }

            // Section::processSample, lane by lane; with all sixteen lanes in use, four lanes at a
            // time with the states held in registers.
            const int groupedLanes = (lanes / 4) * 4;

            if (groupedLanes == kMaxBlockChannels)
            {
                using Double4 = double __attribute__ ((vector_size (32)));
                constexpr int groups = kMaxBlockChannels / 4;
                Double4 gb0[groups], gb1[groups], gb2[groups], ga1[groups], ga2[groups], gs1[groups], gs2[groups];

                for (int g = 0; g < groups; ++g)
                {
                    std::memcpy (&gb0[g], b0 + 4 * g, sizeof (Double4));
                    std::memcpy (&gb1[g], b1 + 4 * g, sizeof (Double4));
                    std::memcpy (&gb2[g], b2 + 4 * g, sizeof (Double4));
                    std::memcpy (&ga1[g], a1 + 4 * g, sizeof (Double4));
                    std::memcpy (&ga2[g], a2 + 4 * g, sizeof (Double4));
                    std::memcpy (&gs1[g], s1 + 4 * g, sizeof (Double4));
                    std::memcpy (&gs2[g], s2 + 4 * g, sizeof (Double4));
                }

                for (int n = 0; n < length; ++n)
                {
                    double* v = chunk[n];

                    for (int g = 0; g < groups; ++g)
                    {
                        Double4 x;
                        std::memcpy (&x, v + 4 * g, sizeof (x));
                        const Double4 y = gb0[g] * x + gs1[g];
                        gs1[g] = gb1[g] * x - ga1[g] * y + gs2[g];
                        gs2[g] = gb2[g] * x - ga2[g] * y;
                        std::memcpy (v + 4 * g, &y, sizeof (y));
                    }
                }

                for (int g = 0; g < groups; ++g)
                {
                    std::memcpy (s1 + 4 * g, &gs1[g], sizeof (Double4));
                    std::memcpy (s2 + 4 * g, &gs2[g], sizeof (Double4));
                }
            }
            else
            {
                for (int n = 0; n < length; ++n)
                {
                    double* v = chunk[n];

                    for (int c = 0; c < lanes; ++c)
                    {
                        const double x = v[c];
                        const double y = b0[c] * x + s1[c];
                        s1[c] = b1[c] * x - a1[c] * y + s2[c];
                        s2[c] = b2[c] * x - a2[c] * y;
                        v[c] = y;
                    }
                }
            }

            for (int c = 0; c < lanes; ++c)
            {
                auto& section = MultiSlopeFilterLanes::section (filters[c], s);
                section.s1 = s1[c];
                section.s2 = s2[c];
            }
        }

        for (int n = 0; n < length; ++n)
            for (int c = 0; c < lanes; ++c)
                channels[c][n0 + n] = (float) chunk[n][c];
    }
}

// The sections' lanes are independent multiplies and adds: on x86-64 processors with AVX a copy
// of the body runs four lanes per instruction instead of two. AVX has no fused multiply-add, so it
// rounds every step exactly as the plain one does: the same bits. The copy is chosen by a flag
// set while the program's statics are initialised, not by an ifunc: an ifunc resolver runs
// while the loader relocates the program, before a sanitizer's runtime is up, and an
// instrumented one crashes there.
#if defined (__x86_64__) && defined (__GNUC__) && ! defined (__clang__) && defined (__linux__)
 #define VALDRIS_MULTISLOPE_AVX 1

__attribute__ ((target ("avx"))) void processBlockAvx (MultiSlopeFilter* filters, float* const* channels,
                                                       int numChannels, int numSamples) noexcept
{
    processBlockBody (filters, channels, numChannels, numSamples);
}

const bool cpuHasAvx = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
}();
#endif
} // namespace

void MultiSlopeFilter::processBlock (MultiSlopeFilter* filters, float* const* channels, int numChannels,
                                     int numSamples) noexcept
{
#ifdef VALDRIS_MULTISLOPE_AVX
    if (cpuHasAvx)
    {
        processBlockAvx (filters, channels, numChannels, numSamples);
        return;
    }
#endif

    processBlockBody (filters, channels, numChannels, numSamples);
}

void MultiSlopeFilter::reset() noexcept
{
    for (auto& stage : stages)
        stage.reset();

    onePoleState[0] = onePoleState[1] = 0.0f;
}

bool MultiSlopeFilter::resetIfNotFinite() noexcept
{
    bool finite = std::isfinite (onePoleState[0]) && std::isfinite (onePoleState[1]);

    for (const auto& stage : stages)
        finite = finite && std::isfinite (stage.s1) && std::isfinite (stage.s2);

    if (finite)
        return false;

    reset();
    return true;
}

void MultiSlopeFilter::beginBlock (const Settings& settings) noexcept
{
    const double sampleRate = settings.sampleRate;
    const float upperLimitHz = settings.upperLimitHz;
    const float requestedHz = settings.requestedHz;
    const int slopeIndex = settings.slopeIndex;
    const bool highPass = settings.highPass;

    const int index = (slopeIndex < 0 || slopeIndex > 4) ? 4 : slopeIndex;
    order = orders[index];

    const double fsDouble = juce::jmax (1.0, sampleRate);
    const float fs = (float) fsDouble;
    const float floorHz = highPass ? 1.0f : 10.0f;
    const float f = requestedHz < floorHz ? floorHz : juce::jmin (requestedHz, upperLimitHz);

    if (order == 1)
    {
        // A single real pole between 0 and 1: stable at every corner in single precision.
        const float g = std::tan (kPi * f / fs);
        const float e = 1.0f / (g + 1.0f);

        if (highPass)
        {
            onePoleB0 = e;
            onePoleB1 = -e;
        }
        else
        {
            onePoleB0 = onePoleB1 = g * e;
        }

        onePoleA1 = (g - 1.0f) * e;
        return;
    }

    const double K = std::tan (kPiDouble * (double) f / fsDouble);

    for (int s = 0; s < order / 2; ++s)
    {
        const int k = 2 * s + 1;
        const double Q = 1.0 / (2.0 * std::cos ((double) k * kPiDouble / (2.0 * (double) order)));
        double b0, b1, b2, a1, a2;

        if (highPass)
        {
            const double m = 1.0 / (1.0 + K / Q + K * K);
            b0 = m;
            b1 = -2.0 * m;
            b2 = m;
            a1 = 2.0 * m * (K * K - 1.0);
            a2 = m * (1.0 - K / Q + K * K);
        }
        else
        {
            const double u = 1.0 / K;
            const double m = 1.0 / (1.0 + u / Q + u * u);
            b0 = m;
            b1 = 2.0 * m;
            b2 = m;
            a1 = 2.0 * m * (1.0 - u * u);
            a2 = m * (1.0 - u / Q + u * u);
        }

        stages[(size_t) s].coefficients = { b0, b1, b2, a1, a2 };
    }
}
