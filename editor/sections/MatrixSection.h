#pragma once

#include "editor/EditorServices.h"
#include "ui/LedDot.h"
#include "ui/panels/MatrixDock.h"
#include "ui/QuenloToggle.h"
#include <array>
#include <functional>

namespace editorkit { struct EditorScale; }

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

    /** Starts the dock's 16 ms animation unless it runs already (a running one keeps going). */
    void animateDock();
    bool isDockAnimating() const { return matrixDock.isTimerRunning(); }
    /** The dock's background and the panel's pictures for the current theme. */
    void reloadTheme();

    //==============================================================================
    // Adding, layout and theme, called by the editor in its order.
    /** The lever's, spring button's and dock's handlers, then the spring button (the lever is
        never a child). */
    void addDockButtonTo (juce::Component& parent, std::function<void (int)> resizeForDockHeight);
    /** The LED dot, then the dock, closed, with its open height. */
    void addTo (juce::Component& parent, int dockOpenHeight);
    /** The spring button, then the dock below the main panel across `width`: an open or opening
        dock follows the new scale. Returns the dock's height. */
    int layout (const editorkit::EditorScale&, int width);

    /** The processor's routing matrix into the panel's pads (after a preset or A/B switch). */
    void pushMatrixSnapshot();

    // The tick's matrix steps, in tick order.
    void tickActiveChannels();
    void tickChannelNames (const EditorServices::ChannelLabels&);
    void tickTapCount();
    void tickRepeat();
    void tickPitchQuality();
    void tickReverseSwitch();
    void tickMatrixCells();
    void tickConstTimePitch();

    EditorServices& services;

    juce::ImageButton matrixDockButton;
    std::array<juce::Image, 2> springButtonImages;   // hiding, showing
    QuenloToggle matrixDockToggle;                    // never a child: its position is the dock state
    kvdui::LedDot matrixLed;
    MatrixDock matrixDock;
    juce::uint32 lastMatrixEditMs = 0;
    int activeChannelsShown = -1;
    // The names shown, worked out again when the labels' generation moves.
    std::vector<juce::String> namesShown;
    juce::uint32 namesGenerationShown = ~0u;
    std::vector<std::array<float, 24>> snapshotCells;   // the last snapshot read, kept for its storage
    juce::String matrixHoverOverlayKey;

private:
    void onLeverChanged (bool on);

    JUCE_DECLARE_NON_COPYABLE (MatrixSection)
};
