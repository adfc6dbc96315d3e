// Channel counts of the built VST3, asked for as a DAW asks: only the main buses change, the
// sidechain is passed as it stands.
#include "HostedSupport.h"

namespace hosted_layouts_test
{

using namespace hosted;
using CS = juce::AudioChannelSet;

namespace
{
/** 9.1.6 and a top-middle speaker: 17 named channels that a VST3 arrangement can carry, so
    a refusal is the plug-in's own. */
CS seventeen()
{
    auto set = CS::create9point1point6();
    set.addChannel (CS::topMiddle);
    return set;
}
} // namespace

TEST (HostedVst3Layouts, EveryMainLayoutUpToSixteenChannelsIsAcceptedAndRendersSeventeenIsRefused)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    struct Case { CS set; const char* what; };
    const Case accepted[] = {
        { CS::mono(),                 "mono" },
        { CS::stereo(),               "stereo" },
        { CS::create5point1(),        "5.1" },
        { CS::create7point1(),        "7.1" },
        { CS::create7point1point2(),  "7.1.2" },
        { CS::create7point1point4(),  "7.1.4" },
        { CS::create9point1point6(),  "9.1.6" },
    };

    for (const auto& c : accepted)
    {
        SCOPED_TRACE (c.what);
        const int n = c.set.size();

        juce::String error;
        auto plugin = load (Format::vst3, sampleRate, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;

        ASSERT_TRUE (plugin_host::requestMainLayout (*plugin, c.set));
        EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), c.set);
        EXPECT_EQ (plugin->getBus (true, 0)->getCurrentLayout(), c.set);
        EXPECT_EQ (plugin->getTotalNumOutputChannels(), n);

        EXPECT_FALSE (plugin_host::requestMainLayout (*plugin, seventeen()));
        EXPECT_FALSE (plugin_host::requestMainLayout (*plugin, CS::discreteChannels (17)));
        EXPECT_EQ (plugin->getTotalNumOutputChannels(), n) << "a refused layout leaves the accepted one";

        setOneTapOnEveryChannel (*plugin);
        plugin->prepareToPlay (sampleRate, blockSize);
        expectDryAndEchoOnEveryChannel (render (*plugin, clicks (n, 16384), blockSize), sampleRate);
        plugin->releaseResources();
    }
}

// The same in the other direction: a host that sets the sidechain first (switched off, or on
// in stereo), then asks for each main layout. The main layout changes; the sidechain keeps
// what the host gave it.
TEST (HostedVst3Layouts, TheSidechainKeepsWhatTheHostGaveItWithEveryMainLayout)
{
    for (const auto& sidechain : { CS::disabled(), CS::stereo() })
    {
        SCOPED_TRACE (sidechain.isDisabled() ? "sidechain off" : "sidechain on in stereo");
        juce::String error;
        auto plugin = load (Format::vst3, 48000.0, 256, error);
        ASSERT_NE (plugin, nullptr) << error;
        ASSERT_GE (plugin->getBusCount (true), 2);

        auto layout = plugin->getBusesLayout();
        layout.inputBuses.getReference (1) = sidechain;
        ASSERT_TRUE (plugin->setBusesLayout (layout));
        ASSERT_EQ (plugin->getBus (true, 1)->isEnabled(), ! sidechain.isDisabled());

        for (const auto& set : { CS::mono(), CS::create5point1(), CS::create9point1point6(), CS::stereo() })
        {
            EXPECT_TRUE (plugin_host::requestMainLayout (*plugin, set)) << set.getDescription();
            EXPECT_EQ (plugin->getTotalNumOutputChannels(), set.size());
            EXPECT_EQ (plugin->getBus (true, 1)->isEnabled(), ! sidechain.isDisabled());

            if (! sidechain.isDisabled())
            {
                EXPECT_EQ (plugin->getBus (true, 1)->getCurrentLayout(), sidechain);
            }
        }
    }
}
} // namespace hosted_layouts_test
