#pragma once

/** The whole-sample tap sum of a span: dest[j] = 0 + gains[0] x taps[0][j] + gains[1] x taps[1][j]
    + ..., added in tap order, j = 0 .. numSamples - 1. The same float operations in the same
    order as clearing dest and adding one tap after another into it, so the same bits; the sum
    stays in registers across the taps instead of going through dest once per tap. */
namespace TapSpanSum
{
void sum (const float* const* taps, const float* gains, int numTaps, float* dest, int numSamples) noexcept;
} // namespace TapSpanSum
