#pragma once

#include "processor/BiquadDesign.h"

/** A second-order section in single precision, transposed direct form II, as plain values that
    inline into the per-sample loops: the arithmetic of juce::dsp::IIR::Filter<float> for an
    order-2 design, expression for expression, so results are the same to the bit; without its
    shared coefficient object, its pointer chase and its call per sample.

    Coefficients are normalised by a0 as JUCE's coefficient objects do it (each value times 1/a0),
    and one coefficient set may serve the states of many channels. */
namespace Biquad
{
struct Coefficients
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;

    /** From a design's six raw values (b0, b1, b2, a0, a1, a2); an a0 of 0 gives all zeros. */
    static Coefficients fromRaw (const BiquadDesign::Raw& raw) noexcept
    {
        const float a0Inv = raw[3] != 0.0f ? 1.0f / raw[3] : 0.0f;
        return { raw[0] * a0Inv, raw[1] * a0Inv, raw[2] * a0Inv, raw[4] * a0Inv, raw[5] * a0Inv };
    }
};

struct State
{
    float s1 = 0.0f, s2 = 0.0f;

    float process (const Coefficients& c, float x) noexcept
    {
        const float y = (c.b0 * x) + s1;
        s1 = (c.b1 * x) - (c.a1 * y) + s2;
        s2 = (c.b2 * x) - (c.a2 * y);
        return y;
    }

    void reset() noexcept { s1 = s2 = 0.0f; }
};
} // namespace Biquad
