#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include "processor/ChorusLfo.h"
#include "processor/GrainPitchState.h"
#include "processor/ModLfo.h"
#include "processor/PhaseVocoderPitchState.h"
#include "processor/TremoloLfo.h"
#include "processor/VibratoLfo.h"
#include <array>
#include <atomic>
#include <memory>
#include <vector>

class UndoHistoryManager;

/** The plug-in instance: parameter state, routing matrix, pad data, published values and the
    render state. Members that one thread writes and another reads are relaxed atomics, element
    by element, so the editor can read them without a lock and without a data race. */
class KorvaneDelayAudioProcessor : public juce::AudioProcessor,
                                   public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int kMaxChannels = 16;
    static constexpr int kMaxTaps = 24;

    KorvaneDelayAudioProcessor();
    ~KorvaneDelayAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout&) const override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    static juce::String pgfdChannelGroupParamID (int channelIndex);
    static juce::String padParamID (int tap, int channel);

    static const char* const PID_CHORUS_RATE;
    static const char* const PID_MOD_RATE;
    static const char* const PID_CHORUS_DEPTH;
    static const char* const PID_MOD_DEPTH;

    bool isUmbrellaEnabled() const;
    bool isEpoxyAutoReleaseEnabled() const;
    int getActiveChannelCount() const;

    //==============================================================================
    juce::AudioProcessorValueTreeState apvts;

    // Cached raw parameter values, filled once in the constructor body.
    std::atomic<float>* pitchConstTimeParam = nullptr;
    std::atomic<float>* pitchQualityParam = nullptr;
    std::atomic<float>* bypassMainParam = nullptr;
    std::atomic<float>* delayBpParam = nullptr;
    std::atomic<float>* pgfdGlideParam = nullptr;
    std::atomic<float>* pgfdGateCountParam = nullptr;
    std::atomic<float>* pgfdRetraceCycleParam = nullptr;
    std::array<std::atomic<float>*, kMaxChannels> pgfdChannelGroupParams {};
    std::atomic<float>* meterSrcParam = nullptr;
    std::atomic<float>* epoxyAutoRelParam = nullptr;
    std::atomic<float>* umbrellaEnableParam = nullptr;
    std::atomic<float>* dynPowerParam = nullptr;
    std::atomic<float>* epoxyThreshDbParam = nullptr;
    std::atomic<float>* epoxyMakeupDbParam = nullptr;
    std::atomic<float>* epoxyAttackMsParam = nullptr;
    std::atomic<float>* epoxyReleaseMsParam = nullptr;
    std::atomic<float>* epoxyScModeParam = nullptr;
    std::atomic<float>* chStripBypassParam = nullptr;
    std::atomic<float>* gateBypassParam = nullptr;
    std::atomic<float>* gateRangeParam = nullptr;
    std::atomic<float>* gateThresholdParam = nullptr;
    std::atomic<float>* gateReleaseParam = nullptr;
    std::atomic<float>* expanderParam = nullptr;
    std::atomic<float>* gateFastAttkParam = nullptr;
    std::atomic<float>* eqBypassParam = nullptr;
    std::array<std::atomic<float>*, 4> eqFreqParams {};
    std::array<std::atomic<float>*, 4> eqGainParams {};
    std::array<std::atomic<float>*, 4> eqQParams {};
    std::atomic<float>* eqB1ShelfParam = nullptr;
    std::atomic<float>* eqB4ShelfParam = nullptr;
    std::atomic<float>* deEssBypassParam = nullptr;
    std::atomic<float>* deEssFreqParam = nullptr;
    std::atomic<float>* deEssAmountParam = nullptr;
    std::atomic<float>* deEssQParam = nullptr;
    std::atomic<float>* deEssShelfParam = nullptr;
    juce::AudioParameterChoice* epoxyRatioChoice = nullptr;
    juce::AudioParameterChoice* epoxyLinkModeChoice = nullptr;

    // Published for the editor (audio thread writes, message thread reads).
    std::array<std::atomic<float>, kMaxChannels> epoxyGainReductionDb {};
    std::array<std::atomic<float>, kMaxChannels> umbrellaGainReductionDb {};
    std::atomic<float> gateGainReductionDb { 0.0f };
    std::atomic<float> deEssGainReductionDb { 0.0f };

    bool stateRestored = false;
    bool defaultPresetChecked = false;
    bool defaultPresetLoadPending = false;
    int defaultPresetCountdown = 0;

    std::atomic<int> channelMappingStandard { 0 };
    std::atomic<int> channelLayoutOverride { -1 };

    // Pad data, [channel][tap].
    std::atomic<float> padOffsetMs[kMaxChannels][kMaxTaps] {};
    std::atomic<uint8_t> padOffsetIsMusical[kMaxChannels][kMaxTaps] {};
    std::atomic<int> padOffsetMusicalSteps[kMaxChannels][kMaxTaps] {};
    std::atomic<uint8_t> padModes[kMaxChannels][kMaxTaps] {};
    std::atomic<bool> suppressPadReversalOnce { false };
    std::atomic<bool> padReversalPending { false };

    std::atomic<int> publishedDelaySamples { 1 };
    std::atomic<int> publishedTapCount { 1 };
    std::atomic<float> publishedBpm { 120.0f };

    std::atomic<double> currentSampleRate { 44100.0 };

    std::atomic<float> chGainDb[kMaxChannels] {};
    std::atomic<float> tapGainDb[kMaxTaps] {};
    std::atomic<float> chPitchSemis[kMaxChannels] {};
    std::atomic<float> tapPitchSemis[kMaxTaps] {};

    juce::CriticalSection matrixLock;
    std::vector<std::array<float, kMaxTaps>> matrix;

    std::atomic<float> chPitchSemisAtomic[kMaxChannels] {};
    std::atomic<float> tapPitchSemisAtomic[kMaxTaps] {};
    std::atomic<float> chPitchRatio[kMaxChannels] {};
    std::atomic<float> tapPitchRatio[kMaxTaps] {};

    uint64_t renderSampleCounter = 0;

    std::unique_ptr<UndoHistoryManager> undoHistory;

    bool matrixInitApplied = false;
    std::atomic<int> warpSafeCrossfadeMs { 50 };
    std::atomic<bool> delayTimeDragActive { false };

    std::array<std::atomic<float>, kMaxChannels> meterLevels {};
    std::array<std::atomic<bool>, kMaxChannels> meterClipFlags {};
    std::atomic<float> hostBpm { 120.0f };
    std::atomic<bool> hostBpmValid { false };
    std::atomic<bool> hostIsPlaying { false };

    //==============================================================================
    // Pitch shifting (PitchStages.cpp) and modulation, chorus, tremolo, vibrato
    // (ModulationStages.cpp). Audio thread only, except the preparation.
    using PhaseVocoderPitchState = ::PhaseVocoderPitchState;

    /** Preparation of every shifter: rest states, channel pitch rings, channel ratios. */
    void preparePitchShifters();
    /** Preparation of the oscillators (MOD phase, excursion, smoothed depth). */
    void prepareModulation();

    /** Block start: pitch quality, vocoder block constants, and the restart of every tap shifter
        when the const-time setting changed. */
    void beginPitchBlock (bool constTimeOff, bool constTimeChanged);
    /** Channel targets from the channel pitches and their 30 ms smoothing, once per block. */
    void updateChannelPitchSmoothing (int numSamples);
    /** Clears the channel pitch stage when "DELAY_BP" changed (or was never seen). */
    void updateChannelPitchBypassState (bool delayBypass, int numOutputChannels);

    static bool isUnshiftedRatio (double ratio) noexcept { return std::abs (ratio - 1.0) < 1.0e-6; }

    /** Shifted Normal pad read at `position` (inside 0..L) of a line of L samples read through
        `sampleAt (index)`, for a tap delay of D samples and a ratio that is not 1. */
    template <typename SampleAt>
    float readShiftedTap (int channel, int tap, SampleAt&& sampleAt, int L, double position, double D, double ratio);
    /** A reversed pad's faded sample through the vocoder (bank B for "HiQ", else bank A). */
    float shiftReversedTap (int channel, int tap, float sample, double ratio);
    /** Channel pitch stage of the delay-bypass path. */
    float processChannelPitch (int channel, float x);

    /** Sizes (and clears) the MOD/VIB and chorus rings when the count or the length changed. */
    void ensureEffectRings (int numOutputChannels);
    /** Block values of the four oscillators; `tempo` is the block tempo. */
    void updateModulationBlock (double tempo);
    /** Per sample, before the channels. */
    void advanceModulation() noexcept;
    /** MOD and VIB swings plus both centres: how far a tap read moves toward the write index. */
    double modulationReadOffset (int channel, int numOutputChannels) const noexcept;
    /** MOD stage, channel pitch stage and VIB stage of the delay-bypass path. */
    float processDelayBypassEffects (int channel, int numOutputChannels, float x);
    float processChorus (int channel, int numOutputChannels, float y) noexcept;
    float tremoloGain (int channel, int numOutputChannels) const noexcept;

    /** Length of a "TREM_DIV" / "VIB_DIV" choice in seconds at a tempo. */
    static double tremDivisionToSeconds (int division, double bpm) noexcept;

    PhaseVocoderPitchState tapPitchStatesA[kMaxChannels][kMaxTaps];
    PhaseVocoderPitchState tapPitchStatesB[kMaxChannels][kMaxTaps];
    PhaseVocoderPitchState channelPitchStatesA[kMaxChannels];
    PhaseVocoderPitchState channelPitchStatesB[kMaxChannels];
    GrainPitchState tapGrainStates[kMaxChannels][kMaxTaps];
    GrainPitchState channelGrainStates[kMaxChannels];
    juce::dsp::FFT pitchFftA { PhaseVocoderPitchState::fftOrder };
    juce::dsp::FFT pitchFftB { PhaseVocoderPitchState::fftOrder };
    PhaseVocoderPitchShifter pitchVocoder;
    int pitchQuality = 1;

    double channelPitchTarget[kMaxChannels] {};
    double channelPitchSmoothed[kMaxChannels] {};
    bool lastConstTimeOff = false;
    bool lastDelayBypass = false;
    bool channelPitchPrimed = false;
    std::vector<juce::AudioBuffer<float>> channelPitchRings;
    std::vector<int> channelPitchRingPos;
    int channelPitchRingLength = 0;

    ModLfo modLfo;
    VibratoLfo vibLfo;
    TremoloLfo tremLfo;
    ChorusLfo chorusLfo;
    std::vector<juce::AudioBuffer<float>> fxLines, chorusLines;
    std::vector<int> fxLineWritePos, chorusLineWritePos;
    int fxLineLength = 0, chorusLineLength = 0;

    struct ModulationParameters
    {
        explicit ModulationParameters (juce::AudioProcessorValueTreeState&);
        std::atomic<float> *modMix, *modDepth, *modSpread, *modCentre, *modWave, *modRate;
        std::atomic<float> *tremMix, *tremDepth, *tremSpread, *tremFloor, *tremWave, *tremRate, *tremDiv, *tremAlt;
        std::atomic<float> *vibMix, *vibDepth, *vibSpread, *vibCentre, *vibWave, *vibRate, *vibDiv, *vibAlt;
        std::atomic<float> *chorusMix, *chorusRate, *chorusDepth, *chorusSpread, *chorusDelay, *chorusWave;
        std::atomic<float> *timeMode;
    };
    ModulationParameters modulationParams { apvts };

private:
    float shiftTapWithVocoder (int channel, int tap, float sample, double rc);

public:
    // End of pitch shifting and modulation.
    //==============================================================================

private:
    void fillCachedParameterPointers();
    template <typename Fn> void forEachListenedParameter (Fn&&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneDelayAudioProcessor)
};

template <typename SampleAt>
float KorvaneDelayAudioProcessor::readShiftedTap (int channel, int tap, SampleAt&& sampleAt, int L,
                                                  double position, double D, double ratio)
{
    const double rc = std::isfinite (ratio) ? juce::jlimit (0.1, 8.0, ratio) : 1.0;

    if (pitchQuality != 0 || channel < 0 || channel >= kMaxChannels)
        return shiftTapWithVocoder (channel, tap, GrainPitchShifter::readCubicWith (sampleAt, L, position), rc);

    const double fs = pitchVocoder.getSampleRate();
    return GrainPitchShifter::stepWith (sampleAt, L, position, rc, GrainPitchShifter::tapWindowSamples (rc, fs, D),
                                        GrainPitchShifter::grainFor (rc).jitterMs, fs, tapGrainStates[channel][tap]);
}
