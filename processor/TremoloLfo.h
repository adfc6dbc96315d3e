#pragma once

#include "processor/LastResult.h"
#include "processor/LfoShape.h"
#include "processor/StageLifecycle.h"

/** TREM: amplitude modulation of each channel's wet signal. Its phase stands still while it is off. */
class TremoloLfo
{
public:
    struct Settings
    {
        double mixPc = 0.0;        // "TREM_DEPTH_PC"
        double depthPc = 100.0;    // "TREM_FX_DEPTH_PC"
        double spreadPc = 0.0;     // "TREM_SPREAD_PC"
        double floorPc = 0.0;      // "TREM_FLOOR_PC"
        double rate = 0.925062;    // "TREM_RATE_HZ", 0..1
        int wave = 0;              // "TREM_WAVE"
        bool musical = false;      // the tempo-synced rate applies
        double periodSeconds = 0;  // length of "TREM_DIV" at the block tempo (musical only)
        int numChannels = 0;       // the channel count the block asks for (see beginBlock)
    };

    /** Free rate curve: 0.1 Hz at 0, 10 Hz at the default 0.925062, 20 Hz at 1. */
    static double freeRateHz (double rate) noexcept;

    /** The rate in Hz for a block's settings; 0 (stopped) when the depth is 0 or a musical period
        is 0.1 ms or shorter. */
    static double rateHz (const Settings&) noexcept;

    /** The sample rate; the phase persists across preparations. */
    void prepare (const StageSpec& spec) noexcept;

    /** Back to the state of a new tremolo: phase 0. */
    void reset() noexcept;

    /** settings.numChannels: the channel count process() will be asked for, whose phase offsets are
        then turned once per block (another count still works, at the cost of a sine per call). */
    void beginBlock (const Settings&) noexcept;

    /** Per sample, before the channels: the phase moves on while the tremolo runs. */
    void advance() noexcept;

    /** The gain the render multiplies channel ch's sample by: between 1 - A (1 - floor) and 1;
        exactly 1 while off. */
    float process (int channel, int numChannels) const noexcept;

    bool isRunning() const noexcept { return amount > 0.0 && phaseInc > 0.0; }

    double getPhase() const noexcept { return phase; }
    double getPhaseIncrement() const noexcept { return phaseInc; }

private:
    double phase = 0.0, phaseInc = 0.0;
    double amount = 0.0, floor = 0.0, spreadPhase = 0.0, fs = 44100.0;
    int wave = 0;
    LfoShape::ChannelRotations rotations;
    LfoShape::SharedPhase shared;
    LfoShape::PhasesAhead ahead;

    // The free rate's powers, worked out again only when the rate changes.
    LastResult<double, double> freeRateMemo;
};

static_assert (StageLifecycle::isStageWithBlockSetUp<TremoloLfo, int, int>);
