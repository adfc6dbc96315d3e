// The built VST3 and LV2 bundles as hosts run them: after a warm-up, the audio thread makes no
// allocation, free, mutex lock or blocking system call in the plug-in's own code, whether the
// host automates parameters on the audio thread or another thread writes pads meanwhile.
// What the JUCE wrappers and the host do on that thread is counted and printed, not judged.
#include "HostedSupport.h"
#include "hosted/RealtimeProbe.h"
#include <atomic>
#include <iostream>
#include <thread>

namespace realtime_audio_thread_test
{

using namespace hosted;

namespace
{
enum class Setup { defaults, allStages, pitchedTaps };

struct Scenario
{
    const char* name;
    Setup setup;
    int blockSize;
    bool automation;     // ten random parameters per block, set on the audio thread
    bool secondThread;   // another thread writes pads all along
    int blocks;          // measured, after 20 warm-up blocks
    bool sidechainOff = false;   // the host switches the sidechain bus off (VST3; LV2 ports are fixed)
};

const Scenario kScenarios[] = {
    { "StereoDefaults",            Setup::defaults,    512,  false, false, 200 },
    { "AllStagesSixteen",          Setup::allStages,   512,  false, false, 100 },
    { "PitchedTaps",               Setup::pitchedTaps, 512,  false, false, 100 },
    { "Block64Automated",          Setup::defaults,    64,   true,  false, 400 },
    { "Block1000Automated",        Setup::defaults,    1000, true,  false, 150 },
    { "AllStagesAutomated",        Setup::allStages,   512,  true,  false, 100 },
    { "AutomatedWithPadWriter",    Setup::defaults,    512,  true,  true,  300 },
    { "SidechainOff",              Setup::defaults,    512,  false, false, 200, true },
};

const char* bundlePart (Format f)
{
    return f == Format::vst3 ? "Valdris Delay.vst3/" : f == Format::lv2 ? "Valdris Delay.lv2/" : "Valdris Delay 16ch.lv2/";
}

void setNormalised (juce::AudioPluginInstance& plugin, const juce::String& name, float value)
{
    auto* p = plugin_host::findParameter (plugin, name);
    ASSERT_NE (p, nullptr) << name;
    p->beginChangeGesture();
    p->setValueNotifyingHost (value);
    p->endChangeGesture();
}

void setUp (juce::AudioPluginInstance& plugin, Setup setup)
{
    const int outs = plugin.getTotalNumOutputChannels();

    if (setup == Setup::allStages)
    {
        for (auto* name : { "Channel Strip Bypass", "Gate Bypass", "EQ Bypass", "De-Esser Bypass" })
            setNormalised (plugin, name, 0.0f);

        for (auto* name : { "Dynamics Power", "Umbrella Limiter" })
            setNormalised (plugin, name, 1.0f);

        setByText (plugin, "Analog Profile", "Mastering Tape");
        setByText (plugin, "Analog Dev Mode", "On");
        for (auto* name : { "Chorus Mix (%)", "Trem Mix (%)", "Vibrato Mix (%)", "Mod Mix (%)" })
            setByText (plugin, name, "50");
        setByText (plugin, "HPF (Hz)", "80");
        setByText (plugin, "LPF (Hz)", "12000");
        setByText (plugin, "Epoxy Threshold", "-24");
        setByText (plugin, "Feedback", "0.5");
        setByText (plugin, "Num Taps", "8");

        for (int ch = 1; ch <= outs; ++ch)
            for (int t = 1; t <= 8; ++t)
                setByText (plugin, "Pad T" + juce::String (t) + " Ch" + juce::String (ch), t % 3 == 0 ? "Reversed" : "Normal");
    }
    else if (setup == Setup::pitchedTaps)
    {
        setByText (plugin, "Num Taps", "16");
        setByText (plugin, "Delay (ms)", "20");

        for (int t = 1; t <= 16; ++t)
        {
            setByText (plugin, "Tap Pitch (semitones) " + juce::String (t), "7");

            for (int ch = 1; ch <= juce::jmin (2, outs); ++ch)
                setByText (plugin, "Pad T" + juce::String (t) + " Ch" + juce::String (ch), t > 12 ? "Reversed" : "Normal");
        }
    }
}

/** A host's automation lane: random values, on their steps for stepped parameters. */
void setRandom (juce::AudioProcessorParameter& p, juce::Random& random)
{
    const int steps = p.getNumSteps();
    float v = random.nextFloat();

    if (p.isDiscrete() && steps >= 2 && steps < 1000)
        v = (float) juce::roundToInt (v * (float) (steps - 1)) / (float) (steps - 1);

    p.setValueNotifyingHost (v);
}

struct Run
{
    realtime_probe::Report report;
    int blocks = 0;
};

Run runScenario (Format format, const Scenario& s)
{
    constexpr double sampleRate = 48000.0;
    Run run;

    juce::String error;
    auto plugin = load (format, sampleRate, s.blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    if (plugin == nullptr)
        return run;

    // The VST3 runs at 16 channels where the scenario asks for them, as a DAW's 9.1.6 track.
    if (format == Format::vst3 && s.setup != Setup::defaults)
    {
        EXPECT_TRUE (plugin_host::requestMainLayout (*plugin, juce::AudioChannelSet::create9point1point6()));
    }

    if (format == Format::vst3 && s.sidechainOff)
    {
        auto layout = plugin->getBusesLayout();
        layout.inputBuses.getReference (1) = juce::AudioChannelSet::disabled();
        EXPECT_TRUE (plugin->setBusesLayout (layout));
    }

    setUp (*plugin, s.setup);
    plugin->prepareToPlay (sampleRate, s.blockSize);

    const auto binary = realtime_probe::binaryHolding (bundlePart (format));
    EXPECT_FALSE (binary.empty()) << "the plug-in's binary is loaded";

    juce::Array<juce::AudioProcessorParameter*> all, pads;
    juce::AudioProcessorParameter* constTime = plugin_host::findParameter (*plugin, "Const-Time Pitch");
    EXPECT_NE (constTime, nullptr);

    for (auto* p : plugin->getParameters())
    {
        const auto name = p->getName (100);
        if (name.startsWith ("Pad T"))
            pads.add (p);
        // The main bypass would leave most of the render unexercised.
        if (name != "Bypass" && name != "Main Bypass")
            all.add (p);
    }

    const int channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    std::atomic<bool> audioDone { false }, stopWriter { false };

    // A second thread writes pads as another host thread (a control surface, a script) would.
    std::thread writer;
    if (s.secondThread)
        writer = std::thread ([&]
        {
            juce::Random random (99);
            while (! stopWriter.load())
            {
                setRandom (*pads[random.nextInt (pads.size())], random);
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        });

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (channels, s.blockSize);
        juce::MidiBuffer midi;
        juce::Random random (7), noise (3);

        auto oneBlock = [&] (int index)
        {
            if (s.automation)
            {
                for (int i = 0; i < 8; ++i)
                    setRandom (*all[random.nextInt (all.size())], random);

                setRandom (*pads[random.nextInt (pads.size())], random);

                if (index % 8 == 0 && constTime != nullptr)
                    constTime->setValueNotifyingHost (constTime->getValue() > 0.5f ? 0.0f : 1.0f);
            }

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < s.blockSize; ++i)
                    buffer.setSample (ch, i, 0.2f * (noise.nextFloat() - 0.5f));

            plugin->processBlock (buffer, midi);
        };

        for (int b = 0; b < 20; ++b)
            oneBlock (b);

        {
            realtime_probe::ScopedRecording recording;

            for (int b = 0; b < s.blocks; ++b)
                oneBlock (20 + b);
        }

        audioDone.store (true);
    });

