// The plug-in state blob: save, restore, migrations and bad input.
#include "support/TestHelpers.h"
#include "processor/SafeValueTreeReader.h"
#include "processor/UndoHistoryManager.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace state_blob_test
{

using testing_support::makeProcessor;
using testing_support::pumpMessages;
using testing_support::setParam;
using testing_support::rawValue;
using testing_support::restoreState;
using testing_support::saveState;

namespace
{
// Reads with JUCE's own reader, not the plug-in's readValueTreeSafely, so a fault in the latter
// cannot hide itself when a test looks inside a saved blob.
juce::ValueTree parse (const juce::MemoryBlock& block)
{
    return juce::ValueTree::readFromData (block.getData(), block.getSize());
}

// The inverse of parse: a bare tree in JUCE's binary form with nothing around it. Tests save,
// parse, edit the tree and pass it through here to get a blob that differs from a real save in one
// known way.
juce::MemoryBlock toBlob (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

// Row comes first here and in the matrix itself, while setMatrixCell and the pad offset setters
// take the tap first. Neither index is checked, so the row must already exist.
float cell (KorvaneDelayAudioProcessor& p, int row, int tap)
{
    const juce::ScopedLock sl (p.routing.matrixLock);
    return p.routing.matrix[(size_t) row][(size_t) tap];
}

// A state with something in every part: several rows, fractional cells, gains, pitches,
// musical and millisecond offsets, a channel mapping and label overrides.
void fillFixture (KorvaneDelayAudioProcessor& p)
{
    // The rows must exist before the direct writes below, which index up to row 2 and tap 23
    // without growing anything.
    p.ensureMatrixSize (3, 24);
    {
        const juce::ScopedLock sl (p.routing.matrixLock);
        p.routing.matrix[0][0] = 1.0f;
        p.routing.matrix[1][5] = 0.333333f;
        p.routing.matrix[2][23] = 0.125f;
        // This value needs seven decimals and the saved list has six, so the first save has to
        // round it. The round trip then shows that a rounded value reads back to the same text.
        p.routing.matrix[2][7] = 0.0078125f;
    }

    setParam (p, ParameterIds::delayMs, 737.25f);
    setParam (p, ParameterIds::chGainDb (2), -6.5f);
    setParam (p, ParameterIds::tapGainDb (5), 3.25f);
    setParam (p, ParameterIds::tapGainDb (23), -99.99f);
    setParam (p, ParameterIds::chPitchSemi (1), 7.0f);
    setParam (p, ParameterIds::tapPitchSemi (3), -12.5f);
    setParam (p, ParameterIds::padOn (4, 2), 1.0f);
    setParam (p, ParameterIds::timeMode, 1.0f);
    // The setters take tap then channel, but the routing arrays are indexed by channel then tap:
    // this offset is read back as padOffsetMusicalSteps[1][3], and the next one as
    // padOffsetMs[2][10].
    p.setPadOffsetMusicalSteps (3, 1, -5);
    p.setPadOffsetMs (10, 2, 12.345678f);
    p.channelMapping.channelMappingStandard = 4;
    p.channelMapping.channelLayoutOverride = 3;

    // The live tree is shared with saves and restores on other threads, so direct access to it
    // takes this lock. The label text has an empty middle entry, which a save must carry through
    // unaltered.
    const juce::ScopedLock sl (p.stateTreeLock);
    p.apvts.state.setProperty ("mx_label_overrides_map4_five_1", "LFT,,CTR", nullptr);
    p.apvts.state.setProperty ("currentPresetName", "Fixture", nullptr);
}
} // namespace

// The second save comes from a different instance, so a value that is dropped, reordered or
// rounded differently on the way in changes the bytes. Equality alone would not show a part that
// neither save holds, hence the separate value checks after it.
TEST (StateBlob, SaveRestoreSaveIsByteIdentical)
{
    auto a = makeProcessor();
    fillFixture (*a);
    const auto first = saveState (*a);

    auto b = makeProcessor();
    restoreState (*b, first);
    const auto second = saveState (*b);

    EXPECT_EQ (first, second);

    // And the restored instance really holds the state.
    EXPECT_FLOAT_EQ (cell (*b, 1, 5), 0.333333f);
    EXPECT_FLOAT_EQ (cell (*b, 2, 23), 0.125f);
    EXPECT_EQ (b->routing.matrix.size(), 3u);
    EXPECT_FLOAT_EQ (b->routing.chGainDb[2].load(), -6.5f);
    EXPECT_FLOAT_EQ (b->routing.tapPitchSemis[3].load(), -12.5f);
    // The ratio is a cache beside the semitones, so a restore must refresh it as well: -12.5
    // semitones give 2^(-12.5/12), about 0.486. A stale ratio would leave the semitone check above
    // passing.
    EXPECT_NEAR (b->routing.tapPitchRatio[3].load(), std::exp2 (-12.5f / 12.0f), 1e-6f);
    EXPECT_EQ (b->routing.padOffsetIsMusical[1][3].load(), 1);
    EXPECT_EQ (b->routing.padOffsetMusicalSteps[1][3].load(), -5);
    EXPECT_NEAR (b->routing.padOffsetMs[2][10].load(), 12.345678f, 1e-5f);
    EXPECT_EQ (b->routing.padModes[2][4].load(), 1);
    EXPECT_EQ (b->channelMapping.channelMappingStandard.load(), 4);
    EXPECT_NEAR (rawValue (*b, ParameterIds::delayMs), 737.25f, 1e-3f);
    const juce::ScopedLock sl (b->stateTreeLock);
    EXPECT_EQ (b->apvts.state.getProperty ("mx_label_overrides_map4_five_1").toString(), "LFT,,CTR");
    // The bad-input tests rely on this flag: they clear it, offer a blob and read it afterwards to
    // tell an accepted restore from a refused one.
    EXPECT_TRUE (b->stateKeeping.stateRestored);
    EXPECT_TRUE (b->stateKeeping.defaultPresetChecked);
}

TEST (StateBlob, SaveOffTheMessageThreadGivesTheSameBytes)
{
    auto a = makeProcessor();
    fillFixture (*a);
    const auto onMessageThread = saveState (*a);

    juce::MemoryBlock offThread;
    // The thread is joined at once, so this checks the off-thread path and not concurrency. The
    // message thread is blocked in the join meanwhile, so a save that waited for work on the
    // message thread would hang here.
    std::thread ([&] { a->getStateInformation (offThread); }).join();

    EXPECT_EQ (onMessageThread, offThread);
}

// Pins the text format itself, which a round trip cannot do because writer and reader could change
// together. Gains, cells and offsets have six decimals and pitches two. Pad lists run channel by
// channel with 24 taps each, so an entry's index is channel * 24 + tap.
TEST (StateBlob, ListsAreFormattedInOrderWithFixedDecimals)
{
    auto p = makeProcessor();
    p->ensureMatrixSize (1, 24);
    p->setMatrixCell (1, 0, true, 0.5f);
    p->setMatrixCell (23, 0, true, 0.25f);
    // Calling the listener directly feeds the routing cache without going through setParam. The
    // expected texts therefore show that the gain and pitch lists are written from that cache.
    p->parameterChanged (ParameterIds::chGainDb (0), -6.5f);
    p->parameterChanged (ParameterIds::chGainDb (15), 12.0f);
    p->parameterChanged (ParameterIds::tapPitchSemi (1), -0.333f);
    setParam (*p, ParameterIds::timeMode, 1.0f);
    p->setPadOffsetMs (1, 0, 2.5f);            // entry 1
    p->setPadOffsetMusicalSteps (0, 1, -3);    // entry 24: channel 1, tap 0

    const auto tree = parse (saveState (*p));
    auto list = [&tree] (const char* key) { return tree.getProperty (key).toString(); };
    auto repeat = [] (const juce::String& item, int n)
    {
        juce::StringArray a;
        for (int i = 0; i < n; ++i) a.add (item);
        return a.joinIntoString (",");
    };

    EXPECT_EQ ((int) tree.getProperty ("mx_rows"), 1);
    EXPECT_EQ ((int) tree.getProperty ("mx_cols"), 24);
    // Cell 0: the default pad (tap 1 on channel 1) is on, so the row was made with it.
    EXPECT_EQ (list ("mx_data"), "1.000000,0.500000," + repeat ("0.000000", 21) + ",0.250000");
    EXPECT_EQ (list ("mx_chGainDb"), "-6.500000," + repeat ("0.000000", 14) + ",12.000000");
    EXPECT_EQ (list ("mx_tapGainDb"), repeat ("0.000000", 24));
    EXPECT_EQ (list ("mx_chPitchSemis"), repeat ("0.00", 16));
    // Two decimals are kept, so the -0.333 given to the listener is written as -0.33.
    EXPECT_EQ (list ("mx_tapPitchSemis"), "0.00,-0.33," + repeat ("0.00", 22));
    // The lists cover 16 channels of 24 taps, 384 entries: here 2 + 22 + 1 + 359. A musical offset
    // is also written as milliseconds: -3 steps give -93.75, or 31.25 ms a step, the length of a
    // 64th note at 120 BPM.
    EXPECT_EQ (list ("mx_padOffsetsMs"), "0.000000,2.500000," + repeat ("0.000000", 22) + ",-93.750000," + repeat ("0.000000", 359));
    EXPECT_EQ (list ("mx_padOffsetModes"), repeat ("0", 24) + ",1," + repeat ("0", 359));
    EXPECT_EQ (list ("mx_padOffsetMusicalSteps"), repeat ("0", 24) + ",-3," + repeat ("0", 359));
    EXPECT_FALSE ((bool) tree.getProperty ("mx_init_applied"));
    EXPECT_EQ ((int) tree.getProperty ("channel_mapping_standard"), 0);
    // Standard 0 with override -1 is the automatic mapping, the same pair a restore falls back to
    // when both keys are absent.
    EXPECT_EQ ((int) tree.getProperty ("channel_layout_override"), -1);

    // A fresh instance has no rows: "mx_rows" 0 and an empty "mx_data".
    const auto fresh = parse (saveState (*makeProcessor()));
    EXPECT_EQ ((int) fresh.getProperty ("mx_rows"), 0);
    // A missing property also converts to an empty string, so presence has to be checked apart
    // from the text.
    EXPECT_TRUE (fresh.hasProperty ("mx_data"));
    EXPECT_EQ (fresh.getProperty ("mx_data").toString(), "");
}

// Neighbouring values that differ only in their bits (a negative zero after a zero, a value
// too small to show) still get their own text, and a run of equal values keeps its text to
// the end of the run.
TEST (StateBlob, EachListedValueIsWrittenAsItsOwnNumber)
{
    // The values sit on the edges of six-decimal text: 0.0000004 shows as 0.000000 but 0.0000006
    // as 0.000001, and -0.0 compares equal to 0.0 yet prints with a sign. A writer that reused the
    // previous text whenever two floats compare equal would fail at the second entry.
    const float offsets[] = { 0.0f, -0.0f, -0.0f, 0.0f, 1.0e-9f, 0.0f, 2.5f, 2.5f, 2.5f, -2.5f,
                              0.0000004f, 0.0000006f, 12.345678f, 12.345678f, 0.0f };
    constexpr int n = (int) (sizeof (offsets) / sizeof (offsets[0]));

    auto p = makeProcessor();
    for (int i = 0; i < n; ++i)
        p->setPadOffsetMs (i % 24, i / 24, offsets[i]);

    juce::StringArray tokens;
    tokens.addTokens (parse (saveState (*p)).getProperty ("mx_padOffsetsMs").toString(), ",", "");
    // Stops the test if the count is off, since a missing or extra comma would shift the entries
    // and make the comparisons below meaningless.
    ASSERT_EQ (tokens.size(), 16 * 24);

    for (int i = 0; i < n; ++i)
        EXPECT_EQ (tokens[i], juce::String ((double) offsets[i], 6)) << "entry " << i;

    // The loop builds its expected text with juce::String, so these two literals pin the outcome
    // independently: the sign of a negative zero is kept, and entry 15, the first one not set, is
    // a plain zero.
    EXPECT_EQ (tokens[1], "-0.000000");
    EXPECT_EQ (tokens[n], "0.000000");
}

TEST (StateBlob, AValueSetJustBeforeTheSaveIsInTheBlob)
{
    auto p = makeProcessor();
    // JUCE copies parameter values into the tree on a timer. After this first flush the tree holds
    // the old values, so the later saves succeed only if they flush the new ones themselves.
    saveState (*p);                         // the tree has been flushed once
    setParam (*p, ParameterIds::delayMs, 1234.5f);
    setParam (*p, ParameterIds::mix, 42.0f);

    for (bool offThread : { false, true })
    {
        juce::MemoryBlock block;
        if (offThread)
            std::thread ([&] { p->getStateInformation (block); }).join();
        else
            p->getStateInformation (block);

        const auto tree = parse (block);
        EXPECT_NEAR ((double) tree.getChildWithProperty ("id", ParameterIds::delayMs).getProperty ("value"), 1234.5, 1e-3) << offThread;
        setParam (*p, ParameterIds::delayMs, 99.0f);
        // The block is emptied as it is passed, so the bytes of the previous save cannot satisfy
        // the next check.
        p->getStateInformation (block = {});
        EXPECT_NEAR ((double) parse (block).getChildWithProperty ("id", ParameterIds::delayMs).getProperty ("value"), 99.0, 1e-3);
        // Puts the value back for the second pass, which expects 1234.5 again from a save on
        // another thread.
        setParam (*p, ParameterIds::delayMs, 1234.5f);
    }
}

// The migration decides by the presence of keys, not by a version number. With no strip key, the
// strip is bypassed if all three section keys are missing too, and on if one is there. Apart from
// that, each section without its own bypass key goes to its safe values, even when the strip key
// is present.
TEST (StateBlob, ChannelStripMigrationFollowsWhichBypassKeysArePresent)
{
    // Stored: every strip value away from both the safe values and the defaults.
    struct Case
    {
        bool strip, gate, eq, deEss;     // which bypass keys the old state holds
        float expectedStripBypass;
    };

    const Case cases[] = {
        { false, false, false, false, 1 },   // nothing: whole strip bypassed
        { false, true,  false, false, 0 },   // a section present: strip on
        { false, false, true,  true,  0 },
        { true,  false, false, false, 0 },   // strip key present: kept as stored (0)
        { true,  true,  true,  true,  0 },   // a current state: nothing migrates
    };

    for (const auto& c : cases)
    {
        // Names the failing case by its four flags in the order strip, gate, eq, de-esser, such as
        // 0110 for the one with only gate and EQ keys.
        SCOPED_TRACE (juce::String ((int) c.strip) + juce::String ((int) c.gate) + juce::String ((int) c.eq) + juce::String ((int) c.deEss));

        auto source = makeProcessor();
        // Parameters not set here are stored at their defaults, which is where the expected -40 dB
        // threshold, 100 ms release and 2000 Hz third band come from when their section is kept.
        setParam (*source, ParameterIds::chstripBypass, 0);
        setParam (*source, ParameterIds::gateBypass, 0);
        setParam (*source, ParameterIds::gateRange, 33);
        setParam (*source, ParameterIds::expander, 1);
        setParam (*source, ParameterIds::eqBypass, 0);
        setParam (*source, ParameterIds::eqB2Freq, 1000);
        setParam (*source, ParameterIds::eqB4Bell, 1);
        setParam (*source, ParameterIds::deessBypass, 0);
        setParam (*source, ParameterIds::deessFreq, 9000);
        auto tree = parse (saveState (*source));

        // Only the bypass entry is removed and the section's other values stay in the blob. With
        // the gate key gone, the stored range of 33 is still there, yet 80 is expected: the
        // migration must override what the state holds, not just fill gaps.
        auto drop = [&tree] (const char* id) { tree.removeChild (tree.getChildWithProperty ("id", id), nullptr); };
        if (! c.strip) drop (ParameterIds::chstripBypass);
        if (! c.gate)  drop (ParameterIds::gateBypass);
        if (! c.eq)    drop (ParameterIds::eqBypass);
        if (! c.deEss) drop (ParameterIds::deessBypass);

        auto p = makeProcessor();
        restoreState (*p, toBlob (tree));

        EXPECT_EQ (rawValue (*p, ParameterIds::chstripBypass), c.expectedStripBypass);
        // Gate: safe values when its bypass was missing, else as stored.
        EXPECT_EQ (rawValue (*p, ParameterIds::gateBypass), c.gate ? 0.0f : 1.0f);
        EXPECT_NEAR (rawValue (*p, ParameterIds::gateRange), c.gate ? 33.0f : 80.0f, 1e-3f);
        EXPECT_NEAR (rawValue (*p, ParameterIds::gateThreshold), c.gate ? -40.0f : -50.0f, 1e-3f);
        EXPECT_NEAR (rawValue (*p, ParameterIds::gateRelease), c.gate ? 100.0f : 150.0f, 1e-2f);
        EXPECT_EQ (rawValue (*p, ParameterIds::expander), c.gate ? 1.0f : 0.0f);
        EXPECT_EQ (rawValue (*p, ParameterIds::gateFastattk), c.gate ? 1.0f : 0.0f);
        // EQ.
        EXPECT_EQ (rawValue (*p, ParameterIds::eqBypass), c.eq ? 0.0f : 1.0f);
        EXPECT_NEAR (rawValue (*p, ParameterIds::eqB2Freq), c.eq ? 1000.0f : 500.0f, 1e-2f);
        EXPECT_NEAR (rawValue (*p, ParameterIds::eqB3Freq), c.eq ? 2000.0f : 2500.0f, 1e-2f);
        EXPECT_NEAR (rawValue (*p, ParameterIds::eqB4Freq), c.eq ? 12000.0f : 8000.0f, 1e-1f);
        EXPECT_NEAR (rawValue (*p, ParameterIds::eqB1Q), c.eq ? 1.0f : 0.7f, 1e-3f);
        EXPECT_EQ (rawValue (*p, ParameterIds::eqB4Bell), c.eq ? 1.0f : 0.0f);
        // De-esser.
        EXPECT_EQ (rawValue (*p, ParameterIds::deessBypass), c.deEss ? 0.0f : 1.0f);
        EXPECT_NEAR (rawValue (*p, ParameterIds::deessFreq), c.deEss ? 9000.0f : 6000.0f, 1e-1f);
        EXPECT_EQ (rawValue (*p, ParameterIds::deessShelf), c.deEss ? 1.0f : 0.0f);
    }
}

// Each case edits one thing in a good state, restores it into a new instance with recognisable
// values and checks what was read, kept, clamped or reset. The starting values differ from both
// zero and the fixture, so those outcomes can be told apart.
TEST (StateBlob, MatrixPartReadsWhatIsThereAndKeepsTheRest)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::ValueTree&)> edit;
        std::function<void (KorvaneDelayAudioProcessor&)> check;
    };

    // The instance restored into starts with 2 rows of 0.9, gains of 5 dB, pitches of 2 st and
    // offsets of 7 ms in milliseconds mode; the blob holds 3 rows from the fixture.
    const Case cases[] = {
        { "no matrix keys: everything kept",
          [] (juce::ValueTree& t) { for (auto* k : { "mx_rows", "mx_cols", "mx_data", "mx_chGainDb", "mx_tapGainDb", "mx_chPitchSemis",
                                                      "mx_tapPitchSemis", "mx_padOffsetsMs", "mx_padOffsetModes", "mx_padOffsetMusicalSteps", "mx_init_applied" })
                                        t.removeProperty (k, nullptr); },
          [] (KorvaneDelayAudioProcessor& p) {
              EXPECT_EQ (p.routing.matrix.size(), 2u);
              EXPECT_FLOAT_EQ (cell (p, 1, 5), 0.9f);
              // The fixture leaves channel 0's gain parameter at its default, so restoring the
              // parameters brings no change to report and the 5 dB written straight into the cache
              // stays.
              EXPECT_FLOAT_EQ (p.routing.chGainDb[0].load(), 5.0f);
              EXPECT_FLOAT_EQ (p.routing.tapGainDb[5].load(), 3.25f);   // the parameter listener still follows the parameters
              EXPECT_FLOAT_EQ (p.routing.padOffsetMs[0][0].load(), 7.0f);
              // The set-up writes semitones directly into the array, which publishes no ratio.
              // Without a pitch list the restore publishes none for this channel either, so it is
              // still 0 and not 2^(2/12).
              EXPECT_FLOAT_EQ (p.routing.chPitchRatio[0].load(), 0.0f); } },
        { "mx_cols 16: matrix part skipped",
          [] (juce::ValueTree& t) { t.setProperty ("mx_cols", 16, nullptr); },
          [] (KorvaneDelayAudioProcessor& p) { EXPECT_EQ (p.routing.matrix.size(), 2u); EXPECT_FLOAT_EQ (p.routing.padOffsetMs[0][0].load(), 7.0f); } },
        { "mx_rows 0: matrix part skipped",
          [] (juce::ValueTree& t) { t.setProperty ("mx_rows", 0, nullptr); },
          [] (KorvaneDelayAudioProcessor& p) { EXPECT_EQ (p.routing.matrix.size(), 2u); EXPECT_FLOAT_EQ (cell (p, 0, 0), 0.9f); } },
        { "short mx_data fills leading cells, unclamped",
          [] (juce::ValueTree& t) { t.setProperty ("mx_data", "0.25,1.5,,x", nullptr); },
          [] (KorvaneDelayAudioProcessor& p) {
              // The row count comes from mx_rows, not from the length of the data, so the matrix
              // grows from 2 to 3 rows although only four values are given. Empty and unreadable
              // tokens count as values of 0; cells past the end of the list keep 0.9 in an old row
              // and are 0 in a new one.
              EXPECT_EQ (p.routing.matrix.size(), 3u);
              EXPECT_FLOAT_EQ (cell (p, 0, 0), 0.25f);
              EXPECT_FLOAT_EQ (cell (p, 0, 1), 1.5f);
              EXPECT_FLOAT_EQ (cell (p, 0, 2), 0.0f);
              EXPECT_FLOAT_EQ (cell (p, 0, 3), 0.0f);
              EXPECT_FLOAT_EQ (cell (p, 0, 4), 0.9f);
              EXPECT_FLOAT_EQ (cell (p, 2, 23), 0.0f); } },   // a new row
        { "gains clamp, short list keeps the rest",
          [] (juce::ValueTree& t) { t.setProperty ("mx_chGainDb", "20,-200", nullptr); },
          [] (KorvaneDelayAudioProcessor& p) {
              // Channel gains are held to -100 to 12 dB, so 20 becomes 12 and -200 becomes -100.
              EXPECT_FLOAT_EQ (p.routing.chGainDb[0].load(), 12.0f);
              EXPECT_FLOAT_EQ (p.routing.chGainDb[1].load(), -100.0f);
              EXPECT_FLOAT_EQ (p.routing.chGainDb[2].load(), -6.5f);    // from its parameter
              EXPECT_FLOAT_EQ (p.routing.chGainDb[3].load(), 5.0f); } },
        { "pitches clamp and publish ratios",
          [] (juce::ValueTree& t) { t.setProperty ("mx_tapPitchSemis", "30,-12", nullptr); },
          [] (KorvaneDelayAudioProcessor& p) {
              // Pitches stop at 24 semitones, so 30 becomes 24 with a ratio of 2^(24/12) = 4, and
              // -12 gives 0.5.
              EXPECT_FLOAT_EQ (p.routing.tapPitchSemis[0].load(), 24.0f);
              EXPECT_FLOAT_EQ (p.routing.tapPitchSemisAtomic[0].load(), 24.0f);
              EXPECT_NEAR (p.routing.tapPitchRatio[0].load(), 4.0f, 1e-5f);
              EXPECT_NEAR (p.routing.tapPitchRatio[1].load(), 0.5f, 1e-6f);
              // Tap 2 is beyond the two listed values and keeps its 2 semitones, but its ratio is
              // published all the same. Once the list is present, entries it does not reach get a
              // ratio matching their semitones too.
              EXPECT_NEAR (p.routing.tapPitchRatio[2].load(), std::exp2 (2.0f / 12.0f), 1e-6f); } },
        { "offsets without steps: all in milliseconds",
          [] (juce::ValueTree& t) { t.removeProperty ("mx_padOffsetMusicalSteps", nullptr); },
          [] (KorvaneDelayAudioProcessor& p) {
              EXPECT_NEAR (p.routing.padOffsetMs[2][10].load(), 12.345678f, 1e-5f);
              // The modes list is still in the blob and marks this pad as musical. Without the
              // steps list that mark is ignored, since there would be no step count to go with it.
              EXPECT_EQ (p.routing.padOffsetIsMusical[1][3].load(), 0);
              EXPECT_EQ (p.routing.padOffsetMusicalSteps[1][3].load(), 0); } },
        { "non-finite tokens read as 0 in every list",
          [] (juce::ValueTree& t) {
              // A non-finite token counts as unreadable and gives 0; it is not clamped to the
              // nearest end. Clamping would turn the infinite pitch below into 24 semitones with a
              // ratio of 4 instead of 0 with a ratio of 1. The text 1e400 is finite as written but
              // overflows a double, so it falls under the same rule.
              t.setProperty ("mx_data", "nan,inf,-inf,1e400", nullptr);
              t.setProperty ("mx_chGainDb", "nan,inf,-1e400", nullptr);
              t.setProperty ("mx_tapPitchSemis", "inf,nan", nullptr);
              t.setProperty ("mx_padOffsetsMs", "nan,1e400,-inf", nullptr);
              t.setProperty ("mx_padOffsetModes", "1,1,1", nullptr);
              t.setProperty ("mx_padOffsetMusicalSteps", "nan,99999999999,-99999999999", nullptr); },
          [] (KorvaneDelayAudioProcessor& p) {
              for (int t = 0; t < 4; ++t) EXPECT_EQ (cell (p, 0, t), 0.0f) << t;
              for (int c = 0; c < 3; ++c) EXPECT_EQ (p.routing.chGainDb[c].load(), 0.0f) << c;
              EXPECT_EQ (p.routing.tapPitchSemis[0].load(), 0.0f);
              EXPECT_EQ (p.routing.tapPitchRatio[0].load(), 1.0f);
              // These pads are musical and two of them have extreme step counts, yet their
              // milliseconds come from their own list and are 0, not worked out from the steps.
              for (int t = 0; t < 3; ++t) EXPECT_EQ (p.routing.padOffsetMs[0][t].load(), 0.0f) << t;
              EXPECT_EQ (p.routing.padOffsetMusicalSteps[0][0].load(), 0);
              // A finite step count too large for an int stops at the nearest limit, unlike the
              // NaN before it, which reads as 0.
              EXPECT_EQ (p.routing.padOffsetMusicalSteps[0][1].load(), std::numeric_limits<int>::max());
              EXPECT_EQ (p.routing.padOffsetMusicalSteps[0][2].load(), std::numeric_limits<int>::min()); } },
        { "mx_rows 10^9 is read as 16",
          [] (juce::ValueTree& t) { t.setProperty ("mx_rows", 1000000000, nullptr); },
          [] (KorvaneDelayAudioProcessor& p) { EXPECT_EQ (p.routing.matrix.size(), 16u); EXPECT_FLOAT_EQ (cell (p, 2, 23), 0.125f); } },
        { "mx_rows as text and as a huge double",
          [] (juce::ValueTree& t) { t.setProperty ("mx_rows", 1.0e300, nullptr); t.setProperty ("mx_cols", "24", nullptr); },
          [] (KorvaneDelayAudioProcessor& p) { EXPECT_EQ (p.routing.matrix.size(), 16u); } },
        { "mapping: standard 12 and override -5",
          [] (juce::ValueTree& t) { t.setProperty ("channel_mapping_standard", 12, nullptr); t.setProperty ("channel_layout_override", -5, nullptr); },
          [] (KorvaneDelayAudioProcessor& p) {
              EXPECT_EQ (p.channelMapping.channelMappingStandard.load(), 10);
              EXPECT_EQ (p.channelMapping.channelLayoutOverride.load(), -1);
              // The corrected values must also be written back to the tree. Otherwise the tree
              // would still hold 12 and -5 while the processor runs with 10 and -1.
              const juce::ScopedLock sl (p.stateTreeLock);
              EXPECT_EQ ((int) p.apvts.state.getProperty ("channel_mapping_standard"), 10);
              EXPECT_EQ ((int) p.apvts.state.getProperty ("channel_layout_override"), -1); } },
        { "mapping: override 99 with standard 4 is the last of its table",
          [] (juce::ValueTree& t) { t.setProperty ("channel_mapping_standard", 4, nullptr); t.setProperty ("channel_layout_override", 99, nullptr); },
          [] (KorvaneDelayAudioProcessor& p) {
              EXPECT_EQ (p.channelMapping.channelMappingStandard.load(), 4);
              // The upper limit of the override depends on the standard: for standard 4 the last
              // index is 9. The standard therefore has to be settled before the override can be
              // clamped.
              EXPECT_EQ (p.channelMapping.channelLayoutOverride.load(), 9);
              const juce::ScopedLock sl (p.stateTreeLock);
              EXPECT_EQ ((int) p.apvts.state.getProperty ("channel_layout_override"), 9); } },
        { "mapping keys absent: Auto",
          [] (juce::ValueTree& t) { t.removeProperty ("channel_mapping_standard", nullptr); t.removeProperty ("channel_layout_override", nullptr); },
          [] (KorvaneDelayAudioProcessor& p) { EXPECT_EQ (p.channelMapping.channelMappingStandard.load(), 0); EXPECT_EQ (p.channelMapping.channelLayoutOverride.load(), -1); } },
    };

    auto source = makeProcessor();
    fillFixture (*source);
    const auto fixture = parse (saveState (*source));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = makeProcessor();
        p->ensureMatrixSize (2, 24);
        {
            const juce::ScopedLock sl (p->routing.matrixLock);
            for (auto& row : p->routing.matrix) row.fill (0.9f);
        }
        // These caches are written directly, past the parameters and their listener. The
        // parameters keep their defaults, so a value that survives the restore shows that neither
        // a list nor a parameter change touched it.
        for (auto& v : p->routing.chGainDb) v = 5.0f;
        for (auto& v : p->routing.chPitchSemis) v = 2.0f;
        for (auto& v : p->routing.tapPitchSemis) v = 2.0f;
        p->setPadOffsetMs (0, 0, 7.0f);
        // Mapping keys do not follow the keep-what-is-there rule of the matrix part: when they are
        // absent the mapping returns to automatic. Starting from 2 makes that reset visible.
        p->channelMapping.channelMappingStandard = 2;

        // A juce::ValueTree is a shared handle, so plain assignment would let one case's edit
        // carry over into the next.
        auto tree = fixture.createCopy();
        c.edit (tree);
        restoreState (*p, toBlob (tree));
        c.check (*p);
    }
}

