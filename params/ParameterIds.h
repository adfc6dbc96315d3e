/*
 * Supplies the text IDs by which parameters are looked up, as character constants for the single
 * ones and as small functions for the families numbered by channel, tap or both. The functions
 * join a prefix constant and an index, so a family's spelling lives in one place. The numbering is
 * not uniform: gains, pitches and pads use 0-based numbers without padding, while channel groups
 * use 1-based numbers with two digits. The header holds texts only; ranges, defaults and
 * registration are not set here.
 */
#pragma once
#include <juce_core/juce_core.h>

// The parameter IDs, declared once. Their texts are what saved states, presets and hosts hold:
// never change a text here, only add. Where a text misnames its parameter, the name here says
// what it holds: the "*_DEPTH_PC" mixes are *MixPc (the depths are the "*_FX_DEPTH_PC" ones), the
// "*_RATE_HZ" rates hold a 0..1 knob position, and "EQ_B1_SHELF" / "EQ_B4_SHELF" switch their band
// to a bell when on.

namespace ParameterIds
{
// Single parameters in host order (indexes 0 to 96).
inline constexpr char delayMs[]              = "DELAY_MS";
// Being inline, each constant is one object shared by all sources that include this header. They
// are plain character arrays, so they need no construction at start-up and can be used in the
// initialisers of other static objects.
inline constexpr char predelayMs[]           = "PREDELAY_MS";
inline constexpr char timeMode[]             = "TIME_MODE";
inline constexpr char syncToHost[]           = "SYNC_TO_HOST";
inline constexpr char bpmManual[]            = "BPM_MANUAL";
inline constexpr char warpSafe[]             = "WARP_SAFE";
inline constexpr char inGainDb[]             = "IN_GAIN_DB";
inline constexpr char outGainDb[]            = "OUT_GAIN_DB";
inline constexpr char meterSrc[]             = "METER_SRC";
inline constexpr char dynPower[]             = "DYN_POWER";
inline constexpr char epoxyThreshDb[]        = "EPOXY_THRESH_DB";
inline constexpr char epoxyMakeupDb[]        = "EPOXY_MAKEUP_DB";
inline constexpr char epoxyAttackMs[]        = "EPOXY_ATTACK_MS";
inline constexpr char epoxyReleaseMs[]       = "EPOXY_RELEASE_MS";
inline constexpr char epoxyAutoRel[]         = "EPOXY_AUTO_REL";
inline constexpr char epoxyRatio[]           = "EPOXY_RATIO";
inline constexpr char epoxyLinkMode[]        = "EPOXY_LINK_MODE";
inline constexpr char epoxyScMode[]          = "EPOXY_SC_MODE";
inline constexpr char umbrellaEnable[]       = "UMBRELLA_ENABLE";
inline constexpr char gateBypass[]           = "GATE_BYPASS";
inline constexpr char gateRange[]            = "GATE_RANGE";
inline constexpr char gateThreshold[]        = "GATE_THRESHOLD";
inline constexpr char gateRelease[]          = "GATE_RELEASE";
inline constexpr char expander[]             = "EXPANDER";
inline constexpr char gateFastattk[]         = "GATE_FASTATTK";
inline constexpr char eqBypass[]             = "EQ_BYPASS";
inline constexpr char eqB1Freq[]             = "EQ_B1_FREQ";
inline constexpr char eqB1Gain[]             = "EQ_B1_GAIN";
inline constexpr char eqB1Q[]                = "EQ_B1_Q";
inline constexpr char eqB1Bell[]             = "EQ_B1_SHELF";
inline constexpr char eqB2Freq[]             = "EQ_B2_FREQ";
inline constexpr char eqB2Gain[]             = "EQ_B2_GAIN";
inline constexpr char eqB2Q[]                = "EQ_B2_Q";
inline constexpr char eqB3Freq[]             = "EQ_B3_FREQ";
inline constexpr char eqB3Gain[]             = "EQ_B3_GAIN";
inline constexpr char eqB3Q[]                = "EQ_B3_Q";
inline constexpr char eqB4Freq[]             = "EQ_B4_FREQ";
inline constexpr char eqB4Gain[]             = "EQ_B4_GAIN";
inline constexpr char eqB4Q[]                = "EQ_B4_Q";
inline constexpr char eqB4Bell[]             = "EQ_B4_SHELF";
inline constexpr char deessBypass[]          = "DEESS_BYPASS";
inline constexpr char deessFreq[]            = "DEESS_FREQ";
inline constexpr char deessAmount[]          = "DEESS_AMOUNT";
inline constexpr char deessQ[]               = "DEESS_Q";
inline constexpr char deessShelf[]           = "DEESS_SHELF";
inline constexpr char noteDivision[]         = "NOTE_DIVISION";
inline constexpr char predelayDiv[]          = "PREDELAY_DIV";
inline constexpr char predelayAltClock[]     = "PREDELAY_ALT_CLOCK";
inline constexpr char feedback[]             = "FEEDBACK";
// Written in lower case, unlike its neighbours. The text has to match exactly, so it must not be
// tidied to upper case; the same goes for "bypass_main" below.
inline constexpr char fbGateMode[]           = "fb_gate_mode";
inline constexpr char pgfdGlide[]            = "PGFD_GLIDE";
inline constexpr char mix[]                  = "MIX";
inline constexpr char wetkill[]              = "WETKILL";
inline constexpr char drykill[]              = "DRYKILL";
inline constexpr char bypassMain[]           = "bypass_main";
inline constexpr char delayBp[]              = "DELAY_BP";
inline constexpr char hpfHz[]                = "HPF_HZ";
inline constexpr char lpfHz[]                = "LPF_HZ";
inline constexpr char hpfSlope[]             = "HPF_SLOPE";
inline constexpr char lpfSlope[]             = "LPF_SLOPE";
inline constexpr char modMixPc[]             = "MOD_DEPTH_PC";
inline constexpr char modRate[]              = "MOD_RATE_HZ";
inline constexpr char modFxDepthPc[]         = "MOD_FX_DEPTH_PC";
inline constexpr char modSpreadPc[]          = "MOD_SPREAD_PC";
inline constexpr char modCentreDelayMs[]     = "MOD_CENTRE_DELAY_MS";
inline constexpr char modWave[]              = "MOD_WAVE";
inline constexpr char fxsel1[]               = "FXSEL1";
inline constexpr char fxsel2[]               = "FXSEL2";
inline constexpr char chorusMixPc[]          = "CHORUS_DEPTH_PC";
inline constexpr char chorusRate[]           = "CHORUS_RATE_HZ";
// The chorus breaks the naming pattern of the other effects: its depth text is
// "CHORUS_MOD_DEPTH_PC", not an "_FX_DEPTH_PC" one. Building effect IDs from a common suffix would
// therefore miss it.
inline constexpr char chorusModDepthPc[]     = "CHORUS_MOD_DEPTH_PC";
inline constexpr char chorusSpreadPc[]       = "CHORUS_SPREAD_PC";
inline constexpr char chorusDelayMs[]        = "CHORUS_DELAY_MS";
inline constexpr char chorusWave[]           = "CHORUS_WAVE";
inline constexpr char tremMixPc[]            = "TREM_DEPTH_PC";
inline constexpr char tremFxDepthPc[]        = "TREM_FX_DEPTH_PC";
inline constexpr char tremSpreadPc[]         = "TREM_SPREAD_PC";
inline constexpr char tremFloorPc[]          = "TREM_FLOOR_PC";
inline constexpr char tremWave[]             = "TREM_WAVE";
inline constexpr char tremRate[]             = "TREM_RATE_HZ";
inline constexpr char tremDiv[]              = "TREM_DIV";
inline constexpr char tremAltClock[]         = "TREM_ALT_CLOCK";
inline constexpr char vibMixPc[]             = "VIB_DEPTH_PC";
inline constexpr char vibFxDepthPc[]         = "VIB_FX_DEPTH_PC";
inline constexpr char vibSpreadPc[]          = "VIB_SPREAD_PC";
inline constexpr char vibCentreDelayMs[]     = "VIB_CENTRE_DELAY_MS";
inline constexpr char vibWave[]              = "VIB_WAVE";
inline constexpr char vibRate[]              = "VIB_RATE_HZ";
inline constexpr char vibDiv[]               = "VIB_DIV";
inline constexpr char vibAltClock[]          = "VIB_ALT_CLOCK";
inline constexpr char pitchConstTime[]       = "PITCH_CONST_TIME";
inline constexpr char pitchQuality[]         = "PITCH_QUALITY";
inline constexpr char numTaps[]              = "NUM_TAPS";
inline constexpr char crossfeed[]            = "CROSSFEED";
inline constexpr char decayEndDb[]           = "DECAY_END_DB";
inline constexpr char repeater[]             = "REPEATER";
// The last of the 97 single parameters, index 96. An index can be counted from delayMs at 0, but
// the order of these lines only mirrors the host order and does not create it.
inline constexpr char reverse[]              = "REVERSE";

// Analog parameters (indexes 561 to 572).
inline constexpr char anaProfile[]           = "ANA_PROFILE";
inline constexpr char anaDevMode[]           = "ANA_DEV_MODE";
inline constexpr char anaDriveDb[]           = "ANA_DRIVE_DB";
inline constexpr char anaBias[]              = "ANA_BIAS";
inline constexpr char anaKnee[]              = "ANA_KNEE";
inline constexpr char anaBumpDb[]            = "ANA_BUMP_DB";
inline constexpr char anaXfmrDb[]            = "ANA_XFMR_DB";
inline constexpr char anaBumpHz[]            = "ANA_BUMP_HZ";
inline constexpr char anaLpfHz[]             = "ANA_LPF_HZ";
inline constexpr char anaNoiseDb[]           = "ANA_NOISE_DB";
inline constexpr char anaFbDrive[]           = "ANA_FB_DRIVE";
// Listed with the analog block because its index is 572, the last of that range, although its text
// starts with PGFD_. Its relatives are elsewhere: pgfdGlide is index 50 and pgfdRetraceCycle is
// 590.
inline constexpr char pgfdGateCount[]        = "PGFD_GATE_COUNT";

// Trailing parameters (indexes 589 and 590).
inline constexpr char chstripBypass[]        = "CHSTRIP_BYPASS";
inline constexpr char pgfdRetraceCycle[]     = "PGFD_RETRACE_CYCLE";

// Indexed families: the text is the prefix followed by the index.
inline constexpr char chGainDbPrefix[]     = "CH_GAIN_DB_";     // channel 0..15
// The closing underscore belongs to the prefix, so the index is appended directly: tap 7 gives
// "TAP_GAIN_DB_7".
inline constexpr char tapGainDbPrefix[]    = "TAP_GAIN_DB_";    // tap 0..23
inline constexpr char chPitchSemiPrefix[]  = "CH_PITCH_SEMI_";  // channel 0..15
inline constexpr char tapPitchSemiPrefix[] = "TAP_PITCH_SEMI_"; // tap 0..23
// The one family here that counts from 1 and pads its number, so it needs its own function below
// rather than a plain join.
inline constexpr char pgfdChGroupPrefix[]  = "PGFD_CH_GROUP_";  // two digits, 01..16

// Pads: padOnPrefix, the tap (0..23), padOnChannelMark, the channel (0..15).
inline constexpr char padOnPrefix[]      = "PAD_ON_T";
// Keeps the two unpadded numbers apart. Without it, tap 1 with channel 12 and tap 11 with channel
// 2 would both end in 112.
inline constexpr char padOnChannelMark[]     = "_C";

// This function and the next four do not check their index. A channel of 16 gives "CH_GAIN_DB_16",
// which lies outside the family's 0..15, so callers must keep to the ranges noted at the prefixes.
inline juce::String chGainDb (int channel)   { return chGainDbPrefix + juce::String (channel); }
inline juce::String tapGainDb (int tap)      { return tapGainDbPrefix + juce::String (tap); }
inline juce::String chPitchSemi (int channel) { return chPitchSemiPrefix + juce::String (channel); }
inline juce::String tapPitchSemi (int tap)   { return tapPitchSemiPrefix + juce::String (tap); }

// The tap comes first: padOn (3, 12) gives "PAD_ON_T3_C12". Swapped arguments still form a valid
// ID when both are below 16, so such a mistake selects another pad without any sign of it. The
// ranges allow 24 * 16 = 384 pads.
inline juce::String padOn (int tap, int channel)
{
    return padOnPrefix + juce::String (tap) + padOnChannelMark + juce::String (channel);
}

/** Channel group of a 0-based channel; out-of-range indexes clamp to the first or last. */
inline juce::String pgfdChGroup (int channelIndex)
{
    // Clamps and shifts to 1-based in one step: 0 gives 1, 15 gives 16, and 40 also gives 16.
    // Negative values need the separate test, since the minimum alone would turn -1 into 0, a
    // group that does not exist.
    const int n = channelIndex < 0 ? 1 : juce::jmin (channelIndex, 15) + 1;
    // The padding is part of the stored text: channel index 0 gives "PGFD_CH_GROUP_01", and an
    // unpadded 1 would not match it.
    return pgfdChGroupPrefix + juce::String (n).paddedLeft ('0', 2);
}
} // namespace ParameterIds
