#include "editor/EditorTopBarHost.h"
#include "presets/PresetManager.h"
#include "processor/UndoHistoryManager.h"
#include "processor/ChannelLayouts.h"
#include "processor/PluginProcessor.h"

EditorTopBarHost::EditorTopBarHost (KorvaneDelayAudioProcessor& p, PresetManager& m)
    : processor (p), presets (m)
{
}

juce::AudioProcessorValueTreeState& EditorTopBarHost::parameters() { return processor.apvts; }

void EditorTopBarHost::requestUndo()
{
    if (auto* history = processor.stateKeeping.undoHistory.get())
        history->requestUndo();
}

void EditorTopBarHost::requestRedo()
{
    if (auto* history = processor.stateKeeping.undoHistory.get())
        history->requestRedo();
}

juce::String EditorTopBarHost::currentPresetName() const { return presets.getCurrentPresetName(); }
void EditorTopBarHost::loadPreviousPreset() { presets.loadPreviousPreset(); }
void EditorTopBarHost::loadNextPreset() { presets.loadNextPreset(); }

void EditorTopBarHost::addPresetFolderMenu (juce::PopupMenu& menu, std::function<void (const juce::File&)> onChosen)
{
    presets.buildPresetMenu (menu, std::move (onChosen));
}

void EditorTopBarHost::loadPresetFromFile (const juce::File& f) { presets.loadPresetFromFile (f); }
void EditorTopBarHost::setAsDefaultPreset() { presets.setAsDefaultPreset(); }
void EditorTopBarHost::loadPresetInteractive() { presets.loadPresetFromDiskInteractive(); }
void EditorTopBarHost::savePresetAsInteractive() { presets.savePresetAsInteractive(); }
void EditorTopBarHost::copyState() { presets.copyToClipboard(); }
void EditorTopBarHost::pasteState() { presets.pasteFromClipboard(); }
bool EditorTopBarHost::abIsA() const { return presets.abIsA; }
void EditorTopBarHost::switchAB() { presets.switchAB(); }

bool EditorTopBarHost::isLocked (int group) const { return presets.isLockGroupLocked (group); }

void EditorTopBarHost::setLocked (int group, bool locked)
{
    if (group >= 0 && group < PresetManager::kNumLockGroups)
        presets.lockFlag (group) = locked;
}

void EditorTopBarHost::storeLocks() { presets.storeLocksToState(); }

TopBarHost::ChannelMapping EditorTopBarHost::channelMapping() const
{
    ChannelMapping m;
    m.standard = juce::jlimit (0, 10, processor.channelMapping.channelMappingStandard.load());
    m.layoutOverride = processor.channelMapping.channelLayoutOverride.load();
    m.activeChannels = juce::jlimit (1, 16, processor.getTotalNumOutputChannels());

    for (int standard = 0; standard <= ValdrisChannelMapper::kNumStandards; ++standard)
        m.standardNames.add (ValdrisChannelMapper::standardDisplayText (standard));

    for (const auto& def : ValdrisChannelMapper::layoutTableForStandard (processor.getEffectiveChannelMappingStandard()))
        m.layouts.push_back ({ juce::String (def.name), def.numChannels });

    return m;
}

void EditorTopBarHost::chooseChannelStandard (int standard)
{
    processor.channelMapping.channelMappingStandard.store (standard);
    processor.syncChannelMapperPropertiesToState();
    processor.channelMapping.channelLayoutOverride.store (-1);
    processor.syncChannelMapperPropertiesToState();
}

void EditorTopBarHost::chooseLayoutOverride (int index)
{
    const int last = KorvaneDelayAudioProcessor::maxLayoutOverrideIndex (processor.getEffectiveChannelMappingStandard());
    processor.channelMapping.channelLayoutOverride.store (juce::jlimit (-1, last, index));
    processor.syncChannelMapperPropertiesToState();
}

int EditorTopBarHost::warpSafeCrossfadeMs() const { return processor.stateKeeping.warpSafeCrossfadeMs.load(); }
void EditorTopBarHost::setWarpSafeCrossfadeMs (int ms) { processor.stateKeeping.warpSafeCrossfadeMs.store (ms); }
void EditorTopBarHost::addSettingsEntries (juce::PopupMenu& menu) { presets.populateGearMenu (menu); }
