#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include <array>
#include <atomic>
#include <memory>
#include <unordered_map>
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
    /** The parameter state and its live tree (apvts.state).
        Thread policy of the live tree: the host may save or restore state on a thread other than
        the message thread while the editor and the preset manager use the tree there. Every use
        of apvts.state outside JUCE's own value-tree-state code (reading or writing properties or
        children, replacing it) therefore holds stateTreeLock; getStateInformation and
        setStateInformation hold it for their whole work. JUCE's value-tree state serialises its
        own tree work (its flush timer, copyState, replaceState) under its internal lock.
        Never take stateTreeLock inside a tree or parameter listener callback (those run while
        JUCE holds its internal lock, so the order would invert), and never on the audio thread. */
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
    // Core: routing matrix store, parameter listener, analog profiles, state blob.

    /** Recursive lock over the live state tree; see the comment at apvts. */
    juce::CriticalSection stateTreeLock;

    void setMatrixCell (int tap, int channel, bool on, float gain);
    void ensureMatrixSize (int rows, int taps);
    void getMatrixSnapshot (std::vector<std::array<float, kMaxTaps>>& out, int& channels, int& taps) const;
    float getPadOffsetMs (int tap, int channel) const;
    void setPadOffsetMusicalSteps (int tap, int channel, int steps);
    /** The millisecond offset write: a non-finite value stores 0; the pad leaves musical mode. */
    void setPadOffsetMs (int tap, int channel, float ms);
    /** Clears every pad offset (milliseconds, musical flags and steps), one undo point. */
    void clearAllPadOffsets();
    /** One 1/64 note in ms at the tempo the last block used. */
    float getMusicalStepMs() const noexcept;
    /** "TIME_MODE" is Musical. */
    bool isMusicalTimeMode() const noexcept;

    void applyAnalogProfileOnMessageThread (int profile);

    /** While one of these lives, the processor treats a change of "ANA_PROFILE" as restored
        data: it does not post the profile's fixed row, so the analog values stored with the
        state survive, and a profile application posted before the restore is dropped. Every
        whole-state or preset application (host restore, undo/redo, A/B switch, preset load,
        paste) wraps its work in one. May nest; any thread. */
    class ScopedStateRestore
    {
    public:
        explicit ScopedStateRestore (KorvaneDelayAudioProcessor&) noexcept;
        ~ScopedStateRestore();

    private:
        KorvaneDelayAudioProcessor& owner;
        JUCE_DECLARE_NON_COPYABLE (ScopedStateRestore)
    };

    bool isRestoringState() const noexcept { return stateRestoreDepth.load() > 0; }

private:
    // Which family and index a listened parameter belongs to, mapped once at construction so
    // that parameterChanged looks the ID up without parsing or allocating.
    enum class ListenedFamily : uint8_t { analogProfile, chGain, tapGain, chPitch, tapPitch, pad };

    struct ListenedRoute
    {
        ListenedFamily family;
        int index = 0;    // channel or tap; for pads the tap
        int channel = 0;  // pads only
        juce::AudioParameterChoice* padChoice = nullptr;
    };

    // The posted profile task holds this, not the processor: the destructor clears owner
    // under the lock, so a task that runs later does nothing.
    struct AnalogProfilePostGuard
    {
        juce::CriticalSection lock;
        KorvaneDelayAudioProcessor* owner = nullptr;
    };

    void buildListenerRoutes();
    int clampedLayoutOverrideForState() const;
    void prepareParameterChildren (juce::ValueTree& tree);
    void writeChannelMappingKeys (juce::ValueTree& tree) const;
    void postAnalogProfile (int profile);
    void armUndoPoint();

    std::unordered_map<juce::String, ListenedRoute> listenerRoutes;

    struct ParameterInfo
    {
        juce::RangedAudioParameter* parameter = nullptr;
        std::atomic<float>* rawValue = nullptr;
        int index = 0;
    };

    // Every parameter in host order, and its index by ID, for restoring states without
    // repeated lookups.
    std::vector<ParameterInfo> parametersInOrder;
    std::unordered_map<juce::String, int> parameterLookup;
    std::array<std::array<std::atomic<float>*, kMaxTaps>, kMaxChannels> padRawValues {};
    std::atomic<float>* timeModeParam = nullptr;
    std::atomic<float>* numTapsParam = nullptr;
    std::shared_ptr<AnalogProfilePostGuard> analogPostGuard;
    std::atomic<int> stateRestoreDepth { 0 };
    std::atomic<uint32_t> analogProfileEpoch { 0 };

    // End of the core block.
    //==============================================================================

private:
    void fillCachedParameterPointers();
    template <typename Fn> void forEachListenedParameter (Fn&&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneDelayAudioProcessor)
};
