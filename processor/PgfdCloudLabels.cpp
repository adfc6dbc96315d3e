/*
 * Finds the output channel for a speaker by comparing labels in one reduced spelling. Host labels
 * and wanted spellings go through the same normalisation, so either side may use either naming
 * style. The channel lookup tries the host's labels first, then a fixed 15-channel order, then the
 * caller's fallback index.
 */
#include "processor/PgfdCloudLabels.h"
#include "processor/PluginProcessor.h"

namespace ValdrisChannelMapper
{
juce::String normalisePgfdCloudLabel (const juce::String& label)
{
    juce::String kept;

    for (auto c : label.toUpperCase())
        if (juce::CharacterFunctions::isLetterOrDigit (c))
            kept += juce::String::charToString (c);

    // Compared with the whole reduced label: "Tfl" becomes "TFL", then "LTF", while a label not
    // listed here passes through in its reduced form.
    static const char* const aliases[][2] = {
        { "TFL", "LTF" }, { "TFR", "RTF" },
        { "TML", "LTM" }, { "TSL", "LTM" },
        { "TMR", "RTM" }, { "TSR", "RTM" },
        { "TRL", "LTR" }, { "TRR", "RTR" },
        { "WL", "LW" },   { "WR", "RW" },
    };

    for (const auto& alias : aliases)
        if (kept == alias[0])
            return alias[1];

    return kept;
}

bool pgfdCloudLabelMatches (const juce::String& label, std::initializer_list<const char*> spellings)
{
    const auto normalised = normalisePgfdCloudLabel (label);

    for (const auto* spelling : spellings)
        if (spelling != nullptr && normalised == normalisePgfdCloudLabel (spelling))
            return true;

    return false;
}

int resolvePgfdCloudChannelIndex (const KorvaneDelayAudioProcessor& processor,
                                  std::initializer_list<const char*> aliases,
                                  int fallback)
{
    const int n = processor.getTotalNumOutputChannels();
    const int c = juce::jlimit (0, KorvaneDelayAudioProcessor::kMaxChannels, n);
    const auto labels = processor.getHostChannelLabels();
    // The label list and the bus can differ in length; the smaller count keeps both the label read
    // and the returned index in range.
    const int m = juce::jmin ((int) labels.size(), c);
    bool sawLfe = false;

    for (int i = 0; i < m; ++i)
    {
        if (pgfdCloudLabelMatches (labels[(size_t) i], aliases))
            return i;

        if (normalisePgfdCloudLabel (labels[(size_t) i]) == "LFE")
            sawLfe = true;
    }

    // A 15-channel bus without LFE whose labels said nothing (discrete channels): read it as
    // 9.0.6 in SMPTE order.
    if (n == 15 && ! sawLfe)
    {
        static const char* const order[] = { "L", "R", "C", "LS", "RS", "LRS", "RRS", "LW", "RW",
                                             "LTF", "RTF", "LTM", "RTM", "LTR", "RTR" };

        // With "WL" among the aliases this returns 7, the place of "LW".
        for (int k = 0; k < (int) std::size (order); ++k)
            if (pgfdCloudLabelMatches (order[k], aliases))
                return k;
    }

    // On a two-channel bus a fallback of 1 is returned, but 2 gives -1.
    return (fallback >= 0 && fallback < c) ? fallback : -1;
}
} // namespace ValdrisChannelMapper
