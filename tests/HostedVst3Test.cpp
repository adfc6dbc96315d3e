// The built VST3 bundle as a host sees it, loaded through JUCE's own plug-in hosting.
#include "support/HostedPlugin.h"
#include "support/TestHelpers.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
// Values run from -0.25 up to just under 0.25. One generator fills the channels in turn, so they
// differ from each other, while the same seed gives the same buffer again.
juce::AudioBuffer<float> noiseBuffer (int channels, int samples, int seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> b (channels, samples);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);

    return b;
}

// A VST3 host knows parameters by number and name, not by our string IDs.
juce::AudioProcessorParameter* findParameterByName (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // The match is exact and the first one wins; null means that no parameter has the name. The
    // length limit of 1000 keeps a long name from being cut short before the comparison.
    for (auto* p : plugin.getParameters())
        if (p->getName (1000) == name)
            return p;

    return nullptr;
}
} // namespace

TEST (HostedVst3, LoadsWithAllParametersAndProcessesLikeTheProcessorItself)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    juce::String error;
    auto plugin = loadBuiltVst3 (sampleRate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;

    // The catalogue plus the bypass parameter that JUCE's VST3 wrapper adds.
    EXPECT_EQ (plugin->getParameters().size(), 592);
    EXPECT_NE (findParameterByName (*plugin, "Bypass"), nullptr);
    EXPECT_EQ (plugin->getName(), "Valdris Delay");
    EXPECT_NE (findParameterByName (*plugin, "Delay (ms)"), nullptr);

    // Both instances get the same channels, rate and block size before they are prepared, since
    // the comparison below allows no difference at all.
    plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);

    auto direct = makeProcessor();
    direct->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    direct->prepareToPlay (sampleRate, blockSize);

    juce::MidiBuffer midi;

    for (int block = 0; block < 4; ++block)
    {
        // Seeds 1234 to 1237 give each block new noise. Processing overwrites its buffer, so each
        // side works on its own copy, and neither is prepared again between blocks: state carried
        // over is compared too.
        const auto input = noiseBuffer (2, blockSize, 1234 + block);
        auto hosted = input;
        auto local = input;
        plugin->processBlock (hosted, midi);
        direct->processBlock (local, midi);

        // The first differing sample ends the test, where an EXPECT could report up to 4096 of
        // them (4 blocks of 2 channels by 512 samples).
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (hosted.getSample (ch, i), local.getSample (ch, i)) << "block " << block << " ch " << ch << " i " << i;
    }

    plugin->releaseResources();
}

TEST (HostedVst3, StateRestoresIntoASecondInstance)
{
    juce::String error;
    auto first = loadBuiltVst3 (48000.0, 256, error);
    ASSERT_NE (first, nullptr) << error;

    auto* mix = findParameterByName (*first, "Mix (%)");
    auto* taps = findParameterByName (*first, "Num Taps");
    ASSERT_NE (mix, nullptr);
    ASSERT_NE (taps, nullptr);
    // Values here are normalised, 0 to 1, not percent or a tap count.
    mix->setValueNotifyingHost (0.25f);
    taps->setValueNotifyingHost (1.0f);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto second = loadBuiltVst3 (48000.0, 256, error);
    ASSERT_NE (second, nullptr) << error;
    second->setStateInformation (state.getData(), (int) state.getSize());

    // Looked up afresh, because the earlier pointers belong to the first instance.
    EXPECT_FLOAT_EQ (findParameterByName (*second, "Mix (%)")->getValue(), 0.25f);
    EXPECT_FLOAT_EQ (findParameterByName (*second, "Num Taps")->getValue(), 1.0f);
}
