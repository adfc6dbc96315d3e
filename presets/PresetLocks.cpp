/*
 * Assigns parameters to eight lock groups and keeps one flag per group in step with the "locks"
 * child of the state tree. A group's number is its row in the table, and the lookups, the flag
 * switch and the load and store loops all depend on that same order. Loading fills the flags from
 * the state, converting an older set of keys when it finds no current one, and storing writes them
 * back under the current keys. Both hold the processor's stateTreeLock while they use the tree.
 */
#include "presets/PresetManager.h"
#include "presets/PresetLockGroups.h"
#include "processor/PluginProcessor.h"
#include "params/ParameterIds.h"

namespace
{
// The eight groups in their fixed order: pop-up label, property of the "locks" child, the
// listed parameters (in the order the A/B restore walks them) and the ID prefix families.
const LockGroupDefinition kLockGroups[PresetManager::kNumLockGroups] = {
    { "Gain", "gain",
      { ParameterIds::inGainDb, ParameterIds::outGainDb },
      { ParameterIds::chGainDbPrefix } },

    { "Wet/Dry Mix & Crossfeed", "mixCrossfeed",
      { ParameterIds::mix, ParameterIds::crossfeed },
      {} },

    { "Delay Time", "delayTime",
      { ParameterIds::timeMode, ParameterIds::syncToHost, ParameterIds::bpmManual, ParameterIds::delayMs, ParameterIds::predelayMs, ParameterIds::predelayDiv,
        ParameterIds::predelayAltClock, ParameterIds::noteDivision },
      {} },

    { "Fade/Swell", "fadeSwell",
      { ParameterIds::decayEndDb, ParameterIds::reverse, ParameterIds::feedback },
      {} },

    { "Pendulum Delay", "pendulumDelay",
      { ParameterIds::fbGateMode, ParameterIds::pgfdGlide, ParameterIds::pgfdGateCount, ParameterIds::pgfdRetraceCycle },
      { ParameterIds::pgfdChGroupPrefix } },

    { "Delay Matrix", "delayMatrix",
      { ParameterIds::delayBp, ParameterIds::repeater, ParameterIds::numTaps, ParameterIds::pitchConstTime },
      { ParameterIds::tapGainDbPrefix, ParameterIds::tapPitchSemiPrefix, ParameterIds::padOnPrefix } },

    { "Dynamics/EQ/Filter", "dynamicsEqFilter",
      { ParameterIds::dynPower, ParameterIds::epoxyThreshDb, ParameterIds::epoxyMakeupDb, ParameterIds::epoxyAttackMs, ParameterIds::epoxyReleaseMs,
        ParameterIds::epoxyAutoRel, ParameterIds::epoxyRatio, ParameterIds::epoxyLinkMode, ParameterIds::epoxyScMode, ParameterIds::umbrellaEnable,
        // channel strip
        ParameterIds::chstripBypass, ParameterIds::gateBypass, ParameterIds::gateRange, ParameterIds::gateThreshold, ParameterIds::gateRelease, ParameterIds::expander,
        ParameterIds::gateFastattk, ParameterIds::eqBypass, ParameterIds::eqB1Freq, ParameterIds::eqB1Gain, ParameterIds::eqB1Q, ParameterIds::eqB1Bell,
        ParameterIds::eqB2Freq, ParameterIds::eqB2Gain, ParameterIds::eqB2Q, ParameterIds::eqB3Freq, ParameterIds::eqB3Gain, ParameterIds::eqB3Q,
        ParameterIds::eqB4Freq, ParameterIds::eqB4Gain, ParameterIds::eqB4Q, ParameterIds::eqB4Bell,
        ParameterIds::deessBypass, ParameterIds::deessFreq, ParameterIds::deessAmount, ParameterIds::deessQ, ParameterIds::deessShelf,
        // filters
        ParameterIds::hpfHz, ParameterIds::lpfHz, ParameterIds::hpfSlope, ParameterIds::lpfSlope },
      {} },

    { "FX", "fx",
      { ParameterIds::fxsel1, ParameterIds::fxsel2, ParameterIds::modRate, ParameterIds::modMixPc, ParameterIds::modFxDepthPc, ParameterIds::modSpreadPc,
        ParameterIds::modCentreDelayMs, ParameterIds::modWave, ParameterIds::tremRate, ParameterIds::tremMixPc, ParameterIds::tremDiv,
        ParameterIds::tremAltClock, ParameterIds::tremFxDepthPc, ParameterIds::tremSpreadPc, ParameterIds::tremFloorPc, ParameterIds::tremWave,
        ParameterIds::chorusMixPc, ParameterIds::chorusRate, ParameterIds::chorusModDepthPc, ParameterIds::chorusSpreadPc,
        ParameterIds::chorusDelayMs, ParameterIds::chorusWave, ParameterIds::vibMixPc, ParameterIds::vibRate, ParameterIds::vibDiv, ParameterIds::vibAltClock,
        ParameterIds::vibFxDepthPc, ParameterIds::vibSpreadPc, ParameterIds::vibCentreDelayMs, ParameterIds::vibWave, ParameterIds::pitchQuality },
      { ParameterIds::chPitchSemiPrefix } },
};

// The channel-strip part of "Dynamics/EQ/Filter", from "CHSTRIP_BYPASS" to "DEESS_SHELF".
const char* const kChannelStripIds[] = {
    ParameterIds::chstripBypass, ParameterIds::gateBypass, ParameterIds::gateRange, ParameterIds::gateThreshold, ParameterIds::gateRelease, ParameterIds::expander,
    ParameterIds::gateFastattk, ParameterIds::eqBypass, ParameterIds::eqB1Freq, ParameterIds::eqB1Gain, ParameterIds::eqB1Q, ParameterIds::eqB1Bell,
    ParameterIds::eqB2Freq, ParameterIds::eqB2Gain, ParameterIds::eqB2Q, ParameterIds::eqB3Freq, ParameterIds::eqB3Gain, ParameterIds::eqB3Q,
    ParameterIds::eqB4Freq, ParameterIds::eqB4Gain, ParameterIds::eqB4Q, ParameterIds::eqB4Bell,
    ParameterIds::deessBypass, ParameterIds::deessFreq, ParameterIds::deessAmount, ParameterIds::deessQ, ParameterIds::deessShelf
};

// The five properties only the current key set has; any one of them marks a current "locks".
const char* const kCurrentOnlyKeys[] = { "gain", "delayTime", "pendulumDelay", "delayMatrix", "dynamicsEqFilter" };

// A ValueTree is a handle to shared data, so although state is passed by value, the child added
// here appears in the caller's tree. Callers must hold stateTreeLock, because this may change the
// tree.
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
    // Clamps instead of failing, since a reference must refer to something: -1 gives group 0 and 9
    // gives group 7. The label and key getters return an empty string for such numbers instead.
    return kLockGroups[juce::jlimit (0, PresetManager::kNumLockGroups - 1, group)];
}

