// The cheap maths of the audio thread against the library's double-precision functions, over the
// whole input range each is used on.
#include "processor/FastMath.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <limits>

namespace fast_math_test
{

namespace
{
/** Calls f for every 61st float bit pattern from `from` up to (not including) `to`, and for the
    last pattern below `to`. */
template <typename F>
void forFloatsBetween (std::uint32_t from, std::uint32_t to, F&& f)
{
    for (std::uint32_t b = from; b < to; b += 61)
        f (FastMath::floatOf (b));

    f (FastMath::floatOf (to - 1));
}

double ulpOf (double x)
{
    const auto f = (float) std::abs (x);
    return (double) std::nextafter (f, std::numeric_limits<float>::infinity()) - (double) f;
}
} // namespace

TEST (FastMath, TanhIsWithinHalfAMillionthOfTheLibrarysEverywhere)
{
    double worst = 0.0;
    float worstAt = 0.0f;

    forFloatsBetween (0u, 0x7f800000u, [&] (float x)   // every finite non-negative float
    {
        for (const float v : { x, -x })
        {
            const float y = FastMath::tanh (v);
            const double error = std::abs ((double) y - std::tanh ((double) v));

            if (error > worst)
            {
                worst = error;
                worstAt = v;
            }

            ASSERT_LE (std::abs (y), 1.0f) << v;
        }

        ASSERT_EQ (FastMath::tanh (-x), -FastMath::tanh (x)) << x;
    });

    EXPECT_LT (worst, 5.0e-7) << "at " << worstAt;
    EXPECT_EQ (FastMath::tanh (0.0f), 0.0f);
    EXPECT_EQ (FastMath::tanh (std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ (FastMath::tanh (-std::numeric_limits<float>::infinity()), -1.0f);
}

TEST (FastMath, Log2IsWithinItsBoundForEveryPositiveNormalFloat)
{
    double worst = 0.0;
    float worstAt = 0.0f;

    forFloatsBetween (0x00800000u, 0x7f800000u, [&] (float x)
    {
        const double exact = std::log2 ((double) x);
        const double error = std::abs ((double) FastMath::log2 (x) - exact) - 0.5 * ulpOf (exact);

        if (error > worst)
        {
            worst = error;
            worstAt = x;
        }
    });

    EXPECT_LT (worst, 3.0e-7) << "at " << worstAt;
    EXPECT_EQ (FastMath::log2 (1.0f), 0.0f);
}

TEST (FastMath, Exp2IsWithinItsRelativeBoundAndHeldAtTheEnds)
{
    double worst = 0.0;

    forFloatsBetween (0u, FastMath::bitsOf (127.0f), [&] (float x)
    {
        for (const float v : { x, -x })
            if (v > -126.0f)
                worst = std::max (worst, std::abs ((double) FastMath::exp2 (v) / std::exp2 ((double) v) - 1.0));
    });

    EXPECT_LT (worst, 4.0e-6);
    EXPECT_EQ (FastMath::exp2 (0.0f), 1.0f);
    EXPECT_EQ (FastMath::exp2 (-1000.0f), FastMath::exp2 (-126.0f));
    EXPECT_EQ (FastMath::exp2 (std::numeric_limits<float>::quiet_NaN()), FastMath::exp2 (-126.0f));
    EXPECT_TRUE (std::isfinite (FastMath::exp2 (1000.0f)));
}

// The exponents the audio thread raises to: the de-esser's -2/3 and the compressor's
// 1/ratio - 1 for its four ratios, plus the square root and a positive power.
TEST (FastMath, PowIsWithinItsRelativeBoundForTheExponentsInUse)
{
    const float exponents[] = { -2.0f / 3.0f, 1.0f / 1.5f - 1.0f, 1.0f / 3.0f - 1.0f, 1.0f / 4.0f - 1.0f,
                                1.0f / 10.0f - 1.0f, 0.5f, 2.0f };

    for (const float e : exponents)
    {
        double worst = 0.0;
        float worstAt = 0.0f;

        forFloatsBetween (FastMath::bitsOf (1.0e-6f), FastMath::bitsOf (1.0e6f), [&] (float base)
        {
            const double exact = std::pow ((double) base, (double) e);

            if (exact < 1.0e-12 || exact > 1.0e12)
                return;

            const double error = std::abs ((double) FastMath::pow (base, e) / exact - 1.0);

            if (error > worst)
            {
                worst = error;
                worstAt = base;
            }
        });

        EXPECT_LT (worst, 6.0e-6) << "exponent " << e << ", worst at " << worstAt;
    }

    EXPECT_EQ (FastMath::pow (1.0f, -2.0f / 3.0f), 1.0f);   // no excess, no cut: exactly unity
}
} // namespace fast_math_test
