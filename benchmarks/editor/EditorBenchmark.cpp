// The editor's cost on the message thread, figures only. The editor lives on the desktop through
// a counting window peer: every area the editor asks to repaint is recorded, and the peer paints
// those areas into an off-screen picture at 60 Hz, as a real window's repaint timer does. The
// real message loop runs the editor's own tick and the dock's animation.
//
//   ValdrisEditorBench [--seconds S] [--smoke] [--only idle|meters|tick|dock|construction]
//
// --only runs one kind of figure (the others print as 0), so that a profiler sees only it.
// Per GUI size (50, 100, 250 %) and panel state (dock and strip closed, both open):
//   idle CPU    message-thread CPU time per second with nothing changing
//   idle px     pixels repainted per editor tick with nothing changing
//   meters CPU / px   the same with 16 output meters moving
// and per GUI size: the dock's open and close durations, the heights painted, message-thread CPU, the pixels
// repainted and the pictures drawn scaled per tick while it moves, and what the prepared pictures
// hold in memory. Last, the editor's construction (and destruction, which empties the picture
// cache, so every construction decodes its pictures).

#include "benchmarks/BenchOptions.h"
#include "editor/PluginEditor.h"
#include "support/CountingPeer.h"
#include "support/EditorFixture.h"
#include "support/TestHelpers.h"
#include "ui/ValdrisAssets.h"
#if __has_include("ui/PreparedPicture.h")
 #include "ui/PreparedPicture.h"
#endif
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <set>

namespace juce
{
// JUCE's Linux message loop step (external linkage in its messaging code): dispatches one event,
// waiting in poll when none is pending.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using Editor = KorvaneDelayAudioProcessorEditor;
using CountingPeer = testing_support::CountingPeer;
using Window = testing_support::CountingWindow;

double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + 1.0e-9 * (double) ts.tv_nsec;
}

