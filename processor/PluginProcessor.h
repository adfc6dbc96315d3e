#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include "processor/ChannelLayouts.h"
#include "processor/ChannelMapping.h"
#include "processor/MatrixCells.h"
#include "params/ParameterIds.h"
#include "processor/ParameterReads.h"
#include "processor/SafeValueTreeReader.h"
#include "processor/ParameterListening.h"
#include "processor/ProcessorStores.h"
#include "processor/StateKeeping.h"
#include "processor/ViewChanges.h"
#include "processor/engine/RenderEngine.h"
#include <array>
#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

/** The plug-in instance: parameter state, routing matrix, pad data, published values and the
    saved state; the render and its state are the engine's (processor/engine/RenderEngine.h),
    which processBlock drives. Members that one thread writes and another reads are relaxed atomics, element
    by element, so the editor can read them without a lock and without a data race.

    Layout of this header: the API first, then one section per concern, each holding its data
    in one struct owned by value (reached as e.g. `routing.padModes`). */
class KorvaneDelayAudioProcessor : public juce::AudioProcessor,
                                   public juce::AudioProcessorValueTreeState::Listener
{
public:
    //==============================================================================
    // API
    static constexpr int kMaxChannels = RenderEngine::kMaxChannels;
    static constexpr int kMaxTaps = RenderEngine::kMaxTaps;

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
    /** A new bus layout gives an open editor other channels and labels to show. */
    void processorLayoutsChanged() override { viewChanges.note(); }
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    /** "Input", "Sidechain" and "Output" in the build's channel count; the sidechain is on at
        start in the LV2 build, off elsewhere. */
    static BusesProperties makeBusesProperties();
    static juce::String pgfdChannelGroupParamID (int channelIndex);

    static const char* const PID_CHORUS_RATE;
    static const char* const PID_MOD_RATE;
    static const char* const PID_CHORUS_DEPTH;
    static const char* const PID_MOD_DEPTH;

    /** "ANA_DEV_MODE" and the nine values a profile writes, in the order it writes them. */
    static const char* const analogProfileParamIDs[10];

    bool isUmbrellaEnabled() const;
    bool isEpoxyAutoReleaseEnabled() const;
    /** "METER_SRC" as an index 0..3. */
    int getMeterSource() const;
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

    /** Raw values the getters above read, found once: an open editor asks for them 30 times a second. */
    struct GetterReads
    {
        explicit GetterReads (juce::AudioProcessorValueTreeState& state)
            : numTaps (state, ParameterIds::numTaps), umbrellaEnable (state, ParameterIds::umbrellaEnable),
              epoxyAutoRelease (state, ParameterIds::epoxyAutoRel), meterSource (state, ParameterIds::meterSrc),
              timeMode (state, ParameterIds::timeMode) {}
        ParameterReads::Raw numTaps, umbrellaEnable, epoxyAutoRelease, meterSource, timeMode;
    };
    const GetterReads getterReads { apvts };

    /** What an open editor mirrors, counted (parameters, the state tree, the routing below). */
    ViewChanges viewChanges;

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

    /** What the layout key is made of (processor/ChannelMapping.h). */
    using ChannelLayoutSignature = ::ChannelLayoutSignature;
    ChannelLayoutSignature currentLayoutSignature() const noexcept;
    std::vector<juce::String> getChannelLabelOverrides() const;
    /** The state property that holds the current layout's label overrides. */
    juce::Identifier channelLabelOverridesKey() const;
    /** The overrides stored under `key`, as stored (joined by commas). */
    juce::String storedChannelLabelOverrides (const juce::Identifier& key) const;
    /** The overrides as stored in the state (joined by commas), one entry a channel. */
    static std::vector<juce::String> splitChannelLabelOverrides (const juce::String& stored);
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
    /** Audio thread: asks the message thread for setAllActivePadsReversed (raises a flag only). */
    void postPadReversal() noexcept { listening.padReversalPoster.post(); }
    /** The message-thread poll that carries the reversal out: slow at rest, fast from a switch
        turned off on the message thread until the audio thread's request has been carried out
        (or, with no audio running, for a limited number of polls). */
    static constexpr int kPadReversalIdlePollMs = 30, kPadReversalFastPollMs = 10, kPadReversalFastPolls = 50;
    int getPadReversalPollIntervalMs() const noexcept;
    /** Message thread: an open editor polls, on its own tick (serviceIdlePolls), for the work the
        audio thread hands over by flag (the pad reversal, an armed undo capture); the processor's
        slow polls stop while one is open, so the window at rest wakes the message thread less. */
    void editorTakesIdlePolls (bool editorOpen);
    void serviceIdlePolls();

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

    //==============================================================================
    // Published values, matrix and pads (processor/ProcessorStores.h)

    using PublishedValues = ::PublishedValues;
    using MatrixAndPads = ::MatrixAndPads;
    PublishedValues published;
    MatrixAndPads routing;

    //==============================================================================
    // Channel mapping and state bookkeeping (processor/ChannelMapping.h, processor/StateKeeping.h)

    using ChannelMapping = ::ChannelMapping;
    using StateKeeping = ::StateKeeping;
    ChannelMapping channelMapping { detectedHostType() };
    StateKeeping stateKeeping { *this };

    //==============================================================================
    // The render: every stage, the block frame and their state (processor/engine/).
    RenderEngine engine { makeRenderContext() };

private:
    /** What the engine reads and publishes: the stores above and the few calls it makes back. */
    RenderContext makeRenderContext();

    /** The default preset's countdown in host blocks, then its hand-off to the message thread. */
    void runDeferredDefaultPreset() noexcept;

    /** LV2 only, never on the audio thread: every parameter announces its current value once,
        which JUCE's LV2 wrapper passes on to the host as patch:Set messages on its next run. That
        wrapper answers no patch:Get, so a host would otherwise know no value it has not seen
        change. Other wrappers turn the announcement into edits a host records: nothing there. */
    void announceParameterValuesToLv2Host();

    //==============================================================================
    // Parameter listening and restore bookkeeping (PluginProcessor.cpp, ParameterListener.cpp,
    // StateBlob.cpp, AnalogProfiles.cpp, PadReversal.cpp)

    using ListenedFamily = ::ListenedFamily;
    using ListenedRoute = ::ListenedRoute;
    using AnalogProfilePostGuard = ::AnalogProfilePostGuard;
    using ParameterInfo = ::ParameterInfo;

    ParameterListening listening { *this };
    // Editors open, counted on the message thread (see editorTakesIdlePolls).
    int editorsPolling = 0;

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
