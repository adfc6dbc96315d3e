// Analog profiles and kvd_setParamFloat.
#include "support/TestHelpers.h"
#include "processor/OrphanedTasks.h"
#include "processor/StateHelpers.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

namespace analog_profiles_test
{

using testing_support::makeProcessor;
using testing_support::pumpPostedMessages;
using testing_support::setParam;

namespace
{
const char* const kIds[10] = { ParameterIds::anaDevMode, ParameterIds::anaDriveDb, ParameterIds::anaBias, ParameterIds::anaKnee, ParameterIds::anaXfmrDb,
                               ParameterIds::anaBumpDb, ParameterIds::anaBumpHz, ParameterIds::anaLpfHz, ParameterIds::anaNoiseDb, ParameterIds::anaFbDrive };

using Row = std::array<float, 10>;

Row readRow (KorvaneDelayAudioProcessor& p)
{
    Row r {};
    for (size_t i = 0; i < 10; ++i)
        r[i] = p.apvts.getRawParameterValue (kIds[i])->load();
    return r;
}

void expectRow (const Row& actual, const Row& expected)
{
    for (size_t i = 0; i < 10; ++i)
        EXPECT_NEAR (actual[i], expected[i], 1e-3f) << kIds[i];
}
} // namespace

TEST (AnalogProfiles, EachProfileWritesItsTenValuesAfterTheMessageLoopRuns)
{
    struct Case { int profile; Row expected; };

    // Tube Gear first, then Off must undo all of it, then the rest.
    const Case cases[] = {
        { 3, { 1, 2.6f, 0.22f, 0.62f, 0.6f, 1.7f, 85,  16000, -86.5f, 1.4f } },
        { 0, { 0, 0,    0,     0,     0,    0,    80,  20000, -90,    0 } },
        { 1, { 1, 1.2f, 0.04f, 0.38f, 0.3f, 1.1f, 54,  18600, -89.6f, 0.5f } },
        { 2, { 1, 2.3f, 0.08f, 0.55f, 1.2f, 2.3f, 54,  14800, -88.8f, 1.1f } },
        { 4, { 1, 2.4f, -0.1f, 0.48f, 1.6f, 1.5f, 100, 17000, -88,    1.2f } },
        { 5, { 1, 3.0f, 1.0f,  0.75f, 1.0f, 2.2f, 70,  20000, -84.5f, 3.0f } },
    };

    auto p = makeProcessor();

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("profile " + juce::String (c.profile));
        const auto before = readRow (*p);
        setParam (*p, ParameterIds::anaProfile, (float) c.profile);
        expectRow (readRow (*p), before);   // nothing happens synchronously

        pumpPostedMessages();
        expectRow (readRow (*p), c.expected);
    }
}

TEST (AnalogProfiles, ReentrantApplicationWritesNothing)
{
    auto p = makeProcessor();

    struct Reenter : juce::AudioProcessorValueTreeState::Listener
    {
        KorvaneDelayAudioProcessor& proc;
        int calls = 0;
        explicit Reenter (KorvaneDelayAudioProcessor& pr) : proc (pr) {}
        void parameterChanged (const juce::String&, float) override
        {
            ++calls;
            proc.applyAnalogProfileOnMessageThread (5);
        }
    } reenter (*p);

    p->apvts.addParameterListener (ParameterIds::anaDriveDb, &reenter);
    p->applyAnalogProfileOnMessageThread (3);
    p->apvts.removeParameterListener (ParameterIds::anaDriveDb, &reenter);

    EXPECT_EQ (reenter.calls, 1);
    expectRow (readRow (*p), { 1, 2.6f, 0.22f, 0.62f, 0.6f, 1.7f, 85, 16000, -86.5f, 1.4f });

    // The guard is released afterwards.
    p->applyAnalogProfileOnMessageThread (5);
    EXPECT_NEAR (readRow (*p)[2], 1.0f, 1e-4f);
}

