/*
 * Turns a bundle path or LV2 URI into a live plug-in instance, then lets a test find its
 * parameters, change its main layout or read its VST3 component. Both loaders scan with a format
 * object of their own and share one step that picks the plug-in and creates it. The other
 * functions keep no state and work on the instance the caller owns.
 */
#include "PluginHost.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wsign-conversion", "-Wnon-virtual-dtor", "-Wzero-as-null-pointer-constant")
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace plugin_host
{
namespace
{
// Creates the first plug-in the scan listed, so a bundle holding several yields only that one. An
// empty scan sets the error here; a failed creation has it filled in by JUCE.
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

    // Called for its effect on the format, not its result: the URI lookup below can then find
    // plug-ins from these folders.
    if (searchPath.getNumPaths() > 0)
        format.searchPathsForPlugins (searchPath, true, false);

    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, uri);
    return instantiate (format, types, uri, sampleRate, blockSize, error);
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // The large length limit keeps long names from being cut before the comparison. With duplicate
    // names the first match wins.
    for (auto* p : plugin.getParameters())
        if (p->getName (1000) == name)
            return p;

    return nullptr;
}

bool requestMainLayout (juce::AudioPluginInstance& plugin, const juce::AudioChannelSet& set)
{
    // This is a copy, so the plug-in keeps its layout until the last call, and also if it refuses.
    auto layout = plugin.getBusesLayout();

    if (layout.outputBuses.isEmpty())
        return false;

    layout.outputBuses.getReference (0) = set;

    // A plug-in without inputs, such as a synth, is asked for the output set alone.
    if (! layout.inputBuses.isEmpty())
        layout.inputBuses.getReference (0) = set;

    return plugin.setBusesLayout (layout);
}

Vst3ComponentFacts readVst3ComponentFacts (juce::AudioPluginInstance& plugin)
{
    // Only a VST3 instance calls this override, so for other formats the pointer stays null.
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;

    plugin.getExtensions (visitor);
    Vst3ComponentFacts facts;

    if (visitor.component == nullptr)
        return facts;

    using namespace Steinberg;

    for (int32 i = 0; i < visitor.component->getBusCount (Vst::kAudio, Vst::kInput); ++i)
    {
        Vst::BusInfo info {};

        if (visitor.component->getBusInfo (Vst::kAudio, Vst::kInput, i, info) == kResultOk)
            facts.inputBusDefaultActive.add ((info.flags & Vst::BusInfo::kDefaultActive) != 0);
    }

    Vst::IUnitInfo* units = nullptr;

    // Success hands over a reference, which is released at the end. Without unit support the bus
    // flags already read are still returned.
    if (visitor.component->queryInterface (Vst::IUnitInfo::iid, (void**) &units) != kResultOk || units == nullptr)
        return facts;

    facts.numProgramLists = units->getProgramListCount();

    for (int32 list = 0; list < facts.numProgramLists; ++list)
    {
        Vst::ProgramListInfo info {};

        // A list that fails here still counts in numProgramLists but adds no names.
        if (units->getProgramListInfo (list, info) != kResultOk)
            continue;

        // Names of all lists go into one flat array: with lists of 3 and 2 programs, the second
        // list starts at index 3.
        for (int32 program = 0; program < info.programCount; ++program)
        {
            // A program the plug-in gives no name for counts as an empty name.
            Vst::String128 name {};
            const bool named = units->getProgramName (info.id, program, name) == kResultOk;
            facts.programNames.add (named ? juce::String (juce::CharPointer_UTF16 ((const juce::CharPointer_UTF16::CharType*) name))
                                          : juce::String());
        }
    }

    units->release();
    return facts;
}
} // namespace plugin_host
