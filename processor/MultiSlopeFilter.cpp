#include "processor/MultiSlopeFilter.h"
#include "processor/NonFiniteGuard.h"
#include "processor/CpuFeatures.h"
#include <cmath>
#include <cstring>
#include <type_traits>

/** The sections of the filters that process runs side by side. */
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
/** For the AVX-512 copy, whose target has fused multiply-adds: an empty statement that takes the
    product in a register and gives it back, so the compiler can no longer fuse the multiply that
    made it with the add that uses it. The baseline and AVX have no fused form to contract to. */
using Double4 = double __attribute__ ((vector_size (32)));
using Double8 = double __attribute__ ((vector_size (64)));

template <int kWidth, typename Vector>
__attribute__ ((always_inline)) inline void roundedHere (Vector& v) noexcept
{
    if constexpr (kWidth == 8)
        asm ("" : "+v"(v));
}

/** kSections sections from `first` on, in cascade, over a chunk of sixteen lanes: for each sample
    and section Section::processSample of each lane, kWidth lanes per vector, the states in
    registers for the pass. Each lane's arithmetic and its order are those of the plain form. */
template <int kWidth, int kSections>
__attribute__ ((always_inline)) inline void runSixteenLanesFrom (MultiSlopeFilter* filters, int first,
                                                             double (*chunk)[MultiSlopeFilter::kMaxBlockChannels],
                                                             int length) noexcept
{
    constexpr int kLanes = MultiSlopeFilter::kMaxBlockChannels;
    constexpr int groups = kLanes / kWidth;
    using Vector = std::conditional_t<kWidth == 8, Double8, Double4>;
    static_assert (sizeof (Vector) == (size_t) kWidth * sizeof (double));
    constexpr auto K = (size_t) kSections, G = (size_t) groups;

    Vector b0[K][G], b1[K][G], b2[K][G], a1[K][G], a2[K][G], s1[K][G], s2[K][G];

    for (int k = 0; k < kSections; ++k)
    {
        double values[7][kLanes];

        for (int c = 0; c < kLanes; ++c)
        {
            const auto& section = MultiSlopeFilterLanes::section (filters[c], first + k);

            for (int i = 0; i < 5; ++i)
                values[i][c] = section.coefficients[(size_t) i];

            values[5][c] = section.s1;
            values[6][c] = section.s2;
        }

        for (int g = 0; g < groups; ++g)
        {
            std::memcpy (&b0[k][g], values[0] + kWidth * g, sizeof (Vector));
            std::memcpy (&b1[k][g], values[1] + kWidth * g, sizeof (Vector));
            std::memcpy (&b2[k][g], values[2] + kWidth * g, sizeof (Vector));
            std::memcpy (&a1[k][g], values[3] + kWidth * g, sizeof (Vector));
            std::memcpy (&a2[k][g], values[4] + kWidth * g, sizeof (Vector));
            std::memcpy (&s1[k][g], values[5] + kWidth * g, sizeof (Vector));
            std::memcpy (&s2[k][g], values[6] + kWidth * g, sizeof (Vector));
        }
    }

    for (int n = 0; n < length; ++n)
    {
        double* v = chunk[n];

        for (int g = 0; g < groups; ++g)
        {
            Vector x;
            std::memcpy (&x, v + kWidth * g, sizeof (x));

            for (int k = 0; k < kSections; ++k)
            {
                // Every product rounded on its own before the sum it enters, as the plain form
                // does: never a fused multiply-add, whatever the target offers.
                Vector p0 = b0[k][g] * x, p1 = b1[k][g] * x, p2 = b2[k][g] * x;
                roundedHere<kWidth> (p0);
                roundedHere<kWidth> (p1);
                roundedHere<kWidth> (p2);
                const Vector y = p0 + s1[k][g];
                Vector q1 = a1[k][g] * y, q2 = a2[k][g] * y;
                roundedHere<kWidth> (q1);
                roundedHere<kWidth> (q2);
                s1[k][g] = p1 - q1 + s2[k][g];
                s2[k][g] = p2 - q2;
                x = y;
            }

            std::memcpy (v + kWidth * g, &x, sizeof (x));
        }
    }

    for (int k = 0; k < kSections; ++k)
    {
        double values[2][kLanes];

        for (int g = 0; g < groups; ++g)
        {
            std::memcpy (values[0] + kWidth * g, &s1[k][g], sizeof (Vector));
            std::memcpy (values[1] + kWidth * g, &s2[k][g], sizeof (Vector));
        }

        for (int c = 0; c < kLanes; ++c)
        {
            auto& section = MultiSlopeFilterLanes::section (filters[c], first + k);
            section.s1 = values[0][c];
            section.s2 = values[1][c];
        }
    }
}

