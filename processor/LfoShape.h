#pragma once

#include <algorithm>
#include <cmath>

/** The shared wave and per-channel spread of the four modulation oscillators. */
namespace LfoShape
{
constexpr double twoPi = 6.283185307179586476925;

/** Sine, or with wave 1 ("Triangle") a triangle with the sine's peaks and zero crossings. */
inline double osc (double phase, int wave) noexcept
{
    if (wave == 1)
        return std::asin (std::sin (phase)) * (2.0 / 3.141592653589793238463);

    return std::sin (phase);
}

/** Phase offset of channel ch: all channels share one phase, spread over max(2, N) steps, so two
    channels at full spread are half a cycle apart (and one channel still divides by 2). */
inline double channelOffset (int channel, double spreadPhase, int numChannels) noexcept
{
    return (double) channel * spreadPhase / (double) std::max (2, numChannels);
}

inline double clamp01 (double x) noexcept
{
    return std::isnan (x) ? 0.0 : std::clamp (x, 0.0, 1.0);
}

/** Linear read of a ring at a fractional position already inside 0..length. */
inline float readLinear (const float* ring, int length, double position) noexcept
{
    const int i = std::clamp ((int) position, 0, length - 1);
    const auto frac = (float) (position - i);
    const float a = ring[i];
    const float b = ring[(i + 1) % length];
    return a + (b - a) * frac;
}
} // namespace LfoShape
