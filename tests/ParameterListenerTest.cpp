// The processor's parameter listener: caches of gains, pitches and pads, undo points, and the
// hand-over of the analog profile.
#include "support/TestHelpers.h"
#include "support/AllocationCounter.h"
#include "processor/UndoHistoryManager.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace parameter_listener_test
{

using testing_support::makeProcessor;

namespace
{
// Ordered comparisons with NaN are false, so a clamp made of comparisons alone would let it
// through to the cache.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// A clamp would turn infinity into a range limit. The cases ask for something else: -kInf on a tap
// gain has to leave 3, not -100.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Names the one cache a case may write; with none, all the caches have to keep their starting
// values.
enum class Target { none, chGain, tapGain, chPitch, tapPitch };

// Sets a pad parameter's value and the value tree state's copy of it without notifying
// anyone, so that a direct listener call sees them as the value tree state leaves them
// before it calls its listeners.
void setPadQuietly (KorvaneDelayAudioProcessor& p, int tap, int channel, int mode)
{
    const auto id = ParameterIds::padOn (tap, channel);
    auto* param = p.apvts.getParameter (id);
    // setValue takes the 0-to-1 form and calls no listeners, while the raw copy below holds the
    // plain mode number, so the two writes use different units.
    param->setValue (param->convertTo0to1 ((float) mode));
    p.apvts.getRawParameterValue (id)->store ((float) mode);
}
} // namespace

TEST (ParameterListener, GainAndPitchCasesStoreClampedValuesAndArmUndo)
{
    struct Case
    {
        juce::String id;
        float value;
        Target target;
        int index;
        float expected;
        // Two to the power of semitones / 12, taken from the value actually stored: 12 gives 2,
        // -24 gives 0.25, and a request for 30 is clamped to 24 and gives 4. With a value that is
        // not finite the kept 3 semitones count, giving 1.1892071.
        float expectedRatio;   // pitches only
        // Follows from the ID, not the value: a known gain or pitch ID arms undo even when its
        // value is rejected, while an index out of range, a suffix that is no number or an
        // unrelated parameter does not.
        bool undoArmed;
    };

    const Case cases[] = {
        { ParameterIds::chGainDb (3),   20.0f,   Target::chGain,   3,  12.0f,   0,     true },
        { ParameterIds::tapGainDb (23), -150.0f, Target::tapGain,  23, -100.0f, 0,     true },
        { ParameterIds::tapGainDb (7),  -6.5f,   Target::tapGain,  7,  -6.5f,   0,     true },
        { "CH_GAIN_DB_16",      5.0f,    Target::none,     0,  0,       0,     false },
        { "TAP_GAIN_DB_-1",     5.0f,    Target::none,     0,  0,       0,     false },
        { "CH_GAIN_DB_x",       5.0f,    Target::none,     0,  0,       0,     false },
        // A value that is not finite keeps the value stored before (3, as every cache starts).
        { ParameterIds::chGainDb (2),     kNaN,    Target::chGain,   2,  3.0f,    0,     true },
        { ParameterIds::tapGainDb (4),    -kInf,   Target::tapGain,  4,  3.0f,    0,     true },
        { ParameterIds::chPitchSemi (2),  12.0f,   Target::chPitch,  2,  12.0f,   2.0f,  true },
        { ParameterIds::tapPitchSemi (0), -24.0f,  Target::tapPitch, 0,  -24.0f,  0.25f, true },
        { ParameterIds::tapPitchSemi (0), 30.0f,   Target::tapPitch, 0,  24.0f,   4.0f,  true },
        { ParameterIds::chPitchSemi (15), 7.0f,    Target::chPitch,  15, 7.0f,    1.4983071f, true },
        { ParameterIds::chPitchSemi (1),  kInf,    Target::chPitch,  1,  3.0f,    1.1892071f, true },
        { "TAP_PITCH_SEMI_24",  3.0f,    Target::none,     0,  0,       0,     false },
        { ParameterIds::delayMs, 100.0f,  Target::none,     0,  0,       0,     false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " = " + juce::String (c.value));
        // A new processor per case, so an armed history or a changed cache cannot carry over to
        // the next one.
        auto p = makeProcessor();

        // Every cache starts away from the expected value, so a missed store shows.
        for (auto& v : p->routing.chGainDb) v = 3.0f;
        for (auto& v : p->routing.tapGainDb) v = 3.0f;
        for (auto& v : p->routing.chPitchSemis) v = 3.0f;
        for (auto& v : p->routing.tapPitchSemis) v = 3.0f;

        // Called directly, so the parameter itself does not move and texts such as
        // "CH_GAIN_DB_16", which no parameter has, can be tried as well.
        p->parameterChanged (c.id, c.value);

        // All slots are compared, not just the target, so a write to a neighbouring index or to
        // the wrong family fails too.
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ (p->routing.chGainDb[i].load(), c.target == Target::chGain && i == c.index ? c.expected : 3.0f) << i;
            const bool pitched = c.target == Target::chPitch && i == c.index;
            EXPECT_EQ (p->routing.chPitchSemis[i].load(), pitched ? c.expected : 3.0f) << i;
            // This copy and the ratio were not seeded with 3 above, so untouched slots still read
            // 0.
            EXPECT_EQ (p->routing.chPitchSemisAtomic[i].load(), pitched ? c.expected : 0.0f) << i;
            if (pitched)
                EXPECT_NEAR (p->routing.chPitchRatio[i].load(), c.expectedRatio, 1e-6f);
            else
                EXPECT_EQ (p->routing.chPitchRatio[i].load(), 0.0f) << i;
        }

        for (int i = 0; i < 24; ++i)
        {
            EXPECT_EQ (p->routing.tapGainDb[i].load(), c.target == Target::tapGain && i == c.index ? c.expected : 3.0f) << i;
            const bool pitched = c.target == Target::tapPitch && i == c.index;
            EXPECT_EQ (p->routing.tapPitchSemis[i].load(), pitched ? c.expected : 3.0f) << i;
            EXPECT_EQ (p->routing.tapPitchSemisAtomic[i].load(), pitched ? c.expected : 0.0f) << i;
            if (pitched)
                EXPECT_NEAR (p->routing.tapPitchRatio[i].load(), c.expectedRatio, 1e-6f);
            else
                EXPECT_EQ (p->routing.tapPitchRatio[i].load(), 0.0f) << i;
        }

        EXPECT_EQ (p->stateKeeping.undoHistory->isArmed(), c.undoArmed);
    }
}