/** The sections of a chunk of sixteen lanes. With eight lanes per vector, two sections in one
    pass: their recursions and those of the two lane groups are four independent chains that
    overlap, where one section alone waits on its own multiply and adds every sample. With four
    lanes per vector the four groups of one section already overlap as well as the registers allow. */
template <int kWidth>
__attribute__ ((always_inline)) inline void runSixteenLanes (MultiSlopeFilter* filters, int sections,
                                                             double (*chunk)[MultiSlopeFilter::kMaxBlockChannels],
                                                             int length) noexcept
{
    int s = 0;

    if constexpr (kWidth == 8)
        for (; s + 2 <= sections; s += 2)
            runSixteenLanesFrom<kWidth, 2> (filters, s, chunk, length);

    for (; s < sections; ++s)
        runSixteenLanesFrom<kWidth, 1> (filters, s, chunk, length);
}

using SixteenLaneRun = void (*) (MultiSlopeFilter*, int, double (*)[MultiSlopeFilter::kMaxBlockChannels], int) noexcept;

// The body of MultiSlopeFilter::process, compiled twice, four lanes per group: for the
// baseline (as two halves) and for AVX. `sixteenLanes`, where given, runs the sections of sixteen
// lanes in place of the body's own copy (the AVX-512 one).
template <int kWidth>
__attribute__ ((always_inline)) inline void processBlockBody (MultiSlopeFilter* filters, float* const* channels,
                                                              int numChannels, int numSamples,
                                                              SixteenLaneRun sixteenLanes) noexcept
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

        if (lanes == kMaxBlockChannels)
        {
            if (sixteenLanes != nullptr)
                sixteenLanes (filters, sections, chunk, length);
            else
                runSixteenLanes<kWidth> (filters, sections, chunk, length);
        }
        else for (int s = 0; s < sections; ++s)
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

            // Section::processSample, lane by lane.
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
// of the body runs four lanes per instruction instead of two, with AVX-512 eight. AVX has no fused
// multiply-add, and the AVX-512 copy keeps every product apart (roundedHere): each rounds every
// step exactly as the plain one does, the same bits.
#if defined (__x86_64__) && defined (__GNUC__) && ! defined (__clang__) && defined (__linux__)
 #define VALDRIS_MULTISLOPE_AVX 1

__attribute__ ((target ("avx"))) void processBlockAvx (MultiSlopeFilter* filters, float* const* channels,
                                                       int numChannels, int numSamples, SixteenLaneRun sixteenLanes) noexcept
{
    processBlockBody<4> (filters, channels, numChannels, numSamples, sixteenLanes);
}

// Only the sixteen-lane sections, whose products are kept apart: nothing here a fused multiply-add
// could change.
__attribute__ ((target ("avx512f"))) void sixteenLanesAvx512 (MultiSlopeFilter* filters, int sections,
                                                              double (*chunk)[MultiSlopeFilter::kMaxBlockChannels],
                                                              int length) noexcept
{
    runSixteenLanes<8> (filters, sections, chunk, length);
}

#endif
} // namespace

void MultiSlopeFilter::process (MultiSlopeFilter* filters, float* const* channels, int numChannels,
                                     int numSamples) noexcept
{
#ifdef VALDRIS_MULTISLOPE_AVX
    if (CpuFeatures::avx)
    {
        processBlockAvx (filters, channels, numChannels, numSamples, CpuFeatures::avx512f ? sixteenLanesAvx512 : nullptr);
        return;
    }
#endif

    processBlockBody<4> (filters, channels, numChannels, numSamples, nullptr);
}

void MultiSlopeFilter::reset() noexcept
{
    for (auto& stage : stages)
        stage.reset();

    onePoleState[0] = onePoleState[1] = 0.0f;
}

bool MultiSlopeFilter::resetIfNotFinite() noexcept
{
    using NonFiniteGuard::stateSound;
    bool finite = stateSound (onePoleState[0]) && stateSound (onePoleState[1]);

    for (const auto& stage : stages)
        finite = finite && stateSound (stage.s1) && stateSound (stage.s2);

    if (finite)
        return false;

    reset();
    return true;
}

void MultiSlopeFilter::redesign (const Settings& settings) noexcept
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
