// How a state reaches the instance: a host restore racing the default preset, pad offsets
// edited before the first preparation, stored values written as text, and the flag a save
// reads while preparation writes it.
#include "support/PresetTestSupport.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <type_traits>

namespace state_restore_paths_test
{

using namespace testing_support;

namespace
{
juce::ValueTree stateTree (KorvaneDelayAudioProcessor& p)
{
    const auto blob = saveState (p);
    return juce::ValueTree::readFromData (blob.getData(), blob.getSize());
}

void restoreTree (KorvaneDelayAudioProcessor& p, const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    p.setStateInformation (out.getData(), (int) out.getDataSize());
}
} // namespace

//==============================================================================
// The default preset is applied on the message thread while a host may restore its project on
// its own thread. Here the message thread has already found no restored state and waits for the
// tree lock, which the host's restore holds: the restore must still win.
TEST (DefaultPresetRace, AHostRestoreThatTakesTheLockFirstIsNotOverwritten)
{
    auto p = makeProcessor();

    auto defaults = stateTree (*p);
    setStateValue (defaults, ParameterIds::delayMs, 3000.0);

    auto project = stateTree (*p);
    setStateValue (project, ParameterIds::delayMs, 250.0);

    std::atomic<bool> hostHoldsLock { false };

    std::thread host ([&]
    {
        const juce::ScopedLock sl (p->stateTreeLock);
        hostHoldsLock = true;

        // The message thread is inside the default-preset application, past any check it made
        // before asking for the lock.
        while (! p->isRestoringState())
            std::this_thread::yield();

        restoreTree (*p, project);
    });

    while (! hostHoldsLock)
        std::this_thread::yield();

    p->applyDefaultPresetState (defaults);
    host.join();

    EXPECT_TRUE (p->stateKeeping.stateRestored.load());
    EXPECT_NEAR (getReal (*p, ParameterIds::delayMs), 250.0f, 1.0e-3f);
}

//==============================================================================
// Before the first preparation the matrix has no rows and a saved state says "mx_rows" 0; the
// pad offsets edited meanwhile still belong to the state.
class OffsetsBeforePreparation : public ::testing::Test
{
protected:
    std::unique_ptr<KorvaneDelayAudioProcessor> p = makeProcessor();
};

TEST_F (OffsetsBeforePreparation, SurviveSaveAndRestore)
{
    p->setPadOffsetMs (1, 0, 250.0f);
    p->setPadOffsetMusicalSteps (2, 3, -4);
    ASSERT_TRUE (p->routing.matrix.empty());

    const auto blob = saveState (*p);
    auto other = makeProcessor();
    other->setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_FLOAT_EQ (other->routing.padOffsetMs[0][1].load(), 250.0f);
    EXPECT_EQ (other->routing.padOffsetIsMusical[0][1].load(), 0);
    EXPECT_EQ (other->routing.padOffsetIsMusical[3][2].load(), 1);
    EXPECT_EQ (other->routing.padOffsetMusicalSteps[3][2].load(), -4);
    EXPECT_TRUE (other->routing.matrix.empty());   // the restore still adds no rows
}

TEST_F (OffsetsBeforePreparation, AnEarlierStateTakesTheEditBack)
{
    // What undo hands back: the state from before the edit.
    const auto before = saveState (*p);
    p->setPadOffsetMs (5, 2, 250.0f);
    p->setPadOffsetMusicalSteps (6, 2, 8);

    p->setStateInformation (before.getData(), (int) before.getSize());

    EXPECT_FLOAT_EQ (p->routing.padOffsetMs[2][5].load(), 0.0f);
    EXPECT_EQ (p->routing.padOffsetIsMusical[2][6].load(), 0);
    EXPECT_EQ (p->routing.padOffsetMusicalSteps[2][6].load(), 0);
}

TEST_F (OffsetsBeforePreparation, StatesWithoutOffsetsOrOfAnotherWidthChangeNone)
{
    struct Case { const char* name; std::function<void (juce::ValueTree&)> edit; };

    const Case cases[] = {
        { "no matrix keys at all", [] (juce::ValueTree& t)
          {
              for (auto* key : { "mx_rows", "mx_cols", "mx_data", "mx_chGainDb", "mx_tapGainDb", "mx_chPitchSemis",
                                 "mx_tapPitchSemis", "mx_padOffsetsMs", "mx_padOffsetModes", "mx_padOffsetMusicalSteps" })
                  t.removeProperty (key, nullptr);
          } },
        { "no offset list", [] (juce::ValueTree& t)
          {
              t.removeProperty ("mx_padOffsetsMs", nullptr);
              t.removeProperty ("mx_padOffsetModes", nullptr);
              t.removeProperty ("mx_padOffsetMusicalSteps", nullptr);
          } },
        { "16 columns", [] (juce::ValueTree& t) { t.setProperty ("mx_cols", 16, nullptr); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto p2 = makeProcessor();
        auto stored = stateTree (*p2);   // 0 rows, every offset 0
        c.edit (stored);

        p2->setPadOffsetMs (1, 0, 250.0f);
        p2->setPadOffsetMusicalSteps (2, 3, -4);
        restoreTree (*p2, stored);

        EXPECT_FLOAT_EQ (p2->routing.padOffsetMs[0][1].load(), 250.0f);
        EXPECT_EQ (p2->routing.padOffsetMusicalSteps[3][2].load(), -4);
        EXPECT_EQ (p2->routing.padOffsetIsMusical[3][2].load(), 1);
    }
}

//==============================================================================
// A stored "value" written as text is read as a number by every path that applies a state;
// text without a number leaves the parameter as it was on every path.
TEST (StoredTextValues, ReadTheSameOnEveryPath)
{
    struct Value { const char* id; const char* text; float expected; };
    const Value values[] = {
        { ParameterIds::delayMs, "250", 250.0f },
        { ParameterIds::inGainDb, "-6.5", -6.5f },
        { ParameterIds::feedback, " 0.5", 0.5f },
        { ParameterIds::outGainDb, "loud", -7.0f },   // as it was before
    };

    using Apply = std::function<void (KorvaneDelayAudioProcessor&, const juce::ValueTree&)>;
    const std::pair<const char*, Apply> paths[] = {
        { "host restore", [] (KorvaneDelayAudioProcessor& p, const juce::ValueTree& t) { restoreTree (p, t); } },
        { "preset load", [] (KorvaneDelayAudioProcessor& p, const juce::ValueTree& t)
          {
              PresetManager manager (p);
              manager.applyStateWithLocks (t);
          } },
        { "default preset", [] (KorvaneDelayAudioProcessor& p, const juce::ValueTree& t) { p.applyDefaultPresetState (t); } },
    };

    ScopedTempHome home;

    for (const auto& [name, apply] : paths)
    {
        SCOPED_TRACE (name);
        auto p = makeProcessor();
        auto tree = stateTree (*p);
        setParam (*p, ParameterIds::outGainDb, -7.0f);

        for (const auto& v : values)
            setStateValue (tree, v.id, juce::String (v.text));

        apply (*p, tree);

        for (const auto& v : values)
            EXPECT_NEAR (getReal (*p, v.id), v.expected, 1.0e-3f) << v.id;
    }
}

//==============================================================================
// Preparation sets the flag on the audio side while a save reads it on another thread.
TEST (MatrixInitFlag, IsSharedSafelyBetweenPreparationAndSave)
{
    auto p = makeProcessor();
    EXPECT_TRUE ((std::is_same_v<std::remove_cv_t<decltype (p->stateKeeping.matrixInitApplied)>, std::atomic<bool>>));

    std::atomic<bool> done { false };
    std::thread saver ([&]
    {
        while (! done)
            saveState (*p);
    });

    for (int i = 0; i < 4; ++i)
        p->prepareToPlay (48000.0, 256);

    done = true;
    saver.join();

    EXPECT_TRUE ((bool) stateTree (*p).getProperty ("mx_init_applied"));
}
} // namespace state_restore_paths_test
