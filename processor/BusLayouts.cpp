#include "processor/PluginProcessor.h"
#include "processor/BuildVariant.h"
#include "processor/ProcessingSuspension.h"

namespace
{
const juce::Identifier kMappingStandardKey ("channel_mapping_standard");
const juce::Identifier kLayoutOverrideKey ("channel_layout_override");
} // namespace

// Weak: a build for another channel count overrides it (BuildVariant.h).
__attribute__ ((weak)) int valdrisBuildChannelCount()
{
    return 2;
}

juce::AudioProcessor::BusesProperties KorvaneDelayAudioProcessor::makeBusesProperties()
{
    const int n = juce::jlimit (1, kMaxChannels, valdrisBuildChannelCount());
    const auto set = n == 1 ? juce::AudioChannelSet::mono()
                   : n == 2 ? juce::AudioChannelSet::stereo()
                            : juce::AudioChannelSet::discreteChannels (n);

    // The sidechain starts off, as a VST3 host expects of an auxiliary input: the host switches
    // it on when the user routes a signal to it. The LV2 build is the exception: with a bus that
    // is off by default, JUCE 7's LV2 client marks its ports optional yet copies from them
    // unchecked, and a host that leaves them unconnected crashes it. A host can still switch
    // the LV2's sidechain off; the render ignores a sidechain whose channel count differs from
    // the output's.
    const bool sidechainOn = juce::PluginHostType::getPluginLoadedAs() == wrapperType_LV2;

    return BusesProperties()
        .withInput ("Input", set, true)
        .withInput ("Sidechain", set, sidechainOn)
        .withOutput ("Output", set, true);
}

//==============================================================================
bool KorvaneDelayAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.outputBuses.isEmpty())
        return false;

    const auto& out = layouts.outputBuses.getReference (0);
    const int n = out.size();

    if (n < 1 || n > kMaxChannels)
        return false;

    // Main input: disabled, or exactly the output's set. The same count in other channel types
    // (discrete 6 under 5.1) is not enough.
    if (! layouts.inputBuses.isEmpty())
    {
        const auto& in = layouts.inputBuses.getReference (0);

        if (in.size() > 0 && in != out)
            return false;
    }

    // Sidechain: off or any arrangement of 1 to 16 channels. A VST3 host passes a switched-off
    // sidechain's last arrangement with every request, so tying it to the output would refuse
    // every main layout but that one; the render treats a sidechain whose count differs from
    // the output's as absent.
    if (layouts.inputBuses.size() >= 2 && layouts.inputBuses.getReference (1).size() > kMaxChannels)
        return false;

    return true;
}

bool KorvaneDelayAudioProcessor::applyBusLayouts (const BusesLayout& layouts)
{
    // A switched-off sidechain keeps the set the host gave it. A VST3 host reads each bus's
    // arrangement back after setting it and refuses a layout whose sidechain came back changed,
    // so re-shaping it to the output here would refuse every new main layout while the
    // sidechain is off. Any sidechain set is accepted, and a host that switches it on chooses
    // its set; the render ignores it while its channel count differs from the output's.
    // The buses change with no block under way: the render reads them at each block's start.
    const ScopedProcessingSuspension noBlocks (*this);
    return AudioProcessor::applyBusLayouts (layouts);
}

//==============================================================================
juce::PluginHostType::HostType KorvaneDelayAudioProcessor::detectedHostType()
{
    return juce::PluginHostType().type;
}

int KorvaneDelayAudioProcessor::getEffectiveChannelMappingStandardFor (int standard, juce::PluginHostType::HostType host) noexcept
{
    standard = juce::jlimit (0, ValdrisChannelMapper::kNumStandards, standard);

    if (standard >= 1)
        return standard;

    using H = juce::PluginHostType;

    static constexpr std::pair<H::HostType, int> hostStandards[] = {
        { H::AdobeAudition, 10 }, { H::AppleLogic, 4 },      { H::AvidProTools, 2 },
        { H::DaVinciResolve, 8 }, { H::DigitalPerformer, 9 }, { H::MagixSequoia, 6 },
        { H::MergingPyramix, 5 }, { H::Reaper, 3 },           { H::StudioOne, 7 },
    };

    for (const auto& [hostType, hostStandard] : hostStandards)
        if (host == hostType)
            return hostStandard;

    return 1;
}

