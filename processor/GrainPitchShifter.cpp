/*
 * Chooses grain windows and jitter for a pitch ratio and sets up two grains, A and B, that start
 * half a window apart. workOutBlockValues bounds the ratio, picks both values and stores them in
 * the state through beginBlock. beginStep fits the phases to its window and gives a grain at phase
 * 0 a new, randomly shifted start. The generators live in the state, so equal seeds and inputs
 * repeat the same shifts.
 */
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
    // Ratios below 1 are inverted so that one set of bounds serves both directions: 0.8 becomes
    // 1.25 and takes 52 ms with 0.38 ms jitter, while 1.2 takes 56 ms and 0.25 ms from the same
    // row.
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
        // Reading at rc gains rc - 1 samples per output sample; this holds the gain over one
        // window to three quarters of the delay, unless the 64-sample floor applies. Ratio 2 with
        // a delay of 1000 samples allows 750.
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
    // Two different constants keep the seeds of A and B apart, even for channel 0 and tap 0, where
    // h is 0.
    seedA = h ^ 0x3B26900Au;
    seedB = h ^ 0xFDEF4C2Cu;
}

void GrainPitchShifter::channelSeeds (int channel, uint32_t& seedA, uint32_t& seedB) noexcept
{
    const uint32_t h = (uint32_t) channel * 0x9E3779B9u;
    seedA = h ^ 0x74A4A386u;
    seedB = h ^ 0xB26D7FA0u;
}

float GrainPitchShifter::angleStep (int window) noexcept
{
    return 2.0f * juce::MathConstants<float>::pi / (float) std::max (window - 1, 1);
}

double GrainPitchShifter::clampRatio (double ratio) noexcept
{
    return std::isfinite (ratio) ? std::clamp (ratio, 0.1, 8.0) : 1.0;
}

void GrainPitchShifter::beginBlock (GrainPitchState& s, double rc, int window, double jitterMs,
                                    double sampleRate) noexcept
{
    auto& b = s.block;
    // NaN compares equal to nothing, so no ratio or delay matches until workOutBlockValues stores
    // its own, which it must do after this call.
    b.ratio = b.delay = std::numeric_limits<double>::quiet_NaN();
    b.sampleRate = sampleRate;
    b.rc = rc;
    b.window = std::max (window, 2);
    b.jitterMs = jitterMs;
    b.angleStep = angleStep (b.window);
}

void GrainPitchShifter::workOutBlockValues (GrainPitchState& s, double ratio, double tapDelaySamples,
                                            double sampleRate) noexcept
{
    const double rc = clampRatio (ratio);
    beginBlock (s, rc, tapWindowSamples (rc, sampleRate, tapDelaySamples), grainFor (rc).jitterMs, sampleRate);
    s.block.ratio = ratio;
    s.block.delay = tapDelaySamples;
}

double GrainPitchShifter::wrapFar (double position, double length) noexcept
{
    double p = std::fmod (position, length);

    if (p < 0.0)
        p += length;

    // With length 100, a position of -1e-20 rounds up to 100 itself, just outside the range.
    if (! (p < length)) // rounding, or a non-finite position
        p = 0.0;

    return p;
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
        // Phases keep their relative place: 250 of 1000 becomes 125 of 500. Rounding can reach the
        // window length, hence the clamp, or make both phases equal, hence the half-window shift
        // of B.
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
        // A, at phase 0, gets its jitter below, while B begins mid-window at the plain start.
        s.phaseA = 0;
        s.phaseB = s.halfWindow <= 0 ? 1 : std::min (s.halfWindow, window - 1);
        s.posA = start;
        s.posB = start;
        s.initialised = true;
    }

    auto jitteredStart = [&] (uint32_t& rng)
    {
        // The upper 24 bits give u from -1 to just under 1; the low bits of such a generator
        // repeat quickly. At 48000 Hz, 0.12 ms moves the start by up to 5.76 samples.
        rng = rng * 1664525u + 1013904223u;
        const double u = ((double) (rng >> 8) / 16777216.0) * 2.0 - 1.0;
        return start + u * sampleRate * jitterMs / 1000.0;
    };

    if (s.phaseA == 0)
        s.posA = jitteredStart (s.rngA);

    if (s.phaseB == 0)
        s.posB = jitteredStart (s.rngB);
}
