/*
 * Captures whole plug-in states and brings them back for the copy slot and the two A/B slots.
 * captureCurrent goes through the processor's own serialisation, and applySnapshotFullState sends
 * a tree back the same way, then restores the running channel mapping and the locked groups from a
 * capture made just before. Pasting takes the other route, applyStateWithLocks, which skips locked
 * parameters instead of repairing them afterwards. The slots are mirrored in the "abSlots" child
 * of the live state.
 */
#include "presets/PresetManager.h"
#include "presets/PresetLockGroups.h"
#include "processor/PluginProcessor.h"
#include "params/ParameterIds.h"
#include <cmath>

namespace
{
// A ValueTree is a handle to shared data, so the removal also changes the caller's tree, although
// it is passed by value. Pass a tree of your own or a copy, never the live state.
juce::ValueTree kvd_withoutSlots (juce::ValueTree tree)
{
    auto nested = tree.getChildWithName ("abSlots");

    if (nested.isValid())
        tree.removeChild (nested, nullptr);

    return tree;
}
} // namespace

PresetManager::Snapshot PresetManager::captureCurrent() const
{
    juce::MemoryBlock blob;
    // The round trip through bytes yields a tree that shares nothing with the live state, so later
    // edits cannot change a snapshot.
    processor.getStateInformation (blob);

    Snapshot snapshot;
    snapshot.state = juce::ValueTree::readFromData (blob.getData(), blob.getSize());
    snapshot.mxData = snapshot.state.getProperty ("mx_data").toString();
    return snapshot;
}

void PresetManager::copyToClipboard()
{
    clipboard = captureCurrent();
}

void PresetManager::pasteFromClipboard()
{
    // Nothing happens until something has been copied.
    if (clipboard.state.isValid())
        applyStateWithLocks (clipboard.state);
}

void PresetManager::switchAB()
{
    auto current = captureCurrent();
    // The slot keeps the settings only: its own copy of the slots would be dead weight.
    current.state = kvd_withoutSlots (current.state);

    (abIsA ? slotA : slotB) = current;
    // Must be chosen before the flag flips. With A shown, A is stored, B becomes the target and
    // abIsA turns false. If B is still empty, the current settings stay, and the next press stores
    // them in B and brings back A.
    const auto target = abIsA ? slotB : slotA;
    abIsA = ! abIsA;

    if (target.state.isValid())
        applySnapshotFullState (target);

    // The whole-state replacement brought the slot's own "locks" and "abSlots"; the live state
    // keeps this editor's, so a host that saves the project now stores what the user sees.
    storeLocksToState();
    // Runs after the flip, so the stored "abIsA" names the slot now shown.
    storeSlotsToState();
}

void PresetManager::applySnapshotFullState (const Snapshot& snapshot)
{
    if (! snapshot.state.isValid())
        return;

    // Has to come before setStateInformation, which overwrites the values that the locked groups
    // need back.
    const auto before = captureCurrent();

    // Restored data throughout, the locked groups' write-back included.
    const KorvaneDelayAudioProcessor::ScopedStateRestore restoring (processor);

    // Both mapping values are read out before the slot's state can replace them.
    const int standard = juce::jlimit (0, 10, processor.channelMapping.channelMappingStandard.load());
    const int layoutOverride = juce::jlimit (-1, processor.maxLayoutOverrideIndex (processor.getEffectiveChannelMappingStandard()),
                                             processor.channelMapping.channelLayoutOverride.load());

    {
        juce::MemoryOutputStream out;
        snapshot.state.writeToStream (out);
        processor.setStateInformation (out.getData(), (int) out.getDataSize());
    }

    // The channel mapping belongs to the running instance, not to a slot.
    processor.channelMapping.channelMappingStandard.store (standard);
    // The standard goes back first because the override's upper limit depends on it; the limit is
    // then asked for again.
    processor.syncChannelMapperPropertiesToState();
    processor.channelMapping.channelLayoutOverride.store (juce::jlimit (-1, processor.maxLayoutOverrideIndex (processor.getEffectiveChannelMappingStandard()),
                                                         layoutOverride));
    processor.syncChannelMapperPropertiesToState();

    // Locked groups go back to their values from before the switch, in group order.
    for (int g = 0; g < kNumLockGroups; ++g)
    {
        if (! isLockGroupLocked (g))
            continue;

        for (auto* id : getLockGroupDefinition (g).ids)
            restoreParamFromTree (before.state, id);

        // Starts with all parts off; a case turns on only what its group owns, so unlocked groups
        // keep the slot's values.
        MatrixRestoreMask mask;

        switch (g)
        {
            case 0:
                mask.chGainDb = true;
                applyMatrixFromState (before.state, mask);
                break;

            case 4:
                // Runs over all possible channels, not just the active ones.
                for (int ch = 0; ch < KorvaneDelayAudioProcessor::kMaxChannels; ++ch)
                    restoreParamFromTree (before.state, KorvaneDelayAudioProcessor::pgfdChannelGroupParamID (ch));
                break;

            case 5:
                // The pads first: every pad parameter that changes rewrites its cell to 0 or 1,
                // so the cells written after them keep their levels.
                for (const auto& child : before.state)
                {
                    const auto id = child.getProperty ("id").toString();

                    if (id.startsWith (ParameterIds::padOnPrefix))
                        restoreParamFromTree (before.state, id);
                }

                // Every cell as it was, the columns beyond the current tap count included.
                restoreAllCells (before.state);

                // cells stays off: that path stops at the current tap count, and restoreAllCells
                // has already written the full grid.
                mask.padOffsets = mask.tapGainDb = mask.tapPitchSemis = true;
                applyMatrixFromState (before.state, mask);
                break;

            case 7:
                mask.chPitchSemis = true;
                applyMatrixFromState (before.state, mask);
                break;

            default:
                break;
        }
    }
}

