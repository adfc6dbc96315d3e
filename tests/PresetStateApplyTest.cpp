/*
 * Checks what applyStateWithLocks does with a stored state, from well-formed values to damaged or
 * missing ones. Most tests capture the current state as a tree, edit parameter entries or the mx_
 * list properties, make the live processor differ, and apply the tree. Single values are clamped
 * to their range, lists are read token by token, locked groups keep their live values and absent
 * channel strip sections get fixed ones. Results are read from the parameters, the matrix cells
 * and the routing arrays of the same processor.
 */
#include "support/PresetTestSupport.h"
#include "processor/UndoHistoryManager.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>

namespace preset_state_apply_test
{

using namespace testing_support;

namespace
{
class PresetStateApplyTest : public PresetFixture
{
protected:
    int matrixRowCount() const { return (int) matrixRows().size(); }

    /** The current state as a tree, to be edited and applied back. */
    juce::ValueTree current() { return manager->captureCurrent().state; }
};
} // namespace

TEST_F (PresetStateApplyTest, StoredValuesAreReadAsRealValuesWhereverTheyFit)
{
    struct Case { const char* id; juce::var stored; float expected; };

    // A value is not taken for a normalised one. Mix 0.5 stays 0.5 %, where a normalised reading
    // would give 50 %, and 0.75 on a -1..1 range stays 0.75, where a linear normalised reading
    // would give 0.5. Values outside the range go to the nearest limit, such as -200 to -100 and
    // 1.2 to 0.98.
    const Case cases[] = {
        { ParameterIds::delayMs,  500.0,  500.0f },
        { ParameterIds::delayMs,  0.5,    1.0f },      // not a sane normalised value for 1..4000 ms: clamped
        { ParameterIds::delayMs,  "750",  750.0f },    // text holding a number
        { ParameterIds::feedback, 0.5,    0.5f },      // always real
        { ParameterIds::feedback, 1.2,    0.98f },
        { ParameterIds::anaBias,  0.75,   0.75f },     // inside its real range -1..1: kept as saved
        { ParameterIds::anaBias,  -0.25,  -0.25f },
        { ParameterIds::mix,      0.5,    0.5f },      // 0.5 % is a real mix value
        { ParameterIds::inGainDb, -200.0, -100.0f },
        { ParameterIds::numTaps,  6,      6.0f },
        { ParameterIds::timeMode, 0,      0.0f },
    };

    for (const auto& c : cases)
    {
        // Captured anew for each case, so just one entry differs from the live state.
        auto state = current();
        setStateValue (state, c.id, c.stored);
        manager->applyStateWithLocks (state);
        EXPECT_NEAR (getReal (*p, c.id), c.expected, 1.0e-3f) << c.id << " " << c.stored.toString();
    }

    // Non-finite values leave the parameter alone.
    setParam (*p, ParameterIds::delayMs, 321.0f);
    // These texts parse to NaN or infinity. Clamping alone would turn inf into the maximum, so
    // non-finite values have to be turned away before it for 321 to survive.
    for (auto text : { "nan", "inf", "-inf" })
    {
        auto state = current();
        setStateValue (state, ParameterIds::delayMs, text);
        manager->applyStateWithLocks (state);
        EXPECT_NEAR (getReal (*p, ParameterIds::delayMs), 321.0f, 1.0e-3f) << text;
    }
}

TEST_F (PresetStateApplyTest, LockedGroupsKeepTheirValues)
{
    // Taken before the live values change below, so that preset and processor disagree and a leak
    // through a lock would show.
    auto preset = current();
    setStateValue (preset, ParameterIds::inGainDb, -12.0);
    setStateValue (preset, ParameterIds::chGainDb (2), -30.0);
    setStateValue (preset, ParameterIds::mix, 40.0);
    setStateValue (preset, ParameterIds::chorusRate, 3.0);
    // Channel gains and pitches can also arrive as lists beside the single entries, so a lock has
    // to stop both ways in: channel 2 would get -30 from either.
    preset.setProperty ("mx_chGainDb", "-30,-30,-30", nullptr);
    preset.setProperty ("mx_chPitchSemis", "7,7", nullptr);

    setParam (*p, ParameterIds::inGainDb, -6.0f);
    setParam (*p, ParameterIds::chPitchSemi (1), 2.0f);
    const float chorusBefore = getReal (*p, ParameterIds::chorusRate);
    manager->lockGain = true;
    manager->lockFx = true;

    manager->applyStateWithLocks (preset);

    EXPECT_NEAR (getReal (*p, ParameterIds::inGainDb), -6.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, ParameterIds::chGainDb (2)), 0.0f, 1.0e-3f);      // channel gains belong to Gain
    EXPECT_NEAR (getReal (*p, ParameterIds::chorusRate), chorusBefore, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, ParameterIds::chPitchSemi (1)), 2.0f, 1.0e-3f);   // channel pitches belong to FX
    EXPECT_NEAR (getReal (*p, ParameterIds::mix), 40.0f, 1.0e-3f);              // unlocked groups follow
}

