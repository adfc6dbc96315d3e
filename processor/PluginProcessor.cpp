#include "processor/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "presets/UndoHistoryManager.h"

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

KorvaneDelayAudioProcessor::KorvaneDelayAudioProcessor()
    : AudioProcessor (makeBusesProperties()),
      apvts (*this, nullptr, "PARAMS", createParameterLayout())
{
    // The undo history seeds itself with a snapshot of this still incomplete processor, so it
    // comes before the cached pointers and the processor's own listener registration.
    undoHistory = std::make_unique<UndoHistoryManager> (*this);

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
}

KorvaneDelayAudioProcessor::~KorvaneDelayAudioProcessor()
{
    // A profile application still queued for the message thread must find no processor.
    if (analogPostGuard != nullptr)
    {
        const juce::ScopedLock sl (analogPostGuard->lock);
        analogPostGuard->owner = nullptr;
    }

    apvts.removeParameterListener ("ANA_PROFILE", this);
    for (auto* id : analogProfileParamIDs)
        apvts.removeParameterListener (id, this);
    forEachListenedParameter ([this] (const juce::String& id) { apvts.removeParameterListener (id, this); });

    // The undo history removes its own listeners while apvts still exists.
    undoHistory.reset();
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

    pitchConstTimeParam   = raw ("PITCH_CONST_TIME");
    pitchQualityParam     = raw ("PITCH_QUALITY");
    bypassMainParam       = raw ("bypass_main");
    delayBpParam          = raw ("DELAY_BP");
    pgfdGlideParam        = raw ("PGFD_GLIDE");
    pgfdGateCountParam    = raw ("PGFD_GATE_COUNT");
    pgfdRetraceCycleParam = raw ("PGFD_RETRACE_CYCLE");

    for (int ch = 0; ch < kMaxChannels; ++ch)
        pgfdChannelGroupParams[(size_t) ch] = raw (pgfdChannelGroupParamID (ch));

    meterSrcParam       = raw ("METER_SRC");
    epoxyAutoRelParam   = raw ("EPOXY_AUTO_REL");
    umbrellaEnableParam = raw ("UMBRELLA_ENABLE");
    dynPowerParam       = raw ("DYN_POWER");
    epoxyThreshDbParam  = raw ("EPOXY_THRESH_DB");
    epoxyMakeupDbParam  = raw ("EPOXY_MAKEUP_DB");
    epoxyAttackMsParam  = raw ("EPOXY_ATTACK_MS");
    epoxyReleaseMsParam = raw ("EPOXY_RELEASE_MS");
    epoxyScModeParam    = raw ("EPOXY_SC_MODE");
    chStripBypassParam  = raw ("CHSTRIP_BYPASS");
    gateBypassParam     = raw ("GATE_BYPASS");
    gateRangeParam      = raw ("GATE_RANGE");
    gateThresholdParam  = raw ("GATE_THRESHOLD");
    gateReleaseParam    = raw ("GATE_RELEASE");
    expanderParam       = raw ("EXPANDER");
    gateFastAttkParam   = raw ("GATE_FASTATTK");
    eqBypassParam       = raw ("EQ_BYPASS");

    for (int band = 0; band < 4; ++band)
    {
        const auto prefix = "EQ_B" + juce::String (band + 1) + "_";
        eqFreqParams[(size_t) band] = raw (prefix + "FREQ");
        eqGainParams[(size_t) band] = raw (prefix + "GAIN");
        eqQParams[(size_t) band]    = raw (prefix + "Q");
    }

    eqB1ShelfParam   = raw ("EQ_B1_SHELF");
    eqB4ShelfParam   = raw ("EQ_B4_SHELF");
    deEssBypassParam = raw ("DEESS_BYPASS");
    deEssFreqParam   = raw ("DEESS_FREQ");
    deEssAmountParam = raw ("DEESS_AMOUNT");
    deEssQParam      = raw ("DEESS_Q");
    deEssShelfParam  = raw ("DEESS_SHELF");

    epoxyRatioChoice    = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter ("EPOXY_RATIO"));
    epoxyLinkModeChoice = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter ("EPOXY_LINK_MODE"));
}

//==============================================================================
const juce::String KorvaneDelayAudioProcessor::getName() const
{
    return "Valdris Delay v1.0.2";
}

juce::AudioProcessorEditor* KorvaneDelayAudioProcessor::createEditor()
{
    return new KorvaneDelayAudioProcessorEditor (*this);
}


//==============================================================================
bool KorvaneDelayAudioProcessor::isUmbrellaEnabled() const
{
    if (umbrellaEnableParam != nullptr)
        return umbrellaEnableParam->load (std::memory_order_relaxed) > 0.5f;

    auto* p = apvts.getRawParameterValue ("UMBRELLA_ENABLE");
    return p != nullptr && p->load() > 0.5f;
}

bool KorvaneDelayAudioProcessor::isEpoxyAutoReleaseEnabled() const
{
    if (epoxyAutoRelParam != nullptr)
        return epoxyAutoRelParam->load (std::memory_order_relaxed) > 0.5f;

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