void PresetManager::restoreAllCells (const juce::ValueTree& state)
{
    constexpr int numTaps = KorvaneDelayAudioProcessor::kMaxTaps;
    // A state without "mx_rows" gives 0 rows, and then no cell is written.
    const int rows = juce::jlimit (0, (int) KorvaneDelayAudioProcessor::kMaxChannels, (int) state.getProperty ("mx_rows", 0));

    juce::StringArray tokens;
    tokens.addTokens (state.getProperty ("mx_data").toString(), ",", "");

    // Tokens lie row by row with a fixed stride of kMaxTaps, whatever the current tap count. With
    // 24 taps, token 30 is tap 6 of channel 1. A short list leaves the remaining cells alone.
    for (int k = 0; k < juce::jmin (tokens.size(), rows * numTaps); ++k)
    {
        const auto v = tokens[k].getDoubleValue();
        const auto value = std::isfinite (v) ? (float) v : 0.0f;
        processor.setMatrixCell (k % numTaps, k / numTaps, value > 0.0f, value);
    }
}

//==============================================================================
void PresetManager::readSlotsFromState()
{
    const juce::ScopedLock treeLock (processor.stateTreeLock);
    const auto slots = apvts.state.getChildWithName ("abSlots");

    // Without stored slots, the ones in memory and abIsA stay as they are.
    if (! slots.isValid())
        return;

    abIsA = (bool) slots.getProperty ("abIsA", true);

    auto readSlot = [&slots] (const char* name, Snapshot& slot)
    {
        const auto holder = slots.getChildWithName (name);

        if (holder.isValid() && holder.getNumChildren() > 0)
            slot.state = holder.getChild (0).createCopy();
    };

    readSlot ("slotA", slotA);
    readSlot ("slotB", slotB);
}

void PresetManager::storeSlotsToState()
{
    const juce::ScopedLock treeLock (processor.stateTreeLock);
    // Another handle to the same tree, so the edits below reach the live state.
    auto state = apvts.state;
    auto slots = state.getChildWithName ("abSlots");

    if (! slots.isValid())
    {
        slots = juce::ValueTree ("abSlots");
        state.appendChild (slots, nullptr);
    }

    // Clearing first keeps repeated stores from piling up holders.
    slots.removeAllChildren (nullptr);

    auto writeSlot = [&slots] (const char* name, const Snapshot& slot)
    {
        if (! slot.state.isValid())
            return;

        juce::ValueTree holder (name);
        // The copy is needed twice over: stripping would alter the slot itself, and a tree can
        // have only one parent.
        holder.appendChild (kvd_withoutSlots (slot.state.createCopy()), nullptr);
        slots.appendChild (holder, nullptr);
    };

    writeSlot ("slotA", slotA);
    writeSlot ("slotB", slotB);
    slots.setProperty ("abIsA", abIsA, nullptr);
}
