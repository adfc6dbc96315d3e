// The built VST3 and LV2 bundles as hosts see them: parameters, a fresh instance's sound,
// state round trips.
#include "HostedSupport.h"

namespace hosted_formats_test
{

using namespace hosted;

namespace
{
juce::AudioBuffer<float> noiseBuffer (int channels, int samples, int seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> b (channels, samples);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);

    return b;
}

/** Runs the message loop for a fixed while, as a DAW's runs between a host's calls: the hosted
    plug-in's own timers (the pad reversal's poll) change values in that time, which the state
    round trip must carry. It stands for the time a DAW lets pass, not a wait for a result. */
void runHostMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

class HostedFormats : public ::testing::TestWithParam<Format> {};

std::string formatCaseName (const ::testing::TestParamInfo<Format>& info)
{
    return info.param == Format::vst3 ? "Vst3" : info.param == Format::lv2 ? "Lv2" : "Lv2Sixteen";
}
} // namespace

TEST (HostedVst3, LoadsWithAllParameters)
{
    juce::String error;
    auto plugin = load (Format::vst3, 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    // The catalogue plus the bypass parameter that JUCE's VST3 wrapper adds.
    EXPECT_EQ (plugin->getParameters().size(), 592);
    EXPECT_NE (plugin_host::findParameter (*plugin, "Bypass"), nullptr);
    EXPECT_EQ (plugin->getName(), "Valdris Delay");
    EXPECT_NE (plugin_host::findParameter (*plugin, "Delay (ms)"), nullptr);
}

// Both formats are the same processor behind different wrappers: the same input gives the
// same output, sample for sample.
TEST (HostedVst3, RendersExactlyAsTheLv2Does)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    juce::String error;
    auto vst3 = load (Format::vst3, sampleRate, blockSize, error);
    ASSERT_NE (vst3, nullptr) << error;
    auto lv2 = load (Format::lv2, sampleRate, blockSize, error);
    ASSERT_NE (lv2, nullptr) << error;

    // The LV2's sidechain is always there; a VST3 host switches it on.
    auto layout = vst3->getBusesLayout();
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (vst3->setBusesLayout (layout));
    ASSERT_EQ (vst3->getTotalNumInputChannels(), lv2->getTotalNumInputChannels());
    ASSERT_EQ (vst3->getTotalNumOutputChannels(), 2);
    ASSERT_EQ (lv2->getTotalNumOutputChannels(), 2);

    vst3->prepareToPlay (sampleRate, blockSize);
    lv2->prepareToPlay (sampleRate, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 8; ++block)
    {
        auto a = noiseBuffer (vst3->getTotalNumInputChannels(), blockSize, 1234 + block);
        auto b = a;
        vst3->processBlock (a, midi);
        lv2->processBlock (b, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "block " << block << " ch " << ch << " i " << i;
    }
}

TEST (HostedVst3, StateRestoresIntoASecondInstance)
{
    juce::String error;
    auto first = load (Format::vst3, 48000.0, 256, error);
    ASSERT_NE (first, nullptr) << error;

    auto* mix = plugin_host::findParameter (*first, "Mix (%)");
    auto* taps = plugin_host::findParameter (*first, "Num Taps");
    ASSERT_NE (mix, nullptr);
    ASSERT_NE (taps, nullptr);
    mix->setValueNotifyingHost (0.25f);
    taps->setValueNotifyingHost (1.0f);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto second = load (Format::vst3, 48000.0, 256, error);
    ASSERT_NE (second, nullptr) << error;
    second->setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_FLOAT_EQ (plugin_host::findParameter (*second, "Mix (%)")->getValue(), 0.25f);
    EXPECT_FLOAT_EQ (plugin_host::findParameter (*second, "Num Taps")->getValue(), 1.0f);
}

// A new instance as a DAW makes it, nothing set: the defaults put tap 1 on channel 1 and tap 2
// on channel 2, so an impulse on both channels comes back on both. The LV2 goes through JUCE's
// own LV2 host, which leaves optional ports unconnected.
TEST_P (HostedFormats, AFreshInstanceEchoesAnImpulseOnItsFirstTwoChannels)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    juce::String error;
    auto plugin = load (GetParam(), sampleRate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (sampleRate, blockSize);

    const int length = (int) sampleRate * 3;
    std::vector<std::vector<float>> in ((size_t) plugin->getTotalNumOutputChannels(),
                                        std::vector<float> ((size_t) length, 0.0f));
    in[0][0] = in[1][0] = 1.0f;
    const auto out = render (*plugin, in, blockSize);

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE ("channel " + std::to_string (ch + 1));
        float late = 0.0f;

        // Past the dry impulse: only an echo can be here.
        for (size_t i = 480; i < out[(size_t) ch].size(); ++i)
            late = juce::jmax (late, std::abs (out[(size_t) ch][i]));

        EXPECT_GT (late, 0.1f);
    }

    plugin->releaseResources();
}

