#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class KorvaneDelayAudioProcessor;
class UndoHistoryManager;

/** The editor's one seam to the processor. Sections and bindings find parameters, read raw values,
    write values as host gestures and read what the audio thread publishes only through this. */
class EditorServices
{
    struct KnownRawValue
    {
        std::string text;
        std::atomic<float>* value = nullptr;
        juce::RangedAudioParameter* parameter = nullptr;
        // The parameter as each type, cast once.
        juce::AudioParameterFloat* asFloat = nullptr;
        juce::AudioParameterChoice* asChoice = nullptr;
        juce::AudioParameterBool* asBool = nullptr;
        juce::AudioParameterInt* asInt = nullptr;
    };
    /** The cache entry of an ID given as text, looked up when new or when its buffer holds other text. */
    const KnownRawValue* known (const char* id) const;
    KnownRawValue lookUpKnown (const char* id) const;
    struct KnownSlot
    {
        const char* address = nullptr;
        juce::uint32 entry = 0;
    };
    size_t knownSlot (const char* id) const;
    mutable std::vector<KnownRawValue> knownRawValues;
    mutable std::vector<KnownSlot> knownSlots;

public:
    explicit EditorServices (KorvaneDelayAudioProcessor&);

    //==============================================================================
    // Parameters. A parameter of another type than the one asked for counts as missing.
    juce::RangedAudioParameter* parameter (const juce::String& id) const;
    juce::AudioParameterFloat* floatParameter (const juce::String& id) const;
    juce::AudioParameterChoice* choiceParameter (const juce::String& id) const;
    juce::AudioParameterBool* boolParameter (const juce::String& id) const;
    juce::AudioParameterInt* intParameter (const juce::String& id) const;

    /** Raw (unnormalised) value pointer; null for an unknown ID. Read without a lock. */
    std::atomic<float>* rawValuePointer (const juce::String& id) const;
    bool hasParameter (const juce::String& id) const { return rawValuePointer (id) != nullptr; }
    float rawValue (const juce::String& id, float fallback = 0.0f) const;
    /** A bool or two-state parameter is on from a raw value of 0.5. */
    bool isOn (const juce::String& id, bool fallback = false) const;

    /** The same for an ID given as text, as the declared IDs are: the tick reads dozens of them
        30 times a second, so each is looked up once and then found by its address (its text is
        compared again, so a reused buffer holding another ID is looked up anew). */
    std::atomic<float>* rawValuePointer (const char* id) const;
    bool hasParameter (const char* id) const { return rawValuePointer (id) != nullptr; }
    float rawValue (const char* id, float fallback = 0.0f) const;
    bool isOn (const char* id, bool fallback = false) const;
    /** "TIME_MODE" is Musical, read as the audio thread reads it (a raw value from 0.5 up; not a
        finite number is Milliseconds); the fallback while the parameter cannot be found. */
    bool isMusicalTimeMode (bool fallback = false) const;
    /** The choice index of a choice parameter, or the fallback. */
    int choiceIndex (const juce::String& id, int fallback) const;
    /** The same and the parameters by an ID given as text, found through the remembered lookups
        above: the tick shows slopes, modes and knobs from them 30 times a second. */
    int choiceIndex (const char* id, int fallback) const;
    juce::RangedAudioParameter* parameter (const char* id) const;
    juce::AudioParameterFloat* floatParameter (const char* id) const;
    juce::AudioParameterChoice* choiceParameter (const char* id) const;
    juce::AudioParameterBool* boolParameter (const char* id) const;
    juce::AudioParameterInt* intParameter (const char* id) const;

    juce::AudioProcessorValueTreeState& valueTreeState() const;

    //==============================================================================
    // Host gestures on a parameter looked up by ID; an unknown ID does nothing.
    void beginGesture (const juce::String& id) const;
    void setNormalised (const juce::String& id, float normalised) const;
    void endGesture (const juce::String& id) const;
    /** begin, set, end: one host gesture. Returns false when the ID names no parameter. */
    bool setNormalisedInGesture (const juce::String& id, float normalised) const;
    /** The same on a parameter already found. */
    static void setNormalisedInGesture (juce::RangedAudioParameter&, float normalised);