TEST (StateBlob, ParametersTheStateDoesNotNameKeepTheirValues)
{
    auto source = makeProcessor();
    auto tree = parse (saveState (*source));
    tree.removeChild (tree.getChildWithProperty ("id", ParameterIds::delayMs), nullptr);
    // NaN and text that is no number are treated like a missing entry, so the instance keeps its
    // own value. The 1e30 on the next line is a finite number and is clamped to the top of the
    // range, 12 dB.
    tree.getChildWithProperty ("id", ParameterIds::mix).setProperty ("value", std::numeric_limits<double>::quiet_NaN(), nullptr);
    tree.getChildWithProperty ("id", ParameterIds::inGainDb).setProperty ("value", 1.0e30, nullptr);
    tree.getChildWithProperty ("id", ParameterIds::outGainDb).setProperty ("value", "loud", nullptr);

    auto p = makeProcessor();
    // Values away from the defaults, so that a parameter which was kept is not mistaken for one
    // that was reset.
    setParam (*p, ParameterIds::delayMs, 321.0f);
    setParam (*p, ParameterIds::mix, 12.0f);
    setParam (*p, ParameterIds::outGainDb, -7.0f);
    restoreState (*p, toBlob (tree));

    EXPECT_NEAR (rawValue (*p, ParameterIds::delayMs), 321.0f, 1e-3f);
    EXPECT_NEAR (rawValue (*p, ParameterIds::mix), 12.0f, 1e-3f);
    EXPECT_NEAR (rawValue (*p, ParameterIds::inGainDb), 12.0f, 1e-3f);     // clamped to the range
    EXPECT_NEAR (rawValue (*p, ParameterIds::outGainDb), -7.0f, 1e-3f);
}

