#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <vector>

class KorvaneDelayAudioProcessor;
class UndoHistoryManager;

/** The editor's one seam to the processor. Sections and bindings find parameters, read raw values,
    write values as host gestures and read what the audio thread publishes only through this. */
class EditorServices
{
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
    /** The choice index of a choice parameter, or the fallback. */
    int choiceIndex (const juce::String& id, int fallback) const;

    juce::AudioProcessorValueTreeState& valueTreeState() const;

    //==============================================================================
    // Host gestures on a parameter looked up by ID; an unknown ID does nothing.
    void beginGesture (const juce::String& id) const;
    void setNormalised (const juce::String& id, float normalised) const;
    void endGesture (const juce::String& id) const;
    /** begin, set, end: one host gesture. Returns false when the ID names no parameter. */
    bool setNormalisedInGesture (const juce::String& id, float normalised) const;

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
    /** "METER_SRC" through the processor's cached pointer, rounded and clamped to 0..3; 0 without it. */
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
    /** The state's "currentPresetName" when it holds a string, else empty. */
    juce::String currentPresetName() const;
    UndoHistoryManager* undoHistory() const;

    //==============================================================================
    /** Millisecond counter; tests replace it through `clock`. */
    juce::uint32 nowMs() const { return clock ? clock() : juce::Time::getMillisecondCounter(); }
    std::function<juce::uint32()> clock;

    /** Only for the panels whose constructors take the processor itself. */
    KorvaneDelayAudioProcessor& audioProcessor() const noexcept { return proc; }

private:
    KorvaneDelayAudioProcessor& proc;
};
