/*
 * Forwards the editor's reads and writes to the processor, held by reference, so the processor
 * must outlive this object. A parameter is reached in two ways: an ID given as a juce::String is
 * searched for on every call, while one given as a char pointer goes through known, which looks it
 * up once and remembers it by address. Parameter writes notify the host; settings outside the
 * parameters go into atomics, the state tree or processor calls. The ID cache and the label cache
 * are mutable and have no lock, so even const methods change them and must stay on one thread.
 */
#include "editor/EditorServices.h"
#include "processor/ChannelLayouts.h"
#include "params/ParameterIds.h"
#include "processor/PgfdCloudLabels.h"
#include "processor/PluginProcessor.h"
#include <cmath>
#include <cstring>
#include <utility>

EditorServices::EditorServices (KorvaneDelayAudioProcessor& p) : proc (p)
{
    // Up to 256 entries fit before the vector has to move them, which keeps the pointers that
    // known returns in place until then.
    knownRawValues.reserve (256);
}

juce::RangedAudioParameter* EditorServices::parameter (const juce::String& id) const { return proc.apvts.getParameter (id); }
// A dynamic_cast of null is null, so an unknown ID and a parameter of another type give the same
// answer.
juce::AudioParameterFloat* EditorServices::floatParameter (const juce::String& id) const { return dynamic_cast<juce::AudioParameterFloat*> (parameter (id)); }
juce::AudioParameterChoice* EditorServices::choiceParameter (const juce::String& id) const { return dynamic_cast<juce::AudioParameterChoice*> (parameter (id)); }
juce::AudioParameterBool* EditorServices::boolParameter (const juce::String& id) const { return dynamic_cast<juce::AudioParameterBool*> (parameter (id)); }
juce::AudioParameterInt* EditorServices::intParameter (const juce::String& id) const { return dynamic_cast<juce::AudioParameterInt*> (parameter (id)); }

std::atomic<float>* EditorServices::rawValuePointer (const juce::String& id) const { return proc.apvts.getRawParameterValue (id); }

float EditorServices::rawValue (const juce::String& id, float fallback) const
{
    const auto* v = rawValuePointer (id);
    return v != nullptr ? v->load() : fallback;
}

// NaN fails the comparison, so it reads as off and not as the fallback; the fallback stands only
// for a parameter that is not there.
bool EditorServices::isOn (const juce::String& id, bool fallback) const
{
    const auto* v = rawValuePointer (id);
    return v != nullptr ? v->load() >= 0.5f : fallback;
}

// Gathers all that the char-pointer getters may ask for, so the search and the four casts run once
// per entry. An ID that finds nothing still gives an entry, with null pointers, and is not
// searched for again while its text stays the same.
EditorServices::KnownRawValue EditorServices::lookUpKnown (const char* id) const
{
    // The conversion picks the juce::String overloads below. Passing id itself would pick the
    // char-pointer ones, which call known and so come back here.
    const juce::String text (id);
    auto* p = parameter (text);
    return { id, rawValuePointer (text), p, dynamic_cast<juce::AudioParameterFloat*> (p), dynamic_cast<juce::AudioParameterChoice*> (p),
             dynamic_cast<juce::AudioParameterBool*> (p), dynamic_cast<juce::AudioParameterInt*> (p) };
}

