// The editor's 33 ms tick: it mirrors the processor into the window, one step per line, in a
// fixed order. Each step belongs to the section that owns the widgets it touches; every widget
// write is guarded by the state last shown.

#include "editor/PluginEditor.h"
#include "ui/ValdrisAssets.h"
#include "params/ParameterIds.h"
#include "processor/PluginProcessor.h"

void KorvaneDelayAudioProcessorEditor::timerCallback()
{
    delayProcessor.serviceIdlePolls();                                   // 0 the audio thread's requests
    applyPendingGuiSizeIfOnScreen();                                     // 1 pending GUI size
    // The steps marked "mirror" show only what mirrorInputsChanged watches; the others run on
    // every tick (meters, transport, read-outs, theme, HELP!).
    const bool mirror = mirrorInputsChanged();
    if (mirror) updateFilterSlopeUiVisuals();                            // 2 slope selectors
    reloadIfThemeChanged();                                              // 3 theme
    if (mirror)
    {
        pgfd.tickRetraceLed();                                           // 4 retrace LED
        matrix.tickActiveChannels();                                     // 5 active channels
    }
    meters.tickTransportStop();                                          // 7 transport stop
    meters.tickMeters();                                                 // 8 meters
    if (mirror) chStrip.chStripPanel.syncFromProcessor();                // 9 channel strip
    for (auto* key : ChStripSection::kReadoutKeys) refreshReadout (key); // 10 strip read-outs
    if (mirror)
    {
        // Read once, for the matrix names and the cloud LEDs; the LEDs are worked out here only,
        // after the names (nothing before reads them).
        const auto& labels = services.channelLabels();
        matrix.tickChannelNames (labels);                                // 11 channel names,
        pgfd.refreshPgfdCloudAssignmentLeds (labels);                    //  6 and then the cloud LEDs
        matrix.tickTapCount();                                           // 12 tap count
        matrix.tickRepeat();                                             // 13 repeat
        matrix.tickPitchQuality();                                       // 14 pitch quality
        matrix.tickReverseSwitch();                                      // 15 reverse switch
        matrix.tickMatrixCells();                                        // 16 matrix cells
        matrix.tickConstTimePitch();                                     // 17 constant-time pitch
    }
    syncHelpTargetsToMatrixGrid();                                       //    HELP! targets of the grid
    if (mirror)
    {
        tempo.tickTimeModeLed();                                         // 18 time-mode LED
        tickPresetName();                                                // 19 preset name
        tempo.tickTempoReadout();                                        // 20 tempo read-out and knob
    }
    refreshReadout ("DECAY");                                            // 21 decay
    if (mirror) { mainKnobs.tickDecayReadout(); mainKnobs.positionDecayKnob(); tempo.tickSyncLed(); }   // 21, 22 sync LED
    if (buttons.helpModeActive != buttons.helpModeShown) updateHelpButtonImage();            // 23 HELP! button
    if (mirror && effects.altClocksChanged()) updateAltClockUiVisuals(); // 24 ALT clocks
    refreshReadout ("XFEED"); if (mirror) mainKnobs.positionCrossfeedKnob();                                          // 25
    refreshReadout ("MIX"); if (mirror) mainKnobs.positionMixKnob();
    for (auto* key : { "IN_GAIN", "OUT_GAIN", "FEEDB", "PREDELAY", "TIME" }) refreshReadout (key);                      // 26
    if (mirror) mainKnobs.positionFeedbackPredelayAndTime();             // 27 feedback, pre-delay, delay time
    refreshReadout ("LPF"); refreshReadout ("HPF");                      // 28 filters
    if (mirror) filters.positionKnobs();
    const bool chorusPair = services.isOn (ParameterIds::fxsel1);                                                                  // 29 modulation pair
    refreshReadout (chorusPair ? "CHORUS_RATE" : "MOD_RATE");
    refreshReadout (chorusPair ? "CHORUS_DEPTH" : "MOD_DEPTH");
    if (mirror) effects.positionModPair();
    for (auto* key : { "PEDAL_SPREAD", "PEDAL_DELAY", "PEDAL_DEPTH" }) refreshReadout (key);                          // 30 pedal
    if (mirror) { pedal.positionKnobs(); updatePedalVisuals(); }
    for (auto* key : { "TREM_RATE", "VIB_RATE", "TREM_DEPTH", "VIB_DEPTH" }) refreshReadout (key);                      // 31 tremolo pair
    if (mirror)
    {
        effects.positionTremPair();
        effects.tickEffectSelectorLeds();                                // 32 effect-selector LEDs
    }
    filters.installDoubleClickHandlers();                                // 33 filter double-clicks
    if (mirror)
    {
        meters.tickMeterSourceLeds();                                    // 34 meter-source LEDs
        pgfd.tickPresetButton();                                         // 35 PGFD preset button
    }
    refreshReadout ("PGFD_GLIDE");                                       // 36 PGFD knobs
    if (mirror)
    {
        pgfd.positionKnobs(); pgfd.updatePgfdGateCountDisplay();
        dynamics.showLeds();                                             // 37 dynamics LEDs
        meters.tickDynPowerLed();                                        // 38 dynamics power LED
    }
    for (auto* key : { "EPOXY_THRESH", "EPOXY_ATTACK", "EPOXY_RELEASE", "EPOXY_MAKEUP" }) refreshReadout (key);         // 39 Epoxy
    if (mirror) dynamics.positionKnobs();
}

