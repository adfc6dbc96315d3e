/*
 * Holds compile-time names for the gate, EQ, de-esser, ANA and bypass parameters, with no
 * functions or mutable state. Panels refer to a constant instead of repeating the literal, so a
 * misspelt constant name stops the build, whereas a misspelt literal would compile.
 */
#pragma once

// The parameter IDs the ui/ panels name. ui/ may not include processor/, where the IDs are
// declared: these are copies under the same names, and tests/check_param_ids.py fails when one
// differs from its declaration.

namespace UiParameterIds
{
// These are char arrays, so == between one and another string pointer compares addresses, not
// text; convert to juce::String to compare contents. sizeof also counts the terminating zero:
// "EQ_B1_Q" has 7 characters but occupies 8 bytes.
inline constexpr char gateBypass[]           = "GATE_BYPASS";
inline constexpr char gateRange[]            = "GATE_RANGE";
inline constexpr char gateThreshold[]        = "GATE_THRESHOLD";
inline constexpr char gateRelease[]          = "GATE_RELEASE";
// Listed among the gate IDs but without their GATE_ prefix, so a search by prefix misses it.
inline constexpr char expander[]             = "EXPANDER";
inline constexpr char gateFastattk[]         = "GATE_FASTATTK";
inline constexpr char eqBypass[]             = "EQ_BYPASS";
inline constexpr char eqB1Freq[]             = "EQ_B1_FREQ";
inline constexpr char eqB1Gain[]             = "EQ_B1_GAIN";
inline constexpr char eqB1Q[]                = "EQ_B1_Q";
// Of the four bands, 1 and 4 have a shelf ID; a loop that builds IDs by band number must skip it
// for 2 and 3.
inline constexpr char eqB1Shelf[]            = "EQ_B1_SHELF";
inline constexpr char eqB2Freq[]             = "EQ_B2_FREQ";
inline constexpr char eqB2Gain[]             = "EQ_B2_GAIN";
inline constexpr char eqB2Q[]                = "EQ_B2_Q";
inline constexpr char eqB3Freq[]             = "EQ_B3_FREQ";
inline constexpr char eqB3Gain[]             = "EQ_B3_GAIN";
inline constexpr char eqB3Q[]                = "EQ_B3_Q";
inline constexpr char eqB4Freq[]             = "EQ_B4_FREQ";
inline constexpr char eqB4Gain[]             = "EQ_B4_GAIN";
inline constexpr char eqB4Q[]                = "EQ_B4_Q";
inline constexpr char eqB4Shelf[]            = "EQ_B4_SHELF";
inline constexpr char deessBypass[]          = "DEESS_BYPASS";
inline constexpr char deessFreq[]            = "DEESS_FREQ";
inline constexpr char deessAmount[]          = "DEESS_AMOUNT";
inline constexpr char deessQ[]               = "DEESS_Q";
inline constexpr char deessShelf[]           = "DEESS_SHELF";
// Lower case, unlike the other IDs here; an exact comparison with "BYPASS_MAIN" fails.
inline constexpr char bypassMain[]           = "bypass_main";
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
inline constexpr char chstripBypass[]        = "CHSTRIP_BYPASS";
} // namespace UiParameterIds
