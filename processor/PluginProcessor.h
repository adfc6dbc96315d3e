#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include "processor/DelayCore.h"
#include "processor/PreDelayStage.h"
#include "processor/WetKillFade.h"
#include "processor/TapPattern.h"
#include "processor/DefaultPresetLoader.h"
#include "processor/FeedbackGate.h"
#include "processor/ChorusLfo.h"
#include "processor/GrainPitchShifter.h"
#include "processor/ModLfo.h"
#include "processor/PhaseVocoderPitchShifter.h"
#include "processor/TremoloLfo.h"
#include "processor/VibratoLfo.h"
#include "processor/EpoxyCompressor.h"
#include "processor/MainBypass.h"
#include "processor/MultiSlopeFilter.h"
#include "processor/UmbrellaLimiter.h"
#include "processor/ChannelStrip.h"
#include "processor/AnalogStage.h"
#include "processor/SafeValueTreeReader.h"
#include <array>
#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>
#include "processor/ChannelLayouts.h"
#include "processor/MatrixCells.h"

class UndoHistoryManager;

/** The plug-in instance: parameter state, routing matrix, pad data, published values and the
    render state. Members that one thread writes and another reads are relaxed atomics, element
    by element, so the editor can read them without a lock and without a data race.

    Layout of this header: the API first, then one section per concern, each holding its data
    in one struct owned by value (reached as e.g. `routing.padModes`). */