TEST (ParameterListener, NoUndoPointWhileTheHistoryApplies)
{
    auto p = makeProcessor();
    // While this flag is set, changes still have to reach the caches; only the arming is held
    // back, or applying an undo step would record itself as a new edit.
    p->stateKeeping.undoHistory->applying = true;

    p->parameterChanged (ParameterIds::chGainDb (0), -3.0f);
    p->parameterChanged (ParameterIds::tapPitchSemi (5), 5.0f);
    // Gives the pad's row a place in the matrix before the listener is called.
    p->ensureMatrixSize (1, 24);
    setPadQuietly (*p, 0, 0, 1);
    p->parameterChanged (ParameterIds::padOn (0, 0), 1.0f);

    p->stateKeeping.undoHistory->applying = false;
    EXPECT_FLOAT_EQ (p->routing.chGainDb[0].load(), -3.0f);
    EXPECT_FLOAT_EQ (p->routing.tapPitchSemis[5].load(), 5.0f);
    EXPECT_EQ (p->routing.padModes[0][0].load(), 1);
    EXPECT_FALSE (p->stateKeeping.undoHistory->isArmed());
}

// The matrix cell only says on or off: modes 1 and 2 both write 1, and padModes alone keeps them
// apart. Both are indexed by channel, then tap, whereas padOn takes the tap first.
TEST (ParameterListener, PadCasesSetModeCellAndUndo)
{
    struct Case
    {
        const char* what;
        int rows;            // matrix rows before the change
        int tap, channel, mode;
        // Where the row exists this is 0.3, a value the listener writes for no mode, so a missed
        // store cannot pass as a result.
        float cellBefore;
        float expectedCell;  // ignored when the row does not exist
    };

    // The last two cases aim at rows that do not exist, for example channel 15 with only 2 rows.
    // The mode has to be stored while the matrix is neither written nor enlarged.
    const Case cases[] = {
        { "reversed writes 1",      4, 5, 3, 1, 0.3f, 1.0f },
        { "normal writes 1",        4, 5, 3, 2, 0.3f, 1.0f },
        { "off writes 0",           4, 5, 3, 0, 0.3f, 0.0f },
        { "no rows: modes only",    0, 5, 3, 2, 0.0f, 0.0f },
        { "row missing: modes only", 2, 23, 15, 1, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = makeProcessor();

        if (c.rows > 0)
        {
            p->ensureMatrixSize (c.rows, 24);
            if (c.channel < c.rows)
            {
                // Cells are plain floats, unlike the atomic padModes, so they are accessed under
                // the lock. It is released before the listener runs.
                const juce::ScopedLock sl (p->routing.matrixLock);
                p->routing.matrix[(size_t) c.channel][(size_t) c.tap] = c.cellBefore;
            }
        }

        // The starting mode has to differ from the one being set: 2 in general, but 0 when the
        // case itself sets 2.
        p->routing.padModes[c.channel][c.tap] = 2;
        if (c.mode == 2)
            p->routing.padModes[c.channel][c.tap] = 0;

        setPadQuietly (*p, c.tap, c.channel, c.mode);
        p->parameterChanged (ParameterIds::padOn (c.tap, c.channel), (float) c.mode);

        EXPECT_EQ (p->routing.padModes[c.channel][c.tap].load(), c.mode);
        EXPECT_EQ ((int) p->routing.matrix.size(), c.rows);

        if (c.channel < c.rows)
        {
            const juce::ScopedLock sl (p->routing.matrixLock);
            EXPECT_FLOAT_EQ (p->routing.matrix[(size_t) c.channel][(size_t) c.tap], c.expectedCell);
        }

        EXPECT_TRUE (p->stateKeeping.undoHistory->isArmed());
    }
}

// Goes through setParam instead of calling the listener, so it also fails if the processor is not
// registered for these parameters. The pitch of -12 gives a ratio of 2 to the power of -1, or 0.5.
TEST (ParameterListener, PadParameterChangesReachTheListener)
{
    auto p = makeProcessor();
    p->ensureMatrixSize (2, 24);

    testing_support::setParam (*p, ParameterIds::padOn (7, 1), 1.0f);
    EXPECT_EQ (p->routing.padModes[1][7].load(), 1);
    EXPECT_FLOAT_EQ (p->routing.matrix[1][7], 1.0f);

    testing_support::setParam (*p, ParameterIds::padOn (7, 1), 0.0f);
    EXPECT_EQ (p->routing.padModes[1][7].load(), 0);
    EXPECT_FLOAT_EQ (p->routing.matrix[1][7], 0.0f);

    testing_support::setParam (*p, ParameterIds::tapPitchSemi (9), -12.0f);
    EXPECT_FLOAT_EQ (p->routing.tapPitchSemis[9].load(), -12.0f);
    EXPECT_NEAR (p->routing.tapPitchRatio[9].load(), 0.5f, 1e-6f);
}

TEST (ParameterListener, AnalogProfileIsAppliedOnlyOnTheNextMessageLoopTurn)
{
    auto p = makeProcessor();
    // These point at the live values in the parameter tree, so the same pointers show the state
    // before and after the message loop runs.
    auto* dev = p->apvts.getRawParameterValue (ParameterIds::anaDevMode);
    auto* bias = p->apvts.getRawParameterValue (ParameterIds::anaBias);

    p->parameterChanged (ParameterIds::anaProfile, 3.9f);   // truncated to 3, "Tube Gear"
    EXPECT_EQ (dev->load(), 0.0f);
    EXPECT_FALSE (p->stateKeeping.undoHistory->isArmed());

    // The profile's settings arrive only with this turn of the loop: the device mode still read 0
    // straight after the call and reads 1 from here on.
    testing_support::pumpPostedMessages();
    EXPECT_EQ (dev->load(), 1.0f);
    EXPECT_NEAR (bias->load(), 0.22f, 1e-4f);
}

// Host automation can call the listener on the audio thread: no allocation there.
TEST (ParameterListener, GainPitchAndPadChangesAllocateNothing)
{
    auto p = makeProcessor();
    p->ensureMatrixSize (4, 24);
    setPadQuietly (*p, 5, 3, 1);

    // The ID strings are built before counting starts, because constructing a juce::String
    // allocates and would be blamed on the listener. Sizing the matrix above is kept outside for
    // the same reason.
    const juce::String gain (ParameterIds::chGainDb (3)), tapGain (ParameterIds::tapGainDb (20)), pitch (ParameterIds::tapPitchSemi (11)),
                       chPitch (ParameterIds::chPitchSemi (0)), pad (ParameterIds::padOn (5, 3));

    size_t allocations = 0;
    {
        testing_support::ScopedAllocationCounter counter;
        p->parameterChanged (gain, -6.0f);
        p->parameterChanged (tapGain, 3.0f);
        p->parameterChanged (pitch, 7.0f);
        p->parameterChanged (chPitch, -5.0f);
        p->parameterChanged (pad, 1.0f);
        // Taken before the scope ends and checked outside it, so allocations made by the test
        // macros are not counted.
        allocations = counter.count();
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_FLOAT_EQ (p->routing.chGainDb[3].load(), -6.0f);
    EXPECT_FLOAT_EQ (p->routing.tapPitchSemis[11].load(), 7.0f);
    EXPECT_EQ (p->routing.padModes[3][5].load(), 1);

    // The counter itself works.
    testing_support::ScopedAllocationCounter counter;
    // Joining two strings needs new storage. A counter that recorded nothing would have passed the
    // zero check above, and this is where it would fail.
    juce::String grown = gain + pitch;
    EXPECT_GT (counter.count(), 0u);
}
} // namespace parameter_listener_test
