// The first-run default preset: read off the audio thread, due at the second block after
// preparation, applied by the message thread, and never over a state the host restored.
#include "support/PresetTestSupport.h"
#include "processor/DefaultPresetLoader.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>

namespace default_preset_test
{

using namespace testing_support;

namespace
{
/** A state tree with "MIX" at 37 and without "GATE_BYPASS". */
juce::ValueTree presetTree()
{
    auto source = makeProcessor();
    setParam (*source, ParameterIds::mix, 37.0f);
    auto tree = source->apvts.copyState();
    tree.removeChild (tree.getChildWithProperty ("id", ParameterIds::gateBypass), nullptr);
    return tree;
}

/** Renders short blocks as a host does; with `pumpBetween` the message thread runs after each
    until its timers due within 30 ms have fired: the loader may read the file meanwhile but must
    apply nothing before its block. */
void renderBlocks (KorvaneDelayAudioProcessor& p, int count, bool pumpBetween = false)
{
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    for (int i = 0; i < count; ++i)
    {
        buffer.clear();
        p.processBlock (buffer, midi);

        if (pumpBetween)
            pumpMessages (30);
    }
}

/** The loader's message-thread timer can be late on a busy machine: waits for it to finish,
    within a bound, rather than for a fixed time. */
void waitForTheLoader (KorvaneDelayAudioProcessor& p)
{
    pumpUntil ([&p] { return ! p.stateKeeping.defaultPresetLoader.isWaiting(); });
}

/** A processor in a temporary home, where the default preset file is written. */
class DefaultPresetTest : public PresetFixture
{
protected:
    DefaultPresetTest() : PresetFixture (false) {}

    juce::File defaultFile() const { return DefaultPresetLoader::getDefaultPresetFile(); }

