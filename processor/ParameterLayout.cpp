// The host-facing parameter catalogue: 591 parameters in host order.
// The single parameters are one table, read line by line against the catalogue; the indexed
// families are built by loops. Host order is the order of appending here.
#include "processor/PluginProcessor.h"
#include "processor/ParameterTexts.h"
#include "params/ParameterIds.h"
#include "params/ParameterTableData.h"

namespace
{
// Selects the JUCE parameter class that appendSingle builds for a row, and with it the columns
// that are read besides id, name and default: a Float row uses its limits, step and skew, an Int
// row only its limits, a Choice row only its texts, and a Bool row none.
enum class Kind { Float, Choice, Bool, Int };

// One row of the tables below. Rows are filled by position, so the field order is the column
// order: swapping two float fields here would still compile and silently give the rows wrong
// numbers. Columns that a kind does not read hold fillers, such as 0 for the limits and 1 for the
// skew.
struct SingleParam
{
    // Becomes the ParameterID by which the value tree state finds the parameter and stores its
    // value, so it must be unique across the tables and the looped families. Changing one breaks
    // the link to values already saved under it.
    const char* id;
    const char* name;
    Kind kind;
    float minValue;   // float and int
    float maxValue;
    // JUCE rounds a value to the minimum plus a whole number of steps: with a minimum of 1 and a
    // step of 0.01, 500.004 becomes 500.00. An Int row's step is not read, as AudioParameterInt
    // moves in whole numbers anyway.
    float step;       // float: interval of the range (0 = continuous)
    // An exponent on the normalised position; below 1 it gives the low end more of the travel. For
    // Delay (1 to 4000, skew 0.3) position 0.5 is 1 + 3999 * 0.5^(1/0.3), about 398 ms, where a
    // skew of 1 would give 2000.5 ms.
    float skew;       // float only
    // One float serves all four kinds: appendSingle casts it to int for a Choice or an Int and
    // compares it with 0.5 for a Bool. Choice indexes start at 0, so a default of 8 means the
    // ninth text.
    float defaultValue; // float: real value; choice: index; bool: 0 or 1; int: integer
    // Null for the other kinds. A Choice row needs a real string, since appendSingle splits it
    // without testing the pointer.
    const char* choices; // choice only: texts in index order, separated by '|'
};

// 17 texts, grouped by note value as triplet, plain and dotted, not sorted by length: 1/32D (3/64
// of a whole note) comes before the shorter 1/16T (1/24). A choice is known by its index, so
// inserting or moving a text changes what existing values mean. The default index 8 is 1/8D.
constexpr const char* kNoteDivisions =
    "1/32T|1/32|1/32D|1/16T|1/16|1/16D|1/8T|1/8|1/8D|1/4T|1/4|1/4D|1/2T|1/2|1/2D|1 bar|2 bars";
// The texts of kNoteDivisions behind a leading Off, so the same note sits one index higher: 1/8D
// is 8 there and 9 here. Code that turns an index into a length has to allow for that shift, and
// for 0 meaning no note at all.
constexpr const char* kPreDelayDivisions =
    "Off|1/32T|1/32|1/32D|1/16T|1/16|1/16D|1/8T|1/8|1/8D|1/4T|1/4|1/4D|1/2T|1/2|1/2D|1 bar|2 bars";
// 20 texts sorted by length, unlike the two lists above: 1/32T (1/48 of a whole note) comes before
// 1/64D (3/128). Indexes therefore cannot be carried from one list to another: 7 is 1/16 here but
// 1/8 in kNoteDivisions. Tremolo defaults to 7, which is 1/16, and vibrato to 4, which is 1/32.
constexpr const char* kModDivisions =
    "1/64T|1/64|1/32T|1/64D|1/32|1/16T|1/32D|1/16|1/8T|1/16D|1/8|1/4T|1/8D|1/4|1/2T|1/4D|1/2|1 BarT|1/2D|1 Bar";
// There is no 01, so the index is not the count: index 0 is 00, and from there on the count is the
// index plus one, from index 1 for 02 to index 15 for 16. Code that reads the choice must map it.
constexpr const char* kGateCounts = "00|02|03|04|05|06|07|08|09|10|11|12|13|14|15|16";
// The order must match MultiSlopeFilter::orders, where indexes 0 to 4 give orders 1, 2, 4, 8 and
// 16 at 6 dB per octave per order. Both slope rows default to index 1, which is order 2 and 12 dB
// per octave.
constexpr const char* kSlopes = "6 dB/oct|12 dB/oct|24 dB/oct|48 dB/oct|96 dB/oct";
// Shared by the mod, chorus, tremolo and vibrato rows, so a change here reaches all four wave
// choices.
constexpr const char* kWaves = "Sine|Triangle";

// Short names for the kind column of the tables. The anonymous namespace keeps them out of other
// source files, but they stay visible down to the end of this one.
constexpr Kind F = Kind::Float, C = Kind::Choice, B = Kind::Bool, I = Kind::Int;

// Host indexes 0 to 96.
const SingleParam kLeadingParams[] = {
    // id                                       name                            kind min    max     step    skew  default  choices
    { ParameterIds::delayMs,                  "Delay (ms)",                    F,  1,     4000,   0.01f,  0.3f,  500,   nullptr },
    { ParameterIds::predelayMs,               "Pre-Delay (ms)",                F,  0,     4000,   0.01f,  0.3f,  0,     nullptr },
    { ParameterIds::timeMode,                 "Time Mode",                     C,  0,     0,      0,      1,     1,     "Milliseconds|Musical" },
    { ParameterIds::syncToHost,               "Sync to Host",                  B,  0,     0,      0,      1,     1,     nullptr },
    { ParameterIds::bpmManual,                "Manual BPM",                    F,  24,    240,    0.01f,  0.6f,  120,   nullptr },
    { ParameterIds::warpSafe,                 "Warp-Safe Time",                B,  0,     0,      0,      1,     1,     nullptr },
    { ParameterIds::inGainDb,                 "Input Gain",                    F,  -100,  12,     0.01f,  0.5f,  0,     nullptr },
    { ParameterIds::outGainDb,                "Output Gain",                   F,  -100,  12,     0.01f,  0.5f,  0,     nullptr },
    { ParameterIds::meterSrc,                 "Meter Source",                  C,  0,     0,      0,      1,     0,     "Output|Epoxy GR|Umbrella GR|Input" },
    { ParameterIds::dynPower,                 "Dynamics Power",                B,  0,     0,      0,      1,     1,     nullptr },
    { ParameterIds::epoxyThreshDb,            "Epoxy Threshold",               F,  -40,   6,      0.01f,  1,     0,     nullptr },
    { ParameterIds::epoxyMakeupDb,            "Epoxy Makeup",                  F,  -6,    24,     0.01f,  1,     0,     nullptr },
    { ParameterIds::epoxyAttackMs,            "Epoxy Attack",                  F,  0.1f,  44,     0.0001f, 0.4f, 6,     nullptr },
    { ParameterIds::epoxyReleaseMs,           "Epoxy Release",                 F,  5,     1200,   0.01f,  0.4f,  313,   nullptr },
    { ParameterIds::epoxyAutoRel,             "Epoxy Auto-Release",            B,  0,     0,      0,      1,     1,     nullptr },
    { ParameterIds::epoxyRatio,               "Epoxy Ratio",                   C,  0,     0,      0,      1,     2,     "1.5:1|3:1|4:1|10:1" },
    { ParameterIds::epoxyLinkMode,            "Epoxy Link",                    C,  0,     0,      0,      1,     1,     "Group-Link|Link All|Multi-Mono" },
    { ParameterIds::epoxyScMode,              "Epoxy Sidechain",               C,  0,     0,      0,      1,     1,     "External|Off|Internal (HPF)" },
    { ParameterIds::umbrellaEnable,           "Umbrella Limiter",              B,  0,     0,      0,      1,     0,     nullptr },
    { ParameterIds::gateBypass,               "Gate Bypass",                   B,  0,     0,      0,      1,     0,     nullptr },
    { ParameterIds::gateRange,                "Gate Range",                    F,  0,     80,     0.01f,  1,     80,    nullptr },
    { ParameterIds::gateThreshold,            "Gate Threshold",                F,  -50,   25,     0.01f,  1,     -40,   nullptr },
    { ParameterIds::gateRelease,              "Gate Release",                  F,  1,     5000,   0.01f,  0.35f, 100,   nullptr },
    { ParameterIds::expander,                 "Gate Expander",                 B,  0,     0,      0,      1,     0,     nullptr },
    { ParameterIds::gateFastattk,             "Gate Fast Attack",              B,  0,     0,      0,      1,     1,     nullptr },
    { ParameterIds::eqBypass,                 "EQ Bypass",                     B,  0,     0,      0,      1,     0,     nullptr },
    { ParameterIds::eqB1Freq,                 "EQ Band 1 Frequency",           F,  25,    500,    0.01f,  0.45f, 100,   nullptr },
    { ParameterIds::eqB1Gain,                 "EQ Band 1 Gain",                F,  -20,   20,     0.01f,  1,     0,     nullptr },
    { ParameterIds::eqB1Q,                    "EQ Band 1 Q",                   F,  0.1f,  20,     0.01f,  0.5f,  1,     nullptr },
    { ParameterIds::eqB1Bell,                "EQ Band 1 Bell",                B,  0,     0,      0,      1,     0,     nullptr },
    { ParameterIds::eqB2Freq,                 "EQ Band 2 Frequency",           F,  80,    2500,   0.01f,  0.45f, 500,   nullptr },
    { ParameterIds::eqB2Gain,                 "EQ Band 2 Gain",                F,  -20,   20,     0.01f,  1,     0,     nullptr },
    { ParameterIds::eqB2Q,                    "EQ Band 2 Q",                   F,  0.1f,  20,     0.01f,  0.5f,  1,     nullptr },
    { ParameterIds::eqB3Freq,                 "EQ Band 3 Frequency",           F,  450,   9000,   0.01f,  0.45f, 2000,  nullptr },
    { ParameterIds::eqB3Gain,                 "EQ Band 3 Gain",                F,  -20,   20,     0.01f,  1,     0,     nullptr },
    { ParameterIds::eqB3Q,                    "EQ Band 3 Q",                   F,  0.1f,  20,     0.01f,  0.5f,  1,     nullptr },
    { ParameterIds::eqB4Freq,                 "EQ Band 4 Frequency",           F,  1000,  30000,  0.01f,  0.45f, 12000, nullptr },
    { ParameterIds::eqB4Gain,                 "EQ Band 4 Gain",                F,  -20,   20,     0.01f,  1,     0,     nullptr },
    { ParameterIds::eqB4Q,                    "EQ Band 4 Q",                   F,  0.1f,  20,     0.01f,  0.5f,  1,     nullptr },
    { ParameterIds::eqB4Bell,                "EQ Band 4 Bell",                B,  0,     0,      0,      1,     0,     nullptr },
    { ParameterIds::deessBypass,              "De-Esser Bypass",               B,  0,     0,      0,      1,     0,     nullptr },
    { ParameterIds::deessFreq,                "De-Esser Frequency",            F,  20,    20000,  0.01f,  0.45f, 10000, nullptr },
    { ParameterIds::deessAmount,              "De-Esser Amount",               F,  -50,   0,      0.01f,  1,     -20,   nullptr },
    { ParameterIds::deessQ,                   "De-Esser Q",                    F,  0.1f,  20,     0.01f,  0.5f,  2,     nullptr },
    { ParameterIds::deessShelf,               "De-Esser High Shelf",           B,  0,     0,      0,      1,     1,     nullptr },
    { ParameterIds::noteDivision,             "Note Division",                 C,  0,     0,      0,      1,     8,     kNoteDivisions },
    { ParameterIds::predelayDiv,              "Pre-Delay Division",            C,  0,     0,      0,      1,     0,     kPreDelayDivisions },
    { ParameterIds::predelayAltClock,         "Pre-Delay ALT Clock",           B,  0,     0,      0,      1,     0,     nullptr },
    { ParameterIds::feedback,                 "Feedback",                      F,  0,     0.98f,  0.0001f, 0.8f, 0,     nullptr },
    { ParameterIds::fbGateMode,               "Feedback Gate",                 C,  0,     0,      0,      1,     0,     "Custom / LED Cloud|Left/Right|Front/Back|Down/Up" },
    { ParameterIds::pgfdGlide,                "PGFD Glide (%)",                F,  0,     100,    0.01f,  1,     0,     nullptr },
    { ParameterIds::mix,                      "Mix (%)",                       F,  0,     100,    0.01f,  1,     100,   nullptr },
    { ParameterIds::wetkill,                  "Wet Kill",                      B,  0,     0,      0,      1,     0,     nullptr },
    { ParameterIds::drykill,                  "Dry Kill",                      B,  0,     0,      0,      1,     0,     nullptr },
    { ParameterIds::bypassMain,               "Bypass",                        B,  0,     0,      0,      1,     0,     nullptr },
    { ParameterIds::delayBp,                  "Delay Bypass",                  B,  0,     0,      0,      1,     0,     nullptr },
    { ParameterIds::hpfHz,                    "HPF (Hz)",                      F,  0,     10000,  0.01f,  0.4f,  0,     nullptr },
    { ParameterIds::lpfHz,                    "LPF (Hz)",                      F,  50,    24000,  0.01f,  0.4f,  24000, nullptr },
    { ParameterIds::hpfSlope,                 "HPF Slope",                     C,  0,     0,      0,      1,     1,     kSlopes },
    { ParameterIds::lpfSlope,                 "LPF Slope",                     C,  0,     0,      0,      1,     1,     kSlopes },
    { ParameterIds::modMixPc,               "Mod Mix (%)",                   F,  0,     100,    0.01f,  1,     0,     nullptr },
    { ParameterIds::modRate,                "Mod Rate (Hz)",                 F,  0,     1,      0,      1,     0.36f, nullptr },
    { ParameterIds::modFxDepthPc,             "Mod Depth (%)",                 F,  0,     100,    0.01f,  1,     100,   nullptr },
    { ParameterIds::modSpreadPc,              "Mod Spread (%)",                F,  0,     100,    0.01f,  1,     0,     nullptr },
    { ParameterIds::modCentreDelayMs,         "Mod Centre Delay (ms)",         F,  0,     30,     0.01f,  1,     0,     nullptr },
    { ParameterIds::modWave,                  "Mod Wave",                      C,  0,     0,      0,      1,     0,     kWaves },
    { ParameterIds::fxsel1,                   "Mod / Chorus Select",           B,  0,     0,      0,      1,     0,     nullptr },
    { ParameterIds::fxsel2,                   "Trem / Vibrato Select",         B,  0,     0,      0,      1,     0,     nullptr },
    { ParameterIds::chorusMixPc,            "Chorus Mix (%)",                F,  0,     100,    0.01f,  1,     0,     nullptr },
    { ParameterIds::chorusRate,             "Chorus Rate (Hz)",              F,  0,     1,      0,      1,     0.5f,  nullptr },
    { ParameterIds::chorusModDepthPc,         "Chorus Modulation Depth (%)",   F,  0,     100,    0.01f,  1,     100,   nullptr },
    { ParameterIds::chorusSpreadPc,           "Chorus Spread (%)",             F,  0,     100,    0.01f,  1,     100,   nullptr },
    { ParameterIds::chorusDelayMs,            "Chorus Delay (ms)",             F,  5,     30,     0.01f,  1,     15,    nullptr },
    { ParameterIds::chorusWave,               "Chorus Wave",                   C,  0,     0,      0,      1,     0,     kWaves },
    { ParameterIds::tremMixPc,              "Trem Mix (%)",                  F,  0,     100,    0.01f,  1,     0,     nullptr },
    { ParameterIds::tremFxDepthPc,            "Trem Depth (%)",                F,  0,     100,    0.01f,  1,     100,   nullptr },
    { ParameterIds::tremSpreadPc,             "Trem Spread (%)",               F,  0,     100,    0.01f,  1,     0,     nullptr },
    { ParameterIds::tremFloorPc,              "Trem Floor (%)",                F,  0,     100,    0.01f,  1,     0,     nullptr },
    { ParameterIds::tremWave,                 "Trem Wave",                     C,  0,     0,      0,      1,     0,     kWaves },
    { ParameterIds::tremRate,               "Trem Rate (Hz)",                F,  0,     1,      0,      1,     0.92506224f, nullptr },
    { ParameterIds::tremDiv,                  "Trem Division",                 C,  0,     0,      0,      1,     7,     kModDivisions },
    { ParameterIds::tremAltClock,             "Trem ALT Clock",                B,  0,     0,      0,      1,     0,     nullptr },
    { ParameterIds::vibMixPc,               "Vibrato Mix (%)",               F,  0,     100,    0.01f,  1,     0,     nullptr },
    { ParameterIds::vibFxDepthPc,             "Vibrato Depth (%)",             F,  0,     100,    0.01f,  1,     100,   nullptr },
    { ParameterIds::vibSpreadPc,              "Vibrato Spread (%)",            F,  0,     100,    0.01f,  1,     0,     nullptr },
    { ParameterIds::vibCentreDelayMs,         "Vibrato Centre Delay (ms)",     F,  0,     30,     0.01f,  1,     0,     nullptr },
    { ParameterIds::vibWave,                  "Vibrato Wave",                  C,  0,     0,      0,      1,     0,     kWaves },
    { ParameterIds::vibRate,                "Vibrato Rate (Hz)",             F,  0,     1,      0,      1,     0.92506224f, nullptr },
    { ParameterIds::vibDiv,                   "Vibrato Division",              C,  0,     0,      0,      1,     4,     kModDivisions },
    { ParameterIds::vibAltClock,              "Vibrato ALT Clock",             B,  0,     0,      0,      1,     0,     nullptr },
    { ParameterIds::pitchConstTime,           "Const-Time Pitch",              B,  0,     0,      0,      1,     1,     nullptr },
    { ParameterIds::pitchQuality,             "Pitch Quality",                 C,  0,     0,      0,      1,     1,     "LoQ|MidQ|HiQ" },
    { ParameterIds::numTaps,                  "Num Taps",                      I,  1,     24,     1,      1,     2,     nullptr },
    { ParameterIds::crossfeed,                "Crossfeed (%)",                 F,  0,     100,    0.01f,  1,     100,   nullptr },
    { ParameterIds::decayEndDb,               "Decay",                         F,  -80,   0,      0.01f,  1,     -24,   nullptr },
    { ParameterIds::repeater,                 "Repeater",                      I,  1,     16,     1,      1,     2,     nullptr },
    { ParameterIds::reverse,                  "Reverse",                       B,  0,     0,      0,      1,     0,     nullptr },
};

// Host indexes 561 to 572.
const SingleParam kAnalogParams[] = {
    { ParameterIds::anaProfile,               "Analog Profile",                C,  0,     0,      0,      1,     0,     ParameterTableData::analogProfileChoices },
    { ParameterIds::anaDevMode,               "Analog Dev Mode",               B,  0,     0,      0,      1,     0,     nullptr },
    { ParameterIds::anaDriveDb,               "Analog Drive",                  F,  -12,   24,     0.1f,   1,     0,     nullptr },
    { ParameterIds::anaBias,                  "Analog Bias",                   F,  -1,    1,      0.01f,  1,     0,     nullptr },
    { ParameterIds::anaKnee,                  "Analog Knee",                   F,  0,     1,      0.01f,  1,     0,     nullptr },
    { ParameterIds::anaBumpDb,                "Head Bump (dB)",                F,  0,     6,      0.1f,   1,     2,     nullptr },
    { ParameterIds::anaXfmrDb,                "Transformer Reson (dB)",        F,  0,     3,      0.1f,   1,     0,     nullptr },
    { ParameterIds::anaBumpHz,                "Head Bump (Hz)",                F,  40,    150,    1,      1,     80,    nullptr },
    { ParameterIds::anaLpfHz,                 "Analog LPF (Hz)",               F,  4000,  20000,  1,      1,     12000, nullptr },
    { ParameterIds::anaNoiseDb,               "Hiss Level (dBFS)",             F,  -90,   -50,    0.1f,   1,     -80,   nullptr },
    { ParameterIds::anaFbDrive,               "FB Drive (dB)",                 F,  0,     12,     0.1f,   1,     0,     nullptr },
    { ParameterIds::pgfdGateCount,            "PGFD Gate Count",               C,  0,     0,      0,      1,     0,     kGateCounts },
};

// Host indexes 589 and 590.
const SingleParam kTrailingParams[] = {
    { ParameterIds::chstripBypass,            "Channel Strip Bypass",          B,  0,     0,      0,      1,     1,     nullptr },
    { ParameterIds::pgfdRetraceCycle,         "PGFD Retrace Cycle",            B,  0,     0,      0,      1,     0,     nullptr },
};

using ParamList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

// Builds one JUCE parameter from a row and appends it. The host index is the position in the list,
// so the order of calls decides it. The switch names all four kinds and has no default: a new Kind
// needs its own case, or its rows would append nothing and move every later parameter down by one
// index.
void appendSingle (ParamList& list, const SingleParam& p)
{
    // The second value is JUCE's version hint. It is 0 here and in the loops below, so no
    // parameter is set apart from the rest by it.
    const juce::ParameterID pid { p.id, 0 };

    switch (p.kind)
    {
        case Kind::Float:
        {
            // A step of 0 leaves the range continuous, as the rate rows do: their values from 0 to
            // 1 are not rounded to a grid.
            juce::NormalisableRange<float> range (p.minValue, p.maxValue, p.step, p.skew);
            auto attributes = juce::AudioParameterFloatAttributes();

            // Wrapping the id in juce::String compares the characters; comparing two plain char
            // pointers would compare addresses. Display and text entry are replaced together, so
            // both directions go through the decay functions. Each with... call returns a changed
            // copy, hence the assignment. The other Float rows keep JUCE's own number texts.
            if (juce::String (p.id) == ParameterIds::decayEndDb)
                attributes = attributes.withStringFromValueFunction (decayStringFromValue)
                                       .withValueFromStringFunction (decayValueFromString);

            // The default is passed in the parameter's own unit, not normalised: 500 for Delay
            // means 500 ms. It has to lie between the row's limits.
            list.push_back (std::make_unique<juce::AudioParameterFloat> (pid, p.name, range, p.defaultValue, attributes));
            break;
        }
        case Kind::Choice:
        {
            juce::StringArray texts;
            // Splits at the bar only, so texts with spaces, slashes or colons stay whole: "Custom
            // / LED Cloud|Left/Right|Front/Back|Down/Up" gives four texts, not more. A text can
            // therefore not contain a bar itself.
            texts.addTokens (p.choices, "|", "");
            // The default is an index into the texts just split and must be below their number:
            // Epoxy Ratio's 2 picks "4:1" out of four.
            list.push_back (std::make_unique<juce::AudioParameterChoice> (pid, p.name, texts, (int) p.defaultValue));
            break;
        }
        case Kind::Bool:
            // The column holds 0 or 1, and 0.5 separates them. PadReversalPoster::carryOut reads
            // the raw value of a switch against the same threshold.
            list.push_back (std::make_unique<juce::AudioParameterBool> (pid, p.name, p.defaultValue > 0.5f));
            break;
        case Kind::Int:
            // The casts lose nothing as long as Int rows hold whole numbers, as Num Taps (1 to 24,
            // default 2) and Repeater (1 to 16, default 2) do. A fraction would be cut off without
            // notice.
            list.push_back (std::make_unique<juce::AudioParameterInt> (pid, p.name, (int) p.minValue, (int) p.maxValue, (int) p.defaultValue));
            break;
    }
}

// Appends count linear float parameters that differ only in their number, with a step of 0.01 and
// a default of 0. The limits passed in must therefore enclose 0. As in appendSingle, the place of
// the call among the others fixes the host indexes, and a changed count moves everything appended
// after it.
void appendFloatFamily (ParamList& list, const char* prefix, const char* baseName, int count,
                        float minValue, float maxValue)
{
    // The ID carries the zero-based number straight after the prefix, so a count of 16 gives the
    // endings 0 to 15. Code that looks a member up has to build the ID the same way.
    for (int i = 0; i < count; ++i)
        list.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { juce::String (prefix) + juce::String (i), 0 },
            numberedParamName (baseName, i),
            juce::NormalisableRange<float> (minValue, maxValue, 0.01f, 1.0f), 0.0f));
}
} // namespace

