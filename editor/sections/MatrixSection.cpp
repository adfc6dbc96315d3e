/*
 * Slides a routing panel open and shut with a lever and keeps its controls in step with the
 * parameters. A click on the spring button flips the lever, whose handler sets the LED and the
 * dock's target height and starts the animation; the dock's height hook leads to the resize
 * callback given to wire. In the other direction, the tick methods read parameters and the routing
 * snapshot through services, and several of them hold back while the user drags or has just
 * edited. Clicks do nothing until wire has run, and layout relies on the closed height set by
 * addTo.
 */
#include "editor/sections/MatrixSection.h"
#include "editor/sections/SectionKit.h"
#include "ui/ValdrisAssets.h"
#include "params/ParameterIds.h"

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
    // The lever was closed just above, so this picks index 0, the hiding picture.
    editorkit::setSingleImage (matrixDockButton, springButtonImages[isLeverOpen() ? 1 : 0]);
    matrixDockButton.repaint();
    matrixDockButton.onClick = [this] { throwLever(); };

    matrixDock.hooks.onHeightChanged = std::move (resizeForDockHeight);
}

// Writes position and target together, so the lever has no distance left to travel: 0 becomes 1,
// and 1 becomes 0.
void MatrixSection::throwLever()
{
    const float t = matrixDockToggle.position < 0.5f ? 1.0f : 0.0f;
    matrixDockToggle.target = matrixDockToggle.position = t;
    matrixDockToggle.repaint();
    // Called only once position is final, because onLeverChanged chooses the button picture
    // through isLeverOpen. The test covers a throw before wire, when calling an empty handler
    // would throw.
    if (matrixDockToggle.onChange)
        matrixDockToggle.onChange (matrixDockToggle.position >= 0.5f);
}

void MatrixSection::onLeverChanged (bool on)
{
    matrixLed.on = on;
    matrixLed.repaint();
    // The target must be set before animateDock starts the movement towards it.
    matrixDock.targetHeight = (float) (on ? matrixDock.openHeight : matrixDock.closedHeight);
    animateDock();
    editorkit::setSingleImageIfValid (matrixDockButton, springButtonImages[isLeverOpen() ? 1 : 0]);
    matrixDockButton.repaint();
}

void MatrixSection::animateDock()
{
    matrixDock.startMoving();
}

void MatrixSection::reloadTheme()
{
    matrixDock.reloadTheme();
}

// Has no edit guard of its own: tickMatrixCells adds one, while a direct call replaces the pads at
// once.
void MatrixSection::pushMatrixSnapshot()
{
    int channels = 0, taps = 0;
    services.matrixSnapshot (snapshotCells, channels, taps);   // reuses its storage tick after tick
    // The store has rows only from the first prepareToPlay on: before it (a host that opens the
    // editor first) the dock still shows the layout's channels, their pads from the parameters.
    channels = juce::jmax (channels, services.activeChannelCount());
    // The larger count wins: 0 stored rows with 6 layout channels give 6, 8 stored rows with 6
    // give 8.
    matrixDock.panel.setSnapshot (snapshotCells, channels, taps);
}

void MatrixSection::tickActiveChannels()
{
    const int n = services.outputChannelCount();
    if (n != activeChannelsShown)
    {
        matrixDock.panel.setActiveChannels (n);
        activeChannelsShown = n;
    }
}

// The list of names is rebuilt only when the generation differs, but the panel is handed the kept
// list on every call.
void MatrixSection::tickChannelNames (const EditorServices::ChannelLabels& labels)
{
    if (labels.generation != namesGenerationShown)
    {
        namesShown = labels.shown();
        namesGenerationShown = labels.generation;
    }
    matrixDock.panel.setChannelNames (namesShown);
}

void MatrixSection::tickTapCount()
{
    if (! services.hasParameter (ParameterIds::numTaps))
        return;
    const int t = (int) services.rawValue (ParameterIds::numTaps);
    // Compared with the panel's own count, so a change made there is noticed as well.
    if (t != matrixDock.panel.numTaps)
        matrixDock.panel.setNumTaps (t);
}

