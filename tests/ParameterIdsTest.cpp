// The parameter IDs are the texts that saved states, presets and hosts hold: these tables pin
// every declared name to its exact stored text, and the host catalogue to the declared set.
#include "support/TestHelpers.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <set>

namespace parameter_ids_test
{

namespace
{
// Pairs what the code declares with a text typed out by hand. Producing one side from the other
// would make the check compare a value with itself.
struct PinnedId
{
    // An owning string, so an entry can hold what a builder such as padOn returns as well as a
    // constant. The stored side only points at a literal, which lives as long as the program.
    juce::String declared;
    const char* stored;
};

// The stored text cannot be worked out from the declared name: eqB1Bell holds "EQ_B1_SHELF",
// modMixPc holds "MOD_DEPTH_PC", and fbGateMode and bypassMain are in lower case. Renaming the C++
// side is harmless, but editing a text cuts off whatever was saved under it. declaredIdSet also
// reads this table, so a new single parameter needs an entry here or it is reported as a host
// parameter without a declared name.
const PinnedId kSingleIds[] = {
    { ParameterIds::delayMs,          "DELAY_MS" },
    { ParameterIds::predelayMs,       "PREDELAY_MS" },
    { ParameterIds::timeMode,         "TIME_MODE" },
    { ParameterIds::syncToHost,       "SYNC_TO_HOST" },
    { ParameterIds::bpmManual,        "BPM_MANUAL" },
    { ParameterIds::warpSafe,         "WARP_SAFE" },
    { ParameterIds::inGainDb,         "IN_GAIN_DB" },
    { ParameterIds::outGainDb,        "OUT_GAIN_DB" },
    { ParameterIds::meterSrc,         "METER_SRC" },
    { ParameterIds::dynPower,         "DYN_POWER" },
    { ParameterIds::epoxyThreshDb,    "EPOXY_THRESH_DB" },
    { ParameterIds::epoxyMakeupDb,    "EPOXY_MAKEUP_DB" },
    { ParameterIds::epoxyAttackMs,    "EPOXY_ATTACK_MS" },
    { ParameterIds::epoxyReleaseMs,   "EPOXY_RELEASE_MS" },
    { ParameterIds::epoxyAutoRel,     "EPOXY_AUTO_REL" },
    { ParameterIds::epoxyRatio,       "EPOXY_RATIO" },
    { ParameterIds::epoxyLinkMode,    "EPOXY_LINK_MODE" },
    { ParameterIds::epoxyScMode,      "EPOXY_SC_MODE" },
    { ParameterIds::umbrellaEnable,   "UMBRELLA_ENABLE" },
    { ParameterIds::gateBypass,       "GATE_BYPASS" },
    { ParameterIds::gateRange,        "GATE_RANGE" },
    { ParameterIds::gateThreshold,    "GATE_THRESHOLD" },
    { ParameterIds::gateRelease,      "GATE_RELEASE" },
    { ParameterIds::expander,         "EXPANDER" },
    { ParameterIds::gateFastattk,     "GATE_FASTATTK" },
    { ParameterIds::eqBypass,         "EQ_BYPASS" },
    { ParameterIds::eqB1Freq,         "EQ_B1_FREQ" },
    { ParameterIds::eqB1Gain,         "EQ_B1_GAIN" },
    { ParameterIds::eqB1Q,            "EQ_B1_Q" },
    { ParameterIds::eqB1Bell,        "EQ_B1_SHELF" },
    { ParameterIds::eqB2Freq,         "EQ_B2_FREQ" },
    { ParameterIds::eqB2Gain,         "EQ_B2_GAIN" },
    { ParameterIds::eqB2Q,            "EQ_B2_Q" },
    { ParameterIds::eqB3Freq,         "EQ_B3_FREQ" },
    { ParameterIds::eqB3Gain,         "EQ_B3_GAIN" },
    { ParameterIds::eqB3Q,            "EQ_B3_Q" },
    { ParameterIds::eqB4Freq,         "EQ_B4_FREQ" },
    { ParameterIds::eqB4Gain,         "EQ_B4_GAIN" },
    { ParameterIds::eqB4Q,            "EQ_B4_Q" },
    { ParameterIds::eqB4Bell,        "EQ_B4_SHELF" },
    { ParameterIds::deessBypass,      "DEESS_BYPASS" },
    { ParameterIds::deessFreq,        "DEESS_FREQ" },
    { ParameterIds::deessAmount,      "DEESS_AMOUNT" },
    { ParameterIds::deessQ,           "DEESS_Q" },
    { ParameterIds::deessShelf,       "DEESS_SHELF" },
    { ParameterIds::noteDivision,     "NOTE_DIVISION" },
    { ParameterIds::predelayDiv,      "PREDELAY_DIV" },
    { ParameterIds::predelayAltClock, "PREDELAY_ALT_CLOCK" },
    { ParameterIds::feedback,         "FEEDBACK" },
    { ParameterIds::fbGateMode,       "fb_gate_mode" },
    { ParameterIds::pgfdGlide,        "PGFD_GLIDE" },
    { ParameterIds::mix,              "MIX" },
    { ParameterIds::wetkill,          "WETKILL" },
    { ParameterIds::drykill,          "DRYKILL" },
    { ParameterIds::bypassMain,       "bypass_main" },
    { ParameterIds::delayBp,          "DELAY_BP" },
    { ParameterIds::hpfHz,            "HPF_HZ" },
    { ParameterIds::lpfHz,            "LPF_HZ" },
    { ParameterIds::hpfSlope,         "HPF_SLOPE" },
    { ParameterIds::lpfSlope,         "LPF_SLOPE" },
    { ParameterIds::modMixPc,       "MOD_DEPTH_PC" },
    { ParameterIds::modRate,        "MOD_RATE_HZ" },
    { ParameterIds::modFxDepthPc,     "MOD_FX_DEPTH_PC" },
    { ParameterIds::modSpreadPc,      "MOD_SPREAD_PC" },
    { ParameterIds::modCentreDelayMs, "MOD_CENTRE_DELAY_MS" },
    { ParameterIds::modWave,          "MOD_WAVE" },
    { ParameterIds::fxsel1,           "FXSEL1" },
    { ParameterIds::fxsel2,           "FXSEL2" },
    { ParameterIds::chorusMixPc,    "CHORUS_DEPTH_PC" },
    { ParameterIds::chorusRate,     "CHORUS_RATE_HZ" },
    { ParameterIds::chorusModDepthPc, "CHORUS_MOD_DEPTH_PC" },
    { ParameterIds::chorusSpreadPc,   "CHORUS_SPREAD_PC" },
    { ParameterIds::chorusDelayMs,    "CHORUS_DELAY_MS" },
    { ParameterIds::chorusWave,       "CHORUS_WAVE" },
    { ParameterIds::tremMixPc,      "TREM_DEPTH_PC" },
    { ParameterIds::tremFxDepthPc,    "TREM_FX_DEPTH_PC" },
    { ParameterIds::tremSpreadPc,     "TREM_SPREAD_PC" },
    { ParameterIds::tremFloorPc,      "TREM_FLOOR_PC" },
    { ParameterIds::tremWave,         "TREM_WAVE" },
    { ParameterIds::tremRate,       "TREM_RATE_HZ" },
    { ParameterIds::tremDiv,          "TREM_DIV" },
    { ParameterIds::tremAltClock,     "TREM_ALT_CLOCK" },
    { ParameterIds::vibMixPc,       "VIB_DEPTH_PC" },
    { ParameterIds::vibFxDepthPc,     "VIB_FX_DEPTH_PC" },
    { ParameterIds::vibSpreadPc,      "VIB_SPREAD_PC" },
    { ParameterIds::vibCentreDelayMs, "VIB_CENTRE_DELAY_MS" },
    { ParameterIds::vibWave,          "VIB_WAVE" },
    { ParameterIds::vibRate,        "VIB_RATE_HZ" },
    { ParameterIds::vibDiv,           "VIB_DIV" },
    { ParameterIds::vibAltClock,      "VIB_ALT_CLOCK" },
    { ParameterIds::pitchConstTime,   "PITCH_CONST_TIME" },
    { ParameterIds::pitchQuality,     "PITCH_QUALITY" },
    { ParameterIds::numTaps,          "NUM_TAPS" },
    { ParameterIds::crossfeed,        "CROSSFEED" },
    { ParameterIds::decayEndDb,       "DECAY_END_DB" },
    { ParameterIds::repeater,         "REPEATER" },
    { ParameterIds::reverse,          "REVERSE" },
    { ParameterIds::anaProfile,       "ANA_PROFILE" },
    { ParameterIds::anaDevMode,       "ANA_DEV_MODE" },
    { ParameterIds::anaDriveDb,       "ANA_DRIVE_DB" },
    { ParameterIds::anaBias,          "ANA_BIAS" },
    { ParameterIds::anaKnee,          "ANA_KNEE" },
    { ParameterIds::anaBumpDb,        "ANA_BUMP_DB" },
    { ParameterIds::anaXfmrDb,        "ANA_XFMR_DB" },
    { ParameterIds::anaBumpHz,        "ANA_BUMP_HZ" },
    { ParameterIds::anaLpfHz,         "ANA_LPF_HZ" },
    { ParameterIds::anaNoiseDb,       "ANA_NOISE_DB" },
    { ParameterIds::anaFbDrive,       "ANA_FB_DRIVE" },
    { ParameterIds::pgfdGateCount,    "PGFD_GATE_COUNT" },
    { ParameterIds::chstripBypass,    "CHSTRIP_BYPASS" },
    { ParameterIds::pgfdRetraceCycle, "PGFD_RETRACE_CYCLE" },
};

// The families as their builders spell them, at both ends of each index range.
std::vector<PinnedId> familyIds()
{
    // Channel, tap and pad numbers count from 0 without padding, while the channel groups count
    // from 1 with two digits and clamp their index: -1 gives "01" and 40 gives "16". Pads with
    // unequal numbers, such as (7, 12), show that the tap comes before the channel. The closing
    // entries are prefixes and the mark between a pad's two numbers, not whole IDs, so
    // declaredIdSet leaves them out.
    return {
        { ParameterIds::chGainDb (0),       "CH_GAIN_DB_0" },       { ParameterIds::chGainDb (15),      "CH_GAIN_DB_15" },
        { ParameterIds::tapGainDb (0),      "TAP_GAIN_DB_0" },      { ParameterIds::tapGainDb (23),     "TAP_GAIN_DB_23" },
        { ParameterIds::chPitchSemi (0),    "CH_PITCH_SEMI_0" },    { ParameterIds::chPitchSemi (15),   "CH_PITCH_SEMI_15" },
        { ParameterIds::tapPitchSemi (0),   "TAP_PITCH_SEMI_0" },   { ParameterIds::tapPitchSemi (23),  "TAP_PITCH_SEMI_23" },
        { ParameterIds::padOn (0, 0),       "PAD_ON_T0_C0" },       { ParameterIds::padOn (23, 15),     "PAD_ON_T23_C15" },
        { ParameterIds::padOn (7, 12),      "PAD_ON_T7_C12" },
        { ParameterIds::pgfdChGroup (0),    "PGFD_CH_GROUP_01" },   { ParameterIds::pgfdChGroup (15),   "PGFD_CH_GROUP_16" },
        { ParameterIds::pgfdChGroup (-1),   "PGFD_CH_GROUP_01" },   { ParameterIds::pgfdChGroup (40),   "PGFD_CH_GROUP_16" },
        { ParameterIds::chGainDbPrefix,     "CH_GAIN_DB_" },        { ParameterIds::tapGainDbPrefix,    "TAP_GAIN_DB_" },
        { ParameterIds::chPitchSemiPrefix,  "CH_PITCH_SEMI_" },     { ParameterIds::tapPitchSemiPrefix, "TAP_PITCH_SEMI_" },
        { ParameterIds::pgfdChGroupPrefix,  "PGFD_CH_GROUP_" },     { ParameterIds::padOnPrefix,        "PAD_ON_T" },
        { ParameterIds::padOnChannelMark,   "_C" },
    };
}

// Every ID the declarations can produce: the single names plus each family over its range.
std::set<juce::String> declaredIdSet()
{
    // The sum is 111 single names, 16 x 3 channel IDs, 24 x 2 tap IDs and 24 x 16 pads, 591 in
    // all. A set silently merges equal texts, so two declarations sharing one ID would make it
    // smaller.
    std::set<juce::String> ids;
    for (const auto& p : kSingleIds)
        ids.insert (p.declared);
    // The bound has to match the real channel count. Going further would not show for the groups,
    // since pgfdChGroup clamps and index 16 would only repeat "PGFD_CH_GROUP_16", but the gain and
    // pitch families would gain IDs that no host parameter has.
    for (int i = 0; i < 16; ++i)
    {
        ids.insert (ParameterIds::chGainDb (i));
        ids.insert (ParameterIds::chPitchSemi (i));
        ids.insert (ParameterIds::pgfdChGroup (i));
    }
    // Each tap adds 18 IDs, its gain, its pitch and one pad per channel, which makes 432 over the
    // 24 taps.
    for (int t = 0; t < 24; ++t)
    {
        ids.insert (ParameterIds::tapGainDb (t));
        ids.insert (ParameterIds::tapPitchSemi (t));
        for (int k = 0; k < 16; ++k)
            ids.insert (ParameterIds::padOn (t, k));
    }
    return ids;
}
} // namespace

// The catalogue tests use the suite name ParameterIds too. GoogleTest wants one fixture class per
// suite, so both places have to stay plain TEST.
TEST (ParameterIds, EveryDeclaredNameHoldsItsStoredText)
{
    // EXPECT lets the loop go on after a mismatch, so one run lists all the texts that differ
    // rather than the first.
    for (const auto& p : kSingleIds)
        EXPECT_EQ (p.declared, juce::String (p.stored));

    for (const auto& p : familyIds())
        EXPECT_EQ (p.declared, juce::String (p.stored));
}

// Comparing sizes alone would not do: an ID renamed on one side leaves both sets at the same size,
// yet it fails once in each of the two loops below, as the new text and as the old one.
TEST (ParameterIds, TheHostCatalogueAndTheDeclarationsAgreeBothWays)
{
    const auto processor = testing_support::makeProcessor();
    const auto declared = declaredIdSet();

    std::set<juce::String> hosted;
    // A parameter class that carries no ID is passed over here. It does not go unnoticed, because
    // hosted then ends up smaller than the parameter list.
    for (auto* p : processor->getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            hosted.insert (withId->paramID);

    // The set keeps one copy of a repeated ID: two parameters sharing a text among 591 would leave
    // 590 entries. This has to be checked apart, since the loops below see only the merged set.
    EXPECT_EQ (hosted.size(), (size_t) processor->getParameters().size()) << "IDs repeat in the catalogue";

    // Catches a parameter added to the processor but missing from the tables or loops above; count
    // on a set is either 0 or 1.
    for (const auto& id : hosted)
        EXPECT_EQ (declared.count (id), 1u) << id << " is a host parameter without a declared name";
    // Catches the opposite case, a name that is still declared after its parameter was dropped or
    // given another text.
    for (const auto& id : declared)
        EXPECT_EQ (hosted.count (id), 1u) << id << " is declared but no host parameter";
}
} // namespace parameter_ids_test
