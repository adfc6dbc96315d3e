#include "processor/PluginProcessor.h"
#include "processor/UndoHistoryManager.h"
#include "processor/ParameterIds.h"

const char* const KorvaneDelayAudioProcessor::PID_CHORUS_RATE  = ParameterIds::chorusRateHz;
const char* const KorvaneDelayAudioProcessor::PID_MOD_RATE     = ParameterIds::modRateHz;
const char* const KorvaneDelayAudioProcessor::PID_CHORUS_DEPTH = ParameterIds::chorusDepthPc;
const char* const KorvaneDelayAudioProcessor::PID_MOD_DEPTH    = ParameterIds::modDepthPc;

namespace
{
const char* const kListenedPrefixes[] = { ParameterIds::chGainDbPrefix, ParameterIds::tapGainDbPrefix, ParameterIds::chPitchSemiPrefix, ParameterIds::tapPitchSemiPrefix, ParameterIds::padOnPrefix };

bool hasListenedPrefix (const juce::String& id)
{
    for (auto* prefix : kListenedPrefixes)
        if (id.startsWith (prefix))
            return true;

    return false;
}
} // namespace

KorvaneDelayAudioProcessor::StateKeeping::StateKeeping (KorvaneDelayAudioProcessor& owner)
    : defaultPresetLoader ([&owner] (const juce::ValueTree& t) { owner.applyDefaultPresetState (t); })
{
}

KorvaneDelayAudioProcessor::KorvaneDelayAudioProcessor()
    : AudioProcessor (makeBusesProperties()),
      apvts (*this, nullptr, "PARAMS", createParameterLayout())
{
    // The undo history seeds itself with a snapshot of this still incomplete processor, so it
    // comes before the cached pointers and the processor's own listener registration.
    stateKeeping.undoHistory = std::make_unique<UndoHistoryManager> (*this);

    fillCachedParameterPointers();
    buildListenerRoutes();

    // The pad defaults never pass through the listener: take them from the parameters, so the
    // matrix rows made at preparation route the default taps.
    loadPadModesFromParameters();

    // Registered last: no listener callback may run before the cached pointers exist.
    apvts.addParameterListener (ParameterIds::anaProfile, this);
    for (auto* id : analogProfileParamIDs)
        apvts.addParameterListener (id, this);
    forEachListenedParameter ([this] (const juce::String& id) { apvts.addParameterListener (id, this); });
}

KorvaneDelayAudioProcessor::~KorvaneDelayAudioProcessor()
{
    // A profile application still queued for the message thread must find no processor.
    if (listening.analogPostGuard != nullptr)
    {
        const juce::ScopedLock sl (listening.analogPostGuard->lock);
        listening.analogPostGuard->owner = nullptr;
    }

    apvts.removeParameterListener (ParameterIds::anaProfile, this);
    for (auto* id : analogProfileParamIDs)
        apvts.removeParameterListener (id, this);
    forEachListenedParameter ([this] (const juce::String& id) { apvts.removeParameterListener (id, this); });

    // The undo history removes its own listeners while apvts still exists.
    stateKeeping.undoHistory.reset();
}

template <typename Fn>
void KorvaneDelayAudioProcessor::forEachListenedParameter (Fn&& fn)
{
    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (hasListenedPrefix (ranged->getParameterID()))
                fn (ranged->getParameterID());
}

