/*
 * Static forwarders let a test read the engine's state and run a single render step without
 * rendering a whole block. They all go through the processor's `engine` member and the probe holds
 * no state of its own, so whatever a step changes stays in that processor. No order is enforced
 * here: the test has to call the steps in the sequence it needs.
 */
#pragma once

#include "processor/PluginProcessor.h"

/** The render engine's stage state and single stage steps, for tests that check a stage at its
    place in the render (the engine keeps both private). */
struct RenderEngineProbe
{
    using Processor = KorvaneDelayAudioProcessor;

    // Returned by reference, so a write through it changes the live engine; binding the result to
    // plain `auto` would work on a copy instead.
    static auto& delayStages (Processor& p) noexcept { return p.engine.delayStages; }
    static auto& pitch (Processor& p) noexcept { return p.engine.pitch; }
    static auto& modulation (Processor& p) noexcept { return p.engine.modulation; }
    static auto& outputStages (Processor& p) noexcept { return p.engine.outputStages; }

    // One step as the block frame calls it.
    static void preparePitchShifters (Processor& p, double sampleRate, int numOutputChannels) { p.engine.preparePitchShifters (sampleRate, numOutputChannels); }
    static void beginPitchBlock (Processor& p, bool constTimeOff, bool constTimeChanged) { p.engine.beginPitchBlock (constTimeOff, constTimeChanged); }
    static void updateChannelPitchSmoothing (Processor& p, int numSamples) { p.engine.updateChannelPitchSmoothing (numSamples); }
    static void updateChannelPitchBypassState (Processor& p, bool delayBypass, int numOutputChannels) { p.engine.updateChannelPitchBypassState (delayBypass, numOutputChannels); }
    // Takes and returns one sample, so the test runs its own loop over channels and samples.
    static float processChannelPitch (Processor& p, int channel, float x) { return p.engine.processChannelPitch (channel, x); }
    static float shiftReversedTap (Processor& p, int channel, int tap, float sample, double ratio) { return p.engine.shiftReversedTap (channel, tap, sample, ratio); }
    static void ensureEffectRings (Processor& p, int numOutputChannels) { p.engine.ensureEffectRings (numOutputChannels); }
    static void updateModulationBlock (Processor& p, double tempo) { p.engine.updateModulationBlock (tempo); }
    static void updateFilterCoeffsIfNeeded (Processor& p, float hpfHz, float lpfHz, int hpfSlope, int lpfSlope) { p.engine.updateFilterCoeffsIfNeeded (hpfHz, lpfHz, hpfSlope, lpfSlope); }
};