double wallSeconds() { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

/** Flushes the peer at 60 Hz and counts the editor's ticks by its own timer's rate. When given a
    set, it notes the dock heights its paints show. */
struct Painter : juce::Timer
{
    explicit Painter (Window& w) : window (w) { startTimerHz (60); }
    void timerCallback() override
    {
        if (auto* p = window.peer())
            if (p->flush() > 0 && heightsShown != nullptr && dock != nullptr)
                heightsShown->insert (dock->getHeight());
    }
    Window& window;
    std::set<int>* heightsShown = nullptr;
    const juce::Component* dock = nullptr;
};

/** Drives the processor's published meter levels: 16 channels moving. */
struct MeterMover : juce::Timer
{
    explicit MeterMover (KorvaneDelayAudioProcessor& p) : proc (p) {}
    void timerCallback() override
    {
        phase += 0.37;
        for (int ch = 0; ch < 16; ++ch)
            proc.published.meterLevels[(size_t) ch].store ((float) (0.5 + 0.45 * std::sin (phase + 0.4 * ch)), std::memory_order_relaxed);
    }
    KorvaneDelayAudioProcessor& proc;
    double phase = 0.0;
};

struct Figures { double cpuPerSecond = 0.0, pixelsPerTick = 0.0; };

/** Runs the message loop for about `seconds` the way an application's loop runs: blocked in poll
    until an event comes. runDispatchLoopUntil polls with a 1 ms sleep on Linux, ~1000 wake-ups a
    second that an application does not pay and that would show as the editor's. It returns after
    the first event past the end (the 60 Hz painter posts one at least every 17 ms): callers measure
    the elapsed time themselves. */
void runLikeTheApplication (double seconds)
{
    const double end = wallSeconds() + seconds;
    while (wallSeconds() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

/** Runs the message loop for `seconds`, returning CPU per second and pixels per editor tick. */
Figures measure (Window& w, double seconds)
{
    auto* peer = w.peer();
    peer->flush();
    const auto paintedBefore = peer->painted;
    if (peer->trace) std::printf ("-- measure %d x %d\n", w.getWidth(), w.getHeight());
    const double c0 = threadCpuSeconds(), t0 = wallSeconds();
    runLikeTheApplication (seconds);
    peer->flush();
    const double c1 = threadCpuSeconds(), t1 = wallSeconds();
    const double ticks = (t1 - t0) * 1000.0 / 33.0; // the editor ticks every 33 ms
    return { (c1 - c0) / (t1 - t0), (double) (peer->painted - paintedBefore) / ticks };
}

struct DockMove { double seconds = 0.0, pixelsPerTick = 0.0, scaledPerTick = 0.0, cpuSeconds = 0.0; int heights = 0; };

/** Lever thrown; the seconds until the dock settles, the pixels per editor tick meanwhile and the
    pictures drawn scaled (resampled while painting) per tick. */
DockMove timeDock (Window& w, Editor& e, Painter& painter)
{
    auto* peer = w.peer();
    peer->flush();
    std::set<int> heights;
    painter.heightsShown = &heights;
    painter.dock = &e.matrix.matrixDock;
    const auto before = peer->painted;
    const auto scaledBefore = peer->scaledImageDraws;
    const double c0 = threadCpuSeconds(), t0 = wallSeconds();
    e.matrix.throwLever();
    while (e.matrix.isDockAnimating() && wallSeconds() - t0 < 30.0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    const double t1 = wallSeconds();
    if (peer->flush() > 0)
        heights.insert (e.matrix.matrixDock.getHeight());
    painter.heightsShown = nullptr;
    const double ticks = juce::jmax (1.0, (t1 - t0) * 1000.0 / 33.0);
    return { t1 - t0, (double) (peer->painted - before) / ticks, (double) (peer->scaledImageDraws - scaledBefore) / ticks,
             threadCpuSeconds() - c0, (int) heights.size() };
}

juce::int64 preparedPictureBytes (juce::Component& c)
{
    juce::int64 bytes = 0;
#if __has_include("ui/PreparedPicture.h")
    if (auto* p = dynamic_cast<PreparedPictureHolder*> (&c))
        bytes += p->preparedPictureBytes();
#endif
    for (auto* child : c.getChildren())
        bytes += preparedPictureBytes (*child);
    return bytes;
}
} // namespace

int main (int argc, char** argv)
{
    const auto options = bench::parseOptions (argc, argv);
    const double seconds = options.smoke ? 0.2 : std::min (options.seconds, 3.0);
    const juce::String only (options.only);
    const auto wants = [&only] (const char* figure) { return only.isEmpty() || juce::String (figure).contains (only); };
    juce::ScopedJuceInitialiser_GUI gui;

    std::printf ("\n== Editor on the message thread (counting window peer, painted at 60 Hz, %.1f s per figure) ==\n", seconds);
    std::printf ("CPU: message-thread CPU seconds per second, in %% of a core; px/tick: pixels repainted per 33 ms editor tick\n");
    std::printf ("%-6s %-14s %10s %12s %12s %12s\n", "size", "panels", "idle CPU", "idle px/tick", "meters CPU", "meters px/tick");

    auto processor = testing_support::makeProcessor();
    testing_support::setMainLayout (*processor, juce::AudioChannelSet::discreteChannels (16));
    ValdrisAssets::chooseTheme (0);

    std::vector<std::string> dockLines;
    std::vector<double> tickMicroseconds;
    for (double percent : { 50.0, 100.0, 250.0 })
    {
        std::unique_ptr<Editor> editor (dynamic_cast<Editor*> (processor->createEditor()));
        editor->setGuiSizePercent (percent);
        Window window (*editor);
        window.addToDesktop (0);
        window.setVisible (true);
        Painter painter (window);
        MeterMover mover (*processor);

        for (bool open : { false, true })
        {
            if (open)
            {
                editor->chStrip.chStripToggleButton.triggerClick();
                editor->matrix.throwLever();
                testing_support::settleDock (*editor);
            }
            // Silence, and the meters' peak holds cleared as the meter-clear button does.
            for (auto& level : processor->published.meterLevels)
                level.store (0.0f);
            editor->meters.clearMetersImmediate();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (options.smoke ? 50 : 1500);
            const auto idle = wants ("idle") ? measure (window, seconds) : Figures {};
            mover.startTimerHz (30);
            const auto moving = wants ("meters") ? measure (window, seconds) : Figures {};
            mover.stopTimer();
            std::printf ("%-6.0f %-14s %9.2f%% %12.0f %11.2f%% %12.0f\n", percent, open ? "dock+strip" : "closed",
                         100.0 * idle.cpuPerSecond, idle.pixelsPerTick, 100.0 * moving.cpuPerSecond, moving.pixelsPerTick);
        }

        // The tick alone, called by hand with nothing changing (dock and strip open).
        {
            const int n = ! wants ("tick") ? 1 : std::getenv ("EDITOR_BENCH_TICKS_ONLY") != nullptr ? 20000 : (options.smoke ? 10 : 300);
            const double c0 = threadCpuSeconds();
            for (int i = 0; i < n; ++i)
                editor->timerCallback();
            // Not asked for: one tick still runs (the dock figures start from a ticked editor), and
            // prints as 0 like the other figures left out.
            tickMicroseconds.push_back (wants ("tick") ? 1.0e6 * (threadCpuSeconds() - c0) / n : 0.0);
            window.peer()->flush();
        }

        for (auto& level : processor->published.meterLevels)
            level.store (0.0f);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (options.smoke ? 50 : 1000);
        const bool dock = wants ("dock");
        const auto closing = dock ? timeDock (window, *editor, painter) : DockMove {};
        const auto opening = dock ? timeDock (window, *editor, painter) : DockMove {};
        char line[400];
        std::snprintf (line, sizeof (line), "%-6.0f dock opens in %.2f s (%d heights shown, %.0f ms CPU, %.0f px/tick, %.0f scaled draws/tick), closes in %.2f s (%d heights, %.0f ms CPU, %.0f px/tick, %.0f scaled draws/tick); prepared pictures %.1f MB",
                       percent, opening.seconds, opening.heights, 1.0e3 * opening.cpuSeconds, opening.pixelsPerTick, opening.scaledPerTick,
                       closing.seconds, closing.heights, 1.0e3 * closing.cpuSeconds, closing.pixelsPerTick, closing.scaledPerTick,
                       (double) preparedPictureBytes (window) / (1024.0 * 1024.0));
        dockLines.push_back (line);
        painter.stopTimer();
        window.removeFromDesktop();
        window.removeChildComponent (editor.get());
    }
    for (auto& l : dockLines)
        std::printf ("%s\n", l.c_str());
    std::printf ("the editor tick alone, nothing changing, dock and strip open: %.0f / %.0f / %.0f us at 50 / 100 / 250 %%\n",
                 tickMicroseconds[0], tickMicroseconds[1], tickMicroseconds[2]);

    // Construction as a host opens the editor: not on the desktop yet, at the default size.
    if (wants ("construction"))
    {
        const int n = options.smoke ? 2 : 20;
        std::vector<double> build, teardown;
        for (int i = 0; i < n; ++i)
        {
            const double c0 = threadCpuSeconds();
            std::unique_ptr<Editor> editor (dynamic_cast<Editor*> (processor->createEditor()));
            const double c1 = threadCpuSeconds();
            editor.reset();
            build.push_back (c1 - c0);
            teardown.push_back (threadCpuSeconds() - c1);
        }
        std::sort (build.begin(), build.end());
        std::sort (teardown.begin(), teardown.end());
        std::printf ("editor construction: median %.1f ms, fastest %.1f ms CPU (%d editors; destruction median %.1f ms)\n",
                     1.0e3 * build[build.size() / 2], 1.0e3 * build.front(), n, 1.0e3 * teardown[teardown.size() / 2]);
    }
    return 0;
}