int KorvaneDelayAudioProcessor::getEffectiveChannelMappingStandard() const
{
    return getEffectiveChannelMappingStandardFor (channelMapping.channelMappingStandard.load (std::memory_order_relaxed),
                                                  (juce::PluginHostType::HostType) channelMapping.channelMappingHostType.load (std::memory_order_relaxed));
}

int KorvaneDelayAudioProcessor::maxLayoutOverrideIndex (int standard) noexcept
{
    return ValdrisChannelMapper::layoutTableForStandard (standard).size - 1;
}

void KorvaneDelayAudioProcessor::syncChannelMapperPropertiesToState()
{
    const int standard = juce::jlimit (0, ValdrisChannelMapper::kNumStandards,
                                       channelMapping.channelMappingStandard.load (std::memory_order_relaxed));
    const int layoutOverride = juce::jlimit (-1, maxLayoutOverrideIndex (getEffectiveChannelMappingStandard()),
                                             channelMapping.channelLayoutOverride.load (std::memory_order_relaxed));

    // The live tree's thread policy: see the comment at apvts.
    const juce::ScopedLock sl (stateTreeLock);
    apvts.state.setProperty (kMappingStandardKey, standard, nullptr);
    apvts.state.setProperty (kLayoutOverrideKey, layoutOverride, nullptr);
}

//==============================================================================
const ValdrisChannelMapper::LayoutDefinition* KorvaneDelayAudioProcessor::getResolvedChannelLayoutDefinition() const
{
    const int n = getTotalNumOutputChannels();

    if (n <= 0)
        return nullptr;

    const int c = juce::jlimit (0, kMaxChannels, n);
    const int standard = getEffectiveChannelMappingStandard();
    const auto table = ValdrisChannelMapper::layoutTableForStandard (standard);

    // An override that does not fit the channel count is ignored, not cleared: it comes back
    // when the count matches again.
    const int o = juce::jlimit (-1, maxLayoutOverrideIndex (standard),
                                channelMapping.channelLayoutOverride.load (std::memory_order_relaxed));

    if (o >= 0 && o < table.size && table[o].numChannels == c)
        return &table[o];

    for (const auto& definition : table)
        if (definition.numChannels == c)
            return &definition;

    return nullptr;
}

juce::String KorvaneDelayAudioProcessor::currentLayoutKey() const
{
    if (const auto* definition = getResolvedChannelLayoutDefinition())
        return "map" + juce::String (getEffectiveChannelMappingStandard()) + "_" + definition->key;

    const auto* output = getBus (false, 0);

    if (output == nullptr)
        return "unknown";

    const auto types = output->getCurrentLayout().getChannelTypes();

    if (! types.isEmpty())
    {
        juce::StringArray names;

        for (auto type : types)
            names.add (ValdrisChannelMapper::kvShortNameFor (type));

        return names.joinIntoString (",");
    }

    const int n = getTotalNumOutputChannels();
    return n > 0 ? "ch" + juce::String (n) : juce::String ("unknown");
}

KorvaneDelayAudioProcessor::ChannelLayoutSignature KorvaneDelayAudioProcessor::currentLayoutSignature() const noexcept
{
    ChannelLayoutSignature signature;
    signature.definition = getResolvedChannelLayoutDefinition();

    if (signature.definition != nullptr)
    {
        signature.standard = getEffectiveChannelMappingStandard();
        return signature;
    }

    signature.numOutputChannels = getTotalNumOutputChannels();

    if (const auto* output = getBus (false, 0))
    {
        // getChannelTypes would allocate: walk the set one type at a time instead.
        const auto& set = output->getCurrentLayout();
        signature.numTypes = set.size();
        uint64_t hash = 14695981039346656037ull;

        for (int i = 0; i < signature.numTypes; ++i)
        {
            const int type = (int) set.getTypeOfChannel (i);

            if (i < kMaxChannels)
                signature.types[(size_t) i] = type;

            hash = (hash ^ (uint64_t) (uint32_t) type) * 1099511628211ull;
        }

        signature.typesHash = hash;
    }

    return signature;
}
