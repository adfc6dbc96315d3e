// Layout and GUI size: every child has a fixed rectangle on the 1651-pixel design canvas
// (ui/ValdrisDesign.h) and the whole window scales by one factor, width / 1651.

#include "editor/PluginEditor.h"
#include "editor/sections/SectionKit.h"
#include "ui/ValdrisAssets.h"
#include "ui/ValdrisFonts.h"

using editorkit::at;
using editorkit::mainRect;
using editorkit::EditorScale;

namespace
{
enum class Rounding { R, L };

juce::Rectangle<int> scaled (const EditorScale& sc, const ValdrisDesign::Rect& d, Rounding rounding)
{
    return rounding == Rounding::R ? sc.r (d) : sc.l (d);
}

void identityTransform (juce::Component& c) { c.setTransform (juce::AffineTransform()); }

/** The timer face at 92 % of the label's height (at least 10), set only when it changes. */
void applyReadoutFont (juce::Label& label)
{
    const float height = juce::jmax (0.92f * (float) label.getHeight(), 10.0f);
    auto face = ValdrisFonts::timerTypeface();
    const juce::Font font = face != nullptr ? juce::Font (face).withHeight (height) : juce::Font (height);
    if (label.getFont() != font)
    {
        label.setFont (font);
        label.repaint();
    }
}
} // namespace

//==============================================================================
int KorvaneDelayAudioProcessorEditor::editorHeightForWidth (int width, int dockHeight) const
{
    const auto sc = EditorScale::forWidth (width);
    const int stripH = chStrip.chStripVisible ? sc.L (ValdrisDesign::kChannelStripHeight) : 0;
    const int dockH = dockHeight >= 0 ? dockHeight : (matrix.isLeverOpen() ? sc.L (ValdrisDesign::kMatrixPanelHeight) : 0);
    const int mainH = sc.L (ValdrisDesign::kMainPanelHeight);
    const int panelsH = dockH > 0 ? juce::jmax (mainH, sc.L (612) + dockH) : mainH;
    return stripH + panelsH;
}

void KorvaneDelayAudioProcessorEditor::setGuiSizePercent (double percent)
{
    const double p = juce::jlimit (50.0, 250.0, percent);
    pendingGuiSizePercent = -1.0;
    guiSizePercent = p;
    const int w = (int) std::lround (p / 100.0 * (double) baseEditorWidth);
    setBounds (getX(), getY(), w, editorHeightForWidth (w, -1));
    resized();
    forceEditorSurfaceRefresh();
}

void KorvaneDelayAudioProcessorEditor::resizeEditorToCurrentPanels (int dockHeight)
{
    setBounds (getX(), getY(), getWidth(), editorHeightForWidth (getWidth(), dockHeight));
    resized();
}

void KorvaneDelayAudioProcessorEditor::applyPendingGuiSizeIfOnScreen()
{
    if (pendingGuiSizePercent > 0.0 && isShowing() && getPeer() != nullptr)
    {
        const double p = pendingGuiSizePercent;
        pendingGuiSizePercent = -1.0;
        setGuiSizePercent (p);
    }
}

void KorvaneDelayAudioProcessorEditor::visibilityChanged()
{
    if (! isShowing())
        return;
    forceEditorSurfaceRefresh();
    applyPendingGuiSizeIfOnScreen();
}

void KorvaneDelayAudioProcessorEditor::parentHierarchyChanged()
{
    if (getPeer() == nullptr)
        return;
    forceEditorSurfaceRefresh();
    applyPendingGuiSizeIfOnScreen();
}

void KorvaneDelayAudioProcessorEditor::forceEditorSurfaceRefresh (bool)
{
    ValdrisAssets::clearCache();
    lastThemeGeneration = gThemeGen.load();
    reloadThemeImages();
    resized();
    repaint();
    for (auto* c : getChildren())
        c->repaint();

    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || mm->hasStopMessageBeenSent())
        return;
    juce::Component::SafePointer<KorvaneDelayAudioProcessorEditor> safe (this);
    juce::MessageManager::callAsync ([safe]
    {
        if (auto* e = safe.getComponent())
        {
            e->repaint();
            for (auto* c : e->getChildren())
                c->repaint();
        }
    });
}