bool isChannelStripParam (const KorvaneDelayAudioProcessor&, const juce::String& id)
{
    // Compares whole IDs and is case-sensitive. These IDs are also listed in group 6 of the table,
    // so a channel-strip parameter added to one list must be added to the other.
    for (auto* csId : kChannelStripIds)
        if (id == csId)
            return true;

    return false;
}

//==============================================================================
int PresetManager::lockGroupOf (const juce::String& parameterID)
{
    // The first match wins, in table order, with a group's listed IDs tried before its prefixes.
    // An ID that fits two groups would therefore belong to the lower number.
    for (int g = 0; g < kNumLockGroups; ++g)
    {
        const auto& def = kLockGroups[g];

        for (auto* id : def.ids)
            if (parameterID == id)
                return g;

        // Whatever follows the prefix is accepted, so one entry covers a whole indexed family:
        // chGainDbPrefix followed by a channel number gives group 0.
        for (auto* prefix : def.prefixes)
            if (parameterID.startsWith (prefix))
                return g;
    }

    // Parameters in no group get -1, which isLockGroupLocked reports as not locked.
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
    // The case numbers must follow the rows of kLockGroups. If a row moves without its case, a
    // flag is stored under another group's key.
    switch (group)
    {
        case 0:  return lockGain;
        case 1:  return lockMixCrossfeed;
        case 2:  return lockDelayTime;
        case 3:  return lockFadeSwell;
        case 4:  return lockPendulumDelay;
        case 5:  return lockDelayMatrix;
        case 6:  return lockDynamicsEqFilter;
        // Serves group 7 but also any number out of range, so callers check the range first or
        // loop below kNumLockGroups.
        default: return lockFx;
    }
}

