#include "processor/engine/StageReaders.h"
#include "processor/engine/RenderEngine.h"
#include "processor/PluginProcessor.h"
#include <utility>

using ParameterReads::indexOf;
using ParameterReads::Raw;

namespace
{
template <typename IdOf, std::size_t... I>
std::array<Raw, sizeof...(I)> rawArray (juce::AudioProcessorValueTreeState& state, IdOf&& idOf, std::index_sequence<I...>)
{
    return { Raw (state, idOf ((int) I))... };
}

template <std::size_t N, typename IdOf>
std::array<Raw, N> rawArray (juce::AudioProcessorValueTreeState& state, IdOf&& idOf)
{
    return rawArray (state, idOf, std::make_index_sequence<N>());
}

juce::String eqBandID (int band, const char* suffix)
{
    return "EQ_B" + juce::String (band + 1) + "_" + suffix;
}
} // namespace

//==============================================================================
FrameReader::FrameReader (juce::AudioProcessorValueTreeState& s)
    : inGainDb (s, "IN_GAIN_DB"), outGainDb (s, "OUT_GAIN_DB"), feedback (s, "FEEDBACK"), wetKill (s, "WETKILL"),
      dryKill (s, "DRYKILL"), delayBypass (s, "DELAY_BP"), timeMode (s, "TIME_MODE"), noteDivision (s, "NOTE_DIVISION"),
      delayMs (s, "DELAY_MS"), preDelayMs (s, "PREDELAY_MS"), preDelayDivision (s, "PREDELAY_DIV"),
      preDelayAltClock (s, "PREDELAY_ALT_CLOCK"), bpmManual (s, "BPM_MANUAL"), syncToHost (s, "SYNC_TO_HOST"),
      numTaps (s, "NUM_TAPS"), repeater (s, "REPEATER"), decayEndDb (s, "DECAY_END_DB"), reverse (s, "REVERSE"),
      mix (s, "MIX"), crossfeed (s, "CROSSFEED")
{
}

//==============================================================================
ModulationReader::ModulationReader (juce::AudioProcessorValueTreeState& s)
    : modMix (s, "MOD_DEPTH_PC"), modDepth (s, "MOD_FX_DEPTH_PC"), modSpread (s, "MOD_SPREAD_PC"),
      modCentre (s, "MOD_CENTRE_DELAY_MS"), modWave (s, "MOD_WAVE"), modRate (s, "MOD_RATE_HZ"),
      tremMix (s, "TREM_DEPTH_PC"), tremDepth (s, "TREM_FX_DEPTH_PC"), tremSpread (s, "TREM_SPREAD_PC"),
      tremFloor (s, "TREM_FLOOR_PC"), tremWave (s, "TREM_WAVE"), tremRate (s, "TREM_RATE_HZ"), tremDiv (s, "TREM_DIV"),
      tremAlt (s, "TREM_ALT_CLOCK"),
      vibMix (s, "VIB_DEPTH_PC"), vibDepth (s, "VIB_FX_DEPTH_PC"), vibSpread (s, "VIB_SPREAD_PC"),
      vibCentre (s, "VIB_CENTRE_DELAY_MS"), vibWave (s, "VIB_WAVE"), vibRate (s, "VIB_RATE_HZ"), vibDiv (s, "VIB_DIV"),
      vibAlt (s, "VIB_ALT_CLOCK"),
      chorusMix (s, "CHORUS_DEPTH_PC"), chorusRate (s, "CHORUS_RATE_HZ"), chorusDepth (s, "CHORUS_MOD_DEPTH_PC"),
      chorusSpread (s, "CHORUS_SPREAD_PC"), chorusDelay (s, "CHORUS_DELAY_MS"), chorusWaveParam (s, "CHORUS_WAVE"),
      timeMode (s, "TIME_MODE")
{
}

