#include "MatrixDock.h"
#include "ui/PreparedImageComponent.h"
#include "ui/ValdrisAssets.h"
#include "ui/ValdrisDesign.h"
#include <cmath>

namespace
{
constexpr float kCanvasWidth = (float) ValdrisDesign::kCanvasWidth;
constexpr float kCanvasHeight = (float) ValdrisDesign::kMatrixPanelHeight;
} // namespace

MatrixDock::MatrixDock()
{
    addAndMakeVisible (panel);
    setInterceptsMouseClicks (true, true);
    lastThemeGeneration = gThemeGen.load();
    loadBackground();
    if (backgroundImage.isValid())
        openHeight = backgroundImage.getHeight();
}

MatrixDock::~MatrixDock() = default;

void MatrixDock::loadBackground()
{
    backgroundImage = ValdrisAssets::get ("MatrixUI_BG.png");
    setOpaque (backgroundImage.isValid());
}

void MatrixDock::reloadTheme()
{
    lastThemeGeneration = gThemeGen.load();
    loadBackground();
    panel.reloadThemeImages();
    resized();
    repaint();
    panel.repaint();
}

void MatrixDock::resized()
{
    // The panel keeps the aspect of the design canvas; a lower dock clips its lower part.
    const float w = (float) getWidth();
    panel.setBounds (0, 0, getWidth(), (int) std::lround (w / kCanvasWidth * kCanvasHeight));
    background(); // prepared here, once per width and theme, not while painting
}

void MatrixDock::startMoving()
{
    if (isTimerRunning())
        return;
    lastStepMs = hooks.clock ? hooks.clock() : juce::Time::getMillisecondCounterHiRes();
    startTimer (16);
}

void MatrixDock::timerCallback()
{
    // Each 16 ms leaves 80 % of the distance. Started by startMoving, the steps follow the clock:
    // a late callback (a slow paint, a busy machine) takes the steps it missed at once and an
    // early one a part of a step (a quarter at least), so the move lasts the same time at any
    // size. Driven by hand (the timer started directly), each callback is one step.
    double steps = 1.0;
    if (lastStepMs >= 0.0)
    {
        const double now = hooks.clock ? hooks.clock() : juce::Time::getMillisecondCounterHiRes();
        steps = juce::jlimit (0.25, 64.0, (now - lastStepMs) / 16.0); // calls in a tight loop still move
        lastStepMs = now;
    }
    const float fraction = steps == 1.0 ? 0.2f : 1.0f - (float) std::pow (0.8, steps);
    currentHeight += (targetHeight - currentHeight) * fraction;
    // The last 0.8 design pixels are skipped, in device pixels at this size: the move takes the
    // same 32 steps (about half a second) at every GUI size instead of more at a bigger one.
    const float designScale = getWidth() > 0 ? (float) getWidth() / kCanvasWidth : 1.0f;
    if (std::abs (targetHeight - currentHeight) < 0.8f * designScale)
    {
        currentHeight = targetHeight;
        stopTimer();
        lastStepMs = -1.0;
    }
    const int h = (int) std::lround (currentHeight);
    setBounds (getX(), getY(), getWidth(), h);
    resized();
    if (hooks.onHeightChanged)
        hooks.onHeightChanged (h);
}

void MatrixDock::paint (juce::Graphics& g)
{
    if (gThemeGen.load() != lastThemeGeneration)
        reloadTheme();

    if (! backgroundImage.isValid())
    {
        g.fillAll (juce::Colours::transparentBlack);
        return;
    }
    if (g.getClipBounds().isEmpty())
        return;

    PreparedImageComponent::drawPreparedAt (g, *this, background(), 0, 0);
}

PreparedPicture& MatrixDock::background()
{
    // The picture spans the panel's full design height whatever the dock's own height.
    const float iw = (float) backgroundImage.getWidth(), ih = (float) backgroundImage.getHeight();
    const float w = (float) getWidth(), h = w / kCanvasWidth * kCanvasHeight;
    const auto t = (iw > 0.0f && ih > 0.0f) ? juce::AffineTransform::scale (w / iw, h / ih) : juce::AffineTransform();
    preparedBackground.prepare (backgroundImage, getWidth(), (int) std::ceil (h), t);
    return preparedBackground;
}