//==============================================================================
void KorvaneDelayAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    const int W = getWidth();
    if (! mainBackgroundImage.isValid() || W <= 0 || getHeight() <= 0)
        return;
    g.drawImageAt (mainBackground(), 0, 0);
}

const juce::Image& KorvaneDelayAudioProcessorEditor::mainBackground()
{
    // Scaled to the window's width and cut at the main panel's height.
    const int W = getWidth();
    if (! mainBackgroundImage.isValid() || W <= 0)
        return preparedMainBackground.get ({}, 0, 0, {});
    const int mainH = (int) std::lroundf ((float) W / (float) ValdrisDesign::kCanvasWidth * (float) ValdrisDesign::kMainPanelHeight);
    const float scale = (float) W / (float) mainBackgroundImage.getWidth();
    return preparedMainBackground.get (mainBackgroundImage, W, mainH, juce::AffineTransform::scale (scale));
}

void KorvaneDelayAudioProcessorEditor::resized()
{
    const int W = getWidth(), H = getHeight();
    const auto sc = EditorScale::forWidth (W);
    auto place = [&sc] (juce::Component& c, const char* id, Rounding rounding) { c.setBounds (scaled (sc, mainRect (id), rounding)); };

    // 1. Top bar: at least 42 design pixels, or the tallest button picture.
    {
        const float s1 = W < 1 ? 1.0f : sc.s;
        const int t = topBar.tallestButtonHeight();
        topBar.setBounds (0, 0, W, juce::jmin (H, (int) std::ceil ((float) juce::jmax (42, t) * s1)));
    }

    // 2, 3. Meter LEDs, then the glass over them.
    for (int ch = 0; ch < MetersSection::kChannels; ++ch)
    {
        const int x = at (meters.meterColumnX, ch);
        if (x <= 0)
            continue;
        for (int k = 0; k < MetersSection::kLeds; ++k)
            at (at (meters.meterLeds, ch), k).setBounds (sc.r (x, meters.meterBottomY - 5 * k, ValdrisDesign::kMeterLedWidth, ValdrisDesign::kMeterLedHeight));
    }
    meters.meterGlass.toFront (false);

    // 4. The main window's rectangles, in table order.
    static const char* const cloudIds[PgfdSection::kCloudButtons] = {
        "pgfdCloud.L", "pgfdCloud.R", "pgfdCloud.C", "pgfdCloud.LFE", "pgfdCloud.LS", "pgfdCloud.RS", "pgfdCloud.LRS", "pgfdCloud.RRS",
        "pgfdCloud.LW", "pgfdCloud.RW", "pgfdCloud.LTF", "pgfdCloud.RTF", "pgfdCloud.LTM", "pgfdCloud.RTM", "pgfdCloud.LTR", "pgfdCloud.RTR" };
    for (int i = 0; i < PgfdSection::kCloudButtons; ++i)
        place (at (pgfd.pgfdCloudButtons, i), cloudIds[i], Rounding::R);

    place (gain.inputGainKnob, "inputGainKnob", Rounding::L);
    place (gain.outputGainKnob, "outputGainKnob", Rounding::L);
    place (pgfd.pgfdGateCountKnob, "pgfdGateCountKnob", Rounding::R);
    place (pgfd.pgfdGateCountLabel, "pgfdGateCountLabel", Rounding::R);
    applyReadoutFont (pgfd.pgfdGateCountLabel);
    place (pgfd.pgfdGlideKnob, "pgfdGlideKnob", Rounding::R);
    place (mainKnobs.feedbackKnob, "feedbackKnob", Rounding::R);
    place (pgfd.pgfdPresetButton, "pgfdPresetButton", Rounding::R);
    place (pgfd.pgfdRetraceButton, "pgfdRetraceButton", Rounding::R);
    place (meters.meterClearButton, "meterClearButton", Rounding::R);
    identityTransform (meters.meterClearButton);
    place (chStrip.chStripToggleButton, "chStripToggleButton", Rounding::R);
    identityTransform (chStrip.chStripToggleButton);
    place (meters.meterGlass, "meterGlass", Rounding::R);
    place (meters.meterSourceButton, "meterSourceButton", Rounding::R);
    place (at (meters.meterSourceLeds, 0), "meterSourceLed.output", Rounding::R);
    place (at (meters.meterSourceLeds, 1), "meterSourceLed.compressor", Rounding::R);
    place (at (meters.meterSourceLeds, 2), "meterSourceLed.limiter", Rounding::R);
    place (at (meters.meterSourceLeds, 3), "meterSourceLed.input", Rounding::R);
    place (meters.dynPowerButton, "dynPowerButton", Rounding::L);
    place (meters.dynPowerLed, "dynPowerLed", Rounding::L);
    identityTransform (meters.dynPowerButton);
    place (at (dynamics.epoxyKnobs, 5), "epoxyKnob.threshold", Rounding::R);
    place (at (dynamics.epoxyKnobs, 6), "epoxyKnob.makeup", Rounding::R);
    place (dynamics.umbrellaLed, "umbrellaLed", Rounding::R);
    place (at (dynamics.epoxyKnobs, 0), "epoxyKnob.ratio", Rounding::R);
    place (at (dynamics.epoxyKnobs, 1), "epoxyKnob.link", Rounding::R);
    place (dynamics.epoxyScFilterLed, "epoxyScFilterLed", Rounding::R);
    place (at (dynamics.epoxyKnobs, 2), "epoxyKnob.attack", Rounding::R);
    place (at (dynamics.epoxyKnobs, 3), "epoxyKnob.release", Rounding::R);
    place (dynamics.epoxyAutoReleaseLed, "epoxyAutoReleaseLed", Rounding::R);
    place (at (dynamics.epoxyKnobs, 4), "epoxyKnob.sidechain", Rounding::R);
    place (buttons.analogDevButton, "analogDevButton", Rounding::R);
    identityTransform (buttons.analogDevButton);
    for (juce::Component* c : { (juce::Component*) &mainKnobs.crossfeedKnob, (juce::Component*) &mainKnobs.mixKnob, (juce::Component*) &mainKnobs.mixKnobCap })
        place (*c, "crossfeedMixKnob", Rounding::R);
    for (juce::Component* c : { (juce::Component*) &mainKnobs.predelayKnob, (juce::Component*) &mainKnobs.delayTimeKnob, (juce::Component*) &mainKnobs.delayKnobCap })
        place (*c, "predelayDelayKnob", Rounding::R);
    place (mainKnobs.decayKnob, "decayKnob", Rounding::R);
    place (mainKnobs.decayKnobCap, "decayKnob", Rounding::R);
    place (mainKnobs.decayLabel, "decayLabel", Rounding::R);
    applyReadoutFont (mainKnobs.decayLabel);
    place (filters.lpfKnob, "filterKnob", Rounding::L);
    filters.hpfKnob.setBounds (filters.lpfKnob.getBounds());
    filters.filterKnobCap.setBounds (filters.lpfKnob.getBounds());

    // Slope selectors: both rectangles stored, then the one the state asks for.
    for (int i = 0; i < FiltersSection::kSlopeCount; ++i)
    {
        auto& h = at (filters.hpfSlopeButtons, i);
        h.normalBounds = sc.r (ValdrisDesign::hpfSlopeSelector (i));
        h.pressedBounds = sc.r (ValdrisDesign::hpfSlopeSelectorPressed (i));
        h.setSelected (h.selected);
        auto& l = at (filters.lpfSlopeButtons, i);
        l.normalBounds = sc.r (ValdrisDesign::lpfSlopeSelector (i));
        l.pressedBounds = sc.r (ValdrisDesign::lpfSlopeSelectorPressed (i));
        l.setSelected (l.selected);
    }

    for (juce::Component* c : { (juce::Component*) &effects.modRateKnob, (juce::Component*) &effects.modDepthKnob, (juce::Component*) &effects.modKnobCap })
        place (*c, "modKnob", Rounding::R);
    for (juce::Component* c : { (juce::Component*) &effects.tremRateKnob, (juce::Component*) &effects.tremDepthKnob, (juce::Component*) &effects.tremKnobCap })
        place (*c, "tremKnob", Rounding::R);
    place (tempo.timeModeButton, "timeModeButton", Rounding::L);
    place (tempo.timeModeLed, "timeModeLed", Rounding::L);
    identityTransform (tempo.timeModeButton);

    // ALT clocks: normal 28 x 28 and on 23 x 23 at the same origin, each before its LED.
    static const char* const altIds[3][2] = { { "altClock.predelay", "altClockLed.predelay" },
                                              { "altClock.tremolo", "altClockLed.tremolo" },
                                              { "altClock.vibrato", "altClockLed.vibrato" } };
    for (int i = 0; i < 3; ++i)
    {
        auto& b = at (effects.altClockButtons, i);
        const auto d = mainRect (altIds[i][0]);
        b.offBounds = sc.l (d);
        b.onBounds = sc.l (d.x, d.y, 23, 23);
        b.setOn (b.on);
        place (at (effects.altClockLeds, i), altIds[i][1], Rounding::L);
    }
    updateAltClockUiVisuals();

    place (tempo.bpmKnob, "bpmKnob", Rounding::L);
    place (tempo.bpmLabel, "bpmLabel", Rounding::L);
    applyReadoutFont (tempo.bpmLabel);
    place (tempo.syncToHostButton, "syncToHostButton", Rounding::L);
    place (tempo.syncToHostLed, "syncToHostLed", Rounding::L);
    identityTransform (tempo.syncToHostButton);
    place (buttons.helpButton, "helpButton", Rounding::L);
    place (buttons.helpButtonLed, "helpButtonLed", Rounding::L);
    identityTransform (buttons.helpButton);
    syncHelpOverlayBounds();
    place (buttons.dryKillButton, "dryKillButton", Rounding::L);
    identityTransform (buttons.dryKillButton);
    place (buttons.wetKillButton, "wetKillButton", Rounding::L);
    identityTransform (buttons.wetKillButton);
    place (matrix.matrixDockButton, "matrixDockButton", Rounding::L);
    place (effects.fxSelect1Button, "fxSelect1Button", Rounding::L);
    place (effects.chorusLed, "chorusLed", Rounding::L);
    place (effects.modLed, "modLed", Rounding::L);
    identityTransform (effects.fxSelect1Button);

    // The pedal.
    place (pedal.pedalBackground, "pedalBackground", Rounding::R);
    place (at (pedal.pedalKnobs, 0), "pedalKnob.spread", Rounding::R);
    place (at (pedal.pedalKnobs, 1), "pedalKnob.delay", Rounding::R);
    place (at (pedal.pedalKnobs, 2), "pedalKnob.depth", Rounding::R);
    place (pedal.pedalCloseButton, "pedalCloseButton", Rounding::R);
    place (pedal.pedalOpenButton, "pedalOpenButton", Rounding::R);
    static const char* const pedalSelectorIds[4] = { "pedalEffectSelector.chorus", "pedalEffectSelector.mod",
                                                     "pedalEffectSelector.tremolo", "pedalEffectSelector.vibrato" };
    for (int i = 0; i < 4; ++i)
    {
        auto& s = at (pedal.pedalEffectSelectors, i);
        const auto d = mainRect (pedalSelectorIds[i]);
        s.normalBounds = sc.r (d);
        s.pressedBounds = sc.r (d.x - 2, d.y - 2, d.w, d.h);
        s.setSelected (s.selected);
    }
    {
        auto& wv = pedal.pedalWaveButton;
        const auto d = mainRect ("pedalWaveButton");
        wv.normalBounds = sc.r (d);
        wv.pressedBounds = sc.r (d.x + 2, d.y + 2, d.w - 4, d.h - 4);
        wv.setSelected (wv.selected);
    }
    place (pedal.pedalWaveDisplay, "pedalWaveDisplay", Rounding::R);
    identityTransform (pedal.pedalOpenButton);
    identityTransform (pedal.pedalCloseButton);
    if (pedal.chorusPedalVisible)
    {
        pedal.pedalBackground.toFront (false);
        for (auto& k : pedal.pedalKnobs) k.toFront (false);
        for (auto& s : pedal.pedalEffectSelectors) s.toFront (false);
        pedal.pedalWaveButton.toFront (false);
        pedal.pedalWaveDisplay.toFront (false);
        pedal.pedalCloseButton.toFront (false);
    }

    place (effects.fxSelect2Button, "fxSelect2Button", Rounding::L);
    place (effects.tremLed, "tremLed", Rounding::L);
    place (effects.vibLed, "vibLed", Rounding::L);
    identityTransform (effects.fxSelect2Button);

    // 5. Matrix dock and channel strip.
    {
        auto& dock = matrix.matrixDock;
        const int mainPx = sc.L (ValdrisDesign::kMainPanelHeight);
        const int dockTopPx = sc.L (612);
        const int openPx = sc.L (ValdrisDesign::kMatrixPanelHeight);
        mainPanelHeightPx = mainPx;
        dockOpenHeightPx = openPx;
        dock.openHeight = openPx;
        // An open or opening dock follows the new scale; a resting open dock takes the new open
        // height at once, so a bigger GUI size leaves no band below the old dock height.
        if (dock.targetHeight > (float) dock.closedHeight + 1.0f)
            dock.targetHeight = (float) openPx;
        if (dock.currentHeight > (float) dock.closedHeight + 1.0f)
            dock.currentHeight = matrix.isDockAnimating() ? juce::jmin ((float) openPx, dock.currentHeight) : (float) openPx;
        dock.setBounds (dock.getX(), dock.getY(), dock.getWidth(), (int) std::lroundf (dock.currentHeight));
        dock.resized();
        const int dockH = juce::jlimit (0, openPx, dock.getHeight());
        dock.setVisible (dockH > 0 || matrix.isLeverOpen());
        dock.setBounds (0, dockTopPx, W, dockH);

        const int stripY = dockH > 0 ? juce::jmax (mainPx, dockTopPx + dockH) : mainPx;
        chStrip.chStripPanel.setVisible (chStrip.chStripVisible);
        chStrip.chStripPanel.setBounds (0, stripY, W, chStrip.chStripVisible ? sc.L (ValdrisDesign::kChannelStripHeight) : 0);
    }

    // 6. Hidden legacy controls, in unscaled pixels below the top bar.
    legacy.layout (W, H, topBar.getHeight());

    mainBackground(); // prepared here, once per width and theme, not while painting

    // 7. Highlights, repaint, HELP! targets.
    refreshAutomationControlHighlights();
    repaint();
    for (auto* c : getChildren())
        c->repaint();
    syncHelpOverlayBounds();
}

//==============================================================================
void KorvaneDelayAudioProcessorEditor::setChorusPedalVisible (bool visible)
{
    pedal.chorusPedalVisible = visible;
    pedal.pedalBackground.setVisible (visible);
    for (auto& k : pedal.pedalKnobs) k.setVisible (visible);
    pedal.pedalCloseButton.setVisible (visible);
    for (auto& s : pedal.pedalEffectSelectors) s.setVisible (visible);
    pedal.pedalWaveButton.setVisible (visible);
    pedal.pedalWaveDisplay.setVisible (visible);
    pedal.pedalOpenButton.setVisible (! visible);
    if (visible)
    {
        pedal.pedalBackground.toFront (false);
        for (auto& k : pedal.pedalKnobs) k.toFront (false);
        for (auto& s : pedal.pedalEffectSelectors) s.toFront (false);
        pedal.pedalWaveButton.toFront (false);
        pedal.pedalWaveDisplay.toFront (false);
        pedal.pedalCloseButton.toFront (false);
    }
    syncHelpOverlayBounds();
    repaint();
}
