#include "editor/PluginEditor.h"
#include "help/HelpTargets.h"
#include "editor/sections/SectionKit.h"
#include "processor/PluginProcessor.h"
#include "ui/ValdrisAssets.h"
#include "ui/ValdrisFonts.h"
#include "processor/ParameterIds.h"

using editorkit::at;

// Shared press effects of the main window: every pressed control keeps its own unpressed bounds
// in its properties, so one listener serves them all.
PressAnimMainUI kPressAnimMainUI;
PressAnimNoBounds kPressAnimNoBounds;

namespace
{
// The editor's own copy of the matrix press-effect identifier.
const juce::Identifier kOrigBoundsID { "valdris_press_orig_bounds" };

void addVisible (juce::Component& parent, juce::Component& child) { parent.addAndMakeVisible (child); }

/** Added visible, then hidden at once: the child exists in the z-order but shows nothing yet. */
void addHidden (juce::Component& parent, juce::Component& child)
{
    parent.addAndMakeVisible (child);
    child.setVisible (false);
}

void pressEffect (juce::Component& c) { c.addMouseListener (&kPressAnimMainUI, false); }
} // namespace

//==============================================================================
// The constructor runs the construction steps in their fixed order. The order in which children
// are added here is their z-order; no other place adds children to the editor.
KorvaneDelayAudioProcessorEditor::KorvaneDelayAudioProcessorEditor (KorvaneDelayAudioProcessor& p)
    : AudioProcessorEditor (p), services (p), delayProcessor (p), presetManager (p)
{
    juce::ignoreUnused (kOrigBoundsID);

    addWindowAndTopBar();          // top bar first
    addMeterLeds();                // 512 meter LEDs
    wireDockAndPanelToggles();     // preset hook, dock lever and spring button, strip toggle, analog button
    addPgfdCloud();                // 16 cloud LEDs and the group palette
    addMeterControls();            // clear, dynamics power, glass, source button and LEDs
    addPgfdControls();             // glide, preset, retrace, gate count, feedback, preset palette
    addDynamicsControls();         // Epoxy knobs and LEDs
    addBackgroundsDockAndStrip();  // backgrounds, matrix LED and dock, channel strip
    applyInitialSize();
    addMainControls();             // legacy sliders, read-outs, knobs, buttons and pedal
    initialiseAutomationControlBindings();
    finishConstruction();          // timer, HELP! overlay, forced surface refresh
}

KorvaneDelayAudioProcessorEditor::~KorvaneDelayAudioProcessorEditor()
{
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
    addVisible (*this, topBar);
    topBar.setCurrentPresetName (presetManager.getCurrentPresetName());
    presetNameShown = presetManager.getCurrentPresetName();
}

void KorvaneDelayAudioProcessorEditor::addMeterLeds()
{
    meters.meterBarImages[0] = ValdrisAssets::get ("2_MeterBar_On_Cyan.png");
    meters.meterBarImages[1] = ValdrisAssets::get ("2_MeterBar_On_Gold.png");
    meters.meterBarImages[2] = ValdrisAssets::get ("2_MeterBar_On_Red.png");
    for (auto& column : meters.meterLeds)
        for (int k = 0; k < MetersSection::kLeds; ++k)
        {
            auto& led = at (column, k);
            editorkit::setStretched (led, at (meters.meterBarImages, MetersSection::barImageIndexForLed (k)));
            led.setVisible (false);
            editorkit::clickThrough (led);
            addVisible (*this, led);
        }
}