void ModulationReader::read (double tempo, ModLfo::Settings& mod, TremoloLfo::Settings& trem, VibratoLfo::Settings& vib,
                             ChorusLfo::Settings& chorus) const noexcept
{
    const bool musicalTime = timeMode.index (1) != 0;

    mod.mixPc = (double) modMix.get();
    mod.depthPc = (double) modDepth.get();
    mod.spreadPc = (double) modSpread.get();
    mod.centreMs = (double) modCentre.get();
    mod.rate = (double) modRate.get();
    mod.wave = modWave.index (1);

    trem.mixPc = (double) tremMix.get();
    trem.depthPc = (double) tremDepth.get();
    trem.spreadPc = (double) tremSpread.get();
    trem.floorPc = (double) tremFloor.get();
    trem.rate = (double) tremRate.get();
    trem.wave = tremWave.index (1);
    trem.musical = musicalTime != tremAlt.on();   // the ALT clock picks the other time base
    trem.periodSeconds = RenderEngine::tremDivisionToSeconds (tremDiv.index (19), tempo);

    vib.mixPc = (double) vibMix.get();
    vib.depthPc = (double) vibDepth.get();
    vib.spreadPc = (double) vibSpread.get();
    vib.centreMs = (double) vibCentre.get();
    vib.rate = (double) vibRate.get();
    vib.wave = vibWave.index (1);
    vib.musical = musicalTime != vibAlt.on();
    vib.periodSeconds = RenderEngine::tremDivisionToSeconds (vibDiv.index (19), tempo);

    chorus.mixPc = (double) chorusMix.get();
    chorus.rate = (double) chorusRate.get();
    chorus.depthPc = (double) chorusDepth.get();
    chorus.spreadPc = (double) chorusSpread.get();
    chorus.delayMs = (double) chorusDelay.get();
}

//==============================================================================
ChannelStripReader::ChannelStripReader (juce::AudioProcessorValueTreeState& s)
    : stripBypass (s, "CHSTRIP_BYPASS"), gateBypass (s, "GATE_BYPASS"), gateRange (s, "GATE_RANGE"),
      gateThreshold (s, "GATE_THRESHOLD"), gateRelease (s, "GATE_RELEASE"), expander (s, "EXPANDER"),
      gateFastAttack (s, "GATE_FASTATTK"), eqBypass (s, "EQ_BYPASS"),
      eqFreq (rawArray<4> (s, [] (int b) { return eqBandID (b, "FREQ"); })),
      eqGain (rawArray<4> (s, [] (int b) { return eqBandID (b, "GAIN"); })),
      eqQ (rawArray<4> (s, [] (int b) { return eqBandID (b, "Q"); })),
      eqB1Shelf (s, "EQ_B1_SHELF"), eqB4Shelf (s, "EQ_B4_SHELF"), deEssBypass (s, "DEESS_BYPASS"),
      deEssFreq (s, "DEESS_FREQ"), deEssAmount (s, "DEESS_AMOUNT"), deEssQ (s, "DEESS_Q"), deEssShelf (s, "DEESS_SHELF")
{
}

void ChannelStripReader::read (ChannelStrip::Settings& s) const noexcept
{
    s.stripBypass = stripBypass.get();
    s.gateBypass = gateBypass.get();
    s.gateRangeDb = gateRange.get();
    s.gateThresholdDb = gateThreshold.get();
    s.gateReleaseMs = gateRelease.get();
    s.expander = expander.get();
    s.gateFastAttack = gateFastAttack.get();
    s.eqBypass = eqBypass.get();

    for (size_t band = 0; band < 4; ++band)
    {
        s.eqFreqHz[band] = eqFreq[band].get();
        s.eqGainDb[band] = eqGain[band].get();
        s.eqQ[band] = eqQ[band].get();
    }

    s.eqB1Bell = eqB1Shelf.get();
    s.eqB4Bell = eqB4Shelf.get();
    s.deEssBypass = deEssBypass.get();
    s.deEssFreqHz = deEssFreq.get();
    s.deEssAmountDb = deEssAmount.get();
    s.deEssQ = deEssQ.get();
    s.deEssSplit = deEssShelf.get();
}

//==============================================================================
AnalogReader::AnalogReader (juce::AudioProcessorValueTreeState& s)
    : profile (s, "ANA_PROFILE"), devMode (s, "ANA_DEV_MODE"), driveDb (s, "ANA_DRIVE_DB"), bias (s, "ANA_BIAS"),
      knee (s, "ANA_KNEE"), bumpHz (s, "ANA_BUMP_HZ"), bumpDb (s, "ANA_BUMP_DB"), xfmrDb (s, "ANA_XFMR_DB"),
      lpfHz (s, "ANA_LPF_HZ"), noiseDb (s, "ANA_NOISE_DB"), fbDriveDb (s, "ANA_FB_DRIVE")
{
}

