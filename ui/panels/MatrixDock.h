#pragma once

#include "MatrixPanel.h"
#include "ui/PreparedPicture.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

/** The container that slides the matrix panel open and shut below the main surface. It paints the
    matrix background, keeps the panel at its full design height whatever its own height (the
    lower part is simply clipped) and eases its own height towards targetHeight by the clock,
    reporting every step. The owner sets the bounds, both heights and the target, and calls startMoving();
    the dock stops when the target is reached. The background is prepared at the dock's width
    and painting copies it. */
class MatrixDock : public juce::Component,
                   public juce::Timer,
                   public PreparedPictureHolder
{
public:
    MatrixDock();
    ~MatrixDock() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    /** Starts the 16 ms steps towards targetHeight from now, unless already moving (then the
        move simply runs on to the new target). */
    void startMoving();
    /** The background and the panel's pictures for the current theme, then a new layout and a
        repaint; paint calls it when the theme generation moved on. */
    void reloadTheme();
    juce::int64 preparedPictureBytes() const override { return preparedBackground.bytes(); }

    int closedHeight = 0;       // height when closed, device pixels
    int openHeight = 0;         // height when open; the picture's height until the owner sets it
    float currentHeight = 0.0f; // height now (the bounds take lroundf of it)
    float targetHeight = 0.0f;  // height the animation runs to
    kvdui::MatrixPanel panel;
    juce::Image backgroundImage;
    int lastThemeGeneration = 0;

    /** What the dock reports and reads; an empty hook is skipped. */
    struct Hooks
    {
        std::function<void (int height)> onHeightChanged;
        std::function<double()> clock; // milliseconds; empty: the system's high-resolution counter
    };
    Hooks hooks;

private:
    void loadBackground();
    PreparedPicture& background();

    PreparedPicture preparedBackground;
    double lastStepMs = -1.0; // clock time of the last step; negative when at rest

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MatrixDock)
};