void KorvaneDelayAudioProcessorEditor::wireDockAndPanelToggles()
{
    presetManager.onMatrixStateApplied = [this] { matrix.pushMatrixSnapshot(); };
    presetManager.currentGuiSizePercent = [this] { return guiSizePercent; };
    presetManager.applyGuiSizePercent = [this] (double percent) { setGuiSizePercent (percent); };

    matrix.wire ([this] (int height) { resizeEditorToCurrentPanels (height); });
    // The spring button is added after its wiring set its picture; the lever is never a child.
    addVisible (*this, matrix.matrixDockButton);

    addVisible (*this, chStrip.chStripToggleButton);
    pressEffect (chStrip.chStripToggleButton);
    chStrip.chStripToggleImage = ValdrisAssets::get (ChStripSection::toggleImageFile (gTheme.load()));
    editorkit::setSingleImageIfValid (chStrip.chStripToggleButton, chStrip.chStripToggleImage);
    chStrip.chStripToggleButton.onClick = [this]
    {
        chStrip.chStripVisible = ! chStrip.chStripVisible;
        chStrip.chStripPanel.setVisible (chStrip.chStripVisible);
        resizeEditorToCurrentPanels (-1);
    };

    addVisible (*this, buttons.analogDevButton);
    buttons.analogDevImage = ValdrisAssets::get ("AnalogDev_Button.png");
    editorkit::setSingleImage (buttons.analogDevButton, buttons.analogDevImage);
    pressEffect (buttons.analogDevButton);
    buttons.analogDevButton.setVisible (false);
    buttons.analogDevButton.onClick = [this] { analogDev.buttonClicked (*this, buttons.analogDevButton); };
}

void KorvaneDelayAudioProcessorEditor::addPgfdCloud()
{
    const int theme = gTheme.load();
    const char* ledFiles[21] = { "1_LED_Off_Cyan.png", "2_LED_Blue_On.png", "2_LED_Charcoal_Off.png", "2_LED_White_Off.png",
                                 "2_LED_White_On.png", "2_LED_Yellow_On.png", "2_LED_Red_On.png",
                                 theme == 1 ? "2_LED_On_Purple.png" : "2_LED_Purple2_On.png", "2_LED_On_Purple.png",
                                 theme == 1 ? "2_LED_On_Green.png" : "2_LED_Green2_On.png", "2_LED_On_Green.png",
                                 "2_LED_Orange_On.png", "2_LED_Peach_On.png", "2_LED_Violet_On.png", "2_LED_Pink_On.png",
                                 "2_LED_RoyalBlue_On.png", "2_LED_Maize_On.png", "2_LED_Pussy_On.png", "2_LED_Turquoise_On.png",
                                 "2_LED_Lime_On.png", "2_LED_Spearmint_On.png" };
    for (int i = 0; i < 21; ++i)
        at (pgfd.pgfdGroupLedImages, i) = ValdrisAssets::get (ledFiles[i]);

    for (auto& b : pgfd.pgfdCloudButtons)
    {
        addVisible (*this, b);
        b.setClickingTogglesState (false);
        editorkit::setSingleImage (b, pgfd.pgfdGroupLedImages[3]);
        pressEffect (b);
    }
    pgfd.pgfdCloudPalette = std::make_unique<PgfdCloudPaletteComponent>();
    addHidden (*this, *pgfd.pgfdCloudPalette);
    pgfd.refreshPgfdCloudAssignmentLeds();
}

void KorvaneDelayAudioProcessorEditor::addMeterControls()
{
    addVisible (*this, meters.meterClearButton);
    meters.meterClearImage = ValdrisAssets::get ("Reset_Button.png");
    editorkit::setSingleImage (meters.meterClearButton, meters.meterClearImage);
    pressEffect (meters.meterClearButton);

    addVisible (*this, meters.dynPowerButton);
    addVisible (*this, meters.dynPowerLed);
    meters.dynPowerImage = ValdrisAssets::get ("Reset_Button.png");
    editorkit::setSingleImage (meters.dynPowerButton, meters.dynPowerImage);
    pressEffect (meters.dynPowerButton);
    meters.dynPowerLedImages[0] = ValdrisAssets::get ("MatrixLEDCyan_Off.png");
    meters.dynPowerLedImages[1] = ValdrisAssets::get ("MatrixLEDCyan_On.png");
    editorkit::clickThrough (meters.dynPowerLed);
    meters.dynPowerShown = services.isOn (ParameterIds::dynPower, true);
    editorkit::setCentred (meters.dynPowerLed, meters.dynPowerLedImages[meters.dynPowerShown ? 1 : 0]);

    editorkit::setStretched (meters.meterGlass, ValdrisAssets::get ("MeterGlass.png"));
    editorkit::clickThrough (meters.meterGlass);
    addVisible (*this, meters.meterGlass);

    addVisible (*this, meters.meterSourceButton);
    meters.meterSourceImage = ValdrisAssets::get ("MeterSource_Button_Cyan.png");
    meters.meterSourceButton.setClickingTogglesState (false);
    editorkit::setSingleImage (meters.meterSourceButton, meters.meterSourceImage);
    pressEffect (meters.meterSourceButton);

    const char* sourceLedFiles[8] = { "1_LED_Off_Gold.png", "2_LED_On_Gold.png", "1_LED_Off_Cyan.png", "2_LED_On_Cyan.png",
                                       "1_LED_Red_Off.png", "2_LED_Red_On.png", "2_LED_White_Off.png", "2_LED_White_On.png" };
    for (int i = 0; i < 8; ++i)
        at (meters.meterSourceLedImages, i) = ValdrisAssets::get (sourceLedFiles[i]);
    for (auto& led : meters.meterSourceLeds)
    {
        addVisible (*this, led);
        editorkit::clickThrough (led);
    }
    meters.showMeterSourceLeds (0);
    meters.wireButtons();
}

