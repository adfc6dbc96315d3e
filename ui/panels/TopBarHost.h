#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>
#include <vector>

/** What the top bar needs of the plug-in: the parameter tree, the undo history, the preset
    manager's presets, slots and locks, and the channel-mapping settings. The editor implements
    it over its processor and preset manager; the bar never sees either. Message thread only. */
class TopBarHost
{
public:
    virtual ~TopBarHost() = default;

    /** The processor's parameter tree: the bypass switch and the analog profile live there. */
    virtual juce::AudioProcessorValueTreeState& parameters() = 0;

    // Undo history (the history itself decides whether a request counts).
    virtual void requestUndo() = 0;
    virtual void requestRedo() = 0;

    // Presets.
    virtual juce::String currentPresetName() const = 0;
    virtual void loadPreviousPreset() = 0;
    virtual void loadNextPreset() = 0;
    /** Adds the "Presets" submenu of the preset folder tree; its files call onChosen. */
    virtual void addPresetFolderMenu (juce::PopupMenu&, std::function<void (const juce::File&)> onChosen) = 0;
    virtual void loadPresetFromFile (const juce::File&) = 0;
    virtual void setAsDefaultPreset() = 0;
    virtual void loadPresetInteractive() = 0;
    virtual void savePresetAsInteractive() = 0;
    virtual void copyState() = 0;
    /** Applies the copy slot with the locks honoured; nothing when it is empty. */
    virtual void pasteState() = 0;

    // A/B compare.
    virtual bool abIsA() const = 0;
    /** Stores the shown settings in the active slot, flips it and restores the other slot. */
    virtual void switchAB() = 0;

    // The eight parameter-group locks.
    virtual bool isLocked (int group) const = 0;
    virtual void setLocked (int group, bool locked) = 0;
    /** Writes all eight flags into the state. */
    virtual void storeLocks() = 0;

    // Channel mapping and the main menu.
    struct LayoutChoice
    {
        juce::String name;
        int numChannels = 0;
    };

    struct ChannelMapping
    {
        int standard = 0;           // stored standard, 0 Auto .. 10
        juce::StringArray standardNames;    // the "DAW/Format" texts of 0 (Auto) .. 10
        int layoutOverride = -1;    // -1 Auto, else an index into `layouts`
        std::vector<LayoutChoice> layouts;  // the effective standard's table, in table order
        int activeChannels = 2;     // output channels, 1..16
    };

    virtual ChannelMapping channelMapping() const = 0;
    /** Stores the standard and puts the layout back to Auto. */
    virtual void chooseChannelStandard (int standard) = 0;
    /** Stores a layout override (-1 Auto), clamped to the effective table. */
    virtual void chooseLayoutOverride (int index) = 0;
    virtual int warpSafeCrossfadeMs() const = 0;
    virtual void setWarpSafeCrossfadeMs (int ms) = 0;
    /** Appends the GUI-size submenu and the manual, web page and support entries. */
    virtual void addSettingsEntries (juce::PopupMenu&) = 0;
};
