#pragma once

#include "processor/LfoShape.h"

/** CHORUS: a modulated short delay on each channel's wet sum, mixed in by its Mix. Its phase
    stands still and its ring is not written while it is off. */
class ChorusLfo
{
public:
    struct Settings
    {
        double mixPc = 0.0;        // "CHORUS_DEPTH_PC"
        double rate = 0.5;         // "CHORUS_RATE_HZ", 0..1
        double depthPc = 100.0;    // "CHORUS_MOD_DEPTH_PC"
        double spreadPc = 100.0;   // "CHORUS_SPREAD_PC"
        double delayMs = 15.0;     // "CHORUS_DELAY_MS", 5..30
    };

    /** Rate curve: 0.05 Hz at 0, 5 Hz at 1. */
    static double rateHz (double rate) noexcept;

    /** numChannels: the channel count process() will be asked for, whose phase offsets are then
        turned once per block (another count still works, at the cost of a sine per call). */
    void beginBlock (const Settings&, double sampleRate, int numChannels = 0) noexcept;
    void advance() noexcept;

    bool isActive() const noexcept { return mix > 0.0; }

    /** The chorus of one sample y of channel ch; `wave` is read per sample by the caller. */
    float process (float* ring, int length, int& writePos, int channel, int numChannels, float y, int wave) const noexcept;

    /** The two halves of process(): the oscillator value of channel ch at the current phase
        (what the channels of one sample share), and the chorus of y at that value. */
    double oscillator (int channel, int numChannels, int wave) const noexcept;
    float processAt (float* ring, int length, int& writePos, float y, double oscillatorValue) const noexcept;

    double phase = 0.0, phaseInc = 0.0;

private:
    double mix = 0.0, spreadPhase = 0.0, centre = 0.0, excursion = 0.0;
    LfoShape::ChannelRotations rotations;
    LfoShape::SharedPhase shared;
};