TEST (StateBlob, RestoredAnalogValuesSurviveTheProfileChange)
{
    auto source = makeProcessor();
    setParam (*source, ParameterIds::anaProfile, 3.0f);
    // Lets work posted by the profile change finish first, so the drive set next counts as a later
    // edit and is what the state holds.
    testing_support::pumpPostedMessages();
    setParam (*source, ParameterIds::anaDriveDb, 9.5f);   // edited after choosing the profile
    const auto blob = saveState (*source);

    auto p = makeProcessor();
    restoreState (*p, blob);
    // Anything the restored profile change has posted runs here. If it loaded the profile's own
    // values, it would replace the stored drive of 9.5 and the check below would catch it.
    testing_support::pumpPostedMessages();

    EXPECT_EQ (rawValue (*p, ParameterIds::anaProfile), 3.0f);
    EXPECT_NEAR (rawValue (*p, ParameterIds::anaDriveDb), 9.5f, 1e-3f);
    EXPECT_FALSE (p->isRestoringState());
}

//==============================================================================
// Bad input.

class StateBlobBadInput : public ::testing::Test
{
protected:
    // One save serves as the input to be damaged and the other as the reference for
    // expectUnchanged. The drive of 4 dB is a known value for the random test to find again at its
    // end.
    void SetUp() override
    {
        p = makeProcessor();
        fillFixture (*p);
        setParam (*p, ParameterIds::anaDriveDb, 4.0f);
        valid = saveState (*p);
        before = saveState (*p);
    }

