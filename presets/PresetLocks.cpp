#include "presets/PresetManager.h"
#include "presets/PresetLockGroups.h"
#include "processor/PluginProcessor.h"

namespace
{
// The eight groups in their fixed order: pop-up label, property of the "locks" child, the
// listed parameters (in the order the A/B restore walks them) and the ID prefix families.
const LockGroupDefinition kLockGroups[PresetManager::kNumLockGroups] = {
    { "Gain", "gain",
      { "IN_GAIN_DB", "OUT_GAIN_DB" },
      { "CH_GAIN_DB_" } },

    { "Wet/Dry Mix & Crossfeed", "mixCrossfeed",
      { "MIX", "CROSSFEED" },
      {} },

    { "Delay Time", "delayTime",
      { "TIME_MODE", "SYNC_TO_HOST", "BPM_MANUAL", "DELAY_MS", "PREDELAY_MS", "PREDELAY_DIV",
        "PREDELAY_ALT_CLOCK", "NOTE_DIVISION" },
      {} },

    { "Fade/Swell", "fadeSwell",
      { "DECAY_END_DB", "REVERSE", "FEEDBACK" },
      {} },

    { "Pendulum Delay", "pendulumDelay",
      { "fb_gate_mode", "PGFD_GLIDE", "PGFD_GATE_COUNT", "PGFD_RETRACE_CYCLE" },
      { "PGFD_CH_GROUP_" } },

    { "Delay Matrix", "delayMatrix",
      { "DELAY_BP", "REPEATER", "NUM_TAPS", "PITCH_CONST_TIME" },
      { "TAP_GAIN_DB_", "TAP_PITCH_SEMI_", "PAD_ON_T" } },

    { "Dynamics/EQ/Filter", "dynamicsEqFilter",
      { "DYN_POWER", "EPOXY_THRESH_DB", "EPOXY_MAKEUP_DB", "EPOXY_ATTACK_MS", "EPOXY_RELEASE_MS",
        "EPOXY_AUTO_REL", "EPOXY_RATIO", "EPOXY_LINK_MODE", "EPOXY_SC_MODE", "UMBRELLA_ENABLE",
        // channel strip
        "CHSTRIP_BYPASS", "GATE_BYPASS", "GATE_RANGE", "GATE_THRESHOLD", "GATE_RELEASE", "EXPANDER",
        "GATE_FASTATTK", "EQ_BYPASS", "EQ_B1_FREQ", "EQ_B1_GAIN", "EQ_B1_Q", "EQ_B1_SHELF",
        "EQ_B2_FREQ", "EQ_B2_GAIN", "EQ_B2_Q", "EQ_B3_FREQ", "EQ_B3_GAIN", "EQ_B3_Q",
        "EQ_B4_FREQ", "EQ_B4_GAIN", "EQ_B4_Q", "EQ_B4_SHELF",
        "DEESS_BYPASS", "DEESS_FREQ", "DEESS_AMOUNT", "DEESS_Q", "DEESS_SHELF",
        // filters
        "HPF_HZ", "LPF_HZ", "HPF_SLOPE", "LPF_SLOPE" },
      {} },

    { "FX", "fx",
      { "FXSEL1", "FXSEL2", "MOD_RATE_HZ", "MOD_DEPTH_PC", "MOD_FX_DEPTH_PC", "MOD_SPREAD_PC",
        "MOD_CENTRE_DELAY_MS", "MOD_WAVE", "TREM_RATE_HZ", "TREM_DEPTH_PC", "TREM_DIV",
        "TREM_ALT_CLOCK", "TREM_FX_DEPTH_PC", "TREM_SPREAD_PC", "TREM_FLOOR_PC", "TREM_WAVE",
        "CHORUS_DEPTH_PC", "CHORUS_RATE_HZ", "CHORUS_MOD_DEPTH_PC", "CHORUS_SPREAD_PC",
        "CHORUS_DELAY_MS", "CHORUS_WAVE", "VIB_DEPTH_PC", "VIB_RATE_HZ", "VIB_DIV", "VIB_ALT_CLOCK",
        "VIB_FX_DEPTH_PC", "VIB_SPREAD_PC", "VIB_CENTRE_DELAY_MS", "VIB_WAVE", "PITCH_QUALITY" },
      { "CH_PITCH_SEMI_" } },
};

// The channel-strip part of "Dynamics/EQ/Filter", from "CHSTRIP_BYPASS" to "DEESS_SHELF".
const char* const kChannelStripIds[] = {
    "CHSTRIP_BYPASS", "GATE_BYPASS", "GATE_RANGE", "GATE_THRESHOLD", "GATE_RELEASE", "EXPANDER",
    "GATE_FASTATTK", "EQ_BYPASS", "EQ_B1_FREQ", "EQ_B1_GAIN", "EQ_B1_Q", "EQ_B1_SHELF",
    "EQ_B2_FREQ", "EQ_B2_GAIN", "EQ_B2_Q", "EQ_B3_FREQ", "EQ_B3_GAIN", "EQ_B3_Q",
    "EQ_B4_FREQ", "EQ_B4_GAIN", "EQ_B4_Q", "EQ_B4_SHELF",
    "DEESS_BYPASS", "DEESS_FREQ", "DEESS_AMOUNT", "DEESS_Q", "DEESS_SHELF"
};

// The five properties only the current key set has; any one of them marks a current "locks".
const char* const kCurrentOnlyKeys[] = { "gain", "delayTime", "pendulumDelay", "delayMatrix", "dynamicsEqFilter" };

juce::ValueTree kvd_getOrCreateLocks (juce::ValueTree state)
{
    auto locks = state.getChildWithName ("locks");

    if (! locks.isValid())
    {
        locks = juce::ValueTree ("locks");
        state.appendChild (locks, nullptr);
    }

    return locks;
}
} // namespace

