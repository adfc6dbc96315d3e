#include "support/PresetTestSupport.h"
#include "processor/UndoHistoryManager.h"
#include <gtest/gtest.h>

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

    const Case cases[] = {
        { "DELAY_MS",   500.0,  500.0f },
        { "DELAY_MS",   0.5,    1.0f },      // not a sane normalised value for 1..4000 ms: clamped
        { "DELAY_MS",   "750",  750.0f },    // text holding a number
        { "FEEDBACK",   0.5,    0.5f },      // always real
        { "FEEDBACK",   1.2,    0.98f },
        { "ANA_BIAS",   0.75,   0.75f },     // inside its real range -1..1: kept as saved
        { "ANA_BIAS",   -0.25,  -0.25f },
        { "MIX",        0.5,    0.5f },      // 0.5 % is a real mix value
        { "IN_GAIN_DB", -200.0, -100.0f },
        { "NUM_TAPS",   6,      6.0f },
        { "TIME_MODE",  0,      0.0f },
    };

    for (const auto& c : cases)
    {
        auto state = current();
        setStateValue (state, c.id, c.stored);
        manager->applyStateWithLocks (state);
        EXPECT_NEAR (getReal (*p, c.id), c.expected, 1.0e-3f) << c.id << " " << c.stored.toString();
    }

    // Non-finite values leave the parameter alone.
    setParam (*p, "DELAY_MS", 321.0f);
    for (auto text : { "nan", "inf", "-inf" })
    {
        auto state = current();
        setStateValue (state, "DELAY_MS", text);
        manager->applyStateWithLocks (state);
        EXPECT_NEAR (getReal (*p, "DELAY_MS"), 321.0f, 1.0e-3f) << text;
    }
}

TEST_F (PresetStateApplyTest, LockedGroupsKeepTheirValues)
{
    auto preset = current();
    setStateValue (preset, "IN_GAIN_DB", -12.0);
    setStateValue (preset, "CH_GAIN_DB_2", -30.0);
    setStateValue (preset, "MIX", 40.0);
    setStateValue (preset, "CHORUS_RATE_HZ", 3.0);
    preset.setProperty ("mx_chGainDb", "-30,-30,-30", nullptr);
    preset.setProperty ("mx_chPitchSemis", "7,7", nullptr);

    setParam (*p, "IN_GAIN_DB", -6.0f);
    setParam (*p, "CH_PITCH_SEMI_1", 2.0f);
    const float chorusBefore = getReal (*p, "CHORUS_RATE_HZ");
    manager->lockGain = true;
    manager->lockFx = true;

    manager->applyStateWithLocks (preset);

    EXPECT_NEAR (getReal (*p, "IN_GAIN_DB"), -6.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, "CH_GAIN_DB_2"), 0.0f, 1.0e-3f);      // channel gains belong to Gain
    EXPECT_NEAR (getReal (*p, "CHORUS_RATE_HZ"), chorusBefore, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, "CH_PITCH_SEMI_1"), 2.0f, 1.0e-3f);   // channel pitches belong to FX
    EXPECT_NEAR (getReal (*p, "MIX"), 40.0f, 1.0e-3f);              // unlocked groups follow
}

