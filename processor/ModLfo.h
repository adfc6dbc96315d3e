#pragma once

#include <cstddef>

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

    /** Preparation: phase 0, full-depth excursion of 10 ms, smoothed depth seeded from the mix. */
    void prepare (double sampleRate, double mixPc) noexcept;

    void beginBlock (const Settings&, double sampleRate) noexcept;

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
    float processBypass (float* ring, int length, int& writePos, int channel, int numChannels, float x) const noexcept;

    double phase = 0.0, phaseInc = 0.0;
    double maxDepthSamples = 441.0;
    double depthSmoothed = 0.0;

private:
    /** One sample's depth smoothing and phase step, shared by advance() and addTapOffsets(). */
    void step (double& smoothedDepth, double& ph) const noexcept;

    double targetDepth = 0.0, spreadPhase = 0.0, centre = 0.0, smoothing = 1.0, fs = 44100.0;
    int wave = 0;
};
