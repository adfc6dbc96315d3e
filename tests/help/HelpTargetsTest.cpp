// HELP! Mode target registration: which targets exist for which panels, their geometry at the
// design width and at 100 % size, the matrix grid, and that every key but one has a card.

#include "help/HelpCatalogue.h"
#include "help/HelpTargets.h"
#include <gtest/gtest.h>

namespace
{
using Targets = std::vector<HelpModeOverlay::Target>;

const HelpModeOverlay::Target* byLabel (const Targets& ts, const juce::String& label)
{
    for (auto& t : ts)
        if (t.label == label)
            return &t;
    return nullptr;
}

int countKey (const Targets& ts, const char* key)
{
    int n = 0;
    for (auto& t : ts)
        n += t.key == key ? 1 : 0;
    return n;
}

HelpTargetLayout open (int width, int channels, int taps)
{
    HelpTargetLayout l;
    l.width = width;
    l.dockShown = true;
    l.dockTop = 700;
    l.stripShown = true;
    l.stripTop = 1900;
    l.pedalShown = true;
    l.channels = channels;
    l.taps = taps;
    return l;
}
}

TEST (HelpTargets, CountsFollowThePanelsShown)
{
    HelpTargetLayout closed;
    closed.width = 1100;
    const auto none = buildHelpTargets (closed);
    // 101 main rows less the pedal's 3 knobs and its 6 selector, wave-shape and close rows.
    EXPECT_EQ (none.size(), 92u);
    for (auto* key : { "CHORUS_PEDAL_SPREAD", "PEDAL_FX_CHORUS", "PEDAL_CLOSE", "MATRIX_PAD", "CH_GATE_RANGE",
                       "MATRIX_DELAY_POWER" })
        EXPECT_EQ (countKey (none, key), 0) << key;

    const auto all = buildHelpTargets (open (1100, 16, 24));
    EXPECT_EQ (all.size(), 736u);
    EXPECT_EQ (countKey (all, "MATRIX_PAD"), 384);
    EXPECT_EQ (countKey (all, "LED_CLOUD"), 15);
    EXPECT_EQ (countKey (all, "LED_CLOUD_LFE"), 1);

    auto l = open (1100, 16, 24);
    l.pedalShown = false;
    EXPECT_EQ (buildHelpTargets (l).size(), 736u - 9u);
}

TEST (HelpTargets, ScaledRectanglesAndConcentricPairs)
{
    HelpTargetLayout l;
    l.width = 1100;
    const auto ts = buildHelpTargets (l);
    ASSERT_NE (byLabel (ts, "Undo"), nullptr);
    EXPECT_EQ (byLabel (ts, "Undo")->bounds, juce::Rectangle<int> (145, 0, 41, 33));

    // Outer ring first, inner knob second, over one rectangle.
    for (auto [outer, inner] : { std::pair { "Predelay", "Delay Time Intervals" }, { "LPF", "HPF" },
                                 { "Crossfeed", "Wet/Dry Mix" }, { "Mod/Chorus Rate", "Mod/Chorus Depth" },
                                 { "Tremolo/Vibrato Rate", "Tremolo/Vibrato Depth" } })
    {
        auto* o = byLabel (ts, outer);
        auto* i = byLabel (ts, inner);
        ASSERT_TRUE (o != nullptr && i != nullptr) << outer;
        EXPECT_EQ (o->bounds, i->bounds);
        EXPECT_EQ (o->zone, HelpModeOverlay::Zone::outerRing);
        EXPECT_EQ (i->zone, HelpModeOverlay::Zone::innerCircle);
        EXPECT_LT (o, i);
    }

    for (auto& t : ts)
        EXPECT_NE (t.key, "HELP_MODE") << "the HELP! button passes through and has no target";
}

TEST (HelpTargets, MatrixGridAtDesignWidthAndAtFullSize)
{
    const int dockTop = 700;
    auto ts = buildHelpTargets (open (1651, 2, 2));
    auto* pad = byLabel (ts, "Tap 01 / Channel 1 Pad");
    ASSERT_NE (pad, nullptr);
    EXPECT_EQ (pad->bounds, juce::Rectangle<int> (786, dockTop + 450, 39, 39));
    EXPECT_EQ (byLabel (ts, "Tap 01 Gain")->bounds, juce::Rectangle<int> (786, dockTop + 399, 39, 39));
    EXPECT_EQ (byLabel (ts, "Tap 01 Gain LED")->bounds, juce::Rectangle<int> (795, dockTop + 379, 20, 20));
    EXPECT_EQ (byLabel (ts, "Tap 02 / Channel 2 Pad")->bounds, juce::Rectangle<int> (825, dockTop + 489, 39, 39));

    ts = buildHelpTargets (open (1100, 2, 2));
    EXPECT_EQ (byLabel (ts, "Tap 01 / Channel 1 Pad")->bounds, juce::Rectangle<int> (524, dockTop + 300, 26, 26));

    // One channel and one tap: a single pad and one of each per-tap and per-channel kind.
    ts = buildHelpTargets (open (1651, 1, 1));
    EXPECT_EQ (countKey (ts, "MATRIX_PAD"), 1);
    EXPECT_NE (byLabel (ts, "Tap 01 / Channel 1 Pad"), nullptr);
    for (auto* label : { "Tap 01 Gain", "Tap 01 Gain LED", "Channel 1 Gain", "Channel 1 Gain LED", "Channel 1 Pitch",
                         "Channel 1 Pitch LED", "Tap 01 Pitch", "Tap 01 Pitch LED", "Tap 01 Display",
                         "Channel 1 Nametag" })
        EXPECT_NE (byLabel (ts, label), nullptr) << label;

    // Out-of-range counts are held to the grid's limits.
    EXPECT_EQ (countKey (buildHelpTargets (open (1651, 40, 0)), "MATRIX_PAD"), 16);
}

TEST (HelpTargets, EveryKeyButRetraceHasACard)
{
    for (auto& t : buildHelpTargets (open (1651, 16, 24)))
    {
        if (t.key != "PGFD_RETRACE_CYCLE")
        {
            EXPECT_NE (ValdrisHelp::find (t.key), nullptr) << t.key;
        }
    }
    EXPECT_EQ (tapHelpLabel (0), "Tap 01");
    EXPECT_EQ (tapHelpLabel (23), "Tap 24");
}
