#include "processor/MultiSlopeFilter.h"
#include <cmath>

namespace
{
constexpr float kPi = 3.1415927f;
}

MultiSlopeFilter::MultiSlopeFilter()
{
    // A pass-through biquad of each stage's own: later designs only overwrite these numbers.
    for (auto& stage : stages)
    {
        stage.coefficients = new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
        stage.reset();
    }
}

void MultiSlopeFilter::reset() noexcept
{
    for (auto& stage : stages)
        stage.reset();

    onePoleState[0] = onePoleState[1] = 0.0f;
}

void MultiSlopeFilter::design (double sampleRate, float upperLimitHz, float requestedHz, int slopeIndex, bool highPass) noexcept
{
    const int index = (slopeIndex < 0 || slopeIndex > 4) ? 4 : slopeIndex;
    order = orders[index];

    const float fs = (float) juce::jmax (1.0, sampleRate);
    const float floorHz = highPass ? 1.0f : 10.0f;
    const float f = requestedHz < floorHz ? floorHz : juce::jmin (requestedHz, upperLimitHz);

    if (order == 1)
    {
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

    const float K = std::tan (kPi * f / fs);

    for (int s = 0; s < order / 2; ++s)
    {
        const int k = 2 * s + 1;
        const float Q = 1.0f / (2.0f * std::cos ((float) k * kPi / (2.0f * (float) order)));
        float b0, b1, b2, a1, a2;

        if (highPass)
        {
            const float m = 1.0f / (1.0f + K / Q + K * K);
            b0 = m;
            b1 = -2.0f * m;
            b2 = m;
            a1 = 2.0f * m * (K * K - 1.0f);
            a2 = m * (1.0f - K / Q + K * K);
        }
        else
        {
            const float u = 1.0f / K;
            const float m = 1.0f / (1.0f + u / Q + u * u);
            b0 = m;
            b1 = 2.0f * m;
            b2 = m;
            a1 = 2.0f * m * (1.0f - u * u);
            a2 = m * (1.0f - u / Q + u * u);
        }

        // a0 is 1: the stored (normalised) layout is b0, b1, b2, a1, a2.
        auto* c = stages[(size_t) s].coefficients->getRawCoefficients();
        c[0] = b0;
        c[1] = b1;
        c[2] = b2;
        c[3] = a1;
        c[4] = a2;
    }
}
