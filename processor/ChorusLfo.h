#pragma once

#include "processor/LfoShape.h"
#include "processor/StageLifecycle.h"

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
        int numChannels = 0;       // the channel count the block asks for (see beginBlock)
    };

    /** Rate curve: 0.05 Hz at 0, 5 Hz at 1. */
    static double rateHz (double rate) noexcept;

    /** The sample rate; nothing to size: the rings are the caller's. The phase persists across
        preparations. */
    void prepare (const StageSpec& spec) noexcept;

    /** Back to the state of a new chorus: phase 0 (the caller's rings are its own to clear). */
    void reset() noexcept;

    /** settings.numChannels: the channel count the block will be asked for, whose phase offsets
        are then turned once per block (another count still works, at the cost of a sine per call). */
    void beginBlock (const Settings&) noexcept;

    /** Per sample, before the channels: the phase moves on. */
    void advance() noexcept;

    bool isActive() const noexcept { return mix > 0.0; }

    /** Per sample and channel, after advance: the oscillator value of channel ch at the current
        phase (what the channels of one sample share), then the chorus of y at that value through
        the channel's ring (length samples, write index writePos, moved on). */
    double oscillator (int channel, int numChannels, int wave) const noexcept;
    float process (float* ring, int length, int& writePos, float y, double oscillatorValue) const noexcept;

    double getPhase() const noexcept { return phase; }

private:
    friend struct StageProbe;   // tests plant and read states through it

    double phase = 0.0, phaseInc = 0.0;
    double mix = 0.0, spreadPhase = 0.0, centre = 0.0, excursion = 0.0, fs = 44100.0;
    LfoShape::ChannelRotations rotations;
    LfoShape::SharedPhase shared;
    LfoShape::PhasesAhead ahead;
};

static_assert (StageLifecycle::isStageWithBlockSetUp<ChorusLfo, float*, int, int&, float, double>);
