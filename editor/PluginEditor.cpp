#include "editor/PluginEditor.h"
#include "help/HelpTargets.h"
#include "editor/sections/SectionKit.h"
#include "processor/PluginProcessor.h"
#include "ui/ValdrisAssets.h"
#include "ui/ValdrisFonts.h"
#include "params/ParameterIds.h"

// Shared press effects of the main window: every pressed control keeps its own unpressed bounds
// in its properties, so one listener serves them all.
PressAnimMainUI kPressAnimMainUI;
PressAnimNoBounds kPressAnimNoBounds;

//==============================================================================
// The constructor is the one ordered list of construction steps. The order of the add calls is
// the z-order of the editor's children; no other place adds children to the editor. The add
// steps load only the pictures that the theme pass at the end (finishConstruction) leaves alone,
// such as the knobs' hit pictures and some faces; the theme pass loads all the others.
KorvaneDelayAudioProcessorEditor::KorvaneDelayAudioProcessorEditor (KorvaneDelayAudioProcessor& p)
    : AudioProcessorEditor (p), services (p), delayProcessor (p), presetManager (p)
{
    const KnobBindings::ReadoutAccess readouts = [this] { return hoverOverlayManager.get(); };

    addWindowAndTopBar();                                  // top bar first
    meters.addLedsTo (*this);                              // 512 meter LEDs
    wirePresetHooks();
    matrix.addDockButtonTo (*this, [this] (int height) { resizeEditorToCurrentPanels (height); });
    chStrip.addToggleTo (*this, [this] { resizeEditorToCurrentPanels (-1); });
    buttons.addAnalogDevTo (*this, [this] { analogDev.buttonClicked (*this, buttons.analogDevButton); });
    pgfd.addCloudTo (*this);                               // 16 cloud LEDs and the group palette
    meters.addTo (*this);                                  // clear, dynamics power, glass, source button and LEDs
    pgfd.addTo (*this);                                    // glide, preset, retrace, gate count
    mainKnobs.addFeedbackKnobTo (*this);
    pgfd.addPresetPaletteTo (*this, readouts, [this] { return buttons.helpModeActive; });
    dynamics.addTo (*this, readouts);                      // Epoxy knobs and LEDs
    mainBackgroundImage = ValdrisAssets::get ("MainUI_BG.png");
    matrix.addTo (*this, dockOpenHeightPx);                // matrix LED and dock
    chStrip.addTo (*this);                                 // channel strip
    applyInitialSize();
    hiddenSliders.addTo (*this);
    addReadoutManager();                                   // the read-out registry and the first read-outs
    hiddenSliders.addSideColumnsTo (*this);
    gain.addTo (*this, readouts);
    mainKnobs.addTo (*this, readouts);                     // crossfeed and mix, pre-delay and time, decay
    filters.addTo (*this);                                 // filter knobs and slope selectors
    effects.addKnobPairsTo (*this);                        // modulation and tremolo pairs
    tempo.addTo (*this, readouts);                         // time mode, tempo, host sync
    buttons.addTo (*this, [this] { toggleHelpMode(); });   // HELP!, kill pads
    effects.addModSelectorTo (*this);
    pedal.addTo (*this, [this] (bool visible) { setChorusPedalVisible (visible); });
    effects.addTremSelectorTo (*this);
    effects.addAltClocksTo (*this);

    // Knob handlers of the filter, modulation, pedal and tremolo knobs, then their read-outs.
    filters.wireKnobs (readouts);
    effects.wireModPair (readouts);
    pedal.wireKnobs (readouts);
    effects.wireTremPair (readouts);
    filters.registerReadouts (*hoverOverlayManager);
    effects.registerModReadouts (*hoverOverlayManager);
    pedal.registerReadouts (*hoverOverlayManager);
    effects.registerTremReadouts (*hoverOverlayManager);

    initialiseAutomationControlBindings();
    finishConstruction();                                  // timer, HELP! overlay, forced surface refresh
}

