// The vocoder's four-lane angle arithmetic: the lanes must give bit for bit what the one-bin
// forms give (a frame's result may not depend on how its bins are grouped), and the four-lane
// sine and cosine must stay within their stated bound of the library's.
#include "processor/VocoderMath.h"
#include "support/Signals.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace vocoder_math_test
{

namespace
{
std::uint32_t bitsOf (float x)
{
    std::uint32_t b;
    std::memcpy (&b, &x, sizeof (b));
    return b;
}

/** Values that matter for angles: both zeros, tiny and huge, the octant borders, NaN and the
    infinities, then a spread of ordinary values of every sign. */
std::vector<float> specialAndSpreadValues()
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> v { 0.0f, -0.0f, 1.0e-38f, -1.0e-38f, 1.0e-45f, 1.0f, -1.0f, 3.0e38f, -3.0e38f,
                           inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                           VocoderMath::kPi, -VocoderMath::kPi, VocoderMath::kHalfPi, 8388608.0f, -8388609.0f,
                           0.5f, -0.5f, 2.5e7f, -1.5e9f };
    testing_support::LcgNoise noise (12345u);

    for (int i = 0; i < 4000; ++i)
    {
        const float centred = noise.nextCentred();
        const float scale = std::pow (10.0f, (float) (i % 13) - 6.0f);
        v.push_back (centred * 2.0f * scale);
    }

    return v;
}

void expectSameBits (float lane, float single, const char* what, float a, float b)
{
    if (std::isnan (single))
        EXPECT_TRUE (std::isnan (lane)) << what << " (" << a << ", " << b << ")";
    else
        EXPECT_EQ (bitsOf (lane), bitsOf (single)) << what << " (" << a << ", " << b << "): "
                                                     << lane << " vs " << single;
}
} // namespace

TEST (VocoderMath, FourLaneFormsGiveTheBitsOfTheOneBinForms)
{
    using VocoderMath::Float4;
    const auto values = specialAndSpreadValues();

    for (size_t i = 0; i + 4 <= values.size(); ++i)
    {
        const Float4 x { values[i], values[i + 1], values[i + 2], values[i + 3] };
        const Float4 y { values[(i + 7) % values.size()], values[(i * 31 + 3) % values.size()],
                         values[(i * 17 + 5) % values.size()], values[(i + 1) % values.size()] };
        const Float4 wrapped = VocoderMath::wrapPhase4 (x);
        const Float4 angles = VocoderMath::atan2_4 (y, x);
        const Float4 floors = VocoderMath::floor4 (x);
        const Float4 roots = VocoderMath::squareRoot (x * x + y * y);

        for (int lane = 0; lane < 4; ++lane)
        {
            expectSameBits (wrapped[lane], VocoderMath::wrapPhase (x[lane]), "wrapPhase", x[lane], 0.0f);
            expectSameBits (angles[lane], VocoderMath::atan2 (y[lane], x[lane]), "atan2", y[lane], x[lane]);
            expectSameBits (floors[lane], std::floor (x[lane]), "floor", x[lane], 0.0f);
            expectSameBits (roots[lane], std::sqrt (x[lane] * x[lane] + y[lane] * y[lane]), "sqrt", x[lane], y[lane]);
        }

        if (HasFailure())
            return;
    }
}

TEST (VocoderMath, AtanStaysWithinItsBoundOfTheLibrarys)
{
    // Angles around the whole circle and at every scale.
    double worst = 0.0;

    for (int i = 0; i < 20000; ++i)
    {
        const double angle = -3.14159 + 6.28318 * i / 20000.0;
        const float radius = std::pow (10.0f, (float) (i % 11) - 5.0f);
        const float x = radius * (float) std::cos (angle), y = radius * (float) std::sin (angle);
        worst = std::max (worst, std::abs ((double) VocoderMath::atan2 (y, x) - std::atan2 ((double) y, (double) x)));
    }

    EXPECT_LT (worst, 3.2e-7);
    EXPECT_EQ (bitsOf (VocoderMath::atan2 (0.0f, -1.0f)), bitsOf (VocoderMath::kPi));
    EXPECT_EQ (bitsOf (VocoderMath::atan2 (-0.0f, 1.0f)), bitsOf (-0.0f));
}

TEST (VocoderMath, SineAndCosineStayWithinTheirBoundOverThePhaseRange)
{
    // Synthesis phases lie in -pi..pi (a wrap may round a little past); the bound holds on -4..4.
    constexpr double bound = 2.5e-7;
    double worstSine = 0.0, worstCosine = 0.0;

    for (int i = 0; i <= 400000; i += 4)
    {
        VocoderMath::Float4 x;

        for (int lane = 0; lane < 4; ++lane)
            x[lane] = -4.0f + 8.0f * (float) (i + lane) / 400000.0f;

        VocoderMath::Float4 sine, cosine;
        VocoderMath::sinCos4 (x, sine, cosine);

        for (int lane = 0; lane < 4; ++lane)
        {
            worstSine = std::max (worstSine, std::abs ((double) sine[lane] - std::sin ((double) x[lane])));
            worstCosine = std::max (worstCosine, std::abs ((double) cosine[lane] - std::cos ((double) x[lane])));
        }
    }

    EXPECT_LT (worstSine, bound);
    EXPECT_LT (worstCosine, bound);

    // Exact where it must be: no level at zero phase, full level at 0 and the quarter turns.
    VocoderMath::Float4 sine, cosine;
    VocoderMath::sinCos4 (VocoderMath::Float4 { 0.0f, VocoderMath::kHalfPi, -VocoderMath::kHalfPi, VocoderMath::kPi },
                          sine, cosine);
    EXPECT_EQ (sine[0], 0.0f);
    EXPECT_EQ (cosine[0], 1.0f);
    EXPECT_NEAR (sine[1], 1.0f, 1.0e-7f);
    EXPECT_NEAR (sine[2], -1.0f, 1.0e-7f);
    EXPECT_NEAR (cosine[3], -1.0f, 1.0e-7f);
}
} // namespace vocoder_math_test