bool PresetManager::isLockGroupLocked (int group) const
{
    // The range test must come first, or a group of -1 would report the FX flag. The cast is
    // needed because lockFlag returns a writable reference; here it is only read.
    return juce::isPositiveAndBelow (group, kNumLockGroups)
        && const_cast<PresetManager*> (this)->lockFlag (group);
}

void PresetManager::loadLocksFromState()
{
    const juce::ScopedLock treeLock (processor.stateTreeLock);
    auto locks = kvd_getOrCreateLocks (apvts.state);

    // Presence decides, not value, so a current state with every lock off is still recognised. The
    // keys mixCrossfeed, fadeSwell and fx cannot serve as markers because the older set has them
    // too.
    bool hasCurrentSet = false;
    for (auto* key : kCurrentOnlyKeys)
        hasCurrentSet = hasCurrentSet || locks.hasProperty (key);

    if (hasCurrentSet)
    {
        // Assigns all eight flags, and a missing key means unlocked, so no flag survives from the
        // state used before.
        for (int g = 0; g < kNumLockGroups; ++g)
            lockFlag (g) = (bool) locks.getProperty (kLockGroups[g].key, false);

        return;
    }

    // Older states: fold the sixteen earlier flags into the eight groups.
    auto legacy = [&locks] (const char* key) { return (bool) locks.getProperty (key, false); };

    // A group is locked if any of its earlier flags was: wetDry alone locks the whole mix and
    // crossfeed group. A new, empty "locks" child also comes this way and leaves everything
    // unlocked.
    lockGain             = legacy ("ioGain");
    lockMixCrossfeed     = legacy ("mixCrossfeed") || legacy ("wetDry") || legacy ("crossfeed");
    lockDelayTime        = legacy ("time") || legacy ("delayInterval");
    lockFadeSwell        = legacy ("fadeSwell") || legacy ("feedback");
    // The earlier feedback flag counts for two groups, this one and Fade/Swell, so a state that
    // had it set locks both.
    lockPendulumDelay    = legacy ("pendulum") || legacy ("feedback");
    lockDelayMatrix      = legacy ("matrix") || legacy ("bypasses") || legacy ("delayOnOff");
    lockDynamicsEqFilter = legacy ("dynamics") || legacy ("channelStrip") || legacy ("hpfLpf");
    lockFx               = legacy ("fx");

    // Writes the current keys at once, so the next load takes the branch above and ignores the
    // older flags still in the tree. The nested lock in storeLocksToState is fine because a JUCE
    // CriticalSection can be entered again by the thread that holds it.
    storeLocksToState();
}

void PresetManager::storeLocksToState()
{
    const juce::ScopedLock treeLock (processor.stateTreeLock);
    auto locks = kvd_getOrCreateLocks (apvts.state);

    // Writes false as well as true, which gives the tree the marker keys that loadLocksFromState
    // looks for. Passing no undo manager keeps lock changes out of the undo history.
    for (int g = 0; g < kNumLockGroups; ++g)
        locks.setProperty (kLockGroups[g].key, lockFlag (g), nullptr);
}
