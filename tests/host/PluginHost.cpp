#include "PluginHost.h"

namespace plugin_host
{
namespace
{
std::unique_ptr<juce::AudioPluginInstance> instantiate (juce::AudioPluginFormat& format,
                                                        const juce::OwnedArray<juce::PluginDescription>& types,
                                                        const juce::String& what, double sampleRate, int blockSize,
                                                        juce::String& error)
{
    if (types.isEmpty())
    {
        error = "no plug-in found for " + what;
        return nullptr;
    }

    return format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
}
} // namespace

std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double sampleRate, int blockSize,
                                                     juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    return instantiate (format, types, bundle.getFullPathName(), sampleRate, blockSize, error);
}

std::unique_ptr<juce::AudioPluginInstance> loadLv2 (const juce::String& uri, const juce::FileSearchPath& searchPath,
                                                    double sampleRate, int blockSize, juce::String& error)
{
    // The instance shares the format's plug-in world, so the format may go first.
    juce::LV2PluginFormat format;

    if (searchPath.getNumPaths() > 0)
        format.searchPathsForPlugins (searchPath, true, false);

    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, uri);
    return instantiate (format, types, uri, sampleRate, blockSize, error);
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (1000) == name)
            return p;

    return nullptr;
}

bool requestMainLayout (juce::AudioPluginInstance& plugin, const juce::AudioChannelSet& set)
{
    auto layout = plugin.getBusesLayout();

    if (layout.outputBuses.isEmpty())
        return false;

    layout.outputBuses.getReference (0) = set;

    if (! layout.inputBuses.isEmpty())
        layout.inputBuses.getReference (0) = set;

    return plugin.setBusesLayout (layout);
}
} // namespace plugin_host
