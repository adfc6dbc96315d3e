#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

/** The shared wave and per-channel spread of the four modulation oscillators. */
namespace LfoShape
{
constexpr double twoPi = 6.283185307179586476925;

/** The phase split into half turns: phase = k x pi + r with r in [-pi/2, pi/2]; `odd` is k's
    parity. pi is taken in two parts, so r stays exact to about 1e-16 for the phases the
    oscillators use (a few turns either way). */
struct HalfTurn
{
    double r;
    bool odd;
};

inline HalfTurn halfTurn (double phase) noexcept
{
    constexpr double piHi = 3.141592653589793116, piLo = 1.2246467991473532e-16;
    const double k = std::floor (phase * (1.0 / 3.141592653589793238463) + 0.5);
    const double r = (phase - k * piHi) - k * piLo;
    return { r, (static_cast<long long> (k) & 1) != 0 };
}

/** sin of r in [-pi/2, pi/2] by its series up to r^19 (error below 1e-15): a few multiplies
    in place of the library call, which costs several times more per sample and channel. */
__attribute__ ((always_inline)) inline double sinOfHalfTurn (double r) noexcept
{
    const double r2 = r * r;
    double p = -1.0 / 121645100408832000.0;   // -1/19!
    p = p * r2 + 1.0 / 355687428096000.0;
    p = p * r2 - 1.0 / 1307674368000.0;
    p = p * r2 + 1.0 / 6227020800.0;
    p = p * r2 - 1.0 / 39916800.0;
    p = p * r2 + 1.0 / 362880.0;
    p = p * r2 - 1.0 / 5040.0;
    p = p * r2 + 1.0 / 120.0;
    p = p * r2 - 1.0 / 6.0;
    return r + r * r2 * p;
}

/** sin (phase), within 1e-15 of std::sin for phases of up to a few turns either way. */
inline double sine (double phase) noexcept
{
    const auto h = halfTurn (phase);
    const double s = sinOfHalfTurn (h.r);
    return h.odd ? -s : s;
}

/** Sine, or with wave 1 ("Triangle") a triangle with the sine's peaks and zero crossings. The
    triangle is asin (sin (phase)) x 2 / pi, which within a half turn is the reduced phase itself. */
inline double osc (double phase, int wave) noexcept
{
    const auto h = halfTurn (phase);

    if (wave == 1)
    {
        const double t = h.r * (2.0 / 3.141592653589793238463);
        return h.odd ? -t : t;
    }

    const double s = sinOfHalfTurn (h.r);
    return h.odd ? -s : s;
}

/** Phase offset of channel ch: all channels share one phase, spread over max(2, N) steps, so two
    channels at full spread are half a cycle apart (and one channel still divides by 2). */
inline double channelOffset (int channel, double spreadPhase, int numChannels) noexcept
{
    return (double) channel * spreadPhase / (double) std::max (2, numChannels);
}

/** sine (phase) to the same bits, in a form whose loops run several phases per instruction: the
    half turn's parity comes from k x 0.5 (a fractional part of 0.5 exactly when k is odd) instead
    of a conversion to an integer. The same parity for every k; a NaN or infinite k, whose
    conversion reads as even, is even here too. Always inline, as sinOfHalfTurn: the copy in
    LfoShape.cpp is compiled without trapping maths, which lets its loops run wide, and a call
    to a copy from a file compiled with it would not. */
__attribute__ ((always_inline)) inline double sineOfLane (double phase) noexcept
{
    constexpr double piHi = 3.141592653589793116, piLo = 1.2246467991473532e-16;
    const double k = std::floor (phase * (1.0 / 3.141592653589793238463) + 0.5);
    const double r = (phase - k * piHi) - k * piLo;
    const double half = k * 0.5;
    const bool odd = half - std::floor (half) == 0.5;
    const double s = sinOfHalfTurn (r);
    return odd ? -s : s;
}

/** The body of addChannelWaves; kLanes: the sines by sineOfLane, for the copy compiled for
    processors with wider vectors. */
template <bool kLanes>
__attribute__ ((always_inline)) inline void addChannelWavesBody (const double* phase, const double* amplitude, int numSamples,
                                                                 int wave, double spreadPhase, int numChannels,
                                                                 double constant, double* dest, size_t stride) noexcept
{
    constexpr int kChunk = 64;
    constexpr double quarterTurn = 1.570796326794896619231;
    double sinP[kChunk], cosP[kChunk];

    for (int j0 = 0; j0 < numSamples; j0 += kChunk)
    {
        const int n = std::min (kChunk, numSamples - j0);
        const double* ph = phase + j0;
        const double* amp = amplitude + j0;

        if (wave != 1)
            for (int j = 0; j < n; ++j)
            {
                if constexpr (kLanes)
                {
                    sinP[j] = sineOfLane (ph[j]);
                    cosP[j] = sineOfLane (ph[j] + quarterTurn);
                }
                else
                {
                    sinP[j] = sine (ph[j]);
                    cosP[j] = sine (ph[j] + quarterTurn);
                }
            }

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const double offset = channelOffset (ch, spreadPhase, numChannels);
            double* d = dest + (size_t) ch * stride + (size_t) j0;

            if (wave == 1)
            {
                for (int j = 0; j < n; ++j)
                    d[j] += osc (ph[j] + offset, 1) * amp[j] + constant;
            }
            else
            {
                const double so = ch == 0 ? 0.0 : std::sin (offset);
                const double co = ch == 0 ? 1.0 : std::cos (offset);

                for (int j = 0; j < n; ++j)
                    d[j] += (sinP[j] * co + cosP[j] * so) * amp[j] + constant;
            }
        }
    }
}

