// What an LV2 host learns of the parameter values. JUCE's LV2 wrapper passes a value on to the
// host (as patch:Set) only when the parameter announces it, and it listens as an
// AudioProcessorListener: the LV2 build announces every value after preparation and after a
// restore. The announcements must reach that listener only, never the processor's own
// listeners that act on a change, and no other wrapper may announce (the VST3 wrapper turns an
// announcement into an edit the host records).
#include "support/TestHelpers.h"
#include "processor/UndoHistoryManager.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <map>

namespace lv2_value_announcement_test
{

using namespace testing_support;

namespace
{
/** Stands in for the wrapper: the last value announced for each parameter index. */
struct AnnouncementRecorder : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { values[index] = value; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    std::map<int, float> values;
};

std::unique_ptr<KorvaneDelayAudioProcessor> makeProcessorFor (juce::AudioProcessor::WrapperType wrapper)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto p = makeProcessor();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return p;
}

float cell (KorvaneDelayAudioProcessor& p, int row, int tap)
{
    const juce::ScopedLock sl (p.routing.matrixLock);
    return p.routing.matrix[(size_t) row][(size_t) tap];
}

/** Every parameter was announced, each with the value it holds. */
void expectEveryValueAnnounced (KorvaneDelayAudioProcessor& p, const AnnouncementRecorder& heard)
{
    const auto& params = p.getParameters();
    ASSERT_EQ (heard.values.size(), (size_t) params.size());

    for (auto* param : params)
    {
        const auto it = heard.values.find (param->getParameterIndex());
        ASSERT_NE (it, heard.values.end()) << param->getName (64);
        EXPECT_EQ (it->second, param->getValue()) << param->getName (64);
    }
}
} // namespace

// The wrapper prepares right after instantiating: the host must hear every value then, the
// defaults included (a host that hears nothing shows them all as 0).
TEST (Lv2ValueAnnouncement, PreparationAnnouncesEveryValueInTheLv2BuildOnly)
{
    struct Case { const char* what; juce::AudioProcessor::WrapperType wrapper; bool announces; };
    const Case cases[] = {
        { "LV2",        juce::AudioProcessor::wrapperType_LV2,        true },
        { "VST3",       juce::AudioProcessor::wrapperType_VST3,       false },
        { "Standalone", juce::AudioProcessor::wrapperType_Standalone, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = makeProcessorFor (c.wrapper);
        AnnouncementRecorder heard;
        p->addListener (&heard);

        p->prepareToPlay (48000.0, 256);

        if (c.announces)
        {
            expectEveryValueAnnounced (*p, heard);
            const auto* delay = p->apvts.getParameter (ParameterIds::delayMs);
            EXPECT_FLOAT_EQ (delay->convertFrom0to1 (heard.values[delay->getParameterIndex()]), 500.0f);
        }
        else
        {
            EXPECT_TRUE (heard.values.empty()) << heard.values.size() << " announced";
        }

        p->removeListener (&heard);
    }
}

// A session restore or a preset load: the host hears the values the restore changed and those
// it left as they were.
TEST (Lv2ValueAnnouncement, RestoreAnnouncesEveryValueTheStateHolds)
{
    auto source = makeProcessorFor (juce::AudioProcessor::wrapperType_LV2);
    setParam (*source, ParameterIds::delayMs, 250.0f);
    const auto blob = saveState (*source);

    auto p = makeProcessorFor (juce::AudioProcessor::wrapperType_LV2);
    p->prepareToPlay (48000.0, 256);
    AnnouncementRecorder heard;
    p->addListener (&heard);

    restoreState (*p, blob);

    expectEveryValueAnnounced (*p, heard);
    const auto* delay = p->apvts.getParameter (ParameterIds::delayMs);
    EXPECT_FLOAT_EQ (delay->convertFrom0to1 (heard.values[delay->getParameterIndex()]), 250.0f);
    p->removeListener (&heard);
}

// JUCE's value-tree state calls its listeners on a parameter's first announcement even when
// the value is unchanged: the pad listener would switch a pad's cell back to full level and the
// undo history would take a step nobody made.
TEST (Lv2ValueAnnouncement, AnnouncingChangesNothingInTheInstance)
{
    {
        SCOPED_TRACE ("a cell set below full level before the first preparation (pad T1 Ch1 is on by default)");
        auto p = makeProcessorFor (juce::AudioProcessor::wrapperType_LV2);
        p->ensureMatrixSize (2, 24);
        p->setMatrixCell (0, 0, true, 0.5f);

        p->prepareToPlay (48000.0, 256);

        EXPECT_EQ (cell (*p, 0, 0), 0.5f);
    }
    {
        SCOPED_TRACE ("a fresh instance has nothing to undo");
        auto p = makeProcessorFor (juce::AudioProcessor::wrapperType_LV2);
        p->prepareToPlay (48000.0, 256);

        EXPECT_FALSE (p->stateKeeping.undoHistory->isArmed());
    }
}
} // namespace lv2_value_announcement_test
