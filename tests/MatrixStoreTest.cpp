// The routing matrix store and the pad offsets.
#include "support/TestHelpers.h"
#include "processor/UndoHistoryManager.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace matrix_store_test
{

using testing_support::makeProcessor;
using testing_support::setParam;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Takes the row first and the tap second, matching the storage, whereas setMatrixCell takes the
// tap first. It does no range check, so the row must already exist.
float cell (KorvaneDelayAudioProcessor& p, int row, int tap)
{
    const juce::ScopedLock sl (p.routing.matrixLock);
    return p.routing.matrix[(size_t) row][(size_t) tap];
}
} // namespace

// Each case gets a new processor, because the armed undo state would otherwise carry over from the
// case before it.
TEST (MatrixStore, CellWritesClampAndArmUndo)
{
    struct Case
    {
        const char* what;
        int tap, channel;
        bool on;
        float gain;
        float expected;   // value of cell (row 1, tap 4) afterwards; it starts at 0.5
        bool undoArmed;
    };

    // The first two cases are refused before undo is asked for. Channel 20 passes that check but
    // has no row among the two made here, so the store stays as it was while undo is still armed.
    // NaN and infinity both end as 0, so infinity is not treated as a large gain that clamps to 1.
    const Case cases[] = {
        { "tap 24 is outside",              24, 0,  true,  1.0f,  0.5f,  false },
        { "negative channel",               3,  -1, true,  1.0f,  0.5f,  false },
        { "missing row still asks undo",    3,  20, true,  1.0f,  0.5f,  true },
        { "off stores 0",                   4,  1,  false, 0.7f,  0.0f,  true },
        { "above 1 stores 1",               4,  1,  true,  1.5f,  1.0f,  true },
        { "below 0 stores 0",               4,  1,  true,  -0.2f, 0.0f,  true },
        { "fraction kept",                  4,  1,  true,  0.25f, 0.25f, true },
        { "NaN stores 0",                   4,  1,  true,  kNaN,  0.0f,  true },
        { "infinity stores 0",              4,  1,  true,  kInf,  0.0f,  true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = makeProcessor();
        // Needed first, because a new processor has no rows at all and the direct write to row 1
        // below would be out of range.
        p->ensureMatrixSize (2, 24);
        {
            const juce::ScopedLock sl (p->routing.matrixLock);
            // Written straight into the store, since going through setMatrixCell would arm undo
            // before the call under test.
            p->routing.matrix[1][4] = 0.5f;
        }
        // Stops the case unless undo is still unarmed, so that a true result later can only come
        // from setMatrixCell.
        ASSERT_FALSE (p->stateKeeping.undoHistory->isArmed());

        p->setMatrixCell (c.tap, c.channel, c.on, c.gain);

        EXPECT_FLOAT_EQ (cell (*p, 1, 4), c.expected);
        // A write to a channel without a row must not create one: the case with channel 20 still
        // ends with two rows.
        EXPECT_EQ (p->routing.matrix.size(), 2u);
        EXPECT_EQ (p->stateKeeping.undoHistory->isArmed(), c.undoArmed);
    }
}

// While a history state is being applied, cell writes must reach the store without asking for a
// new undo step.
TEST (MatrixStore, CellWriteArmsNoUndoWhileApplying)
{
    auto p = makeProcessor();
    p->ensureMatrixSize (1, 24);
    p->stateKeeping.undoHistory->applying = true;
    p->setMatrixCell (0, 0, true, 1.0f);
    EXPECT_FLOAT_EQ (cell (*p, 0, 0), 1.0f);
    p->stateKeeping.undoHistory->applying = false;
    EXPECT_FALSE (p->stateKeeping.undoHistory->isArmed());
}

// The expected count is the larger of the present rows and the request held to 1..16. For example
// 5 rows with a request for 3 stay 5, 3 rows with a request for -4 stay 3, and none with a request
// for 40 become 16.
TEST (MatrixStore, GrowsOnlyAndKeepsRows)
{
    struct Case { int initialRows, requested, expectedRows; };

    const Case cases[] = {
        { 0, 0, 1 },      // an empty matrix gets one row
        { 5, 3, 5 },      // never shrinks
        { 2, 8, 8 },      // grows, old rows kept
        { 3, -4, 3 },
        { 0, 40, 16 },    // rows beyond the 16 output channels serve nothing: bounded
        { 16, 1000000000, 16 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.initialRows) + " -> " + juce::String (c.requested));
        auto p = makeProcessor();

        // Skipped for 0, because even a request for no rows creates one and the case would then
        // not start from an empty matrix.
        if (c.initialRows > 0)
        {
            p->ensureMatrixSize (c.initialRows, 24);
            const juce::ScopedLock sl (p->routing.matrixLock);
            // Gives each cell its own non-zero value, from 0.001 at row 0, tap 0 to 0.384 at row
            // 15, tap 23, so a row that was moved, cleared or refilled during growth cannot pass
            // for the old one.
            for (size_t r = 0; r < p->routing.matrix.size(); ++r)
                for (size_t t = 0; t < 24; ++t)
                    p->routing.matrix[r][t] = (float) (r * 24 + t + 1) / 1000.0f;
        }

        p->ensureMatrixSize (c.requested, 24);

        const juce::ScopedLock sl (p->routing.matrixLock);
        ASSERT_EQ ((int) p->routing.matrix.size(), c.expectedRows);

        // Old rows must hold the values written above. New rows hold 1 where the pad's mode is
        // above 0 and 0 elsewhere; growing from empty to one row gives 1 at tap 0, whose default
        // mode is 2.
        for (size_t r = 0; r < p->routing.matrix.size(); ++r)
            for (size_t t = 0; t < 24; ++t)
                EXPECT_FLOAT_EQ (p->routing.matrix[r][t], (int) r < c.initialRows ? (float) (r * 24 + t + 1) / 1000.0f
                                                  : (p->routing.padModes[r][t].load() > 0 ? 1.0f : 0.0f));
    }
}