    // Compares a full save byte for byte, so it covers everything a state holds. It only means
    // something while no accepted restore has changed the instance since SetUp.
    void expectUnchanged (const char* what)
    {
        EXPECT_EQ (saveState (*p), before) << what;
    }

    std::unique_ptr<KorvaneDelayAudioProcessor> p;
    juce::MemoryBlock valid, before;
};

TEST_F (StateBlobBadInput, UnreadableBlobsLeaveTheWholeStateUnchanged)
{
    // Cleared once, before all the calls, so the check at the end shows that not one of them was
    // accepted.
    p->stateKeeping.stateRestored = false;
    p->setStateInformation (nullptr, 0);
    p->setStateInformation (valid.getData(), 0);
    // A negative size converted to an unsigned one would become enormous, so it has to be turned
    // away before the conversion.
    p->setStateInformation (valid.getData(), -5);
    expectUnchanged ("empty");

    // Every truncation of a valid blob.
    for (size_t n = 1; n < valid.getSize(); n += 97)
        p->setStateInformation (valid.getData(), (int) n);
    // The stride above need not land on this length. With a single byte missing almost the whole
    // tree can be read, so a reader that applied values as it went would already have changed the
    // state.
    p->setStateInformation (valid.getData(), (int) valid.getSize() - 1);
    expectUnchanged ("truncated");

    // A tree that is not a state.
    juce::ValueTree other ("PRESET");
    // The blob is well formed and carries a key that a state uses, so only the root type can be
    // the reason for refusing it.
    other.setProperty ("mx_rows", 4, nullptr);
    restoreState (*p, toBlob (other));
    expectUnchanged ("other root type");

    EXPECT_FALSE (p->stateKeeping.stateRestored);
}

