/*
 * Runs one sine-like or shaped oscillator whose phase and smoothed depth serve all channels, each
 * channel reading it at its own offset. beginBlock turns the settings into per-sample values,
 * using the rate stored by prepare, so prepare comes first. From then on only the advance calls
 * move the state; tapOffset, addTapOffsets and process just read it, so one advance per sample
 * must precede the channel reads.
 */
#include "processor/ModLfo.h"
#include "processor/NonFiniteGuard.h"
#include "processor/LfoShape.h"
#include "processor/VibratoLfo.h"

using namespace LfoShape;

double ModLfo::rateHz (double rate) noexcept
{
    // Exponential in a warped position: 0.5 gives 0.5^2.2 = 0.218, and 0.1 x 65000^0.218 is about
    // 1.1 Hz.
    return 0.1 * std::pow (65000.0, std::pow (clamp01 (rate), 2.2));
}

void ModLfo::prepare (const StageSpec& spec) noexcept
{
    phase = 0.0;
    fs = spec.sampleRate;
    maxDepthSamples = 0.01 * fs;
}

void ModLfo::startDepthAt (double mixPc) noexcept
{
    // Takes the mix alone: with mix 50 and depth 50 it starts at 0.5 and glides to the target of
    // 0.25.
    depthSmoothed = clamp01 (mixPc / 100.0);
}

void ModLfo::reset() noexcept
{
    phase = 0.0;
    depthSmoothed = 0.0;
}

void advanceModulationPhasesBy (ModLfo& mod, VibratoLfo& vib, int numSamples) noexcept
{
    if (mod.depthSettled())
    {
        stepPhasesBy (mod.phase, mod.phaseInc, vib.phase, vib.phaseInc, numSamples);
        return;
    }

    mod.advanceBy (numSamples);
    vib.advanceBy (numSamples);
}

void ModLfo::beginBlock (const Settings& s) noexcept
{
    // A phase knocked off the number line (a host's absurd rate) would stop the oscillator
    // for good: it starts again from rest.
    if (! (NonFiniteGuard::stateSound (phase) && NonFiniteGuard::stateSound (depthSmoothed)))
        reset();

    const double sampleRate = fs;
    phaseInc = phaseIncMemo ([] (double rate, double rateOfSamples) { return twoPi * rateHz (rate) / rateOfSamples; }, s.rate, sampleRate);
    targetDepth = clamp01 (s.mixPc / 100.0) * clamp01 (s.depthPc / 100.0);
    spreadPhase = clamp01 (s.spreadPc / 100.0) * twoPi;
    // At most 30 ms, 1440 samples at 48 kHz. The argument order matters: a NaN centre fails the
    // comparison in std::max and becomes 0.
    centre = std::max (0.0, std::min (s.centreMs, 30.0) / 1000.0 * sampleRate);
    wave = s.wave;

    if (! std::isfinite (depthSmoothed))
        depthSmoothed = targetDepth;

    smoothing = smoothingMemo ([] (double rateOfSamples) { return 1.0 - std::exp (-1.0 / (0.01 * std::max (rateOfSamples, 1.0))); }, sampleRate);
}

void ModLfo::step (double& smoothedDepth, double& ph) const noexcept
{
    smoothedDepth = clamp01 (smoothedDepth + smoothing * (targetDepth - smoothedDepth));
    ph = stepPhase (ph, phaseInc);
}

void ModLfo::advance() noexcept
{
    step (depthSmoothed, phase);
}

void ModLfo::advanceBy (int numSamples) noexcept
{
    // A settled depth stays where it is (d + s x 0 is d, already inside 0..1): only the phase moves.
    if (depthSmoothed == targetDepth)
    {
        phase = stepPhaseBy (phase, phaseInc, numSamples);
        return;
    }

    for (int j = 0; j < numSamples; ++j)
        step (depthSmoothed, phase);
}

void ModLfo::addTapOffsets (int numChannels, int numSamples, double* dest, size_t stride) const noexcept
{
    double depth = depthSmoothed, ph = phase;

    // Works on local copies and steps before reading, so the first sample written is the one after
    // the next advance().
    addSteppedChannelWaves (numSamples, wave, spreadPhase, numChannels, centre, dest, stride,
                            [&] (double& p, double& amplitude)
                            {
                                step (depth, ph);
                                p = ph;
                                amplitude = maxDepthSamples * depth;
                            });
}

double ModLfo::tapOffset (int channel, int numChannels) const noexcept
{
    return osc (phase + channelOffset (channel, spreadPhase, numChannels), wave) * maxDepthSamples * depthSmoothed;
}

float ModLfo::process (float* ring, int length, int& writePos, int channel, int numChannels, float x) const noexcept
{
    // A position outside the ring, as after a change of length, restarts at 0.
    const int w = writePos < length ? std::max (writePos, 0) : 0;
    ring[w] = x;

    const double s = osc (phase + channelOffset (channel, spreadPhase, numChannels), wave);
    // The fixed 10 ms leaves room for the full downward swing. The limits need a length of at
    // least 3 and keep the read behind the sample just written.
    const double d = std::clamp (centre + 0.01 * fs + s * maxDepthSamples * depthSmoothed, 1.0, (double) length - 2.0);

    double pos = (double) w - d;

    if (pos < 0.0)
        pos += length;
    else if (pos >= length)
        pos -= length;

    const float delayed = readLinear (ring, length, pos);
    writePos = w + 1 >= length ? 0 : w + 1;
    // The smoothed depth is also the wet share: at 0 the input passes unchanged.
    return x + (delayed - x) * (float) depthSmoothed;
}
