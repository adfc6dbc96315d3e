// The LED meters as the editor tick draws them from what the audio thread publishes, and the
// clear, source and dynamics-power buttons as a user clicks them on a real processor.

#include "processor/UndoHistoryManager.h"
#include "support/EditorFixture.h"
#include "support/GestureRecorder.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>

namespace meters_section_test
{

using testing_support::setParam;

namespace
{
using Editor = KorvaneDelayAudioProcessorEditor;

TEST (MeterTables, LevelToTopSegment)
{
    // Turns decibels into linear amplitude, the unit the levels are published in: -20 dB becomes
    // 0.1 and -6 dB about 0.5.
    auto dbfs = [] (float db) { return std::pow (10.0f, db / 20.0f); };
    const struct { float level; int top; } cases[] = {
        { 0.0f, -1 }, { 0.001f, -1 }, { -0.5f, -1 }, { 0.0011f, 0 }, { dbfs (-40.0f), 0 }, { dbfs (-20.0f), 2 },
        { dbfs (-6.0f), 15 }, { dbfs (-1.0f), 26 }, { 1.0f, 30 }, { 4.0f, 30 },
    };
    for (auto& c : cases)
        EXPECT_EQ (MetersSection::segmentIndexForLevel (c.level), c.top) << c.level;
}

TEST (MeterTables, GainReductionToLitSegments)
{
    // These are counts, not indices, so 0 means dark and 31 is the whole bar without the clip LED.
    // A negative reduction counts as none, and 40 dB lights no more than 20 dB does.
    const struct { float db; int lit; } cases[] = {
        { 0.0f, 0 }, { -3.0f, 0 }, { 0.5f, 2 }, { 1.0f, 5 }, { 3.0f, 11 }, { 6.0f, 18 }, { 10.0f, 24 }, { 20.0f, 31 }, { 40.0f, 31 },
    };
    for (auto& c : cases)
        EXPECT_EQ (MetersSection::gainReductionSegmentCount (c.db), c.lit) << c.db;
}

TEST (MeterTables, BarPicturePerModeAndSegment)
{
    // In level mode LEDs 0 to 26 take picture 0, 27 to 29 picture 1, and 30 and the clip LED
    // picture 2. In gain-reduction mode the position does not matter.
    for (int k = 0; k < 32; ++k)
    {
        EXPECT_EQ (MetersSection::barImageIndexForLed (k, false), k < 27 ? 0 : (k < 30 ? 1 : 2)) << k;
        EXPECT_EQ (MetersSection::barImageIndexForLed (k, true), 2) << k;
    }
}

struct MetersFixture : testing_support::OpenEditorFixture
{
    void open (int channels)
    {
        if (channels == 2)
            openEditor();
        else
            openEditor (juce::AudioChannelSet::discreteChannels (channels));
    }

    // A failed assertion here leaves this helper alone, not the test that called it, so the test's
    // own checks still run afterwards.
    void setChannels (int channels)
    {
        const auto set = channels == 2 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::discreteChannels (channels);
        ASSERT_TRUE (testing_support::setMainLayout (*processor, set));
    }

    // Stands in for the audio thread: the value is stored where the meters pick it up, and nothing
    // on screen changes until a tick.
    void publish (int ch, float value) { processor->published.meterLevels[(size_t) ch].store (value); }
    juce::ImageComponent& led (int ch, int k) { return editor->meters.meterLeds[(size_t) ch][(size_t) k]; }

    /** The lit LEDs of a column as a string of 32 marks, segment 0 first, the clip LED last. */
    juce::String column (int ch)
    {
        juce::String s;
        for (int k = 0; k < 32; ++k)
            s << (led (ch, k).isVisible() ? "#" : ".");
        return s;
    }

    // Builds the picture that column() is compared with. Both ends are inclusive, so 13 to 30 is
    // 18 segments, and a range whose end lies before its start, such as 0 to -1, is a fully dark
    // column.
    static juce::String litRange (int from, int to, bool clip = false)
    {
        juce::String s;
        for (int k = 0; k < 31; ++k)
            s << (k >= from && k <= to ? "#" : ".");
        return s + (clip ? "#" : ".");
    }