KorvaneDelayAudioProcessorEditor::~KorvaneDelayAudioProcessorEditor()
{
    removeMouseListener (&windowEvents);
    // A type-in left open holds a gesture on its parameter: close it while everything its end
    // closure reaches is still alive, or a host in touch automation keeps the parameter held.
    if (hoverOverlayManager != nullptr)
        hoverOverlayManager->cancelEdit();
    // The same for a knob still held down: its release will never arrive.
    std::function<void (juce::Component&)> endDrags = [&endDrags] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* knob = dynamic_cast<RotatingImageLayer*> (child))
                knob->endOpenDrag();
            else if (auto* slider = dynamic_cast<ImageKnobSlider*> (child))
                slider->endOpenDrag();
            endDrags (*child);
        }
    };
    endDrags (*this);
    editorAliveToken->store (false);
    stopTimer();
    refreshWatch.stopTimer();
    delayProcessor.editorTakesIdlePolls (false);
    for (auto& b : automationControlBindings)
        if (b != nullptr && b->halo != nullptr)
            b->halo->setVisible (false);
    activeAutomationHighlights.clear();
    while (! automationControlBindings.empty())
        automationControlBindings.pop_back();
    juce::PopupMenu::dismissAllActiveMenus();
    gain.detachLookAndFeels();
    ValdrisAssets::clearCache();
    ValdrisFonts::releaseTypefaces();
}

//==============================================================================
void KorvaneDelayAudioProcessorEditor::addWindowAndTopBar()
{
    setOpaque (true);
    setWantsKeyboardFocus (true);
    editorkit::addVisible (*this, topBar);
    topBar.setCurrentPresetName (presetManager.getCurrentPresetName());
    presetNameShown = presetManager.getCurrentPresetName();
}

void KorvaneDelayAudioProcessorEditor::wirePresetHooks()
{
    presetManager.onMatrixStateApplied = [this] { matrix.pushMatrixSnapshot(); };
    presetManager.currentGuiSizePercent = [this] { return guiSizePercent; };
    presetManager.applyGuiSizePercent = [this] (double percent) { setGuiSizePercent (percent); };
}

void KorvaneDelayAudioProcessorEditor::applyInitialSize()
{
    const int w = getWidth() > 0 ? getWidth() : 1100;
    setBounds (getX(), getY(), w, mainPanelHeightPx);

    auto& dock = matrix.matrixDock;
    dock.currentHeight = dock.targetHeight = (float) (matrix.isLeverOpen() ? dock.openHeight : dock.closedHeight);
    dock.setBounds (dock.getX(), dock.getY(), dock.getWidth(), (int) std::lroundf (dock.currentHeight));
    dock.resized();

    resizeEditorToCurrentPanels (-1);
    guiSizePercent = 100.0;
    baseEditorWidth = getWidth();
    pendingGuiSizePercent = presetManager.getDefaultGuiSizePercent();
}

void KorvaneDelayAudioProcessorEditor::addReadoutManager()
{
    // The one value read-out registry; its overlay becomes a child here.
    hoverOverlayManager = std::make_unique<HoverOverlayManager> (*this);
    // The PGFD cloud read-outs register before the strip's, the feedback read-out after them.
    pgfd.registerReadouts (*hoverOverlayManager);
    chStrip.registerReadouts (hoverOverlayManager);
    mainKnobs.registerReadouts (*hoverOverlayManager);
    dynamics.registerReadouts (*hoverOverlayManager);
    mainKnobs.wireTimeSlider (hiddenSliders.timeSlider, [this] { return tempo.timeModeMusical; });
}

void KorvaneDelayAudioProcessorEditor::finishConstruction()
{
    mainKnobs.setUpTimeSliderRange (hiddenSliders.timeSlider);
    // The tempo knob is usable in Musical mode without host sync; set once, here.
    {
        tempo.bpmKnob.setEnabled (services.isMusicalTimeMode (tempo.timeModeMusical) && services.rawValue (ParameterIds::syncToHost, 0.0f) <= 0.5f);
        tempo.bpmLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    }
    lastThemeGeneration = gThemeGen.load();
    startTimer (33);
    delayProcessor.editorTakesIdlePolls (true);   // the tick below polls for the audio thread's requests
    windowRefresh = juce::VBlankAttachment (this, [this] { tickOnWindowRefresh(); });
    addMouseListener (&windowEvents, true);

    // The matrix panel: its power switch on "DELAY_BP", its callbacks, then its first state (the
    // snapshot, once, with the callbacks in place to read the pads; the active-channel and tap counts).
    auto& matrixPanel = matrix.matrixDock.panel;
    if (services.hasParameter (ParameterIds::delayBp))
        delayBypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            services.valueTreeState(), ParameterIds::delayBp, matrixPanel.powerButton);
    // The panel reports the fader on every tick, moved or not; only a fader that really moved
    // needs its glow placed again (a refresh rebuilds every lit glow).
    matrixBindings.onPitchQualityFaderMoved = [this, placed = juce::Rectangle<int>()] () mutable
    {
        const auto now = matrix.matrixDock.panel.pitchQualityFader.getBounds();
        if (now != placed)
        {
            placed = now;
            refreshAutomationControlHighlights();
        }
    };
    matrixBindings.install (matrixPanel, hoverOverlayManager.get());
    matrixBindings.pushInitialState();

    presetManager.onPresetNameChanged = [this] (const juce::String& name) { topBar.setCurrentPresetName (name); };
    topBar.setCurrentPresetName (presetManager.getCurrentPresetName());

    addChildComponent (helpOverlay);
    helpOverlay.setActive (false);
    syncHelpOverlayBounds();
    forceEditorSurfaceRefresh();
}