// A validator's round trip: every parameter random (a stepped one on one of its steps), save,
// every parameter random again, restore; every parameter must read what it read when saved.
// Audio runs between the steps, as in a DAW (an LV2 host exchanges values in its run calls).
TEST_P (HostedFormats, RandomValuesRestoreExactlyOverManySeeds)
{
    constexpr int blockSize = 256;

    for (int seed = 1; seed <= 8; ++seed)
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        juce::String error;
        auto plugin = load (GetParam(), 48000.0, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
        plugin->prepareToPlay (48000.0, blockSize);

        juce::Random random (seed);
        const auto& params = plugin->getParameters();
        juce::AudioBuffer<float> buffer (juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), blockSize);
        juce::MidiBuffer midi;

        auto runAWhile = [&]
        {
            for (int block = 0; block < 4; ++block)
            {
                buffer.clear();
                plugin->processBlock (buffer, midi);
                runHostMessageLoop (20);
            }
        };

        auto setAllRandom = [&]
        {
            for (auto* p : params)
            {
                const int steps = p->getNumSteps();
                float v = random.nextFloat();

                if (p->isDiscrete() && steps >= 2 && steps < 1000)
                    v = (float) juce::roundToInt (v * (float) (steps - 1)) / (float) (steps - 1);

                p->beginChangeGesture();
                p->setValueNotifyingHost (v);
                p->endChangeGesture();
            }

            runAWhile();
        };

        setAllRandom();
        std::vector<float> saved;
        for (auto* p : params)
            saved.push_back (p->getValue());

        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        ASSERT_GT (state.getSize(), 0u);

        setAllRandom();
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        runAWhile();
        pumpUntil ([&]
        {
            for (size_t i = 0; i < saved.size(); ++i)
                if (std::abs (params[(int) i]->getValue() - saved[i]) > (params[(int) i]->isDiscrete() ? 1.0e-4f : 0.05f))
                    return false;
            return true;
        });

        for (size_t i = 0; i < saved.size(); ++i)
        {
            auto* p = params[(int) i];
            // Continuous values come back on their parameter's interval.
            const float tolerance = p->isDiscrete() ? 1.0e-4f : 0.05f;
            EXPECT_NEAR (p->getValue(), saved[i], tolerance) << p->getName (100).toStdString();
        }

        plugin->releaseResources();
    }
}

INSTANTIATE_TEST_SUITE_P (Bundles, HostedFormats, ::testing::Values (Format::vst3, Format::lv2), formatCaseName);

// The 16-channel LV2: its own URI and name, 16 channels in and out, and each one processed.
TEST (HostedLv2Sixteen, ProcessesSixteenChannels)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    juce::String error;
    auto plugin = load (Format::lv2Sixteen, sampleRate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_EQ (plugin->getName(), "Valdris Delay 16ch");
    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 16);
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 16);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 16);

    setOneTapOnEveryChannel (*plugin);
    plugin->prepareToPlay (sampleRate, blockSize);
    expectDryAndEchoOnEveryChannel (render (*plugin, clicks (16, 16384), blockSize), sampleRate);
    plugin->releaseResources();
}