TEST_F (PresetStateApplyTest, AbsentChannelStripSectionsGetTheirDefaults)
{
    const char* const strip[] = { ParameterIds::chstripBypass, ParameterIds::gateBypass, ParameterIds::gateRange, ParameterIds::gateThreshold, ParameterIds::gateRelease,
                                  ParameterIds::expander, ParameterIds::gateFastattk, ParameterIds::eqBypass, ParameterIds::eqB1Freq, ParameterIds::eqB1Gain, ParameterIds::eqB1Q,
                                  ParameterIds::eqB1Bell, ParameterIds::eqB2Freq, ParameterIds::eqB2Gain, ParameterIds::eqB2Q, ParameterIds::eqB3Freq, ParameterIds::eqB3Gain,
                                  ParameterIds::eqB3Q, ParameterIds::eqB4Freq, ParameterIds::eqB4Gain, ParameterIds::eqB4Q, ParameterIds::eqB4Bell, ParameterIds::deessBypass,
                                  ParameterIds::deessFreq, ParameterIds::deessAmount, ParameterIds::deessQ, ParameterIds::deessShelf };

    // The 27 strip entries, main bypass included, are taken out, so the restore has to treat the
    // sections as absent.
    auto withoutStrip = current();
    for (auto* id : strip)
        removeStateValue (withoutStrip, id);

    // Start from a strip that is on and moved away from every default.
    setParam (*p, ParameterIds::chstripBypass, 0.0f);
    setParam (*p, ParameterIds::gateBypass, 0.0f);
    setParam (*p, ParameterIds::gateThreshold, 10.0f);
    setParam (*p, ParameterIds::eqBypass, 0.0f);
    setParam (*p, ParameterIds::eqB2Freq, 900.0f);
    setParam (*p, ParameterIds::deessBypass, 0.0f);
    setParam (*p, ParameterIds::deessAmount, -5.0f);

    // Locked "Dynamics/EQ/Filter": nothing of the strip changes.
    manager->lockDynamicsEqFilter = true;
    // The lock has to hold back the defaults for absent sections too, not just stored values.
    manager->applyStateWithLocks (withoutStrip);
    EXPECT_EQ (getReal (*p, ParameterIds::chstripBypass), 0.0f);
    EXPECT_NEAR (getReal (*p, ParameterIds::gateThreshold), 10.0f, 1.0e-3f);

    // Only the gate section present: strip on, EQ and de-esser bypassed at their safe values.
    manager->lockDynamicsEqFilter = false;
    // A ValueTree refers to shared data. Without createCopy the edits would also reach
    // withoutStrip, which the last step needs unchanged.
    auto gateOnly = withoutStrip.createCopy();
    setStateValue (gateOnly, ParameterIds::gateBypass, 0);
    setStateValue (gateOnly, ParameterIds::gateThreshold, -20.0);
    manager->applyStateWithLocks (gateOnly);
    // The strip stays on although its own bypass entry is absent, because one section is present.
    // The gate takes the stored -20, while the EQ frequency goes from 900 to its default 500 and
    // the de-esser amount from -5 to -20.
    EXPECT_EQ (getReal (*p, ParameterIds::chstripBypass), 0.0f);
    EXPECT_EQ (getReal (*p, ParameterIds::gateBypass), 0.0f);
    EXPECT_NEAR (getReal (*p, ParameterIds::gateThreshold), -20.0f, 1.0e-3f);
    EXPECT_EQ (getReal (*p, ParameterIds::eqBypass), 1.0f);
    EXPECT_NEAR (getReal (*p, ParameterIds::eqB2Freq), 500.0f, 0.5f);
    EXPECT_EQ (getReal (*p, ParameterIds::deessBypass), 1.0f);
    EXPECT_NEAR (getReal (*p, ParameterIds::deessAmount), -20.0f, 1.0e-3f);

    // No section at all: the whole strip bypassed, every section at its safe values.
    manager->applyStateWithLocks (withoutStrip);
    // With no section left the main bypass turns on as well. The gate threshold has passed through
    // three stages: 10 while locked, -20 from the stored section, and now -50 as the default.
    EXPECT_EQ (getReal (*p, ParameterIds::chstripBypass), 1.0f);
    EXPECT_EQ (getReal (*p, ParameterIds::gateBypass), 1.0f);
    EXPECT_NEAR (getReal (*p, ParameterIds::gateThreshold), -50.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, ParameterIds::gateRange), 80.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, ParameterIds::gateRelease), 150.0f, 0.5f);
    EXPECT_EQ (getReal (*p, ParameterIds::gateFastattk), 0.0f);
    EXPECT_NEAR (getReal (*p, ParameterIds::eqB4Freq), 8000.0f, 1.0f);
    EXPECT_NEAR (getReal (*p, ParameterIds::eqB1Q), 0.7f, 1.0e-3f);
    EXPECT_EQ (getReal (*p, ParameterIds::deessShelf), 0.0f);
    EXPECT_NEAR (getReal (*p, ParameterIds::deessFreq), 6000.0f, 1.0f);
}