TEST (AnalogProfiles, RestoredAnalogValuesAreNotOverwritten)
{
    auto p = makeProcessor();
    auto* drive = p->apvts.getRawParameterValue (ParameterIds::anaDriveDb);

    // A profile change made by a restore is restored data, not a choice.
    {
        KorvaneDelayAudioProcessor::ScopedStateRestore restore (*p);
        setParam (*p, ParameterIds::anaProfile, 2.0f);
        setParam (*p, ParameterIds::anaDriveDb, 7.0f);
    }
    pumpPostedMessages();
    EXPECT_NEAR (drive->load(), 7.0f, 1e-4f);

    // A choice posted before a restore began is dropped.
    setParam (*p, ParameterIds::anaProfile, 4.0f);
    {
        KorvaneDelayAudioProcessor::ScopedStateRestore restore (*p);
        setParam (*p, ParameterIds::anaDriveDb, -3.0f);
    }
    pumpPostedMessages();
    EXPECT_NEAR (drive->load(), -3.0f, 1e-4f);

    // Afterwards the user's choice applies again.
    setParam (*p, ParameterIds::anaProfile, 1.0f);
    pumpPostedMessages();
    EXPECT_NEAR (drive->load(), 1.2f, 1e-4f);
}

// A host that sets every parameter (a restore by values, a validator) sets the profile and then
// the analog values: its values stand, the queued profile row does not overwrite them.
TEST (AnalogProfiles, ValuesSetAfterTheProfileChoiceWinOverItsRow)
{
    for (const char* id : kIds)
    {
        SCOPED_TRACE (id);
        auto p = makeProcessor();
        const Row before = readRow (*p);

        setParam (*p, ParameterIds::anaProfile, 5.0f);
        auto* param = p->apvts.getParameter (id);
        param->setValueNotifyingHost (param->getValue() > 0.5f ? 0.25f : 0.75f);
        const Row set = readRow (*p);
        pumpPostedMessages();

        expectRow (readRow (*p), set);
        EXPECT_NE (set, before);
    }

    // The profile's own writes do not count: chosen alone, it applies in full.
    auto p = makeProcessor();
    setParam (*p, ParameterIds::anaProfile, 3.0f);
    pumpPostedMessages();
    expectRow (readRow (*p), { 1.0f, 2.6f, 0.22f, 0.62f, 0.6f, 1.7f, 85.0f, 16000.0f, -86.5f, 1.4f });
}

// A switch set by a host to an in-between value (0.34 reads as off) is put back on exactly the
// stored value by a restore, also when the stored value reads the same.
TEST (AnalogProfiles, RestorePutsASwitchOnExactlyTheStoredValue)
{
    for (const float stored : { 0.0f, 1.0f })
    {
        auto p = makeProcessor();
        auto* dev = p->apvts.getParameter (ParameterIds::anaDevMode);
        dev->setValueNotifyingHost (stored);
        juce::MemoryBlock state;
        p->getStateInformation (state);

        dev->setValueNotifyingHost (stored > 0.5f ? 0.66f : 0.34f);
        p->setStateInformation (state.getData(), (int) state.getSize());
        pumpPostedMessages();
        EXPECT_FLOAT_EQ (dev->getValue(), stored);
    }
}

// The queued task must not touch the deleted processor: it counts itself as orphaned (and
// AddressSanitizer would report any touch of the freed processor).
TEST (AnalogProfiles, ProcessorDeletedBeforeThePostedProfileRuns)
{
    auto p = makeProcessor();
    setParam (*p, ParameterIds::anaProfile, 3.0f);
    pumpPostedMessages();   // the profile posted by that change has run
    const int orphansBefore = OrphanedTasks::total();
    p->parameterChanged (ParameterIds::anaProfile, 5.0f);
    p.reset();
    pumpPostedMessages();
    EXPECT_EQ (OrphanedTasks::total(), orphansBefore + 1);

    auto q = makeProcessor();   // a fresh instance is unaffected too
    pumpPostedMessages();
    EXPECT_EQ (q->apvts.getRawParameterValue (ParameterIds::anaDevMode)->load(), 0.0f);
}