TEST_F (StateBlobBadInput, PadValuesFarOutsideTheirRangeReadAsTheNearestChoice)
{
    // A pad's stored value is rounded to a choice; one far outside the range is the nearest end,
    // as the pad's own parameter reads it, and never an integer conversion out of range.
    const struct { double stored; int mode; } cases[] = {
        { 1.0e30, 2 }, { -1.0e30, 0 }, { 1.0e300, 2 }, { 2.6, 2 }, { -0.4, 0 }, { 1.4, 1 },
    };
    const auto id = ParameterIds::padOn (0, 0);

    // Two steps are at work, rounding and then limiting to 0 to 2: 1.4 gives 1, -0.4 gives 0, and
    // 2.6 would round to 3 but stops at 2. 1.0e300 does not even fit a float, so the limit must
    // hold before the value is narrowed.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        auto tree = parse (valid);
        auto pad = tree.getChildWithProperty ("id", id);
        ASSERT_TRUE (pad.isValid());
        pad.setProperty ("value", c.stored, nullptr);
        restoreState (*p, toBlob (tree));
        // The routing cache and the parameter are read separately because they are separate
        // copies; if they disagreed, the pad would behave differently from what its parameter
        // shows.
        EXPECT_EQ (p->routing.padModes[0][0].load(), c.mode);
        EXPECT_EQ ((int) p->apvts.getRawParameterValue (id)->load(), c.mode);
    }
}

