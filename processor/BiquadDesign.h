#pragma once

#include <array>
#include <cmath>

/** Second-order section designs in single precision, as six raw coefficients
    (b0, b1, b2, a0, a1, a2) before normalisation by a0. They go straight into an existing
    juce::dsp::IIR::Coefficients<float> object through its std::array assignment, which reuses
    the object's storage, so a redesign on the audio thread allocates nothing. */
namespace BiquadDesign
{
using Raw = std::array<float, 6>;

constexpr float kTwoPi = 6.283185307179586f;
constexpr float kPi = 3.141592653589793f;

/** Audio-EQ-cookbook peaking (bell) section: gain dB at f, bandwidth from q. */
inline Raw peaking (float sampleRate, float f, float gainDb, float q) noexcept
{
    const float A = std::pow (10.0f, gainDb / 40.0f);
    const float w0 = kTwoPi * f / sampleRate;
    const float cw = std::cos (w0);
    const float alpha = std::sin (w0) / (2.0f * q);

    return { 1.0f + alpha * A, -2.0f * cw, 1.0f - alpha * A,
             1.0f + alpha / A, -2.0f * cw, 1.0f - alpha / A };
}

/** Audio-EQ-cookbook low shelf: the full gain below f, half of it (in dB) at f. */
inline Raw lowShelf (float sampleRate, float f, float gainDb, float q) noexcept
{
    const float A = std::pow (10.0f, gainDb / 40.0f);
    const float w0 = kTwoPi * f / sampleRate;
    const float cw = std::cos (w0);
    const float alpha = std::sin (w0) / (2.0f * q);
    const float twoSqrtAAlpha = 2.0f * std::sqrt (A) * alpha;

    return { A * ((A + 1.0f) - (A - 1.0f) * cw + twoSqrtAAlpha),
             2.0f * A * ((A - 1.0f) - (A + 1.0f) * cw),
             A * ((A + 1.0f) - (A - 1.0f) * cw - twoSqrtAAlpha),
             (A + 1.0f) + (A - 1.0f) * cw + twoSqrtAAlpha,
             -2.0f * ((A - 1.0f) + (A + 1.0f) * cw),
             (A + 1.0f) + (A - 1.0f) * cw - twoSqrtAAlpha };
}

/** Audio-EQ-cookbook high shelf: the full gain above f, half of it (in dB) at f. */
inline Raw highShelf (float sampleRate, float f, float gainDb, float q) noexcept
{
    const float A = std::pow (10.0f, gainDb / 40.0f);
    const float w0 = kTwoPi * f / sampleRate;
    const float cw = std::cos (w0);
    const float alpha = std::sin (w0) / (2.0f * q);
    const float twoSqrtAAlpha = 2.0f * std::sqrt (A) * alpha;

    return { A * ((A + 1.0f) + (A - 1.0f) * cw + twoSqrtAAlpha),
             -2.0f * A * ((A - 1.0f) + (A + 1.0f) * cw),
             A * ((A + 1.0f) + (A - 1.0f) * cw - twoSqrtAAlpha),
             (A + 1.0f) - (A - 1.0f) * cw + twoSqrtAAlpha,
             2.0f * ((A - 1.0f) - (A + 1.0f) * cw),
             (A + 1.0f) - (A - 1.0f) * cw - twoSqrtAAlpha };
}

/** Band-pass with 0 dB (and zero phase) at its centre f. */
inline Raw bandPass (float sampleRate, float f, float q) noexcept
{
    const float n = 1.0f / std::tan (kPi * f / sampleRate);
    const float m = 1.0f / (1.0f + n / q + n * n);

    return { m * n / q, 0.0f, -m * n / q,
             1.0f, 2.0f * m * (1.0f - n * n), m * (1.0f - n / q + n * n) };
}

/** Second-order Butterworth low-pass, -3 dB at fc. */
inline Raw butterworthLowPass (float sampleRate, float fc) noexcept
{
    constexpr float sqrt2 = 1.4142135623730951f;
    const float n = 1.0f / std::tan (kPi * fc / sampleRate);
    const float m = 1.0f / (1.0f + sqrt2 * n + n * n);

    return { m, 2.0f * m, m,
             1.0f, 2.0f * m * (1.0f - n * n), m * (1.0f - sqrt2 * n + n * n) };
}

/** The pass-through section every shared coefficient object starts as. */
inline Raw identity() noexcept
{
    return { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
}
} // namespace BiquadDesign