// Passes on the ID that ParameterIds builds. The layout below calls it with channels 0 to 15, so a
// caller that goes through this function gets the same IDs the parameters were registered under.
juce::String KorvaneDelayAudioProcessor::pgfdChannelGroupParamID (int channelIndex)
{
    return ParameterIds::pgfdChGroup (channelIndex);
}

// Collects all parameters in one list and hands them to the value tree state. Hosts may address a
// parameter by its index, so the blocks below must keep their order and their lengths: an
// insertion in the middle would renumber all that follow. The tables hold the irregular
// parameters, the loops those that repeat per channel or tap.
juce::AudioProcessorValueTreeState::ParameterLayout KorvaneDelayAudioProcessor::createParameterLayout()
{
    ParamList list;
    // 97 leading rows, 80 gains and pitches, 384 pads, 12 analog rows, 16 groups and 2 trailing
    // rows make 591. This only reserves memory, so that the vector does not grow while it is
    // filled; it does not check the number.
    list.reserve (591);

    for (const auto& p : kLeadingParams)
        appendSingle (list, p);

    // The channel and tap families of a kind share one pair of limits, so an edit in
    // ParameterTableData changes both together.
    const auto gain = ParameterTableData::gainDbFamily, pitch = ParameterTableData::pitchSemiFamily;
    // These four calls take host indexes 97 to 176: channel gains 97 to 112, tap gains 113 to 136,
    // channel pitches 137 to 152 and tap pitches 153 to 176.
    appendFloatFamily (list, ParameterIds::chGainDbPrefix,    "Ch Gain (dB)",          16, gain.minValue,  gain.maxValue);
    appendFloatFamily (list, ParameterIds::tapGainDbPrefix,   "Tap Gain (dB)",         24, gain.minValue,  gain.maxValue);
    appendFloatFamily (list, ParameterIds::chPitchSemiPrefix, "Ch Pitch (semitones)",  16, pitch.minValue, pitch.maxValue);
    appendFloatFamily (list, ParameterIds::tapPitchSemiPrefix, "Tap Pitch (semitones)", 24, pitch.minValue, pitch.maxValue);

    // The order is relied on elsewhere: setAllActivePadsReversed treats index 0 as an inactive pad
    // and writes index 1 to reverse the others. Moving a text here would make it write the wrong
    // state.
    const juce::StringArray padChoices { "Off", "Reversed", "Normal" };

    // Host indexes 177 to 560. The channel is the outer loop, so the 24 taps of one channel lie
    // together and a pad's index is 177 + 24 * k + t: tap 2 of channel 3 (t = 1, k = 2) is 226.
    // Swapping the loops would keep the IDs but renumber the pads.
    for (int k = 0; k < 16; ++k)
        for (int t = 0; t < 24; ++t)
        {
            // Two of the 384 pads start on: the first tap on the first channel and the second tap
            // on the second channel. They start as index 2, Normal; the others start as index 0,
            // Off. Num Taps defaults to 2, which matches these two taps.
            const bool onByDefault = (t == 0 && k == 0) || (t == 1 && k == 1);
            // padOn takes the tap first and the channel second, both from 0, while the name counts
            // both from 1: t = 0, k = 0 is called "Pad T1 Ch1". Exchanging the two arguments would
            // still compile.
            list.push_back (std::make_unique<juce::AudioParameterChoice> (
                juce::ParameterID { ParameterIds::padOn (t, k), 0 },
                "Pad T" + juce::String (t + 1) + " Ch" + juce::String (k + 1),
                padChoices, onByDefault ? 2 : 0));
        }

    for (const auto& p : kAnalogParams)
        appendSingle (list, p);

    // Host indexes 573 to 588, between the analog and the trailing rows. Each holds a whole number
    // from 0 to 16 and starts at 0. Only the channel number is padded to two digits, giving names
    // from "PGFD Ch 01 Group" to "PGFD Ch 16 Group".
    for (int i = 0; i < 16; ++i)
        list.push_back (std::make_unique<juce::AudioParameterInt> (
            juce::ParameterID { pgfdChannelGroupParamID (i), 0 },
            "PGFD Ch " + juce::String (i + 1).paddedLeft ('0', 2) + " Group", 0, 16, 0));

    for (const auto& p : kTrailingParams)
        appendSingle (list, p);

    // JUCE's ParameterLayout moves the pointers out of the range, so ownership passes to the
    // layout, and the list is left with empty pointers that are destroyed with it.
    return { list.begin(), list.end() };
}