bool KorvaneDelayAudioProcessorEditor::MirrorInputs::operator== (const MirrorInputs& o) const
{
    return viewChanges == o.viewChanges && windowEvents == o.windowEvents && themeGeneration == o.themeGeneration
        && outputChannels == o.outputChannels && pedalEffect == o.pedalEffect
        && tapSpacing == o.tapSpacing && taps == o.taps && sampleRate == o.sampleRate && hostTempo == o.hostTempo
        && gateReduction == o.gateReduction && deEssReduction == o.deEssReduction && hostTempoValid == o.hostTempoValid
        && matrixEditGuard == o.matrixEditGuard;
}

KorvaneDelayAudioProcessorEditor::MirrorInputs KorvaneDelayAudioProcessorEditor::readMirrorInputs() const
{
    MirrorInputs in;
    in.viewChanges = services.viewChanges();
    in.windowEvents = windowEvents.count;
    in.themeGeneration = gThemeGen.load();
    in.outputChannels = services.outputChannelCount();
    in.pedalEffect = pedal.currentPedalEffect;
    const auto grid = services.publishedTapGrid();
    in.tapSpacing = grid.spacingSamples;
    in.taps = grid.taps;
    in.sampleRate = grid.sampleRate;
    in.hostTempo = services.hostTempo();
    in.hostTempoValid = services.hostTempoValid();
    in.gateReduction = services.gateReductionDb();
    in.deEssReduction = services.deEssReductionDb();
    in.matrixEditGuard = matrix.withinMatrixEditGuard();
    return in;
}

bool KorvaneDelayAudioProcessorEditor::mirrorInputsChanged()
{
    // Read before the steps: a change made while they run is seen by the next tick. A value that
    // is not a number never equals itself, so it keeps the steps running.
    const auto now = readMirrorInputs();
    if (mirrorInputsKnown && now == mirrorInputsShown && ++ticksSinceMirror < kMirrorAtLeastEveryTicks)
        return false;
    mirrorInputsShown = now;
    mirrorInputsKnown = true;
    ticksSinceMirror = 0;
    return true;
}

void KorvaneDelayAudioProcessorEditor::tickOnWindowRefresh()
{
    // The window's refresh wakes the message thread anyway (100 times a second under X11 without
    // a known rate): the tick rides on it and its own timer stops, one wake-up stream fewer.
    const auto now = juce::Time::getMillisecondCounter();
    lastRefreshMs = now;
    if (isTimerRunning())
    {
        stopTimer();
        refreshWatch.onLost = [this] { restartTickTimerIfRefreshStopped(); };
        refreshWatch.startTimer (kRefreshWatchMs);
    }
    if (now - lastRefreshTickMs < kRefreshTickMinMs)
        return;
    lastRefreshTickMs = now;
    timerCallback();
}

void KorvaneDelayAudioProcessorEditor::restartTickTimerIfRefreshStopped()
{
    // The window went away or stopped refreshing: the timer ticks again until a refresh arrives.
    if (juce::Time::getMillisecondCounter() - lastRefreshMs < kRefreshLostMs)
        return;
    refreshWatch.stopTimer();
    startTimer (33);
}

void KorvaneDelayAudioProcessorEditor::refreshReadout (const char* key)
{
    // Most ticks show no read-out: no key to compare with.
    if (hoverOverlayManager != nullptr && hoverOverlayManager->currentKey.isNotEmpty())
        hoverOverlayManager->refreshIfActive (key);
}

void KorvaneDelayAudioProcessorEditor::reloadIfThemeChanged()
{
    const int generation = gThemeGen.load();
    if (generation == lastThemeGeneration)
        return;
    lastThemeGeneration = generation;
    reloadThemeImages();
    pgfd.updatePgfdRetraceCycleButton();
}

void KorvaneDelayAudioProcessorEditor::tickPresetName()
{
    const auto name = services.currentPresetName();
    if (name != presetNameShown)
    {
        topBar.setCurrentPresetName (name);
        presetNameShown = name;
    }
}