TEST (AnalogProfiles, SetParamFloatClampsAndIgnoresWhatItCannotSet)
{
    struct Case
    {
        const char* id;
        float value;
        const char* readId;   // the parameter to read back
        float expected;
    };

    const Case cases[] = {
        { ParameterIds::anaBias,  5.0f,         ParameterIds::anaBias,  1.0f },
        { ParameterIds::anaBias,  -5.0f,        ParameterIds::anaBias,  -1.0f },
        { ParameterIds::anaLpfHz, 1000.0f,      ParameterIds::anaLpfHz, 4000.0f },
        { ParameterIds::anaLpfHz, INFINITY,     ParameterIds::anaLpfHz, 20000.0f },
        { ParameterIds::anaLpfHz, NAN,          ParameterIds::anaLpfHz, 12000.0f },   // ignored: default stays
        { ParameterIds::delayMs,  1234.5f,      ParameterIds::delayMs,  1234.5f },    // skewed range
        { ParameterIds::eqB4Q,    0.7f,         ParameterIds::eqB4Q,    0.7f },
        { ParameterIds::anaDevMode, 1.0f,         ParameterIds::anaDevMode, 0.0f },       // a switch: ignored
        { ParameterIds::timeMode, 0.0f,         ParameterIds::timeMode, 1.0f },       // a choice: ignored
        { ParameterIds::numTaps,  5.0f,         ParameterIds::numTaps,  2.0f },       // an int: ignored
        { "NO_SUCH_ID",   1.0f,         ParameterIds::anaBias, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " = " + juce::String (c.value));
        auto p = makeProcessor();
        kvd_setParamFloat (p->apvts, c.id, c.value);
        EXPECT_NEAR (p->apvts.getRawParameterValue (c.readId)->load(), c.expected, 1e-3f);
    }
}

//==============================================================================
// In a plug-in the host calls in on its own thread while posted tasks run on the message thread
// (JUCE's wrappers on Linux run their own). Here the test's thread is the message thread and a
// second thread plays the host; a hook on the row's first write ("ANA_DEV_MODE") holds a row
// half written while the host acts, which is the moment a loaded machine can give it.
namespace
{
constexpr int kDeadlockGuardMs = 10000;   // only bounds a wait that a fault would make endless

void setAsHost (KorvaneDelayAudioProcessor& p, const juce::String& id, float realValue)
{
    if (auto* param = testing_support::findParam (p, id))
    {
        param->beginChangeGesture();
        param->setValueNotifyingHost (param->convertTo0to1 (realValue));
        param->endChangeGesture();
    }
}

/** Runs the message loop until everything posted so far has run. */
void runPostedTasks()
{
    pumpPostedMessages (kDeadlockGuardMs);
}

/** A processor with a hook on the row's first write. */
struct HookedProcessor : juce::AudioProcessorValueTreeState::Listener
{
    HookedProcessor()  { p->apvts.addParameterListener (ParameterIds::anaDevMode, this); }
    ~HookedProcessor() override { p->apvts.removeParameterListener (ParameterIds::anaDevMode, this); }

    void parameterChanged (const juce::String&, float) override
    {
        if (! fired && whileWriting != nullptr && juce::MessageManager::existsAndIsCurrentThread())
        {
            fired = true;
            whileWriting();
        }
    }

    float raw (const char* id) const { return p->apvts.getRawParameterValue (id)->load(); }

    std::unique_ptr<KorvaneDelayAudioProcessor> p = makeProcessor();
    std::function<void()> whileWriting;   // once, on the message thread
    bool fired = false;
};
} // namespace