const LockGroupDefinition& getLockGroupDefinition (int group)
{
    return kLockGroups[juce::jlimit (0, PresetManager::kNumLockGroups - 1, group)];
}

bool isChannelStripParam (const KorvaneDelayAudioProcessor&, const juce::String& id)
{
    for (auto* csId : kChannelStripIds)
        if (id == csId)
            return true;

    return false;
}

//==============================================================================
int PresetManager::lockGroupOf (const juce::String& parameterID)
{
    for (int g = 0; g < kNumLockGroups; ++g)
    {
        const auto& def = kLockGroups[g];

        for (auto* id : def.ids)
            if (parameterID == id)
                return g;

        for (auto* prefix : def.prefixes)
            if (parameterID.startsWith (prefix))
                return g;
    }

    return -1;
}

juce::String PresetManager::getLockGroupLabel (int group)
{
    return juce::isPositiveAndBelow (group, kNumLockGroups) ? juce::String (kLockGroups[group].label) : juce::String();
}

juce::String PresetManager::getLockGroupKey (int group)
{
    return juce::isPositiveAndBelow (group, kNumLockGroups) ? juce::String (kLockGroups[group].key) : juce::String();
}

bool& PresetManager::lockFlag (int group)
{
    switch (group)
    {
        case 0:  return lockGain;
        case 1:  return lockMixCrossfeed;
        case 2:  return lockDelayTime;
        case 3:  return lockFadeSwell;
        case 4:  return lockPendulumDelay;
        case 5:  return lockDelayMatrix;
        case 6:  return lockDynamicsEqFilter;
        default: return lockFx;
    }
}

bool PresetManager::isLockGroupLocked (int group) const
{
    return juce::isPositiveAndBelow (group, kNumLockGroups)
        && const_cast<PresetManager*> (this)->lockFlag (group);
}

void PresetManager::loadLocksFromState()
{
    const juce::ScopedLock treeLock (processor.stateTreeLock);
    auto locks = kvd_getOrCreateLocks (apvts.state);

    bool hasCurrentSet = false;
    for (auto* key : kCurrentOnlyKeys)
        hasCurrentSet = hasCurrentSet || locks.hasProperty (key);

    if (hasCurrentSet)
    {
        for (int g = 0; g < kNumLockGroups; ++g)
            lockFlag (g) = (bool) locks.getProperty (kLockGroups[g].key, false);

        return;
    }

    // Older states: fold the sixteen earlier flags into the eight groups.
    auto legacy = [&locks] (const char* key) { return (bool) locks.getProperty (key, false); };

    lockGain             = legacy ("ioGain");
    lockMixCrossfeed     = legacy ("mixCrossfeed") || legacy ("wetDry") || legacy ("crossfeed");
    lockDelayTime        = legacy ("time") || legacy ("delayInterval");
    lockFadeSwell        = legacy ("fadeSwell") || legacy ("feedback");
    lockPendulumDelay    = legacy ("pendulum") || legacy ("feedback");
    lockDelayMatrix      = legacy ("matrix") || legacy ("bypasses") || legacy ("delayOnOff");
    lockDynamicsEqFilter = legacy ("dynamics") || legacy ("channelStrip") || legacy ("hpfLpf");
    lockFx               = legacy ("fx");

    storeLocksToState();
}

void PresetManager::storeLocksToState()
{
    const juce::ScopedLock treeLock (processor.stateTreeLock);
    auto locks = kvd_getOrCreateLocks (apvts.state);

    for (int g = 0; g < kNumLockGroups; ++g)
        locks.setProperty (kLockGroups[g].key, lockFlag (g), nullptr);
}
