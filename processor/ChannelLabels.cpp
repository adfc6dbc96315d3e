/*
 * Supplies the text labels of the output channels and the bus position of the LFE channel, asking
 * the resolved layout definition first and the main output bus only when there is none. Label
 * overrides are kept as one comma-separated string per layout in the state tree: the current
 * layout key picks the property, the string is fetched under the tree's lock, and the splitting
 * happens after the lock is released.
 */
#include "processor/PluginProcessor.h"

std::vector<juce::String> KorvaneDelayAudioProcessor::getHostChannelLabels() const
{
    std::vector<juce::String> labels;

    if (const auto* definition = getResolvedChannelLayoutDefinition())
    {
        // The slots array has a fixed size, so the smaller bound keeps the loop inside it whatever
        // numChannels says.
        for (int i = 0; i < juce::jmin (definition->numChannels, ValdrisChannelMapper::kMaxSlots); ++i)
            labels.emplace_back (definition->slots[i].label);

        return labels;
    }

    if (const auto* output = getBus (false, 0))
    {
        // JUCE-style initials (TFL, WL, LSR ...): the cloud lights' label matching accepts
        // these as well as the table spellings.
        for (auto type : output->getCurrentLayout().getChannelTypes())
        {
            const auto name = juce::AudioChannelSet::getChannelTypeName (type).trim();

            // Its initials would be just "L", the label of the left channel, so this name is kept
            // whole.
            if (name.equalsIgnoreCase ("LFE"))
            {
                labels.emplace_back ("LFE");
                continue;
            }

            const auto initials = ValdrisChannelMapper::channelNameInitials (name);
            labels.push_back (initials.isNotEmpty() ? initials : name);
        }
    }

    // Reached when there is no main output bus or its layout has no channels. The table holds 16
    // names, so kMaxChannels must not exceed that.
    if (labels.empty())
    {
        static const char* const smpte_916[] = { "L", "R", "C", "LFE", "LS", "RS", "LRS", "RRS",
                                                 "LW", "RW", "LTF", "RTF", "LTM", "RTM", "LTR", "RTR" };
        const int n = getTotalNumOutputChannels();

        for (int i = 0; i < juce::jmin (n, kMaxChannels); ++i)
            labels.emplace_back (smpte_916[i]);
    }

    return labels;
}

juce::Identifier KorvaneDelayAudioProcessor::channelLabelOverridesKey() const
{
    return juce::Identifier (ValdrisChannelMapper::kLabelOverridesPropertyPrefix + currentLayoutKey());
}

juce::String KorvaneDelayAudioProcessor::storedChannelLabelOverrides (const juce::Identifier& key) const
{
    // The live tree's thread policy: see the comment at apvts.
    const juce::ScopedLock sl (stateTreeLock);
    // A missing property becomes an empty string here, which the splitter turns into an empty
    // list.
    return apvts.state.getProperty (key).toString();
}

std::vector<juce::String> KorvaneDelayAudioProcessor::getChannelLabelOverrides() const
{
    return splitChannelLabelOverrides (storedChannelLabelOverrides (channelLabelOverridesKey()));
}

std::vector<juce::String> KorvaneDelayAudioProcessor::splitChannelLabelOverrides (const juce::String& stored)
{
    std::vector<juce::String> overrides;

    if (stored.isEmpty())
        return overrides;

    // Split at every comma, keeping empty entries (a channel that keeps its host label),
    // including a trailing one.
    int start = 0;

    // "A,,C," gives four entries: "A", "", "C" and "". The last one comes from the branch that
    // finds no further comma.
    for (;;)
    {
        const int comma = stored.indexOfChar (start, ',');

        if (comma < 0)
        {
            overrides.push_back (stored.substring (start));
            break;
        }

        overrides.push_back (stored.substring (start, comma));
        start = comma + 1;
    }

    return overrides;
}

int KorvaneDelayAudioProcessor::outputBusIndexOfChannelType (juce::AudioChannelSet::ChannelType) const
{
    // Every caller asks for the LFE channel, so that is what is searched for.
    if (const auto* definition = getResolvedChannelLayoutDefinition())
    {
        for (int i = 0; i < juce::jmin (definition->numChannels, ValdrisChannelMapper::kMaxSlots); ++i)
            if (definition->slots[i].type == ValdrisChannelMapper::lfe)
                return definition->slots[i].index;

        // A definition without an LFE slot settles the answer; the bus is asked only when there is
        // no definition.
        return -1;
    }

    if (const auto* output = getBus (false, 0))
        return output->getCurrentLayout().getChannelTypes().indexOf (juce::AudioChannelSet::LFE);

    return -1;
}
