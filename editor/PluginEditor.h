#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "editor/EditorAnalogDev.h"
#include "editor/EditorMatrix.h"
#include "editor/EditorServices.h"
#include "help/HelpModeOverlay.h"
#include "editor/EditorTopBarHost.h"
#include "editor/sections/ButtonsSection.h"
#include "editor/sections/ChStripSection.h"
#include "editor/sections/DynamicsSection.h"
#include "editor/sections/EffectsSection.h"
#include "editor/sections/FiltersSection.h"
#include "editor/sections/GainSection.h"
#include "editor/sections/LegacySection.h"
#include "editor/sections/MainKnobsSection.h"
#include "editor/sections/MatrixSection.h"
#include "editor/sections/MetersSection.h"
#include "editor/sections/PedalSection.h"
#include "editor/sections/PgfdSection.h"
#include "editor/sections/TempoSection.h"
#include "presets/PresetManager.h"
#include "ui/ValueOverlay.h"
#include "ui/panels/TopBar.h"
#include <memory>
#include <vector>

class KorvaneDelayAudioProcessor;

/** The plug-in window. It is the direct parent of every main-window control (child order is
    z-order); the controls live in plain section members, each owning one area of the window. */
class KorvaneDelayAudioProcessorEditor : public juce::AudioProcessorEditor,
                                         private juce::Timer
{
public:
    explicit KorvaneDelayAudioProcessorEditor (KorvaneDelayAudioProcessor&);
    ~KorvaneDelayAudioProcessorEditor() override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    /** The hidden gesture that shows or hides the analog developer button (EditorAnalogDev.cpp). */
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** One automatable control and its glow (filled in by the automation bindings). */
    struct AutomationControlBinding
    {
        juce::Component::SafePointer<juce::Component> component;
        juce::StringArray parameterIDs;
        std::function<juce::String()> runtimeParameterID;
        std::unique_ptr<juce::Component> halo;
    };

    struct ActiveAutomationHighlight
    {
        int parameterIndex = -1;
        juce::Colour colour;
    };

    //==============================================================================
    // Layout and GUI size (EditorLayout.cpp).
    /** Clamps to 50..250 %, sizes the window from the 100 % width and refreshes the surface. */
    void setGuiSizePercent (double percent);
    /** New height at the current width; a negative dock height is taken from the dock lever. */
    void resizeEditorToCurrentPanels (int dockHeight);
    /** Editor height for a width, with the dock height given (>= 0) or from the lever (< 0). */
    int editorHeightForWidth (int width, int dockHeight) const;
    /** Cache cleared, every image reloaded, laid out and repainted (now and once more later). */
    void forceEditorSurfaceRefresh (bool unused = false);
    void setChorusPedalVisible (bool visible);
    /** Sizes the HELP! overlay to the editor; its targets come with HELP! Mode. */
    void syncHelpOverlayBounds();
    void refreshAutomationControlHighlights() {}

    // Theme images (EditorTheme.cpp).
    void reloadThemeImages();
    void reloadAltClockImages();

    // Image-state visuals (ImageStateVisuals.cpp).
    void updateFilterSlopeUiVisuals();
    void updateHelpButtonImage();
    void updateAltClockUiVisuals();
    void updatePedalVisuals();

    /** Flips the editor's time mode and its LED, then writes "TIME_MODE" as one gesture. */
    void toggleTimeMode();
    /** The HELP! button: entering opens the dock and the strip, leaving restores them once. */
    void toggleHelpMode();

    /** One editor tick (EditorTick.cpp); public so tests can run it without waiting. */
    void timerCallback() override;

    //==============================================================================
    EditorServices services;
    KorvaneDelayAudioProcessor& processor;
    std::vector<ActiveAutomationHighlight> activeAutomationHighlights;
    std::vector<std::unique_ptr<AutomationControlBinding>> automationControlBindings;
    juce::Image mainBackgroundImage;
    juce::Image matrixBackgroundImage;
    int lastThemeGeneration = 0;

    // Built directly after the bases; its destructor writes the A/B slots into the state.
    PresetManager presetManager;
    EditorTopBarHost topBarHost { processor, presetManager };
    TopBar topBar { topBarHost };
    juce::String presetNameShown;

    LegacySection legacy;
    GainSection gain { services };
    MainKnobsSection mainKnobs { services };
    FiltersSection filters { services };
    std::unique_ptr<HoverOverlayManager> hoverOverlayManager;
    EffectsSection effects { services };
    PedalSection pedal { services };
    TempoSection tempo { services };
    ButtonsSection buttons { services };
    AnalogDevCallOut analogDev { services };
    HelpModeOverlay helpOverlay;
    ChStripSection chStrip { services };
    PgfdSection pgfd { services };
    MetersSection meters { services };
    DynamicsSection dynamics { services };
    MatrixSection matrix { services };
    MatrixBindings matrixBindings { services, matrix.lastMatrixEditMs };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> delayBypassAttachment;

    double pendingGuiSizePercent = -1.0;
    int mainPanelHeightPx = 420;
    int dockOpenHeightPx = 640;
    double guiSizePercent = 100.0;
    int baseEditorWidth = 0;

private:
    // Construction steps, in the order the constructor runs them.
    void addWindowAndTopBar();
    void addMeterLeds();
    void wireDockAndPanelToggles();
    void addPgfdCloud();
    void addMeterControls();
    void addPgfdControls();
    void addDynamicsControls();
    void addBackgroundsDockAndStrip();
    void applyInitialSize();
    void addMainControls();
    void finishConstruction();

    void addKnobPairBehind (RotatingImageLayer& ring, juce::Component& inner, juce::Component& cap);
    void applyPendingGuiSizeIfOnScreen();
    void refreshReadout (const char* key);
    void tickPresetName();
    void reloadIfThemeChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneDelayAudioProcessorEditor)
};
