#pragma once

#include "processor/LastResult.h"
#include "processor/StageLifecycle.h"
#include <cstddef>

class VibratoLfo;

/** MOD: delay-time modulation of every tap read, and in delay-bypass mode a modulated short
    delay on the channel's own input. One phase for all channels. */
class ModLfo
{
public:
    struct Settings
    {
        double mixPc = 0.0;       // "MOD_DEPTH_PC" (shown as Mix)
        double depthPc = 100.0;   // "MOD_FX_DEPTH_PC" (shown as Depth)
        double spreadPc = 0.0;    // "MOD_SPREAD_PC"
        double centreMs = 0.0;    // "MOD_CENTRE_DELAY_MS"
        double rate = 0.36;       // "MOD_RATE_HZ", 0..1
        int wave = 0;             // "MOD_WAVE"
    };

    /** Rate curve: 0.1 Hz at 0, 6500 Hz (audio rate) at 1. */
    static double rateHz (double rate) noexcept;

    /** Preparation: phase 0, full-depth excursion of 10 ms at the sample rate. */
    void prepare (const StageSpec& spec) noexcept;

    /** The smoothed depth seeded from the mix, so that a preparation starts at the depth the
        mix asks for; the processor sets it at preparation, after prepare. */
    void startDepthAt (double mixPc) noexcept;

    /** Back to the state of a new oscillator: phase 0, no depth (it smooths in from there). */
    void reset() noexcept;

    void beginBlock (const Settings&) noexcept;

    /** Per sample, before the channels: depth smoothing (10 ms) and phase advance. */
    void advance() noexcept;

    /** numSamples advance() calls, for samples where nothing reads the oscillator in between. */
    void advanceBy (int numSamples) noexcept;

    /** The swing of the tap read position for channel ch (without the centre). */
    double tapOffset (int channel, int numChannels) const noexcept;

    /** For channels 0..numChannels-1: dest[ch x stride + j] += tapOffset + centreSamples of the
        sample after j + 1 more advance() calls, for j below numSamples. The oscillator itself
        does not move; the values match the per-sample calls to about 1e-12 samples. */
    void addTapOffsets (int numChannels, int numSamples, double* dest, size_t stride) const noexcept;

    /** The tap offset and the centre are exactly 0 for the whole block (depth 0 and settled,
        no centre delay): tap reads stay on whole samples. */
    bool leavesTapsInPlace() const noexcept { return targetDepth == 0.0 && depthSmoothed == 0.0 && centre == 0.0; }

    /** The smoothed depth has reached its target: advance() moves only the phase. */
    bool depthSettled() const noexcept { return depthSmoothed == targetDepth; }

    /** The centre delay in samples. */
    double centreSamples() const noexcept { return centre; }

    /** Delay-bypass stage: writes x into the channel's ring and returns the modulated signal. */
    float process (float* ring, int length, int& writePos, int channel, int numChannels, float x) const noexcept;

    double getPhase() const noexcept { return phase; }
    double getPhaseIncrement() const noexcept { return phaseInc; }
    /** The swing of the tap read position at full depth (10 ms), in samples. */
    double getMaxDepthSamples() const noexcept { return maxDepthSamples; }
    double getSmoothedDepth() const noexcept { return depthSmoothed; }

private:
    friend struct StageProbe;   // tests plant and read states through it
    friend void advanceModulationPhasesBy (ModLfo&, VibratoLfo&, int) noexcept;

    double phase = 0.0, phaseInc = 0.0;
    double maxDepthSamples = 441.0;
    double depthSmoothed = 0.0;

    /** One sample's depth smoothing and phase step, shared by advance() and addTapOffsets(). */
    void step (double& smoothedDepth, double& ph) const noexcept;

    double targetDepth = 0.0, spreadPhase = 0.0, centre = 0.0, smoothing = 1.0, fs = 44100.0;
    int wave = 0;

    // The rate's powers and the smoothing's exponential, worked out again only when their inputs change.
    LastResult<double, double, double> phaseIncMemo;
    LastResult<double, double> smoothingMemo;
};

static_assert (StageLifecycle::isStageWithBlockSetUp<ModLfo, float*, int, int&, int, int, float>);

/** numSamples advance() calls of both oscillators, for samples where nothing reads them: with the
    MOD depth settled the two phases step side by side (the same single steps). */
void advanceModulationPhasesBy (ModLfo& mod, VibratoLfo& vib, int numSamples) noexcept;
