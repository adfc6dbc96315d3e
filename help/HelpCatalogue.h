#pragma once

#include <juce_core/juce_core.h>
#include <vector>

namespace ValdrisHelp
{
    /** The text of one HELP! Mode card. Unused fields are empty, and the card leaves their block out. */
    struct Entry
    {
        juce::String key;      // upper case with underscores, unique
        juce::String title;
        juce::String summary;  // shown after "Description: "
        juce::String howTo;    // shown after "Operation: "
        juce::String notes;    // shown under "Notes:"; lines separated by line feeds
    };

    /** Every card, built once on first use; constant afterwards. */
    const std::vector<Entry>& entries();

    /** The first entry whose key equals `key` exactly (case-sensitive), or nullptr. */
    const Entry* find (const juce::String& key);
}
