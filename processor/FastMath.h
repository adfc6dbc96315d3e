#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

/** Cheap single-precision replacements for the library's tanh, log2, exp2 and pow on the audio
    thread, where they run per sample and channel. Each is branch-light plain arithmetic that the
    compiler can inline; the error bounds below are checked over the whole input range by the
    tests (FastMathTest).

    - tanh: absolute error below 5e-7 everywhere, exactly odd, exactly 0 at 0, |result| <= 1.
    - log2: absolute error below 3e-7 plus half a unit in the last place of the result (the
      float rounding of the result itself) for every positive normal float.
    - exp2: relative error below 4e-6 for arguments in -126 .. 127 (held there: no 0, no inf).
    - pow (positive base): relative error below 6e-6 for results between 1e-12 and 1e12, that is
      below 0.00006 dB, far under anything audible. */
namespace FastMath
{
inline std::uint32_t bitsOf (float x) noexcept
{
    std::uint32_t b;
    std::memcpy (&b, &x, sizeof (b));
    return b;
}

inline float floatOf (std::uint32_t b) noexcept
{
    float x;
    std::memcpy (&x, &b, sizeof (x));
    return x;
}

/** log2 of a positive normal float (0, denormals and negative values are not handled: callers
    floor their arguments first). */
inline float log2 (float x) noexcept
{
    // x = m * 2^e with m in [sqrt(1/2), sqrt(2)), then log2(m) = 2/ln2 * atanh(t), t = (m-1)/(m+1),
    // |t| < 0.1716, by its odd series up to t^7.
    constexpr std::int32_t kSqrtHalfBits = 0x3f3504f3;
    const auto bits = (std::int32_t) bitsOf (x);
    const std::int32_t e = (bits - kSqrtHalfBits) >> 23;    // arithmetic shift: floor
    const float m = floatOf ((std::uint32_t) (bits - e * (1 << 23)));
    const float t = (m - 1.0f) / (m + 1.0f);
    const float t2 = t * t;
    const float series = t * (2.8853900817779268f
                              + t2 * (0.96179669392597560f + t2 * (0.57707801635558536f + t2 * 0.41219858311113240f)));
    return (float) e + series;
}

/** 2^x for x in -126 .. 127; arguments below (and NaN) are taken as -126, above as 127. */
inline float exp2 (float x) noexcept
{
    // Branch-free, so that loops over channels can run it side by side.
    x = std::min (std::max (-126.0f, x), 127.0f);   // std::max (-126, NaN) is -126

    constexpr float kRoundingShift = 12582912.0f;     // 1.5 x 2^23: adding it rounds to an integer
    const float rounded = (x + kRoundingShift) - kRoundingShift;
    const float f = x - rounded;   // -0.5 .. 0.5
    // 2^f by the Taylor series of e^(f ln2), |f ln2| <= 0.347, to the 5th power, in two halves
    // evaluated side by side (Estrin), which halves the chain of dependent steps.
    const float u = f * 0.69314718055994531f;
    const float u2 = u * u;
    const float p = (1.0f + u) + u2 * ((0.5f + u * (1.0f / 6.0f)) + u2 * ((1.0f / 24.0f) + u * (1.0f / 120.0f)));
    return p * floatOf ((std::uint32_t) ((int) rounded + 127) << 23);
}

/** base^exponent for a positive normal base. */
inline float pow (float base, float exponent) noexcept
{
    return FastMath::exp2 (exponent * FastMath::log2 (base));
}

/** tanh by an odd rational function on [-7.9, 7.9], +-1 beyond (where tanh is 1 within 3e-7). */
inline float tanh (float x) noexcept
{
    constexpr float clampAt = 7.90531110763549805f;
    const float c = std::min (std::max (x, -clampAt), clampAt);
    const float c2 = c * c;

    const float p = c * (4.89352455891786e-03f
                         + c2 * (6.37261928875436e-04f
                                 + c2 * (1.48572235717979e-05f
                                         + c2 * (5.12229709037114e-08f
                                                 + c2 * (-8.60467152213735e-11f
                                                         + c2 * (2.00018790482477e-13f + c2 * -2.76076847742355e-16f))))));
    const float q = 4.89352518554385e-03f
                    + c2 * (2.26843463243900e-03f + c2 * (1.18534705686654e-04f + c2 * 1.19825839466702e-06f));
    const float y = p / q;
    return std::min (std::max (y, -1.0f), 1.0f);
}
} // namespace FastMath
