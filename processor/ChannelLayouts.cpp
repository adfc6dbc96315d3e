/*
 * Turns short label strings such as "L R C LFE" into complete channel layout tables while
 * compiling, then serves them at run time by standard number. Two small tables feed this: one
 * gives each label its speaker code and role flags, the other gives each layout key its kind. The
 * same lookups back the run-time queries for a single label or key, so both routes agree. The last
 * part works the other way, deriving short names from JUCE channel types. The layout tables are
 * constexpr here but declared extern in the header, which must be included first to give them
 * external linkage.
 */
#include "processor/ChannelLayouts.h"

namespace ValdrisChannelMapper
{
namespace
{
// Role flags, combined per label below.
enum : unsigned
{
    // Each role is a separate bit, so a label can carry several at once: "C" is kCentre | kFront |
    // kEar, which is 8 + 16 + 128 = 152.
    kLfe = 1u << 0, kLeft = 1u << 1, kRight = 1u << 2, kCentre = 1u << 3,
    // In the role table a label has either kTop or kEar, never both, and LFE has neither. Code
    // that treats "not top" as "ear level" would therefore wrongly include the LFE.
    kFront = 1u << 4, kRear = 1u << 5, kTop = 1u << 6, kEar = 1u << 7
};

// One row of the label dictionary. It is read by findRole and unpacked into a ChannelSlot by
// makeSlot.
struct LabelRole
{
    // Matched whole and case-sensitively. The pointer is handed on to every slot built from the
    // row, so it has to be a string literal or something else that lives as long as the program.
    const char* label;
    // Not unique: LS and LSS share leftSurround, CS and SC share centreSurround. A label can be
    // turned into a type, but a type cannot be turned back into one particular label.
    SpeakerType type;
    // A bitwise combination of the role flags. The surround labels LS and RS carry neither kFront
    // nor kRear, so a slot may be neither front nor rear.
    unsigned flags;
};

// The one place that says what a table label means: every slot of every table takes its
// speaker code and role flags from here.
constexpr LabelRole kLabelRoles[] = {
    { "M",   mono,              kLeft | kCentre | kFront | kEar },
    { "L",   left,              kLeft | kFront | kEar },
    { "R",   right,             kRight | kFront | kEar },
    { "C",   centre,            kCentre | kFront | kEar },
    { "LFE", lfe,               kLfe },
    { "LS",  leftSurround,      kLeft | kEar },
    { "LSS", leftSurround,      kLeft | kEar },
    { "RS",  rightSurround,     kRight | kEar },
    { "LRS", leftRearSurround,  kLeft | kRear | kEar },
    { "RRS", rightRearSurround, kRight | kRear | kEar },
    { "LW",  leftWide,          kLeft | kFront | kEar },
    { "RW",  rightWide,         kRight | kFront | kEar },
    { "LTF", leftTopFront,      kLeft | kFront | kTop },
    { "RTF", rightTopFront,     kRight | kFront | kTop },
    { "LTM", leftTopMiddle,     kLeft | kTop },
    { "RTM", rightTopMiddle,    kRight | kTop },
    { "LTR", leftTopRear,       kLeft | kRear | kTop },
    { "RTR", rightTopRear,      kRight | kRear | kTop },
    { "S",   surround,          kEar },
    { "CS",  centreSurround,    kEar },
    { "SC",  centreSurround,    kEar },
};

// Layout kinds: the same kind in every table, alternative orderings included.
struct LayoutKind
{
    // Has to match the key given to def character for character, since the lookup ignores neither
    // case nor blanks.
    const char* key;
    // Equal ids mark layouts with the same kind but another channel order: five_1 and five_1_alt
    // are both 6. The id is not a position in this array or in any layout table.
    int id;
};

// A new key needs a row here before a table can use it. Reuse an existing id for another ordering
// of a known kind; otherwise take one not yet used, as 0 to 27 are taken.
constexpr LayoutKind kLayoutKinds[] = {
    { "mono_1_0", 0 },   { "stereo_2_0", 1 },  { "lcr_3_0", 2 },    { "lrc_3_0_alt", 2 },
    { "three_1", 3 },    { "quad_4_0", 4 },    { "five_0", 5 },     { "five_1", 6 },
    { "five_1_alt", 6 }, { "five_0_2", 7 },    { "five_1_2", 8 },   { "five_0_4", 9 },
    { "five_1_4", 10 },  { "seven_0", 11 },    { "seven_1", 12 },   { "seven_1_alt", 12 },
    { "seven_0_2", 13 }, { "seven_1_2", 14 },  { "seven_1_2_alt", 14 }, { "seven_0_4", 15 },
    { "seven_1_4", 16 }, { "seven_0_6", 17 },  { "seven_1_6", 18 }, { "nine_1", 19 },
    { "nine_1_2", 20 },  { "nine_0_4", 21 },   { "nine_1_4", 22 },  { "nine_0_6", 23 },
    { "nine_1_6", 24 },  { "lcrs_4_0", 25 },   { "six_1", 26 },     { "ten_2", 27 },
};

// Compares the first lengthOfA characters of a with the whole of b. Only b has to be
// zero-terminated, which lets a point into the middle of a longer label string.
constexpr bool sameText (const char* a, const char* b, int lengthOfA)
{
    // The test for the end of b comes first, so a shorter b stops the comparison before anything
    // beyond its terminator is read.
    for (int i = 0; i < lengthOfA; ++i)
        if (b[i] == 0 || a[i] != b[i])
            return false;

    // Rejects a b that merely starts with a: the token "LS" agrees with "LSS" for two characters,
    // but b[2] is 'S' rather than zero, so they differ.
    return b[lengthOfA] == 0;
}

// A hand-written length count, because it has to work in constant evaluation, where std::strlen is
// not guaranteed to. The pointer must not be null; the run-time entry points below check that
// before calling.
constexpr int textLength (const char* s)
{
    int n = 0;
    while (s[n] != 0)
        ++n;
    return n;
}

// Returns a pointer into the static role table, so it stays valid and nobody owns it, or null for
// an unknown label. The token is given by start and length because def passes pieces of a
// blank-separated string.
constexpr const LabelRole* findRole (const char* token, int length)
{
    // The first match wins, so a second row with the same label would never be reached.
    for (const auto& role : kLabelRoles)
        if (sameText (token, role.label, length))
            return &role;

    return nullptr;
}

// Unlike findRole this takes a terminated key, and reports a miss as -1, the same value that an
// unfilled LayoutDefinition has as its id.
constexpr int findKind (const char* key)
{
    for (const auto& kind : kLayoutKinds)
        if (sameText (key, kind.key, textLength (key)))
            return kind.id;

    return -1;
}

// Unpacks a role row into the separate booleans of a slot. The index is the caller's choice: def
// passes the bus position, slotForLabel a plain 0.
constexpr ChannelSlot makeSlot (int index, const LabelRole& role)
{
    ChannelSlot s {};
    s.index = index;
    s.type = role.type;
    // Takes the pointer from the role table and not from the text that was searched. A token
    // inside "L R C" is not terminated after its first letter, and a run-time caller's string may
    // not outlive the slot.
    s.label = role.label;
    // From here each flag bit becomes one boolean. "LTR" has kLeft, kRear and kTop, so isLeft,
    // isRear and isTop become true and the other five stay false.
    s.isLfe      = (role.flags & kLfe) != 0;
    s.isLeft     = (role.flags & kLeft) != 0;
    s.isRight    = (role.flags & kRight) != 0;
    s.isCentre   = (role.flags & kCentre) != 0;
    s.isFront    = (role.flags & kFront) != 0;
    s.isRear     = (role.flags & kRear) != 0;
    s.isTop      = (role.flags & kTop) != 0;
    s.isEarLevel = (role.flags & kEar) != 0;
    return s;
}

/** A definition from its key, display name, channel count and its labels in bus order,
    separated by blanks. A label or key that the tables above do not know, more than 16
    labels, or a count that differs from the labels stops the build (the tables are
    constant-initialised, so the throw is reached only at compile time). */
constexpr LayoutDefinition def (const char* key, const char* name, int numChannels, const char* labels)
{
    // Value initialisation gives every slot its empty state first: index -1, type none, null
    // label. A six-channel layout fills slots 0 to 5 and leaves 6 to 15 that way, so readers
    // should stop at numChannels.
    LayoutDefinition d {};
    d.id = findKind (key);
    d.key = key;
    d.name = name;
    d.numChannels = numChannels;

    if (d.id < 0)
        throw "unknown layout key";

    // Counts the labels placed so far and is at once the array position and the bus index of the
    // next one. That is why the order of the labels in the string is the channel order.
    int slot = 0;
    const char* p = labels;

    for (;;)
    {
        // Skips any run of blanks, leading and trailing ones included. The end test has to follow
        // it, or a trailing blank would lead to an empty token and a failed lookup.
        while (*p == ' ')
            ++p;

        if (*p == 0)
            break;

        // Measures the token up to the next blank or the terminator. With p at the start of "LRS
        // RRS" this gives 3, and the lookup sees only "LRS".
        int length = 0;
        while (p[length] != 0 && p[length] != ' ')
            ++length;

        const auto* role = findRole (p, length);

        if (role == nullptr)
            throw "unknown channel label";

        // Has to come before the write below. The sixteenth label arrives with slot at 15 and is
        // stored; a seventeenth would arrive with 16, one past the end of the array.
        if (slot >= kMaxSlots)
            throw "more than 16 channels";

        d.slots[slot] = makeSlot (slot, *role);
        ++slot;
        // Leaves p on the blank or terminator that ended the token, never beyond it, so the next
        // round can skip or stop correctly.
        p += length;
    }

    // The count is written by hand in every table line and serves as a cross-check: 6 with the
    // labels "L R C LFE LS" ends with slot at 5 and does not compile.
    if (slot != numChannels)
        throw "channel count differs from the labels";

    return d;
}
} // namespace

// The tables, one line per definition: table index, key, display name, channel count, the
// channel labels in bus order. The automatic choice takes the first definition with the
// right channel count, and overrides are table indices, so the order matters.

// Standards 1 (Steinberg) and 10 (Audition), and the fallback of every other number.
constexpr LayoutDefinition smpteLayouts[21] = {
    /*  0 */ def ("mono_1_0",       "Mono",          1, "M"),
    /*  1 */ def ("stereo_2_0",     "Stereo",        2, "L R"),
    /*  2 */ def ("lcr_3_0",        "LRC",           3, "L R C"),
    /*  3 */ def ("quad_4_0",       "Quadro",        4, "L R LS RS"),
    /*  4 */ def ("five_0",         "5.0",           5, "L R C LS RS"),
    /*  5 */ def ("five_1",         "5.1",           6, "L R C LFE LS RS"),
    /*  6 */ def ("seven_0",        "7.0",           7, "L R C LS RS LRS RRS"),
    /*  7 */ def ("five_0_2",       "5.0.2",         7, "L R C LS RS LTM RTM"),
    /*  8 */ def ("seven_1",        "7.1",           8, "L R C LFE LS RS LRS RRS"),
    /*  9 */ def ("five_1_2",       "5.1.2",         8, "L R C LFE LS RS LTM RTM"),
    /* 10 */ def ("five_0_4",       "5.0.4",         9, "L R C LS RS LTF RTF LTR RTR"),
    /* 11 */ def ("seven_0_2",      "7.0.2",         9, "L R C LS RS LRS RRS LTM RTM"),
    /* 12 */ def ("seven_1_2",      "7.1.2",        10, "L R C LFE LS RS LRS RRS LTM RTM"),
    /* 13 */ def ("five_1_4",       "5.1.4",        10, "L R C LFE LS RS LTF RTF LTR RTR"),
    /* 14 */ def ("seven_0_4",      "7.0.4",        11, "L R C LS RS LTF RTF LTR RTR LRS RRS"),
    /* 15 */ def ("seven_1_4",      "7.1.4",        12, "L R C LFE LS RS LTF RTF LTR RTR LRS RRS"),
    /* 16 */ def ("nine_0_4",       "9.0.4",        13, "L R C LS RS LTF RTF LTR RTR LRS RRS LW RW"),
    /* 17 */ def ("seven_0_6",      "7.0.6",        13, "L R C LS RS LTF RTF LTR RTR LRS RRS LTM RTM"),
    /* 18 */ def ("nine_1_4",       "9.1.4",        14, "L R C LFE LS RS LTF RTF LTR RTR LRS RRS LW RW"),
    /* 19 */ def ("seven_1_6",      "7.1.6",        14, "L R C LFE LS RS LTF RTF LTR RTR LRS RRS LTM RTM"),
    /* 20 */ def ("nine_1_6",       "9.1.6",        16, "L R C LFE LS RS LTF RTF LTR RTR LRS RRS LW RW LTM RTM"),
};

// Standard 2 (Pro Tools): largest first.
constexpr LayoutDefinition filmLayouts[26] = {
    /*  0 */ def ("nine_1_6",       "9.1.6",        16, "L R C LFE LS RS LTF RTF LTR RTR LRS RRS LW RW LTM RTM"),
    /*  1 */ def ("nine_0_6",       "9.0.6",        15, "L R C LS RS LTF RTF LTR RTR LRS RRS LW RW LTM RTM"),
    /*  2 */ def ("nine_1_4",       "9.1.4",        14, "L R C LFE LS RS LTF RTF LTR RTR LRS RRS LW RW"),
    /*  3 */ def ("seven_1_6",      "7.1.6",        14, "L R C LFE LS RS LTF RTF LTR RTR LRS RRS LTM RTM"),
    /*  4 */ def ("nine_0_4",       "9.0.4",        13, "L R C LS RS LTF RTF LTR RTR LRS RRS LW RW"),
    /*  5 */ def ("seven_0_6",      "7.0.6",        13, "L R C LS RS LTF RTF LTR RTR LRS RRS LTM RTM"),
    /*  6 */ def ("seven_1_4",      "7.1.4",        12, "L R C LFE LS RS LTF RTF LTR RTR LRS RRS"),
    /*  7 */ def ("seven_0_4",      "7.0.4",        11, "L R C LS RS LTF RTF LTR RTR LRS RRS"),
    /*  8 */ def ("seven_1_2",      "7.1.2",        10, "L R C LFE LS RS LRS RRS LTM RTM"),
    /*  9 */ def ("seven_1_2_alt",  "7.1.2 (Alt)",  10, "L C R RRS LFE LS RS LRS LTM RTM"),
    /* 10 */ def ("five_1_4",       "5.1.4",        10, "L R C LFE LRS RRS LTF RTF LTR RTR"),
    /* 11 */ def ("seven_0_2",      "7.0.2",         9, "L R C LS RS LRS RRS LTM RTM"),
    /* 12 */ def ("five_0_4",       "5.0.4",         9, "L R C LRS RRS LTF RTF LTR RTR"),
    /* 13 */ def ("seven_1",        "7.1",           8, "L R C LFE LS RS LRS RRS"),
    /* 14 */ def ("seven_1_alt",    "7.1 (Alt)",     8, "L C R RRS LFE LS RS LRS"),
    /* 15 */ def ("five_1_2",       "5.1.2",         8, "L R C LFE LRS RRS LTM RTM"),
    /* 16 */ def ("seven_0",        "7.0",           7, "L R C LS RS LRS RRS"),
    /* 17 */ def ("five_0_2",       "5.0.2",         7, "L R C LRS RRS LTM RTM"),
    /* 18 */ def ("five_1",         "5.1",           6, "L R C LFE LRS RRS"),
    /* 19 */ def ("five_1_alt",     "5.1 (Alt)",     6, "L C R RRS LFE LRS"),
    /* 20 */ def ("five_0",         "5.0",           5, "L R C LRS RRS"),
    /* 21 */ def ("quad_4_0",       "Quad",          4, "L R LRS RRS"),
    /* 22 */ def ("lcr_3_0",        "LCR",           3, "L C R"),
    /* 23 */ def ("lrc_3_0_alt",    "LRC (Alt)",     3, "L R C"),
    /* 24 */ def ("stereo_2_0",     "Stereo",        2, "L R"),
    /* 25 */ def ("mono_1_0",       "Mono",          1, "M"),
};

// Standard 3 (Reaper).
constexpr LayoutDefinition reaperLayouts[14] = {
    /*  0 */ def ("mono_1_0",       "Mono",          1, "M"),
    /*  1 */ def ("stereo_2_0",     "Stereo",        2, "L R"),
    /*  2 */ def ("three_1",        "3.1",           4, "L R C LFE"),
    /*  3 */ def ("quad_4_0",       "Quad",          4, "L R LRS RRS"),
    /*  4 */ def ("five_1",         "5.1",           6, "L R C LFE LS RS"),
    /*  5 */ def ("seven_1",        "7.1",           8, "L R C LFE LS RS LRS RRS"),
    /*  6 */ def ("five_1_2",       "5.1.2",         8, "L R C LFE LS RS LTM RTM"),
    /*  7 */ def ("seven_1_2",      "7.1.2",        10, "L R C LFE LS RS LRS RRS LTM RTM"),
    /*  8 */ def ("five_1_4",       "5.1.4",        10, "L R C LFE LS RS LTF RTF LTR RTR"),
    /*  9 */ def ("nine_1",         "9.1",          10, "L R C LFE LS RS LRS RRS LW RW"),
    /* 10 */ def ("seven_1_4",      "7.1.4",        12, "L R C LFE LS RS LRS RRS LTF RTF LTR RTR"),
    /* 11 */ def ("nine_1_2",       "9.1.2",        12, "L R C LFE LS RS LRS RRS LTM RTM LW RW"),
    /* 12 */ def ("nine_1_4",       "9.1.4",        14, "L R C LFE LS RS LRS RRS LTF RTF LW RW LTR RTR"),
    /* 13 */ def ("nine_1_6",       "9.1.6",        16, "L R C LFE LS RS LRS RRS LTM RTM LW RW LTF RTF LTR RTR"),
};

// Standard 4 (Logic Pro): surrounds before centre and LFE.
constexpr LayoutDefinition logicLayouts[10] = {
    /*  0 */ def ("mono_1_0",       "Mono",          1, "M"),
    /*  1 */ def ("stereo_2_0",     "Stereo",        2, "L R"),
    /*  2 */ def ("quad_4_0",       "Quad",          4, "L R LRS RRS"),
    /*  3 */ def ("five_1",         "5.1",           6, "L R LRS RRS C LFE"),
    /*  4 */ def ("seven_1",        "7.1",           8, "L R LS RS LRS RRS C LFE"),
    /*  5 */ def ("five_1_2",       "5.1.2",         8, "L R LRS RRS C LFE LTM RTM"),
    /*  6 */ def ("seven_1_2",      "7.1.2",        10, "L R LS RS LRS RRS C LFE LTM RTM"),
    /*  7 */ def ("five_1_4",       "5.1.4",        10, "L R LRS RRS C LFE LTF RTF LTR RTR"),
    /*  8 */ def ("nine_1",         "9.1",          10, "L R LS RS LRS RRS C LFE LW RW"),
    /*  9 */ def ("seven_1_4",      "7.1.4",        12, "L R LS RS LRS RRS C LFE LTF RTF LTR RTR"),
};

// Standard 5 (Pyramix).
constexpr LayoutDefinition pyramixLayouts[18] = {
    /*  0 */ def ("mono_1_0",       "Mono",          1, "M"),
    /*  1 */ def ("stereo_2_0",     "Stereo",        2, "L R"),
    /*  2 */ def ("lcr_3_0",        "3.0",           3, "L R C"),
    /*  3 */ def ("five_0",         "5.0",           5, "L R C LSS RRS"),
    /*  4 */ def ("five_1",         "5.1",           6, "L R C LFE LRS RRS"),
    /*  5 */ def ("seven_0",        "7.0",           7, "L R C LS RS LRS RRS"),
    /*  6 */ def ("seven_1",        "7.1",           8, "L R C LFE LS RS LRS RRS"),
    /*  7 */ def ("five_1_2",       "5.1.2",         8, "L R C LFE LRS RRS LTM RTM"),
    /*  8 */ def ("seven_0_2",      "7.0.2",         9, "L R C LS RS LRS RRS LTM RTM"),
    /*  9 */ def ("seven_1_2",      "7.1.2",        10, "L R C LFE LS RS LRS RRS LTM RTM"),
    /* 10 */ def ("nine_1",         "9.1",          10, "L R C LFE LW RW LS RS LRS RRS"),
    /* 11 */ def ("five_1_4",       "5.1.4",        10, "L R C LFE LRS RRS LTF RTF LTR RTR"),
    /* 12 */ def ("seven_1_4",      "7.1.4",        12, "L R C LFE LS RS LRS RRS LTF RTF LTR RTR"),
    /* 13 */ def ("nine_1_2",       "9.1.2",        12, "L R C LFE LW RW LS RS LRS RRS LTM RTM"),
    /* 14 */ def ("seven_1_6",      "7.1.6",        14, "L R C LFE LS RS LRS RRS LTF RTF LTM RTM LTR RTR"),
    /* 15 */ def ("nine_1_4",       "9.1.4",        14, "L R C LFE LW RW LS RS LRS RRS LTF RTF LTR RTR"),
    /* 16 */ def ("nine_0_6",       "9.0.6",        15, "L R C LW RW LS RS LRS RRS LTF RTF LTM RTM LTR RTR"),
    /* 17 */ def ("nine_1_6",       "9.1.6",        16, "L R C LFE LW RW LS RS LRS RRS LTF RTF LTM RTM LTR RTR"),
};

// Standard 6 (Sequoia): LFE last.
constexpr LayoutDefinition sequoiaLayouts[16] = {
    /*  0 */ def ("mono_1_0",       "Mono",          1, "M"),
    /*  1 */ def ("stereo_2_0",     "Stereo",        2, "L R"),
    /*  2 */ def ("lcr_3_0",        "LCR",           3, "L C R"),
    /*  3 */ def ("quad_4_0",       "Quadro",        4, "L R LS RS"),
    /*  4 */ def ("five_0",         "5.0",           5, "L R C LRS RRS"),
    /*  5 */ def ("five_1",         "5.1",           6, "L R C LRS RRS LFE"),
    /*  6 */ def ("seven_0",        "7.0",           7, "L R LS RS C LRS RRS"),
    /*  7 */ def ("seven_1",        "7.1",           8, "L R LS RS C LRS RRS LFE"),
    /*  8 */ def ("five_1_2",       "5.1.2",         8, "L R LRS RRS C LTM RTM LFE"),
    /*  9 */ def ("five_1_4",       "5.1.4",        10, "L R LRS RRS C LTF RTF LTR RTR LFE"),
    /* 10 */ def ("seven_0_2",      "7.0.2",         9, "L R LS RS C LRS RRS LTM RTM"),
    /* 11 */ def ("seven_1_2",      "7.1.2",        10, "L R LS RS C LRS RRS LTM RTM LFE"),
    /* 12 */ def ("seven_1_4",      "7.1.4",        12, "L R LS RS C LRS RRS LTF RTF LTR RTR LFE"),
    /* 13 */ def ("seven_1_6",      "7.1.6",        14, "L R LS RS C LRS RRS LTF RTF LTR RTR LTM RTM LFE"),
    /* 14 */ def ("nine_1_4",       "9.1.4",        14, "L R LS RS C LRS RRS LTF RTF LTR RTR LW RW LFE"),
    /* 15 */ def ("nine_1_6",       "9.1.6",        16, "L R LS RS C LRS RRS LTF RTF LTR RTR LW RW LTM RTM LFE"),
};

// Standard 7 (Studio One).
constexpr LayoutDefinition studioOneLayouts[14] = {
    /*  0 */ def ("mono_1_0",       "Mono",          1, "M"),
    /*  1 */ def ("stereo_2_0",     "Stereo",        2, "L R"),
    /*  2 */ def ("quad_4_0",       "Quad",          4, "L R LRS RRS"),
    /*  3 */ def ("five_0",         "5.0",           5, "L R C LRS RRS"),
    /*  4 */ def ("five_1",         "5.1",           6, "L R C LFE LRS RRS"),
    /*  5 */ def ("seven_0",        "7.0",           7, "L R C LS RS LRS RRS"),
    /*  6 */ def ("seven_1",        "7.1",           8, "L R C LFE LS RS LRS RRS"),
    /*  7 */ def ("five_1_2",       "5.1.2",         8, "L R C LFE LRS RRS LTM RTM"),
    /*  8 */ def ("seven_0_2",      "7.0.2",         9, "L R C LS RS LRS RRS LTM RTM"),
    /*  9 */ def ("seven_1_2",      "7.1.2",        10, "L R C LFE LS RS LRS RRS LTM RTM"),
    /* 10 */ def ("five_1_4",       "5.1.4",        10, "L R C LFE LRS RRS LTF RTF LTR RTR"),
    /* 11 */ def ("seven_1_4",      "7.1.4",        12, "L R C LFE LS RS LRS RRS LTF RTF LTR RTR"),
    /* 12 */ def ("seven_1_6",      "7.1.6",        14, "L R C LFE LS RS LRS RRS LTF RTF LTM RTM LTR RTR"),
    /* 13 */ def ("nine_1_6",       "9.1.6",        16, "L R C LFE LS RS LRS RRS LW RW LTF RTF LTM RTM LTR RTR"),
};

// Standard 8 (DaVinci Resolve).
constexpr LayoutDefinition resolveLayouts[7] = {
    /*  0 */ def ("mono_1_0",       "Mono",          1, "M"),
    /*  1 */ def ("stereo_2_0",     "Stereo",        2, "L R"),
    /*  2 */ def ("quad_4_0",       "4.0",           4, "L R LS RS"),
    /*  3 */ def ("five_1",         "5.1",           6, "L R C LFE LS RS"),
    /*  4 */ def ("seven_1",        "7.1",           8, "L R C LFE LS RS LRS RRS"),
    /*  5 */ def ("seven_1_2",      "7.1.2",        10, "L R C LFE LS RS LRS RRS LTM RTM"),
    /*  6 */ def ("seven_1_4",      "7.1.4",        14, "L R C LFE LS RS LRS RRS LTM RTM LTF RTF LTR RTR"),
};

// Standard 9 (Digital Performer).
constexpr LayoutDefinition digitalPerformerLayouts[8] = {
    /*  0 */ def ("mono_1_0",       "Mono",          1, "M"),
    /*  1 */ def ("stereo_2_0",     "Stereo",        2, "L R"),
    /*  2 */ def ("quad_4_0",       "Quad",          4, "L R LRS RRS"),
    /*  3 */ def ("lcrs_4_0",       "LCRS",          4, "L C R S"),
    /*  4 */ def ("five_1",         "5.1",           6, "L R C LFE LRS RRS"),
    /*  5 */ def ("six_1",          "6.1",           7, "L R C LFE LRS RRS SC"),
    /*  6 */ def ("seven_1",        "7.1",           8, "L R C LFE LS RS LRS RRS"),
    /*  7 */ def ("ten_2",          "10.2",         12, "L R C LS RS LRS RRS CS LW RW LTM RTM"),
};

//==============================================================================
LayoutTable layoutTableForStandard (int standard) noexcept
{
    // The result is a view of a static array, cheap to copy and valid for the life of the program.
    // Taking the size from the array itself keeps it right when lines are added, though the array
    // bounds in the header have to be changed too.
    switch (standard)
    {
        case 2:  return { filmLayouts,             (int) std::size (filmLayouts) };
        case 3:  return { reaperLayouts,           (int) std::size (reaperLayouts) };
        case 4:  return { logicLayouts,            (int) std::size (logicLayouts) };
        case 5:  return { pyramixLayouts,          (int) std::size (pyramixLayouts) };
        case 6:  return { sequoiaLayouts,          (int) std::size (sequoiaLayouts) };
        case 7:  return { studioOneLayouts,        (int) std::size (studioOneLayouts) };
        case 8:  return { resolveLayouts,          (int) std::size (resolveLayouts) };
        case 9:  return { digitalPerformerLayouts, (int) std::size (digitalPerformerLayouts) };
        // Also reached by 0, the Auto setting, and by negative numbers, so the returned table is
        // never empty.
        default: return { smpteLayouts,            (int) std::size (smpteLayouts) };
    }
}

const char* standardDisplayText (int standard) noexcept
{
    // Indexed directly by the standard number. It needs kNumStandards + 1 entries, now 11, because
    // Auto takes position 0; raising the constant without adding a text here would read past the
    // end.
    static const char* const texts[] = {
        "Auto",
        "Steinberg  (SMPTE ITU)",
        "ProTools (Film/ITU)",
        "Reaper (Numeric)",
        "Logic Pro (Apple Default)",
        "Pyramix (ITU/Dolby)",
        "Sequoia (SMPTE/ITU)",
        "Fender/StudioOne (SMPTE ITU)",
        "DaVinci Resolve (SMPTE ITU)",
        "Digital Performer (ITU/Film)",
        "Audition (SMPTE ITU)",
    };

    // The upper limit is inclusive, since standard 10 is the last valid index.
    if (standard < 0 || standard > kNumStandards)
        return "";

    return texts[standard];
}

ChannelSlot slotForLabel (const char* label) noexcept
{
    // textLength would dereference the pointer, so null is answered here with an empty slot.
    if (label == nullptr)
        return {};

    // The label is not tied to any bus, so the index 0 of a found label says nothing about its
    // channel position. Only the type, label and flags are meaningful.
    if (const auto* role = findRole (label, textLength (label)))
        return makeSlot (0, *role);

    // An unknown label gives a default slot, recognisable by type none, index -1 and a null label.
    return {};
}

int layoutKindForKey (const char* key) noexcept
{
    // Null is treated like an unknown key, because findKind needs a real string to measure.
    return key != nullptr ? findKind (key) : -1;
}

//==============================================================================
juce::String channelNameInitials (const juce::String& name)
{
    juce::String initials;
    // Hyphens are turned into blanks first so that both separate words. Neighbouring blanks can
    // leave empty tokens in the list.
    const auto words = juce::StringArray::fromTokens (name.replaceCharacter ('-', ' '), " ", "");

    for (const auto& word : words)
    {
        // The emptiness test comes first so that word[0] is looked at only when there is a first
        // character. A number word adds nothing: "Discrete 2" gives just "D".
        if (word.isEmpty() || ! juce::CharacterFunctions::isLetter (word[0]))
            continue;

        // The upper-casing is needed, as kvShortNameFor passes a name that it has already
        // lower-cased.
        initials += juce::String::charToString (juce::CharacterFunctions::toUpperCase (word[0]));

        // Stops after the third letter taken, not the third word, so skipped words do not count.
        // "Top Front Left" gives "TFL".
        if (initials.length() >= 3)
            break;
    }

    return initials;
}

juce::String kvShortNameFor (juce::AudioChannelSet::ChannelType type)
{
    using CS = juce::AudioChannelSet;

    // Exact types are settled before any name is examined. Some could not be derived from their
    // names: the initials of "LFE" are "L", which is the left channel, and those of "Wide Left"
    // are "WL" where the layout tables use "LW".
    static constexpr std::pair<CS::ChannelType, const char*> fixedNames[] = {
        { CS::left, "L" },            { CS::right, "R" },            { CS::centre, "C" },
        { CS::LFE, "LFE" },           { CS::leftSurround, "LS" },    { CS::rightSurround, "RS" },
        { CS::topFrontLeft, "LTF" },  { CS::topFrontRight, "RTF" },  { CS::topRearLeft, "LTR" },
        { CS::topRearRight, "RTR" },  { CS::wideLeft, "LW" },        { CS::wideRight, "RW" },
    };

    for (const auto& [fixedType, name] : fixedNames)
        if (type == fixedType)
            return name;

    // Types without a fixed name are recognised by words in their JUCE name. It is lower-cased
    // once so that the lower-case search words below match regardless of its capitals.
    const auto n = CS::getChannelTypeName (type).toLowerCase();
    // Looks for a substring anywhere in the name, so word order does not matter, but the order of
    // the tests below does.
    auto has = [&n] (const char* word) { return n.contains (word); };

    // Height channels have to be handled before the rear test: a name with "top", "rear" and
    // "left" would otherwise come out as the ear-level "LRS" instead of "LTR".
    if (has ("top"))
    {
        if (has ("front") && has ("left"))   return "LTF";
        if (has ("front") && has ("right"))  return "RTF";
        if (has ("left") && has ("middle"))  return "LTM";
        if (has ("right") && has ("middle")) return "RTM";
        if (has ("rear") && has ("left"))    return "LTR";
        if (has ("rear") && has ("right"))   return "RTR";
        // TSL, TSR and TC have no row in the role table, so slotForLabel answers them with type
        // none.
        if (has ("side") && has ("left"))    return "TSL";
        if (has ("side") && has ("right"))   return "TSR";
        // Comes after the left and right pairs, so it catches centre names of any depth: "Top
        // Front Centre" becomes "TC". A top name that matches nothing here goes on to the tests
        // below; "Top Middle" ends as the initials "TM".
        if (has ("centre") || has ("center")) return "TC";
    }

    // Tested before "surround" because a name can contain both words: "Left Surround Rear" has to
    // give "LRS" and would otherwise be taken for the side channel "LS".
    if (has ("rear"))
    {
        if (has ("left"))  return "LRS";
        if (has ("right")) return "RRS";
    }

    // A surround name with neither side in it passes through this block and is shortened to its
    // initials, so a plain "Surround" gives "S".
    if (has ("surround"))
    {
        if (has ("left"))  return "LS";
        if (has ("right")) return "RS";
    }

    // The last resort for names that no test recognised. When no word starts with a letter the
    // name itself is returned, in its lower-cased form, so the result is empty only if the name
    // was.
    const auto initials = channelNameInitials (n);
    return initials.isNotEmpty() ? initials : n;
}
} // namespace ValdrisChannelMapper