// A row made after its pads were set (the defaults, or a host setting a pad of a channel the
// instance was not prepared for yet) routes them as the listener would have.
TEST (MatrixStore, NewRowsTakeTheirCellsFromThePadModes)
{
    auto p = makeProcessor();
    EXPECT_TRUE (p->routing.matrix.empty());
    EXPECT_EQ (p->routing.padModes[0][0].load(), 2) << "defaults: tap 1 on channel 1";
    EXPECT_EQ (p->routing.padModes[1][1].load(), 2) << "defaults: tap 2 on channel 2";

    // Creates rows 0 and 1 from the default modes, so cells [0][0] and [1][1] start at 1.
    p->ensureMatrixSize (2, 24);
    // The arguments are tap 3, channel 5. With only two rows present, the mode has to be
    // remembered on its own until row 5 is made.
    setParam (*p, ParameterIds::padOn (3, 5), 1.0f);   // Reversed, no row 5 yet
    setParam (*p, ParameterIds::padOn (0, 0), 0.0f);   // Off on an existing row
    // Adds rows 2 to 7. Row 5 picks up the waiting pad, and rows 0 and 1 must keep what they hold,
    // including the pad just switched off.
    p->ensureMatrixSize (8, 24);

    const juce::ScopedLock sl (p->routing.matrixLock);
    for (size_t r = 0; r < 8; ++r)
        for (size_t t = 0; t < 24; ++t)
        {
            // Two cells remain on: the untouched default at row 1 and the pad set ahead of its
            // row. Mode 1 gives the same gain of 1 as mode 2, since a cell tells on from off and
            // not which mode is on.
            const bool on = (r == 1 && t == 1) || (r == 5 && t == 3);
            EXPECT_FLOAT_EQ (p->routing.matrix[r][t], on ? 1.0f : 0.0f) << "row " << r << " tap " << t;
        }
}

// The snapshot carries the whole matrix, while the active channel count is the smaller of rows and
// output channels: 16 rows on 6 outputs give 6, 3 rows on 6 outputs give 3.
TEST (MatrixStore, SnapshotCopiesAllRowsWithActiveChannelsAndTaps)
{
    struct Case { float numTaps; int rows; int outputChannels; int expectedChannels, expectedTaps; };

    const Case cases[] = {
        { 6,  16, 6, 6,  6 },
        { 24, 3,  6, 3,  24 },
        { 1,  0,  2, 0,  1 },
        { 6,  16, 2, 2,  6 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rows) + " rows, " + juce::String (c.outputChannels) + " channels");
        auto p = makeProcessor();

        if (c.outputChannels != 2)
        {
            ASSERT_TRUE (testing_support::setMainLayout (*p, juce::AudioChannelSet::discreteChannels (c.outputChannels)));
        }

        setParam (*p, ParameterIds::numTaps, c.numTaps);

        if (c.rows > 0)
        {
            p->ensureMatrixSize (c.rows, 24);
            // Tap 5 in the last row. With 16 rows and 6 outputs this row lies beyond the active
            // channels, so finding 0.75 there later shows that inactive rows are copied too.
            p->setMatrixCell (5, c.rows - 1, true, 0.75f);
        }

        // Three rows are wrong for the 16-row cases and for the empty one, so the call has to both
        // grow and shrink the caller's vector.
        std::vector<std::array<float, 24>> out (3);   // stale content must go
        int channels = -1, taps = -1;
        p->getMatrixSnapshot (out, channels, taps);

        EXPECT_EQ ((int) out.size(), c.rows);
        EXPECT_EQ (channels, c.expectedChannels);
        EXPECT_EQ (taps, c.expectedTaps);

        // Without rows there is no last row to read, and the index would wrap to a huge value.
        if (c.rows > 0)
        {
            EXPECT_FLOAT_EQ (out[(size_t) c.rows - 1][5], 0.75f);
        }
    }
}

