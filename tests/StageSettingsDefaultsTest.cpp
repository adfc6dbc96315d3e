// A stage's default-constructed Settings stand for a fresh instance before its first block (and in
// the stage tests): each member that mirrors a parameter must hold what the stage's reader reads
// from that parameter's default, or the two drift apart unseen.
// Left out on purpose: the strip's master bypass and the Umbrella limiter's switch, which leave a
// stage made on its own working (the table starts the strip bypassed and the limiter off), and the
// LFOs' `musical` and period, which come from the time mode, an ALT clock and the tempo together.
#include "support/TestHelpers.h"
#include "processor/engine/StageReaders.h"
#include "processor/MainBypass.h"
#include "processor/WetKillFade.h"
#include "processor/PluginProcessor.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace stage_settings_defaults_test
{

using namespace testing_support;

namespace
{
template <typename Settings>
struct Member
{
    const char* name;
    std::function<double (const Settings&)> value;
};

// One row a member; defaults written as decimals in a double may differ from the parameter's
// float in the last bits, which is no split.
template <typename Settings>
void expectDefaultsAsRead (const char* stage, const Settings& read, std::initializer_list<Member<Settings>> members)
{
    const Settings fresh {};

    for (const auto& m : members)
    {
        const double expected = m.value (fresh);
        EXPECT_NEAR (m.value (read), expected, 1.0e-6 * std::max (1.0, std::abs (expected))) << stage << "::Settings::" << m.name;
    }
}

// A member read as a number (arrays by element, enums by value).
#define VALDRIS_MEMBER(access) { #access, [] (const auto& settings) { return (double) (settings.access); } }
#define VALDRIS_ENUM_MEMBER(access) { #access, [] (const auto& settings) { return (double) (int) (settings.access); } }
} // namespace

TEST (StageSettingsDefaults, EqualWhatTheReadersReadFromAFreshInstance)
{
    const auto processor = makeProcessor();
    const StageReaders readers (processor->apvts);

    {
        ChannelStrip::Settings s;
        readers.strip.read (s);
        expectDefaultsAsRead<ChannelStrip::Settings> ("ChannelStrip", s, {
            VALDRIS_MEMBER (gateBypass), VALDRIS_MEMBER (gateRangeDb), VALDRIS_MEMBER (gateThresholdDb),
            VALDRIS_MEMBER (gateReleaseMs), VALDRIS_MEMBER (expander), VALDRIS_MEMBER (gateFastAttack), VALDRIS_MEMBER (eqBypass),
            VALDRIS_MEMBER (eqFreqHz[0]), VALDRIS_MEMBER (eqFreqHz[1]), VALDRIS_MEMBER (eqFreqHz[2]), VALDRIS_MEMBER (eqFreqHz[3]),
            VALDRIS_MEMBER (eqGainDb[0]), VALDRIS_MEMBER (eqGainDb[1]), VALDRIS_MEMBER (eqGainDb[2]), VALDRIS_MEMBER (eqGainDb[3]),
            VALDRIS_MEMBER (eqQ[0]), VALDRIS_MEMBER (eqQ[1]), VALDRIS_MEMBER (eqQ[2]), VALDRIS_MEMBER (eqQ[3]),
            VALDRIS_MEMBER (eqB1Bell), VALDRIS_MEMBER (eqB4Bell), VALDRIS_MEMBER (deEssBypass), VALDRIS_MEMBER (deEssFreqHz),
            VALDRIS_MEMBER (deEssAmountDb), VALDRIS_MEMBER (deEssQ), VALDRIS_MEMBER (deEssSplit) });
    }
    {
        AnalogStage::Settings s;
        readers.analog.read (s);
        expectDefaultsAsRead<AnalogStage::Settings> ("AnalogStage", s, {
            VALDRIS_MEMBER (profile), VALDRIS_MEMBER (devMode), VALDRIS_MEMBER (driveDb), VALDRIS_MEMBER (bias), VALDRIS_MEMBER (knee),
            VALDRIS_MEMBER (bumpHz), VALDRIS_MEMBER (bumpDb), VALDRIS_MEMBER (xfmrDb), VALDRIS_MEMBER (lpfHz), VALDRIS_MEMBER (noiseDb),
            VALDRIS_MEMBER (fbDriveDb) });
    }
    {
        EpoxyCompressor::Settings s;
        readers.dynamics.read (s, EpoxyCompressor::kMaxChannels);
        expectDefaultsAsRead<EpoxyCompressor::Settings> ("EpoxyCompressor", s, {
            VALDRIS_MEMBER (powerOn), VALDRIS_MEMBER (thresholdDb), VALDRIS_MEMBER (makeupDb), VALDRIS_MEMBER (attackMs),
            VALDRIS_MEMBER (releaseMs), VALDRIS_MEMBER (autoRelease), VALDRIS_MEMBER (ratioIndex), VALDRIS_ENUM_MEMBER (linkMode),
            VALDRIS_ENUM_MEMBER (sidechainMode) });
        for (size_t ch = 0; ch < s.groups.size(); ++ch)
            EXPECT_EQ (s.groups[ch], EpoxyCompressor::Settings {}.groups[ch]) << "EpoxyCompressor::Settings::groups[" << ch << "]";
    }
    {
        FeedbackGate::Settings s;
        readers.feedbackGate.read (s);
        expectDefaultsAsRead<FeedbackGate::Settings> ("FeedbackGate", s, {
            VALDRIS_MEMBER (mode), VALDRIS_MEMBER (gateCount), VALDRIS_MEMBER (retrace), VALDRIS_MEMBER (glidePercent), VALDRIS_MEMBER (numTaps) });
        for (size_t ch = 0; ch < s.groups.size(); ++ch)
            EXPECT_EQ (s.groups[ch], FeedbackGate::Settings {}.groups[ch]) << "FeedbackGate::Settings::groups[" << ch << "]";
    }
    {
        ModLfo::Settings mod;
        TremoloLfo::Settings trem;
        VibratoLfo::Settings vib;
        ChorusLfo::Settings chorus;
        readers.modulation.read (120.0, mod, trem, vib, chorus);
        expectDefaultsAsRead<ModLfo::Settings> ("ModLfo", mod, {
            VALDRIS_MEMBER (mixPc), VALDRIS_MEMBER (depthPc), VALDRIS_MEMBER (spreadPc), VALDRIS_MEMBER (centreMs), VALDRIS_MEMBER (rate),
            VALDRIS_MEMBER (wave) });
        expectDefaultsAsRead<TremoloLfo::Settings> ("TremoloLfo", trem, {
            VALDRIS_MEMBER (mixPc), VALDRIS_MEMBER (depthPc), VALDRIS_MEMBER (spreadPc), VALDRIS_MEMBER (floorPc), VALDRIS_MEMBER (rate),
            VALDRIS_MEMBER (wave) });
        expectDefaultsAsRead<VibratoLfo::Settings> ("VibratoLfo", vib, {
            VALDRIS_MEMBER (mixPc), VALDRIS_MEMBER (depthPc), VALDRIS_MEMBER (spreadPc), VALDRIS_MEMBER (centreMs), VALDRIS_MEMBER (rate),
            VALDRIS_MEMBER (wave) });
        expectDefaultsAsRead<ChorusLfo::Settings> ("ChorusLfo", chorus, {
            VALDRIS_MEMBER (mixPc), VALDRIS_MEMBER (rate), VALDRIS_MEMBER (depthPc), VALDRIS_MEMBER (spreadPc), VALDRIS_MEMBER (delayMs) });
    }

    // The switches the block frame hands on as they are.
    EXPECT_EQ (MainBypass::Settings {}.bypassOn, readers.dynamics.mainBypassOn()) << "MainBypass::Settings::bypassOn";
    EXPECT_EQ (WetKillFade::Settings {}.killOn, readers.frame.wetKill.on()) << "WetKillFade::Settings::killOn";
}
} // namespace stage_settings_defaults_test
