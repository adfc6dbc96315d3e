#pragma once

#include "ui/panels/TopBarHost.h"

class KorvaneDelayAudioProcessor;
class PresetManager;

/** The top bar's view of the plug-in: the processor and the editor's preset manager. */
class EditorTopBarHost : public TopBarHost
{
public:
    EditorTopBarHost (KorvaneDelayAudioProcessor&, PresetManager&);

    juce::AudioProcessorValueTreeState& parameters() override;
    void requestUndo() override;
    void requestRedo() override;
    juce::String currentPresetName() const override;
    void loadPreviousPreset() override;
    void loadNextPreset() override;
    void addPresetFolderMenu (juce::PopupMenu&, std::function<void (const juce::File&)>) override;
    void loadPresetFromFile (const juce::File&) override;
    void setAsDefaultPreset() override;
    void loadPresetInteractive() override;
    void savePresetAsInteractive() override;
    void copyState() override;
    void pasteState() override;
    bool abIsA() const override;
    void switchAB() override;
    bool isLocked (int group) const override;
    void setLocked (int group, bool locked) override;
    void storeLocks() override;
    ChannelMapping channelMapping() const override;
    void chooseChannelStandard (int standard) override;
    void chooseLayoutOverride (int index) override;
    int warpSafeCrossfadeMs() const override;
    void setWarpSafeCrossfadeMs (int ms) override;
    void addSettingsEntries (juce::PopupMenu&) override;

private:
    KorvaneDelayAudioProcessor& processor;
    PresetManager& presets;
};
