// Saving and restoring the state while a host automates pads on another thread: every saved
// state and every restored instance holds one consistent picture, where a pad's matrix cell
// agrees with its parameter and its mode (Off: cell 0; Reversed or Normal: cell above 0).
#include "support/RenderTestSupport.h"
#include <atomic>
#include <thread>

using namespace testing_support;

namespace
{
using P = KorvaneDelayAudioProcessor;

/** A host's automation thread flipping pads between Off and Normal as fast as it can, as
    gestures. */
class PadAutomation
{
public:
    explicit PadAutomation (P& p) : processor (p)
    {
        thread = std::thread ([this]
        {
            juce::Random random (17);

            while (! stop.load())
            {
                const int ch = random.nextInt (P::kMaxChannels), tap = random.nextInt (P::kMaxTaps);
                auto* param = processor.apvts.getParameter (P::padParamID (tap, ch));
                param->beginChangeGesture();
                param->setValueNotifyingHost (param->getValue() > 0.5f ? 0.0f : 1.0f);
                param->endChangeGesture();
                ++changes;
            }
        });
    }

    ~PadAutomation() { finish(); }

    void finish()
    {
        stop.store (true);
        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> changes { 0 };

private:
    P& processor;
    std::atomic<bool> stop { false };
    std::thread thread;
};

/** The pads of a saved state whose cell disagrees with their stored parameter, as text. */
std::string disagreementsInSavedState (const juce::MemoryBlock& blob)
{
    const auto tree = juce::ValueTree::readFromData (blob.getData(), blob.getSize());
    const int rows = tree.getProperty ("mx_rows");
    juce::StringArray cells;
    cells.addTokens (tree.getProperty ("mx_data").toString(), ",", "");
    std::string out;

    for (int ch = 0; ch < rows; ++ch)
        for (int t = 0; t < P::kMaxTaps; ++t)
        {
            const auto param = tree.getChildWithProperty ("id", P::padParamID (t, ch));
            const int mode = juce::roundToInt ((double) param.getProperty ("value"));
            const float cell = cells[ch * P::kMaxTaps + t].getFloatValue();

            if ((mode == 0) != (cell == 0.0f))
                out += "T" + std::to_string (t + 1) + "/Ch" + std::to_string (ch + 1) + " mode " + std::to_string (mode)
                       + " cell " + std::to_string (cell) + "; ";
        }

    return out;
}

/** The pads of the live instance whose parameter, mode and cell disagree, as text. */
std::string disagreementsInInstance (P& p)
{
    std::string out;

    for (int ch = 0; ch < (int) p.routing.matrix.size(); ++ch)
        for (int t = 0; t < P::kMaxTaps; ++t)
        {
            const int param = juce::roundToInt (rawValue (p, P::padParamID (t, ch)));
            const int mode = p.routing.padModes[ch][t].load();
            const float cell = p.routing.matrix[(size_t) ch][(size_t) t];

            if (param != mode || (mode == 0) != (cell == 0.0f))
                out += "T" + std::to_string (t + 1) + "/Ch" + std::to_string (ch + 1) + " parameter " + std::to_string (param)
                       + " mode " + std::to_string (mode) + " cell " + std::to_string (cell) + "; ";
        }

    return out;
}

std::unique_ptr<P> makeSixteenRows()
{
    auto p = makeProcessor();
    p->ensureMatrixSize (P::kMaxChannels, P::kMaxTaps);
    return p;
}
} // namespace

// A save on the message thread, or on a host thread of its own, while the host automates.
// Undo snapshots are saves on the message thread.
TEST (StateUnderAutomation, EverySavedStateHoldsCellsThatAgreeWithTheirPads)
{
    for (const bool saveOnMessageThread : { true, false })
    {
        SCOPED_TRACE (saveOnMessageThread ? "save on the message thread" : "save on a host thread");
        auto p = makeSixteenRows();
        PadAutomation automation (*p);
        int inconsistent = 0;
        std::string first;

        for (int i = 0; i < 400; ++i)
        {
            juce::MemoryBlock blob;

            if (saveOnMessageThread)
                blob = saveState (*p);
            else
                std::thread ([&] { blob = saveState (*p); }).join();

            const auto wrong = disagreementsInSavedState (blob);

            if (! wrong.empty() && inconsistent++ == 0)
                first = wrong;
        }

        automation.finish();
        EXPECT_GT (automation.changes.load(), 400);
        EXPECT_EQ (inconsistent, 0) << "of 400 saves; the first: " << first;
    }
}

// A host restore while the host's automation of pads goes on: once both are done, every pad's
// parameter, mode and cell agree.
TEST (StateUnderAutomation, ARestoreRacingPadAutomationLeavesCellsModesAndParametersAgreeing)
{
    auto source = makeSixteenRows();
    for (int ch = 0; ch < P::kMaxChannels; ++ch)
        for (int t = 0; t < P::kMaxTaps; t += 2)
            setPad (*source, t, ch, 2);
    const auto blob = saveState (*source);
    ASSERT_EQ (disagreementsInSavedState (blob), "");

    auto p = makeSixteenRows();
    int inconsistent = 0;
    std::string first;

    for (int i = 0; i < 150; ++i)
    {
        {
            PadAutomation automation (*p);
            while (automation.changes.load() < 10)
                std::this_thread::yield();
            restoreState (*p, blob);
        }

        const auto wrong = disagreementsInInstance (*p);

        if (! wrong.empty() && inconsistent++ == 0)
            first = wrong;
    }

    EXPECT_EQ (inconsistent, 0) << "of 150 restores; the first: " << first;
}