void KorvaneDelayAudioProcessor::fillCachedParameterPointers()
{
    auto raw = [this] (const juce::String& id) { return apvts.getRawParameterValue (id); };

    params.pitchConstTimeParam   = raw (ParameterIds::pitchConstTime);
    params.pitchQualityParam     = raw (ParameterIds::pitchQuality);
    params.bypassMainParam       = raw (ParameterIds::bypassMain);
    params.pgfdGlideParam        = raw (ParameterIds::pgfdGlide);
    params.pgfdGateCountParam    = raw (ParameterIds::pgfdGateCount);
    params.pgfdRetraceCycleParam = raw (ParameterIds::pgfdRetraceCycle);

    for (int ch = 0; ch < kMaxChannels; ++ch)
        params.pgfdChannelGroupParams[(size_t) ch] = raw (pgfdChannelGroupParamID (ch));

    params.meterSrcParam       = raw (ParameterIds::meterSrc);
    params.epoxyAutoRelParam   = raw (ParameterIds::epoxyAutoRel);
    params.umbrellaEnableParam = raw (ParameterIds::umbrellaEnable);
    params.dynPowerParam       = raw (ParameterIds::dynPower);
    params.epoxyThreshDbParam  = raw (ParameterIds::epoxyThreshDb);
    params.epoxyMakeupDbParam  = raw (ParameterIds::epoxyMakeupDb);
    params.epoxyAttackMsParam  = raw (ParameterIds::epoxyAttackMs);
    params.epoxyReleaseMsParam = raw (ParameterIds::epoxyReleaseMs);
    params.epoxyScModeParam    = raw (ParameterIds::epoxyScMode);
    params.chStripBypassParam  = raw (ParameterIds::chstripBypass);
    params.gateBypassParam     = raw (ParameterIds::gateBypass);
    params.gateRangeParam      = raw (ParameterIds::gateRange);
    params.gateThresholdParam  = raw (ParameterIds::gateThreshold);
    params.gateReleaseParam    = raw (ParameterIds::gateRelease);
    params.expanderParam       = raw (ParameterIds::expander);
    params.gateFastAttkParam   = raw (ParameterIds::gateFastattk);
    params.eqBypassParam       = raw (ParameterIds::eqBypass);

    for (int band = 0; band < 4; ++band)
    {
        const auto prefix = "EQ_B" + juce::String (band + 1) + "_";
        params.eqFreqParams[(size_t) band] = raw (prefix + "FREQ");
        params.eqGainParams[(size_t) band] = raw (prefix + "GAIN");
        params.eqQParams[(size_t) band]    = raw (prefix + "Q");
    }

    params.eqB1ShelfParam   = raw (ParameterIds::eqB1Shelf);
    params.eqB4ShelfParam   = raw (ParameterIds::eqB4Shelf);
    params.deEssBypassParam = raw (ParameterIds::deessBypass);
    params.deEssFreqParam   = raw (ParameterIds::deessFreq);
    params.deEssAmountParam = raw (ParameterIds::deessAmount);
    params.deEssQParam      = raw (ParameterIds::deessQ);
    params.deEssShelfParam  = raw (ParameterIds::deessShelf);

    params.epoxyRatioChoice    = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (ParameterIds::epoxyRatio));
    params.epoxyLinkModeChoice = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (ParameterIds::epoxyLinkMode));
}

//==============================================================================
const juce::String KorvaneDelayAudioProcessor::getName() const
{
    return "Valdris Delay v1.0.2";
}


//==============================================================================
bool KorvaneDelayAudioProcessor::isUmbrellaEnabled() const
{
    if (params.umbrellaEnableParam != nullptr)
        return params.umbrellaEnableParam->load (std::memory_order_relaxed) > 0.5f;

    auto* p = apvts.getRawParameterValue (ParameterIds::umbrellaEnable);
    return p != nullptr && p->load() > 0.5f;
}

bool KorvaneDelayAudioProcessor::isEpoxyAutoReleaseEnabled() const
{
    if (params.epoxyAutoRelParam != nullptr)
        return params.epoxyAutoRelParam->load (std::memory_order_relaxed) > 0.5f;

    auto* p = apvts.getRawParameterValue (ParameterIds::epoxyAutoRel);
    return p != nullptr && p->load() > 0.5f;
}

int KorvaneDelayAudioProcessor::getActiveChannelCount() const
{
    if (getBusCount (false) == 0)
        return 0;

    return juce::jlimit (0, kMaxChannels, getChannelCountOfBus (false, 0));
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KorvaneDelayAudioProcessor();
}