// Stays away during a drag, so the tick doesn't pull the value from under the user's hand.
void MatrixSection::tickRepeat()
{
    auto& panel = matrixDock.panel;
    if (! services.hasParameter (ParameterIds::repeater) || panel.repeatDragging)
        return;
    // The cast drops the fraction before the clamp: 3.9 gives 3, 0 gives 1 and 20 gives 16. The
    // pitch quality below rounds instead, so 1.6 gives 2.
    const int r = juce::jlimit (1, 16, (int) services.rawValue (ParameterIds::repeater));
    if (r == panel.repeatValue)
        return;
    panel.repeatValue = r;
    panel.repeatPrevDragValue = panel.repeatDragValue = (double) r;
    panel.repeatShownValue = r;
    panel.updateRepeatVisual();
}

void MatrixSection::tickPitchQuality()
{
    if (! services.hasParameter (ParameterIds::pitchQuality) || matrixDock.panel.pitchQualityDragging)
        return;
    matrixDock.panel.setPitchQualityStepInternal (juce::jlimit (0, 2, (int) std::lroundf (services.rawValue (ParameterIds::pitchQuality))), false);
}

void MatrixSection::tickReverseSwitch()
{
    auto& panel = matrixDock.panel;
    if (! services.hasParameter (ParameterIds::reverse) || withinMatrixEditGuard())
        return;
    const bool on = services.rawValue (ParameterIds::reverse) > 0.5f;
    panel.reverseOn = on;
    // No notification, so showing the parameter's state doesn't run the switch's own handlers as
    // if the user had clicked.
    panel.reverseSwitch.setToggleState (on, juce::dontSendNotification);
    editorkit::setCentred (panel.reverseLed, on ? panel.reverseLedOnImage : panel.reverseLedOffImage);
}

// Leaves a fresh edit on screen rather than overwriting it with a snapshot that may not hold it
// yet. After an edit at 1000 ms, calls up to 1120 are skipped and 1121 pushes again.
void MatrixSection::tickMatrixCells()
{
    if (withinMatrixEditGuard())
        return;
    pushMatrixSnapshot();
}

void MatrixSection::tickConstTimePitch()
{
    if (services.hasParameter (ParameterIds::pitchConstTime))
        matrixDock.panel.setConstTimeSwitch (services.rawValue (ParameterIds::pitchConstTime) >= 0.5f);
}

//==============================================================================
void MatrixSection::addDockButtonTo (juce::Component& parent, std::function<void (int)> resizeForDockHeight)
{
    wire (std::move (resizeForDockHeight));
    // The spring button is added after its wiring set its picture.
    editorkit::addVisible (parent, matrixDockButton);
}

void MatrixSection::addTo (juce::Component& parent, int dockOpenHeight)
{
    editorkit::addVisible (parent, matrixLed);
    matrixLed.onColour = juce::Colours::limegreen;
    matrixLed.on = false;
    matrixLed.repaint();

    auto& dock = matrixDock;
    editorkit::addVisible (parent, dock);
    dock.closedHeight = 0;
    dock.openHeight = dockOpenHeight;
    dock.currentHeight = dock.targetHeight = 0.0f;
    dock.setBounds (dock.getX(), dock.getY(), dock.getWidth(), 0);
    // Called by hand because setBounds runs resized only when the size changes, and the dock may
    // already have height 0.
    dock.resized();
}

int MatrixSection::layout (const editorkit::EditorScale& sc, int width)
{
    editorkit::placeL (matrixDockButton, sc, "matrixDockButton");

    auto& dock = matrixDock;
    const int dockTopPx = sc.L (612);
    const int openPx = sc.L (ValdrisDesign::kMatrixPanelHeight);
    dock.openHeight = openPx;
    // An open or opening dock follows the new scale; a resting open dock takes the new open
    // height at once, so a bigger GUI size leaves no band below the old dock height.
    if (dock.targetHeight > (float) dock.closedHeight + 1.0f)
        dock.targetHeight = (float) openPx;
    // With an open height of 300, a moving dock at 200 stays at 200 and one at 400 is cut to 300,
    // while a resting dock goes straight to 300. Heights within one pixel of closed are left
    // alone.
    if (dock.currentHeight > (float) dock.closedHeight + 1.0f)
        dock.currentHeight = isDockAnimating() ? juce::jmin ((float) openPx, dock.currentHeight) : (float) openPx;
    dock.setBounds (dock.getX(), dock.getY(), dock.getWidth(), (int) std::lroundf (dock.currentHeight));
    dock.resized();
    const int dockH = juce::jlimit (0, openPx, dock.getHeight());
    // An open lever keeps the dock visible even at height 0, as at the start of opening.
    dock.setVisible (dockH > 0 || isLeverOpen());
    dock.setBounds (0, dockTopPx, width, dockH);
    return dockH;
}