void KorvaneDelayAudioProcessorEditor::syncHelpOverlayBounds()
{
    helpOverlay.setBounds (getLocalBounds());
    // The HELP! button stays operable under the overlay so the mode can be left.
    const auto help = buttons.helpButton.getBounds().expanded (6);
    helpOverlay.setPassThroughBounds (help.withSize (juce::jmax (0, help.getWidth()), juce::jmax (0, help.getHeight())));

    // The matrix grid's counts are the ones the matrix panel shows: before the first
    // prepareToPlay the store has no rows, yet the panel already shows the layout's channels.
    const auto& matrixPanel = matrix.matrixDock.panel;

    HelpTargetLayout layout;
    layout.width = getWidth();
    layout.dockShown = matrix.matrixDock.isVisible() && matrix.matrixDock.getHeight() > 0;
    layout.dockTop = matrix.matrixDock.getY();
    layout.stripShown = chStrip.chStripPanel.isVisible() && chStrip.chStripPanel.getHeight() > 0;
    layout.stripTop = chStrip.chStripPanel.getY();
    layout.pedalShown = pedal.chorusPedalVisible;
    layout.channels = helpTargetChannels = matrixPanel.numActiveChannels;
    layout.taps = helpTargetTaps = matrixPanel.numTaps;

    helpOverlay.clearTargets();
    for (auto& t : buildHelpTargets (layout))
        helpOverlay.addTarget (std::move (t.key), std::move (t.label), t.bounds, t.zone);
    if (buttons.helpModeActive)
        helpOverlay.toFront (false);
}

void KorvaneDelayAudioProcessorEditor::syncHelpTargetsToMatrixGrid()
{
    const auto& matrixPanel = matrix.matrixDock.panel;
    if (matrixPanel.numActiveChannels != helpTargetChannels || matrixPanel.numTaps != helpTargetTaps)
        syncHelpOverlayBounds();
}

//==============================================================================
void KorvaneDelayAudioProcessorEditor::toggleHelpMode()
{
    auto& b = buttons;
    auto& lever = matrix.matrixDockToggle;
    auto setLever = [&lever] (float position)
    {
        lever.position = lever.target = position;
        lever.repaint();
        if (lever.onChange)
            lever.onChange (position >= 0.5f);
    };
    auto showStrip = [this] (bool visible)
    {
        chStrip.chStripVisible = visible;
        chStrip.chStripPanel.setVisible (visible);
    };

    if (! b.helpModeActive)
    {
        // Entering: remember the layout, then show everything HELP! can explain.
        b.helpSavedMatrixOpen = matrix.isLeverOpen();
        b.helpSavedChStripVisible = chStrip.chStripVisible;
        b.helpSavedLayoutValid = true;
        if (! chStrip.chStripVisible)
            showStrip (true);
        if (matrix.isLeverOpen())
            resizeEditorToCurrentPanels (-1);
        else
            setLever (1.0f);
    }
    else if (b.helpSavedLayoutValid)
    {
        // Leaving: the remembered layout, once.
        if (chStrip.chStripVisible != b.helpSavedChStripVisible)
            showStrip (b.helpSavedChStripVisible);
        if (matrix.isLeverOpen() == b.helpSavedMatrixOpen)
            resizeEditorToCurrentPanels (-1);
        else
            setLever (b.helpSavedMatrixOpen ? 1.0f : 0.0f);
        b.helpSavedLayoutValid = false;
    }

    b.helpModeActive = ! b.helpModeActive;
    updateHelpButtonImage();

    helpOverlay.setActive (b.helpModeActive);
    syncHelpOverlayBounds();
    if (b.helpModeActive)
        helpOverlay.toFront (false);
    repaint();
}
