#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>
#include <utility>
#include <vector>

/** What the top bar needs of the plug-in: its two parameters, the undo history, the preset
    manager's presets, slots and locks, and the channel-mapping settings. The editor fills it over
    its services and preset manager; the bar never sees either. An empty hook does nothing (a
    query answers its default). Message thread only. */
struct TopBarHooks
{
    /** The parameter with this ID ("bypass_main", "ANA_PROFILE"), or null when there is none. */
    std::function<juce::RangedAudioParameter* (const juce::String& paramID)> findParameter;

    // Undo history (the history itself decides whether a request counts).
    std::function<void()> requestUndo;
    std::function<void()> requestRedo;

    // Presets.
    std::function<void()> loadPreviousPreset;
    std::function<void()> loadNextPreset;
    /** Adds the "Presets" submenu of the preset folder tree; its files call onChosen. */
    std::function<void (juce::PopupMenu&, std::function<void (const juce::File&)> onChosen)> addPresetFolderMenu;
    std::function<void (const juce::File&)> loadPresetFromFile;
    std::function<void()> setAsDefaultPreset;
    std::function<void()> loadPresetInteractive;
    std::function<void()> savePresetAsInteractive;
    std::function<void()> copyState;
    /** Applies the copy slot with the locks honoured; nothing when it is empty. */
    std::function<void()> pasteState;

    // A/B compare.
    std::function<bool()> abIsA;
    /** Stores the shown settings in the active slot, flips it and restores the other slot. */
    std::function<void()> switchAB;

    // The eight parameter-group locks.
    std::function<bool (int group)> isLocked;
    std::function<void (int group, bool locked)> setLocked;
    /** Writes all eight flags into the state. */
    std::function<void()> storeLocks;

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

    std::function<ChannelMapping()> channelMapping;
    /** Stores the standard and puts the layout back to Auto. */
    std::function<void (int standard)> chooseChannelStandard;
    /** Stores a layout override (-1 Auto), clamped to the effective table. */
    std::function<void (int index)> chooseLayoutOverride;
    std::function<int()> warpSafeCrossfadeMs;
    std::function<void (int ms)> setWarpSafeCrossfadeMs;
    /** Appends the GUI-size submenu and the manual, web page and support entries. */
    std::function<void (juce::PopupMenu&)> addSettingsEntries;
};

namespace TopBarHook
{
/** Runs a hook when it is set. */
template <typename Fn, typename... Args>
void call (const Fn& hook, Args&&... args)
{
    if (hook)
        hook (std::forward<Args> (args)...);
}
} // namespace TopBarHook
