// The matrix dock sliding open and shut in the real editor: on an X display, the heights the
// window shows and when; through a counting peer, what each step of the move costs the renderer.

#include "support/BareXServer.h"
#include "editor/PluginEditor.h"
#include "support/CountingPeer.h"
#include "support/EditorFixture.h"
#include "support/TestHelpers.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <set>
#include <typeinfo>
#include <vector>

namespace dock_slide_test
{

namespace
{
using Editor = KorvaneDelayAudioProcessorEditor;

/** The window a host gives the editor, on the X display: it follows the editor's size and notes
    the dock's height and the time at each paint, i.e. the heights the user sees. */
struct PaintWatchingWindow : juce::Component
{
    explicit PaintWatchingWindow (Editor& e) : editor (e)
    {
        addAndMakeVisible (editor);
        setSize (editor.getWidth(), editor.getHeight());
    }
    void childBoundsChanged (juce::Component*) override { setSize (editor.getWidth(), editor.getHeight()); }
    void paintOverChildren (juce::Graphics&) override
    {
        frames.push_back ({ juce::Time::getMillisecondCounterHiRes(), editor.matrix.matrixDock.getHeight() });
    }

    struct Frame { double ms; int dockHeight; };
    Editor& editor;
    std::vector<Frame> frames;
};

struct DockMoveSeen
{
    double lastHeightAfterMs = 0.0;   // from the throw to the first paint of the final height
    int distinctHeights = 0;          // heights painted, the final one included
    bool reachedTarget = false;
    bool monotonic = true;
};

struct DockSlide : testing_support::OpenEditorFixture
{
    void TearDown() override
    {
        if (window != nullptr)
        {
            window->removeFromDesktop();
            window->removeChildComponent (editor.get());
            window.reset();
        }
        if (counting != nullptr)
        {
            counting->removeFromDesktop();
            counting->removeChildComponent (editor.get());
            counting.reset();
        }
        OpenEditorFixture::TearDown();
    }

    /** The editor at a GUI size in a new window on the display, its first paint done. A new
        window has no paint buffer yet, as one that has rested a few seconds (JUCE lets the buffer
        go after three): the first move after a rest is the one measured. */
    void showOnDisplay (double percent)
    {
        openEditor (juce::AudioChannelSet::create7point1());
        editor->setGuiSizePercent (percent);
        testing_support::allowUndecoratedWindowsOnBareXServer();
        window = std::make_unique<PaintWatchingWindow> (*editor);
        window->addToDesktop (0);
        window->setVisible (true);
        testing_support::pumpUntil ([this] { return ! window->frames.empty(); }, 10000);
        for (int i = 0; i < 3; ++i)
            editor->timerCallback();
        // Lets any paint those ticks asked for land before a move is watched; the checks below
        // hold whether or not one does.
        testing_support::pumpMessages (100);
    }

    /** Throws the lever and follows the paints until the dock's final height has been painted. */
    DockMoveSeen moveDock()
    {
        auto& dock = editor->matrix.matrixDock;
        window->frames.clear();
        const double t0 = juce::Time::getMillisecondCounterHiRes();
        editor->matrix.throwLever();
        const int target = (int) dock.targetHeight;
        testing_support::pumpUntil ([&] { return ! editor->matrix.isDockAnimating() && ! window->frames.empty()
                                                 && window->frames.back().dockHeight == target; }, 10000);
        DockMoveSeen seen;
        std::set<int> heights;
        int previous = -1;
        const bool opening = target > 0;
        for (const auto& f : window->frames)
        {
            heights.insert (f.dockHeight);
            if (previous >= 0 && (opening ? f.dockHeight < previous : f.dockHeight > previous))
                seen.monotonic = false;
            previous = f.dockHeight;
            if (f.dockHeight == target)
            {
                seen.reachedTarget = true;
                seen.lastHeightAfterMs = f.ms - t0;
                break;
            }
        }
        seen.distinctHeights = (int) heights.size();
        return seen;
    }

