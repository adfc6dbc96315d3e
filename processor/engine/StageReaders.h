#pragma once

#include "processor/AnalogStage.h"
#include "processor/ChannelStrip.h"
#include "processor/ChorusLfo.h"
#include "processor/EpoxyCompressor.h"
#include "processor/FeedbackGate.h"
#include "processor/ModLfo.h"
#include "processor/ParameterReads.h"
#include "processor/TremoloLfo.h"
#include "processor/VibratoLfo.h"
#include <array>

// The engine's readers: one per stage, each made once from the parameter tree and read on the
// audio thread at the stage's place in the block.

/** The block frame's own values: gains, delay time, pre-delay, tap pattern, mix, tempo. */
struct FrameReader
{
    explicit FrameReader (juce::AudioProcessorValueTreeState&);

    using Raw = ParameterReads::Raw;
    Raw inGainDb, outGainDb, feedback, wetKill, dryKill, delayBypass;
    Raw timeMode, noteDivision, delayMs, preDelayMs, preDelayDivision, preDelayAltClock;
    Raw bpmManual, syncToHost, numTaps, repeater, decayEndDb, reverse, mix, crossfeed;

    /** "TIME_MODE" is Musical. */
    bool musicalTime() const noexcept { return timeMode.index (1) != 0; }
};

/** MOD, tremolo, vibrato and chorus. */
class ModulationReader
{
public:
    explicit ModulationReader (juce::AudioProcessorValueTreeState&);

    /** The four oscillators' settings of a block at `tempo`. */
    void read (double tempo, ModLfo::Settings&, TremoloLfo::Settings&, VibratoLfo::Settings&, ChorusLfo::Settings&) const noexcept;
    double modMixPc() const noexcept { return (double) modMix.get(); }
    /** "CHORUS_WAVE", read per sample. */
    int chorusWave() const noexcept { return chorusWaveParam.index (1); }

private:
    using Raw = ParameterReads::Raw;
    Raw modMix, modDepth, modSpread, modCentre, modWave, modRate;
    Raw tremMix, tremDepth, tremSpread, tremFloor, tremWave, tremRate, tremDiv, tremAlt;
    Raw vibMix, vibDepth, vibSpread, vibCentre, vibWave, vibRate, vibDiv, vibAlt;
    Raw chorusMix, chorusRate, chorusDepth, chorusSpread, chorusDelay, chorusWaveParam;
    Raw timeMode;
};

/** Gate, EQ and de-esser of the channel strip. */
class ChannelStripReader
{
public:
    explicit ChannelStripReader (juce::AudioProcessorValueTreeState&);
    void read (ChannelStrip::Settings&) const noexcept;

private:
    using Raw = ParameterReads::Raw;
    Raw stripBypass, gateBypass, gateRange, gateThreshold, gateRelease, expander, gateFastAttack, eqBypass;
    std::array<Raw, 4> eqFreq, eqGain, eqQ;
    Raw eqB1Shelf, eqB4Shelf, deEssBypass, deEssFreq, deEssAmount, deEssQ, deEssShelf;
};

/** The analog colouring stage. */
class AnalogReader
{
public:
    explicit AnalogReader (juce::AudioProcessorValueTreeState&);
    void read (AnalogStage::Settings&) const noexcept;

private:
    using Raw = ParameterReads::Raw;
    Raw profile, devMode, driveDb, bias, knee, bumpHz, bumpDb, xfmrDb, lpfHz, noiseDb, fbDriveDb;
};

/** The feedback gate. */
class FeedbackGateReader
{
public:
    explicit FeedbackGateReader (juce::AudioProcessorValueTreeState&);
    void read (FeedbackGate::Settings&) const noexcept;

private:
    using Raw = ParameterReads::Raw;
    Raw mode, gateCount, retrace, glide, numTaps;
    std::array<Raw, FeedbackGate::kMaxChannels> groups;
};

/** Epoxy compressor, Umbrella limiter, main bypass and meter source. */
class DynamicsReader
{
public:
    explicit DynamicsReader (juce::AudioProcessorValueTreeState&);
    /** The compressor's parameter values (groups of the first `channels` channels); the block's
        rate, length and detector filters are the frame's to set. */
    void read (EpoxyCompressor::Settings&, int channels) const noexcept;
    bool umbrellaOn() const noexcept { return umbrellaEnable.on(); }
    bool mainBypassOn() const noexcept { return bypassMain.on(); }
    float meterSource() const noexcept { return meterSrc.get(); }

private:
    using Raw = ParameterReads::Raw;
    Raw dynPower, thresholdDb, makeupDb, attackMs, releaseMs, autoRelease, sidechainMode;
    ParameterReads::Choice ratio, linkMode;
    std::array<Raw, EpoxyCompressor::kMaxChannels> groups;
    Raw umbrellaEnable, bypassMain, meterSrc;
};

/** The output high- and low-pass corners and slopes. */
class OutputFilterReader
{
public:
    explicit OutputFilterReader (juce::AudioProcessorValueTreeState&);

    struct Settings
    {
        float hpfHz = 0.0f, lpfHz = 0.0f;
        int hpfSlope = 0, lpfSlope = 0;   // 0..4
    };

    void read (Settings&) const noexcept;

private:
    ParameterReads::Raw hpfHz, lpfHz, hpfSlope, lpfSlope;
};

/** Pitch quality and constant-time pitch. */
class PitchReader
{
public:
    explicit PitchReader (juce::AudioProcessorValueTreeState&);
    int quality() const noexcept { return qualityParam.index (2); }
    bool constTimeOff() const noexcept { return constTime.get() <= 0.5f; }

private:
    ParameterReads::Raw qualityParam, constTime;
};

/** Every reader of the engine. */
struct StageReaders
{
    explicit StageReaders (juce::AudioProcessorValueTreeState& state)
        : frame (state), modulation (state), strip (state), analog (state), feedbackGate (state), dynamics (state),
          outputFilters (state), pitch (state)
    {
    }

    FrameReader frame;
    ModulationReader modulation;
    ChannelStripReader strip;
    AnalogReader analog;
    FeedbackGateReader feedbackGate;
    DynamicsReader dynamics;
    OutputFilterReader outputFilters;
    PitchReader pitch;
};