void KorvaneDelayAudioProcessorEditor::addPgfdControls()
{
    for (juce::Component* c : { (juce::Component*) &pgfd.pgfdGlideKnob, (juce::Component*) &pgfd.pgfdPresetButton,
                                (juce::Component*) &pgfd.pgfdRetraceButton, (juce::Component*) &pgfd.pgfdGateCountKnob,
                                (juce::Component*) &pgfd.pgfdGateCountLabel, (juce::Component*) &mainKnobs.feedbackKnob })
        addVisible (*this, *c);

    const char* sticker = PgfdSection::stickerFile (gTheme.load());
    pgfd.pgfdGlideKnobImage = ValdrisAssets::get (sticker);
    pgfd.pgfdGateCountKnobImage = ValdrisAssets::get (sticker);
    mainKnobs.feedbackKnobImage = ValdrisAssets::get (sticker);

    editorkit::setLayerAndHitImage (pgfd.pgfdGlideKnob, pgfd.pgfdGlideKnobImage);
    pressEffect (pgfd.pgfdGlideKnob);
    editorkit::setLayerAndHitImage (pgfd.pgfdGateCountKnob, pgfd.pgfdGateCountKnobImage);
    editorkit::setLayerAndHitImage (mainKnobs.feedbackKnob, mainKnobs.feedbackKnobImage);
    mainKnobs.feedbackKnob.setInterceptsMouseClicks (true, false);
    pressEffect (mainKnobs.feedbackKnob);

    auto& label = pgfd.pgfdGateCountLabel;
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colours::black);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    editorkit::clickThrough (label);

    const char* presetFiles[4] = { "2_LED_White_Off.png", "2_LED_White_On.png", "2_LED_On_Gold.png", "2_LED_On_Cyan.png" };
    for (int i = 0; i < 4; ++i)
        at (pgfd.pgfdPresetImages, i) = ValdrisAssets::get (presetFiles[i]);
    pgfd.pgfdPresetButton.setClickingTogglesState (false);
    pressEffect (pgfd.pgfdPresetButton);

    pgfd.pgfdRetraceButton.setClickingTogglesState (false);
    pressEffect (pgfd.pgfdRetraceButton);
    pgfd.updatePgfdRetraceCycleButton();

    pgfd.pgfdPresetPalette = std::make_unique<PgfdPresetPaletteComponent>();
    addHidden (*this, *pgfd.pgfdPresetPalette);

    pgfd.showPresetMode (juce::jmin (3, services.choiceIndex (ParameterIds::fbGateMode, 0)));
    pgfd.updatePgfdGateCountDisplay();
    pgfd.helpModeActive = [this] { return buttons.helpModeActive; };
    // Until the matrix panel hands over its names: a renamed channel's name, else the host's label.
    pgfd.channelNameFor = [this] (int ch)
    {
        const auto names = services.channelLabelOverrides();
        if (juce::isPositiveAndBelow (ch, (int) names.size()) && names[(size_t) ch].trim().isNotEmpty())
            return names[(size_t) ch];
        const auto labels = services.hostChannelLabels();
        return juce::isPositiveAndBelow (ch, (int) labels.size()) ? labels[(size_t) ch] : juce::String();
    };
    pgfd.wire ([this] { return hoverOverlayManager.get(); });
}

