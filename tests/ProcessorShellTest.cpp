#include "support/TestHelpers.h"
#include "processor/UndoHistoryManager.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>

namespace processor_shell_test
{

using testing_support::makeProcessor;

TEST (ProcessorShell, FreshInstanceReportsItsFacts)
{
    auto p = makeProcessor();

    EXPECT_EQ (p->getName(), "Valdris Delay v1.0.2");
    EXPECT_EQ (p->getNumPrograms(), 1);
    EXPECT_EQ (p->getCurrentProgram(), 0);
    EXPECT_EQ (p->getProgramName (0), "Default");
    EXPECT_FALSE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_FALSE (p->isMidiEffect());
    EXPECT_TRUE (p->hasEditor());
    EXPECT_EQ (p->getParameters().size(), 591);

    ASSERT_EQ (p->getBusCount (true), 2);
    ASSERT_EQ (p->getBusCount (false), 1);
    EXPECT_EQ (p->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p->getBus (true, 1)->getName(), "Sidechain");
    EXPECT_EQ (p->getBus (false, 0)->getName(), "Output");
    EXPECT_TRUE (p->getBus (true, 0)->isEnabled());
    EXPECT_FALSE (p->getBus (true, 1)->isEnabled());
    EXPECT_TRUE (p->getBus (false, 0)->isEnabled());
    EXPECT_EQ (p->getBus (true, 1)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (p->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (p->getActiveChannelCount(), 2);

    // The undo history was seeded once, before the processor's own listeners existed.
    ASSERT_NE (p->stateKeeping.undoHistory, nullptr);
    EXPECT_EQ (p->stateKeeping.undoHistory->getNumSnapshots(), 1);
    EXPECT_FALSE (p->stateKeeping.undoHistory->isArmed());

    // Pad modes start from the pad parameters' defaults (tap 1 on channel 1, tap 2 on channel
    // 2); the matrix has no rows until the instance is prepared.
    EXPECT_TRUE (p->routing.matrix.empty());
    for (int ch = 0; ch < 16; ++ch)
        for (int t = 0; t < 24; ++t)
            EXPECT_EQ (p->routing.padModes[ch][t].load(), (ch == t && ch < 2) ? 2 : 0) << ch << "," << t;
    EXPECT_EQ (p->apvts.getParameter (ParameterIds::padOn (0, 0))->getCurrentValueAsText(), "Normal");
    EXPECT_EQ (p->apvts.getParameter (ParameterIds::padOn (1, 1))->getCurrentValueAsText(), "Normal");

    EXPECT_FALSE (p->isUmbrellaEnabled());
    EXPECT_TRUE (p->isEpoxyAutoReleaseEnabled());
    EXPECT_STREQ (KorvaneDelayAudioProcessor::PID_CHORUS_RATE, ParameterIds::chorusRate);
    EXPECT_STREQ (KorvaneDelayAudioProcessor::PID_MOD_RATE, ParameterIds::modRate);
    EXPECT_STREQ (KorvaneDelayAudioProcessor::PID_CHORUS_DEPTH, ParameterIds::chorusMixPc);
    EXPECT_STREQ (KorvaneDelayAudioProcessor::PID_MOD_DEPTH, ParameterIds::modMixPc);
}

TEST (ProcessorShell, EditorCanBeOpenedAndClosedRepeatedly)
{
    auto p = makeProcessor();

    // The first editor adds the preset manager's "locks" and "abSlots" entries; from then on
    // opening and closing leaves the state as it is.
    std::unique_ptr<juce::AudioProcessorEditor> (p->createEditor()).reset();
    juce::MemoryBlock before;
    p->getStateInformation (before);

    for (int i = 0; i < 3; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditor());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 1100);
        EXPECT_EQ (editor->getHeight(), 420);
    }

    juce::MemoryBlock after;
    p->getStateInformation (after);
    EXPECT_EQ (before, after);
}
} // namespace processor_shell_test
