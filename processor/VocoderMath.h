#pragma once

#include <cmath>
#include <cstdint>

/** The phase vocoder's angle arithmetic, one bin at a time and four bins at a time.

    The four-lane forms run the very same float operations in the same order as the one-lane
    forms (GCC/Clang vector types: SSE on x86-64, plain scalar code elsewhere), so a frame gives
    bit for bit the result it gave bin by bin. Only `sinCos4` is an approximation of the library
    (within 2.5e-7 of std::sin and std::cos on -4..4, where every synthesis phase lies). */
namespace VocoderMath
{
using Float4 = float __attribute__ ((vector_size (16)));
using Int4 = std::int32_t __attribute__ ((vector_size (16)));

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979324f;
constexpr float kHalfPi = 1.57079632679489662f;

inline Float4 splat (float x) noexcept { return Float4 { x, x, x, x }; }

inline Float4 select (Int4 mask, Float4 a, Float4 b) noexcept
{
    return (Float4) (((Int4) a & mask) | ((Int4) b & ~mask));
}

inline Float4 absolute (Float4 x) noexcept
{
    return (Float4) ((Int4) x & Int4 { 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff });
}

inline Int4 signBits (Float4 x) noexcept
{
    return (Int4) x & Int4 { (std::int32_t) 0x80000000, (std::int32_t) 0x80000000,
                               (std::int32_t) 0x80000000, (std::int32_t) 0x80000000 };
}

/** Square root per lane (correctly rounded, as std::sqrt). */
inline Float4 squareRoot (Float4 x) noexcept
{
   #if defined (__SSE2__)
    return __builtin_ia32_sqrtps (x);
   #else
    return Float4 { std::sqrt (x[0]), std::sqrt (x[1]), std::sqrt (x[2]), std::sqrt (x[3]) };
   #endif
}

/** std::floor per lane for every float (integers from 2^23 up, infinities and NaN pass as
    they are). */
inline Float4 floor4 (Float4 x) noexcept
{
    const Float4 truncated = __builtin_convertvector (__builtin_convertvector (x, Int4), Float4);
    const Float4 down = truncated - select (truncated > x, splat (1.0f), splat (0.0f));
    // A negative x has a negative floor; the sign bit also gives -0 its own floor.
    const Float4 signedDown = (Float4) ((Int4) down | signBits (x));
    return select (absolute (x) < splat (8388608.0f), signedDown, x);
}

//==============================================================================
/** Brings a phase into -pi..pi. */
inline float wrapPhase (float x) noexcept
{
    return x - kTwoPi * std::floor (x / kTwoPi + 0.5f);
}

inline Float4 wrapPhase4 (Float4 x) noexcept
{
    return x - splat (kTwoPi) * floor4 (x / splat (kTwoPi) + splat (0.5f));
}

/** atan2 to within 3.2e-7 rad (about a float's step at pi), two to three times as fast as the
    library's. Odd polynomial for atan on 0..1 (Abramowitz and Stegun 4.4.49), then the octant;
    signs of zero follow std::atan2. */
inline float atan2 (float y, float x) noexcept
{
    const float ax = std::abs (x), ay = std::abs (y);
    const bool steep = ay > ax;
    const float larger = steep ? ay : ax, smaller = steep ? ax : ay;
    const float a = larger > 0.0f ? smaller / larger : 0.0f;
    const float z = a * a;
    float r = a * (0.9999993329f + z * (-0.3332985605f + z * (0.1994653599f + z * (-0.1390853351f
                  + z * (0.0964200441f + z * (-0.0559098861f + z * (0.0218612288f + z * -0.0040540580f)))))));
    r = steep ? kHalfPi - r : r;
    r = std::signbit (x) ? kPi - r : r;
    return std::copysign (r, y);
}

inline Float4 atan2_4 (Float4 y, Float4 x) noexcept
{
    const Float4 ax = absolute (x), ay = absolute (y);
    const Int4 steep = ay > ax;
    const Float4 larger = select (steep, ay, ax), smaller = select (steep, ax, ay);
    const Float4 a = select (larger > splat (0.0f), smaller / larger, splat (0.0f));
    const Float4 z = a * a;
    Float4 r = a * (splat (0.9999993329f) + z * (splat (-0.3332985605f) + z * (splat (0.1994653599f) + z * (splat (-0.1390853351f)
                  + z * (splat (0.0964200441f) + z * (splat (-0.0559098861f) + z * (splat (0.0218612288f) + z * splat (-0.0040540580f))))))));
    r = select (steep, splat (kHalfPi) - r, r);
    r = select (signBits (x) != 0, splat (kPi) - r, r);
    return (Float4) ((Int4) absolute (r) | signBits (y));
}

/** Sine and cosine per lane for |x| up to a few turns: the quadrant from the nearest multiple of
    pi/2 (taken off in three parts, so the remainder keeps its bits), then minimax polynomials
    on -pi/4..pi/4. */
inline void sinCos4 (Float4 x, Float4& sine, Float4& cosine) noexcept
{
    const Float4 nearest = floor4 (x * splat (0.636619772367581343f) + splat (0.5f));
    const Int4 quadrant = __builtin_convertvector (nearest, Int4);
    Float4 r = x - nearest * splat (1.5703125f);
    r = r - nearest * splat (4.837512969970703125e-4f);
    r = r - nearest * splat (7.549789948768648e-8f);

    const Float4 z = r * r;
    const Float4 s = r + r * z * (splat (-1.6666654611e-1f) + z * (splat (8.3321608736e-3f) + z * splat (-1.9515295891e-4f)));
    const Float4 c = splat (1.0f) - splat (0.5f) * z
                   + z * z * (splat (4.166664568298827e-2f) + z * (splat (-1.388731625493765e-3f) + z * splat (2.443315711809948e-5f)));

    const Int4 swap = (quadrant & 1) != 0;
    const Float4 sinBase = select (swap, c, s);
    const Float4 cosBase = select (swap, s, c);
    const Int4 sinNegative = signBits ((Float4) ((quadrant & 2) != 0));
    const Int4 cosNegative = signBits ((Float4) (((quadrant + 1) & 2) != 0));
    sine = (Float4) ((Int4) sinBase ^ sinNegative);
    cosine = (Float4) ((Int4) cosBase ^ cosNegative);
}
} // namespace VocoderMath
