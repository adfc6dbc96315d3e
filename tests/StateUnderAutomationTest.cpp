// Saving and restoring the state while a host automates pads on another thread: every saved
// state and every restored instance holds one consistent picture, where a pad's matrix cell
// agrees with its parameter and its mode (Off: cell 0; Reversed or Normal: cell above 0).
#include "support/RenderTestSupport.h"
#include "params/ParameterIds.h"
#include <atomic>
#include <thread>

namespace state_under_automation_test
{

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
                auto* param = processor.apvts.getParameter (ParameterIds::padOn (tap, ch));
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
            const auto param = tree.getChildWithProperty ("id", ParameterIds::padOn (t, ch));
            const int mode = juce::roundToInt ((double) param.getProperty ("value"));
            const float cell = cells[ch * P::kMaxTaps + t].getFloatValue();

            if ((mode == 0) != (cell == 0.0f))
                out += "T" + std::to_string (t + 1) + "/Ch" + std::to_string (ch + 1) + " mode " + std::to_string (mode)
                       + " cell " + std::to_string (cell) + "; ";
        }

    return out;
}

/** The pads of the live instance whose stored value, mode and cell disagree, as text. */
std::string disagreementsInInstance (P& p)
{
    std::string out;

    for (int ch = 0; ch < (int) p.routing.matrix.size(); ++ch)
        for (int t = 0; t < P::kMaxTaps; ++t)
        {
            // The copy the state tree, the restores and the render read decides; the value the
            // host reads back is shown with it (two threads writing one parameter can leave
            // JUCE's copy behind the parameter's own value).
            const auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p.apvts.getParameter (ParameterIds::padOn (t, ch)));
            const int param = choice != nullptr ? choice->getIndex() : -1;
            const int raw = juce::roundToInt (rawValue (p, ParameterIds::padOn (t, ch)));
            const int mode = p.routing.padModes[ch][t].load();
            const float cell = p.routing.matrix[(size_t) ch][(size_t) t];

            if (raw != mode || (mode == 0) != (cell == 0.0f))
                out += "T" + std::to_string (t + 1) + "/Ch" + std::to_string (ch + 1) + " parameter " + std::to_string (param)
                       + " raw " + std::to_string (raw) + " mode " + std::to_string (mode) + " cell " + std::to_string (cell) + "; ";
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

// The window behind the rare failure above: JUCE's tree state reads a parameter's value, stores
// it as its own copy and then calls its listeners. When a restore writes the same pad between
// that read and the store (and its own notification is dropped because the copy already held
// its value), the copy that is stored and then announced differs from the parameter's value.
// Mode and cell must follow the copy, which the restores, the saved state and the render read;
// a later host change that only brings the two together again announces nothing.
TEST (StateUnderAutomation, APadAnnouncedWithAStoredCopyBehindItsParameterFollowsTheCopy)
{
    auto p = makeSixteenRows();
    const auto id = ParameterIds::padOn (3, 5);
    auto* pad = p->apvts.getParameter (id);
    setPad (*p, 3, 5, 2);

    // The automation thread's copy, read before the restore put the pad back on "Normal", is
    // stored after it and announced.
    p->apvts.getRawParameterValue (id)->store (0.0f);
    p->parameterChanged (id, 0.0f);
    EXPECT_EQ (disagreementsInInstance (*p), "");

    // The host switches the pad off; the copy already says Off, so nothing is announced.
    pad->beginChangeGesture();
    pad->setValueNotifyingHost (0.0f);
    pad->endChangeGesture();
    EXPECT_EQ (disagreementsInInstance (*p), "");
    EXPECT_EQ (p->routing.padModes[5][3].load(), 0);
    EXPECT_EQ (p->routing.matrix[5][3], 0.0f);
}
} // namespace state_under_automation_test
