#pragma once

#include "ui/panels/TopBar.h"

class EditorServices;
class PresetManager;

/** The top bar's view of the plug-in: the editor's services and preset manager. `hooks`
    hands the bar each of these as a hook; the host outlives the bar. */
class EditorTopBarHost
{
public:
    EditorTopBarHost (EditorServices&, PresetManager&);

    using ChannelMapping = TopBar::Hooks::ChannelMapping;
    TopBar::Hooks hooks();

    void requestUndo();
    void requestRedo();
    void loadPreviousPreset();
    void loadNextPreset();
    void addPresetFolderMenu (juce::PopupMenu&, std::function<void (const juce::File&)>);
    void loadPresetFromFile (const juce::File&);
    void setAsDefaultPreset();
    void loadPresetInteractive();
    void savePresetAsInteractive();
    void copyState();
    void pasteState();
    bool abIsA() const;
    void switchAB();
    bool isLocked (int group) const;
    void setLocked (int group, bool locked);
    void storeLocks();
    ChannelMapping channelMapping() const;
    void chooseChannelStandard (int standard);
    void chooseLayoutOverride (int index);
    int warpSafeCrossfadeMs() const;
    void setWarpSafeCrossfadeMs (int ms);
    void addSettingsEntries (juce::PopupMenu&);

private:
    EditorServices& services;
    PresetManager& presets;
};
