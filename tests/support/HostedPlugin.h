#pragma once

// Loads the built VST3 bundle through JUCE's own plug-in hosting, as a host would.
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

namespace testing_support
{
inline juce::String builtVst3Path()
{
    return juce::File (VALDRIS_VST3_PATH).getFullPathName();
}

/** A fresh instance of the built VST3, or null (with the reason in error). */
inline std::unique_ptr<juce::AudioPluginInstance> loadBuiltVst3 (double sampleRate, int blockSize, juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, builtVst3Path());

    if (types.isEmpty())
    {
        error = "no plug-in found in " + builtVst3Path();
        return nullptr;
    }

    return format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
}

/** Asks the hosted instance for a bus layout with the given output channel set on the main
    buses (main input the same, sidechain disabled) and reports whether it was accepted. */
inline bool requestMainLayout (juce::AudioPluginInstance& plugin, const juce::AudioChannelSet& set)
{
    auto layout = plugin.getBusesLayout();

    if (layout.outputBuses.isEmpty() || layout.inputBuses.isEmpty())
        return false;

    layout.outputBuses.getReference (0) = set;
    layout.inputBuses.getReference (0) = set;

    for (int i = 1; i < layout.inputBuses.size(); ++i)
        layout.inputBuses.getReference (i) = juce::AudioChannelSet::disabled();

    return plugin.setBusesLayout (layout);
}
} // namespace testing_support