// Gives the slot that holds this address, or the free slot where it belongs. The table must not be
// empty, and its size must be a power of two for the mask to work: 256 slots give mask 255.
size_t EditorServices::knownSlot (const char* id) const
{
    // Open addressing on the text's address: one or two cache lines per lookup.
    const size_t mask = knownSlots.size() - 1;
    // The bits from 32 up are taken because a multiplication carries differences in the address's
    // low bits upward, which spreads neighbouring strings over the table.
    size_t i = (size_t) (((std::uint64_t) reinterpret_cast<std::uintptr_t> (id) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    // Steps on past slots taken by other addresses and wraps at the end: with mask 255, slot 255
    // is followed by 0. The loop ends because known keeps at least half of the slots free.
    while (knownSlots[i].address != nullptr && knownSlots[i].address != id)
        i = (i + 1) & mask;
    return i;
}

// The result points into knownRawValues, and a later call that adds an entry may move it. Callers
// take the field they need at once and do not keep the entry.
const EditorServices::KnownRawValue* EditorServices::known (const char* id) const
{
    // A null address marks a free slot, so a null ID would match one and be given entry 0.
    if (id == nullptr)
        return nullptr;

    // Must come before knownSlot, whose mask is the size minus one.
    if (knownSlots.empty())
        knownSlots.resize (256);

    auto& slot = knownSlots[knownSlot (id)];
    if (slot.address == id)
    {
        auto& entry = knownRawValues[slot.entry];
        // The entry is replaced in place, so the slot stays valid. The same text at two addresses
        // simply gets two entries.
        if (std::strcmp (entry.text.c_str(), id) != 0)
            entry = lookUpKnown (id);
        return &entry;
    }

    // The size before push_back is the index the new entry will get: with 3 entries stored, the
    // slot notes 3. An index stays right when the vector moves its entries, which a pointer would
    // not.
    slot = { id, (juce::uint32) knownRawValues.size() };
    knownRawValues.push_back (lookUpKnown (id));

    // Starting from 256 slots, the 129th entry is the first to trigger this (258 > 256) and gives
    // 512.
    if (knownRawValues.size() * 2 > knownSlots.size())
    {
        // Kept at most half full: the slots are made again at twice the size.
        const auto old = std::exchange (knownSlots, std::vector<KnownSlot> (knownSlots.size() * 2));
        // Every address must be placed anew because the mask has changed; the entry indexes carry
        // over. The reference slot belongs to the old table and must not be used from here on.
        for (const auto& o : old)
            if (o.address != nullptr)
                knownSlots[knownSlot (o.address)] = o;
    }
    return &knownRawValues.back();
}

// The entry is null only for a null ID. An unknown ID has an entry whose value is null, so both
// reach the caller as null.
std::atomic<float>* EditorServices::rawValuePointer (const char* id) const
{
    const auto* entry = known (id);
    return entry != nullptr ? entry->value : nullptr;
}

float EditorServices::rawValue (const char* id, float fallback) const
{
    const auto* v = rawValuePointer (id);
    return v != nullptr ? v->load() : fallback;
}

bool EditorServices::isOn (const char* id, bool fallback) const
{
    const auto* v = rawValuePointer (id);
    return v != nullptr ? v->load() >= 0.5f : fallback;
}

bool EditorServices::isMusicalTimeMode (bool fallback) const
{
    const auto* v = rawValuePointer (ParameterIds::timeMode);
    if (v == nullptr)
        return fallback;
    const float raw = v->load();
    // Differs from isOn at positive infinity, which isOn counts as on and this counts as off.
    return std::isfinite (raw) && raw >= 0.5f;
}

int EditorServices::choiceIndex (const juce::String& id, int fallback) const
{
    const auto* c = choiceParameter (id);
    return c != nullptr ? c->getIndex() : fallback;
}

juce::RangedAudioParameter* EditorServices::parameter (const char* id) const
{
    const auto* entry = known (id);
    return entry != nullptr ? entry->parameter : nullptr;
}

juce::AudioParameterFloat* EditorServices::floatParameter (const char* id) const { const auto* e = known (id); return e != nullptr ? e->asFloat : nullptr; }
juce::AudioParameterChoice* EditorServices::choiceParameter (const char* id) const { const auto* e = known (id); return e != nullptr ? e->asChoice : nullptr; }
juce::AudioParameterBool* EditorServices::boolParameter (const char* id) const { const auto* e = known (id); return e != nullptr ? e->asBool : nullptr; }
juce::AudioParameterInt* EditorServices::intParameter (const char* id) const { const auto* e = known (id); return e != nullptr ? e->asInt : nullptr; }

int EditorServices::choiceIndex (const char* id, int fallback) const
{
    const auto* c = choiceParameter (id);
    return c != nullptr ? c->getIndex() : fallback;
}

juce::AudioProcessorValueTreeState& EditorServices::valueTreeState() const { return proc.apvts; }

// Every begin needs its endGesture on the same ID, with the setNormalised calls of the drag
// between them.
void EditorServices::beginGesture (const juce::String& id) const
{
    if (auto* p = parameter (id))
        p->beginChangeGesture();
}

// Takes the host's 0 to 1 range, not the parameter's own units.
void EditorServices::setNormalised (const juce::String& id, float normalised) const
{
    if (auto* p = parameter (id))
        p->setValueNotifyingHost (normalised);
}

void EditorServices::endGesture (const juce::String& id) const
{
    if (auto* p = parameter (id))
        p->endChangeGesture();
}

bool EditorServices::setNormalisedInGesture (const juce::String& id, float normalised) const
{
    auto* p = parameter (id);
    if (p == nullptr)
        return false;
    setNormalisedInGesture (*p, normalised);
    return true;
}

void EditorServices::setNormalisedInGesture (juce::RangedAudioParameter& p, float normalised)
{
    // The host takes what lies between begin and end as one touch. Do not call this while a
    // gesture is open on the same parameter: JUCE asserts on a second begin.
    p.beginChangeGesture();
    p.setValueNotifyingHost (normalised);
    p.endChangeGesture();
}

float EditorServices::meterLevel (int ch) const
{
    // The range test runs before the index is used, so a negative or too large channel reads as
    // silence. Relaxed order is enough because no other data is read on the strength of this
    // value.
    return juce::isPositiveAndBelow (ch, KorvaneDelayAudioProcessor::kMaxChannels) ? proc.published.meterLevels[(size_t) ch].load (std::memory_order_relaxed) : 0.0f;
}

bool EditorServices::clipFlag (int ch) const
{
    return juce::isPositiveAndBelow (ch, KorvaneDelayAudioProcessor::kMaxChannels) && proc.published.meterClipFlags[(size_t) ch].load (std::memory_order_relaxed);
}

void EditorServices::clearClipFlags() const
{
    // Clears the flags of all channels, including those the current layout does not use.
    for (auto& f : proc.published.meterClipFlags)
        f.store (false, std::memory_order_relaxed);
}

float EditorServices::gateReductionDb() const { return proc.published.gateGainReductionDb.load (std::memory_order_relaxed); }
float EditorServices::deEssReductionDb() const { return proc.published.deEssGainReductionDb.load (std::memory_order_relaxed); }
float EditorServices::hostTempo() const { return proc.published.hostBpm.load (std::memory_order_relaxed); }
bool EditorServices::hostTempoValid() const { return proc.published.hostBpmValid.load (std::memory_order_relaxed); }
bool EditorServices::hostPlaying() const { return proc.published.hostIsPlaying.load (std::memory_order_relaxed); }
bool EditorServices::isEpoxyAutoReleaseEnabled() const { return proc.isEpoxyAutoReleaseEnabled(); }
bool EditorServices::isUmbrellaEnabled() const { return proc.isUmbrellaEnabled(); }
void EditorServices::setDelayTimeDragActive (bool active) const { proc.engine.setDelayTimeDragActive (active); }

int EditorServices::meterSource() const { return proc.getMeterSource(); }

int EditorServices::outputChannelCount() const { return juce::jmax (1, proc.getTotalNumOutputChannels()); }
int EditorServices::activeChannelCount() const { return proc.getActiveChannelCount(); }

void EditorServices::matrixSnapshot (std::vector<std::array<float, 24>>& cells, int& channels, int& taps) const
{
    proc.getMatrixSnapshot (cells, channels, taps);
}

std::vector<juce::String> EditorServices::hostChannelLabels() const { return proc.getHostChannelLabels(); }
int EditorServices::resolveCloudChannel (std::initializer_list<const char*> aliases, int fallback) const
{
    return ValdrisChannelMapper::resolvePgfdCloudChannelIndex (proc, aliases, fallback);
}

int EditorServices::lfeOutputChannel() const { return proc.outputBusIndexOfChannelType (juce::AudioChannelSet::LFE); }

std::vector<juce::String> EditorServices::channelLabelOverrides() const { return proc.getChannelLabelOverrides(); }

const EditorServices::ChannelLabels& EditorServices::channelLabels() const
{
    // A layout from the tables names its labels and its overrides' key; while it stays, only the
    // stored overrides are read again. Any other layout is read in full each time (hosts rarely use one).
    const auto* definition = proc.getResolvedChannelLayoutDefinition();
    const int standard = proc.getEffectiveChannelMappingStandard();
    // Without a definition this is never true, so such a layout is read in full on every call. It
    // is also false on the first call with a definition, as labelsRead starts with null.
    const bool sameLayout = definition != nullptr && labelsRead.definition == definition && labelsRead.standard == standard;

    if (! sameLayout)
    {
        labelsRead.definition = definition;
        labelsRead.standard = standard;
        labelsRead.overridesKey = proc.channelLabelOverridesKey();
    }

    const auto stored = proc.storedChannelLabelOverrides (labelsRead.overridesKey);
    // Equal stored text alone is not enough to stop here: after a layout change the host labels
    // may differ.
    if (sameLayout && stored == labelsRead.storedOverrides)
        return labels;
    labelsRead.storedOverrides = stored;

    auto host = sameLayout ? labels.host : hostChannelLabels();
    auto overrides = KorvaneDelayAudioProcessor::splitChannelLabelOverrides (stored);
    // The generation moves only when a list really differs, so a full read that finds the same
    // labels does not make callers redo their work.
    if (host != labels.host || overrides != labels.overrides)
    {
        labels.host = std::move (host);
        labels.overrides = std::move (overrides);
        ++labels.generation;
    }
    return labels;
}

std::vector<juce::String> EditorServices::ChannelLabels::shown() const
{
    auto names = host;
    // The lists may differ in length: host names beyond the overrides stay, and overrides beyond
    // the host names are ignored. Host L, R, C with overrides "" and "Right" shows L, Right, C.
    for (size_t i = 0; i < std::min (names.size(), overrides.size()); ++i)
        if (overrides[i].isNotEmpty())
            names[i] = overrides[i];
    return names;
}

juce::String EditorServices::currentPresetName() const
{
    // Held until the returned string has been made, since setChannelLabelOverride changes the same
    // tree under this lock.
    const juce::ScopedLock sl (proc.stateTreeLock);
    static const juce::Identifier currentPresetName ("currentPresetName");
    const auto v = proc.apvts.state.getProperty (currentPresetName);
    return v.isString() ? v.toString() : juce::String();
}

// Borrowed: the processor's smart pointer keeps ownership, and the result is null while that holds
// nothing.
UndoHistoryManager* EditorServices::undoHistory() const { return proc.stateKeeping.undoHistory.get(); }

float EditorServices::padOffsetMs (int tap, int channel) const { return proc.getPadOffsetMs (tap, channel); }
float EditorServices::musicalStepMs() const { return proc.isMusicalTimeMode() ? proc.getMusicalStepMs() : 0.0f; }
void EditorServices::setPadOffsetMs (int tap, int channel, float ms) const { proc.setPadOffsetMs (tap, channel, ms); }
void EditorServices::setPadOffsetMusicalSteps (int tap, int channel, int steps) const { proc.setPadOffsetMusicalSteps (tap, channel, steps); }
void EditorServices::clearAllPadOffsets() const { proc.clearAllPadOffsets(); }
void EditorServices::keepPadsAtNextConstTimeOff() const { proc.routing.suppressPadReversalOnce.store (true); }
void EditorServices::reverseAllActivePads() const { proc.setAllActivePadsReversed(); }

namespace
{
template <typename Array>
double cachedKnob (const Array& a, int index, int count)
{
    // The caller passes the array's own limit as count. Outside it the answer is 0, which for
    // decibels and semitones alike means no change.
    return index >= 0 && index < count ? (double) a[index].load (std::memory_order_relaxed) : 0.0;
}
} // namespace

double EditorServices::channelGainDb (int ch) const { return cachedKnob (proc.routing.chGainDb, ch, KorvaneDelayAudioProcessor::kMaxChannels); }
double EditorServices::tapGainDb (int t) const { return cachedKnob (proc.routing.tapGainDb, t, KorvaneDelayAudioProcessor::kMaxTaps); }
double EditorServices::channelPitchSemis (int ch) const { return cachedKnob (proc.routing.chPitchSemis, ch, KorvaneDelayAudioProcessor::kMaxChannels); }
double EditorServices::tapPitchSemis (int t) const { return cachedKnob (proc.routing.tapPitchSemis, t, KorvaneDelayAudioProcessor::kMaxTaps); }

EditorServices::TapGrid EditorServices::publishedTapGrid() const
{
    // Three separate loads, not one snapshot: the values may come from different moments.
    return { proc.published.publishedDelaySamples.load (std::memory_order_relaxed),
             proc.published.publishedTapCount.load (std::memory_order_relaxed),
             proc.published.currentSampleRate.load (std::memory_order_relaxed) };
}

void EditorServices::setChannelLabelOverride (int channel, const juce::String& label) const
{
    const auto key = proc.channelLabelOverridesKey();
    auto list = channelLabelOverrides();
    // Unlike outputChannelCount, no outputs stay 0 here, and an empty list is then stored.
    const int n = juce::jmax (0, proc.getTotalNumOutputChannels());
    // Pads a short list with empty labels and cuts a long one, so that position equals channel.
    list.resize ((size_t) n);
    if (channel >= 0 && channel < n)
        list[(size_t) channel] = label;

    // Empty labels keep their commas, which hold the positions: "Ls" alone on channel 2 of 4 is
    // stored as ",,Ls,".
    juce::StringArray joined;
    for (const auto& entry : list)
        joined.add (entry);

    const juce::ScopedLock sl (proc.stateTreeLock);
    // The null undo manager keeps the change out of undo. Listeners of the tree run inside this
    // call, with the lock held.
    proc.apvts.state.setProperty (key, joined.joinIntoString (","), nullptr);
}

int EditorServices::channelMappingStandard() const { return proc.channelMapping.channelMappingStandard.load(); }
int EditorServices::channelLayoutOverride() const { return proc.channelMapping.channelLayoutOverride.load(); }
int EditorServices::effectiveChannelMappingStandard() const { return proc.getEffectiveChannelMappingStandard(); }

juce::uint32 EditorServices::viewChanges() const { return proc.viewChanges.current(); }

void EditorServices::chooseChannelStandard (int standard) const
{
    proc.channelMapping.channelMappingStandard.store (standard);
    proc.syncChannelMapperPropertiesToState();
    // An override is an index into the table of the effective standard, so one chosen under the
    // old standard could name another layout under the new one.
    proc.channelMapping.channelLayoutOverride.store (-1);
    proc.syncChannelMapperPropertiesToState();
}

void EditorServices::chooseLayoutOverride (int index) const
{
    // The limit follows the effective standard, not the stored setting. With a last index of 5, 9
    // becomes 5 and -7 becomes -1.
    const int last = KorvaneDelayAudioProcessor::maxLayoutOverrideIndex (proc.getEffectiveChannelMappingStandard());
    proc.channelMapping.channelLayoutOverride.store (juce::jlimit (-1, last, index));
    proc.syncChannelMapperPropertiesToState();
}

int EditorServices::warpSafeCrossfadeMs() const { return proc.stateKeeping.warpSafeCrossfadeMs.load(); }
void EditorServices::setWarpSafeCrossfadeMs (int ms) const { proc.stateKeeping.warpSafeCrossfadeMs.store (ms); }
