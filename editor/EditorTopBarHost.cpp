#include "editor/EditorTopBarHost.h"
#include "editor/EditorServices.h"
#include "presets/PresetManager.h"
#include "processor/ChannelLayouts.h"
#include "processor/UndoHistoryManager.h"

EditorTopBarHost::EditorTopBarHost (EditorServices& s, PresetManager& m)
    : services (s), presets (m)
{
}

TopBar::Hooks EditorTopBarHost::hooks()
{
    TopBar::Hooks h;
    h.findParameter = [this] (const juce::String& id) { return services.parameter (id); };
    h.requestUndo = [this] { requestUndo(); };
    h.requestRedo = [this] { requestRedo(); };
    h.loadPreviousPreset = [this] { loadPreviousPreset(); };
    h.loadNextPreset = [this] { loadNextPreset(); };
    h.addPresetFolderMenu = [this] (juce::PopupMenu& menu, std::function<void (const juce::File&)> onChosen)
    {
        addPresetFolderMenu (menu, std::move (onChosen));
    };
    h.loadPresetFromFile = [this] (const juce::File& f) { loadPresetFromFile (f); };
    h.setAsDefaultPreset = [this] { setAsDefaultPreset(); };
    h.loadPresetInteractive = [this] { loadPresetInteractive(); };
    h.savePresetAsInteractive = [this] { savePresetAsInteractive(); };
    h.copyState = [this] { copyState(); };
    h.pasteState = [this] { pasteState(); };
    h.abIsA = [this] { return abIsA(); };
    h.switchAB = [this] { switchAB(); };
    h.isLocked = [this] (int group) { return isLocked (group); };
    h.setLocked = [this] (int group, bool locked) { setLocked (group, locked); };
    h.storeLocks = [this] { storeLocks(); };
    h.channelMapping = [this] { return channelMapping(); };
    h.chooseChannelStandard = [this] (int standard) { chooseChannelStandard (standard); };
    h.chooseLayoutOverride = [this] (int index) { chooseLayoutOverride (index); };
    h.warpSafeCrossfadeMs = [this] { return warpSafeCrossfadeMs(); };
    h.setWarpSafeCrossfadeMs = [this] (int ms) { setWarpSafeCrossfadeMs (ms); };
    h.addSettingsEntries = [this] (juce::PopupMenu& menu) { addSettingsEntries (menu); };
    return h;
}

void EditorTopBarHost::requestUndo()
{
    if (auto* history = services.undoHistory())
        history->requestUndo();
}

void EditorTopBarHost::requestRedo()
{
    if (auto* history = services.undoHistory())
        history->requestRedo();
}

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

EditorTopBarHost::ChannelMapping EditorTopBarHost::channelMapping() const
{
    ChannelMapping m;
    m.standard = juce::jlimit (0, 10, services.channelMappingStandard());
    m.layoutOverride = services.channelLayoutOverride();
    m.activeChannels = juce::jlimit (1, 16, services.outputChannelCount());

    for (int standard = 0; standard <= ValdrisChannelMapper::kNumStandards; ++standard)
        m.standardNames.add (ValdrisChannelMapper::standardDisplayText (standard));

    for (const auto& def : ValdrisChannelMapper::layoutTableForStandard (services.effectiveChannelMappingStandard()))
        m.layouts.push_back ({ juce::String (def.name), def.numChannels });

    return m;
}

void EditorTopBarHost::chooseChannelStandard (int standard) { services.chooseChannelStandard (standard); }
void EditorTopBarHost::chooseLayoutOverride (int index) { services.chooseLayoutOverride (index); }
int EditorTopBarHost::warpSafeCrossfadeMs() const { return services.warpSafeCrossfadeMs(); }
void EditorTopBarHost::setWarpSafeCrossfadeMs (int ms) { services.setWarpSafeCrossfadeMs (ms); }
void EditorTopBarHost::addSettingsEntries (juce::PopupMenu& menu) { presets.populateGearMenu (menu); }
