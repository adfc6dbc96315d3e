// The host-facing parameter catalogue: 591 parameters in host order.
// The single parameters are one table, read line by line against the catalogue; the indexed
// families are built by loops. Host order is the order of appending here.
#include "processor/PluginProcessor.h"
#include "processor/ParameterTexts.h"

namespace
{
enum class Kind { Float, Choice, Bool, Int };

struct SingleParam
{
    const char* id;
    const char* name;
    Kind kind;
    float minValue;   // float and int
    float maxValue;
    float step;       // float: interval of the range (0 = continuous)
    float skew;       // float only
    float defaultValue; // float: real value; choice: index; bool: 0 or 1; int: integer
    const char* choices; // choice only: texts in index order, separated by '|'
};

constexpr const char* kNoteDivisions =
    "1/32T|1/32|1/32D|1/16T|1/16|1/16D|1/8T|1/8|1/8D|1/4T|1/4|1/4D|1/2T|1/2|1/2D|1 bar|2 bars";
constexpr const char* kPreDelayDivisions =
    "Off|1/32T|1/32|1/32D|1/16T|1/16|1/16D|1/8T|1/8|1/8D|1/4T|1/4|1/4D|1/2T|1/2|1/2D|1 bar|2 bars";
constexpr const char* kModDivisions =
    "1/64T|1/64|1/32T|1/64D|1/32|1/16T|1/32D|1/16|1/8T|1/16D|1/8|1/4T|1/8D|1/4|1/2T|1/4D|1/2|1 BarT|1/2D|1 Bar";
constexpr const char* kGateCounts = "00|02|03|04|05|06|07|08|09|10|11|12|13|14|15|16";
constexpr const char* kSlopes = "6 dB/oct|12 dB/oct|24 dB/oct|48 dB/oct|96 dB/oct";
constexpr const char* kWaves = "Sine|Triangle";

constexpr Kind F = Kind::Float, C = Kind::Choice, B = Kind::Bool, I = Kind::Int;

// Host indexes 0 to 96.
const SingleParam kLeadingParams[] = {
    // id                      name                            kind min    max     step    skew  default  choices
    { "DELAY_MS",              "Delay (ms)",                    F,  1,     4000,   0.01f,  0.3f,  500,   nullptr },
    { "PREDELAY_MS",           "Pre-Delay (ms)",                F,  0,     4000,   0.01f,  0.3f,  0,     nullptr },
    { "TIME_MODE",             "Time Mode",                     C,  0,     0,      0,      1,     1,     "Milliseconds|Musical" },
    { "SYNC_TO_HOST",          "Sync to Host",                  B,  0,     0,      0,      1,     1,     nullptr },
    { "BPM_MANUAL",            "Manual BPM",                    F,  24,    240,    0.01f,  0.6f,  120,   nullptr },
    { "WARP_SAFE",             "Warp-Safe Time",                B,  0,     0,      0,      1,     1,     nullptr },
    { "IN_GAIN_DB",            "Input Gain",                    F,  -100,  12,     0.01f,  0.5f,  0,     nullptr },
    { "OUT_GAIN_DB",           "Output Gain",                   F,  -100,  12,     0.01f,  0.5f,  0,     nullptr },
    { "METER_SRC",             "Meter Source",                  C,  0,     0,      0,      1,     0,     "Output|Epoxy GR|Umbrella GR|Input" },
    { "DYN_POWER",             "Dynamics Power",                B,  0,     0,      0,      1,     1,     nullptr },
    { "EPOXY_THRESH_DB",       "Epoxy Threshold",               F,  -40,   6,      0.01f,  1,     0,     nullptr },
    { "EPOXY_MAKEUP_DB",       "Epoxy Makeup",                  F,  -6,    24,     0.01f,  1,     0,     nullptr },
    { "EPOXY_ATTACK_MS",       "Epoxy Attack",                  F,  0.1f,  44,     0.0001f, 0.4f, 6,     nullptr },
    { "EPOXY_RELEASE_MS",      "Epoxy Release",                 F,  5,     1200,   0.01f,  0.4f,  313,   nullptr },
    { "EPOXY_AUTO_REL",        "Epoxy Auto-Release",            B,  0,     0,      0,      1,     1,     nullptr },
    { "EPOXY_RATIO",           "Epoxy Ratio",                   C,  0,     0,      0,      1,     2,     "1.5:1|3:1|4:1|10:1" },
    { "EPOXY_LINK_MODE",       "Epoxy Link",                    C,  0,     0,      0,      1,     1,     "Group-Link|Link All|Multi-Mono" },
    { "EPOXY_SC_MODE",         "Epoxy Sidechain",               C,  0,     0,      0,      1,     1,     "External|Off|Internal (HPF)" },
    { "UMBRELLA_ENABLE",       "Umbrella Limiter",              B,  0,     0,      0,      1,     0,     nullptr },
    { "GATE_BYPASS",           "Gate Bypass",                   B,  0,     0,      0,      1,     0,     nullptr },
    { "GATE_RANGE",            "Gate Range",                    F,  0,     80,     0.01f,  1,     80,    nullptr },
    { "GATE_THRESHOLD",        "Gate Threshold",                F,  -50,   25,     0.01f,  1,     -40,   nullptr },
    { "GATE_RELEASE",          "Gate Release",                  F,  1,     5000,   0.01f,  0.35f, 100,   nullptr },
    { "EXPANDER",              "Gate Expander",                 B,  0,     0,      0,      1,     0,     nullptr },
    { "GATE_FASTATTK",         "Gate Fast Attack",              B,  0,     0,      0,      1,     1,     nullptr },
    { "EQ_BYPASS",             "EQ Bypass",                     B,  0,     0,      0,      1,     0,     nullptr },
    { "EQ_B1_FREQ",            "EQ Band 1 Frequency",           F,  25,    500,    0.01f,  0.45f, 100,   nullptr },
    { "EQ_B1_GAIN",            "EQ Band 1 Gain",                F,  -20,   20,     0.01f,  1,     0,     nullptr },
    { "EQ_B1_Q",               "EQ Band 1 Q",                   F,  0.1f,  20,     0.01f,  0.5f,  1,     nullptr },
    { "EQ_B1_SHELF",           "EQ Band 1 Bell",                B,  0,     0,      0,      1,     0,     nullptr },
    { "EQ_B2_FREQ",            "EQ Band 2 Frequency",           F,  80,    2500,   0.01f,  0.45f, 500,   nullptr },
    { "EQ_B2_GAIN",            "EQ Band 2 Gain",                F,  -20,   20,     0.01f,  1,     0,     nullptr },
    { "EQ_B2_Q",               "EQ Band 2 Q",                   F,  0.1f,  20,     0.01f,  0.5f,  1,     nullptr },
    { "EQ_B3_FREQ",            "EQ Band 3 Frequency",           F,  450,   9000,   0.01f,  0.45f, 2000,  nullptr },
    { "EQ_B3_GAIN",            "EQ Band 3 Gain",                F,  -20,   20,     0.01f,  1,     0,     nullptr },
    { "EQ_B3_Q",               "EQ Band 3 Q",                   F,  0.1f,  20,     0.01f,  0.5f,  1,     nullptr },
    { "EQ_B4_FREQ",            "EQ Band 4 Frequency",           F,  1000,  30000,  0.01f,  0.45f, 12000, nullptr },
    { "EQ_B4_GAIN",            "EQ Band 4 Gain",                F,  -20,   20,     0.01f,  1,     0,     nullptr },
    { "EQ_B4_Q",               "EQ Band 4 Q",                   F,  0.1f,  20,     0.01f,  0.5f,  1,     nullptr },
    { "EQ_B4_SHELF",           "EQ Band 4 Bell",                B,  0,     0,      0,      1,     0,     nullptr },
    { "DEESS_BYPASS",          "De-Esser Bypass",               B,  0,     0,      0,      1,     0,     nullptr },
    { "DEESS_FREQ",            "De-Esser Frequency",            F,  20,    20000,  0.01f,  0.45f, 10000, nullptr },
    { "DEESS_AMOUNT",          "De-Esser Amount",               F,  -50,   0,      0.01f,  1,     -20,   nullptr },
    { "DEESS_Q",               "De-Esser Q",                    F,  0.1f,  20,     0.01f,  0.5f,  2,     nullptr },
    { "DEESS_SHELF",           "De-Esser High Shelf",           B,  0,     0,      0,      1,     1,     nullptr },
    { "NOTE_DIVISION",         "Note Division",                 C,  0,     0,      0,      1,     8,     kNoteDivisions },
    { "PREDELAY_DIV",          "Pre-Delay Division",            C,  0,     0,      0,      1,     0,     kPreDelayDivisions },
    { "PREDELAY_ALT_CLOCK",    "Pre-Delay ALT Clock",           B,  0,     0,      0,      1,     0,     nullptr },
    { "FEEDBACK",              "Feedback",                      F,  0,     0.98f,  0.0001f, 0.8f, 0,     nullptr },
    { "fb_gate_mode",          "Feedback Gate",                 C,  0,     0,      0,      1,     0,     "Custom / LED Cloud|Left/Right|Front/Back|Down/Up" },
    { "PGFD_GLIDE",            "PGFD Glide (%)",                F,  0,     100,    0.01f,  1,     0,     nullptr },
    { "MIX",                   "Mix (%)",                       F,  0,     100,    0.01f,  1,     100,   nullptr },
    { "WETKILL",               "Wet Kill",                      B,  0,     0,      0,      1,     0,     nullptr },
    { "DRYKILL",               "Dry Kill",                      B,  0,     0,      0,      1,     0,     nullptr },
    { "bypass_main",           "Bypass",                        B,  0,     0,      0,      1,     0,     nullptr },
    { "DELAY_BP",              "Delay Bypass",                  B,  0,     0,      0,      1,     0,     nullptr },
    { "HPF_HZ",                "HPF (Hz)",                      F,  0,     10000,  0.01f,  0.4f,  0,     nullptr },
    { "LPF_HZ",                "LPF (Hz)",                      F,  50,    24000,  0.01f,  0.4f,  24000, nullptr },
    { "HPF_SLOPE",             "HPF Slope",                     C,  0,     0,      0,      1,     1,     kSlopes },
    { "LPF_SLOPE",             "LPF Slope",                     C,  0,     0,      0,      1,     1,     kSlopes },
    { "MOD_DEPTH_PC",          "Mod Mix (%)",                   F,  0,     100,    0.01f,  1,     0,     nullptr },
    { "MOD_RATE_HZ",           "Mod Rate (Hz)",                 F,  0,     1,      0,      1,     0.36f, nullptr },
    { "MOD_FX_DEPTH_PC",       "Mod Depth (%)",                 F,  0,     100,    0.01f,  1,     100,   nullptr },
    { "MOD_SPREAD_PC",         "Mod Spread (%)",                F,  0,     100,    0.01f,  1,     0,     nullptr },
    { "MOD_CENTRE_DELAY_MS",   "Mod Centre Delay (ms)",         F,  0,     30,     0.01f,  1,     0,     nullptr },
    { "MOD_WAVE",              "Mod Wave",                      C,  0,     0,      0,      1,     0,     kWaves },
    { "FXSEL1",                "Mod / Chorus Select",           B,  0,     0,      0,      1,     0,     nullptr },
    { "FXSEL2",                "Trem / Vibrato Select",         B,  0,     0,      0,      1,     0,     nullptr },
    { "CHORUS_DEPTH_PC",       "Chorus Mix (%)",                F,  0,     100,    0.01f,  1,     0,     nullptr },
    { "CHORUS_RATE_HZ",        "Chorus Rate (Hz)",              F,  0,     1,      0,      1,     0.5f,  nullptr },
    { "CHORUS_MOD_DEPTH_PC",   "Chorus Modulation Depth (%)",   F,  0,     100,    0.01f,  1,     100,   nullptr },
    { "CHORUS_SPREAD_PC",      "Chorus Spread (%)",             F,  0,     100,    0.01f,  1,     100,   nullptr },
    { "CHORUS_DELAY_MS",       "Chorus Delay (ms)",             F,  5,     30,     0.01f,  1,     15,    nullptr },
    { "CHORUS_WAVE",           "Chorus Wave",                   C,  0,     0,      0,      1,     0,     kWaves },
    { "TREM_DEPTH_PC",         "Trem Mix (%)",                  F,  0,     100,    0.01f,  1,     0,     nullptr },
    { "TREM_FX_DEPTH_PC",      "Trem Depth (%)",                F,  0,     100,    0.01f,  1,     100,   nullptr },
    { "TREM_SPREAD_PC",        "Trem Spread (%)",               F,  0,     100,    0.01f,  1,     0,     nullptr },
    { "TREM_FLOOR_PC",         "Trem Floor (%)",                F,  0,     100,    0.01f,  1,     0,     nullptr },
    { "TREM_WAVE",             "Trem Wave",                     C,  0,     0,      0,      1,     0,     kWaves },
    { "TREM_RATE_HZ",          "Trem Rate (Hz)",                F,  0,     1,      0,      1,     0.92506224f, nullptr },
    { "TREM_DIV",              "Trem Division",                 C,  0,     0,      0,      1,     7,     kModDivisions },
    { "TREM_ALT_CLOCK",        "Trem ALT Clock",                B,  0,     0,      0,      1,     0,     nullptr },
    { "VIB_DEPTH_PC",          "Vibrato Mix (%)",               F,  0,     100,    0.01f,  1,     0,     nullptr },
    { "VIB_FX_DEPTH_PC",       "Vibrato Depth (%)",             F,  0,     100,    0.01f,  1,     100,   nullptr },
    { "VIB_SPREAD_PC",         "Vibrato Spread (%)",            F,  0,     100,    0.01f,  1,     0,     nullptr },
    { "VIB_CENTRE_DELAY_MS",   "Vibrato Centre Delay (ms)",     F,  0,     30,     0.01f,  1,     0,     nullptr },
    { "VIB_WAVE",              "Vibrato Wave",                  C,  0,     0,      0,      1,     0,     kWaves },
    { "VIB_RATE_HZ",           "Vibrato Rate (Hz)",             F,  0,     1,      0,      1,     0.92506224f, nullptr },
    { "VIB_DIV",               "Vibrato Division",              C,  0,     0,      0,      1,     4,     kModDivisions },
    { "VIB_ALT_CLOCK",         "Vibrato ALT Clock",             B,  0,     0,      0,      1,     0,     nullptr },
    { "PITCH_CONST_TIME",      "Const-Time Pitch",              B,  0,     0,      0,      1,     1,     nullptr },
    { "PITCH_QUALITY",         "Pitch Quality",                 C,  0,     0,      0,      1,     1,     "LoQ|MidQ|HiQ" },
    { "NUM_TAPS",              "Num Taps",                      I,  1,     24,     1,      1,     2,     nullptr },
    { "CROSSFEED",             "Crossfeed (%)",                 F,  0,     100,    0.01f,  1,     100,   nullptr },
    { "DECAY_END_DB",          "Decay",                         F,  -80,   0,      0.01f,  1,     -24,   nullptr },
    { "REPEATER",              "Repeater",                      I,  1,     16,     1,      1,     2,     nullptr },
    { "REVERSE",               "Reverse",                       B,  0,     0,      0,      1,     0,     nullptr },
};

// Host indexes 561 to 572.
const SingleParam kAnalogParams[] = {
    { "ANA_PROFILE",           "Analog Profile",                C,  0,     0,      0,      1,     0,     "Off|Mastering Tape|Tape to Console|Tube Gear|FET Gear|Tolvessa Tape-Delay" },
    { "ANA_DEV_MODE",          "Analog Dev Mode",               B,  0,     0,      0,      1,     0,     nullptr },
    { "ANA_DRIVE_DB",          "Analog Drive",                  F,  -12,   24,     0.1f,   1,     0,     nullptr },
    { "ANA_BIAS",              "Analog Bias",                   F,  -1,    1,      0.01f,  1,     0,     nullptr },
    { "ANA_KNEE",              "Analog Knee",                   F,  0,     1,      0.01f,  1,     0,     nullptr },
    { "ANA_BUMP_DB",           "Head Bump (dB)",                F,  0,     6,      0.1f,   1,     2,     nullptr },
    { "ANA_XFMR_DB",           "Transformer Reson (dB)",        F,  0,     3,      0.1f,   1,     0,     nullptr },
    { "ANA_BUMP_HZ",           "Head Bump (Hz)",                F,  40,    150,    1,      1,     80,    nullptr },
    { "ANA_LPF_HZ",            "Analog LPF (Hz)",               F,  4000,  20000,  1,      1,     12000, nullptr },
    { "ANA_NOISE_DB",          "Hiss Level (dBFS)",             F,  -90,   -50,    0.1f,   1,     -80,   nullptr },
    { "ANA_FB_DRIVE",          "FB Drive (dB)",                 F,  0,     12,     0.1f,   1,     0,     nullptr },
    { "PGFD_GATE_COUNT",       "PGFD Gate Count",               C,  0,     0,      0,      1,     0,     kGateCounts },
};

// Host indexes 589 and 590.
const SingleParam kTrailingParams[] = {
    { "CHSTRIP_BYPASS",        "Channel Strip Bypass",          B,  0,     0,      0,      1,     1,     nullptr },
    { "PGFD_RETRACE_CYCLE",    "PGFD Retrace Cycle",            B,  0,     0,      0,      1,     0,     nullptr },
};

using ParamList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

void appendSingle (ParamList& list, const SingleParam& p)
{
    const juce::ParameterID pid { p.id, 0 };

    switch (p.kind)
    {
        case Kind::Float:
        {
            juce::NormalisableRange<float> range (p.minValue, p.maxValue, p.step, p.skew);
            auto attributes = juce::AudioParameterFloatAttributes();

            if (juce::String (p.id) == "DECAY_END_DB")
                attributes = attributes.withStringFromValueFunction (decayStringFromValue)
                                       .withValueFromStringFunction (decayValueFromString);

            list.push_back (std::make_unique<juce::AudioParameterFloat> (pid, p.name, range, p.defaultValue, attributes));
            break;
        }
        case Kind::Choice:
        {
            juce::StringArray texts;
            texts.addTokens (p.choices, "|", "");
            list.push_back (std::make_unique<juce::AudioParameterChoice> (pid, p.name, texts, (int) p.defaultValue));
            break;
        }
        case Kind::Bool:
            list.push_back (std::make_unique<juce::AudioParameterBool> (pid, p.name, p.defaultValue > 0.5f));
            break;
        case Kind::Int:
            list.push_back (std::make_unique<juce::AudioParameterInt> (pid, p.name, (int) p.minValue, (int) p.maxValue, (int) p.defaultValue));
            break;
    }
}

void appendFloatFamily (ParamList& list, const char* prefix, const char* baseName, int count,
                        float minValue, float maxValue)
{
    for (int i = 0; i < count; ++i)
        list.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { juce::String (prefix) + juce::String (i), 0 },
            numberedParamName (baseName, i),
            juce::NormalisableRange<float> (minValue, maxValue, 0.01f, 1.0f), 0.0f));
}
} // namespace