// What a VST3 host reads before it sets anything up, as Steinberg's validator checks it: the one
// program has a name (a host lists it as a preset), and the sidechain is an auxiliary bus that
// is not active by default.
TEST (HostedVst3, PublishesOneNamedProgramAndAnInactiveSidechain)
{
    juce::String error;
    auto plugin = load (Format::vst3, 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    const auto facts = plugin_host::readVst3ComponentFacts (*plugin);
    EXPECT_EQ (facts.numProgramLists, 1);
    ASSERT_EQ (facts.programNames.size(), 1);
    EXPECT_EQ (facts.programNames[0], "Default");

    ASSERT_EQ (facts.inputBusDefaultActive.size(), 2);
    EXPECT_TRUE (facts.inputBusDefaultActive[0]) << "Input";
    EXPECT_FALSE (facts.inputBusDefaultActive[1]) << "Sidechain";

    ASSERT_EQ (plugin->getBusCount (true), 2);
    EXPECT_EQ (plugin->getBus (true, 1)->getName(), "Sidechain");
    EXPECT_FALSE (plugin->getBus (true, 1)->isEnabled());
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
}

// The sidechain starts off; a host that switches it on in the main buses' set (after choosing
// that set with the sidechain off, as a DAW does) gets it into the Epoxy compressor's "External"
// mode: a loud sidechain compresses a quiet main input, a silent or switched-off one does not.
TEST (HostedVst3, EpoxyExternalModeHearsTheSidechainOnceTheHostEnablesIt)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int length = 48000;
    using CS = juce::AudioChannelSet;

    auto renderWith = [&] (const CS& set, bool enableSidechain, float sidechainLevel)
    {
        juce::String error;
        auto plugin = load (Format::vst3, sampleRate, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;
        if (plugin == nullptr)
            return 0.0;

        EXPECT_FALSE (plugin->getBus (true, 1)->isEnabled()) << "off from the start";
        EXPECT_TRUE (plugin_host::requestMainLayout (*plugin, set));
        EXPECT_FALSE (plugin->getBus (true, 1)->isEnabled()) << "a main layout leaves the sidechain off";

        if (enableSidechain)
        {
            auto layout = plugin->getBusesLayout();
            layout.inputBuses.getReference (1) = set;
            EXPECT_TRUE (plugin->setBusesLayout (layout));
            EXPECT_TRUE (plugin->getBus (true, 1)->isEnabled());
            EXPECT_EQ (plugin->getBus (true, 1)->getCurrentLayout(), set);
        }

        const int n = set.size();
        EXPECT_EQ (plugin->getTotalNumInputChannels(), enableSidechain ? 2 * n : n);

        setByText (*plugin, "Mix (%)", "0");
        setByText (*plugin, "Epoxy Threshold", "-40");
        setByText (*plugin, "Epoxy Sidechain", "External");
        plugin->prepareToPlay (sampleRate, blockSize);

        std::vector<std::vector<float>> in ((size_t) plugin->getTotalNumInputChannels(),
                                            std::vector<float> ((size_t) length, 0.0f));
        juce::Random random (7);
        for (int i = 0; i < length; ++i)
        {
            for (int ch = 0; ch < n; ++ch)
                in[(size_t) ch][(size_t) i] = 0.1f * std::sin (0.05f * (float) i);
            for (size_t ch = (size_t) n; ch < in.size(); ++ch)
                in[ch][(size_t) i] = sidechainLevel * (random.nextFloat() * 2.0f - 1.0f);
        }

        const auto out = render (*plugin, in, blockSize);
        double energy = 0.0;
        for (int i = length / 2; i < length; ++i)
            energy += (double) out[0][(size_t) i] * out[0][(size_t) i];

        plugin->releaseResources();
        return std::sqrt (energy / (length / 2));
    };

    for (const auto& set : { CS::stereo(), CS::mono(), CS::create5point1() })
    {
        SCOPED_TRACE (set.getDescription());
        const double quietSidechain = renderWith (set, true, 0.0f);
        const double loudSidechain = renderWith (set, true, 0.9f);
        const double sidechainOff = renderWith (set, false, 0.9f);

        EXPECT_GT (quietSidechain, 0.01);
        EXPECT_LT (loudSidechain, 0.5 * quietSidechain) << "a loud sidechain compresses";
        EXPECT_NEAR (sidechainOff, quietSidechain, 0.05 * quietSidechain) << "no sidechain, no compression";
    }
}
} // namespace hosted_formats_test
