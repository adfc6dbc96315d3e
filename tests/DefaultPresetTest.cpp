// The first-run default preset: read off the audio thread, due at the second block after
// preparation, applied by the message thread.
#include "support/RenderTestSupport.h"
#include "processor/DefaultPresetLoader.h"

using namespace testing_support;

namespace
{
/** Writes a default preset file for the life of the object. */
struct DefaultPresetFile
{
    explicit DefaultPresetFile (const juce::ValueTree& tree)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        tree.writeToStream (out);
    }

    explicit DefaultPresetFile (const char* garbage)
    {
        file.replaceWithText (garbage);
    }

    ~DefaultPresetFile() { file.deleteFile(); }

    juce::File file = DefaultPresetLoader::getDefaultPresetFile();
};

/** A state tree with "MIX" at 37 and without "GATE_BYPASS". */
juce::ValueTree presetTree()
{
    auto source = makeProcessor();
    setParam (*source, "MIX", 37.0f);
    auto tree = source->apvts.copyState();
    tree.removeChild (tree.getChildWithProperty ("id", "GATE_BYPASS"), nullptr);
    return tree;
}

float value (KorvaneDelayAudioProcessor& p, const char* id)
{
    return p.apvts.getRawParameterValue (id)->load();
}

void renderBlocks (KorvaneDelayAudioProcessor& p, int count)
{
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    for (int i = 0; i < count; ++i)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
    }
}
} // namespace

TEST (DefaultPreset, FreshInstanceTakesTheFileFromTheSecondBlock)
{
    const DefaultPresetFile preset (presetTree());

    auto p = makeProcessor();
    p->prepareToPlay (48000.0, 64);
    pumpMessages (30);   // the file is read meanwhile, nothing is applied

    renderBlocks (*p, 1);
    pumpMessages (30);
    EXPECT_EQ (value (*p, "MIX"), 100.0f) << "applied after the first block";

    renderBlocks (*p, 1);
    pumpMessages (30);
    EXPECT_NEAR (value (*p, "MIX"), 37.0f, 1e-3f);

    // The file lacks "GATE_BYPASS": the gate gets its safe values.
    EXPECT_EQ (value (*p, "GATE_BYPASS"), 1.0f);
    EXPECT_NEAR (value (*p, "GATE_THRESHOLD"), -50.0f, 1e-3f);

    // Once only: a later preparation schedules nothing.
    setParam (*p, "MIX", 80.0f);
    p->prepareToPlay (48000.0, 64);
    renderBlocks (*p, 3);
    pumpMessages (30);
    EXPECT_NEAR (value (*p, "MIX"), 80.0f, 1e-3f);
}

TEST (DefaultPreset, RestoredStateIsNeverOverridden)
{
    const DefaultPresetFile preset (presetTree());

    // Restored before the first preparation: nothing is scheduled.
    {
        auto p = makeProcessor();
        p->stateRestored = true;
        p->prepareToPlay (48000.0, 64);
        renderBlocks (*p, 3);
        pumpMessages (30);
        EXPECT_EQ (value (*p, "MIX"), 100.0f);
        EXPECT_FALSE (p->defaultPresetLoader.isWaiting());
    }

    // Restored after the load fell due but before the message thread ran: the restore wins.
    {
        auto p = makeProcessor();
        p->prepareToPlay (48000.0, 64);
        renderBlocks (*p, 2);
        p->stateRestored = true;
        pumpMessages (30);
        EXPECT_EQ (value (*p, "MIX"), 100.0f);
    }
}

TEST (DefaultPreset, UnreadableFileChangesNothing)
{
    const DefaultPresetFile preset ("not a state");

    auto p = makeProcessor();
    p->prepareToPlay (48000.0, 64);
    renderBlocks (*p, 3);
    pumpMessages (30);

    EXPECT_EQ (value (*p, "MIX"), 100.0f);
    EXPECT_EQ (value (*p, "GATE_BYPASS"), 0.0f);
    EXPECT_FALSE (p->defaultPresetLoader.isWaiting());
}

TEST (DefaultPreset, ProcessorDeletedWhileWaitingIsSafe)
{
    const DefaultPresetFile preset (presetTree());

    auto p = makeProcessor();
    p->prepareToPlay (48000.0, 64);
    renderBlocks (*p, 2);
    ASSERT_TRUE (p->defaultPresetLoader.isWaiting());
    const int appliedBefore = DefaultPresetLoader::getApplicationCount();
    p.reset();
    pumpMessages (30);
    EXPECT_EQ (DefaultPresetLoader::getApplicationCount(), appliedBefore);   // nothing ran for the gone processor
}

TEST (DefaultPreset, HostRestoreBeforePreparationWins)
{
    const DefaultPresetFile preset (presetTree());

    juce::MemoryBlock saved;
    makeProcessor()->getStateInformation (saved);

    auto p = makeProcessor();
    p->setStateInformation (saved.getData(), (int) saved.getSize());
    p->prepareToPlay (48000.0, 64);
    renderBlocks (*p, 3);
    pumpMessages (30);
    EXPECT_EQ (value (*p, "MIX"), 100.0f);
}
