#include "processor/engine/StageReaders.h"
#include "processor/engine/RenderEngine.h"
#include "processor/PluginProcessor.h"
#include "params/ParameterIds.h"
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

template <std::size_t N>
std::array<Raw, N> rawArray (juce::AudioProcessorValueTreeState& state, const char* const (&ids)[N])
{
    return rawArray<N> (state, [&ids] (int i) { return ids[i]; });
}

// The EQ's band parameters, band 1 first.
constexpr const char* eqFreqIDs[] = { ParameterIds::eqB1Freq, ParameterIds::eqB2Freq, ParameterIds::eqB3Freq, ParameterIds::eqB4Freq };
constexpr const char* eqGainIDs[] = { ParameterIds::eqB1Gain, ParameterIds::eqB2Gain, ParameterIds::eqB3Gain, ParameterIds::eqB4Gain };
constexpr const char* eqQIDs[] = { ParameterIds::eqB1Q, ParameterIds::eqB2Q, ParameterIds::eqB3Q, ParameterIds::eqB4Q };
} // namespace

//==============================================================================
FrameReader::FrameReader (juce::AudioProcessorValueTreeState& s)
    : inGainDb (s, ParameterIds::inGainDb), outGainDb (s, ParameterIds::outGainDb), feedback (s, ParameterIds::feedback), wetKill (s, ParameterIds::wetkill),
      dryKill (s, ParameterIds::drykill), delayBypass (s, ParameterIds::delayBp), timeMode (s, ParameterIds::timeMode), noteDivision (s, ParameterIds::noteDivision),
      delayMs (s, ParameterIds::delayMs), preDelayMs (s, ParameterIds::predelayMs), preDelayDivision (s, ParameterIds::predelayDiv),
      preDelayAltClock (s, ParameterIds::predelayAltClock), bpmManual (s, ParameterIds::bpmManual), syncToHost (s, ParameterIds::syncToHost),
      numTaps (s, ParameterIds::numTaps), repeater (s, ParameterIds::repeater), decayEndDb (s, ParameterIds::decayEndDb), reverse (s, ParameterIds::reverse),
      mix (s, ParameterIds::mix), crossfeed (s, ParameterIds::crossfeed)
{
}

//==============================================================================
ModulationReader::ModulationReader (juce::AudioProcessorValueTreeState& s)
    : modMix (s, ParameterIds::modMixPc), modDepth (s, ParameterIds::modFxDepthPc), modSpread (s, ParameterIds::modSpreadPc),
      modCentre (s, ParameterIds::modCentreDelayMs), modWave (s, ParameterIds::modWave), modRate (s, ParameterIds::modRate),
      tremMix (s, ParameterIds::tremMixPc), tremDepth (s, ParameterIds::tremFxDepthPc), tremSpread (s, ParameterIds::tremSpreadPc),
      tremFloor (s, ParameterIds::tremFloorPc), tremWave (s, ParameterIds::tremWave), tremRate (s, ParameterIds::tremRate), tremDiv (s, ParameterIds::tremDiv),
      tremAlt (s, ParameterIds::tremAltClock),
      vibMix (s, ParameterIds::vibMixPc), vibDepth (s, ParameterIds::vibFxDepthPc), vibSpread (s, ParameterIds::vibSpreadPc),
      vibCentre (s, ParameterIds::vibCentreDelayMs), vibWave (s, ParameterIds::vibWave), vibRate (s, ParameterIds::vibRate), vibDiv (s, ParameterIds::vibDiv),
      vibAlt (s, ParameterIds::vibAltClock),
      chorusMix (s, ParameterIds::chorusMixPc), chorusRate (s, ParameterIds::chorusRate), chorusDepth (s, ParameterIds::chorusModDepthPc),
      chorusSpread (s, ParameterIds::chorusSpreadPc), chorusDelay (s, ParameterIds::chorusDelayMs), chorusWaveParam (s, ParameterIds::chorusWave),
      timeMode (s, ParameterIds::timeMode)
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
    : stripBypass (s, ParameterIds::chstripBypass), gateBypass (s, ParameterIds::gateBypass), gateRange (s, ParameterIds::gateRange),
      gateThreshold (s, ParameterIds::gateThreshold), gateRelease (s, ParameterIds::gateRelease), expander (s, ParameterIds::expander),
      gateFastAttack (s, ParameterIds::gateFastattk), eqBypass (s, ParameterIds::eqBypass),
      eqFreq (rawArray (s, eqFreqIDs)), eqGain (rawArray (s, eqGainIDs)), eqQ (rawArray (s, eqQIDs)),
      eqB1Shelf (s, ParameterIds::eqB1Bell), eqB4Shelf (s, ParameterIds::eqB4Bell), deEssBypass (s, ParameterIds::deessBypass),
      deEssFreq (s, ParameterIds::deessFreq), deEssAmount (s, ParameterIds::deessAmount), deEssQ (s, ParameterIds::deessQ), deEssShelf (s, ParameterIds::deessShelf)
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
    : profile (s, ParameterIds::anaProfile), devMode (s, ParameterIds::anaDevMode), driveDb (s, ParameterIds::anaDriveDb), bias (s, ParameterIds::anaBias),
      knee (s, ParameterIds::anaKnee), bumpHz (s, ParameterIds::anaBumpHz), bumpDb (s, ParameterIds::anaBumpDb), xfmrDb (s, ParameterIds::anaXfmrDb),
      lpfHz (s, ParameterIds::anaLpfHz), noiseDb (s, ParameterIds::anaNoiseDb), fbDriveDb (s, ParameterIds::anaFbDrive)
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
    : mode (s, ParameterIds::fbGateMode), gateCount (s, ParameterIds::pgfdGateCount), retrace (s, ParameterIds::pgfdRetraceCycle),
      glide (s, ParameterIds::pgfdGlide), numTaps (s, ParameterIds::numTaps),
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
    : dynPower (s, ParameterIds::dynPower), thresholdDb (s, ParameterIds::epoxyThreshDb), makeupDb (s, ParameterIds::epoxyMakeupDb),
      attackMs (s, ParameterIds::epoxyAttackMs), releaseMs (s, ParameterIds::epoxyReleaseMs), autoRelease (s, ParameterIds::epoxyAutoRel),
      sidechainMode (s, ParameterIds::epoxyScMode), ratio (s, ParameterIds::epoxyRatio), linkMode (s, ParameterIds::epoxyLinkMode),
      groups (rawArray<EpoxyCompressor::kMaxChannels> (s, KorvaneDelayAudioProcessor::pgfdChannelGroupParamID)),
      umbrellaEnable (s, ParameterIds::umbrellaEnable), bypassMain (s, ParameterIds::bypassMain), meterSrc (s, ParameterIds::meterSrc)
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
    : hpfHz (s, ParameterIds::hpfHz), lpfHz (s, ParameterIds::lpfHz), hpfSlope (s, ParameterIds::hpfSlope), lpfSlope (s, ParameterIds::lpfSlope)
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
    : qualityParam (s, ParameterIds::pitchQuality), constTime (s, ParameterIds::pitchConstTime)
{
}