TEST_F (StateBlobBadInput, CraftedCountsAreRefusedWithoutHugeAllocationsOrLoops)
{
    // Type "PARAMS", then counts that claim far more than the bytes hold.
    const std::vector<std::vector<uint8_t>> blobs = {
        { 'P','A','R','A','M','S',0, 0x04,0xff,0xff,0xff,0x7f },                       // 2^31-1 properties
        { 'P','A','R','A','M','S',0, 0x00, 0x04,0xff,0xff,0xff,0x7f },                 // 2^31-1 children
        { 'P','A','R','A','M','S',0, 0x01, 'a',0, 0x04,0xff,0xff,0xff,0x7f, 8 },       // a 2 GB binary value
        { 'P','A','R','A','M','S',0, 0x01, 'a',0, 0x01,0x06, 7, 0x04,0xff,0xff,0xff,0x7f }, // a huge array
        { 'P','A','R','A','M','S',0, 0x84,0x01,0,0,0 },                                // a negative count
        { 'P','A','R','A','M','S',0, 0x05,1,2,3,4,5 },                                 // a five-byte count
        { 'P','A','R','A','M','S' },                                                   // no terminator
        { 0 },                                                                         // empty type
    };

    for (const auto& b : blobs)
    {
        // The reader is tried alone first, so a failure points either to it or to the processor's
        // handling of a refused blob.
        EXPECT_FALSE (readValueTreeSafely (b.data(), b.size()).isValid());
        p->setStateInformation (b.data(), (int) b.size());
    }

    // Deep nesting: each level a child with one child.
    juce::MemoryOutputStream deep;
    // Each level takes ten bytes, so about 1 MB describes 100000 levels, and the innermost still
    // promises a child that is not there. A reader that recursed without a limit could run out of
    // stack before it reached the end.
    for (int i = 0; i < 100000; ++i)
    {
        deep.writeString ("PARAMS");
        deep.writeCompressedInt (0);
        deep.writeCompressedInt (1);
    }
    EXPECT_FALSE (readValueTreeSafely (deep.getData(), deep.getDataSize()).isValid());
    p->setStateInformation (deep.getData(), (int) deep.getDataSize());

    expectUnchanged ("crafted counts");
}