class KorvaneDelayAudioProcessor : public juce::AudioProcessor,
                                   public juce::AudioProcessorValueTreeState::Listener
{
public:
    //==============================================================================
    // API
    static constexpr int kMaxChannels = 16;
    static constexpr int kMaxTaps = 24;

    KorvaneDelayAudioProcessor();
    ~KorvaneDelayAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;   // the double-precision overload stays JUCE's: never asked for
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    /** One program, "Default", whatever preset is loaded. JUCE shows it to VST3 hosts as a
        program list and to LV2 hosts as a preset in the manifest; unnamed, it fails Steinberg's
        validator and hosts list a blank preset. The name is fixed because JUCE 7 never tells a
        VST3 host that the list changed (one program has no program parameter), so a host would
        keep the first preset name it read, and the LV2 manifest is written at build time. */
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    /** What setStateInformation does once it has read the blob into a tree: applies that tree
        as the state. The tree is edited and becomes the live one, so pass one that nothing else
        holds (a copy). A tree that is not a "PARAMS" tree changes nothing. */
    void applyStateTree (juce::ValueTree tree);
    bool isBusesLayoutSupported (const BusesLayout&) const override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    /** "Input", "Sidechain" and "Output" in the build's channel count; the sidechain is on at
        start in the LV2 build, off elsewhere. */
    static BusesProperties makeBusesProperties();
    static juce::String pgfdChannelGroupParamID (int channelIndex);
    static juce::String padParamID (int tap, int channel);

    static const char* const PID_CHORUS_RATE;
    static const char* const PID_MOD_RATE;
    static const char* const PID_CHORUS_DEPTH;
    static const char* const PID_MOD_DEPTH;

    /** "ANA_DEV_MODE" and the nine values a profile writes, in the order it writes them. */
    static const char* const analogProfileParamIDs[10];

    bool isUmbrellaEnabled() const;
    bool isEpoxyAutoReleaseEnabled() const;
    int getActiveChannelCount() const;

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

    /** Recursive lock over the live state tree; see the comment at apvts. */
    juce::CriticalSection stateTreeLock;

    //------------------------------------------------------------------------------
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

    /** What the layout key is made of (standard and definition, or the output's channel
        types and count), comparable without building the key: equal signatures give equal
        keys. It allocates nothing, so the audio thread can look for a layout change every
        block and build the key only when the signature changed. */
    struct ChannelLayoutSignature
    {
        int standard = 0;
        const ValdrisChannelMapper::LayoutDefinition* definition = nullptr;
        int numOutputChannels = 0;
        int numTypes = -1;                        // -1: no output bus
        std::array<int, kMaxChannels> types {};   // the first 16 channel types
        uint64_t typesHash = 0;                   // all of them

        bool operator== (const ChannelLayoutSignature& o) const noexcept
        {
            return standard == o.standard && definition == o.definition && numOutputChannels == o.numOutputChannels
                && numTypes == o.numTypes && types == o.types && typesHash == o.typesHash;
        }

        bool operator!= (const ChannelLayoutSignature& o) const noexcept { return ! operator== (o); }
    };

    ChannelLayoutSignature currentLayoutSignature() const noexcept;
    std::vector<juce::String> getChannelLabelOverrides() const;
    int outputBusIndexOfChannelType (juce::AudioChannelSet::ChannelType) const;

    /** The host that Auto follows: detected once per instance, on the thread that creates it,
        because detection reads the file system and builds strings, which the audio thread must
        not do; tests may set another host. */
    static juce::PluginHostType::HostType detectedHostType();

    //------------------------------------------------------------------------------
    // Routing matrix store and pads (MatrixStore.cpp, PadReversal.cpp)
    void setMatrixCell (int tap, int channel, bool on, float gain);
    /** Grows the matrix (never shrinks it); a new row's cells follow the pad modes. */
    void ensureMatrixSize (int rows, int taps);
    /** The same for the audio thread: never waits; while another thread holds the matrix lock
        the growth is left to a later block. */
    void ensureMatrixSizeWithoutWaiting (int rows) noexcept;
    /** Every pad mode from its parameter's current value. */
    void loadPadModesFromParameters();
    /** What a restore put back for each pad [channel][tap]: its choice (-1: none) and, where
        the state held the matrix, its cell. */
    struct RestoredPads
    {
        std::array<std::array<int, kMaxTaps>, kMaxChannels> choices {};
        std::array<std::array<float, kMaxTaps>, kMaxChannels> cells {};
        std::array<std::array<bool, kMaxTaps>, kMaxChannels> hasCell {};
    };
    /** The end of every restore: pad modes follow the pad parameters; a pad whose parameter
        holds the restored choice gets the restored cell again, and a pad that a host changed
        during the restore gets its cell from that change. */
    void settlePadsAfterRestore (const RestoredPads& restored);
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
    /** Message thread: every pad that is not Off becomes Reversed (as host changes). */
    void setAllActivePadsReversed();

    //------------------------------------------------------------------------------
    // State restore, default preset and analog profiles (StateBlob.cpp, DefaultPresetApply.cpp,
    // AnalogProfiles.cpp)

    /** Message thread: replaces the parameter state with a default-preset tree. */
    void applyDefaultPresetState (const juce::ValueTree& tree);

    /** Writes the profile's row now (message thread). A choice of "ANA_PROFILE" made on the
        message thread queues this; a choice arriving on any other thread is the host's and
        queues nothing. */
    void applyAnalogProfileOnMessageThread (int profile);

    /** While one of these lives, the processor treats a change of "ANA_PROFILE" as restored
        data: it does not post the profile's fixed row, so the analog values stored with the
        state survive, and a profile application posted before the restore writes nothing more
        (one being written finishes before the restore takes the tree lock). Every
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

    bool isRestoringState() const noexcept { return listening.stateRestoreDepth.load() > 0; }

    //------------------------------------------------------------------------------
    // Render engine (RenderPrepare.cpp, RenderBlock.cpp, RenderFeedbackGate.cpp)

    /** Length in seconds of a note division (index into qFactors) at a tempo. */
    static double divisionToSeconds (int divisionIndex, double bpm);

    /** Empties the delay, repeat and pre-delay memory (constant time) and stops the pre-delay
        crossfade. */
    void clearDelayBuffers();

    /** Rebuilds the feedback gate masks from the current output layout. */
    void rebuildFeedbackGateMaps();

    //------------------------------------------------------------------------------
    // Pitch shifting (RenderPitch.cpp) and modulation, chorus, tremolo, vibrato
    // (RenderModulation.cpp). Audio thread only, except the preparation.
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

    /** Block set-up of the grain shifters of the block's pitched Normal pads (their clamped ratio,
        window and jitter), once the block's tap reads are known. */
    void beginTapPitchBlock() noexcept;

    /** Shifted Normal pad read at `position` (inside 0..L) of a line of L samples read through
        `sampleAt (index)`, with the tap's grain values of this block (beginTapPitchBlock). */
    template <typename SampleAt>
    float readShiftedTap (int channel, int tap, SampleAt&& sampleAt, int L, double position);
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
    /** numSamples of advanceModulation() while tremolo and chorus are off and nothing reads
        the oscillators in between. */
    void advanceModulationBy (int numSamples) noexcept;
    /** MOD and VIB swings plus both centres: how far a tap read moves toward the write index. */
    double modulationReadOffset (int channel, int numOutputChannels) const noexcept;
    /** MOD stage, channel pitch stage and VIB stage of the delay-bypass path. */
    float processDelayBypassEffects (int channel, int numOutputChannels, float x);
    float processChorus (int channel, int numOutputChannels, float y) noexcept;
    /** processChorus in two halves, for frames that step the oscillator before the channels:
        the wave of the sample, the oscillator value of a channel, the chorus at that value. */
    int chorusWaveOfSample() const noexcept;
    double chorusOscillator (int channel, int numOutputChannels, int wave) const noexcept;
    float processChorusAt (int channel, float y, double oscillatorValue) noexcept;
    float tremoloGain (int channel, int numOutputChannels) const noexcept;

    /** Length of a "TREM_DIV" / "VIB_DIV" choice in seconds at a tempo. */
    static double tremDivisionToSeconds (int division, double bpm) noexcept;

    //------------------------------------------------------------------------------
    // Channel strip, analog stage (RenderStrip.cpp) and output stages: high/low-pass filters,
    // Epoxy compressor, Umbrella limiter, output gain, main bypass and meters. The stages are
    // their own classes; the filter design check is in OutputFilterDesign.cpp and the calls
    // from the block in RenderOutput.cpp.
    using AnalogCh = ::AnalogCh;
    using MultiSlopeFilter = ::MultiSlopeFilter;

    /** Redesigns the output and detector filters when a corner moved by more than 0.01 Hz or a
        slope changed; only a slope change clears the filter states. Slope indices 0..4. */
    void updateFilterCoeffsIfNeeded (float hpfHz, float lpfHz, int hpfSlope, int lpfSlope);

    //==============================================================================
    // Cached parameter pointers

    /** Raw values of the frame's own parameters, looked up once. */
    struct FrameParameters
    {
        explicit FrameParameters (juce::AudioProcessorValueTreeState&);
        std::atomic<float> *inGainDb, *outGainDb, *feedback, *wetKill, *dryKill, *delayBypass;
        std::atomic<float> *timeMode, *noteDivision, *delayMs, *preDelayMs, *preDelayDivision, *preDelayAltClock;
        std::atomic<float> *bpmManual, *syncToHost, *numTaps, *repeater, *decayEndDb, *reverse, *mix, *crossfeed;
        std::atomic<float> *gateMode, *hpfHz, *lpfHz, *hpfSlope, *lpfSlope;
    };

    struct ModulationParameters
    {
        explicit ModulationParameters (juce::AudioProcessorValueTreeState&);
        std::atomic<float> *modMix, *modDepth, *modSpread, *modCentre, *modWave, *modRate;
        std::atomic<float> *tremMix, *tremDepth, *tremSpread, *tremFloor, *tremWave, *tremRate, *tremDiv, *tremAlt;
        std::atomic<float> *vibMix, *vibDepth, *vibSpread, *vibCentre, *vibWave, *vibRate, *vibDiv, *vibAlt;
        std::atomic<float> *chorusMix, *chorusRate, *chorusDepth, *chorusSpread, *chorusDelay, *chorusWave;
        std::atomic<float> *timeMode;
    };

    /** Raw values of the analog stage's parameters, looked up once. */
    struct AnalogParameters
    {
        explicit AnalogParameters (juce::AudioProcessorValueTreeState&);
        std::atomic<float> *profile, *devMode, *driveDb, *bias, *knee, *bumpHz, *bumpDb, *xfmrDb, *lpfHz,
                           *noiseDb, *fbDriveDb;
    };

    // Pointers to the parameters' raw values: written once during construction, then only read.
    struct CachedParameters
    {
        explicit CachedParameters (juce::AudioProcessorValueTreeState& state)
            : frameParams (state), modulationParams (state), analogParams (state) {}

        FrameParameters frameParams;
        ModulationParameters modulationParams;
        AnalogParameters analogParams;

        std::atomic<float>* pitchConstTimeParam = nullptr;
        std::atomic<float>* pitchQualityParam = nullptr;
        std::atomic<float>* bypassMainParam = nullptr;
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
        std::array<std::array<std::atomic<float>*, kMaxTaps>, kMaxChannels> padRawValues {};
        std::atomic<float>* timeModeParam = nullptr;
        std::atomic<float>* numTapsParam = nullptr;
    };

    CachedParameters params { apvts };

    //==============================================================================
    // Published values

    // What the editor reads of the render: audio thread and preparation write it.
    struct PublishedValues
    {
        std::array<std::atomic<float>, kMaxChannels> epoxyGainReductionDb {};
        std::array<std::atomic<float>, kMaxChannels> umbrellaGainReductionDb {};
        std::atomic<float> gateGainReductionDb { 0.0f };
        std::atomic<float> deEssGainReductionDb { 0.0f };

        std::array<std::atomic<float>, kMaxChannels> meterLevels {};
        std::array<std::atomic<bool>, kMaxChannels> meterClipFlags {};

        std::atomic<int> publishedDelaySamples { 1 };
        std::atomic<int> publishedTapCount { 1 };
        std::atomic<float> publishedBpm { 120.0f };

        std::atomic<double> currentSampleRate { 44100.0 };

        std::atomic<float> hostBpm { 120.0f };
        std::atomic<bool> hostBpmValid { false };
        std::atomic<bool> hostIsPlaying { false };
    };

    PublishedValues published;

    //==============================================================================
    // Matrix and pads

    // Matrix, pads [channel][tap], channel/tap gains and pitches: listener, editor and restores write, audio reads.
    struct MatrixAndPads
    {
        /** Serialises the writers of several cells (growth, restores) and the readers that wait
            for a consistent picture (saves, the editor's snapshot). Never taken on the audio
            thread, nor by a single cell's write: see MatrixCells. */
        juce::CriticalSection matrixLock;
        MatrixCells<(std::size_t) kMaxChannels, (std::size_t) kMaxTaps> matrix;

        std::atomic<float> padOffsetMs[kMaxChannels][kMaxTaps] {};
        std::atomic<uint8_t> padOffsetIsMusical[kMaxChannels][kMaxTaps] {};
        std::atomic<int> padOffsetMusicalSteps[kMaxChannels][kMaxTaps] {};
        std::atomic<uint8_t> padModes[kMaxChannels][kMaxTaps] {};
        std::atomic<bool> suppressPadReversalOnce { false };
        std::atomic<bool> padReversalPending { false };

        std::atomic<float> chGainDb[kMaxChannels] {};
        std::atomic<float> tapGainDb[kMaxTaps] {};
        std::atomic<float> chPitchSemis[kMaxChannels] {};
        std::atomic<float> tapPitchSemis[kMaxTaps] {};
        std::atomic<float> chPitchSemisAtomic[kMaxChannels] {};
        std::atomic<float> tapPitchSemisAtomic[kMaxTaps] {};
        std::atomic<float> chPitchRatio[kMaxChannels] {};
        std::atomic<float> tapPitchRatio[kMaxTaps] {};
    };

    MatrixAndPads routing;

    //==============================================================================
    // Channel mapping

    // Mapping standard, layout override and Auto's host: editor and restores write, audio reads.
    struct ChannelMapping
    {
        std::atomic<int> channelMappingStandard { 0 };
        std::atomic<int> channelLayoutOverride { -1 };
        std::atomic<int> channelMappingHostType { (int) detectedHostType() };
    };

    ChannelMapping channelMapping;

    //==============================================================================
    // Delay engine

    // What the gate masks were last checked against, so that the layout key (a new string) is
    // only built when one of these changed.
    struct GateLayoutSignature
    {
        int outCh = -1, standard = -1, layoutOverride = -1, host = -1;
        juce::AudioChannelSet set;
    };

    // Delay line, pre-delay, wet-kill fade, feedback gate: audio thread (the drag flag: editor).
    struct DelayEngine
    {
        DelayCore delayCore;
        PreDelayStage preDelay;
        WetKillFade wetKillFade;

        FeedbackGate feedbackGate;
        juce::String gateMapLayoutKey;     // layout key when the masks were last built
        int gateMapChannelCount = 0;       // output channels (1..16) when the masks were last built
        GateLayoutSignature gateLayoutSignature;

        std::atomic<bool> delayTimeDragActive { false };
    };

    DelayEngine engine;

    //==============================================================================
    // Pitch banks

    // Tap and channel pitch shifters of both qualities and their FFTs: audio thread and preparation.
    struct PitchBanks
    {
        PhaseVocoderPitchState tapPitchStatesA[kMaxChannels][kMaxTaps];
        PhaseVocoderPitchState tapPitchStatesB[kMaxChannels][kMaxTaps];
        PhaseVocoderPitchState channelPitchStatesA[kMaxChannels];
        PhaseVocoderPitchState channelPitchStatesB[kMaxChannels];
        GrainPitchState tapGrainStates[kMaxChannels][kMaxTaps];
        GrainPitchState channelGrainStates[kMaxChannels];
        RealFft pitchFftA { PhaseVocoderPitchState::fftOrder };
        RealFft pitchFftB { PhaseVocoderPitchState::fftOrder };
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
    };

    PitchBanks pitch;

    //==============================================================================
    // Modulation

    // MOD, VIB, tremolo and chorus oscillators and their rings: audio thread and preparation.
    struct Modulation
    {
        ModLfo modLfo;
        VibratoLfo vibLfo;
        TremoloLfo tremLfo;
        ChorusLfo chorusLfo;
        std::vector<juce::AudioBuffer<float>> fxLines, chorusLines;
        std::vector<int> fxLineWritePos, chorusLineWritePos;
        int fxLineLength = 0, chorusLineLength = 0;
    };

    Modulation modulation;

    //==============================================================================
    // Channel strip and analog stage

    // Channel strip (gate, EQ, de-esser) and analog colouring stage: audio thread and preparation.
    struct StripStages
    {
        ChannelStrip channelStrip;
        AnalogStage analogStage;
    };

    StripStages strip;

    //==============================================================================
    // Output stages

    /** What the output stages decided for the block being rendered. */
    struct OutputStageBlock
    {
        bool audibleFilters = true;   // false while the filters shape only the Epoxy detector
        bool highPassOn = false;      // "HPF_HZ" above 1 Hz
        bool lowPassOn = false;       // "LPF_HZ" below 0.49 x sample rate
    };

    // Output filters and their design cache, Epoxy, Umbrella, main bypass: audio thread and preparation.
    struct OutputStages
    {
        std::vector<MultiSlopeFilter> hpfFilters, lpfFilters;   // one per output channel
        std::array<MultiSlopeFilter, kMaxChannels> sidechainHpfFilters, sidechainLpfFilters;   // Epoxy detector
        float lastHpfHz = -1.0f, lastLpfHz = -1.0f;   // raw values of the current designs, -1: none
        int lastHpfSlope = -1, lastLpfSlope = -1;

        EpoxyCompressor epoxy;
        EpoxyCompressor::Settings epoxySettings;      // this block's compressor settings
        juce::AudioBuffer<float> scratchBufferB;      // output before compression, for the power crossfade

        UmbrellaLimiter umbrella;
        MainBypass mainBypass;

        OutputStageBlock outputStageBlock;
    };

    OutputStages outputStages;

    //==============================================================================
    // State and preset bookkeeping

    // Restore flags, default preset, undo history, saved settings: restores, preparation, message thread.
    struct StateKeeping
    {
        explicit StateKeeping (KorvaneDelayAudioProcessor& owner);   // out of line: UndoHistoryManager is incomplete here

        std::atomic<bool> stateRestored { false };
        std::atomic<bool> defaultPresetChecked { false };
        std::atomic<bool> defaultPresetLoadPending { false };
        std::atomic<int> defaultPresetCountdown { 0 };
        DefaultPresetLoader defaultPresetLoader;

        std::unique_ptr<UndoHistoryManager> undoHistory;

        std::atomic<bool> matrixInitApplied { false };
        std::atomic<int> warpSafeCrossfadeMs { 50 };
    };

    StateKeeping stateKeeping { *this };

private:
    //==============================================================================
    // Render frame: preparation (RenderPrepare.cpp), the block frame (RenderBlock.cpp) and the
    // slots through which it calls the stages of other concerns; each slot is one call at its
    // fixed place in the block.

    /** Values of the block being rendered, shared by every stage of that block. Written by the
        frame before the stage that first needs them; read by the stages. */
    struct RenderBlock
    {
        juce::AudioBuffer<float>* buffer = nullptr;   // the host buffer of this block (in place)
        int outCh = 0;                 // main output channels (at most 16 and the buffer's count)
        int inCh = 0;                  // main input channels
        int numSamples = 0;
        int sidechainStart = 0;        // first buffer channel of the sidechain bus
        int sidechainChannels = 0;     // 0 when the sidechain is absent or disabled
        double sampleRate = 44100.0;
        float inGain = 1.0f;           // linear input gain
        float outGain = 1.0f;          // linear output gain (applied by the output stage)
        std::array<float, kMaxChannels> inputPeaks {};   // input peak x input gain per output channel
        float tempo = 120.0f;          // host or manual tempo of the block
        bool constTimeOff = false;     // "PITCH_CONST_TIME" is off
        bool delayBypass = false;      // "DELAY_BP" at block start (the sample loop re-reads it)
        bool wetKill = false, dryKill = false;
        float mix = 1.0f, crossfeed = 1.0f, feedback = 0.0f;
        int interval = 1;              // delay interval I in samples
        int preDelaySamples = 0;       // pre-delay P in samples
        int taps = 1, repeats = 1;
        long long renderPositionBase = 0;   // position of sample 0 (host or own counter)
        int hostBlockOffset = 0;            // samples of the host block before this piece
        bool hostDriven = false;
        double pitchSampleRate = 44100.0;   // max(sample rate, 1), for the pitch shifters
        double pitchSmoothingCoeff = 0.0;   // 20 ms one-pole per sample, for the pitch shifters
    };

    /** One sounding pad of a channel for the block: its tap, time and gain. */
    struct TapRead
    {
        int tap = 0;
        int offset = 0;        // pad offset in samples (0 while const-time is off)
        int delay = 1;         // tap delay with the block's interval
        bool sounds = false;   // delay fits the line and the span of the tap pattern
        bool reversed = false;
        bool shifted = false;  // the pitch ratio is not 1
        bool bySpan = false;   // a Normal read without pitch, made for a sub-block at once
        float gain = 0.0f;     // decay x channel x cell x tap gain x share
        double ratio = 1.0;    // pitch ratio of channel and tap
    };

    // Longest sub-block, and the shortest delay read by span (shorter ones stay per sample).
    static constexpr int kMaxSpan = 256;
    static constexpr int kMinSpanDelay = 16;

    /** What the sample loop of a block works with: block constants, the span reads of the
        current sub-block and the values of the current sample shared by its channels. */
    struct SampleLoop
    {
        const float* in[kMaxChannels] {};
        float* out[kMaxChannels] {};
        int inputs = 0;                // input channels read (at most 16)
        int lineLength = 1;
        int span = 0;                  // I x T: one whole tap pattern
        bool gateOn = false;           // the feedback gate is active
        double reverseEdge = 1.0;      // 2 ms edge fade of reversed pads, in samples
        bool tapsBySpan = false;       // some tap of the block is read by span
        bool repeatsBySpan = false;
        bool modulatedSpans = false;   // the span reads follow the modulation offsets
        int spanLimit = kMaxSpan;      // longest sub-block the span reads allow

        std::array<bool, kMaxChannels> spanReady {};   // the spans below hold this sub-block
        std::array<std::array<float, kMaxSpan>, kMaxChannels> spanTaps {};
        std::array<std::array<float, kMaxSpan>, kMaxChannels> spanRepeats {};
        std::array<std::array<double, kMaxSpan>, kMaxChannels> spanOffsets {};   // modulation of each sample

        // What the channels of each sample of the sub-block share (index j within it), filled
        // sample by sample before the channels run through the sub-block one after another.
        std::array<std::array<float, kMaxSpan>, kMaxChannels> spanGained {};     // per input: pre-delayed x input gain
        std::array<std::array<float, kMaxSpan>, kMaxChannels> spanDry {};        // per channel: dry input
        std::array<std::array<float, kMaxSpan>, kMaxChannels> spanDelayIn {};    // per channel: delay input
        std::array<std::array<float, kMaxSpan>, kMaxChannels> spanTrem {};       // tremolo gain
        std::array<std::array<float, kMaxSpan>, kMaxChannels> spanGateValue {};  // feedback gate value
        std::array<std::array<double, kMaxSpan>, kMaxChannels> spanChorusOsc {}; // chorus oscillator
        std::array<std::array<double, kMaxSpan>, kMaxChannels> spanModOffset {}; // read offset of per-sample taps
        std::array<float, kMaxSpan> spanCrossTerm {}, spanGateGain {}, spanWetLevel {}, spanFadeT {};
        std::array<float, kMaxSpan> spanFeedback {}, spanLine {};                // the plain channel loop's rows
        std::array<bool, kMaxSpan> spanWetActive {};
        std::array<bool, kMaxChannels> needsModOffset {};
        bool tremRuns = false, chorusRuns = false, wetSteady = true;
        bool anyWarpFading = false;    // the sub-block lies in the warp-safe crossfade

        // The current sample (the per-sample frame of delay-bypass sub-blocks).
        int phase = 0;                 // render position mod I
        bool wetActive = true, delayBypass = false, warpFading = false;
        float fadeT = 1.0f, gateGain = 1.0f;
        float raw[kMaxChannels] {}, pre[kMaxChannels] {}, gained[kMaxChannels] {};
        float dryIn[kMaxChannels] {}, delayIn[kMaxChannels] {};
    };

    /** A linear gain and the dB value it was worked out from (0 dB at first: gain 1). */
    struct GainOfDb
    {
        float db = 0.0f, gain = 1.0f;
        float gainOf (float newDb) noexcept;
    };

    // Block values, host position, interval and warp fade, per-block copies: audio thread and preparation.
    struct RenderFrame
    {
        RenderBlock render;

        uint64_t renderSampleCounter = 0;
        std::atomic<long long> hostTimeInSamples { 0 };
        std::atomic<bool> hostTimeInSamplesValid { false };

        int appliedDelaySamples = -1;
        int warpFadeFromSamples = -1, warpFadeRemaining = 0, warpFadeLength = 0;

        // An interval change that arrives while a fade runs fades out what was sounding then: the
        // reads at warpFadeFromSamples weighted warpFadeFromWeight, plus up to kMaxWarpEarlier
        // earlier intervals with their weights (none when the fade left a settled interval).
        static constexpr int kMaxWarpEarlier = 3;
        float warpFadeFromWeight = 1.0f;
        int warpEarlierCount = 0;
        std::array<int, kMaxWarpEarlier> warpEarlierSamples {};
        std::array<float, kMaxWarpEarlier> warpEarlierWeights {};
        bool delayIntervalHeld = false;
        int heldDelaySamples = -1;

        juce::AudioBuffer<float> scratchBufferA;   // raw input copy of the block, per output channel
        int preparedBlockSize = 0;
        juce::AudioBuffer<float> pieceBuffer;   // one piece of a host block longer than prepared
        int pieceChannelCapacity = 0;           // channels pieceBuffer holds without allocating
        TapPattern tapPattern;
        std::array<float, kMaxChannels> chGain {};
        std::array<float, kMaxTaps> tapGain {};
        std::array<GainOfDb, kMaxChannels> chGainCache {};
        std::array<GainOfDb, kMaxTaps> tapGainCache {};
        std::array<std::array<float, kMaxTaps>, kMaxChannels> matrixCopy {};
        int matrixCopyRows = 0;
        std::array<bool, kMaxChannels> channelActive {};
        std::array<float, kMaxTaps> tapShare {};
        std::array<std::array<TapRead, kMaxTaps>, kMaxChannels> tapReads {};
        std::array<int, kMaxChannels> tapReadCount {};
        std::array<int, kMaxChannels> sampleTapCount {};   // sounding taps not read by span
        std::array<int, kMaxChannels> soundingTapCount {};
        SampleLoop sampleLoop;
    };

    RenderFrame frame;

    /** Renders one piece of at most the prepared block size that starts hostBlockOffset
        samples into the host's block. */
    void renderBlock (juce::AudioBuffer<float>& buffer, int hostBlockOffset);
    void runDeferredDefaultPreset() noexcept;
    void readHostPosition() noexcept;
    void beginPitchAndConstTime();
    bool beginBuffers (juce::AudioBuffer<float>& buffer, int hostBlockOffset);   // false: nothing to render
    void readBlockValues();
    void computeMatrixShares();
    void startCrossfades();
    void buildTapReads();
    void renderSamples();
    void readSpans (int length);
    void renderSample (int n, int j);
    float renderChannelSample (int ch, int j);
    int renderSharedSamples (int length);   // returns the sub-block's length, which it may shorten
    void renderSharedSpans (int n0, int length);
    void renderChannelSpan (int ch, int n0, int length);
    void renderPlainChannelSpan (int ch, int n0, int length);
    void endBlock();
    void ensureChannelStores (int outCh);
    int computeDelayInterval (float tempo);
    int computePreDelaySamples (float tempo);
    bool modulationLeavesTapsInPlace() const noexcept;
    int modulationReach() const noexcept;
    float renderTaps (int ch, int w, bool skipSpanReads, int phase, const double* modOffset);
    float renderTapsCrossfade (int ch, int w, float t);

    // The interval crossfade's outgoing side (RenderWarpFade.cpp).
    void startWarpFade (int interval);
    float warpOutgoingFeedback (int ch, int w) const noexcept;
    float tapSumAtInterval (int ch, int w, int interval) const noexcept;
    float renderRepeats (int ch, int w, bool fading, float t) const noexcept;

    //------------------------------------------------------------------------------
    // Feedback gating (RenderFeedbackGate.cpp) and pad reversal (PadReversal.cpp)
    GateLayoutSignature currentGateLayoutSignature (int outCh) const;
    void updateFeedbackGateLayout (int outCh);        // masks when the layout or count changed
    void beginFeedbackGateBlock();                    // gate block values
    bool feedbackGateActive() const noexcept;
    bool feedbackGateSingleTap() const noexcept;      // one tap: the gate shares the tap's level
    void computeFeedbackGateShares (int rows);        // shares per gate position on the matrix copy
    void resetFeedbackGateCounters() noexcept;
    void syncFeedbackGateToHost() noexcept;
    void advanceFeedbackGate() noexcept;              // step counter, once per sample
    float feedbackGateValue (int ch) const noexcept;  // 0..1 on the delay input of a channel
    bool updateConstTimeState();                      // const-time-off flag, pad-reversal hand-off

    //------------------------------------------------------------------------------
    // Slots of the channel strip and analog stage (RenderStrip.cpp)
    void prepareChannelStrip();                                    // gate, EQ, de-esser rest state
    void prepareAnalogStage();                                     // analog channels and design cache
    void beginChannelStripBlock();                                 // strip coefficients of the block
    void beginAnalogBlock();                                       // analog block values and filter design
    float channelStripGateStep (const float* delayInputs, int numChannels);   // linked gate: gate gain of the sample
    void channelStripChannels (float* delayInputs, int numChannels, float gateGain, bool delayBypass); // gate gain, EQ, de-esser, input saturation
    float channelStripBypassPath (int ch, float x, float gateGain);            // strip on the delay-bypass dry signal
    float analogFeedbackSaturation (int ch, float x);
    float analogOutputColour (int ch, float wet, float gateGain);   // analog output filters and noise
    void publishChannelStripReduction();                           // gate and de-esser reduction for the editor

    //------------------------------------------------------------------------------
    // Slots of pitch shifting (RenderPitch.cpp); the other pitch and modulation stages are
    // called by their own names from the frame.
    float pitchShiftTapRead (int ch, int tap, double position, int delay, double ratio);   // Normal pad read with pitch
    float shiftTapWithVocoder (int channel, int tap, float sample, double rc);

    //------------------------------------------------------------------------------
    // Slots of the output stages (RenderOutput.cpp)
    void prepareOutputFilters();                                   // high/low-pass and sidechain filters, design cache
    void prepareEpoxy();                                           // linked compressor envelopes
    void prepareOutputStage();                                     // main-bypass and dynamics fades
    void resizeOutputFilters (int outCh);                          // filter lists on a channel-count change
    void beginDynamicsBlock();                                     // dynamics switches, fade, Epoxy block values
    void updateOutputFilterDesign();                               // high/low-pass redesign when needed
    void applyOutputFilters();                                     // high/low-pass on the output
    void applyEpoxyCompressor();                                   // bus compressor on the output
    void applyUmbrellaOutputAndMeters();                           // limiter, output gain, bypass, meters

    //==============================================================================
    // Parameter listening and restore bookkeeping (PluginProcessor.cpp, ParameterListener.cpp,
    // StateBlob.cpp, AnalogProfiles.cpp, PadReversal.cpp)

    // Which family and index a listened parameter belongs to, mapped once at construction so
    // that parameterChanged looks the ID up without parsing or allocating.
    enum class ListenedFamily : uint8_t { analogProfile, analogValue, chGain, tapGain, chPitch, tapPitch, pad };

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

    /** Carries the pad reversal that the audio thread decides on to the message thread: post()
        only raises a flag (no allocation, no lock, no system call, so the audio thread may call
        it); a message-thread timer polling the flag does the parameter writes. It lives and
        dies with the processor, so nothing of it runs afterwards. */
    struct PadReversalPoster : private juce::Timer
    {
        explicit PadReversalPoster (KorvaneDelayAudioProcessor& p);
        ~PadReversalPoster() override;
        void post() noexcept;
        /** Drops a request not yet carried out (a restore's state wins over it). */
        void cancel() noexcept;

    private:
        void timerCallback() override;
        KorvaneDelayAudioProcessor& owner;
        std::atomic<bool> requested { false };
    };

    struct ParameterInfo
    {
        juce::RangedAudioParameter* parameter = nullptr;
        std::atomic<float>* rawValue = nullptr;
        int index = 0;
    };

    // Listener routes, parameters by ID, restore depth, posted-task guards: construction, listener, restores.
    struct Listening
    {
        explicit Listening (KorvaneDelayAudioProcessor& owner) : padReversalPoster (owner) {}

        std::unordered_map<juce::String, ListenedRoute> listenerRoutes;

        // Every parameter in host order, and their IDs in the same order (an ID's position
        // there is the parameter's index here), shared by the trees a restore reads.
        std::vector<ParameterInfo> parametersInOrder;
        std::unique_ptr<KnownTexts> parameterIdTexts;

        std::shared_ptr<AnalogProfilePostGuard> analogPostGuard;
        std::atomic<int> stateRestoreDepth { 0 };
        // Pad listener calls under way and begun: the end of a restore waits out the ones under
        // way, which may have read a pad's value before the restore wrote it, and looks again
        // when one began while it settled the pads.
        std::atomic<int> padListenersUnderWay { 0 };
        std::atomic<uint32_t> padListenersBegun { 0 };
        std::atomic<uint32_t> analogProfileEpoch { 0 };
        // Set while a profile writes its row on the message thread, so that its own writes there
        // do not count as someone else's.
        std::atomic<bool> applyingAnalogProfile { false };

        PadReversalPoster padReversalPoster;
    };

    Listening listening { *this };

    void fillCachedParameterPointers();
    template <typename Fn> void forEachListenedParameter (Fn&&);
    void buildListenerRoutes();
    int clampedLayoutOverrideForState() const;
    void sanitiseParameterValues (juce::ValueTree& tree, std::vector<bool>* named = nullptr);
    void prepareParameterChildren (juce::ValueTree& tree);
    void flushParameterValues (juce::ValueTree& tree);
    void writeChannelMappingKeys (juce::ValueTree& tree) const;
    void postAnalogProfile (int profile);
    /** The profile's row, written only while analogProfileEpoch still equals epoch. */
    void applyAnalogProfileRow (int profile, uint32_t epoch);
    void armUndoPoint();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneDelayAudioProcessor)
};

template <typename SampleAt>
float KorvaneDelayAudioProcessor::readShiftedTap (int channel, int tap, SampleAt&& sampleAt, int L,
                                                  double position)
{
    if (channel < 0 || channel >= kMaxChannels)
        return GrainPitchShifter::readCubicWith (sampleAt, L, position);

    // The clamped ratio and the grain window are the block's (beginTapPitchBlock).
    auto& grain = pitch.tapGrainStates[channel][tap];

    if (pitch.pitchQuality != 0)
        return shiftTapWithVocoder (channel, tap, GrainPitchShifter::readCubicWith (sampleAt, L, position), grain.block.rc);

    return GrainPitchShifter::stepWith (sampleAt, L, position, grain);
}
