/*
 * Pins the help table to literal expectations, reading it by position through entries() and by key
 * through find(). Some tests sweep the whole table for rules such as unique keys and filled
 * fields, others compare chosen cards word for word or by index. None of them changes the table,
 * so they can run in any order. Adding, moving or rewording a card may therefore need the counts,
 * indices or texts here to be updated with it.
 */
#include <gtest/gtest.h>
#include "help/HelpCatalogue.h"

#include <set>

namespace help_catalogue_test
{

namespace
{
// Returns a reference, so a missing key can't be passed on as null, and the fatal gtest assertions
// work only in functions returning void. The exception ends the calling test as a failure that
// names the key.
const ValdrisHelp::Entry& entryFor (const char* key)
{
    auto* e = ValdrisHelp::find (key);
    if (e == nullptr)
        throw std::runtime_error (std::string ("missing ") + key);
    return *e;
}
}

TEST (HelpCatalogue, KeysAreUniqueAndEveryEntryHasKeyTitleAndSummary)
{
    const auto& all = ValdrisHelp::entries();
    // Fatal on a mismatch, because the checks below use front(), back() and index 86, which need a
    // filled table.
    ASSERT_EQ (all.size(), 144u);

    std::set<juce::String> keys;
    for (auto& e : all)
    {
        // insert() reports false in `second` when the key is already in the set, which is how a
        // duplicate shows up.
        EXPECT_TRUE (keys.insert (e.key).second) << e.key;
        EXPECT_TRUE (e.key.isNotEmpty());
        EXPECT_TRUE (e.title.isNotEmpty()) << e.key;
        EXPECT_TRUE (e.summary.isNotEmpty()) << e.key;
        // An empty key would pass this check, so emptiness is tested separately above.
        EXPECT_TRUE (e.key.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")) << e.key;
    }

    EXPECT_EQ (all.front().key, "HELP_MODE");
    EXPECT_EQ (all.back().key, "CH_DEESS_METER");
    EXPECT_EQ (all[86].key, "MATRIX_DELAY_POWER");
    EXPECT_EQ (all[86].title, "Delay Power Button");
}

TEST (HelpCatalogue, OnlyThePresetDisplayHasNoOperation)
{
    // The keys are gathered first and compared as a set, so a failure shows all the differing
    // cards at once and works both ways: a card that loses its text fails, and so does
    // PRESET_DISPLAY if it gains one.
    std::set<juce::String> emptyHowTo;
    for (auto& e : ValdrisHelp::entries())
        if (e.howTo.isEmpty())
            emptyHowTo.insert (e.key);

    EXPECT_EQ (emptyHowTo, std::set<juce::String> { "PRESET_DISPLAY" });
}

TEST (HelpCatalogue, NotesAreEmptyExactlyWhereTheCardHasNone)
{
    // The order of this list doesn't matter, as the set sorts it. A card that gains its first note
    // must be taken out, and a new card without notes must be added.
    const std::set<juce::String> expected {
        "UNDO_BUTTON", "REDO_BUTTON", "PREV_PRESET", "NEXT_PRESET", "PRESET_MENU", "AB_DISPLAY", "MAIN_MENU",
        "PREDELAY_ALT_LED", "MOD_LED", "CHORUS_LED", "TREM_LED", "VIB_LED", "TREM_ALT_LED", "VIB_ALT_LED",
        "DECAY_DISPLAY", "MUSIC_TIME_LED", "HOST_SYNC_LED", "HELP_LED", "BPM_KNOB", "TEMPO_DISPLAY",
        "METER_RESET", "METER_WINDOW", "METER_SOURCE", "METER_INPUT_LED", "METER_OUTPUT_LED", "METER_COMP_LED",
        "METER_LIMITER_LED", "EPOXY_THRESH", "UMBRELLA_LED", "EPOXY_RATIO", "EPOXY_ATTACK", "EPOXY_AUTO_REL_LED",
        "EPOXY_SCFILTER_LED", "DYNAMICS_POWER", "DYNAMICS_LED", "MATRIX_TAP_COUNT_DISPLAY",
        "MATRIX_ANALOG_PITCH_LED", "MATRIX_SWELL_LED", "MATRIX_KNOB_LED", "MATRIX_TAP_DISPLAY",
        "MATRIX_RESET_PITCH", "MATRIX_RESET_GAIN", "CH_GATE_POWER_LED", "CH_GATE_EXPANDER_LED",
        "CH_GATE_FAST_ATTACK_LED", "CH_EQ_POWER_LED", "CH_EQ_B1_GAIN", "CH_EQ_B1_BELL_LED", "CH_EQ_B2_GAIN",
        "CH_EQ_B3_GAIN", "CH_EQ_B4_GAIN", "CH_EQ_B4_BELL_LED", "CH_DEESS_POWER_LED", "CH_DEESS_SHELF_LED",
        "CH_DEESS_METER" };

    std::set<juce::String> emptyNotes;
    for (auto& e : ValdrisHelp::entries())
        if (e.notes.isEmpty())
            emptyNotes.insert (e.key);

    EXPECT_EQ (emptyNotes, expected);
}

TEST (HelpCatalogue, QuotedEntriesReadExactly)
{
    // An empty string means the card has no text in that field. The others must match exactly,
    // including the line breaks and the leading hyphens of the notes.
    struct Case { const char* key; const char* title; const char* summary; const char* howTo; const char* notes; };
    const Case cases[] {
        { "HELP_MODE", "HELP! Mode", "Interactive guide overlay for Valdris Delay.",
          "Hover over an interactive control to identify it. Click a highlighted control to learn more about what it does.",
          "Click the Exit HELP! selector to leave HELP! Mode." },
        { "DELAY_TIME", "Delay Time Intervals Knob",
          "Establishes the core interval between matrix taps, feedback timing, and PGFD slicing.",
          "Drag the inner knob vertically. In milliseconds mode, double-click the knob to type a precise value.",
          "- In Music Time, values follow note divisions and scale with host tempo.\n"
          "- In Chronal Time, values are milliseconds and do not follow tempo.\n"
          "- Type editing is disabled when using musical note divisions." },
        { "PRESET_DISPLAY", "Latest Preset Display",
          "Displays the name of the last factory or user preset loaded into Valdris Delay.", "",
          "- Long names scroll when they exceed the display width.\n"
          "- The vintage LCD style is optimized for alphanumeric text; many special characters appear blank." },
        { "UNDO_BUTTON", "Undo Button", "Reverts parameter adjustments.",
          "Click to step backward through the parameter change history.", "" },
        { "EPOXY_SC", "Epoxy Bus Comp Sidechain Selector", "Chooses the Epoxy Bus Comp sidechain source.",
          "Drag vertically to cycle available sidechain options.",
          "- EXT uses the external sidechain input. The external sidechain layout is negotiated by the host for this format.\n"
          "- Off uses the native detector path.\n"
          "- Int routes LPF/HPF to a duplicate sidechain detector stream instead of the audible filter path." },
    };

    for (auto& c : cases)
    {
        // Adds the key to each failure message below, which would otherwise show only the
        // differing texts.
        SCOPED_TRACE (c.key);
        auto& e = entryFor (c.key);
        EXPECT_EQ (e.title, c.title);
        EXPECT_EQ (e.summary, c.summary);
        EXPECT_EQ (e.howTo, c.howTo);
        EXPECT_EQ (e.notes, c.notes);
    }
}

TEST (HelpCatalogue, TitlesFollowTheTableOrder)
{
    // Spot checks across the table, including the four selectors that share one title.
    struct Case { size_t index; const char* key; const char* title; };
    // Indices count from 0, where HELP_MODE stands, so a card inserted early in the table shifts
    // every later row. The selectors with the shared title are at 33 to 36, and only the first and
    // last are checked.
    const Case cases[] {
        { 1, "VALDRIS_POWER", "Valdris Delay Power Switch" },
        { 33, "PEDAL_FX_CHORUS", "FX Pedal Effect Selectors" },
        { 36, "PEDAL_FX_VIBRATO", "FX Pedal Effect Selectors" },
        { 67, "EPOXY_MAKEUP", "Epoxy Bus Comp Makeup / Limiter Knob" },
        { 92, "MATRIX_ANALOG_PITCH", "FLIPTAP Selector" },
        { 106, "CHSTRIP_SHOW_HIDE", "Channelstrip Show/Hide Button" },
        { 142, "CH_DEESS_SHELF_LED", "De-Esser Split/Shelf LED" },
    };
    // The highest index used is 142, so the table must hold at least 143 entries.
    const auto& all = ValdrisHelp::entries();
    for (auto& c : cases)
    {
        EXPECT_EQ (all[c.index].key, c.key);
        EXPECT_EQ (all[c.index].title, c.title);
    }
}

// A miss gives a null pointer. Neither case nor surrounding space is adjusted: the trailing space
// in "DELAY_TIME " is enough to miss.
TEST (HelpCatalogue, LookupIsExactAndCaseSensitive)
{
    EXPECT_NE (ValdrisHelp::find ("DELAY_TIME"), nullptr);
    EXPECT_EQ (ValdrisHelp::find ("delay_time"), nullptr);
    EXPECT_EQ (ValdrisHelp::find ("Delay_Time"), nullptr);
    EXPECT_EQ (ValdrisHelp::find ("DELAY_TIME "), nullptr);
    EXPECT_EQ (ValdrisHelp::find ("PGFD_RETRACE_CYCLE"), nullptr);   // registered, but has no card
    EXPECT_EQ (ValdrisHelp::find (""), nullptr);
}

TEST (HelpCatalogue, ProductNameIsWrittenInFull)
{
    // Counts fields, not occurrences: a text that names the product twice adds one.
    int mentions = 0;
    for (auto& e : ValdrisHelp::entries())
        for (auto* s : { &e.title, &e.summary, &e.howTo, &e.notes })
            if (s->contains ("Valdris"))
            {
                ++mentions;
                EXPECT_TRUE (s->contains ("Valdris Delay")) << e.key;
            }
    // The fixed total also keeps the loop from passing because no text mentions the name. It
    // changes when a field gains its first mention or loses its last.
    EXPECT_EQ (mentions, 8);
}
} // namespace help_catalogue_test