TEST_F (PresetStateApplyTest, MatrixCellsFollowRowsDataAndTapCount)
{
    struct Case
    {
        const char* name;
        juce::var rows;
        int tokens;
        int numTaps;
        std::vector<std::pair<int, int>> written, kept, zeroed;   // (channel, tap)
    };

    // With 24 taps, 30 tokens fill row 0 from tokens 0 to 23 and taps 0 to 5 of row 1 from tokens
    // 24 to 29; from tap 6 on the cells become 0. With 4 taps the cells from tap 4 on are not
    // written and keep 0.25. A row count of 0 or a huge one must neither skip the data nor run
    // past the two existing rows.
    const Case cases[] = {
        { "30 values, 2 rows",      2,           30, 24, { { 0, 0 }, { 0, 23 }, { 1, 0 }, { 1, 5 } }, {}, { { 1, 6 }, { 1, 23 } } },
        { "NUM_TAPS 4 limits cols", 2,           48, 4,  { { 0, 3 }, { 1, 3 } },                   { { 0, 4 }, { 1, 23 } }, {} },
        { "mx_rows 0 means 16",     0,           48, 24, { { 0, 0 }, { 1, 23 } },                  {}, {} },
        { "mx_rows 10^9 capped",    1.0e9,       48, 24, { { 0, 0 }, { 1, 23 } },                  {}, {} },
        { "mx_rows text huge",      "99999999999", 48, 24, { { 0, 0 }, { 1, 23 } },                {}, {} },
    };

    for (const auto& c : cases)
    {
        // Every cell at 0.25 first; the applied tokens are 0.5.
        for (int ch = 0; ch < 2; ++ch)
            for (int t = 0; t < 24; ++t)
                p->setMatrixCell (t, ch, true, 0.25f);

        // The tap count is set both live and in the tree, so the limit is the same whichever of
        // the two the restore uses.
        setParam (*p, ParameterIds::numTaps, (float) c.numTaps);

        auto state = current();
        setStateValue (state, ParameterIds::numTaps, c.numTaps);
        state.setProperty ("mx_rows", c.rows, nullptr);
        juce::StringArray tokens;
        for (int k = 0; k < c.tokens; ++k)
            tokens.add ("0.5");
        state.setProperty ("mx_data", tokens.joinIntoString (","), nullptr);

        manager->applyStateWithLocks (state);

        // cell takes the channel first, the reverse of setMatrixCell above.
        for (auto [ch, t] : c.written)
            EXPECT_FLOAT_EQ (cell (ch, t), 0.5f) << c.name << " " << ch << "," << t;
        for (auto [ch, t] : c.kept)
            EXPECT_FLOAT_EQ (cell (ch, t), 0.25f) << c.name << " " << ch << "," << t;
        for (auto [ch, t] : c.zeroed)   // missing tokens read as 0
            EXPECT_FLOAT_EQ (cell (ch, t), 0.0f) << c.name << " " << ch << "," << t;

        EXPECT_EQ (matrixRowCount(), 2) << c.name;   // a restore never adds rows
    }
}

