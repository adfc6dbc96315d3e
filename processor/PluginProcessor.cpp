#include "processor/PluginProcessor.h"
#include "processor/UndoHistoryManager.h"

const char* const KorvaneDelayAudioProcessor::PID_CHORUS_RATE  = "CHORUS_RATE_HZ";
const char* const KorvaneDelayAudioProcessor::PID_MOD_RATE     = "MOD_RATE_HZ";
const char* const KorvaneDelayAudioProcessor::PID_CHORUS_DEPTH = "CHORUS_DEPTH_PC";
const char* const KorvaneDelayAudioProcessor::PID_MOD_DEPTH    = "MOD_DEPTH_PC";

namespace
{
const char* const kListenedPrefixes[] = { "CH_GAIN_DB_", "TAP_GAIN_DB_", "CH_PITCH_SEMI_", "TAP_PITCH_SEMI_", "PAD_ON_T" };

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
    apvts.addParameterListener ("ANA_PROFILE", this);
    for (auto* id : analogProfileParamIDs)
        apvts.addParameterListener (id, this);
    forEachListenedParameter ([this] (const juce::String& id) { apvts.addParameterListener (id, this); });
    apvts.addParameterListener ("PITCH_CONST_TIME", this);
}

KorvaneDelayAudioProcessor::~KorvaneDelayAudioProcessor()
{
    // A profile application still queued for the message thread must find no processor.
    if (listening.analogPostGuard != nullptr)
    {
        const juce::ScopedLock sl (listening.analogPostGuard->lock);
        listening.analogPostGuard->owner = nullptr;
    }

    apvts.removeParameterListener ("ANA_PROFILE", this);
    for (auto* id : analogProfileParamIDs)
        apvts.removeParameterListener (id, this);
    forEachListenedParameter ([this] (const juce::String& id) { apvts.removeParameterListener (id, this); });
    apvts.removeParameterListener ("PITCH_CONST_TIME", this);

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

    params.pitchConstTimeParam   = raw ("PITCH_CONST_TIME");
    params.pitchQualityParam     = raw ("PITCH_QUALITY");
    params.bypassMainParam       = raw ("bypass_main");
    params.pgfdGlideParam        = raw ("PGFD_GLIDE");
    params.pgfdGateCountParam    = raw ("PGFD_GATE_COUNT");
    params.pgfdRetraceCycleParam = raw ("PGFD_RETRACE_CYCLE");

    for (int ch = 0; ch < kMaxChannels; ++ch)
        params.pgfdChannelGroupParams[(size_t) ch] = raw (pgfdChannelGroupParamID (ch));

    params.meterSrcParam       = raw ("METER_SRC");
    params.epoxyAutoRelParam   = raw ("EPOXY_AUTO_REL");
    params.umbrellaEnableParam = raw ("UMBRELLA_ENABLE");
    params.dynPowerParam       = raw ("DYN_POWER");
    params.epoxyThreshDbParam  = raw ("EPOXY_THRESH_DB");
    params.epoxyMakeupDbParam  = raw ("EPOXY_MAKEUP_DB");
    params.epoxyAttackMsParam  = raw ("EPOXY_ATTACK_MS");
    params.epoxyReleaseMsParam = raw ("EPOXY_RELEASE_MS");
    params.epoxyScModeParam    = raw ("EPOXY_SC_MODE");
    params.chStripBypassParam  = raw ("CHSTRIP_BYPASS");
    params.gateBypassParam     = raw ("GATE_BYPASS");
    params.gateRangeParam      = raw ("GATE_RANGE");
    params.gateThresholdParam  = raw ("GATE_THRESHOLD");
    params.gateReleaseParam    = raw ("GATE_RELEASE");
    params.expanderParam       = raw ("EXPANDER");
    params.gateFastAttkParam   = raw ("GATE_FASTATTK");
    params.eqBypassParam       = raw ("EQ_BYPASS");

    for (int band = 0; band < 4; ++band)
    {
        const auto prefix = "EQ_B" + juce::String (band + 1) + "_";
        params.eqFreqParams[(size_t) band] = raw (prefix + "FREQ");
        params.eqGainParams[(size_t) band] = raw (prefix + "GAIN");
        params.eqQParams[(size_t) band]    = raw (prefix + "Q");
    }

    params.eqB1ShelfParam   = raw ("EQ_B1_SHELF");
    params.eqB4ShelfParam   = raw ("EQ_B4_SHELF");
    params.deEssBypassParam = raw ("DEESS_BYPASS");
    params.deEssFreqParam   = raw ("DEESS_FREQ");
    params.deEssAmountParam = raw ("DEESS_AMOUNT");
    params.deEssQParam      = raw ("DEESS_Q");
    params.deEssShelfParam  = raw ("DEESS_SHELF");

    params.epoxyRatioChoice    = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter ("EPOXY_RATIO"));
    params.epoxyLinkModeChoice = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter ("EPOXY_LINK_MODE"));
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

    auto* p = apvts.getRawParameterValue ("UMBRELLA_ENABLE");
    return p != nullptr && p->load() > 0.5f;
}

bool KorvaneDelayAudioProcessor::isEpoxyAutoReleaseEnabled() const
{
    if (params.epoxyAutoRelParam != nullptr)
        return params.epoxyAutoRelParam->load (std::memory_order_relaxed) > 0.5f;

    auto* p = apvts.getRawParameterValue ("EPOXY_AUTO_REL");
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
