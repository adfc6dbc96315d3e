#pragma once

// Loads built plug-in bundles through JUCE's own hosting, as a DAW does.
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

namespace plugin_host
{
/** A fresh instance of the VST3 bundle at the path, or null with the reason in error. */
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double sampleRate, int blockSize,
                                                     juce::String& error);

/** A fresh instance of the LV2 plug-in with the URI, or null with the reason in error. Bundles
    are looked for in the folders of searchPath (may be empty) and in the usual LV2 folders. */
std::unique_ptr<juce::AudioPluginInstance> loadLv2 (const juce::String& uri, const juce::FileSearchPath& searchPath,
                                                    double sampleRate, int blockSize, juce::String& error);

/** The parameter a host shows under the name, or null. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

/** Asks for the channel set on the main input and output as a DAW does: the other buses are
    passed as they stand. Returns whether the plug-in accepted. */
bool requestMainLayout (juce::AudioPluginInstance& plugin, const juce::AudioChannelSet& set);

/** What a VST3 host reads from the plug-in's component before it sets anything up: the names
    in every program list it publishes, and for each audio input bus whether it is active by
    default. Empty for a plug-in of another format. */
struct Vst3ComponentFacts
{
    juce::StringArray programNames;
    int numProgramLists = 0;
    juce::Array<bool> inputBusDefaultActive;
};

Vst3ComponentFacts readVst3ComponentFacts (juce::AudioPluginInstance& plugin);
} // namespace plugin_host
