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

} // namespace testing_support
