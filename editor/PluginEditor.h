#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "editor/EditorAnalogDev.h"
#include "editor/MatrixBindings.h"
#include "editor/EditorServices.h"
#include "help/HelpModeOverlay.h"
#include "editor/EditorTopBarHost.h"
#include "editor/bindings/AutomationHaloOverlay.h"
#include "editor/sections/ButtonsSection.h"
#include "editor/sections/ChStripSection.h"
#include "editor/sections/DynamicsSection.h"
#include "editor/sections/EffectsSection.h"
#include "editor/sections/FiltersSection.h"
#include "editor/sections/GainSection.h"
#include "editor/sections/HiddenSlidersSection.h"
#include "editor/sections/MainKnobsSection.h"
#include "editor/sections/MatrixSection.h"
#include "editor/sections/MetersSection.h"
#include "editor/sections/PedalSection.h"
#include "editor/sections/PgfdSection.h"
#include "editor/sections/TempoSection.h"
#include "presets/PresetManager.h"
#include "ui/PreparedPicture.h"
#include "ui/ValueOverlay.h"
#include "ui/panels/TopBar.h"
#include <atomic>
#include <memory>
#include <vector>

class KorvaneDelayAudioProcessor;

/** The plug-in window. It is the direct parent of every main-window control (child order is
    z-order); the controls live in plain section members, each owning one area of the window. */
