/*
 * Turns a running phase into a tremolo gain for each channel. beginBlock derives the depth, floor,
 * spread and phase step from the settings, advance then moves the phase one step, and process
 * reads the gain without changing anything. Phases are computed in batches and consumed one by
 * one, so beginBlock drops the batch whenever settings may have changed.
 */
#include "processor/TremoloLfo.h"
#include "processor/NonFiniteGuard.h"
#include "processor/LfoShape.h"

using namespace LfoShape;

// Rate 0 gives 0.1 Hz, 0.5 about 0.46 Hz and 1 gives 20 Hz.
double TremoloLfo::freeRateHz (double rate) noexcept
{
    return 0.1 * std::pow (200.0, std::pow (clamp01 (rate), 1.8));
}

double TremoloLfo::rateHz (const Settings& s) noexcept
{
    // Written as a negation so that a NaN depth also stops the oscillator.
    if (! (s.depthPc > 0.0))
        return 0.0;

    if (! s.musical)
        return freeRateHz (s.rate);

    return s.periodSeconds > 0.0001 ? 1.0 / s.periodSeconds : 0.0;
}

void TremoloLfo::prepare (const StageSpec& spec) noexcept
{
    fs = spec.sampleRate;
}

void TremoloLfo::reset() noexcept
{
    phase = 0.0;
    shared.set (phase);
    ahead.clear();
}

void TremoloLfo::beginBlock (const Settings& s) noexcept
{
    // A phase knocked off the number line (a host's absurd rate) would stop the oscillator
    // for good: it starts again from rest.
    if (! (NonFiniteGuard::stateSound (phase)))
        reset();

    const double sampleRate = fs;
    const int numChannels = s.numChannels;

    amount = clamp01 (s.mixPc / 100.0) * clamp01 (s.depthPc / 100.0);
    floor = clamp01 (s.floorPc / 100.0);
    spreadPhase = clamp01 (s.spreadPc / 100.0) * twoPi;
    wave = s.wave;

    const double rate = (s.depthPc > 0.0 && ! s.musical) ? freeRateMemo (freeRateHz, s.rate) : rateHz (s);
    phaseInc = (rate > 0.0 && sampleRate > 0.0) ? twoPi * rate / sampleRate : 0.0;

    rotations.update (spreadPhase, numChannels);
    if (isRunning() && wave != 1)
        shared.set (phase);

    ahead.clear();   // the increment or the wave may have changed
}

void TremoloLfo::advance() noexcept
{
    if (! isRunning())
        return;

    if (ahead.used())
    {
        double p = phase;

        for (auto& next : ahead.phase)
        {
            p += phaseInc;

            if (p >= twoPi)
                p -= twoPi;

            next = p;
        }

        if (wave != 1)
            sinesAndCosines (ahead.phase, ahead.s, ahead.c, PhasesAhead::kSamples);

        ahead.next = 0;
        ahead.count = PhasesAhead::kSamples;
    }

    // Only the consumed phase is stored, so clearing the batch loses no position.
    const auto j = (size_t) ahead.next++;
    phase = ahead.phase[j];

    if (wave != 1)
        shared.setKnown (phase, ahead.s[j], ahead.c[j]);
}

float TremoloLfo::process (int channel, int numChannels) const noexcept
{
    if (! isRunning())
        return 1.0f;

    const double u = (shared.osc (phase, rotations, channel, numChannels, spreadPhase, wave) + 1.0) * 0.5;
    // With amount 0.5 and floor 0, the gain runs from 0.5 at u = 0 to 1 at u = 1.
    return (float) ((1.0 - amount) + amount * (floor + (1.0 - floor) * u));
}
