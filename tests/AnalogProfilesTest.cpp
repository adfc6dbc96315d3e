// Analog profiles and kvd_setParamFloat.
#include "support/TestHelpers.h"
#include "processor/OrphanedTasks.h"
#include "processor/StateHelpers.h"
#include <gtest/gtest.h>
#include <cmath>

using testing_support::makeProcessor;
using testing_support::pumpMessages;
using testing_support::setParam;

namespace
{
const char* const kIds[10] = { "ANA_DEV_MODE", "ANA_DRIVE_DB", "ANA_BIAS", "ANA_KNEE", "ANA_XFMR_DB",
                               "ANA_BUMP_DB", "ANA_BUMP_HZ", "ANA_LPF_HZ", "ANA_NOISE_DB", "ANA_FB_DRIVE" };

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
        setParam (*p, "ANA_PROFILE", (float) c.profile);
        expectRow (readRow (*p), before);   // nothing happens synchronously

        pumpMessages (20);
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

    p->apvts.addParameterListener ("ANA_DRIVE_DB", &reenter);
    p->applyAnalogProfileOnMessageThread (3);
    p->apvts.removeParameterListener ("ANA_DRIVE_DB", &reenter);

    EXPECT_EQ (reenter.calls, 1);
    expectRow (readRow (*p), { 1, 2.6f, 0.22f, 0.62f, 0.6f, 1.7f, 85, 16000, -86.5f, 1.4f });

    // The guard is released afterwards.
    p->applyAnalogProfileOnMessageThread (5);
    EXPECT_NEAR (readRow (*p)[2], 1.0f, 1e-4f);
}

TEST (AnalogProfiles, RestoredAnalogValuesAreNotOverwritten)
{
    auto p = makeProcessor();
    auto* drive = p->apvts.getRawParameterValue ("ANA_DRIVE_DB");

    // A profile change made by a restore is restored data, not a choice.
    {
        KorvaneDelayAudioProcessor::ScopedStateRestore restore (*p);
        setParam (*p, "ANA_PROFILE", 2.0f);
        setParam (*p, "ANA_DRIVE_DB", 7.0f);
    }
    pumpMessages (20);
    EXPECT_NEAR (drive->load(), 7.0f, 1e-4f);

    // A choice posted before a restore began is dropped.
    setParam (*p, "ANA_PROFILE", 4.0f);
    {
        KorvaneDelayAudioProcessor::ScopedStateRestore restore (*p);
        setParam (*p, "ANA_DRIVE_DB", -3.0f);
    }
    pumpMessages (20);
    EXPECT_NEAR (drive->load(), -3.0f, 1e-4f);

    // Afterwards the user's choice applies again.
    setParam (*p, "ANA_PROFILE", 1.0f);
    pumpMessages (20);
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

        setParam (*p, "ANA_PROFILE", 5.0f);
        auto* param = p->apvts.getParameter (id);
        param->setValueNotifyingHost (param->getValue() > 0.5f ? 0.25f : 0.75f);
        const Row set = readRow (*p);
        pumpMessages (20);

        expectRow (readRow (*p), set);
        EXPECT_NE (set, before);
    }

    // The profile's own writes do not count: chosen alone, it applies in full.
    auto p = makeProcessor();
    setParam (*p, "ANA_PROFILE", 3.0f);
    pumpMessages (20);
    expectRow (readRow (*p), { 1.0f, 2.6f, 0.22f, 0.62f, 0.6f, 1.7f, 85.0f, 16000.0f, -86.5f, 1.4f });
}

// A switch set by a host to an in-between value (0.34 reads as off) is put back on exactly the
// stored value by a restore, also when the stored value reads the same.
TEST (AnalogProfiles, RestorePutsASwitchOnExactlyTheStoredValue)
{
    for (const float stored : { 0.0f, 1.0f })
    {
        auto p = makeProcessor();
        auto* dev = p->apvts.getParameter ("ANA_DEV_MODE");
        dev->setValueNotifyingHost (stored);
        juce::MemoryBlock state;
        p->getStateInformation (state);

        dev->setValueNotifyingHost (stored > 0.5f ? 0.66f : 0.34f);
        p->setStateInformation (state.getData(), (int) state.getSize());
        pumpMessages (20);
        EXPECT_FLOAT_EQ (dev->getValue(), stored);
    }
}

// The queued task must not touch the deleted processor: it counts itself as orphaned (and
// AddressSanitizer would report any touch of the freed processor).
TEST (AnalogProfiles, ProcessorDeletedBeforeThePostedProfileRuns)
{
    auto p = makeProcessor();
    setParam (*p, "ANA_PROFILE", 3.0f);
    pumpMessages (20);   // the profile posted by that change has run
    const int orphansBefore = OrphanedTasks::total();
    p->parameterChanged ("ANA_PROFILE", 5.0f);
    p.reset();
    pumpMessages (20);
    EXPECT_EQ (OrphanedTasks::total(), orphansBefore + 1);

    auto q = makeProcessor();   // a fresh instance is unaffected too
    pumpMessages (5);
    EXPECT_EQ (q->apvts.getRawParameterValue ("ANA_DEV_MODE")->load(), 0.0f);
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
        { "ANA_BIAS",     5.0f,         "ANA_BIAS",     1.0f },
        { "ANA_BIAS",     -5.0f,        "ANA_BIAS",     -1.0f },
        { "ANA_LPF_HZ",   1000.0f,      "ANA_LPF_HZ",   4000.0f },
        { "ANA_LPF_HZ",   INFINITY,     "ANA_LPF_HZ",   20000.0f },
        { "ANA_LPF_HZ",   NAN,          "ANA_LPF_HZ",   12000.0f },   // ignored: default stays
        { "DELAY_MS",     1234.5f,      "DELAY_MS",     1234.5f },    // skewed range
        { "EQ_B4_Q",      0.7f,         "EQ_B4_Q",      0.7f },
        { "ANA_DEV_MODE", 1.0f,         "ANA_DEV_MODE", 0.0f },       // a switch: ignored
        { "TIME_MODE",    0.0f,         "TIME_MODE",    1.0f },       // a choice: ignored
        { "NUM_TAPS",     5.0f,         "NUM_TAPS",     2.0f },       // an int: ignored
        { "NO_SUCH_ID",   1.0f,         "ANA_BIAS",     0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " = " + juce::String (c.value));
        auto p = makeProcessor();
        kvd_setParamFloat (p->apvts, c.id, c.value);
        EXPECT_NEAR (p->apvts.getRawParameterValue (c.readId)->load(), c.expected, 1e-3f);
    }
}