TEST (MatrixStore, PadOffsetsInMillisecondsAndMusicalSteps)
{
    auto p = makeProcessor();
    auto setMode = [&p] (bool musical) { setParam (*p, ParameterIds::timeMode, musical ? 1.0f : 0.0f); };

    // Outside the grid: nothing read or written.
    EXPECT_EQ (p->getPadOffsetMs (5, 16), 0.0f);
    EXPECT_EQ (p->getPadOffsetMs (24, 0), 0.0f);
    EXPECT_EQ (p->getPadOffsetMs (-1, 0), 0.0f);
    // Writes outside the 24 taps or 16 channels must be dropped before they arm undo, in both the
    // musical and the millisecond setter.
    p->setPadOffsetMusicalSteps (24, 0, 4);
    p->setPadOffsetMs (0, 16, 10.0f);
    EXPECT_FALSE (p->stateKeeping.undoHistory->isArmed());

    // The steps run in order on one processor and build on each other, so moving or removing one
    // changes what the later ones should expect.
    struct Step
    {
        const char* what;
        std::function<void()> action;
        float expectedOffset;      // getPadOffsetMs (2, 1)
        float expectedStored;      // padOffsetMs[1][2]
        int expectedMusical;
        int expectedSteps;
    };

    // A step is a sixteenth of a beat: at 120 bpm 60000 / 120 / 16 = 31.25 ms, so 4 steps give 125
    // ms. At 60 bpm the reading doubles to 250 while the stored value stays 125, because musical
    // offsets are worked out on reading. A tempo of 0 counts as 1 bpm, giving 4 * 3750 = 15000 ms.
    // A millisecond write clears the musical flag and the steps, so it holds in musical mode too.
    const Step steps[] = {
        { "musical at 120 bpm",      [&] { setMode (true); p->published.publishedBpm = 120.0f; p->setPadOffsetMusicalSteps (2, 1, 4); }, 125.0f, 125.0f, 1, 4 },
        { "tempo halves",            [&] { p->published.publishedBpm = 60.0f; },               250.0f, 125.0f, 1, 4 },
        { "milliseconds mode",       [&] { setMode (false); },                       125.0f, 125.0f, 1, 4 },
        { "stored in ms mode",       [&] { p->setPadOffsetMusicalSteps (2, 1, 4); },   0.0f,   0.0f, 1, 4 },
        { "back to musical at 120",  [&] { setMode (true); p->published.publishedBpm = 120.0f; }, 125.0f, 0.0f, 1, 4 },
        { "tempo below 1",           [&] { p->published.publishedBpm = 0.0f; },              15000.0f, 0.0f, 1, 4 },
        { "negative steps",          [&] { p->published.publishedBpm = 120.0f; p->setPadOffsetMusicalSteps (2, 1, -2); }, -62.5f, -62.5f, 1, -2 },
        { "millisecond write",       [&] { p->setPadOffsetMs (2, 1, 33.5f); },        33.5f,  33.5f, 0, 0 },
        { "NaN write stores 0",      [&] { p->setPadOffsetMusicalSteps (2, 1, 3); p->setPadOffsetMs (2, 1, std::nanf ("")); }, 0.0f, 0.0f, 0, 0 },
        { "infinity write stores 0", [&] { p->setPadOffsetMs (2, 1, -kInf); },         0.0f,   0.0f, 0, 0 },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        s.action();
        EXPECT_FLOAT_EQ (p->getPadOffsetMs (2, 1), s.expectedOffset);
        EXPECT_FLOAT_EQ (p->routing.padOffsetMs[1][2].load(), s.expectedStored);
        EXPECT_EQ (p->routing.padOffsetIsMusical[1][2].load(), s.expectedMusical);
        EXPECT_EQ (p->routing.padOffsetMusicalSteps[1][2].load(), s.expectedSteps);
    }

    EXPECT_TRUE (p->stateKeeping.undoHistory->isArmed());
    // The table leaves the processor in musical mode at 120 bpm, where one step is 500 / 16 ms.
    EXPECT_FLOAT_EQ (p->getMusicalStepMs(), 31.25f);
}