void KorvaneDelayAudioProcessorEditor::addDynamicsControls()
{
    dynamics.epoxyKnobImage = ValdrisAssets::get ("1_KnobSticker_Gold.png");
    for (auto& k : dynamics.epoxyKnobs)
    {
        addVisible (*this, k);
        k.image = dynamics.epoxyKnobImage;
        k.hitImage = dynamics.epoxyKnobImage;
        k.dragPixelsPerTurn = 500.0f;
        k.fineDragPixelsPerTurn = 1000.0f;
        k.repaint();
    }
    pressEffect (dynamics.epoxyKnobs[3]);
    pressEffect (dynamics.epoxyKnobs[6]);

    dynamics.epoxyAutoReleaseLedImages = { ValdrisAssets::get ("MatrixLEDGold_Off.png"), ValdrisAssets::get ("MatrixLEDGold_On.png") };
    dynamics.epoxyScFilterLedImages = { ValdrisAssets::get ("MatrixLEDGold_Off.png"), ValdrisAssets::get ("MatrixLEDGold_On.png") };
    dynamics.umbrellaLedImages = { ValdrisAssets::get ("MatrixLEDRed_Off.png"), ValdrisAssets::get ("MatrixLEDRed_On.png") };
    for (juce::ImageComponent* led : { &dynamics.epoxyAutoReleaseLed, &dynamics.epoxyScFilterLed, &dynamics.umbrellaLed })
    {
        addVisible (*this, *led);
        editorkit::clickThrough (*led);
    }

    // Half-turn sweep of the link and sidechain knobs.
    for (int i : { 1, 4 })
    {
        auto& k = at (dynamics.epoxyKnobs, i);
        k.minAngle = -juce::MathConstants<double>::halfPi;
        k.maxAngle = juce::MathConstants<double>::halfPi;
        k.setAngle (k.angle);
    }
    dynamics.wire ([this] { return hoverOverlayManager.get(); });

    editorkit::setCentred (dynamics.epoxyAutoReleaseLed, dynamics.epoxyAutoReleaseLedImages[0]);
    editorkit::setCentred (dynamics.epoxyScFilterLed, dynamics.epoxyScFilterLedImages[0]);
    editorkit::setCentred (dynamics.umbrellaLed, dynamics.umbrellaLedImages[0]);
}