TEST_F (PresetStateApplyTest, BadTokensReadAsZeroAndListsAreBounded)
{
    auto state = current();
    state.setProperty ("mx_rows", 1, nullptr);
    state.setProperty ("mx_data", "nan,inf,abc,1.5,-3,0.5", nullptr);
    // Twenty entries for 16 channels: channel 15 still gets -7 and the four beyond it are ignored.
    // Entry 1 is infinite and reads as 0; entry 2 is above the range and is clamped to 12.
    juce::StringArray gains;
    for (int j = 0; j < 20; ++j)
        gains.add ("-7");
    gains.set (1, "inf");
    gains.set (2, "20");
    state.setProperty ("mx_chGainDb", gains.joinIntoString (","), nullptr);
    state.setProperty ("mx_padOffsetsMs", "1,2,3,4,5,6,7,nan,9,10", nullptr);
    // With the mode list absent, the musical flag that is set to 1 below has to go back to 0.
    state.removeProperty ("mx_padOffsetModes", nullptr);

    setParam (*p, ParameterIds::numTaps, 24.0f);
    setStateValue (state, ParameterIds::numTaps, 24);
    // Nonzero levels are planted first, so the zeros expected below prove that a bad token is
    // written as 0 and not skipped.
    p->setMatrixCell (0, 0, true, 0.7f);
    p->setMatrixCell (1, 0, true, 0.7f);
    p->routing.padOffsetMs[0][10] = 77.0f;
    p->routing.padOffsetIsMusical[0][3] = 1;

    manager->applyStateWithLocks (state);

    EXPECT_FLOAT_EQ (cell (0, 0), 0.0f);   // "nan"
    EXPECT_FLOAT_EQ (cell (0, 1), 0.0f);   // "inf"
    EXPECT_FLOAT_EQ (cell (0, 2), 0.0f);   // "abc"
    EXPECT_FLOAT_EQ (cell (0, 3), 1.0f);   // clamped by the store
    // The token -3 lies below the range and becomes 0, just as 1.5 became 1.
    EXPECT_FLOAT_EQ (cell (0, 4), 0.0f);
    EXPECT_FLOAT_EQ (cell (0, 5), 0.5f);

    EXPECT_NEAR (getReal (*p, ParameterIds::chGainDb (0)), -7.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, ParameterIds::chGainDb (1)), 0.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, ParameterIds::chGainDb (2)), 12.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, ParameterIds::chGainDb (15)), -7.0f, 1.0e-3f);

    EXPECT_FLOAT_EQ (p->routing.padOffsetMs[0][0].load(), 1.0f);
    EXPECT_FLOAT_EQ (p->routing.padOffsetMs[0][7].load(), 0.0f);
    EXPECT_EQ (p->routing.padOffsetIsMusical[0][3].load(), 0);
    EXPECT_FLOAT_EQ (p->routing.padOffsetMs[0][10].load(), 77.0f);   // beyond the ten values
}

