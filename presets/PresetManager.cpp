#include "presets/PresetManager.h"
#include "processor/PluginProcessor.h"
#include <filesystem>
#include <set>
#include <string>

namespace
{
const char* const kPresetExtension = "valdris";

// A library deeper than this is not a preset library but a link loop or a mistake.
constexpr int kMaxLibraryDepth = 32;

/** Identity of a folder with every symbolic link resolved, so a link back to a parent folder is
    recognised as a folder already visited. */
std::string kvd_canonicalFolderKey (const juce::File& folder)
{
    std::error_code ec;
    auto canonical = std::filesystem::canonical (folder.getFullPathName().toStdString(), ec);
    return ec ? folder.getFullPathName().toStdString() : canonical.string();
}

struct FolderScan
{
    juce::Array<juce::File> presets;
    juce::Array<juce::File> subfolders;
};

/** One level of a library folder: its presets and its subfolders, each sorted by full path
    ignoring case. Hidden entries count; symbolic links are followed. */
FolderScan kvd_scanFolder (const juce::File& folder)
{
    FolderScan scan;

    for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
    {
        if (entry.isDirectory())
            scan.subfolders.add (entry);
        else if (entry.exists() && entry.getFileExtension().substring (1).equalsIgnoreCase (kPresetExtension))
            scan.presets.add (entry);
    }

    auto byPathIgnoringCase = [] (const juce::File& a, const juce::File& b)
    {
        return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
    };

    std::sort (scan.presets.begin(), scan.presets.end(), byPathIgnoringCase);
    std::sort (scan.subfolders.begin(), scan.subfolders.end(), byPathIgnoringCase);
    return scan;
}

void kvd_collectPresets (const juce::File& folder, juce::Array<juce::File>& files, juce::StringArray& names,
                         std::set<std::string>& visited, int depth)
{
    if (depth > kMaxLibraryDepth || ! visited.insert (kvd_canonicalFolderKey (folder)).second)
        return;

    const auto scan = kvd_scanFolder (folder);

    for (const auto& preset : scan.presets)
    {
        files.add (preset);
        names.add (preset.getFileNameWithoutExtension());
    }

    for (const auto& sub : scan.subfolders)
        kvd_collectPresets (sub, files, names, visited, depth + 1);
}

void kvd_addFolderToMenu (juce::PopupMenu& menu, const juce::File& folder,
                          const std::function<void (const juce::File&)>& onChosen,
                          std::set<std::string>& visited, int depth)
{
    if (depth > kMaxLibraryDepth || ! visited.insert (kvd_canonicalFolderKey (folder)).second)
        return;

    const auto scan = kvd_scanFolder (folder);

    for (const auto& preset : scan.presets)
        menu.addItem (preset.getFileNameWithoutExtension(), true, false, [onChosen, preset]
        {
            if (onChosen)
                onChosen (preset);
        });

    for (const auto& sub : scan.subfolders)
    {
        juce::PopupMenu subMenu;
        kvd_addFolderToMenu (subMenu, sub, onChosen, visited, depth + 1);

        if (subMenu.getNumItems() > 0)
            menu.addSubMenu (sub.getFileName(), subMenu, true);
    }
}
} // namespace

/** Appends the presets below folder, depth first, a folder's own presets before its subfolders'. */
static void collectPresetsRecursive (const juce::File& folder, juce::Array<juce::File>& files, juce::StringArray& names)
{
    std::set<std::string> visited;
    kvd_collectPresets (folder, files, names, visited, 0);
}

/** Fills menu with the presets below folder, one submenu per subfolder that holds any. */
static void addFolderToMenu (juce::PopupMenu& menu, const juce::File& folder,
                             const std::function<void (const juce::File&)>& onChosen)
{
    std::set<std::string> visited;
    kvd_addFolderToMenu (menu, folder, onChosen, visited, 0);
}

//==============================================================================
PresetManager::PresetManager (KorvaneDelayAudioProcessor& p)
    : processor (p), apvts (p.apvts)
{
    const auto product = getProductFolder();
    const auto presets = product.getChildFile ("Presets");
    const auto factory = product.getChildFile ("Factory Presets");

    presetsRoot = presets.exists() ? presets : (factory.exists() ? factory : presets);
    userPresetsDir = presetsRoot.getChildFile ("User Presets");

    // Folders that cannot be created leave an empty library; nothing is reported.
    presetsRoot.createDirectory();
    userPresetsDir.createDirectory();

    scanLibrary();
    initSettings();
    loadLocksFromState();
    readSlotsFromState();
}

PresetManager::~PresetManager()
{
    storeSlotsToState();
    // Releasing `settings` afterwards writes a change still waiting for its save delay.
}

juce::File PresetManager::getProductFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("KorvaneStudios")
        .getChildFile ("Valdris Delay");
}

void PresetManager::scanLibrary()
{
    presetNames.clear();
    presetPaths.clear();

    if (presetsRoot.isDirectory())
        collectPresetsRecursive (presetsRoot, presetPaths, presetNames);

    currentPresetIndex = presetPaths.isEmpty() ? -1 : 0;
}

juce::String PresetManager::getCurrentPresetName() const
{
    const juce::ScopedLock treeLock (processor.stateTreeLock);
    const auto stored = apvts.state.getProperty ("currentPresetName").toString();

    if (stored.isNotEmpty())
        return stored;

    if (juce::isPositiveAndBelow (currentPresetIndex, presetNames.size()))
        return presetNames[currentPresetIndex];

    return {};
}

void PresetManager::loadPreviousPreset()
{
    const int n = presetPaths.size();

    if (n == 0)
        return;

    // Truncating remainder, as the library has always stepped: from "no preset" (-1) Previous
    // reaches the second-to-last entry.
    currentPresetIndex = (currentPresetIndex + n - 1) % n;
    loadPresetFromFile (presetPaths[currentPresetIndex]);
}

void PresetManager::loadNextPreset()
{
    const int n = presetPaths.size();

    if (n == 0)
        return;

    currentPresetIndex = (currentPresetIndex + 1) % n;
    loadPresetFromFile (presetPaths[currentPresetIndex]);
}

void PresetManager::buildPresetMenu (juce::PopupMenu& menu, std::function<void (const juce::File&)> onChosen)
{
    juce::PopupMenu subMenu;

    if (presetsRoot.isDirectory())
        addFolderToMenu (subMenu, presetsRoot, onChosen);
    else
        subMenu.addItem ("No Presets folder found", false, false, std::function<void()> {});

    menu.addSubMenu ("Presets", subMenu, subMenu.getNumItems() > 0);
}