void KorvaneDelayAudioProcessorEditor::addBackgroundsDockAndStrip()
{
    mainBackgroundImage = ValdrisAssets::get ("MainUI_BG.png");
    matrixBackgroundImage = ValdrisAssets::get ("MatrixUI_BG.png");

    addVisible (*this, matrix.matrixLed);
    matrix.matrixLed.onColour = juce::Colours::limegreen;
    matrix.matrixLed.on = false;
    matrix.matrixLed.repaint();

    auto& dock = matrix.matrixDock;
    addVisible (*this, dock);
    dock.closedHeight = 0;
    dock.openHeight = dockOpenHeightPx;
    dock.currentHeight = dock.targetHeight = 0.0f;
    dock.setBounds (dock.getX(), dock.getY(), dock.getWidth(), 0);
    dock.resized();

    addVisible (*this, chStrip.chStripPanel);
    chStrip.wirePanel();
    chStrip.chStripPanel.setVisible (chStrip.chStripVisible);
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

void KorvaneDelayAudioProcessorEditor::addKnobPairBehind (RotatingImageLayer& ring, juce::Component& inner, juce::Component& cap)
{
    addVisible (*this, ring);
    addVisible (*this, inner);
    addVisible (*this, cap);
    ring.toBack();
    inner.toFront (false);
    cap.toFront (false);
}

void KorvaneDelayAudioProcessorEditor::addMainControls()
{
    // Legacy slider pairs, each hidden and disabled right after it is added.
    for (auto pair : { std::make_pair ((juce::Component*) &legacy.timeSlider, (juce::Component*) &legacy.timeLabel),
                       std::make_pair ((juce::Component*) &legacy.modDepthSlider, (juce::Component*) &legacy.modDepthLabel),
                       std::make_pair ((juce::Component*) &legacy.modRateSlider, (juce::Component*) &legacy.modRateLabel) })
        for (auto* c : { pair.first, pair.second })
        {
            addHidden (*this, *c);
            c->setEnabled (false);
        }

    // The one value read-out registry; its bubble becomes a child here.
    hoverOverlayManager = std::make_unique<HoverOverlayManager> (*this);
    // The PGFD cloud read-outs register before the strip's, the feedback read-out after them.
    pgfd.registerReadouts (*hoverOverlayManager);
    chStrip.registerReadouts (hoverOverlayManager);
    const KnobBindings::OverlayAccess overlays = [this] { return hoverOverlayManager.get(); };
    mainKnobs.registerReadouts (*hoverOverlayManager);
    dynamics.registerReadouts (*hoverOverlayManager);
    mainKnobs.wireTimeSlider (legacy.timeSlider, [this] { return tempo.timeModeMusical; });

    for (int i : { 4, 5 })
        for (juce::Component* c : { (juce::Component*) &at (legacy.classicSliders, i), (juce::Component*) &at (legacy.classicLabels, i) })
        {
            addChildComponent (*c);
            c->setVisible (false);
        }

    addVisible (*this, gain.inputGainKnob);
    addVisible (*this, gain.outputGainKnob);
    gain.wire (overlays);

    addKnobPairBehind (mainKnobs.crossfeedKnob, mainKnobs.mixKnob, mainKnobs.mixKnobCap);
    mainKnobs.assembleCrossfeedAndMix (overlays);
    addKnobPairBehind (mainKnobs.predelayKnob, mainKnobs.delayTimeKnob, mainKnobs.delayKnobCap);
    mainKnobs.assembleTimePair();
    mainKnobs.wireTimeAndFeedbackKnobs (overlays);
    for (juce::Component* c : { (juce::Component*) &mainKnobs.decayKnob, (juce::Component*) &mainKnobs.decayKnobCap, (juce::Component*) &mainKnobs.decayLabel })
        addVisible (*this, *c);
    mainKnobs.assembleDecay();
    mainKnobs.wireDecay (overlays);
    for (juce::Component* c : { (juce::Component*) &filters.lpfKnob, (juce::Component*) &filters.hpfKnob, (juce::Component*) &filters.filterKnobCap })
        addVisible (*this, *c);
    filters.assembleKnobs();
    for (int i = 0; i < FiltersSection::kSlopeCount; ++i)
    {
        addVisible (*this, at (filters.lpfSlopeButtons, i));
        addVisible (*this, at (filters.hpfSlopeButtons, i));
    }
    addKnobPairBehind (effects.modRateKnob, effects.modDepthKnob, effects.modKnobCap);
    addKnobPairBehind (effects.tremRateKnob, effects.tremDepthKnob, effects.tremKnobCap);
    EffectsSection::assemblePair (effects.modRateKnob, effects.modDepthKnob, effects.modKnobCap, false);
    EffectsSection::assemblePair (effects.tremRateKnob, effects.tremDepthKnob, effects.tremKnobCap, true);

    for (juce::Component* c : { (juce::Component*) &mainKnobs.predelayKnob, (juce::Component*) &mainKnobs.decayLabel, (juce::Component*) &tempo.bpmLabel })
        c->setInterceptsMouseClicks (true, false);
    for (juce::Component* c : { (juce::Component*) &mainKnobs.mixKnobCap, (juce::Component*) &mainKnobs.delayKnobCap, (juce::Component*) &mainKnobs.decayKnobCap,
                                (juce::Component*) &filters.filterKnobCap, (juce::Component*) &effects.modKnobCap, (juce::Component*) &effects.tremKnobCap })
        editorkit::clickThrough (*c);
    for (BpmLabel* l : { &mainKnobs.decayLabel, &tempo.bpmLabel })
    {
        l->setJustificationType (juce::Justification::centred);
        l->setColour (juce::Label::textColourId, juce::Colours::black);
        l->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        l->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    }

    // Time mode, tempo, host sync.
    addVisible (*this, tempo.timeModeButton);
    addVisible (*this, tempo.timeModeLed);
    tempo.timeModeImages = { ValdrisAssets::get ("SelectorButton.png"), ValdrisAssets::get ("1_LED_Off_Gold.png"), ValdrisAssets::get ("2_LED_On_Gold.png") };
    editorkit::setSingleImage (tempo.timeModeButton, tempo.timeModeImages[0]);
    pressEffect (tempo.timeModeButton);
    tempo.timeModeMusical = tempo.timeModeLedMusical = services.hasParameter (ParameterIds::timeMode) && (int) services.rawValue (ParameterIds::timeMode) == 1;
    tempo.showTimeModeLed();
    tempo.timeModeButton.onClick = [this] { toggleTimeMode(); };

    addVisible (*this, tempo.bpmKnob);
    addVisible (*this, tempo.bpmLabel);
    tempo.wireBpmControls (overlays);

    addVisible (*this, tempo.syncToHostButton);
    addVisible (*this, tempo.syncToHostLed);
    tempo.syncToHostImages = { ValdrisAssets::get ("SelectorButton.png"), ValdrisAssets::get ("1_LED_Off_Gold.png"), ValdrisAssets::get ("2_LED_On_Gold.png") };
    editorkit::setSingleImage (tempo.syncToHostButton, tempo.syncToHostImages[0]);
    pressEffect (tempo.syncToHostButton);
    tempo.syncToHostShown = services.isOn (ParameterIds::syncToHost);
    tempo.showSyncLed();
    tempo.syncToHostButton.onClick = [this]
    {
        // The LED follows the parameter at the next tick.
        if (services.hasParameter (ParameterIds::syncToHost))
            services.setNormalisedInGesture (ParameterIds::syncToHost, services.rawValue (ParameterIds::syncToHost) < 0.5f ? 1.0f : 0.0f);
    };

    // HELP!
    addVisible (*this, buttons.helpButton);
    addVisible (*this, buttons.helpButtonLed);
    buttons.helpButtonImages = { ValdrisAssets::get ("SelectorButton.png"), ValdrisAssets::get ("Exit_SelectorButton.png"),
                                 ValdrisAssets::get ("1_LED_Off_Gold.png"), ValdrisAssets::get ("2_LED_On_Gold.png") };
    pressEffect (buttons.helpButton);
    buttons.helpModeActive = false;
    updateHelpButtonImage();
    buttons.helpButton.onClick = [this] { toggleHelpMode(); };

    // Kill pads.
    addVisible (*this, buttons.dryKillButton);
    addVisible (*this, buttons.wetKillButton);
    buttons.killPadImage = ValdrisAssets::get ("KillPad.png");
    editorkit::setSingleImage (buttons.dryKillButton, buttons.killPadImage);
    editorkit::setSingleImage (buttons.wetKillButton, buttons.killPadImage);
    pressEffect (buttons.dryKillButton);
    pressEffect (buttons.wetKillButton);
    buttons.wireKillPads();

    // Mod/Chorus selector.
    addVisible (*this, effects.fxSelect1Button);
    addVisible (*this, effects.modLed);
    addVisible (*this, effects.chorusLed);
    const auto selectorLedImages = [] () -> std::array<juce::Image, 5> {
        return { ValdrisAssets::get ("SelectorButton.png"), ValdrisAssets::get ("1_LED_Off_Cyan.png"), ValdrisAssets::get ("2_LED_On_Cyan.png"),
                 ValdrisAssets::get ("1_LED_Off_Gold.png"), ValdrisAssets::get ("2_LED_On_Gold.png") };
    };
    effects.fxSelect1Images = selectorLedImages();
    editorkit::setSingleImage (effects.fxSelect1Button, effects.fxSelect1Images[0]);
    pressEffect (effects.fxSelect1Button);
    effects.fxSelect1Shown = services.isOn (ParameterIds::fxsel1);

    // The pedal.
    auto& pd = pedal;
    pd.pedalImages = { ValdrisAssets::get ("Pedal_BG_Chorus.png"), ValdrisAssets::get ("Pedal_Knob.png"),
                       ValdrisAssets::get ("Stomp_Button.png"), ValdrisAssets::get ("ResetButton_Gold.png") };
    pd.pedalWaveImages = { ValdrisAssets::get ("Sinewave01.png"), ValdrisAssets::get ("Trianglewave01.png") };
    const char* selectorFiles[4] = { "ResetButton_Gold_OrangeDenim.png", "ResetButton_Cyan.png", "ResetButton_Cyan.png", "ResetButton_Gold_OrangeDenim.png" };
    for (int i = 0; i < 4; ++i)
    {
        auto& s = at (pd.pedalEffectSelectors, i);
        addVisible (*this, s);
        s.setClickingTogglesState (false);
        s.faceImage = ValdrisAssets::get (selectorFiles[i]);
        editorkit::setSingleImageIfValid (s, s.faceImage);
    }
    pd.pedalWaveButton.setClickingTogglesState (false);
    pd.pedalWaveButton.faceImage = ValdrisAssets::get ("Reset_Button.png");
    editorkit::setSingleImageIfValid (pd.pedalWaveButton, pd.pedalWaveButton.faceImage);
    addVisible (*this, pd.pedalWaveButton);
    addVisible (*this, pd.pedalWaveDisplay);
    editorkit::clickThrough (pd.pedalWaveDisplay);
    addVisible (*this, pd.pedalOpenButton);
    editorkit::setSingleImage (pd.pedalOpenButton, pd.pedalImages[3]);
    pressEffect (pd.pedalOpenButton);
    addVisible (*this, pd.pedalBackground);
    editorkit::setStretched (pd.pedalBackground, pd.pedalImages[0]);
    pd.pedalBackground.setInterceptsMouseClicks (true, true);
    for (auto& k : pd.pedalKnobs)
    {
        addVisible (*this, k);
        editorkit::setLayerAndHitImage (k, pd.pedalImages[1]);
        k.dragPixelsPerTurn = 500.0f;
        k.fineDragPixelsPerTurn = 1000.0f;
        k.setAngle ((k.minAngle + k.maxAngle) * 0.5);
    }
    addVisible (*this, pd.pedalCloseButton);
    editorkit::setSingleImage (pd.pedalCloseButton, pd.pedalImages[2]);
    pressEffect (pd.pedalCloseButton);
    pd.wireButtons ([this] { updatePedalVisuals(); }, [this] (bool visible) { setChorusPedalVisible (visible); });
    setChorusPedalVisible (false);
    // Not part of the saved state: every editor opens on the chorus.
    pd.currentPedalEffect = PedalSection::chorus;
    updatePedalVisuals();

    // Tremolo/Vibrato selector.
    addVisible (*this, effects.fxSelect2Button);
    addVisible (*this, effects.tremLed);
    addVisible (*this, effects.vibLed);
    effects.fxSelect2Images = selectorLedImages();
    editorkit::setSingleImage (effects.fxSelect2Button, effects.fxSelect2Images[0]);
    pressEffect (effects.fxSelect2Button);
    effects.fxSelect2Shown = services.isOn (ParameterIds::fxsel2);
    effects.showEffectSelectorLeds();

    // ALT clocks, each LED before its button.
    const char* altTooltips[3] = { "Pre-Delay ALT Clock", "Tremolo ALT Clock", "Vibrato ALT Clock" };
    for (int i = 0; i < 3; ++i)
    {
        addVisible (*this, at (effects.altClockLeds, i));
        editorkit::clickThrough (at (effects.altClockLeds, i));
        addVisible (*this, at (effects.altClockButtons, i));
        at (effects.altClockButtons, i).setTooltip (altTooltips[i]);
    }
    effects.wireSelectors ([this] { updateAltClockUiVisuals(); });
    reloadAltClockImages();

    // Slope selector pictures.
    const int theme = gTheme.load();
    filters.lpfSlopeButtonImage = ValdrisAssets::get (theme == 1 ? "ResetButton_Green.png" : theme == 2 ? "ResetButton_Cyan_OrangeDenim.png" : "MeterSource_Button_Cyan.png");
    filters.hpfSlopeButtonImage = ValdrisAssets::get (theme == 1 ? "ResetButton_Purple.png" : "ResetButton_Gold.png");
    for (int i = 0; i < FiltersSection::kSlopeCount; ++i)
    {
        auto& l = at (filters.lpfSlopeButtons, i);
        auto& h = at (filters.hpfSlopeButtons, i);
        l.faceImage = filters.lpfSlopeButtonImage;
        editorkit::setSingleImageIfValid (l, l.faceImage);
        h.faceImage = filters.hpfSlopeButtonImage;
        editorkit::setSingleImageIfValid (h, h.faceImage);
    }
    filters.wireSlopeSelectors ([this]
    {
        // Redrawn in any case, so a selector of a missing parameter falls back to the shown choice.
        filters.lpfSlopeIndexShown = filters.hpfSlopeIndexShown = -1;
        updateFilterSlopeUiVisuals();
    });
    updateFilterSlopeUiVisuals();

    // Knob handlers of the filter, modulation, pedal and tremolo knobs, then their read-outs.
    filters.wireKnobs (overlays);
    effects.wireModPair (overlays);
    for (int slot = 0; slot < 3; ++slot)
        pd.bindPedalKnob (at (pd.pedalKnobs, slot), slot, overlays);
    effects.wireTremPair (overlays);

    filters.registerReadouts (*hoverOverlayManager);
    effects.registerModReadouts (*hoverOverlayManager);
    for (int slot = 0; slot < 3; ++slot)
        pd.registerPedalKnobOverlay (*hoverOverlayManager, PedalSection::slotKey (slot), at (pd.pedalKnobs, slot), slot);
    effects.registerTremReadouts (*hoverOverlayManager);
}

void KorvaneDelayAudioProcessorEditor::finishConstruction()
{
    mainKnobs.setUpTimeSliderRange (legacy.timeSlider);
    // The tempo knob is usable in Musical mode without host sync; set once, here.
    {
        const bool musical = services.hasParameter (ParameterIds::timeMode) ? (int) services.rawValue (ParameterIds::timeMode) == 1 : tempo.timeModeMusical;
        tempo.bpmKnob.setEnabled (musical && services.rawValue (ParameterIds::syncToHost, 0.0f) <= 0.5f);
        tempo.bpmLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    }
    lastThemeGeneration = gThemeGen.load();
    startTimer (33);

    // The matrix panel: first snapshot, its power switch on "DELAY_BP", its callbacks, then the
    // active-channel and tap counts.
    auto& matrixPanel = matrix.matrixDock.panel;
    matrix.pushMatrixSnapshot();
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

    // The matrix grid's counts are the ones the matrix panel shows.
    std::vector<std::array<float, KorvaneDelayAudioProcessor::kMaxTaps>> rows;
    int channels = 1, taps = 1;
    delayProcessor.getMatrixSnapshot (rows, channels, taps);

    HelpTargetLayout layout;
    layout.width = getWidth();
    layout.dockShown = matrix.matrixDock.isVisible() && matrix.matrixDock.getHeight() > 0;
    layout.dockTop = matrix.matrixDock.getY();
    layout.stripShown = chStrip.chStripPanel.isVisible() && chStrip.chStripPanel.getHeight() > 0;
    layout.stripTop = chStrip.chStripPanel.getY();
    layout.pedalShown = pedal.chorusPedalVisible;
    layout.channels = channels;
    layout.taps = taps;

    helpOverlay.clearTargets();
    for (auto& t : buildHelpTargets (layout))
        helpOverlay.addTarget (std::move (t.key), std::move (t.label), t.bounds, t.zone);
    if (buttons.helpModeActive)
        helpOverlay.toFront (false);
}

//==============================================================================
void KorvaneDelayAudioProcessorEditor::toggleTimeMode()
{
    tempo.timeModeMusical = ! tempo.timeModeMusical;
    tempo.timeModeLedMusical = tempo.timeModeMusical;
    tempo.showTimeModeLed();

    if (auto* mode = services.choiceParameter (ParameterIds::timeMode))
    {
        const int n = mode->choices.size();
        const float value = n < 2 ? 0.0f : (tempo.timeModeMusical ? 1.0f : 0.0f) / (float) (n - 1);
        mode->beginChangeGesture();
        mode->setValueNotifyingHost (value);
        mode->endChangeGesture();
    }
}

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