TEST_F (PresetStateApplyTest, MusicalPadOffsetsAndTheEditorHook)
{
    int hookCalls = 0;
    // Counts the calls to show that one restore notifies the editor once, however many cells and
    // offsets it covers.
    manager->onMatrixStateApplied = [&] { ++hookCalls; };

    setParam (*p, ParameterIds::timeMode, 1.0f);
    auto state = current();
    juce::StringArray modes, steps;
    // The lists hold 16 rows of 24 taps, 384 entries, one row after the other. Entry 24 * 1 + 2 =
    // 26 therefore lands in [1][2], and the others are 0.
    for (int e = 0; e < 384; ++e)
    {
        modes.add (e == 24 * 1 + 2 ? "1" : "0");
        steps.add (e == 24 * 1 + 2 ? "4" : "0");
    }
    state.setProperty ("mx_padOffsetModes", modes.joinIntoString (","), nullptr);
    state.setProperty ("mx_padOffsetMusicalSteps", steps.joinIntoString (","), nullptr);

    manager->applyStateWithLocks (state);

    EXPECT_EQ (p->routing.padOffsetIsMusical[1][2].load(), 1);
    EXPECT_EQ (p->routing.padOffsetMusicalSteps[1][2].load(), 4);
    EXPECT_EQ (hookCalls, 1);

    // With "Delay Matrix" locked the pads and offsets stay.
    manager->lockDelayMatrix = true;
    state.setProperty ("mx_padOffsetModes", juce::String ("0"), nullptr);
    state.setProperty ("mx_padOffsetsMs", juce::String ("0,0,0"), nullptr);
    manager->applyStateWithLocks (state);
    EXPECT_EQ (p->routing.padOffsetIsMusical[1][2].load(), 1);
}

TEST_F (PresetStateApplyTest, RestoreParamFromTreeTakesRealValues)
{
    auto state = current();
    setStateValue (state, ParameterIds::delayMs, 0.5);
    setStateValue (state, ParameterIds::mix, 250.0);
    // Restores one parameter at a time, with the same clamping as a full restore: 0.5 ms is raised
    // to 1 and mix 250 is lowered to 100. The unknown id below is passed over.
    manager->restoreParamFromTree (state, ParameterIds::delayMs);
    manager->restoreParamFromTree (state, ParameterIds::mix);
    manager->restoreParamFromTree (state, "NO_SUCH_ID");
    EXPECT_NEAR (getReal (*p, ParameterIds::delayMs), 1.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, ParameterIds::mix), 100.0f, 1.0e-3f);
}

TEST_F (PresetStateApplyTest, SomethingThatIsNotAStateChangesNothing)
{
    // The gate is switched on before the snapshot. A foreign tree taken for a state without strip
    // sections would bypass it again, and the comparison would notice.
    setParam (*p, ParameterIds::gateBypass, 0.0f);
    juce::MemoryBlock before;
    p->getStateInformation (before);

    manager->applyStateWithLocks ({});
    manager->applyStateWithLocks (juce::ValueTree ("SOMETHING_ELSE"));
    manager->pasteFromClipboard();   // nothing copied yet

    juce::MemoryBlock after;
    p->getStateInformation (after);
    // Compares the serialised states byte by byte, so a changed property or list counts as much as
    // a changed parameter.
    EXPECT_EQ (before, after);
}
} // namespace preset_state_apply_test