    void writeDefault (const juce::ValueTree& tree) const
    {
        defaultFile().deleteFile();
        juce::FileOutputStream out (defaultFile());
        tree.writeToStream (out);
    }
};

enum class DefaultFile { none, preset, unreadable };
enum class Restore { none, flagBeforePreparation, flagOnceDue, hostStateBeforePreparation };

struct WhoWinsCase
{
    const char* name;
    DefaultFile file;
    Restore restore;
    float expectedMix;
    float expectedGateBypass;
};

// Failure messages and test names show the case's name, never its raw bytes.
void PrintTo (const WhoWinsCase& c, std::ostream* os) { *os << c.name; }

class DefaultPresetWhoWins : public DefaultPresetTest, public ::testing::WithParamInterface<WhoWinsCase> {};
} // namespace

TEST_P (DefaultPresetWhoWins, TheFileOnlyWhenNothingElseSetTheState)
{
    const auto& c = GetParam();

    if (c.file == DefaultFile::preset)
    {
        writeDefault (presetTree());
    }
    else if (c.file == DefaultFile::unreadable)
    {
        ASSERT_TRUE (defaultFile().replaceWithText ("not a state"));
    }

    if (c.restore == Restore::hostStateBeforePreparation)
    {
        juce::MemoryBlock saved;
        makeProcessor()->getStateInformation (saved);
        p->setStateInformation (saved.getData(), (int) saved.getSize());
    }
    else if (c.restore == Restore::flagBeforePreparation)
    {
        p->stateKeeping.stateRestored = true;
    }

    p->prepareToPlay (48000.0, 64);
    renderBlocks (*p, 2);

    if (c.restore == Restore::flagOnceDue)   // due, but the message thread has not run yet
        p->stateKeeping.stateRestored = true;

    renderBlocks (*p, 1);
    waitForTheLoader (*p);

    EXPECT_NEAR (rawValue (*p, ParameterIds::mix), c.expectedMix, 1e-3f);
    EXPECT_EQ (rawValue (*p, ParameterIds::gateBypass), c.expectedGateBypass);
    EXPECT_FALSE (p->stateKeeping.defaultPresetLoader.isWaiting());
}

INSTANTIATE_TEST_SUITE_P (DefaultPreset, DefaultPresetWhoWins, ::testing::Values (
    //           name                            file                     restore                              MIX     GATE_BYPASS
    WhoWinsCase { "FileApplies",                 DefaultFile::preset,     Restore::none,                       37.0f,  1.0f },   // missing gate: safe values
    WhoWinsCase { "NoFile",                      DefaultFile::none,       Restore::none,                       100.0f, 0.0f },
    WhoWinsCase { "UnreadableFileChangesNothing", DefaultFile::unreadable, Restore::none,                       100.0f, 0.0f },
    WhoWinsCase { "RestoredBeforePreparation",   DefaultFile::preset,     Restore::flagBeforePreparation,      100.0f, 0.0f },
    WhoWinsCase { "RestoredOnceDue",             DefaultFile::preset,     Restore::flagOnceDue,                100.0f, 0.0f },
    WhoWinsCase { "HostStateBeforePreparation",  DefaultFile::preset,     Restore::hostStateBeforePreparation, 100.0f, 0.0f }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (DefaultPresetTest, ArrivesWithTheSecondBlockOnceOnly)
{
    writeDefault (presetTree());
    p->prepareToPlay (48000.0, 64);
    pumpMessages (30);   // the file may be read meanwhile, nothing may be applied

    renderBlocks (*p, 1, true);
    EXPECT_EQ (rawValue (*p, ParameterIds::mix), 100.0f) << "applied after the first block";

    renderBlocks (*p, 1);
    waitForTheLoader (*p);
    EXPECT_NEAR (rawValue (*p, ParameterIds::mix), 37.0f, 1e-3f);
    EXPECT_NEAR (rawValue (*p, ParameterIds::gateThreshold), -50.0f, 1e-3f);   // the missing gate's safe values

    // Once only: a later preparation schedules nothing.
    setParam (*p, ParameterIds::mix, 80.0f);
    p->prepareToPlay (48000.0, 64);
    renderBlocks (*p, 3, true);
    EXPECT_NEAR (rawValue (*p, ParameterIds::mix), 80.0f, 1e-3f);
}

TEST_F (DefaultPresetTest, HostBlocksLongerThanPreparedCountOnce)
{
    // Prepared for 64 samples, the host sends 256: each call is one block, however it is cut.
    writeDefault (presetTree());
    p->prepareToPlay (48000.0, 64);
    pumpMessages (30);   // the file may be read meanwhile, nothing may be applied

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    buffer.clear();
    p->processBlock (buffer, midi);
    pumpMessages (30);   // nothing may be applied before the second block
    EXPECT_EQ (rawValue (*p, ParameterIds::mix), 100.0f) << "applied after the first block";

    buffer.clear();
    p->processBlock (buffer, midi);
    waitForTheLoader (*p);
    EXPECT_NEAR (rawValue (*p, ParameterIds::mix), 37.0f, 1e-3f);
}

TEST_F (DefaultPresetTest, SetAsDefaultReachesTheNextFreshInstance)
{
    {
        auto source = makeProcessor();
        setParam (*source, ParameterIds::delayMs, 1234.0f);
        setParam (*source, ParameterIds::mix, 37.0f);
        PresetManager sourceManager (*source);
        sourceManager.setAsDefaultPreset();
    }

    ASSERT_TRUE (home.productFolder().getChildFile ("DefaultPreset.valdris").existsAsFile());

    p->prepareToPlay (48000.0, 64);
    pumpMessages (30);   // the file may be read meanwhile, nothing may be applied
    renderBlocks (*p, 1, true);
    EXPECT_NEAR (getReal (*p, ParameterIds::delayMs), 500.0f, 1.0e-3f);
    renderBlocks (*p, 3, true);
    waitForTheLoader (*p);
    EXPECT_NEAR (getReal (*p, ParameterIds::delayMs), 1234.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, ParameterIds::mix), 37.0f, 1.0e-3f);
}

TEST_F (DefaultPresetTest, ProcessorDeletedWhileWaitingIsSafe)
{
    writeDefault (presetTree());
    p->prepareToPlay (48000.0, 64);
    renderBlocks (*p, 2);
    ASSERT_TRUE (p->stateKeeping.defaultPresetLoader.isWaiting());

    const int appliedBefore = DefaultPresetLoader::getApplicationCount();
    p.reset();
    pumpMessages (30);   // nothing may run for the gone processor in it
    EXPECT_EQ (DefaultPresetLoader::getApplicationCount(), appliedBefore);   // nothing ran for the gone processor
}
} // namespace default_preset_test
