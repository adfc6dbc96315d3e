#include "processor/GrainPitchShifter.h"

#include <juce_dsp/juce_dsp.h>
#include <algorithm>
#include <cmath>

void GrainPitchState::reset (int window, uint32_t seedA, uint32_t seedB) noexcept
{
    windowLength = window;
    halfWindow = window / 2;
    phaseA = 0;
    phaseB = window / 2;
    posA = 0.0;
    posB = 0.0;
    rngA = seedA;
    rngB = seedB;
    initialised = false;
}

//==============================================================================
GrainPitchShifter::Grain GrainPitchShifter::grainFor (double ratio) noexcept
{
    struct Row
    {
        double below;                        // the first row whose bound the ratio's size is below applies
        double windowDown, windowUp;         // ms, for r < 1 and r >= 1
        double jitterDown, jitterUp;         // ms
    };

    // Bounds: 2^(k/12) for k = 1.5, 2, 4 and 7 semitones, then an octave.
    static constexpr Row rows[] = {
        { 1.000001,      40.0, 40.0, 0.22, 0.12 },
        { 1.09050773267, 56.0, 56.0, 0.22, 0.12 },
        { 1.12246204831, 52.0, 44.0, 0.38, 0.12 },
        { 1.25992104989, 52.0, 56.0, 0.38, 0.25 },
        { 1.49830707688, 56.0, 68.0, 0.58, 0.45 },
        { 2.0,           64.0, 80.0, 0.78, 0.70 },
    };
    static constexpr Row otherwise = { 0.0, 72.0, 80.0, 0.95, 0.70 };

    const double r = std::isfinite (ratio) ? std::clamp (ratio, 0.1, 8.0) : 1.0;
    const bool up = r >= 1.0;
    const double size = up ? r : 1.0 / r;

    const Row* chosen = &otherwise;

    for (const auto& row : rows)
    {
        if (size < row.below)
        {
            chosen = &row;
            break;
        }
    }

    return up ? Grain { chosen->windowUp, chosen->jitterUp } : Grain { chosen->windowDown, chosen->jitterDown };
}

int GrainPitchShifter::windowSamples (double windowMs, double sampleRate) noexcept
{
    const double w = std::round (windowMs * sampleRate / 1000.0);
    return (int) std::clamp (std::isfinite (w) ? w : 64.0, 64.0, 4096.0);
}

int GrainPitchShifter::tapWindowSamples (double rc, double sampleRate, double tapDelaySamples) noexcept
{
    int w = windowSamples (grainFor (rc).windowMs, sampleRate);

    if (rc > 1.0)
    {
        const double limit = std::floor (0.75 * tapDelaySamples / (rc - 1.0));
        w = std::min (w, (int) std::max (64.0, std::min (limit, 4096.0)));
    }

    return w;
}

int GrainPitchShifter::restWindowSamples (double sampleRate) noexcept
{
    const double w = std::round (0.04 * sampleRate);
    return (int) std::max (64.0, std::min (std::isfinite (w) ? w : 64.0, 4096.0));
}

void GrainPitchShifter::tapSeeds (int channel, int tap, uint32_t& seedA, uint32_t& seedB) noexcept
{
    // MurmurHash3 finaliser constants spread the [channel][tap] grid over the generator space.
    const uint32_t h = ((uint32_t) channel * 0x85EBCA6Bu) ^ ((uint32_t) tap * 0xC2B2AE35u);
    seedA = h ^ 0x3B26900Au;
    seedB = h ^ 0xFDEF4C2Cu;
}

void GrainPitchShifter::channelSeeds (int channel, uint32_t& seedA, uint32_t& seedB) noexcept
{
    const uint32_t h = (uint32_t) channel * 0x9E3779B9u;
    seedA = h ^ 0x74A4A386u;
    seedB = h ^ 0xB26D7FA0u;
}

float GrainPitchShifter::weight (int phase, int window) noexcept
{
    constexpr float pi = juce::MathConstants<float>::pi;
    float x = 2.0f * pi * (float) phase / (float) std::max (window - 1, 1);

    // The rational cosine is only accurate on -pi..pi; beyond that it drifts and a head would
    // restart at about 14 % weight (a click). cos(x) = cos(x - 2 pi) keeps it in its valid range,
    // so each head's weight returns to exactly 0 at the ends of its window.
    if (x > pi)
        x -= 2.0f * pi;

    return 0.5f - 0.5f * juce::dsp::FastMathApproximations::cos (x);
}

void GrainPitchShifter::cubicPoints (int length, double position, int& i0, int& i1, int& i2, int& i3, float& t) noexcept
{
    double p = std::fmod (position, (double) length);

    if (p < 0.0)
        p += length;

    if (! (p < (double) length)) // rounding, or a non-finite position
        p = 0.0;

    i1 = std::min ((int) p, length - 1);
    t = (float) (p - i1);
    i0 = (i1 + length - 1) % length;
    i2 = (i1 + 1) % length;
    i3 = (i1 + 2) % length;
}

void GrainPitchShifter::beginStep (GrainPitchState& s, double start, int window, double jitterMs, double sampleRate) noexcept
{
    if (s.windowLength < 2)
    {
        s.windowLength = 2;
        s.halfWindow = 1;
        s.phaseA = 0;
        s.phaseB = 1;
        s.initialised = false;
    }

    if (s.windowLength != window)
    {
        const double scale = (double) window / (double) s.windowLength;
        s.windowLength = window;
        s.halfWindow = window / 2;
        s.phaseA = (int) std::clamp (std::round (s.phaseA * scale), 0.0, (double) (window - 1));
        s.phaseB = (int) std::clamp (std::round (s.phaseB * scale), 0.0, (double) (window - 1));

        if (s.phaseA == s.phaseB)
            s.phaseB = (s.phaseA + s.halfWindow) % window;
    }

    if (! s.initialised)
    {
        s.phaseA = 0;
        s.phaseB = s.halfWindow <= 0 ? 1 : std::min (s.halfWindow, window - 1);
        s.posA = start;
        s.posB = start;
        s.initialised = true;
    }

    auto jitteredStart = [&] (uint32_t& rng)
    {
        rng = rng * 1664525u + 1013904223u;
        const double u = ((double) (rng >> 8) / 16777216.0) * 2.0 - 1.0;
        return start + u * sampleRate * jitterMs / 1000.0;
    };

    if (s.phaseA == 0)
        s.posA = jitteredStart (s.rngA);

    if (s.phaseB == 0)
        s.posB = jitteredStart (s.rngB);
}

float GrainPitchShifter::endStep (GrainPitchState& s, float sampleA, float sampleB, double rc, int window) noexcept
{
    const float wA = weight (s.phaseA, window);
    const float wB = weight (s.phaseB, window);

    s.posA += rc;
    s.posB += rc;

    if (++s.phaseA >= window)
        s.phaseA = 0;

    if (++s.phaseB >= window)
        s.phaseB = 0;

    return (sampleA * wA + sampleB * wB) / std::max (wA + wB, 1.0e-6f);
}
