/*
 * A low-frequency oscillator that shifts delay read positions. beginBlock() turns the settings
 * into a phase step, a swing and a centre; advance() then moves the phase once per sample before
 * tapOffset() or process() reads it. addTapOffsets() works on a copy of the phase, so the caller
 * still has to advance the oscillator itself.
 */
#include "processor/VibratoLfo.h"
#include "processor/NonFiniteGuard.h"
#include "processor/LfoShape.h"

using namespace LfoShape;

double VibratoLfo::freeRateHz (double rate) noexcept
{
    // Equal steps of rate multiply the frequency equally: 0.5 gives 0.1 times the root of 200,
    // about 1.4 Hz.
    return 0.1 * std::pow (200.0, clamp01 (rate));
}

double VibratoLfo::rateHz (const Settings& s) noexcept
{
    if (! s.musical)
        return freeRateHz (s.rate);

    return s.periodSeconds > 1.0e-9 ? 1.0 / s.periodSeconds : 1.0;
}

void VibratoLfo::prepare (const StageSpec& spec) noexcept
{
    fs = spec.sampleRate;
}

void VibratoLfo::reset() noexcept
{
    phase = 0.0;
}

void VibratoLfo::beginBlock (const Settings& s) noexcept
{
    // A phase knocked off the number line (a host's absurd rate) would stop the oscillator
    // for good: it starts again from rest.
    if (! (NonFiniteGuard::stateSound (phase)))
        reset();

    const double sampleRate = fs;
    amount = clamp01 (s.mixPc / 100.0) * clamp01 (s.depthPc / 100.0);
    spreadPhase = clamp01 (s.spreadPc / 100.0) * twoPi;
    centre = std::max (0.0, std::min (s.centreMs, 30.0) / 1000.0 * sampleRate);
    depthSamples = 0.008 * sampleRate * amount;
    wave = s.wave;
    const double hz = s.musical ? rateHz (s) : freeRateMemo (freeRateHz, s.rate);
    phaseInc = twoPi * hz / sampleRate;
}

void VibratoLfo::advance() noexcept
{
    phase = stepPhase (phase, phaseInc);
}

void VibratoLfo::advanceBy (int numSamples) noexcept
{
    phase = stepPhaseBy (phase, phaseInc, numSamples);
}

void VibratoLfo::addTapOffsets (int numChannels, int numSamples, double* dest, size_t stride) const noexcept
{
    double ph = phase;

    addSteppedChannelWaves (numSamples, wave, spreadPhase, numChannels, centre, dest, stride,
                            [&] (double& p, double& amplitude)
                            {
                                ph = stepPhase (ph, phaseInc);   // as advance() steps it
                                p = ph;
                                amplitude = depthSamples;
                            });
}

double VibratoLfo::tapOffset (int channel, int numChannels) const noexcept
{
    return osc (phase + channelOffset (channel, spreadPhase, numChannels), wave) * depthSamples;
}

float VibratoLfo::process (const float* ring, int length, int writePos, int channel, int numChannels) const noexcept
{
    const double s = osc (phase + channelOffset (channel, spreadPhase, numChannels), wave);
    // The swing is 4 ms at full amount, half that of the taps, around 8 ms plus the centre: at 48
    // kHz with centre 0, s from -1 to 1 gives 192 to 576 samples. The bounds need a length of at
    // least 3.
    const double d = std::clamp (0.008 * fs + centre + s * 0.004 * fs * amount, 1.0, (double) length - 2.0);

    double pos = (double) writePos - d;

    if (pos < 0.0)
        pos += length;
    else if (pos >= length)
        pos -= length;

    // Catches a write index far out of range, and a tiny negative position that the addition above
    // rounds to exactly length.
    if (pos < 0.0 || pos >= length)
    {
        pos = std::fmod (pos, (double) length);

        if (pos < 0.0)
            pos += length;
    }

    return readLinear (ring, length, pos);
}