TEST (MatrixStore, ClearAllOffsets)
{
    auto p = makeProcessor();
    setParam (*p, ParameterIds::timeMode, 1.0f);
    // The last tap and channel get a musical offset and the first ones a millisecond offset, so
    // clearing has to reach both ends of the grid and all three stored fields.
    p->setPadOffsetMusicalSteps (23, 15, 7);
    p->setPadOffsetMs (0, 0, 12.0f);

    p->clearAllPadOffsets();

    for (int ch = 0; ch < 16; ++ch)
        for (int t = 0; t < 24; ++t)
        {
            EXPECT_EQ (p->routing.padOffsetMs[ch][t].load(), 0.0f);
            EXPECT_EQ (p->routing.padOffsetIsMusical[ch][t].load(), 0);
            EXPECT_EQ (p->routing.padOffsetMusicalSteps[ch][t].load(), 0);
        }

    EXPECT_TRUE (p->stateKeeping.undoHistory->isArmed());
}

// One thread changes pads and gains through their parameters, as host automation would, while
// another reads snapshots, offsets and caches like the editor. Clean under ThreadSanitizer;
// without it, every snapshot must still be whole: rows only grow, cells stay gains and modes
// stay modes (a torn read or a resize seen half-way shows up here).
TEST (MatrixStore, ConcurrentWritersAndReaders)
{
    auto p = makeProcessor();
    // The reader expects at least 4 rows from its first pass, so they must exist before either
    // thread starts.
    p->ensureMatrixSize (4, 24);
    std::atomic<bool> done { false };

    std::thread writer ([&]
    {
        for (int i = 0; i < 400; ++i)
        {
            const int t = i % 24, ch = i % 4;
            setParam (*p, ParameterIds::padOn (t, ch), (float) (i % 3));
            setParam (*p, ParameterIds::chGainDb (ch), (float) (i % 12));
            setParam (*p, ParameterIds::tapPitchSemi (t), (float) (i % 24) - 12.0f);
            p->setPadOffsetMusicalSteps (t, ch, i);
            // Requests cycle through 4 to 11 rows, so after the first round smaller requests keep
            // following larger ones and must not shrink the matrix under the reader.
            p->ensureMatrixSize (4 + (i % 8), 24);
        }
        done = true;
    });

    std::thread reader ([&]
    {
        std::vector<std::array<float, 24>> out;
        int channels = 0, taps = 0;
        float sink = 0.0f;
        // Holds the row count of the previous snapshot; a later one with fewer rows counts as
        // broken.
        size_t rows = 0;
        int brokenSnapshots = 0, badModes = 0;

        while (! done)
        {
            p->getMatrixSnapshot (out, channels, taps);

            bool whole = out.size() >= rows && out.size() >= 4 && out.size() <= 16
                      && channels >= 0 && (size_t) channels <= out.size() && taps >= 1 && taps <= 24;

            for (const auto& row : out)
                for (float cell : row)
                    whole = whole && std::isfinite (cell) && cell >= 0.0f && cell <= 1.0f;

            // Failures are counted here and checked once after the loop, which keeps one fault
            // from flooding the output with a message per pass.
            brokenSnapshots += whole ? 0 : 1;
            rows = out.size();

            for (int t = 0; t < 24; ++t)
            {
                const int mode = (int) p->routing.padModes[1][t].load();
                badModes += mode <= 2 ? 0 : 1;
                // Summing the values gives each read a use, and the sum turns non-finite if one of
                // them does.
                sink += p->getPadOffsetMs (t, 2) + p->routing.tapPitchRatio[t].load() + (float) mode;
            }
            sink += p->routing.chGainDb[3].load();
        }

        EXPECT_TRUE (std::isfinite (sink));
        EXPECT_EQ (brokenSnapshots, 0);
        EXPECT_EQ (badModes, 0);
    });

    // The writer raises the flag that ends the reader's loop, and both threads must be joined
    // before the locals they hold by reference go away.
    writer.join();
    reader.join();

    std::vector<std::array<float, 24>> out;
    int channels = 0, taps = 0;
    p->getMatrixSnapshot (out, channels, taps);
    // The largest request was 4 + 7 = 11 rows, and the smaller ones after it changed nothing.
    EXPECT_EQ (out.size(), 11u);
}
} // namespace matrix_store_test
