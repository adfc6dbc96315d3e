// HELP! Mode target registration: which targets exist for which panels, their geometry at the
// design width and at 100 % size, that they follow the design rows of their controls, the matrix
// grid, and that every key but one has a card.

#include "help/HelpCatalogue.h"
#include "help/HelpTargets.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace help_targets_test
{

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

    // Every panel open but the pedal (which covers some of these, see below).
    auto l = open (1100, 16, 24);
    l.pedalShown = false;
    const auto all = buildHelpTargets (l);
    EXPECT_EQ (all.size(), 736u - 9u);
    EXPECT_EQ (countKey (all, "MATRIX_PAD"), 384);
    EXPECT_EQ (countKey (all, "LED_CLOUD"), 15);
    EXPECT_EQ (countKey (all, "LED_CLOUD_LFE"), 1);
}

namespace
{
/** The area the targets of one label cover, and the same areas compared. */
juce::RectangleList<int> areaOf (const Targets& ts, const juce::String& label)
{
    juce::RectangleList<int> area;
    for (auto& t : ts)
        if (t.label == label)
            area.add (t.bounds);
    return area;
}

bool sameArea (const juce::RectangleList<int>& a, const juce::RectangleList<int>& b)
{
    auto aLessB = a, bLessA = b;
    aLessB.subtract (b);
    bLessA.subtract (a);
    return aLessB.isEmpty() && bLessA.isEmpty();
}
} // namespace

