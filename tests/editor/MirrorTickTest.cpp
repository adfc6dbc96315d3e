// The tick at rest: its mirror steps run only when something they show may have changed. What
// changes beside the parameters (the state tree, the routing kept with the pads, the values the
// audio thread publishes) still shows on the very next tick.

#include "support/EditorFixture.h"
#include "support/TestHelpers.h"
#include "processor/ChannelLayouts.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <functional>

namespace mirror_tick_test
{

using testing_support::setParam;

namespace
{
struct MirrorTickFixture : testing_support::OpenEditorFixture
{
    void SetUp() override
    {
        openEditor (juce::AudioChannelSet::stereo());
        // The inputs each case needs, then ticks until nothing is left to show.
        setParam (*processor, ParameterIds::padOn (0, 0), 1.0f);
        setParam (*processor, ParameterIds::pitchConstTime, 1.0f);
        setParam (*processor, ParameterIds::syncToHost, 1.0f);
        setParam (*processor, ParameterIds::chstripBypass, 0.0f);
        for (int i = 0; i < 3; ++i)
            editor->timerCallback();
    }
};

struct NonParameterChange
{
    const char* what;
    std::function<void (KorvaneDelayAudioProcessor&)> change;
    std::function<bool (KorvaneDelayAudioProcessorEditor&)> shown;
};

const NonParameterChange kChanges[] = {
    { "a channel label written into the state tree (a preset, a restore)",
      [] (KorvaneDelayAudioProcessor& p)
      {
          const juce::Identifier key (ValdrisChannelMapper::kLabelOverridesPropertyPrefix + p.currentLayoutKey());
          const juce::ScopedLock sl (p.stateTreeLock);
          p.apvts.state.setProperty (key, "Vox,", nullptr);
      },
      [] (KorvaneDelayAudioProcessorEditor& e) { return e.matrix.matrixDock.panel.channelNameLabels[0]->getText() == "Vox"; } },
    { "a pad's time offset, kept beside its parameter",
      [] (KorvaneDelayAudioProcessor& p) { p.setPadOffsetMs (0, 0, 25.0f); },
      [] (KorvaneDelayAudioProcessorEditor& e) { return e.matrix.matrixDock.panel.pads[0][0]->hasOffset; } },
    { "the host's tempo while synced to it",
      [] (KorvaneDelayAudioProcessor& p)
      {
          p.published.hostBpm.store (133.0f);
          p.published.hostBpmValid.store (true);
      },
      [] (KorvaneDelayAudioProcessorEditor& e) { return e.tempo.bpmLabel.getText().contains ("133"); } },
    { "the gate's gain reduction",
      [] (KorvaneDelayAudioProcessor& p) { p.published.gateGainReductionDb.store (30.0f); },
      [] (KorvaneDelayAudioProcessorEditor& e)
      {
          const auto& bottom = e.chStrip.chStripPanel.gateMeter.back();
          const auto& top = e.chStrip.chStripPanel.gateMeter.front();
          return bottom.getImage().isValid() && ! (bottom.getImage() == top.getImage());
      } },
};
} // namespace

TEST_F (MirrorTickFixture, WhatChangesBesideTheParametersShowsOnTheNextTick)
{
    for (const auto& c : kChanges)
    {
        ASSERT_FALSE (c.shown (*editor)) << c.what << ": shown before the change";
        c.change (*processor);
        editor->timerCallback();
        EXPECT_TRUE (c.shown (*editor)) << c.what;
    }
}

TEST_F (MirrorTickFixture, AHostGestureShowsOnTheNextTickAfterIdleTicks)
{
    // Idle ticks in a row leave nothing pending: a gesture after them is shown at once.
    for (int i = 0; i < 5; ++i)
        editor->timerCallback();
    setParam (*processor, ParameterIds::numTaps, 7.0f);
    editor->timerCallback();
    EXPECT_EQ (editor->matrix.matrixDock.panel.numTaps, 7);
}

TEST_F (MirrorTickFixture, AnotherLayoutOfTheSameWidthShowsItsLabelsOnTheNextTick)
{
    // A layout override of the same channel count (the channel count alone stays) shows its
    // labels on the next tick.
    ASSERT_TRUE (testing_support::setMainLayout (*processor, juce::AudioChannelSet::create5point1()));
    editor->timerCallback();
    editor->timerCallback();
    const auto& labels = editor->matrix.matrixDock.panel.channelNameLabels;
    const auto shown = [&labels]
    {
        juce::StringArray texts;
        for (int ch = 0; ch < 6; ++ch)
            texts.add (labels[ch]->getText());
        return texts.joinIntoString ("|");
    };

    // A standard whose table has two six-channel layouts, and the one of them not shown.
    int standard = -1, other = -1;
    for (int st = 0; st <= 10 && other < 0; ++st)
    {
        editor->services.chooseChannelStandard (st);
        const auto table = ValdrisChannelMapper::layoutTableForStandard (editor->services.effectiveChannelMappingStandard());
        const auto* current = processor->getResolvedChannelLayoutDefinition();
        for (int i = 0; i < table.size && other < 0; ++i)
        {
            bool differs = false;
            for (int ch = 0; current != nullptr && table[i].numChannels == 6 && ch < 6; ++ch)
                differs = differs || juce::String (table[i].slots[ch].label) != juce::String (current->slots[ch].label);
            if (differs)
                standard = st, other = i;
        }
    }
    ASSERT_GE (other, 0) << "no standard with two six-channel layouts";
    editor->timerCallback();
    editor->timerCallback();
    const auto before = shown();

    editor->services.chooseLayoutOverride (other);
    editor->timerCallback();
    EXPECT_NE (shown(), before) << standard << " " << other;
}
} // namespace mirror_tick_test
