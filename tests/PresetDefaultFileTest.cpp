#include "support/PresetTestSupport.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
/** Prepares the processor and renders a few short blocks, letting the message thread run
    between them as a host's would. */
void renderBlocks (KorvaneDelayAudioProcessor& p, int count)
{
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    for (int i = 0; i < count; ++i)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
        pumpMessages (30);
    }
}
} // namespace

TEST (PresetDefaultFile, AFreshInstanceStartsFromTheStoredDefault)
{
    ScopedTempHome home;

    {
        auto source = makeProcessor();
        setParam (*source, "DELAY_MS", 1234.0f);
        setParam (*source, "MIX", 37.0f);
        PresetManager manager (*source);
        manager.setAsDefaultPreset();
    }

    ASSERT_TRUE (home.productFolder().getChildFile ("DefaultPreset.valdris").existsAsFile());

    // A fresh instance: the default arrives with its second block.
    auto fresh = makeProcessor();
    fresh->prepareToPlay (48000.0, 64);
    pumpMessages (30);
    renderBlocks (*fresh, 1);
    EXPECT_NEAR (getReal (*fresh, "DELAY_MS"), 500.0f, 1.0e-3f);
    renderBlocks (*fresh, 3);
    EXPECT_NEAR (getReal (*fresh, "DELAY_MS"), 1234.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*fresh, "MIX"), 37.0f, 1.0e-3f);

    // An instance whose host restored a state keeps that state.
    auto restored = makeProcessor();
    juce::MemoryBlock blob;
    {
        auto other = makeProcessor();
        setParam (*other, "DELAY_MS", 250.0f);
        other->getStateInformation (blob);
    }
    restored->setStateInformation (blob.getData(), (int) blob.getSize());
    restored->prepareToPlay (48000.0, 64);
    pumpMessages (30);
    renderBlocks (*restored, 4);
    EXPECT_NEAR (getReal (*restored, "DELAY_MS"), 250.0f, 1.0e-3f);
}
