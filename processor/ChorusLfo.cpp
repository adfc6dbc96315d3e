/*
 * Sweeps a short delay with one phase shared by all channels and blends the result into the
 * signal. beginBlock turns the settings into samples and radians, advance moves the phase once per
 * sample, and oscillator and process then serve each channel. The phases are worked out in
 * batches, which beginBlock discards.
 */
#include "processor/ChorusLfo.h"
#include "processor/NonFiniteGuard.h"
#include "processor/LfoShape.h"

using namespace LfoShape;

double ChorusLfo::rateHz (double rate) noexcept
{
    // A rate of 0.5 gives 0.05 * 10 = 0.5 Hz, the geometric middle of the range.
    return 0.05 * std::pow (100.0, clamp01 (rate));
}

void ChorusLfo::prepare (const StageSpec& spec) noexcept
{
    fs = spec.sampleRate;
}

void ChorusLfo::reset() noexcept
{
    phase = 0.0;
    shared.set (phase);
    ahead.clear();
}

void ChorusLfo::beginBlock (const Settings& s) noexcept
{
    // A phase knocked off the number line (a host's absurd rate) would stop the oscillator
    // for good: it starts again from rest.
    if (! (NonFiniteGuard::stateSound (phase)))
        reset();

    const double sampleRate = fs;
    const int numChannels = s.numChannels;

    mix = clamp01 (s.mixPc / 100.0);
    spreadPhase = clamp01 (s.spreadPc / 100.0) * twoPi;
    // std::clamp would let a NaN through, hence the test before it.
    centre = std::clamp (std::isnan (s.delayMs) ? 5.0 : s.delayMs, 5.0, 30.0) / 1000.0 * sampleRate;

    if (mix > 0.0)
    {
        excursion = 0.012 * sampleRate * clamp01 (s.depthPc / 100.0);
        phaseInc = twoPi * rateHz (s.rate) / sampleRate;
    }
    else
    {
        excursion = 0.0;
        phaseInc = 0.0;
    }

    rotations.update (spreadPhase, numChannels);
    if (mix > 0.0)
        shared.set (phase);

    ahead.clear();   // the increment may have changed
}

void ChorusLfo::advance() noexcept
{
    if (! (phaseInc > 0.0))
        return;

    if (ahead.used())
    {
        double p = phase;

        for (auto& next : ahead.phase)
            next = p = stepPhase (p, phaseInc);

        // The wave is only known per call; the triangle does without the sines.
        sinesAndCosines (ahead.phase, ahead.s, ahead.c, PhasesAhead::kSamples);
        ahead.next = 0;
        ahead.count = PhasesAhead::kSamples;
    }

    const auto j = (size_t) ahead.next++;
    phase = ahead.phase[j];
    shared.setKnown (phase, ahead.s[j], ahead.c[j]);
}

double ChorusLfo::oscillator (int channel, int numChannels, int wave) const noexcept
{
    return shared.osc (phase, rotations, channel, numChannels, spreadPhase, wave);
}

float ChorusLfo::process (float* ring, int length, int& writePos, float y, double s) const noexcept
{
    if (! (mix > 0.0) || length < 4)
        return y;

    const int w = writePos < length ? std::max (writePos, 0) : 0;
    // The slot at w is written only after the read, so a delay of at least 1 stays on past
    // samples. The length check above keeps these limits in order.
    const double d = std::clamp (centre + s * excursion, 1.0, (double) length - 2.0);

    double pos = (double) w - d;

    // The delay is shorter than the ring, so one wrap is enough: w = 10 and d = 30 in a ring of
    // 1000 read at 980.
    if (pos < 0.0)
        pos += length;

    const float delayed = readLinear (ring, length, pos);
    ring[w] = y;
    writePos = w + 1 >= length ? 0 : w + 1;
    return y + (delayed - y) * (float) mix;
}
