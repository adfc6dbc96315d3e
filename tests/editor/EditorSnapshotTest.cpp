// Pictures of the whole editor, written next to the test binary (editor-snapshots/*.png) for a
// person to look at: the three themes at 50, 100 and 250 % with the dock and the strip open.

#include "support/EditorFixture.h"
#include "support/Snapshots.h"
#include "support/TestHelpers.h"
#include "ui/ValdrisAssets.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>

namespace editor_snapshot_test
{

namespace
{
using Editor = KorvaneDelayAudioProcessorEditor;

juce::String snapshotPath (const juce::String& name) { return "editor-snapshots/" + name + ".png"; }

void writeSnapshot (Editor& e, const juce::String& name)
{
    const auto image = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
    ASSERT_EQ (image.getWidth(), e.getWidth());
    ASSERT_EQ (image.getHeight(), e.getHeight());
    ASSERT_TRUE (testing_support::writeSnapshotPng (image, snapshotPath (name)));
}

/** Opens an editor at a GUI size with both panels open (settled) and the pedal as asked. */
std::unique_ptr<Editor> openEditor (KorvaneDelayAudioProcessor& p, double percent, bool panels, bool pedal)
{
    std::unique_ptr<Editor> e (dynamic_cast<Editor*> (p.createEditor()));
    e->setGuiSizePercent (percent);
    if (panels)
    {
        e->chStrip.chStripToggleButton.triggerClick();
        e->matrix.throwLever();
        testing_support::pumpUntil ([&e] { return e->chStrip.chStripVisible && ! e->matrix.isDockAnimating(); });
    }
    e->setChorusPedalVisible (pedal);
    testing_support::pumpPostedMessages();
    e->timerCallback();
    return e;
}
} // namespace

TEST (EditorSnapshots, ThreeThemesAndTwoSizes)
{
    // A prepared 7.1 instance with twelve taps, as a host would show it.
    auto processor = testing_support::makeProcessor();
    ASSERT_TRUE (testing_support::setMainLayout (*processor, juce::AudioChannelSet::create7point1()));
    processor->prepareToPlay (48000.0, 512);
    testing_support::setParam (*processor, ParameterIds::numTaps, 12.0f);
    const struct { int theme; double percent; bool panels, pedal; const char* name; } shots[] = {
        { 0, 100.0, true, false, "Editor_Light_100" },
        { 1, 100.0, true, false, "Editor_Dark_100" },
        { 2, 100.0, true, false, "Editor_OrangeDenim_100" },
        { 0, 50.0, true, false, "Editor_Light_50" },
        { 1, 50.0, true, false, "Editor_Dark_50" },
        { 2, 50.0, true, false, "Editor_OrangeDenim_50" },
        { 0, 250.0, true, false, "Editor_Light_250" },
        { 1, 250.0, true, false, "Editor_Dark_250" },
        { 2, 250.0, true, false, "Editor_OrangeDenim_250" },
        { 1, 100.0, false, true, "Editor_Dark_100_Pedal" },
    };
    for (auto s : shots)
    {
        ValdrisAssets::chooseTheme (s.theme);
        auto e = openEditor (*processor, s.percent, s.panels, s.pedal);
        writeSnapshot (*e, s.name);
        EXPECT_TRUE (testing_support::snapshotFile (snapshotPath (s.name)).existsAsFile()) << s.name;
    }
    ValdrisAssets::chooseTheme (0);
}
} // namespace editor_snapshot_test
