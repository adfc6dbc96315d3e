#pragma once

#include "processor/LastResult.h"
#include "processor/StageLifecycle.h"
#include <cstddef>

class ModLfo;

/** VIB: a second delay-time modulation of every tap read, and in delay-bypass mode a fully wet
    vibrato read of the ring that the MOD stage writes. */
class VibratoLfo
{
public:
    struct Settings
    {
        double mixPc = 0.0;        // "VIB_DEPTH_PC"
        double depthPc = 100.0;    // "VIB_FX_DEPTH_PC"
        double spreadPc = 0.0;     // "VIB_SPREAD_PC"
        double centreMs = 0.0;     // "VIB_CENTRE_DELAY_MS"
        double rate = 0.925062;    // "VIB_RATE_HZ", 0..1
        int wave = 0;              // "VIB_WAVE"
        bool musical = false;      // the tempo-synced rate applies
        double periodSeconds = 0;  // length of "VIB_DIV" at the block tempo (musical only)
    };

    /** Free rate curve: 0.1 Hz at 0, 20 Hz at 1. */
    static double freeRateHz (double rate) noexcept;

    /** The rate in Hz for a block's settings (1 Hz when a musical period is not positive). */
    static double rateHz (const Settings&) noexcept;

    /** The sample rate; the phase persists across preparations. */
    void prepare (const StageSpec& spec) noexcept;

    /** Back to the state of a new vibrato: phase 0. */
    void reset() noexcept;

    void beginBlock (const Settings&) noexcept;

    /** Per sample, before the reads: the phase moves on. */
    void advance() noexcept;

    /** numSamples advance() calls, for samples where nothing reads the oscillator in between. */
    void advanceBy (int numSamples) noexcept;

    double tapOffset (int channel, int numChannels) const noexcept;
    double centreSamples() const noexcept { return centre; }

    /** For channels 0..numChannels-1: dest[ch x stride + j] += tapOffset + centreSamples of the
        sample after j + 1 more advance() calls, for j below numSamples. The oscillator itself
        does not move; the values match the per-sample calls to about 1e-12 samples. */
    void addTapOffsets (int numChannels, int numSamples, double* dest, size_t stride) const noexcept;
    bool isActive() const noexcept { return amount > 0.0; }

    /** The tap offset and the centre are exactly 0 for the whole block. */
    bool leavesTapsInPlace() const noexcept { return depthSamples == 0.0 && centre == 0.0; }

    /** Delay-bypass stage: reads the ring at the (already advanced) write index minus the vibrato
        delay; the result replaces the signal. */
    float process (const float* ring, int length, int writePos, int channel, int numChannels) const noexcept;

    double getPhase() const noexcept { return phase; }
    double getPhaseIncrement() const noexcept { return phaseInc; }
    /** The swing of the tap read position at full scale, in samples. */
    double getDepthSamples() const noexcept { return depthSamples; }

private:
    // Steps this phase side by side with the MOD's when the block skips the reads.
    friend void advanceModulationPhasesBy (ModLfo&, VibratoLfo&, int) noexcept;

    double phase = 0.0, phaseInc = 0.0;
    double depthSamples = 0.0;
    double amount = 0.0, spreadPhase = 0.0, centre = 0.0, fs = 44100.0;
    int wave = 0;

    // The free rate's power, worked out again only when the rate changes.
    LastResult<double, double> freeRateMemo;
};

static_assert (StageLifecycle::isStageWithBlockSetUp<VibratoLfo, const float*, int, int, int, int>);
