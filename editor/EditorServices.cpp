#include "editor/EditorServices.h"
#include "processor/ChannelLayouts.h"
#include "processor/PgfdCloudLabels.h"
#include "processor/PluginProcessor.h"

EditorServices::EditorServices (KorvaneDelayAudioProcessor& p) : proc (p)
{
    knownRawValues.reserve (64);
}

juce::RangedAudioParameter* EditorServices::parameter (const juce::String& id) const { return proc.apvts.getParameter (id); }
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

bool EditorServices::isOn (const juce::String& id, bool fallback) const
{
    const auto* v = rawValuePointer (id);
    return v != nullptr ? v->load() >= 0.5f : fallback;
}

const EditorServices::KnownRawValue* EditorServices::known (const char* id) const
{
    if (id == nullptr)
        return nullptr;

    for (auto& entry : knownRawValues)
        if (entry.address == id)
        {
            if (entry.text == id)
                return &entry;

            entry.text = id;
            entry.value = rawValuePointer (juce::String (id));
            entry.parameter = parameter (juce::String (id));
            return &entry;
        }

    knownRawValues.push_back ({ id, id, rawValuePointer (juce::String (id)), parameter (juce::String (id)) });
    return &knownRawValues.back();
}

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

juce::AudioParameterFloat* EditorServices::floatParameter (const char* id) const { return dynamic_cast<juce::AudioParameterFloat*> (parameter (id)); }
juce::AudioParameterChoice* EditorServices::choiceParameter (const char* id) const { return dynamic_cast<juce::AudioParameterChoice*> (parameter (id)); }
juce::AudioParameterBool* EditorServices::boolParameter (const char* id) const { return dynamic_cast<juce::AudioParameterBool*> (parameter (id)); }
juce::AudioParameterInt* EditorServices::intParameter (const char* id) const { return dynamic_cast<juce::AudioParameterInt*> (parameter (id)); }

int EditorServices::choiceIndex (const char* id, int fallback) const
{
    const auto* c = choiceParameter (id);
    return c != nullptr ? c->getIndex() : fallback;
}

juce::AudioProcessorValueTreeState& EditorServices::valueTreeState() const { return proc.apvts; }

void EditorServices::beginGesture (const juce::String& id) const
{
    if (auto* p = parameter (id))
        p->beginChangeGesture();
}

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
    p->beginChangeGesture();
    p->setValueNotifyingHost (normalised);
    p->endChangeGesture();
    return true;
}

float EditorServices::meterLevel (int ch) const
{
    return juce::isPositiveAndBelow (ch, KorvaneDelayAudioProcessor::kMaxChannels) ? proc.published.meterLevels[(size_t) ch].load (std::memory_order_relaxed) : 0.0f;
}

bool EditorServices::clipFlag (int ch) const
{
    return juce::isPositiveAndBelow (ch, KorvaneDelayAudioProcessor::kMaxChannels) && proc.published.meterClipFlags[(size_t) ch].load (std::memory_order_relaxed);
}

void EditorServices::clearClipFlags() const
{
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

EditorServices::ChannelLabels EditorServices::channelLabels() const { return { hostChannelLabels(), channelLabelOverrides() }; }

std::vector<juce::String> EditorServices::ChannelLabels::shown() const
{
    auto names = host;
    for (size_t i = 0; i < std::min (names.size(), overrides.size()); ++i)
        if (overrides[i].isNotEmpty())
            names[i] = overrides[i];
    return names;
}

juce::String EditorServices::currentPresetName() const
{
    const juce::ScopedLock sl (proc.stateTreeLock);
    const auto v = proc.apvts.state.getProperty ("currentPresetName");
    return v.isString() ? v.toString() : juce::String();
}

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
    return index >= 0 && index < count ? (double) a[index].load (std::memory_order_relaxed) : 0.0;
}
} // namespace

double EditorServices::channelGainDb (int ch) const { return cachedKnob (proc.routing.chGainDb, ch, KorvaneDelayAudioProcessor::kMaxChannels); }
double EditorServices::tapGainDb (int t) const { return cachedKnob (proc.routing.tapGainDb, t, KorvaneDelayAudioProcessor::kMaxTaps); }
double EditorServices::channelPitchSemis (int ch) const { return cachedKnob (proc.routing.chPitchSemis, ch, KorvaneDelayAudioProcessor::kMaxChannels); }
double EditorServices::tapPitchSemis (int t) const { return cachedKnob (proc.routing.tapPitchSemis, t, KorvaneDelayAudioProcessor::kMaxTaps); }

EditorServices::TapGrid EditorServices::publishedTapGrid() const
{
    return { proc.published.publishedDelaySamples.load (std::memory_order_relaxed),
             proc.published.publishedTapCount.load (std::memory_order_relaxed),
             proc.published.currentSampleRate.load (std::memory_order_relaxed) };
}

void EditorServices::setChannelLabelOverride (int channel, const juce::String& label) const
{
    const juce::Identifier key (ValdrisChannelMapper::kLabelOverridesPropertyPrefix + proc.currentLayoutKey());
    auto list = channelLabelOverrides();
    const int n = juce::jmax (0, proc.getTotalNumOutputChannels());
    list.resize ((size_t) n);
    if (channel >= 0 && channel < n)
        list[(size_t) channel] = label;

    juce::StringArray joined;
    for (const auto& entry : list)
        joined.add (entry);

    const juce::ScopedLock sl (proc.stateTreeLock);
    proc.apvts.state.setProperty (key, joined.joinIntoString (","), nullptr);
}

int EditorServices::channelMappingStandard() const { return proc.channelMapping.channelMappingStandard.load(); }
int EditorServices::channelLayoutOverride() const { return proc.channelMapping.channelLayoutOverride.load(); }
int EditorServices::effectiveChannelMappingStandard() const { return proc.getEffectiveChannelMappingStandard(); }

void EditorServices::chooseChannelStandard (int standard) const
{
    proc.channelMapping.channelMappingStandard.store (standard);
    proc.syncChannelMapperPropertiesToState();
    proc.channelMapping.channelLayoutOverride.store (-1);
    proc.syncChannelMapperPropertiesToState();
}

void EditorServices::chooseLayoutOverride (int index) const
{
    const int last = KorvaneDelayAudioProcessor::maxLayoutOverrideIndex (proc.getEffectiveChannelMappingStandard());
    proc.channelMapping.channelLayoutOverride.store (juce::jlimit (-1, last, index));
    proc.syncChannelMapperPropertiesToState();
}

int EditorServices::warpSafeCrossfadeMs() const { return proc.stateKeeping.warpSafeCrossfadeMs.load(); }
void EditorServices::setWarpSafeCrossfadeMs (int ms) const { proc.stateKeeping.warpSafeCrossfadeMs.store (ms); }
