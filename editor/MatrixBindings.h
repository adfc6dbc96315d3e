#pragma once

// The matrix panel's handlers: what its pads, offsets, knobs, names, side controls and tap-tempo
// pad do to the processor, and the value read-outs of its knobs and pads (their texts come from
// MatrixReadouts). The editor owns one MatrixBindings and installs it into its panel; every
// handler is also a plain member function, so it can be driven against a real processor without
// a window.

#include "editor/EditorServices.h"
#include "editor/TapTempo.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <atomic>
#include <vector>

class HoverOverlayManager;
namespace kvdui { class MatrixPanel; }

//==============================================================================
class MatrixBindings
{
public:
    /** editStamp is the editor's last-local-matrix-edit time, which the tick's edit guard reads. */
    MatrixBindings (EditorServices&, juce::uint32& editStamp);

    /** Fills the panel's hooks (all but onKnobEdit and onKnobDoubleClick) and, when
        readouts is given, registers the 464 matrix read-outs in it. */
    void install (kvdui::MatrixPanel&, HoverOverlayManager* readouts);
    /** The panel's first state: snapshot, const-time switch, active channels, tap count. */
    void pushInitialState();
    bool withinEditGuard() const { return services.nowMs() - editStamp < 121u; }

    // Called after a channel rename changed the labels (the PGFD LEDs share them).
    std::function<void()> onChannelNamesChanged;
    // The pitch-quality fader moved (automation highlights).
    std::function<void()> onPitchQualityFaderMoved;
    /** Clock of the tap-tempo pad in ms; the high-resolution counter unless a test replaces it. */
    std::function<double()> tapClock;

    //==============================================================================
    // Pads and offsets
    bool isPadOn (int tap, int channel) const;
    int padState (int tap, int channel) const;
    bool isReverseAllowed() const;
    void writePadState (int tap, int channel, int state);
    float padOffsetMs (int tap, int channel) const;
    /** One 1/64 note in ms in Musical time, else 0. */
    float musicalStepMs() const;
    int padOffsetState (int tap, int channel) const;
    void writePadOffset (int tap, int channel, float ms, bool snap);
    void clearAllPadOffsets();
    void switchConstTime (bool on, bool keepPads);

    // Knobs
    double channelGainDb (int channel) const;
    double tapGainDb (int tap) const;
    double channelPitchSemis (int channel) const;
    double tapPitchSemis (int tap) const;
    enum class Knob { channelGain, tapGain, channelPitch, tapPitch };
    static juce::String parameterIdFor (Knob, int index);
    static juce::String readoutKeyFor (Knob, int index);
    /** The parameter behind a knob's UI id ("TAP_PITCH_23" -> "TAP_PITCH_SEMI_23"); empty when none. */
    static juce::String parameterIdForUiId (const juce::String& uiId);
    void writeKnob (Knob, int index, double value);
    void gestureBegin (const juce::String& uiId);
    void gestureEnd (const juce::String& uiId);

    // Read-outs on hover and typed entry
    void showReadout (const juce::String& uiId, juce::Rectangle<int> area);
    void valueEditRequest (const juce::String& uiId, juce::Rectangle<int> area);
    void hideReadout();
    juce::String matrixHoverOverlayKey;

    // Channel names
    void renameChannel (int channel, const juce::String& name);
    /** The host's labels with the user's overrides of the current layout laid over them. */
    std::vector<juce::String> channelNames() const;

    // Side controls: each a gesture on one stepped parameter. A change is clamped to the
    // control's steps (tap count 1..24, repeats 1..16, pitch quality 0..2, reverse 0 off, 1 on);
    // only a gesture's end arms the undo point.
    enum class SideControl { tapCount, repeats, pitchQuality, reverse };
    void sideGestureBegin (SideControl);
    void sideControlChanged (SideControl, int value);
    void sideGestureEnd (SideControl);
    void tapTempo();

    // Read-outs
    void registerReadouts (HoverOverlayManager&);

    TapTempo tapTempoState;

private:
    struct SideControlInfo
    {
        const char* parameterId;
        int low, high;   // the steps, written as 0..1 across them
        bool stamps;     // a gesture stamps the edit guard
        void (kvdui::MatrixPanel::*show) (int);   // shows the clamped value in the panel, or null
    };
    static const SideControlInfo& sideControlInfo (SideControl);
    /** The control's row when its parameter exists, the edit guard stamped if the row says so. */
    const SideControlInfo* touchSideControl (SideControl);
    /** Fills a side control's three panel hooks; false (hooks left empty) without its parameter. */
    template <typename Value>
    bool bindSideControl (SideControl, std::function<void()>& begin, std::function<void (Value)>& changed, std::function<void()>& end);

    void stamp() { editStamp = services.nowMs(); }
    void armUndoPoint() const;
    void refreshReadout (const juce::String& key) const;
    void resyncPanel() const;

    EditorServices& services;
    juce::uint32& editStamp;
    kvdui::MatrixPanel* panel = nullptr;
    HoverOverlayManager* readouts = nullptr;
    std::vector<std::array<float, 24>> snapshotScratch;
    /** A pad's raw value, null off the matrix. The pointers are looked up once (the tick reads
        every shown pad, each a built ID and a map search otherwise); the processor outlives this. */
    const std::atomic<float>* padRawValue (int tap, int channel) const;
    mutable std::array<std::array<const std::atomic<float>*, 16>, 24> padRawValues {};
    mutable bool padRawValuesFound = false;

    JUCE_DECLARE_NON_COPYABLE (MatrixBindings)
};
