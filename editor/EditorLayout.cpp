// Layout and GUI size: every child has a fixed rectangle on the 1651-pixel design canvas
// (ui/ValdrisDesign.h) and the whole window scales by one factor, width / 1651.

#include "editor/PluginEditor.h"
#include "editor/sections/SectionKit.h"
#include "ui/ValdrisAssets.h"

using editorkit::EditorScale;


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
    // A new size lays the editor out through resized(); an unchanged one needs the call here.
    // Once per dock step, not twice: at 250 % a layout is a share of the step. A dock step
    // (dockHeight >= 0) lays out only what lies below the main panel.
    const int height = editorHeightForWidth (getWidth(), dockHeight);
    const juce::ScopedValueSetter<bool> step (layingOutDockStep, dockHeight >= 0);

    if (height != getHeight())
        setBounds (getX(), getY(), getWidth(), height);
    else if (layingOutDockStep)
        layoutBelowMainPanel();
    else
        resized();
}

void KorvaneDelayAudioProcessorEditor::layoutBelowMainPanel()
{
    // The main panel's sections follow the width alone and stay as they are. Nothing is asked to
    // repaint here beyond what moves: a window whose height changed repaints itself whole
    // anyway, and one whose height did not needs only the dock's and the strip's areas.
    ++windowEvents.count;
    const int W = getWidth(), H = getHeight();
    const auto sc = EditorScale::forWidth (W);
    const int dockH = matrix.layout (sc, W);
    chStrip.layout (sc, W, dockH > 0 ? juce::jmax (mainPanelHeightPx, sc.L (612) + dockH) : mainPanelHeightPx);
    hiddenSliders.layout (W, H, topBar.getHeight());
    refreshAutomationControlHighlights();
    syncHelpOverlayBounds();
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
    const int W = getWidth();
    if (! mainBackgroundImage.isValid() || W <= 0 || getHeight() <= 0)
    {
        g.fillAll (juce::Colours::black);
        return;
    }
    PreparedImageComponent::drawPreparedOver (g, *this, juce::Colours::black, mainBackground(), 0, 0);
}

PreparedPicture& KorvaneDelayAudioProcessorEditor::mainBackground()
{
    // Scaled to the window's width and cut at the main panel's height.
    const int W = getWidth();
    if (! mainBackgroundImage.isValid() || W <= 0)
        preparedMainBackground.clear();
    else
    {
        const int mainH = (int) std::lroundf ((float) W / (float) ValdrisDesign::kCanvasWidth * (float) ValdrisDesign::kMainPanelHeight);
        const float scale = (float) W / (float) mainBackgroundImage.getWidth();
        preparedMainBackground.prepare (mainBackgroundImage, W, mainH, juce::AffineTransform::scale (scale));
    }
    return preparedMainBackground;
}

void KorvaneDelayAudioProcessorEditor::resized()
{
    // A dock step at the width of the last full layout changes the height alone.
    if (layingOutDockStep && getWidth() == laidOutWidth && laidOutWidth > 0)
        return layoutBelowMainPanel();
    laidOutWidth = getWidth();

    ++windowEvents.count;   // the tick shows everything again at the new size
    const int W = getWidth(), H = getHeight();
    const auto sc = EditorScale::forWidth (W);

    // Top bar: at least 42 design pixels, or the tallest button picture.
    {
        const float s1 = W < 1 ? 1.0f : sc.s;
        const int t = topBar.tallestButtonHeight();
        topBar.setBounds (0, 0, W, juce::jmin (H, (int) std::ceil ((float) juce::jmax (42, t) * s1)));
    }

    // The main panel's sections. The meters bring their glass to the front before a shown
    // pedal brings itself over everything.
    meters.layout (sc);
    pgfd.layout (sc);
    gain.layout (sc);
    mainKnobs.layout (sc);
    dynamics.layout (sc);
    buttons.layout (sc);
    filters.layout (sc);
    effects.layout (sc);
    tempo.layout (sc);
    pedal.layout (sc);

    // Below the main panel: the matrix dock from design y 612, then the channel strip.
    mainPanelHeightPx = sc.L (ValdrisDesign::kMainPanelHeight);
    dockOpenHeightPx = sc.L (ValdrisDesign::kMatrixPanelHeight);
    const int dockH = matrix.layout (sc, W);
    chStrip.layout (sc, W, dockH > 0 ? juce::jmax (mainPanelHeightPx, sc.L (612) + dockH) : mainPanelHeightPx);

    // Hidden sliders, in unscaled pixels below the top bar.
    hiddenSliders.layout (W, H, topBar.getHeight());

    mainBackground(); // prepared here, once per width and theme, not while painting

    // Highlights, repaint, HELP! targets.
    refreshAutomationControlHighlights();
    repaint();
    for (auto* c : getChildren())
        c->repaint();
    syncHelpOverlayBounds();
}

//==============================================================================
void KorvaneDelayAudioProcessorEditor::setChorusPedalVisible (bool visible)
{
    pedal.setPedalVisible (visible);
    syncHelpOverlayBounds();
    repaint();
}
