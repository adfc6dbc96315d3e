/*
 * Builds the table of callbacks through which the top bar reaches the rest of the editor. Nearly
 * every hook is a thin forward to the services or the preset manager, evaluated when the bar calls
 * it, so the bar reads current state and this class caches nothing. Two hooks do more: setting a
 * lock checks the group index first, and the channel mapping is assembled afresh into a plain
 * record on each request.
 */
#include "editor/EditorTopBarHost.h"
#include "editor/EditorServices.h"
#include "presets/PresetManager.h"
#include "processor/ChannelLayouts.h"
#include "processor/UndoHistoryManager.h"

EditorTopBarHost::EditorTopBarHost (EditorServices& s, PresetManager& m)
    : services (s), presets (m)
{
}

// Each lambda captures this host, not the bar, so the returned table can be copied freely while
// the host is alive.
TopBar::Hooks EditorTopBarHost::hooks()
{
    TopBar::Hooks h;
    h.findParameter = [this] (const juce::String& id) { return services.parameter (id); };
    // The history is looked up at each request and may be null, in which case undo and redo do
    // nothing.
    h.requestUndo = [this] { if (auto* history = services.undoHistory()) history->requestUndo(); };
    h.requestRedo = [this] { if (auto* history = services.undoHistory()) history->requestRedo(); };
    h.loadPreviousPreset = [this] { presets.loadPreviousPreset(); };
    h.loadNextPreset = [this] { presets.loadNextPreset(); };
    h.addPresetFolderMenu = [this] (juce::PopupMenu& menu, std::function<void (const juce::File&)> onChosen)
    {
        presets.buildPresetMenu (menu, std::move (onChosen));
    };
    h.loadPresetFromFile = [this] (const juce::File& f) { presets.loadPresetFromFile (f); };
    h.setAsDefaultPreset = [this] { presets.setAsDefaultPreset(); };
    h.loadPresetInteractive = [this] { presets.loadPresetFromDiskInteractive(); };
    h.savePresetAsInteractive = [this] { presets.savePresetAsInteractive(); };
    h.copyState = [this] { presets.copyToClipboard(); };
    h.pasteState = [this] { presets.pasteFromClipboard(); };
    h.abIsA = [this] { return presets.abIsA; };
    h.switchAB = [this] { presets.switchAB(); };
    h.isLocked = [this] (int group) { return presets.isLockGroupLocked (group); };
    h.setLocked = [this] (int group, bool locked) { setLocked (group, locked); };
    h.storeLocks = [this] { presets.storeLocksToState(); };
    h.channelMapping = [this] { return channelMapping(); };
    h.chooseChannelStandard = [this] (int standard) { services.chooseChannelStandard (standard); };
    h.chooseLayoutOverride = [this] (int index) { services.chooseLayoutOverride (index); };
    h.warpSafeCrossfadeMs = [this] { return services.warpSafeCrossfadeMs(); };
    h.setWarpSafeCrossfadeMs = [this] (int ms) { services.setWarpSafeCrossfadeMs (ms); };
    h.addSettingsEntries = [this] (juce::PopupMenu& menu) { presets.populateGearMenu (menu); };
    return h;
}

void EditorTopBarHost::setLocked (int group, bool locked)
{
    // lockFlag returns a reference that is written through, so the index has to be checked before
    // the call; -1 or kNumLockGroups changes nothing.
    if (group >= 0 && group < PresetManager::kNumLockGroups)
        presets.lockFlag (group) = locked;
}

EditorTopBarHost::ChannelMapping EditorTopBarHost::channelMapping() const
{
    ChannelMapping m;
    // Clamping keeps a stray setting inside the menu's range: 12 becomes 10 and -1 becomes 0. The
    // channel count is held to 1..16 in the same way, while the override index passes through
    // unchanged.
    m.standard = juce::jlimit (0, 10, services.channelMappingStandard());
    m.layoutOverride = services.channelLayoutOverride();
    m.activeChannels = juce::jlimit (1, 16, services.outputChannelCount());

    // The bound is inclusive, so the list holds kNumStandards + 1 names and a standard's number is
    // also its position in it.
    for (int standard = 0; standard <= ValdrisChannelMapper::kNumStandards; ++standard)
        m.standardNames.add (ValdrisChannelMapper::standardDisplayText (standard));

    // The layouts follow the effective standard, which is a separate query from the setting stored
    // in m.standard above.
    for (const auto& def : ValdrisChannelMapper::layoutTableForStandard (services.effectiveChannelMappingStandard()))
        m.layouts.push_back ({ juce::String (def.name), def.numChannels });

    return m;
}
