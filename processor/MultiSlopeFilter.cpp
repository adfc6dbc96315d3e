#include "processor/MultiSlopeFilter.h"
#include <cmath>

namespace
{
constexpr float kPi = 3.1415927f;
constexpr double kPiDouble = 3.141592653589793;
} // namespace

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

void MultiSlopeFilter::design (double sampleRate, float upperLimitHz, float requestedHz, int slopeIndex, bool highPass) noexcept
{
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
