#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>
#include <memory>

class KorvaneDelayAudioProcessor;

/** The editor's keeper of whole plug-in states: the preset library and preset files, the default
    preset, the settings file and the gear-menu items, the eight parameter-group locks, lock-aware
    state application, the A/B compare slots and the copy slot. Message thread only.

    The implementation is split by concern: PresetManager.cpp (construction, library, menus),
    PresetLocks.cpp, PresetStateApply.cpp, PresetSlots.cpp, PresetFiles.cpp, PresetSettings.cpp. */
class PresetManager
{
public:
    /** A captured state tree with its "mx_data" text. An invalid tree means an empty slot. */
    struct Snapshot
    {
        juce::ValueTree state;
        juce::String mxData;
    };

    /** Which parts of the matrix data a state application restores. */
    struct MatrixRestoreMask
    {
        bool cells = false;
        bool padOffsets = false;
        bool chGainDb = false;
        bool tapGainDb = false;
        bool chPitchSemis = false;
        bool tapPitchSemis = false;
    };

    static constexpr int kNumLockGroups = 8;

    explicit PresetManager (KorvaneDelayAudioProcessor&);
    ~PresetManager();

    //==============================================================================
    // Library and preset name
    juce::String getCurrentPresetName() const;
    void loadPreviousPreset();
    void loadNextPreset();
    void buildPresetMenu (juce::PopupMenu& menu, std::function<void (const juce::File&)> onChosen);

    /** "Valdris Delay" in "KorvaneStudios" in the user's application-data folder. */
    static juce::File getProductFolder();

    // Preset files and the default preset
    void loadPresetFromFile (const juce::File& file);
    void loadPresetFromDiskInteractive();
    void savePresetAsInteractive();
    void setAsDefaultPreset();

    /** The file a chosen save name is written to: its extension forced to ".valdris". */
    static juce::File withPresetExtension (const juce::File& chosen);

    // Settings file and gear menu
    void initSettings();
    double getDefaultGuiSizePercent() const;
    void populateGearMenu (juce::PopupMenu& menu);
    void chooseGuiSizePercent (double percent);
    void openUserManual();
    void openWebPage();
    void openSupportMail();
    static juce::File getUserManualFile();
    juce::PropertiesFile* getSettings() const noexcept { return settings.get(); }

    // Locks
    void loadLocksFromState();
    void storeLocksToState();
    bool& lockFlag (int group);
    bool isLockGroupLocked (int group) const;
    /** The group a parameter belongs to (0..7), or -1 for the ungrouped ones. */
    static int lockGroupOf (const juce::String& parameterID);
    static juce::String getLockGroupLabel (int group);
    static juce::String getLockGroupKey (int group);

    // Lock-aware state application
    void applyStateWithLocks (const juce::ValueTree& state);
    void applyMatrixFromState (const juce::ValueTree& state, MatrixRestoreMask mask);
    void restoreParamFromTree (const juce::ValueTree& state, const juce::String& parameterID);

    // A/B slots, copy and paste
    Snapshot captureCurrent() const;
    void copyToClipboard();
    void pasteFromClipboard();
    /** The A/B button: stores the shown settings in their slot and brings back the other. */
    void switchAB();
    void applySnapshotFullState (const Snapshot& snapshot);

    const juce::StringArray& getPresetNames() const noexcept { return presetNames; }
    const juce::Array<juce::File>& getPresetPaths() const noexcept { return presetPaths; }
    int getCurrentPresetIndex() const noexcept { return currentPresetIndex; }
    const juce::File& getPresetsRoot() const noexcept { return presetsRoot; }
    const juce::File& getUserPresetsDir() const noexcept { return userPresetsDir; }

    //==============================================================================
    std::function<void()> onMatrixStateApplied;
    std::function<void (const juce::String&)> onPresetNameChanged;
    /** The editor's GUI size as it shows it, and how to change it (the editor that owns this
        manager sets both; without one the menu ticks the stored default). */
    std::function<double()> currentGuiSizePercent;
    std::function<void (double)> applyGuiSizePercent;

    KorvaneDelayAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& apvts;

private:
    void scanLibrary();
    void readSlotsFromState();
    void storeSlotsToState();
    void writeSavedPreset (const juce::File& target);
    /** Writes every matrix cell the state holds (all its rows, all 24 taps) with its level. */
    void restoreAllCells (const juce::ValueTree& state);
    void setCurrentPresetNameProperty (const juce::String& name);

    juce::File presetsRoot;
    juce::File userPresetsDir;
    juce::StringArray presetNames;
    juce::Array<juce::File> presetPaths;
    int currentPresetIndex = -1;

public:
    Snapshot clipboard;
    Snapshot slotA, slotB;
    bool abIsA = true;

    bool lockGain = false;
    bool lockMixCrossfeed = false;
    bool lockDelayTime = false;
    bool lockFadeSwell = false;
    bool lockPendulumDelay = false;
    bool lockDelayMatrix = false;
    bool lockDynamicsEqFilter = false;
    bool lockFx = false;

private:
    std::unique_ptr<juce::PropertiesFile> settings;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetManager)
    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
