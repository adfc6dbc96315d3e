// While an LV2 UI of the plug-in is open, JUCE's LV2 UI stops the plug-in's own message thread
// and runs the plug-in's message loop in the UI's idle call, on the host's UI thread. A host
// may free another instance on a worker and block that UI thread, dispatching nothing, until
// the worker has finished: the deletion must end all the same.
#include "HostedSupport.h"
#include "support/BareXServer.h"
#include "support/BlockedMessageThread.h"
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace hosted_teardown_test
{

using namespace hosted;

namespace
{
/** A host's audio thread: plays silent blocks through the plug-in while it lives. */
class AudioThread
{
public:
    AudioThread (juce::AudioPluginInstance& plugin, int blockSize)
        : thread ([this, &plugin, blockSize]
          {
              juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(),
                                                           plugin.getTotalNumOutputChannels()), blockSize);
              juce::MidiBuffer midi;

              while (! stop.load())
              {
                  buffer.clear();
                  plugin.processBlock (buffer, midi);
                  blocks.fetch_add (1);
                  // About a block's worth of real time, as a device would call.
                  std::this_thread::sleep_for (std::chrono::milliseconds (5));
              }
          })
    {}

    ~AudioThread()
    {
        stop.store (true);
        thread.join();
    }

    int blocksPlayed() const noexcept { return blocks.load(); }

private:
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};
} // namespace

TEST (HostedLv2Teardown, DeletionEndsWhileTheUiThreadWaitsForIt)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    // Before the plug-in starts its own window system, which reads the atoms only once.
    testing_support::allowUndecoratedWindowsOnBareXServer();

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    juce::String error;
    auto shown = load (Format::lv2, sampleRate, blockSize, error);
    ASSERT_NE (shown, nullptr) << error;
    auto freed = load (Format::lv2, sampleRate, blockSize, error);
    ASSERT_NE (freed, nullptr) << error;

    // JUCE's LV2 host makes the instance anew when it prepares: done before the UI is open.
    shown->prepareToPlay (sampleRate, blockSize);
    ASSERT_TRUE (shown->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (shown->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setVisible (true);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);

    // The host's editor starts at 10 x 10 and takes the size that the plug-in's UI asks for.
    EXPECT_GT (editor->getWidth(), 100);
    EXPECT_GT (editor->getHeight(), 100);

    // The UI's idle calls run the plug-in's messages: switching constant-time pitch off during
    // playback reverses the active pads, a write the audio thread hands to the message thread.
    auto* pad = plugin_host::findParameter (*shown, "Pad T1 Ch1");
    ASSERT_NE (pad, nullptr);
    ASSERT_EQ (pad->getCurrentValueAsText(), "Normal");
    {
        const AudioThread audio (*shown, blockSize);
        // The first block announces every value of the freshly prepared plug-in to the host,
        // which would overwrite a value set before it.
        ASSERT_TRUE (pumpUntil ([&audio] { return audio.blocksPlayed() >= 2; }, 20000));
        setByText (*shown, "Const-Time Pitch", "Off");
        pumpUntil ([pad] { return pad->getCurrentValueAsText() == "Reversed"; }, 20000);
    }
    ASSERT_EQ (pad->getCurrentValueAsText(), "Reversed") << "the plug-in's UI ran the plug-in's messages";

    // The worker frees the other instance; this thread, the one that runs the UI's idle calls,
    // waits for it without running messages.
    EXPECT_TRUE (testing_support::endsWhileTheMessageThreadWaits ([&freed] { freed.reset(); }))
        << "the deletion waited for the message loop, whose thread was waiting for it";

    // Closing the UI gives the plug-in its own message thread back; the last instance goes after.
    editor.reset();
    shown->releaseResources();
    shown.reset();
}
} // namespace hosted_teardown_test
