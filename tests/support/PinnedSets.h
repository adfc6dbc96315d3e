#pragma once

// The pinned sessions of tests/pinned-states/, read by tests/PinnedStatesTest.cpp (from the
// inside) and tests/hosted/PinnedHostedStatesTest.cpp (through the built bundles).
//
// A set is what one build wrote: per scenario the state blob (<scenario>.state), the preset file
// (<scenario>.valdris), the table of what they hold (<scenario>.table.tsv) and the forms the
// bundles give a host (<scenario>.vst3state, <scenario>.lv2state.ttl). The first set lies in the
// folder itself; every later one in a folder of its own, named after the day it was written
// (YYYY-MM-DD). A set is never rewritten: the writers only make files that do not exist yet.
#include <juce_core/juce_core.h>
#include <ctime>
#include <string>
#include <vector>

namespace pinned
{
struct Scenario
{
    const char* name;
    bool sixteen;   // a 9.1.6 track (16 channels) instead of stereo
};

inline constexpr Scenario kScenarios[] = {
    { "defaults", false }, { "rich", false }, { "sixteen", true }, { "locks-ab", false },
};

/** Every file a whole scenario has in a set. */
inline constexpr const char* kExtensions[] = { ".state", ".valdris", ".table.tsv", ".vst3state", ".lv2state.ttl" };

struct Set
{
    juce::String name;   // empty for the first set
    juce::File folder;
};

inline juce::File root() { return juce::File (VALDRIS_PINNED_STATES_DIR); }

/** The first set, then the later ones in the order of their names (their days). */
inline std::vector<Set> sets()
{
    std::vector<Set> all { { {}, root() } };
    auto folders = root().findChildFiles (juce::File::findDirectories, false);
    folders.sort();
    for (const auto& f : folders)
        all.push_back ({ f.getFileName(), f });
    return all;
}

/** Whether a set holds a scenario: its state blob, which every other form was written from. */
inline bool holds (const Set& set, const Scenario& scenario)
{
    return set.folder.getChildFile (juce::String (scenario.name) + ".state").existsAsFile();
}

/** A test-case name for a scenario of a set: the first set's cases keep the scenario's name
    alone, a later set's carry its day in front ("from20270104_rich"). */
inline std::string caseName (const Set& set, const char* scenario)
{
    const auto name = juce::String (scenario).removeCharacters ("-");
    return (set.name.isEmpty() ? name : "from" + set.name.retainCharacters ("0123456789") + "_" + name).toStdString();
}

/** The folder a writer puts a new set in: today's (UTC). */
inline juce::File newSetFolder()
{
    const auto now = std::time (nullptr);
    std::tm utc {};
    gmtime_r (&now, &utc);
    char day[16] {};
    std::strftime (day, sizeof (day), "%Y-%m-%d", &utc);
    return root().getChildFile (day);
}

/** Writes a pinned file that does not exist yet; an existing one is never touched (false). */
inline bool writeNewFile (const juce::File& file, const void* data, size_t size)
{
    return ! file.exists() && file.replaceWithData (data, size);
}
} // namespace pinned
