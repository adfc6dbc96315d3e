// Channel-count negotiation of the built VST3, as a host sees it.
#include "support/HostedPlugin.h"
#include "support/TestHelpers.h"
#include <gtest/gtest.h>

using namespace testing_support;
using CS = juce::AudioChannelSet;

namespace
{
// A different signal on every channel, so a swapped or dropped channel shows.
juce::AudioBuffer<float> channelTones (int channels, int samples, int block)
{
    juce::AudioBuffer<float> b (channels, samples);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, 0.2f * std::sin (0.01f * (float) (ch + 1) * (float) (i + block * samples)));

    return b;
}

/** 9.1.6 and a top-middle speaker: 17 named channels that a VST3 arrangement can carry, so
    a refusal is the plug-in's own. */
CS seventeen()
{
    auto set = CS::create9point1point6();
    set.addChannel (CS::topMiddle);
    return set;
}

/** Asks for the set on the main input and output as a host that sets every bus does: first
    with the sidechain in the same set, then with the sidechain switched off. JUCE's VST3 host
    passes a switched-off bus's last arrangement, so a request that changes only the main buses
    would carry the sidechain's old stereo set, which the plug-in refuses (the sidechain must be
    off or match the output). Returns whether both steps were accepted. */
bool requestLayoutWithSidechainOff (juce::AudioPluginInstance& plugin, const CS& set)
{
    auto layout = plugin.getBusesLayout();

    if (layout.outputBuses.isEmpty() || layout.inputBuses.size() < 2)
        return false;

    layout.outputBuses.getReference (0) = set;
    layout.inputBuses.getReference (0) = set;
    layout.inputBuses.getReference (1) = set;

    if (! plugin.setBusesLayout (layout))
        return false;

    layout.inputBuses.getReference (1) = CS::disabled();
    return plugin.setBusesLayout (layout);
}
} // namespace

TEST (HostedVst3Layouts, TwelveAndSixteenChannelsAreAcceptedAndProcessAudioSeventeenAreRefused)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    struct Case { CS set; const char* what; };
    const Case accepted[] = {
        { CS::create7point1point4(), "7.1.4" },
        { CS::create9point1point6(), "9.1.6" },
    };

    for (const auto& c : accepted)
    {
        SCOPED_TRACE (c.what);
        const int n = c.set.size();

        juce::String error;
        auto plugin = loadBuiltVst3 (sampleRate, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;

        ASSERT_TRUE (requestLayoutWithSidechainOff (*plugin, c.set));
        EXPECT_FALSE (plugin->getBus (true, 1)->isEnabled());
        EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), c.set);
        EXPECT_EQ (plugin->getTotalNumOutputChannels(), n);
        EXPECT_EQ (plugin->getTotalNumInputChannels(), n);

        EXPECT_FALSE (requestLayoutWithSidechainOff (*plugin, seventeen()));
        EXPECT_EQ (plugin->getTotalNumOutputChannels(), n) << "a refused layout leaves the accepted one";

        auto direct = makeProcessor();
        ASSERT_TRUE (direct->setBusesLayout (plugin->getBusesLayout()));

        plugin->prepareToPlay (sampleRate, blockSize);
        direct->prepareToPlay (sampleRate, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; block < 3; ++block)
        {
            const auto input = channelTones (n, blockSize, block);
            auto hosted = input;
            auto local = input;
            plugin->processBlock (hosted, midi);
            direct->processBlock (local, midi);

            for (int ch = 0; ch < n; ++ch)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    ASSERT_TRUE (std::isfinite (hosted.getSample (ch, i))) << "block " << block << " ch " << ch;
                    ASSERT_EQ (hosted.getSample (ch, i), local.getSample (ch, i)) << "block " << block << " ch " << ch << " i " << i;
                }
            }
        }

        plugin->releaseResources();
    }

    juce::String error;
    auto plugin = loadBuiltVst3 (sampleRate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_FALSE (requestLayoutWithSidechainOff (*plugin, seventeen()));
    EXPECT_FALSE (requestLayoutWithSidechainOff (*plugin, CS::discreteChannels (17)));
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}