    // The transport step comes first, so a stop has taken effect before the columns are drawn in
    // the same tick.
    void tick() { editor->meters.tickTransportStop(); editor->meters.tickMeters(); }
};

TEST_F (MetersFixture, FullScaleLightsEverySegmentAndTheClipLatchesUntilTransportStop)
{
    open (2);
    // The tick has to see the host playing first, so that the later false is a change from playing
    // to stopped.
    processor->published.hostIsPlaying.store (true);
    publish (0, 1.0f);
    processor->published.meterClipFlags[0].store (true);
    tick();
    EXPECT_EQ (column (0), litRange (0, 30, true));

    // The level falls away; the clip LED stays while the flag is set.
    publish (0, 0.0f);
    // At 0.68 per tick the level is below the 0.001 floor after 18 ticks, so 40 leave no doubt
    // that the clip LED is held by its flag and not by the level.
    for (int i = 0; i < 40; ++i)
        tick();
    EXPECT_TRUE (led (0, 31).isVisible());
    EXPECT_FALSE (led (0, 0).isVisible());

    processor->published.hostIsPlaying.store (false);
    tick();
    EXPECT_EQ (column (0), litRange (0, -1));
    EXPECT_FALSE (processor->published.meterClipFlags[0].load());
}

TEST_F (MetersFixture, LevelFallsSmoothlyAndThePeakWalksDown)
{
    open (2);
    // The rise is immediate: one tick brings the bar to full scale, which is why the next one can
    // be checked against exactly 0.68.
    publish (1, 1.0f);
    tick();
    publish (1, 0.0f);
    tick();
    // 32 % of the way down per tick: 0.68 of full scale is segment 20.
    EXPECT_TRUE (led (1, 20).isVisible());
    EXPECT_FALSE (led (1, 21).isVisible());
    // The held peak (full scale less 0.4 dB) shows above the bar.
    EXPECT_TRUE (led (1, 28).isVisible());
    EXPECT_FALSE (led (1, 29).isVisible());
    // At 0.4 dB a tick, 200 ticks take the held peak down 80 dB, past the 60 dB between full scale
    // and the 0.001 floor.
    for (int i = 0; i < 200; ++i)
        tick();
    EXPECT_EQ (column (1), litRange (0, -1));
}

TEST_F (MetersFixture, ClearDarkensEveryActiveColumnAndAClipShowsOnlyWhenSetAnew)
{
    open (8);
    for (int ch = 0; ch < 8; ++ch)
    {
        publish (ch, 0.5f);
        processor->published.meterClipFlags[(size_t) ch].store (true);
    }
    tick();
    ASSERT_TRUE (led (7, 31).isVisible());

    // The handler is called directly, so the columns must go dark inside the call, with no tick to
    // help.
    editor->meters.meterClearButton.onClick();
    for (int ch = 0; ch < 8; ++ch)
        EXPECT_EQ (column (ch), litRange (0, -1)) << ch;

    // The level is still 0.5 here, but the clip LED stays dark, so clearing has to reset the flag
    // as well as the picture.
    tick();
    EXPECT_FALSE (led (3, 31).isVisible());
    processor->published.meterClipFlags[3].store (true);
    tick();
    EXPECT_TRUE (led (3, 31).isVisible());
}

TEST_F (MetersFixture, EightToTwoChannelsHidesColumnsTwoToSeven)
{
    open (8);
    for (int ch = 0; ch < 8; ++ch)
        publish (ch, 0.5f);
    tick();
    for (int ch = 0; ch < 8; ++ch)
        ASSERT_TRUE (led (ch, 0).isVisible()) << ch;

    // No level is set to zero before the change, so the columns from 2 up go dark because of the
    // channel count and not because of a fall in level.
    setChannels (2);
    tick();
    EXPECT_TRUE (led (0, 0).isVisible());
    EXPECT_TRUE (led (1, 0).isVisible());
    for (int ch = 2; ch < 8; ++ch)
        EXPECT_EQ (column (ch), litRange (0, -1)) << ch;

    setChannels (8);
    tick();
    for (int ch = 2; ch < 8; ++ch)
        EXPECT_TRUE (led (ch, 0).isVisible()) << ch;
}

TEST_F (MetersFixture, GainReductionHangsFromTheTopInRedAndSurvivesAResize)
{
    open (2);
    publish (0, 0.5f);
    processor->published.meterClipFlags[0].store (true);
    tick();
    setParam (*processor, ParameterIds::meterSrc, 1.0f);   // Epoxy GR
    // The same slot now carries decibels of reduction instead of an amplitude.
    publish (0, 6.0f);
    tick();
    // 6 dB is 18 segments, counted down from segment 30, so the lowest lit one is 30 - 18 + 1 =
    // 13. The clip LED is dark although its flag was set above.
    EXPECT_EQ (column (0), litRange (13, 30));
    // Image comparison asks whether both share the same pixel data, not whether they look alike.
    // After a reload the picture must therefore be fetched again, as the checks below do.
    const auto red = editor->meters.meterBarImages[2];
    for (int k = 0; k < 32; ++k)
        EXPECT_TRUE (led (0, k).getImage() == red) << k;

    // A resize reloads the pictures; the columns stay red in this mode.
    editor->forceEditorSurfaceRefresh();
    // Column 15 has no channel in stereo, yet it must get the red pictures too.
    for (int ch : { 0, 15 })
        for (int k = 0; k < 32; ++k)
            EXPECT_TRUE (led (ch, k).getImage() == editor->meters.meterBarImages[2]) << ch << " " << k;

    // Clear in this mode: dark at once, the same segments again on the next tick.
    editor->meters.meterClearButton.onClick();
    EXPECT_EQ (column (0), litRange (0, -1));
    tick();
    EXPECT_EQ (column (0), litRange (13, 30));

    setParam (*processor, ParameterIds::meterSrc, 0.0f);
    tick();
    const auto& images = editor->meters.meterBarImages;
    for (int k = 0; k < 32; ++k)
        EXPECT_TRUE (led (0, k).getImage() == images[(size_t) MetersSection::barImageIndexForLed (k)]) << k;
}

TEST_F (MetersFixture, FourSourceClicksGoRoundWithFourGesturesAndNoUndoPoint)
{
    open (2);
    auto* undo = processor->stateKeeping.undoHistory.get();
    ASSERT_NE (undo, nullptr);
    const int snapshots = undo->getNumSnapshots();
    testing_support::GestureRecorder recorder (*processor);

    juce::Array<int> seen;
    for (int i = 0; i < 4; ++i)
    {
        editor->meters.meterSourceButton.onClick();
        seen.add (editor->services.meterSource());
        editor->meters.tickMeterSourceLeds();
        // The pictures lie in pairs, dark at 2k and lit at 2k + 1. With source 1 chosen the four
        // LEDs show pictures 0, 3, 4 and 6.
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE (editor->meters.meterSourceLeds[(size_t) k].getImage()
                         == editor->meters.meterSourceLedImages[(size_t) (2 * k + (k == seen.getLast() ? 1 : 0))]);
    }
    EXPECT_EQ (seen, juce::Array<int> ({ 1, 2, 3, 0 }));
    int begins = 0, ends = 0;
    // The prefix check also proves that the clicks touch no other parameter.
    for (auto& e : recorder.events)
    {
        EXPECT_TRUE (e.startsWith ("METER_SRC ")) << e;
        begins += e == "METER_SRC begin";
        ends += e == "METER_SRC end";
    }
    EXPECT_EQ (begins, 4);
    EXPECT_EQ (ends, 4);
    // Not armed means no snapshot is waiting to be taken later, which the unchanged count alone
    // would not show.
    EXPECT_FALSE (undo->isArmed());
    EXPECT_EQ (undo->getNumSnapshots(), snapshots);
}

TEST_F (MetersFixture, DynPowerLedFollowsOnTheNextTick)
{
    open (2);
    setParam (*processor, ParameterIds::dynPower, 1.0f);
    editor->meters.tickDynPowerLed();
    const auto& images = editor->meters.dynPowerLedImages;
    ASSERT_TRUE (editor->meters.dynPowerLed.getImage() == images[1]);

    // The click writes the parameter at once, but the LED keeps its old picture until its tick
    // reads the new value.
    editor->meters.dynPowerButton.onClick();
    EXPECT_LT (processor->apvts.getRawParameterValue (ParameterIds::dynPower)->load(), 0.5f);
    EXPECT_TRUE (editor->meters.dynPowerLed.getImage() == images[1]);
    editor->meters.tickDynPowerLed();
    EXPECT_TRUE (editor->meters.dynPowerLed.getImage() == images[0]);
}
} // namespace
} // namespace meters_section_test