// The shown pedal lies over the Epoxy knobs, the dynamics switch, part of the PGFD cloud and of
// the meter window, and takes the mouse there: each of those answers only where it is still
// seen, and over the pedal only the pedal's own controls answer. At every size.
TEST (HelpTargets, ThePedalCoversWhatLiesBeneathIt)
{
    const juce::StringArray pedalsOwn { "FX Pedal Spread", "FX Pedal Delay", "FX Pedal Depth", "Pedal Chorus Select",
                                        "Pedal Mod Select", "Pedal Tremolo Select", "Pedal Vibrato Select",
                                        "Pedal Wave Shape", "Pedal Close" };

    for (int width : { 826, 1100, 1651, 4128 })
    {
        SCOPED_TRACE ("width " + std::to_string (width));
        // The dock and the strip below the main panel, as the editor lays them out.
        auto shownLayout = open (width, 16, 24);
        shownLayout.dockTop = width / 2;
        shownLayout.stripTop = 2 * width;
        auto hidden = shownLayout;
        hidden.pedalShown = false;
        const auto without = buildHelpTargets (hidden);
        const auto with = buildHelpTargets (shownLayout);

        const float s = (float) width / 1651.0f;
        const auto& face = ValdrisDesign::get (ValdrisDesign::kMainWindow, "pedalBackground");
        const juce::Rectangle<int> pedal (juce::roundToInt ((float) face.x * s), juce::roundToInt ((float) face.y * s),
                                          juce::roundToInt ((float) face.w * s), juce::roundToInt ((float) face.h * s));

        juce::StringArray labels;
        for (auto& t : with)
            labels.addIfNotAlreadyThere (t.label);
        for (auto& t : without)
            labels.addIfNotAlreadyThere (t.label);

        for (auto& label : labels)
        {
            const auto shown = areaOf (with, label);
            if (pedalsOwn.contains (label))
            {
                EXPECT_TRUE (pedal.contains (shown.getBounds())) << label;
                continue;
            }

            auto expected = areaOf (without, label);
            expected.subtract (pedal);
            EXPECT_TRUE (sameArea (shown, expected)) << label << " answers over " << shown.getBounds().toString();
        }

        // What is covered in full is gone; what is covered in part answers where it is seen.
        for (auto* key : { "EPOXY_THRESH", "EPOXY_LINK", "UMBRELLA_LED", "EPOXY_AUTO_REL_LED", "DYNAMICS_POWER" })
            EXPECT_EQ (countKey (with, key), 0) << key;
        EXPECT_EQ (countKey (with, "LED_CLOUD"), 11);
        EXPECT_FALSE (areaOf (with, "Multichannel Meter Window").isEmpty());

        // A ring or an inner knob cannot be cut: none lies under the pedal.
        for (auto& t : with)
        {
            if (t.zone != HelpModeOverlay::Zone::wholeRect)
            {
                EXPECT_FALSE (t.bounds.intersects (pedal)) << t.label;
            }
        }
    }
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

namespace
{
/** Copies of the design tables, whose rows a test can move. */
struct DesignCopy
{
    using Rows = std::vector<ValdrisDesign::Rect>;
    Rows mainWindow { std::begin (ValdrisDesign::kMainWindow), std::end (ValdrisDesign::kMainWindow) };
    Rows topBar { std::begin (ValdrisDesign::kTopBar), std::end (ValdrisDesign::kTopBar) };
    Rows matrixPanel { std::begin (ValdrisDesign::kMatrixPanel), std::end (ValdrisDesign::kMatrixPanel) };
    Rows channelStrip { std::begin (ValdrisDesign::kChannelStrip), std::end (ValdrisDesign::kChannelStrip) };

    HelpDesignTables tables() const
    {
        return { { mainWindow.data(), mainWindow.size() }, { topBar.data(), topBar.size() },
                 { matrixPanel.data(), matrixPanel.size() }, { channelStrip.data(), channelStrip.size() } };
    }

    /** Moves the row `id` of one table; false if the table has no such row. */
    static bool move (Rows& table, const char* id, int dx, int dy)
    {
        for (auto& r : table)
            if (juce::String (r.id) == id)
            {
                r.x += dx;
                r.y += dy;
                return true;
            }
        return false;
    }
};
} // namespace

// A target is read from the design row its control is laid out from: moving the row moves the
// target with it (both targets of a concentric knob, a target made from two rows when both
// move), in each panel, and no other target moves.
TEST (HelpTargets, TargetsFollowTheirDesignRows)
{
    using Rows = DesignCopy::Rows;
    const struct
    {
        Rows DesignCopy::*table;
        std::vector<const char*> ids;
        std::vector<const char*> labels;
    } cases[] = {
        { &DesignCopy::mainWindow, { "feedbackKnob" }, { "Feedback" } },
        { &DesignCopy::mainWindow, { "crossfeedMixKnob" }, { "Crossfeed", "Wet/Dry Mix" } },
        { &DesignCopy::mainWindow, { "pedalWaveDisplay", "pedalWaveButton" }, { "Pedal Wave Shape" } },
        { &DesignCopy::topBar, { "nameDisplay" }, { "Latest Preset Display" } },
        { &DesignCopy::matrixPanel, { "repeatKnob" }, { "Repeat" } },
        { &DesignCopy::matrixPanel, { "pitchQualityFader.HiQ", "pitchQualityFader.LoQ" }, { "Pitch Quality Fader" } },
        { &DesignCopy::channelStrip, { "gateRangeKnob" }, { "Gate Range" } },
        { &DesignCopy::channelStrip, { "eqBand2" }, { "EQ Band 2 Frequency", "EQ Band 2 Gain" } },
    };

    // At the design width a design pixel is an editor pixel, so a target moves exactly as far.
    const auto layout = open (1651, 2, 2);
    const auto before = buildHelpTargets (layout);
    const int dx = 37, dy = -23;

    for (auto& c : cases)
    {
        const juce::String name = c.ids.front();
        DesignCopy design;
        for (auto* id : c.ids)
            ASSERT_TRUE (design.move (design.*c.table, id, dx, dy)) << id;

        const auto after = buildHelpTargets (layout, design.tables());
        ASSERT_EQ (after.size(), before.size()) << name;
        size_t moved = 0;
        for (size_t i = 0; i < after.size(); ++i)
        {
            const bool ofTheRow = std::any_of (c.labels.begin(), c.labels.end(),
                                               [&] (const char* label) { return before[i].label == label; });
            moved += ofTheRow ? 1 : 0;
            const auto expected = ofTheRow ? before[i].bounds.translated (dx, dy) : before[i].bounds;
            EXPECT_EQ (after[i].bounds.toString(), expected.toString()) << name << ": " << before[i].label;
        }
        EXPECT_EQ (moved, c.labels.size()) << name;
    }
}
} // namespace help_targets_test