    //==============================================================================
    // What the audio thread publishes (atomics, read without a lock).
    float meterLevel (int channel) const;
    bool clipFlag (int channel) const;
    void clearClipFlags() const;
    float gateReductionDb() const;
    float deEssReductionDb() const;
    float hostTempo() const;
    bool hostTempoValid() const;
    bool hostPlaying() const;
    bool isEpoxyAutoReleaseEnabled() const;
    bool isUmbrellaEnabled() const;
    /** Holds the delay interval while a time control is dragged (read by the audio thread once a block). */
    void setDelayTimeDragActive (bool active) const;
    /** "METER_SRC", rounded and clamped to 0..3. */
    int meterSource() const;

    /** Output channels of the current layout, at least 1. */
    int outputChannelCount() const;
    int activeChannelCount() const;
    void matrixSnapshot (std::vector<std::array<float, 24>>& cells, int& channels, int& taps) const;
    std::vector<juce::String> hostChannelLabels() const;
    /** Bus channel a PGFD cloud speaker stands for, by its label aliases, else the fallback; -1 for none. */
    int resolveCloudChannel (std::initializer_list<const char*> aliases, int fallback) const;
    /** Bus position of the LFE channel of the output layout, -1 without one. */
    int lfeOutputChannel() const;
    std::vector<juce::String> channelLabelOverrides() const;
    /** The host's channel labels and the user's overrides, read together (the tick reads them
        once and hands them to the matrix names and the cloud lights). */
    struct ChannelLabels
    {
        std::vector<juce::String> host, overrides;
        /** Counts the changes of the two lists: the same number, the same labels. */
        juce::uint32 generation = 0;
        /** The names shown: each override that is not empty in place of the host's label. */
        std::vector<juce::String> shown() const;
    };
    /** Read again only when the layout or the stored overrides changed (the tick asks 30 times a second). */
    const ChannelLabels& channelLabels() const;
    /** The state's "currentPresetName" when it holds a string, else empty. */
    juce::String currentPresetName() const;
    UndoHistoryManager* undoHistory() const;

    //==============================================================================
    // The routing matrix beyond its parameters.
    /** A pad's time offset in ms (its musical steps on the grid in Musical time); 0 off the matrix. */
    float padOffsetMs (int tap, int channel) const;
    /** One 1/64 note in ms in Musical time, else 0. */
    float musicalStepMs() const;
    /** Stores an offset in ms (non-finite stores 0) or in 1/64-note steps; both arm the undo point. */
    void setPadOffsetMs (int tap, int channel, float ms) const;
    void setPadOffsetMusicalSteps (int tap, int channel, int steps) const;
    void clearAllPadOffsets() const;
    /** The next const-time switch-off leaves the pads as they are. */
    void keepPadsAtNextConstTimeOff() const;
    void reverseAllActivePads() const;
    /** The knob values as the processor last cached them; 0 outside the matrix. */
    double channelGainDb (int channel) const;
    double tapGainDb (int tap) const;
    double channelPitchSemis (int channel) const;
    double tapPitchSemis (int tap) const;

    /** The tap grid the audio thread last published. */
    struct TapGrid
    {
        int spacingSamples = 0;
        int taps = 0;
        double sampleRate = 0.0;
    };
    TapGrid publishedTapGrid() const;

    /** Stores the user's label for an output channel of the current layout (the list is stored
        joined by commas, so the caller keeps commas out of it); a channel outside the layout
        stores the list as it is. */
    void setChannelLabelOverride (int channel, const juce::String& label) const;

    //==============================================================================
    // Channel-mapping settings and the warp-safe crossfade.
    int channelMappingStandard() const;
    int channelLayoutOverride() const;
    int effectiveChannelMappingStandard() const;
    /** Counts the changes of parameters, state tree and routing: unchanged, none of them moved. */
    juce::uint32 viewChanges() const;
    /** Stores the standard and puts the layout back to Auto. */
    void chooseChannelStandard (int standard) const;
    /** Stores a layout override (-1 Auto), clamped to the effective standard's table. */
    void chooseLayoutOverride (int index) const;
    int warpSafeCrossfadeMs() const;
    void setWarpSafeCrossfadeMs (int ms) const;

    //==============================================================================
    /** Millisecond counter; tests replace it through `clock`. */
    juce::uint32 nowMs() const { return clock ? clock() : juce::Time::getMillisecondCounter(); }
    std::function<juce::uint32()> clock;

private:
    KorvaneDelayAudioProcessor& proc;

    // What channelLabels last read, and the labels it gave.
    struct LabelsRead
    {
        const void* definition = nullptr;
        int standard = -1;
        juce::Identifier overridesKey;
        juce::String storedOverrides;
    };
    mutable LabelsRead labelsRead;
    mutable ChannelLabels labels;
};
