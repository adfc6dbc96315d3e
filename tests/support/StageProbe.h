/*
 * Gives tests direct access to members inside the render stages, so that a test can plant a state
 * in the middle of a run or read what a stage left behind. Apart from clear, the functions return
 * a reference to the stage's own member: nothing is copied, checked or recomputed, so a write
 * lands in the stage at once and the test must keep related members consistent. Accessors that
 * share a name are told apart by the type of stage passed in. A reference is valid only while its
 * stage object lives.
 */
#pragma once

#include "processor/EpoxyCompressor.h"
#include "processor/FeedbackGate.h"
#include "processor/GrainPitchShifter.h"
#include "processor/ModLfo.h"
#include "processor/MultiSlopeFilter.h"
#include "processor/PhaseVocoderPitchShifter.h"
#include "processor/UmbrellaLimiter.h"

/** Plants and reads the private states of the render stages, for tests that start a stage from a
    given state (a compressor that has been running, a broken envelope) or look at one. */
struct StageProbe
{
    /* The return type is auto& so that it follows the member's own type, arrays with their length
       included. A caller that means to write must bind the result with auto& as well, since a
       plain auto would change a copy. */
    static auto& gain (EpoxyCompressor& c) { return c.gain; }
    static auto& envelope (EpoxyCompressor& c) { return c.envelope; }
    static auto& groupEnvelope (EpoxyCompressor& c) { return c.groupEnvelope; }
    static auto& powerFade (EpoxyCompressor& c) { return c.powerFade; }

    static auto& gain (UmbrellaLimiter& l) { return l.gain; }
    static auto& holdGain (UmbrellaLimiter& l) { return l.holdGain; }
    static auto& holdCount (UmbrellaLimiter& l) { return l.holdCount; }

    /* The masks and the position counters are handed out one by one. Planting one leaves the
       others as they were, so a test that needs a certain point in the pattern must set each
       member it relies on. */
    static auto& leftMask (FeedbackGate& g) { return g.leftMask; }
    static auto& rightMask (FeedbackGate& g) { return g.rightMask; }
    static auto& frontMask (FeedbackGate& g) { return g.frontMask; }
    static auto& backMask (FeedbackGate& g) { return g.backMask; }
    static auto& downMask (FeedbackGate& g) { return g.downMask; }
    static auto& upMask (FeedbackGate& g) { return g.upMask; }
    static auto& stepIndex (FeedbackGate& g) { return g.stepIndex; }
    static auto& gateIndex (FeedbackGate& g) { return g.gateIndex; }
    static auto& stepCounter (FeedbackGate& g) { return g.stepCounter; }

    static auto& phaseIncrement (ModLfo& m) { return m.phaseInc; }

    static auto& stages (MultiSlopeFilter& f) { return f.stages; }
    /* The const overload serves checks that hold the filter by const reference: they can read the
       stages but not change them. */
    static const auto& stages (const MultiSlopeFilter& f) { return f.stages; }
    static auto& onePoleB0 (MultiSlopeFilter& f) { return f.onePoleB0; }
    static auto& onePoleB1 (MultiSlopeFilter& f) { return f.onePoleB1; }
    static auto& onePoleA1 (MultiSlopeFilter& f) { return f.onePoleA1; }

    static auto& phaseA (GrainPitchState& s) { return s.phaseA; }
    static auto& phaseB (GrainPitchState& s) { return s.phaseB; }
    static auto& posA (GrainPitchState& s) { return s.posA; }
    static auto& posB (GrainPitchState& s) { return s.posB; }
    static auto& rngA (GrainPitchState& s) { return s.rngA; }
    static auto& rngB (GrainPitchState& s) { return s.rngB; }
    static auto& initialised (GrainPitchState& s) { return s.initialised; }
    static auto& windowLength (GrainPitchState& s) { return s.windowLength; }
    static auto& halfWindow (GrainPitchState& s) { return s.halfWindow; }
    /* These repeat the accessors above for a const state, for example a saved copy that is
       compared with a live one. Unlike the non-const ones they also accept a temporary, whose
       reference would dangle once the full expression ends, so pass a named object. */
    static const auto& phaseA (const GrainPitchState& s) { return s.phaseA; }
    static const auto& phaseB (const GrainPitchState& s) { return s.phaseB; }
    static const auto& posA (const GrainPitchState& s) { return s.posA; }
    static const auto& posB (const GrainPitchState& s) { return s.posB; }
    static const auto& rngA (const GrainPitchState& s) { return s.rngA; }
    static const auto& rngB (const GrainPitchState& s) { return s.rngB; }
    static const auto& initialised (const GrainPitchState& s) { return s.initialised; }
    static const auto& windowLength (const GrainPitchState& s) { return s.windowLength; }
    static const auto& halfWindow (const GrainPitchState& s) { return s.halfWindow; }

    static auto& fifoIndex (PhaseVocoderPitchState& s) { return s.fifoIndex; }
    /* The one call here that runs a stage's own code instead of exposing a member. Plant values
       after it, not before, or the clearing may overwrite them. */
    static void clear (PhaseVocoderPitchState& s, double sampleRate) { s.clear (sampleRate); }
    static auto& inputFifo (PhaseVocoderPitchState& s) { return s.inputFifo; }
    static auto& outPhase (PhaseVocoderPitchState& s) { return s.outPhase; }
    static auto& outputAccum (PhaseVocoderPitchState& s) { return s.outputAccum; }
    static auto& outputFifo (PhaseVocoderPitchState& s) { return s.outputFifo; }
    static auto& prevEnergyValid (PhaseVocoderPitchState& s) { return s.prevEnergyValid; }
    static auto& prevFrameEnergy (PhaseVocoderPitchState& s) { return s.prevFrameEnergy; }
    static auto& smoothedRatio (PhaseVocoderPitchState& s) { return s.smoothedRatio; }
    static auto& sumPhase (PhaseVocoderPitchState& s) { return s.sumPhase; }
    static auto& synthIm (PhaseVocoderPitchState& s) { return s.synthIm; }
    static auto& synthMagnitude (PhaseVocoderPitchState& s) { return s.synthMagnitude; }
    static auto& synthRe (PhaseVocoderPitchState& s) { return s.synthRe; }
    static auto& transientHoldFrames (PhaseVocoderPitchState& s) { return s.transientHoldFrames; }
    static auto& window (PhaseVocoderPitchState& s) { return s.window; }
};