class KorvaneDelayAudioProcessorEditor : public juce::AudioProcessorEditor,
                                         public PreparedPictureHolder,
                                         private juce::Timer
{
public:
    explicit KorvaneDelayAudioProcessorEditor (KorvaneDelayAudioProcessor&);
    ~KorvaneDelayAudioProcessorEditor() override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    juce::int64 preparedPictureBytes() const override { return preparedMainBackground.bytes(); }
    void resized() override;
    /** The hidden gesture that shows or hides the analog developer button (EditorAnalogDev.cpp). */
    void mouseDoubleClick (const juce::MouseEvent&) override;

    using AutomationHaloOverlay = ::AutomationHaloOverlay;

    /** One automatable control, the parameter IDs it stands for and its glow
        (editor/bindings/AutomationHighlighting.cpp). */
    struct AutomationControlBinding
    {
        juce::WeakReference<juce::Component> component;
        juce::StringArray parameterIds;
        std::function<juce::String()> dynamicParameterId;
        std::unique_ptr<AutomationHaloOverlay> halo;   // declared last, destroyed first
    };

    struct ActiveAutomationHighlight
    {
        int parameterIndex = -1;
        juce::Colour colour;
    };

    //==============================================================================
    // Host automation (editor/bindings/).
    /** Adds an ID to the control's binding, creating it; purges bindings of deleted controls. */
    void bindAutomationControl (const juce::String& paramID, juce::Component& component);
    /** Binds a control to an ID worked out each time the bindings are read. */
    void bindAutomationControlDynamic (juce::Component& component, std::function<juce::String()> parameterId);
    /** The whole table, built once at the end of construction (AutomationBindingTable.cpp). */
    void initialiseAutomationControlBindings();
    juce::StringArray parameterIdsForBinding (const AutomationControlBinding&) const;
    /** Any thread: off the message thread the call is posted and dropped if the editor is gone. */
    void setControlHighlight (ParameterControlHighlightInfo) override;
    int getControlParameterIndex (juce::Component&) override;
    void refreshAutomationControlHighlights();
    /** The four named host colours map to fixed shades; any other colour becomes opaque. */
    static juce::Colour normaliseHighlightColour (juce::Colour);
    /** Index in the processor's flat parameter list, or -1. */
    int parameterIndexForId (const juce::String& id) const;

    //==============================================================================
    // Layout and GUI size (EditorLayout.cpp).
    /** Clamps to 50..250 %, sizes the window from the 100 % width and refreshes the surface. */
    void setGuiSizePercent (double percent);
    /** New height at the current width; a negative dock height is taken from the dock lever. */
    void resizeEditorToCurrentPanels (int dockHeight);
    /** The dock, the strip under it, the hidden sliders and the help overlay at the current
        height: a dock step's layout, the main panel left as it is. */
    void layoutBelowMainPanel();
    /** Editor height for a width, with the dock height given (>= 0) or from the lever (< 0). */
    int editorHeightForWidth (int width, int dockHeight) const;
    /** Cache cleared, every image reloaded, laid out and repainted (now and once more later). */
    void forceEditorSurfaceRefresh (bool unused = false);
    void setChorusPedalVisible (bool visible);
    /** Sizes the HELP! overlay to the editor; its targets come with HELP! Mode. */
    void syncHelpOverlayBounds();
    /** The HELP! targets again when the matrix grid shows other channel or tap counts than they
        were made for: a host can change them while HELP! Mode is on, with no new layout. */
    void syncHelpTargetsToMatrixGrid();

    // Theme images (EditorTheme.cpp).
    void reloadThemeImages();

    // Image-state visuals, each shown by its section.
    void updateFilterSlopeUiVisuals() { filters.showSlopes(); }
    void updateHelpButtonImage() { buttons.showHelpButton(); }
    void updateAltClockUiVisuals() { effects.showAltClocks(); }
    void updatePedalVisuals() { pedal.showEffect(); }

    /** Flips the time mode and its LED, then writes "TIME_MODE" as one gesture. */
    void toggleTimeMode() { tempo.toggleTimeMode(); }
    /** The HELP! button: entering opens the dock and the strip, leaving restores them once. */
    void toggleHelpMode();

    /** One editor tick (EditorTick.cpp); public so tests can run it without waiting. */
    void timerCallback() override;
    /** Whether the tick runs on its own timer: it does until the window's refresh (vertical
        blank) reaches the editor, which then calls the tick instead, and again once the refresh
        has stopped coming (the window gone). */
    bool tickRunsOnItsTimer() const noexcept { return isTimerRunning(); }

    //==============================================================================
    EditorServices services;
    KorvaneDelayAudioProcessor& delayProcessor;   // the base class keeps the plain AudioProcessor
    std::vector<ActiveAutomationHighlight> activeAutomationHighlights;
    std::vector<std::unique_ptr<AutomationControlBinding>> automationControlBindings;
    /** Shared with calls posted from other threads; cleared by the destructor so they do nothing. */
    std::shared_ptr<std::atomic<bool>> editorAliveToken = std::make_shared<std::atomic<bool>> (true);
    juce::Image mainBackgroundImage;
    PreparedPicture preparedMainBackground; // the main background at the window's width
    PreparedPicture& mainBackground();
    int lastThemeGeneration = 0;

    // Built directly after the bases; its destructor writes the A/B slots into the state.
    PresetManager presetManager;
    EditorTopBarHost topBarHost { services, presetManager };
    TopBar topBar { topBarHost.hooks() };
    juce::String presetNameShown;

    HiddenSlidersSection hiddenSliders;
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
    int helpTargetChannels = -1, helpTargetTaps = -1;   // the grid the HELP! targets were made for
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
    bool layingOutDockStep = false; // within a dock step's resize
    int laidOutWidth = 0;           // the width of the last full layout
    double guiSizePercent = 100.0;
    int baseEditorWidth = 0;

private:
    // Construction steps of the editor itself; the constructor lists them among the sections' steps.
    void addWindowAndTopBar();
    void wirePresetHooks();
    void applyInitialSize();
    /** The value read-out registry (its overlay becomes a child) and the first registrations. */
    void addReadoutManager();
    void finishConstruction();

    void applyPendingGuiSizeIfOnScreen();
    void refreshReadout (const char* key);
    void tickPresetName();
    void reloadIfThemeChanged();
    void tickOnWindowRefresh();

    void restartTickTimerIfRefreshStopped();

    // The tick's mirror steps show parameters, the state, the routing, the bus layout and what the
    // audio thread publishes for them. They run when one of these may have changed (the processor
    // counts the changes of the first four), when a mouse event reached the window (its drags and
    // hovers hold some of them back) or the pedal shows another effect, and at least once a second.
    struct MirrorInputs
    {
        juce::uint32 viewChanges = 0, windowEvents = 0;
        int themeGeneration = 0, outputChannels = 0, pedalEffect = 0;
        int tapSpacing = 0, taps = 0;
        double sampleRate = 0.0;
        float hostTempo = 0.0f, gateReduction = 0.0f, deEssReduction = 0.0f;
        bool hostTempoValid = false, matrixEditGuard = false;
        bool operator== (const MirrorInputs&) const;
    };
    MirrorInputs readMirrorInputs() const;
    /** True when the mirror steps run on this tick. */
    bool mirrorInputsChanged();
    MirrorInputs mirrorInputsShown;
    bool mirrorInputsKnown = false;
    int ticksSinceMirror = 0;
    static constexpr int kMirrorAtLeastEveryTicks = 30;
    struct WindowEvents : juce::MouseListener
    {
        juce::uint32 count = 0;
        void mouseMove (const juce::MouseEvent&) override { ++count; }
        void mouseEnter (const juce::MouseEvent&) override { ++count; }
        void mouseExit (const juce::MouseEvent&) override { ++count; }
        void mouseDown (const juce::MouseEvent&) override { ++count; }
        void mouseDrag (const juce::MouseEvent&) override { ++count; }
        void mouseUp (const juce::MouseEvent&) override { ++count; }
        void mouseDoubleClick (const juce::MouseEvent&) override { ++count; }
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++count; }
        void mouseMagnify (const juce::MouseEvent&, float) override { ++count; }
    };
    WindowEvents windowEvents;

    // The tick on the window's refresh: at most one per kRefreshTickMinMs (every third refresh at
    // 100 Hz, every second at 60 Hz). Meanwhile a slow watch gives the tick back to its timer when
    // the refresh stops; started from the refresh, it fires with it (250 ms is a whole number of
    // refreshes at 100 Hz). Declared last, so they are gone before anything they reach.
    static constexpr juce::uint32 kRefreshTickMinMs = 25, kRefreshLostMs = 100;
    static constexpr int kRefreshWatchMs = 250;
    juce::uint32 lastRefreshTickMs = 0, lastRefreshMs = 0;
    struct RefreshWatch : juce::Timer
    {
        std::function<void()> onLost;
        void timerCallback() override { onLost(); }
    };
    RefreshWatch refreshWatch;
    juce::VBlankAttachment windowRefresh;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneDelayAudioProcessorEditor)
};