TEST_F (PresetStateApplyTest, AbsentChannelStripSectionsGetTheirDefaults)
{
    const char* const strip[] = { "CHSTRIP_BYPASS", "GATE_BYPASS", "GATE_RANGE", "GATE_THRESHOLD", "GATE_RELEASE",
                                  "EXPANDER", "GATE_FASTATTK", "EQ_BYPASS", "EQ_B1_FREQ", "EQ_B1_GAIN", "EQ_B1_Q",
                                  "EQ_B1_SHELF", "EQ_B2_FREQ", "EQ_B2_GAIN", "EQ_B2_Q", "EQ_B3_FREQ", "EQ_B3_GAIN",
                                  "EQ_B3_Q", "EQ_B4_FREQ", "EQ_B4_GAIN", "EQ_B4_Q", "EQ_B4_SHELF", "DEESS_BYPASS",
                                  "DEESS_FREQ", "DEESS_AMOUNT", "DEESS_Q", "DEESS_SHELF" };

    auto withoutStrip = current();
    for (auto* id : strip)
        removeStateValue (withoutStrip, id);

    // Start from a strip that is on and moved away from every default.
    setParam (*p, "CHSTRIP_BYPASS", 0.0f);
    setParam (*p, "GATE_BYPASS", 0.0f);
    setParam (*p, "GATE_THRESHOLD", 10.0f);
    setParam (*p, "EQ_BYPASS", 0.0f);
    setParam (*p, "EQ_B2_FREQ", 900.0f);
    setParam (*p, "DEESS_BYPASS", 0.0f);
    setParam (*p, "DEESS_AMOUNT", -5.0f);

    // Locked "Dynamics/EQ/Filter": nothing of the strip changes.
    manager->lockDynamicsEqFilter = true;
    manager->applyStateWithLocks (withoutStrip);
    EXPECT_EQ (getReal (*p, "CHSTRIP_BYPASS"), 0.0f);
    EXPECT_NEAR (getReal (*p, "GATE_THRESHOLD"), 10.0f, 1.0e-3f);

    // Only the gate section present: strip on, EQ and de-esser bypassed at their safe values.
    manager->lockDynamicsEqFilter = false;
    auto gateOnly = withoutStrip.createCopy();
    setStateValue (gateOnly, "GATE_BYPASS", 0);
    setStateValue (gateOnly, "GATE_THRESHOLD", -20.0);
    manager->applyStateWithLocks (gateOnly);
    EXPECT_EQ (getReal (*p, "CHSTRIP_BYPASS"), 0.0f);
    EXPECT_EQ (getReal (*p, "GATE_BYPASS"), 0.0f);
    EXPECT_NEAR (getReal (*p, "GATE_THRESHOLD"), -20.0f, 1.0e-3f);
    EXPECT_EQ (getReal (*p, "EQ_BYPASS"), 1.0f);
    EXPECT_NEAR (getReal (*p, "EQ_B2_FREQ"), 500.0f, 0.5f);
    EXPECT_EQ (getReal (*p, "DEESS_BYPASS"), 1.0f);
    EXPECT_NEAR (getReal (*p, "DEESS_AMOUNT"), -20.0f, 1.0e-3f);

    // No section at all: the whole strip bypassed, every section at its safe values.
    manager->applyStateWithLocks (withoutStrip);
    EXPECT_EQ (getReal (*p, "CHSTRIP_BYPASS"), 1.0f);
    EXPECT_EQ (getReal (*p, "GATE_BYPASS"), 1.0f);
    EXPECT_NEAR (getReal (*p, "GATE_THRESHOLD"), -50.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, "GATE_RANGE"), 80.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, "GATE_RELEASE"), 150.0f, 0.5f);
    EXPECT_EQ (getReal (*p, "GATE_FASTATTK"), 0.0f);
    EXPECT_NEAR (getReal (*p, "EQ_B4_FREQ"), 8000.0f, 1.0f);
    EXPECT_NEAR (getReal (*p, "EQ_B1_Q"), 0.7f, 1.0e-3f);
    EXPECT_EQ (getReal (*p, "DEESS_SHELF"), 0.0f);
    EXPECT_NEAR (getReal (*p, "DEESS_FREQ"), 6000.0f, 1.0f);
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

        setParam (*p, "NUM_TAPS", (float) c.numTaps);

        auto state = current();
        setStateValue (state, "NUM_TAPS", c.numTaps);
        state.setProperty ("mx_rows", c.rows, nullptr);
        juce::StringArray tokens;
        for (int k = 0; k < c.tokens; ++k)
            tokens.add ("0.5");
        state.setProperty ("mx_data", tokens.joinIntoString (","), nullptr);

        manager->applyStateWithLocks (state);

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
    juce::StringArray gains;
    for (int j = 0; j < 20; ++j)
        gains.add ("-7");
    gains.set (1, "inf");
    gains.set (2, "20");
    state.setProperty ("mx_chGainDb", gains.joinIntoString (","), nullptr);
    state.setProperty ("mx_padOffsetsMs", "1,2,3,4,5,6,7,nan,9,10", nullptr);
    state.removeProperty ("mx_padOffsetModes", nullptr);

    setParam (*p, "NUM_TAPS", 24.0f);
    setStateValue (state, "NUM_TAPS", 24);
    p->setMatrixCell (0, 0, true, 0.7f);
    p->setMatrixCell (1, 0, true, 0.7f);
    p->routing.padOffsetMs[0][10] = 77.0f;
    p->routing.padOffsetIsMusical[0][3] = 1;

    manager->applyStateWithLocks (state);

    EXPECT_FLOAT_EQ (cell (0, 0), 0.0f);   // "nan"
    EXPECT_FLOAT_EQ (cell (0, 1), 0.0f);   // "inf"
    EXPECT_FLOAT_EQ (cell (0, 2), 0.0f);   // "abc"
    EXPECT_FLOAT_EQ (cell (0, 3), 1.0f);   // clamped by the store
    EXPECT_FLOAT_EQ (cell (0, 4), 0.0f);
    EXPECT_FLOAT_EQ (cell (0, 5), 0.5f);

    EXPECT_NEAR (getReal (*p, "CH_GAIN_DB_0"), -7.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, "CH_GAIN_DB_1"), 0.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, "CH_GAIN_DB_2"), 12.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, "CH_GAIN_DB_15"), -7.0f, 1.0e-3f);

    EXPECT_FLOAT_EQ (p->routing.padOffsetMs[0][0].load(), 1.0f);
    EXPECT_FLOAT_EQ (p->routing.padOffsetMs[0][7].load(), 0.0f);
    EXPECT_EQ (p->routing.padOffsetIsMusical[0][3].load(), 0);
    EXPECT_FLOAT_EQ (p->routing.padOffsetMs[0][10].load(), 77.0f);   // beyond the ten values
}

TEST_F (PresetStateApplyTest, MusicalPadOffsetsAndTheEditorHook)
{
    int hookCalls = 0;
    manager->onMatrixStateApplied = [&] { ++hookCalls; };

    setParam (*p, "TIME_MODE", 1.0f);
    auto state = current();
    juce::StringArray modes, steps;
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
    setStateValue (state, "DELAY_MS", 0.5);
    setStateValue (state, "MIX", 250.0);
    manager->restoreParamFromTree (state, "DELAY_MS");
    manager->restoreParamFromTree (state, "MIX");
    manager->restoreParamFromTree (state, "NO_SUCH_ID");
    EXPECT_NEAR (getReal (*p, "DELAY_MS"), 1.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, "MIX"), 100.0f, 1.0e-3f);
}

TEST_F (PresetStateApplyTest, SomethingThatIsNotAStateChangesNothing)
{
    setParam (*p, "GATE_BYPASS", 0.0f);
    juce::MemoryBlock before;
    p->getStateInformation (before);

    manager->applyStateWithLocks ({});
    manager->applyStateWithLocks (juce::ValueTree ("SOMETHING_ELSE"));
    manager->pasteFromClipboard();   // nothing copied yet

    juce::MemoryBlock after;
    p->getStateInformation (after);
    EXPECT_EQ (before, after);
}
