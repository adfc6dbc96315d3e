#pragma once

#include "processor/AnalogStage.h"
#include "processor/ChannelStrip.h"
#include "processor/ChorusLfo.h"
#include "processor/EpoxyCompressor.h"
#include "processor/FeedbackGate.h"
#include "processor/ModLfo.h"
#include "params/ParameterIds.h"
#include "processor/ParameterReads.h"
#include "processor/TremoloLfo.h"
#include "processor/VibratoLfo.h"
#include <functional>
#include <memory>
#include <vector>

// The engine's readers: one per stage, each made once from the parameter tree and read on the
// audio thread at the stage's place in the block. A parameter that fills one settings field is a
// row of its reader's table in StageReaders.cpp, and nothing else; a parameter read on its own
// (per sample, by the frame, or together with others) is a member below that names its ID where
// it is declared.

/** The block frame's own values: gains, delay time, pre-delay, tap pattern, mix, tempo. */
struct FrameReader
{
    explicit FrameReader (juce::AudioProcessorValueTreeState& s) : state (s) {}

    /** "TIME_MODE" is Musical. */
    bool musicalTime() const noexcept { return timeMode.index (1) != 0; }

private:
    juce::AudioProcessorValueTreeState& state;   // first, so that the members below bind where they are declared

public:
    using Raw = ParameterReads::Raw;
    const Raw inGainDb { state, ParameterIds::inGainDb }, outGainDb { state, ParameterIds::outGainDb };
    const Raw feedback { state, ParameterIds::feedback };
    const Raw wetKill { state, ParameterIds::wetkill }, dryKill { state, ParameterIds::drykill };
    const Raw delayBypass { state, ParameterIds::delayBp };
    const Raw timeMode { state, ParameterIds::timeMode }, noteDivision { state, ParameterIds::noteDivision };
    const Raw delayMs { state, ParameterIds::delayMs };
    const Raw preDelayMs { state, ParameterIds::predelayMs }, preDelayDivision { state, ParameterIds::predelayDiv };
    const Raw preDelayAltClock { state, ParameterIds::predelayAltClock };
    const Raw bpmManual { state, ParameterIds::bpmManual }, syncToHost { state, ParameterIds::syncToHost };
    const Raw numTaps { state, ParameterIds::numTaps }, repeater { state, ParameterIds::repeater };
    const Raw decayEndDb { state, ParameterIds::decayEndDb }, reverse { state, ParameterIds::reverse };
    const Raw mix { state, ParameterIds::mix }, crossfeed { state, ParameterIds::crossfeed };
};

/** MOD, tremolo, vibrato and chorus. */
class ModulationReader
{
public:
    explicit ModulationReader (juce::AudioProcessorValueTreeState&);
    ~ModulationReader();

    /** The four oscillators' settings of a block at `tempo`. */
    void read (double tempo, ModLfo::Settings&, TremoloLfo::Settings&, VibratoLfo::Settings&, ChorusLfo::Settings&) const noexcept;
    /** MOD's mix, as its row reads it. */
    double modMixPc() const noexcept;
    /** "CHORUS_WAVE", read per sample. */
    int chorusWave() const noexcept { return chorusWaveParam.index (1); }

private:
    juce::AudioProcessorValueTreeState& state;   // first, so that the members below bind where they are declared
    struct Tables;
    const std::unique_ptr<const Tables> tables;

    using Raw = ParameterReads::Raw;
    // The ALT clocks and divisions pick the tremolo's and vibrato's time base with the time mode.
    const Raw timeMode { state, ParameterIds::timeMode };
    const Raw tremDiv { state, ParameterIds::tremDiv }, tremAlt { state, ParameterIds::tremAltClock };
    const Raw vibDiv { state, ParameterIds::vibDiv }, vibAlt { state, ParameterIds::vibAltClock };
    const Raw chorusWaveParam { state, ParameterIds::chorusWave };
};

/** Gate, EQ and de-esser of the channel strip. */
class ChannelStripReader
{
public:
    explicit ChannelStripReader (juce::AudioProcessorValueTreeState&);
    ~ChannelStripReader();
    void read (ChannelStrip::Settings&) const noexcept;

private:
    struct Tables;
    const std::unique_ptr<const Tables> tables;
};

/** The analog colouring stage. */
class AnalogReader
{
public:
    explicit AnalogReader (juce::AudioProcessorValueTreeState&);
    ~AnalogReader();
    void read (AnalogStage::Settings&) const noexcept;

private:
    struct Tables;
    const std::unique_ptr<const Tables> tables;
};

/** The feedback gate. */
class FeedbackGateReader
{
public:
    explicit FeedbackGateReader (juce::AudioProcessorValueTreeState&);
    ~FeedbackGateReader();
    void read (FeedbackGate::Settings&) const noexcept;

private:
    struct Tables;
    const std::unique_ptr<const Tables> tables;
};

/** Epoxy compressor, Umbrella limiter, main bypass and meter source. */
class DynamicsReader
{
public:
    explicit DynamicsReader (juce::AudioProcessorValueTreeState&);
    ~DynamicsReader();
    /** The compressor's parameter values (groups of the first `channels` channels); the block's
        rate, length and detector filters are the frame's to set. */
    void read (EpoxyCompressor::Settings&, int channels) const noexcept;
    bool umbrellaOn() const noexcept { return umbrellaEnable.on(); }
    bool mainBypassOn() const noexcept { return bypassMain.on(); }
    float meterSource() const noexcept { return meterSrc.get(); }

private:
    juce::AudioProcessorValueTreeState& state;   // first, so that the members below bind where they are declared
    struct Tables;
    const std::unique_ptr<const Tables> tables;

    using Raw = ParameterReads::Raw;
    const Raw umbrellaEnable { state, ParameterIds::umbrellaEnable }, bypassMain { state, ParameterIds::bypassMain };
    const Raw meterSrc { state, ParameterIds::meterSrc };
};

/** The output high- and low-pass corners and slopes. */
class OutputFilterReader
{
public:
    explicit OutputFilterReader (juce::AudioProcessorValueTreeState&);
    ~OutputFilterReader();

    struct Settings
    {
        float hpfHz = 0.0f, lpfHz = 0.0f;
        int hpfSlope = 0, lpfSlope = 0;   // 0..4
    };

    void read (Settings&) const noexcept;

private:
    struct Tables;
    const std::unique_ptr<const Tables> tables;
};

/** Pitch quality and constant-time pitch. */
class PitchReader
{
public:
    explicit PitchReader (juce::AudioProcessorValueTreeState& s) : state (s) {}
    int quality() const noexcept { return qualityParam.index (2); }
    bool constTimeOff() const noexcept { return constTime.get() <= 0.5f; }

private:
    juce::AudioProcessorValueTreeState& state;   // first, so that the members below bind where they are declared
    const ParameterReads::Raw qualityParam { state, ParameterIds::pitchQuality }, constTime { state, ParameterIds::pitchConstTime };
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

    /** One table row or family member: its parameter's ID, and the field it fills, read through
        its reader (a fresh settings object each time) as a number. */
    struct RowField
    {
        juce::String id;
        std::function<double (const StageReaders&)> read;
    };

    /** Every row of every reader's table, so a check can move each parameter and see which
        fields follow. */
    static std::vector<RowField> rowFields();
};