    // This thread is the host's message thread meanwhile.
    while (! audioDone.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    audio.join();
    stopWriter.store (true);
    if (writer.joinable())
        writer.join();

    run.report = realtime_probe::reportOfLastRecording (binary);
    run.blocks = s.blocks;
    plugin->releaseResources();
    return run;
}

std::string line (const char* who, const realtime_probe::Counts& c)
{
    return std::string (who) + " alloc " + std::to_string (c.allocations) + ", free " + std::to_string (c.frees)
         + ", lock " + std::to_string (c.locks) + ", wait " + std::to_string (c.lockWaits)
         + ", syscall " + std::to_string (c.blockingCalls);
}

class RealtimeAudioThread : public ::testing::TestWithParam<std::tuple<Format, int>> {};

std::string caseName (const ::testing::TestParamInfo<std::tuple<Format, int>>& info)
{
    const auto f = std::get<0> (info.param);
    return std::string (f == Format::vst3 ? "Vst3" : f == Format::lv2 ? "Lv2" : "Lv2Sixteen") + "_"
         + kScenarios[std::get<1> (info.param)].name;
}
} // namespace

TEST_P (RealtimeAudioThread, OurCodeNeverAllocatesLocksOrBlocks)
{
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer intercepts the allocator and pthread_mutex_lock itself, and its stacks
    // carry no symbols for the sorting by origin: the counts would be its own, not the plug-in's.
    GTEST_SKIP() << "the probe's interposed calls are the thread sanitizer's in this build";
#endif
    const auto format = std::get<0> (GetParam());
    const auto& scenario = kScenarios[std::get<1> (GetParam())];
    const auto run = runScenario (format, scenario);
    using realtime_probe::Origin;

    std::cout << "[figures] " << formatName (format) << " " << scenario.name << " (" << run.blocks << " blocks of "
              << scenario.blockSize << "): " << line ("ours:", run.report.of (Origin::ours)) << "; "
              << line ("JUCE wrapper:", run.report.of (Origin::wrapper)) << "; "
              << line ("host:", run.report.of (Origin::host)) << std::endl;

    if (! run.report.firstOfWrapper.empty())
        std::cout << "first wrapper event, " << run.report.firstOfWrapper << std::endl;

    EXPECT_EQ (run.report.of (Origin::ours).total(), 0u) << "first of ours, " << run.report.firstOfOurs;
}

INSTANTIATE_TEST_SUITE_P (Bundles, RealtimeAudioThread,
                          ::testing::Combine (::testing::Values (Format::vst3, Format::lv2, Format::lv2Sixteen),
                                              ::testing::Range (0, (int) std::size (kScenarios))),
                          caseName);
} // namespace realtime_audio_thread_test