TEST_F (StateBlobBadInput, WellFormedBlobsReadAsJuceReadsThem)
{
    // The safe reader gives the same tree as JUCE's own for everything the system writes,
    // values of every kind included, and ignores bytes after the tree.
    auto tree = parse (valid);
    // One value of each kind the reader has to tell apart: the 64-bit number does not fit an int,
    // the string is not plain ASCII, the arrays are nested, and a whole state sits inside as a
    // child.
    juce::ValueTree child ("abSlots");
    child.setProperty ("i", 7, nullptr);
    child.setProperty ("l", (juce::int64) 1 << 40, nullptr);
    child.setProperty ("b", true, nullptr);
    child.setProperty ("n", false, nullptr);
    child.setProperty ("s", juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9")), nullptr);
    child.setProperty ("bin", juce::var (juce::MemoryBlock ("abc", 3)), nullptr);
    child.setProperty ("arr", juce::Array<juce::var> { 1, "two", juce::Array<juce::var> { 3.5 } }, nullptr);
    child.appendChild (parse (valid), nullptr);
    tree.appendChild (child, nullptr);

    // Names in a changing order, so the reader's guess of the next name is sometimes wrong.
    for (int i = 0; i < 12; ++i)
    {
        // The even items have their id before the value and the odd ones after it, and items 1, 5
        // and 9 also use PARAM as a property name. Item 9 has it as both type and property, so a
        // name remembered in one role must not be confused with the other.
        juce::ValueTree odd (i % 3 == 0 ? "PARAM" : "item");
        if (i % 2 == 0)
            odd.setProperty ("id", "x" + juce::String (i), nullptr);
        odd.setProperty ("value", i, nullptr);
        if (i % 2 != 0)
            odd.setProperty ("id", "y" + juce::String (i), nullptr);
        if (i % 4 == 1)
            odd.setProperty ("PARAM", "name used as a property", nullptr);
        tree.appendChild (odd, nullptr);
    }

    auto blob = toBlob (tree);
    blob.append ("trailing", 8);
    const auto safe = readValueTreeSafely (blob.getData(), blob.getSize());
    ASSERT_TRUE (safe.isValid());
    // JUCE's reader gets the same bytes, trailing ones included, so both readers have to stop at
    // the end of the tree.
    EXPECT_TRUE (safe.isEquivalentTo (juce::ValueTree::readFromData (blob.getData(), blob.getSize())));
}

TEST (StateBlob, KnownTextsGiveTheSamePositionWhereverTheTextIsHeld)
{
    // A restore finds each parameter by its ID's position in this table. IDs read with the
    // table share its storage; equal IDs held elsewhere (a tree built by hand or read by
    // another reader) must give the same position, and near misses none.
    const juce::StringArray ids { ParameterIds::delayMs, "DELAY", ParameterIds::tapGainDb (2), ParameterIds::tapGainDb (23) };
    const KnownTexts known (ids);

    // The match is exact: a bare prefix, an extra digit, a trailing space, another letter case and
    // the empty text each give -1.
    struct Case { juce::String text; int expected; };
    const Case cases[] = {
        { ParameterIds::delayMs, 0 }, { "DELAY", 1 }, { ParameterIds::tapGainDb (2), 2 }, { ParameterIds::tapGainDb (23), 3 },
        { ParameterIds::tapGainDbPrefix, -1 }, { "TAP_GAIN_DB_233", -1 }, { "DELAY_MS ", -1 }, { "delay_ms", -1 },
        { "", -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Own storage, built from separate bytes.
        const std::string bytes (c.text.toStdString());
        EXPECT_EQ (known.indexOf (juce::String::fromUTF8 (bytes.data(), (int) bytes.size())), c.expected);

        // Read through the table, as a restore reads the blob.
        juce::ValueTree tree ("PARAM");
        tree.setProperty ("id", juce::String (c.text), nullptr);
        const auto blob = toBlob (tree);
        // Passing the table lets the reader use its stored texts for matching IDs. A text not in
        // the table must still be read in full and then looked up as -1.
        const auto read = readValueTreeSafely (blob.getData(), blob.getSize(), &known);
        ASSERT_TRUE (read.isValid());
        EXPECT_EQ (known.indexOf (read.getProperty ("id").toString()), c.expected);
    }

    // The table's own texts, and copies sharing their storage.
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ (known.indexOf (juce::String (ids[i])), i);
}

TEST_F (StateBlobBadInput, RandomAndMutatedBytesNeverCrashOrHang)
{
    // The seed is fixed and the standard defines this generator's output, so a failing round comes
    // back on the next run.
    std::mt19937 rng (20261216);

    // Random bytes, some starting like a state.
    for (int i = 0; i < 300; ++i)
    {
        std::vector<uint8_t> junk ((size_t) (rng() % 600));
        for (auto& b : junk) b = (uint8_t) rng();
        // Seven bytes are copied so that the string's terminating zero is included; without it the
        // type name would run on into the random bytes.
        if (i % 2 == 0 && junk.size() > 7)
            std::memcpy (junk.data(), "PARAMS", 7);
        p->stateKeeping.stateRestored = false;
        p->setStateInformation (junk.data(), (int) junk.size());
        // The processor must accept exactly those blobs that the reader can turn into a state.
        // Some junk may pass, so from here on the instance need not match the one made in SetUp.
        EXPECT_EQ (p->stateKeeping.stateRestored, readValueTreeSafely (junk.data(), junk.size()).hasType ("PARAMS"));
    }

    // Seeded mutation loops: flipped, replaced, inserted and removed bytes, over a compact
    // valid state (an older state naming a few parameters, with the matrix part and a child)
    // and over a full current one. A blob that no longer reads as a state must leave
    // everything unchanged: an accepted restore sets stateRestored first thing, and every so
    // often the whole state is compared too.
    auto compact = parse (valid);
    // Runs backwards because removing a child shifts the ones after it. One parameter in sixteen
    // stays, and with fewer bytes a mutation is more likely to hit a count, a type or a name.
    for (int i = compact.getNumChildren(); --i >= 0;)
        if (i % 16 != 0)
            compact.removeChild (i, nullptr);
    juce::ValueTree locks ("locks");
    locks.setProperty ("lockGain", true, nullptr);
    compact.appendChild (locks, nullptr);

    int refused = 0, accepted = 0;

    auto mutateAndRestore = [&] (const juce::MemoryBlock& source, int count)
    {
        auto* bytes = static_cast<const uint8_t*> (source.getData());

        for (int i = 0; i < count; ++i)
        {
            std::vector<uint8_t> blob (bytes, bytes + source.getSize());
            const int edits = 1 + (int) (rng() % 4);

            // Removals can shorten the blob to nothing, and picking a position then would divide
            // by zero.
            for (int e = 0; e < edits && ! blob.empty(); ++e)
            {
                const size_t at = rng() % blob.size();
                switch (rng() % 4)
                {
                    case 0: blob[at] ^= (uint8_t) (1u << (rng() % 8)); break;
                    case 1: blob[at] = (uint8_t) rng(); break;
                    case 2: blob.insert (blob.begin() + (long) at, (uint8_t) rng()); break;
                    default: blob.erase (blob.begin() + (long) at); break;
                }
            }

            const bool compareAll = i % 250 == 0;
            // The reference is taken anew because earlier mutations that were accepted have
            // already changed the instance, which rules out the save from SetUp. Saving everything
            // twice is slow, so only one round in 250 does it; the others rely on the flag.
            const auto stateBefore = compareAll ? saveState (*p) : juce::MemoryBlock();
            p->stateKeeping.stateRestored = false;

            p->setStateInformation (blob.data(), (int) blob.size());

            if (p->stateKeeping.stateRestored)
            {
                ++accepted;
            }
            else
            {
                ++refused;
                if (compareAll)
                {
                    ASSERT_EQ (saveState (*p), stateBefore) << "mutation " << i;
                }
            }
        }
    };

    mutateAndRestore (toBlob (compact), 10000);
    mutateAndRestore (valid, 1000);

    // Of the 11000 blobs a good number must go each way. If nearly all were refused or nearly all
    // accepted, the loops would leave one of the two paths untried.
    EXPECT_GT (refused, 1000);
    EXPECT_GT (accepted, 1000);

    // Whatever was applied, the instance is sound: finite caches and a state that restores.
    for (int c = 0; c < 16; ++c)
        EXPECT_TRUE (std::isfinite (p->routing.chGainDb[c].load()) && std::isfinite (p->routing.chPitchRatio[c].load()));
    EXPECT_LE (p->routing.matrix.size(), 16u);
    // After all the accepted damage a good state must still restore. The drive returning to the 4
    // dB from SetUp shows that no leftover blocks it.
    restoreState (*p, valid);
    EXPECT_NEAR (rawValue (*p, ParameterIds::anaDriveDb), 4.0f, 1e-3f);
}

//==============================================================================
// The host may save and restore on its own thread while the editor uses the live tree on the
// message thread (under stateTreeLock) and JUCE's flush timer runs there. Clean under
// ThreadSanitizer.
TEST (StateBlob, HostThreadSaveAndRestoreWhileTheMessageThreadUsesTheTree)
{
    auto p = makeProcessor();
    fillFixture (*p);
    const auto blob = saveState (*p);
    std::atomic<bool> done { false };

    // Switches between a fixed blob and the state just saved, so restores take in both known
    // values and whatever the message thread was writing at that moment.
    std::thread host ([&]
    {
        for (int i = 0; i < 40; ++i)
        {
            juce::MemoryBlock saved;
            p->getStateInformation (saved);
            restoreState (*p, i % 2 == 0 ? blob : saved);
        }
        done = true;
    });

    int round = 0;
    while (! done)
    {
        {
            // The lock covers only the tree access. It is released before the parameter change and
            // the message pump, so the host thread can get in while messages run.
            const juce::ScopedLock sl (p->stateTreeLock);
            auto name = p->apvts.state.getProperty ("currentPresetName").toString();
            p->apvts.state.setProperty ("mx_label_overrides_map1_stereo", name.substring (0, 3) + "," + juce::String (round), nullptr);
        }
        setParam (*p, ParameterIds::delayMs, (float) (100 + round % 50));
        pumpMessages (2);   // JUCE's flush timer runs between the rounds (the loop ends when the host thread is done)
        ++round;
    }

    // The final save comes after the join, so it sees a settled state and its result does not
    // depend on timing.
    host.join();
    const auto tree = parse (saveState (*p));
    // The message thread only reads this name, and both kinds of restored blob hold it. It must
    // therefore come out as Fixture however the two threads interleaved.
    EXPECT_EQ (tree.getProperty ("currentPresetName").toString(), "Fixture");
}
} // namespace state_blob_test
