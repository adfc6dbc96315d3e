#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include <array>
#include <atomic>
#include <memory>
#include <vector>
#include "processor/ChannelLayouts.h"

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

    //==============================================================================
    // Bus layouts, channel-mapping standards and channel labels (BusLayouts.cpp,
    // ChannelLabels.cpp). isBusesLayoutSupported above belongs here too.
    bool applyBusLayouts (const BusesLayout&) override;
    int getEffectiveChannelMappingStandard() const;
    /** The standard in force for a stored standard (0 = Auto) and a host: the seam that lets
        the host table be checked without that host. */
    static int getEffectiveChannelMappingStandardFor (int standard, juce::PluginHostType::HostType host) noexcept;
    static int maxLayoutOverrideIndex (int standard) noexcept;
    void syncChannelMapperPropertiesToState();
    const ValdrisChannelMapper::LayoutDefinition* getResolvedChannelLayoutDefinition() const;
    juce::String currentLayoutKey() const;
    std::vector<juce::String> getHostChannelLabels() const;
    std::vector<juce::String> getChannelLabelOverrides() const;
    int outputBusIndexOfChannelType (juce::AudioChannelSet::ChannelType) const;

    /** The host that Auto follows: detected once per process (the host of a process does not
        change, and detection touches the file system); tests may set another. */
    static juce::PluginHostType::HostType detectedHostType();
    std::atomic<int> channelMappingHostType { (int) detectedHostType() };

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

private:
    void fillCachedParameterPointers();
    template <typename Fn> void forEachListenedParameter (Fn&&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneDelayAudioProcessor)
};