    std::unique_ptr<PaintWatchingWindow> window;
    std::unique_ptr<testing_support::CountingWindow> counting;
};
} // namespace

TEST_F (DockSlide, OpensAndClosesOnTheDisplayFromRestShowingItsHeightsInOrder)
{
    // Wall-clock figures are printed for a person; the checks hold on any machine, however slow:
    // each move ends at its height, painting heights only in the move's direction.
    for (double percent : { 100.0, 250.0 })
    {
        SCOPED_TRACE (percent);
        showOnDisplay (percent);
        const auto opening = moveDock();
        testing_support::pumpMessages (100);   // a rest between the moves, as a user leaves one
        const auto closing = moveDock();
        std::printf ("[ figures  ] %.0f %%: open shows %d heights, the last after %.0f ms; close %d heights, the last after %.0f ms\n",
                     percent, opening.distinctHeights, opening.lastHeightAfterMs, closing.distinctHeights, closing.lastHeightAfterMs);
        for (const auto* move : { &opening, &closing })
        {
            EXPECT_TRUE (move->reachedTarget);
            EXPECT_TRUE (move->monotonic);
        }
        TearDown();
    }
}

namespace
{
/** The editor in a counting window at a GUI size, 7.1 channels, the channel strip open. */
void showCounting (DockSlide& t, double percent)
{
    t.openEditor (juce::AudioChannelSet::create7point1());
    t.editor->setGuiSizePercent (percent);
    t.counting = std::make_unique<testing_support::CountingWindow> (*t.editor);
    t.counting->addToDesktop (0);
    t.counting->setVisible (true);
    t.editor->chStrip.chStripToggleButton.triggerClick();
    for (int i = 0; i < 3; ++i)
        t.editor->timerCallback();
    t.counting->peer()->flush();
}

/** showCounting with the dock thrown open and settled. */
void showCountingWithDockOpen (DockSlide& t, double percent)
{
    showCounting (t, percent);
    t.editor->matrix.throwLever();
    testing_support::settleDock (*t.editor);
}
} // namespace

TEST_F (DockSlide, KnobPicturesAreCopiedNotResampledWhenRepainted)
{
    // Every dock step repaints the window (it changes size): a knob picture turned or scaled
    // while painting would be resampled at every step. Prepared at the knob's size and angle, a
    // repaint copies it.
    for (double percent : { 100.0, 250.0 })
    {
        SCOPED_TRACE (percent);
        showCountingWithDockOpen (*this, percent);
        auto& panel = editor->matrix.matrixDock.panel;
        panel.tapGainKnobs[0]->setValue (6.0, juce::sendNotification);   // a turned sticker
        auto& peer = *counting->peer();
        peer.flush();

        std::vector<juce::Component*> knobs { &editor->gain.inputGainKnob, &editor->gain.outputGainKnob, &panel.jogWheel, &panel.repeatKnob };
        for (auto* strip : { &panel.tapGainStickers[0], &panel.tapPitchStickers[0], &panel.channelGainStickers[0], &panel.channelPitchStickers[0] })
            knobs.push_back (strip);
        for (auto* knob : knobs)
        {
            SCOPED_TRACE (typeid (*knob).name());
            ASSERT_TRUE (knob->isShowing());
            // The knob alone, painted as its window paints it (at its place, on whole pixels),
            // twice: the first paint after a change may prepare the picture.
            juce::Image canvas (juce::Image::RGB, counting->getWidth(), counting->getHeight(), true);
            const auto at = counting->getLocalPoint (knob, juce::Point<int>());
            juce::int64 scaled = 0;
            for (int pass = 0; pass < 2; ++pass)
            {
                testing_support::CountingRenderer context (canvas, at, juce::RectangleList<int> (knob->getBounds().withPosition (at)));
                juce::Graphics g (context);
                knob->paintEntireComponent (g, false);
                scaled = context.scaledImageDraws;
            }
            EXPECT_EQ (scaled, 0);
        }
        TearDown();
    }
}

TEST_F (DockSlide, AStepThatKeepsTheWindowHeightRepaintsOnlyBelowTheMainPanel)
{
    // Near closed the dock lies within the main panel's height and the window keeps its size:
    // such a step repaints the dock and what moves with it, not the main panel above.
    for (double percent : { 100.0, 250.0 })
    {
        SCOPED_TRACE (percent);
        showCountingWithDockOpen (*this, percent);
        auto& peer = *counting->peer();
        peer.flush();

        auto& dock = editor->matrix.matrixDock;
        const int dockTop = dock.getY();
        // Each step comes 16 ms after the last on the dock's clock, however late the timer runs
        // on a loaded machine: the move passes through its small heights.
        double clockMs = 0.0;
        dock.hooks.clock = [&clockMs] { return clockMs += 16.0; };
        int checkedSteps = 0;
        const auto report = dock.hooks.onHeightChanged;
        dock.hooks.onHeightChanged = [&] (int h)
        {
            const int heightBefore = editor->getHeight();
            peer.flush();
            report (h);
            if (editor->getHeight() != heightBefore)
                return;
            ++checkedSteps;
            const auto area = peer.pendingArea().getBounds();
            if (! area.isEmpty())
            {
                EXPECT_GE (area.getY(), dockTop) << "dock height " << h << ": " << area.toString();
            }
        };
        editor->matrix.throwLever();
        testing_support::settleDock (*editor);
        EXPECT_GT (checkedSteps, 0);
        TearDown();
    }
}
} // namespace dock_slide_test