juce::String KorvaneDelayAudioProcessor::pgfdChannelGroupParamID (int channelIndex)
{
    const int n = channelIndex < 0 ? 1 : juce::jmin (channelIndex, 15) + 1;
    return "PGFD_CH_GROUP_" + juce::String (n).paddedLeft ('0', 2);
}

juce::String KorvaneDelayAudioProcessor::padParamID (int tap, int channel)
{
    return "PAD_ON_T" + juce::String (tap) + "_C" + juce::String (channel);
}

juce::AudioProcessorValueTreeState::ParameterLayout KorvaneDelayAudioProcessor::createParameterLayout()
{
    ParamList list;
    list.reserve (591);

    for (const auto& p : kLeadingParams)
        appendSingle (list, p);

    appendFloatFamily (list, "CH_GAIN_DB_",     "Ch Gain (dB)",          16, -100.0f, 12.0f);
    appendFloatFamily (list, "TAP_GAIN_DB_",    "Tap Gain (dB)",         24, -100.0f, 12.0f);
    appendFloatFamily (list, "CH_PITCH_SEMI_",  "Ch Pitch (semitones)",  16, -24.0f,  24.0f);
    appendFloatFamily (list, "TAP_PITCH_SEMI_", "Tap Pitch (semitones)", 24, -24.0f,  24.0f);

    const juce::StringArray padChoices { "Off", "Reversed", "Normal" };

    for (int k = 0; k < 16; ++k)
        for (int t = 0; t < 24; ++t)
        {
            const bool onByDefault = (t == 0 && k == 0) || (t == 1 && k == 1);
            list.push_back (std::make_unique<juce::AudioParameterChoice> (
                juce::ParameterID { padParamID (t, k), 0 },
                "Pad T" + juce::String (t + 1) + " Ch" + juce::String (k + 1),
                padChoices, onByDefault ? 2 : 0));
        }

    for (const auto& p : kAnalogParams)
        appendSingle (list, p);

    for (int i = 0; i < 16; ++i)
        list.push_back (std::make_unique<juce::AudioParameterInt> (
            juce::ParameterID { pgfdChannelGroupParamID (i), 0 },
            "PGFD Ch " + juce::String (i + 1).paddedLeft ('0', 2) + " Group", 0, 16, 0));

    for (const auto& p : kTrailingParams)
        appendSingle (list, p);

    return { list.begin(), list.end() };
}
