#include "editor/sections/MatrixSection.h"
#include "editor/sections/SectionKit.h"
#include "ui/ValdrisAssets.h"

MatrixDockStandIn::MatrixDockStandIn()
{
    addAndMakeVisible (panel);
    panel.setInterceptsMouseClicks (false, false);
    setInterceptsMouseClicks (true, true);
    lastThemeGeneration = gThemeGen.load();
    backgroundImage = ValdrisAssets::get ("MatrixUI_BG.png");
    setOpaque (backgroundImage.isValid());
    if (backgroundImage.isValid())
        openHeight = backgroundImage.getHeight();
}

MatrixDockStandIn::~MatrixDockStandIn()
{
    stopTimer();
}

void MatrixDockStandIn::reloadThemeImages()
{
    lastThemeGeneration = gThemeGen.load();
    backgroundImage = ValdrisAssets::get ("MatrixUI_BG.png");
    setOpaque (backgroundImage.isValid());
    resized();
    repaint();
}

void MatrixDockStandIn::resized()
{
    const float w = (float) getWidth();
    panel.setBounds (0, 0, getWidth(), (int) std::lroundf (w / (float) ValdrisDesign::kCanvasWidth * (float) ValdrisDesign::kMatrixPanelHeight));
}

void MatrixDockStandIn::timerCallback()
{
    currentHeight += (targetHeight - currentHeight) * 0.2f;
    if (std::abs (targetHeight - currentHeight) < 0.8f)
    {
        currentHeight = targetHeight;
        stopTimer();
    }
    setBounds (getX(), getY(), getWidth(), (int) std::lroundf (currentHeight));
    resized();
    if (onHeightChanged)
        onHeightChanged ((int) std::lroundf (currentHeight));
}

void MatrixDockStandIn::paint (juce::Graphics& g)
{
    if (gThemeGen.load() != lastThemeGeneration)
        reloadThemeImages();
    if (! backgroundImage.isValid())
    {
        g.fillAll (juce::Colours::transparentBlack);
        return;
    }
    const float w = (float) getWidth();
    const float sx = w / (float) backgroundImage.getWidth();
    const float sy = (w / (float) ValdrisDesign::kCanvasWidth * (float) ValdrisDesign::kMatrixPanelHeight) / (float) backgroundImage.getHeight();
    g.drawImageTransformed (backgroundImage, juce::AffineTransform::scale (sx, sy));
}

MatrixSection::MatrixSection (EditorServices& svc) : services (svc)
{
}

void MatrixSection::wire (std::function<void (int)> resizeForDockHeight)
{
    // Lever reset to closed before its handler exists, so nothing is notified.
    matrixDockToggle.position = matrixDockToggle.target = 0.0f;
    matrixDockToggle.repaint();
    matrixDockToggle.onChange = [this] (bool on) { onLeverChanged (on); };

    matrixDockButton.addMouseListener (&kPressAnimNoBounds, false);
    springButtonImages[0] = ValdrisAssets::get ("SpringButton_Hiding.png");
    springButtonImages[1] = ValdrisAssets::get ("SpringButton_Showing.png");
    editorkit::setSingleImage (matrixDockButton, springButtonImages[isLeverOpen() ? 1 : 0]);
    matrixDockButton.repaint();
    matrixDockButton.onClick = [this] { throwLever(); };

    matrixDock.onHeightChanged = std::move (resizeForDockHeight);
}

void MatrixSection::throwLever()
{
    const float t = matrixDockToggle.position < 0.5f ? 1.0f : 0.0f;
    matrixDockToggle.target = matrixDockToggle.position = t;
    matrixDockToggle.repaint();
    if (matrixDockToggle.onChange)
        matrixDockToggle.onChange (matrixDockToggle.position >= 0.5f);
}

void MatrixSection::onLeverChanged (bool on)
{
    matrixLed.on = on;
    matrixLed.repaint();
    matrixDock.targetHeight = (float) (on ? matrixDock.openHeight : matrixDock.closedHeight);
    matrixDock.startAnimation();
    editorkit::setSingleImageIfValid (matrixDockButton, springButtonImages[isLeverOpen() ? 1 : 0]);
    matrixDockButton.repaint();
}

void MatrixSection::tickActiveChannels()
{
    const int n = services.outputChannelCount();
    if (n != activeChannelsShown)
        activeChannelsShown = n;   // handed to the matrix panel once it exists
}
