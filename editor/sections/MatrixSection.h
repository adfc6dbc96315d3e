#pragma once

#include "editor/EditorServices.h"
#include "ui/MatrixWidgets.h"
#include "ui/StickyButtons.h"
#include <array>
#include <functional>

/** Stands in for the matrix dock until it exists: slides open and shut with the dock's own
    easing, paints the matrix background and holds an empty panel. */
class MatrixDockStandIn : public juce::Component,
                          private juce::Timer
{
public:
    MatrixDockStandIn();
    ~MatrixDockStandIn() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    /** Starts the 16 ms animation unless it runs already (a running one keeps going). */
    void startAnimation() { if (! isTimerRunning()) startTimer (16); }
    bool isAnimating() const { return isTimerRunning(); }

    /** Re-fetches the background (and the panel's pictures once the panel exists). */
    void reloadThemeImages();

    int closedHeight = 0;
    int openHeight = 0;
    float currentHeight = 0.0f;
    float targetHeight = 0.0f;
    juce::Component panel;
    juce::Image backgroundImage;
    int lastThemeGeneration = 0;
    std::function<void (int height)> onHeightChanged;
};

/** The matrix dock below the main panel, its lever state, the spring button that throws it and
    the LED dot beside it. */
class MatrixSection
{
public:
    explicit MatrixSection (EditorServices&);

    /** Installs the lever, spring-button and dock-height handlers; `resizeForDockHeight` is the
        editor's resize to a dock height (-1: from the lever). */
    void wire (std::function<void (int)> resizeForDockHeight);

    bool isLeverOpen() const noexcept { return matrixDockToggle.position >= 0.5f; }
    /** The spring button: the lever jumps to the other side and reports at once. */
    void throwLever();

    /** Within 120 ms of the user's last matrix edit (unsigned 32-bit difference). */
    bool withinMatrixEditGuard() const { return services.nowMs() - lastMatrixEditMs < 121u; }

    // The panel's refreshes, run by the tick, arrive with the matrix panel.
    void tickActiveChannels();
    void tickChannelNames() {}
    void tickTapCount() {}
    void tickRepeat() {}
    void tickPitchQuality() {}
    void tickReverseSwitch() {}
    void tickMatrixCells() {}
    void tickConstTimePitch() {}

    EditorServices& services;

    juce::ImageButton matrixDockButton;
    std::array<juce::Image, 2> springButtonImages;   // hiding, showing
    QuenloToggle matrixDockToggle;                    // never a child: its position is the dock state
    kvdui::LedDot matrixLed;
    MatrixDockStandIn matrixDock;
    juce::uint32 lastMatrixEditMs = 0;
    int activeChannelsShown = -1;
    juce::String matrixHoverOverlayKey;

private:
    void onLeverChanged (bool on);

    JUCE_DECLARE_NON_COPYABLE (MatrixSection)
};