/** For every channel ch below numChannels and sample j below numSamples:
    dest[ch x stride + j] += osc (phase[j] + channelOffset (ch), wave) x amplitude[j] + constant.
    The sine is taken once per sample for all channels (angle addition with each channel's
    offset), so a channel costs a few multiplies per sample. Where the processor has AVX2 the
    loops run four samples per instruction, to the same bits (LfoShape.cpp). */
void addChannelWaves (const double* phase, const double* amplitude, int numSamples, int wave, double spreadPhase,
                      int numChannels, double constant, double* dest, size_t stride) noexcept;

/** addChannelWaves for an oscillator stepped sample by sample: `nextSample (phase, amplitude)`
    steps a copy of the oscillator and gives the phase and amplitude of the coming sample, so the
    offsets of the next numSamples samples are added without moving the oscillator itself. */
template <typename NextSample>
void addSteppedChannelWaves (int numSamples, int wave, double spreadPhase, int numChannels, double constant,
                             double* dest, size_t stride, NextSample&& nextSample) noexcept
{
    constexpr int kChunk = 64;
    double phases[kChunk], amplitudes[kChunk];

    for (int j0 = 0; j0 < numSamples; j0 += kChunk)
    {
        const int n = std::min (kChunk, numSamples - j0);

        for (int j = 0; j < n; ++j)
            nextSample (phases[j], amplitudes[j]);

        addChannelWaves (phases, amplitudes, n, wave, spreadPhase, numChannels, constant, dest + j0, stride);
    }
}

/** sin and cos of every channel's phase offset for one channel count, so that one sine and
    cosine of the shared phase per sample serve all channels (angle addition). */
struct ChannelRotations
{
    static constexpr int kMaxChannels = 64;

    void update (double spreadPhase, int numChannels) noexcept
    {
        channels = std::clamp (numChannels, 0, kMaxChannels);

        for (int ch = 0; ch < channels; ++ch)
        {
            const double offset = channelOffset (ch, spreadPhase, numChannels);
            s[ch] = ch == 0 ? 0.0 : std::sin (offset);
            c[ch] = ch == 0 ? 1.0 : std::cos (offset);
        }
    }

    bool covers (int channel, int numChannels) const noexcept
    {
        return numChannels == channels && channel >= 0 && channel < channels;
    }

    int channels = 0;
    double s[kMaxChannels] {}, c[kMaxChannels] {};
};

/** The sine and cosine of an oscillator's current phase, taken once per sample; `osc` gives a
    channel's wave from them where the rotations cover it, else directly. */
struct SharedPhase
{
    void set (double newPhase) noexcept
    {
        phase = newPhase;
        s = sine (newPhase);
        c = sine (newPhase + 1.570796326794896619231);
    }

    double osc (double currentPhase, const ChannelRotations& rotations, int channel, int numChannels,
                double spreadPhase, int wave) const noexcept
    {
        if (wave != 1 && currentPhase == phase && rotations.covers (channel, numChannels))
            return s * rotations.c[channel] + c * rotations.s[channel];

        return LfoShape::osc (currentPhase + channelOffset (channel, spreadPhase, numChannels), wave);
    }

    /** set (newPhase) with its sine and cosine already taken (sinesAndCosines). */
    void setKnown (double newPhase, double sineOfIt, double cosineOfIt) noexcept
    {
        phase = newPhase;
        s = sineOfIt;
        c = cosineOfIt;
    }