// The host chooses a profile and goes on to set analog values on its thread, as a restore by
// values or a validator does. Whenever the message thread gets to run what the choice queued
// (before the host's writes, in the middle of the row, after them), the host's values stand.
TEST (AnalogProfileRowAndHostThread, ValuesTheHostSetsAfterItsChoiceStandWhereverTheMessageLoopRuns)
{
    enum class LoopRuns { beforeTheHostWrites, whileTheRowIsWritten, afterTheHostWrites };

    for (const auto when : { LoopRuns::beforeTheHostWrites, LoopRuns::whileTheRowIsWritten, LoopRuns::afterTheHostWrites })
    {
        SCOPED_TRACE ("case " + std::to_string ((int) when));
        HookedProcessor h;
        auto& p = h.p;
        juce::WaitableEvent chosen, hostMayWrite, hostWrote;

        if (when == LoopRuns::whileTheRowIsWritten)
            h.whileWriting = [&] { hostMayWrite.signal(); hostWrote.wait (kDeadlockGuardMs); };

        std::thread host ([&]
        {
            setAsHost (*p, ParameterIds::anaProfile, 3.0f);
            chosen.signal();
            hostMayWrite.wait (kDeadlockGuardMs);
            setAsHost (*p, ParameterIds::anaDriveDb, 7.0f);
            setAsHost (*p, ParameterIds::anaLpfHz, 5000.0f);
            hostWrote.signal();
        });

        chosen.wait (kDeadlockGuardMs);

        if (when != LoopRuns::afterTheHostWrites)
            runPostedTasks();

        hostMayWrite.signal();
        host.join();
        runPostedTasks();

        EXPECT_EQ (h.raw (ParameterIds::anaProfile), 3.0f);
        EXPECT_NEAR (h.raw (ParameterIds::anaDriveDb), 7.0f, 1e-4f);
        EXPECT_NEAR (h.raw (ParameterIds::anaLpfHz), 5000.0f, 1e-2f);
    }
}

// A profile chosen in the editor while host automation sets one of its values on the audio
// thread: the automated value stands, and the row's writes before it stay.
TEST (AnalogProfileRowAndHostThread, AValueTheHostSetsWhileAnEditorChoiceIsWrittenStands)
{
    HookedProcessor h;
    auto& p = h.p;
    h.whileWriting = [&]
    {
        std::thread host ([&] { setAsHost (*p, ParameterIds::anaDriveDb, 7.0f); });
        host.join();
    };

    setAsHost (*p, ParameterIds::anaProfile, 3.0f);   // on the message thread, as the editor's menu does
    runPostedTasks();

    EXPECT_EQ (h.raw (ParameterIds::anaDevMode), 1.0f);
    EXPECT_NEAR (h.raw (ParameterIds::anaDriveDb), 7.0f, 1e-4f);
}

// The host restores its project on its thread while an editor choice is being written: the
// restored values stand, none of the row's. (The project's "ANA_DEV_MODE" already reads what
// the row writes first, so the restore need not wait for the hook's own notification.)
TEST (AnalogProfileRowAndHostThread, AHostRestoreDuringAnEditorChoiceWins)
{
    HookedProcessor h;
    auto& p = h.p;
    setAsHost (*p, ParameterIds::anaDevMode, 1.0f);
    setAsHost (*p, ParameterIds::anaDriveDb, -3.0f);
    setAsHost (*p, ParameterIds::anaLpfHz, 9000.0f);
    setAsHost (*p, ParameterIds::anaNoiseDb, -70.0f);
    const Row project = readRow (*p);
    juce::MemoryBlock state;
    p->getStateInformation (state);
    setAsHost (*p, ParameterIds::anaDevMode, 0.0f);

    std::thread host;
    juce::WaitableEvent restored { true };

    h.whileWriting = [&]
    {
        host = std::thread ([&]
        {
            p->setStateInformation (state.getData(), (int) state.getSize());
            restored.signal();
        });

        // The restore has begun; give it the time to finish if nothing holds it back.
        while (! p->isRestoringState() && ! restored.wait (0))
            std::this_thread::yield();

        restored.wait (500);
    };

    setAsHost (*p, ParameterIds::anaProfile, 3.0f);   // on the message thread, as the editor's menu does
    runPostedTasks();
    ASSERT_TRUE (host.joinable());
    host.join();
    runPostedTasks();

    EXPECT_EQ (h.raw (ParameterIds::anaProfile), 0.0f);
    expectRow (readRow (*p), project);
}
} // namespace analog_profiles_test
