// A host may prepare, release or change the layout of the plug-in on one thread while its audio
// thread is inside a block for the same instance (Ardour prepares a VST3 it activates as the
// transport rolls). JUCE's wrappers run each block under the processor's callback lock and skip
// it while the processor is suspended; the audio thread here does the same. Run under the
// sanitizers, a block that meets a store half remade shows as a crash or a report.
#include "support/RenderTestSupport.h"
#include "params/ParameterIds.h"
#include <atomic>
#include <chrono>
#include <thread>

namespace concurrent_prepare_test
{

namespace concurrent_prepare_test
{

using namespace testing_support;

namespace
{
struct HostSetting
{
    juce::AudioChannelSet layout;
    double rate;
    int blockSize;
    bool releaseFirst;   // a release before the prepare (a host that deactivates first)
};

/** The settings a host thread goes through, one per prepare: layouts, rates, block sizes and
    releases that change from one prepare to the next. Each prepare writes three 30 s lines per
    channel, which the sanitizers make slow, so the rates are mostly low (the race is in remaking
    the stores, whatever their size), with a prepare at 48 kHz now and then. */
std::vector<HostSetting> hostSettings (int count)
{
    const juce::AudioChannelSet layouts[] = { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(),
                                              juce::AudioChannelSet::create5point1(),
                                              juce::AudioChannelSet::stereo(),
                                              juce::AudioChannelSet::discreteChannels (16) };
    const double rates[] = { 2000.0, 4000.0, 8000.0 };
    const double widerRates[] = { 1000.0, 2000.0 };
    const int blockSizes[] = { 512, 64, 1024, 128, 32, 256, 2048 };

    std::vector<HostSetting> settings;

    for (int i = 0; i < count; ++i)
    {
        const auto& layout = layouts[i % 5];
        double rate = layout.size() > 2 ? widerRates[(i / 5) % 2] : rates[i % 3];
        if (i % 40 == 3)
            rate = 48000.0;   // stereo
        settings.push_back ({ layout, rate, blockSizes[i % 7], i % 3 == 0 });
    }

    return settings;
}

/** The audio thread: blocks one after another until `stop`, each as JUCE's wrappers run one
    (under the callback lock, skipped while the processor is suspended, with as many channels
    as the buses hold), of lengths that change, some longer than the prepared size. */
class WrapperAudioThread
{
public:
    explicit WrapperAudioThread (KorvaneDelayAudioProcessor& p) : processor (p), thread ([this] { run(); }) {}

    ~WrapperAudioThread()
    {
        stop.store (true);
        thread.join();
    }

    int blocksRendered() const noexcept { return rendered.load(); }

private:
    void run()
    {
        const int lengths[] = { 64, 17, 128, 1, 96, 48 };
        juce::AudioBuffer<float> buffer (32, 128);
        juce::MidiBuffer midi;
        juce::Random random (7);

        for (int block = 0; ! stop.load(); ++block)
        {
            bool skipped = true;
            {
                const juce::ScopedLock sl (processor.getCallbackLock());

                if (! processor.isSuspended())
                {
                    skipped = false;
                    const int channels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
                    buffer.setSize (channels, lengths[block % 6], false, false, true);

                    for (int ch = 0; ch < channels; ++ch)
                        for (int i = 0; i < buffer.getNumSamples(); ++i)
                            buffer.setSample (ch, i, random.nextFloat() - 0.5f);

                    processor.processBlock (buffer, midi);
                    rendered.fetch_add (1);
                }
            }

            // A real audio thread waits for its next period here, and the host thread gets the
            // lock; while the processor is suspended it waits a little longer than a yield.
            if (skipped)
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            else
                std::this_thread::yield();
        }
    }

    KorvaneDelayAudioProcessor& processor;
    std::atomic<bool> stop { false };
    std::atomic<int> rendered { 0 };
    std::thread thread;
};
} // namespace

TEST (ConcurrentPrepare, BlocksNeverRunOnStoresThatAPrepareIsRemaking)
{
    auto p = makeRenderProcessor (2, 48000.0, 256);
    switchEveryStageOn (*p);
    for (int ch = 0; ch < 16; ++ch)
        setPad (*p, ch % 3, ch, ch % 2 == 0 ? 2 : 1);

    WrapperAudioThread audio (*p);
    int lastBlocks = 0, preparesBetweenBlocks = 0;

    for (const auto& s : hostSettings (200))
    {
        if (s.releaseFirst)
        {
            p->releaseResources();
            ASSERT_TRUE (setMainLayout (*p, s.layout)) << s.layout.getDescription();
        }

        p->setRateAndBufferSizeDetails (s.rate, s.blockSize);
        p->prepareToPlay (s.rate, s.blockSize);

        // Blocks run between the prepares, within a bound (a loaded machine can starve the audio thread).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (5);
        while (audio.blocksRendered() == lastBlocks && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();

        if (audio.blocksRendered() != lastBlocks)
            ++preparesBetweenBlocks;
        lastBlocks = audio.blocksRendered();
    }

    EXPECT_GT (preparesBetweenBlocks, 0) << "the audio thread rendered no block while the host prepared";
}
} // namespace concurrent_prepare_test
} // namespace concurrent_prepare_test