void AnalogReader::read (AnalogStage::Settings& s) const noexcept
{
    s.profile = profile.get();
    s.devMode = devMode.get();
    s.driveDb = driveDb.get();
    s.bias = bias.get();
    s.knee = knee.get();
    s.bumpHz = bumpHz.get();
    s.bumpDb = bumpDb.get();
    s.xfmrDb = xfmrDb.get();
    s.lpfHz = lpfHz.get();
    s.noiseDb = noiseDb.get();
    s.fbDriveDb = fbDriveDb.get();
}

//==============================================================================
FeedbackGateReader::FeedbackGateReader (juce::AudioProcessorValueTreeState& s)
    : mode (s, "fb_gate_mode"), gateCount (s, "PGFD_GATE_COUNT"), retrace (s, "PGFD_RETRACE_CYCLE"),
      glide (s, "PGFD_GLIDE"), numTaps (s, "NUM_TAPS"),
      groups (rawArray<FeedbackGate::kMaxChannels> (s, KorvaneDelayAudioProcessor::pgfdChannelGroupParamID))
{
}

void FeedbackGateReader::read (FeedbackGate::Settings& s) const noexcept
{
    s.mode = mode.get();
    s.gateCount = gateCount.get();
    s.retrace = retrace.get();
    s.glidePercent = glide.get();
    s.numTaps = numTaps.get();

    for (size_t ch = 0; ch < groups.size(); ++ch)
        s.groups[ch] = groups[ch].get();
}

//==============================================================================
DynamicsReader::DynamicsReader (juce::AudioProcessorValueTreeState& s)
    : dynPower (s, "DYN_POWER"), thresholdDb (s, "EPOXY_THRESH_DB"), makeupDb (s, "EPOXY_MAKEUP_DB"),
      attackMs (s, "EPOXY_ATTACK_MS"), releaseMs (s, "EPOXY_RELEASE_MS"), autoRelease (s, "EPOXY_AUTO_REL"),
      sidechainMode (s, "EPOXY_SC_MODE"), ratio (s, "EPOXY_RATIO"), linkMode (s, "EPOXY_LINK_MODE"),
      groups (rawArray<EpoxyCompressor::kMaxChannels> (s, KorvaneDelayAudioProcessor::pgfdChannelGroupParamID)),
      umbrellaEnable (s, "UMBRELLA_ENABLE"), bypassMain (s, "bypass_main"), meterSrc (s, "METER_SRC")
{
}

void DynamicsReader::read (EpoxyCompressor::Settings& s, int channels) const noexcept
{
    s.powerOn = dynPower.on();
    s.thresholdDb = thresholdDb.get();
    s.makeupDb = makeupDb.get();
    s.attackMs = attackMs.get();
    s.releaseMs = releaseMs.get();
    s.autoRelease = autoRelease.on();
    s.ratioIndex = ratio.index();
    s.linkMode = (EpoxyCompressor::LinkMode) linkMode.index();
    s.sidechainMode = (EpoxyCompressor::SidechainMode) sidechainMode.index (2);

    s.groups.fill (0);
    for (int ch = 0; ch < juce::jmin (channels, EpoxyCompressor::kMaxChannels); ++ch)
        s.groups[(size_t) ch] = groups[(size_t) ch].index (16);
}

//==============================================================================
OutputFilterReader::OutputFilterReader (juce::AudioProcessorValueTreeState& s)
    : hpfHz (s, "HPF_HZ"), lpfHz (s, "LPF_HZ"), hpfSlope (s, "HPF_SLOPE"), lpfSlope (s, "LPF_SLOPE")
{
}

void OutputFilterReader::read (Settings& s) const noexcept
{
    s.hpfHz = hpfHz.get();
    s.lpfHz = lpfHz.get();
    s.hpfSlope = hpfSlope.index (4);
    s.lpfSlope = lpfSlope.index (4);
}

//==============================================================================
PitchReader::PitchReader (juce::AudioProcessorValueTreeState& s)
    : qualityParam (s, "PITCH_QUALITY"), constTime (s, "PITCH_CONST_TIME")
{
}