    double phase = -1.0, s = 0.0, c = 1.0;
};

/** For j below n: s[j] = sine (phase[j]) and c[j] = sine (phase[j] + pi/2), as SharedPhase::set
    takes them, to the same bits; where the processor has AVX2 four phases per instruction
    (LfoShape.cpp). */
void sinesAndCosines (const double* phase, double* s, double* c, int n) noexcept;

/** The coming phases of an oscillator that moves every sample, with their sines and cosines taken
    a few samples at a time (side by side) instead of one sample at a time. The owner clears it
    whenever its phase or increment changes other than by stepping. */
struct PhasesAhead
{
    static constexpr int kSamples = 16;

    bool used() const noexcept { return next >= count; }
    void clear() noexcept { next = count = 0; }

    double phase[kSamples] {}, s[kSamples] {}, c[kSamples] {};
    int next = 0, count = 0;
};

/** One sample's phase step, wrapped as the MOD, VIB and chorus oscillators wrap it (a phase of
    exactly 2 pi stays). */
inline double stepPhase (double phase, double increment) noexcept
{
    phase += increment;
    return phase > twoPi ? phase - twoPi : phase;
}

/** `numSamples` single steps, to the same bits, mostly without a step per sample. While the
    phase stays inside one binade [2^e, 2^(e+1)) and at or below 2 pi, every sum rounds to the
    same grid of spacing u = 2^(e-52); the phase is a multiple of u, so unless the increment lies
    exactly halfway between two multiples of u (then the rounding to even depends on the phase),
    every step adds the same multiple q of u, the increment rounded to the grid. k steps inside
    the binade are then phase + k q, itself exact. The steps that leave a binade or wrap, and
    anything unusual (a tiny or non-finite phase or increment, a tie), take single steps. */
inline double stepPhaseBy (double phase, double increment, int numSamples) noexcept
{
    // Far above the smallest normal numbers, so that u and every difference below are normal
    // (no flush to zero can change them).
    constexpr double kSmallest = 1.0e-200;
    int remaining = numSamples;

    while (remaining > 0)
    {
        const double next = phase + increment;

        if (! (phase >= kSmallest && increment >= kSmallest && next <= twoPi))
        {
            phase = stepPhase (phase, increment);
            --remaining;
            continue;
        }

        std::uint64_t bits;
        std::memcpy (&bits, &phase, sizeof (bits));
        const auto exponentField = bits >> 52;   // phase is positive and normal
        const auto powerOfTwo = [] (std::uint64_t field) noexcept
        {
            const std::uint64_t b = field << 52;
            double x;
            std::memcpy (&x, &b, sizeof (x));
            return x;
        };
        const double top = powerOfTwo (exponentField + 1);
        const double halfGrid = powerOfTwo (exponentField - 53);
        const double q = next - phase;   // exact: both on the grid, in the binade

        if (next >= top || std::abs (increment - q) == halfGrid)   // leaves the binade, or a tie
        {
            phase = stepPhase (phase, increment);
            --remaining;
            continue;
        }

        if (q == 0.0)   // the increment rounds away on this grid: the phase stays for good
            return phase;

        // The most steps that stay below the binade's top and at or below 2 pi. `room` is exact
        // (Sterbenz) and so is every j x q tried, a multiple of u below 2^53 u.
        const bool capped = top > twoPi;
        const double room = (capped ? twoPi : top) - phase;
        const auto fits = [&] (long long j) noexcept
        {
            const double d = (double) j * q;
            return capped ? d <= room : d < room;
        };

        long long k = std::min ((long long) (room / q), (long long) remaining);

        while (k > 0 && ! fits (k))
            --k;

        while (k < remaining && fits (k + 1))
            ++k;

        if (k < 1)
        {
            phase = stepPhase (phase, increment);
            --remaining;
            continue;
        }

        phase += (double) k * q;
        remaining -= (int) k;
    }

    return phase;
}

/** stepPhaseBy on two phases: the same single steps, to the same bits. */
inline void stepPhasesBy (double& a, double incrementA, double& b, double incrementB, int numSamples) noexcept
{
    a = stepPhaseBy (a, incrementA, numSamples);
    b = stepPhaseBy (b, incrementB, numSamples);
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
    const float b = ring[i + 1 < length ? i + 1 : 0];
    return a + (b - a) * frac;
}
} // namespace LfoShape
