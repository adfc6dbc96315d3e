// The built LV2 bundle: the parameter list in its description and what LV2 hosts make of it.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace lv2_bundle_test
{

namespace
{
juce::File bundleDir() { return juce::File (VALDRIS_LV2_DIR); }
juce::File sixteenBundleDir() { return juce::File (VALDRIS_LV2_16_DIR); }

/** The description of the port with the symbol: the text between the brackets around it. */
juce::String portBlock (const juce::String& dsp, const juce::String& symbol)
{
    const int at = dsp.indexOf ("lv2:symbol \"" + symbol + "\"");
    if (at < 0)
        return {};
    const int start = dsp.substring (0, at).lastIndexOfChar ('[');
    const int end = dsp.indexOfChar (at, ']');
    return dsp.substring (start, end);
}

/** The statement that describes the parameter with the label. */
juce::String parameterBlock (const juce::String& dsp, const juce::String& label)
{
    const int at = dsp.indexOf ("rdfs:label \"" + label + "\"");
    if (at < 0)
        return {};
    const int start = dsp.substring (0, at).lastIndexOf ("\n\n");
    const int end = dsp.indexOf (at, " .\n");
    return dsp.substring (start, end);
}

int countAudioPorts (const juce::String& dsp, const juce::String& symbolPrefix)
{
    int n = 0;
    while (portBlock (dsp, symbolPrefix + juce::String (n + 1)).isNotEmpty())
        ++n;
    return n;
}

juce::String runTool (const juce::StringArray& args)
{
    juce::ChildProcess process;
    if (! process.start (args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};
    auto out = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return process.getExitCode() == 0 ? out : juce::String();
}
} // namespace

TEST (Lv2Bundle, DescribesExactlyTheCatalogue)
{
    const auto dsp = bundleDir().getChildFile ("dsp.ttl").loadFileAsString();
    ASSERT_TRUE (dsp.isNotEmpty()) << bundleDir().getFullPathName();

    int parameters = 0;
    for (int pos = dsp.indexOf ("a lv2:Parameter"); pos >= 0; pos = dsp.indexOf (pos + 1, "a lv2:Parameter"))
        ++parameters;

    EXPECT_EQ (parameters, 591);
    EXPECT_TRUE (dsp.contains ("rdfs:label \"Delay (ms)\""));
}

TEST (Lv2Bundle, ManifestNamesAWellFormedHttpUri)
{
    const auto manifest = bundleDir().getChildFile ("manifest.ttl").loadFileAsString();
    ASSERT_TRUE (manifest.isNotEmpty());

    const auto uri = manifest.fromFirstOccurrenceOf ("\n<", false, false).upToFirstOccurrenceOf (">", false, false);
    EXPECT_TRUE (uri.startsWith ("http://")) << uri;
    EXPECT_FALSE (uri.containsAnyOf (" \t\"")) << uri;
    EXPECT_TRUE (juce::URL (uri).isWellFormed()) << uri;
}

TEST (Lv2Bundle, LilvAcceptsTheBundle)
{
    if (! juce::File ("/usr/bin/lv2ls").existsAsFile())
        GTEST_SKIP() << "lilv-utils not installed";

    // lv2ls reads LV2_PATH; point it at the build tree only.
    const auto parent = bundleDir().getParentDirectory().getFullPathName();
    const auto listed = runTool ({ "/usr/bin/env", "LV2_PATH=" + parent, "/usr/bin/lv2ls" });
    EXPECT_TRUE (listed.contains ("http://www.korvanestudios.com/plugins/valdris-delay\n")) << listed;
    EXPECT_TRUE (listed.contains ("http://www.korvanestudios.com/plugins/valdris-delay-16ch\n")) << listed;

    const auto info = runTool ({ "/usr/bin/env", "LV2_PATH=" + parent, "/usr/bin/lv2info",
                                 "http://www.korvanestudios.com/plugins/valdris-delay" });
    EXPECT_TRUE (info.contains ("Valdris Delay")) << info.substring (0, 400);
}

// lv2info showed the maintainer's e-mail as the path of dsp.ttl: JUCE wrote the address as a
// relative IRI (and, with none set, an empty one, which is the file itself).
TEST (Lv2Bundle, MaintainerAddressIsAMailLink)
{
    if (! juce::File ("/usr/bin/lv2info").existsAsFile())
        GTEST_SKIP() << "lilv-utils not installed";

    const auto parent = bundleDir().getParentDirectory().getFullPathName();

    for (const auto* uri : { "http://www.korvanestudios.com/plugins/valdris-delay",
                             "http://www.korvanestudios.com/plugins/valdris-delay-16ch" })
    {
        SCOPED_TRACE (uri);
        const auto info = runTool ({ "/usr/bin/env", "LV2_PATH=" + parent, "/usr/bin/lv2info", uri });
        const auto email = info.fromFirstOccurrenceOf ("Author Email:", false, false).upToFirstOccurrenceOf ("\n", false, false).trim();
        EXPECT_EQ (email, juce::String ("mailto:support@korvanestudios.com")) << info.substring (0, 600);
    }
}

// The only program is a name: selecting it changes nothing, so no LV2 host may list it as a
// preset (selecting "Default" left sound and state as they were).
TEST (Lv2Bundle, ListsNoPresetThatChangesNothing)
{
    for (const auto& dir : { bundleDir(), sixteenBundleDir() })
    {
        SCOPED_TRACE (dir.getFileName());
        for (const auto& ttl : dir.findChildFiles (juce::File::findFiles, false, "*.ttl"))
            EXPECT_FALSE (ttl.loadFileAsString().contains ("pset:Preset")) << ttl.getFileName();
    }
}

// Hosts that read port properties (Ardour) must not take the sidechain for main inputs, and a
// sidechain that is on from the start is not optional.
TEST (Lv2Bundle, SidechainPortsAreMarkedAndNoAudioPortIsOptional)
{
    struct Case { juce::File dir; int channels; };

    for (const auto& c : { Case { bundleDir(), 2 }, Case { sixteenBundleDir(), 16 } })
    {
        SCOPED_TRACE (c.dir.getFileName());
        const auto dsp = c.dir.getChildFile ("dsp.ttl").loadFileAsString();
        ASSERT_TRUE (dsp.isNotEmpty());

        EXPECT_EQ (countAudioPorts (dsp, "audio_in_"), 2 * c.channels) << "main inputs, then the sidechain";
        EXPECT_EQ (countAudioPorts (dsp, "audio_out_"), c.channels);

        for (int i = 1; i <= 2 * c.channels; ++i)
        {
            const auto port = portBlock (dsp, "audio_in_" + juce::String (i));
            EXPECT_EQ (port.contains ("lv2:isSideChain"), i > c.channels) << port;
            EXPECT_FALSE (port.contains ("connectionOptional")) << port;
        }

        for (int i = 1; i <= c.channels; ++i)
            EXPECT_FALSE (portBlock (dsp, "audio_out_" + juce::String (i)).contains ("lv2:isSideChain"));
    }
}

// The range of a choice is plain (0 to 2 for a pad), so its scale points must be too: a host
// that builds a menu from them sets the value of the point it shows.
// A host that files a plug-in under the first known class among its types (Ardour) must find
// the delay class there, not the project type the metadata also needs.
TEST (Lv2Bundle, BothBuildsAreFiledAsDelays)
{
    for (const auto& dir : { bundleDir(), sixteenBundleDir() })
    {
        const auto dsp = dir.getChildFile ("dsp.ttl").loadFileAsString();
        EXPECT_TRUE (dsp.contains ("\ta lv2:Plugin , lv2:DelayPlugin , doap:Project ;\n")) << dir.getFullPathName();
    }
}

TEST (Lv2Bundle, ScalePointsArePlainValuesOfTheParameterRange)
{
    const auto dsp = bundleDir().getChildFile ("dsp.ttl").loadFileAsString();

    struct Case { const char* parameter; const char* label; const char* value; };
    const Case cases[] = {
        { "Pad T1 Ch1",     "Off",          "0.0" },
        { "Pad T1 Ch1",     "Reversed",     "1.0" },
        { "Pad T1 Ch1",     "Normal",       "2.0" },
        { "Time Mode",      "Musical",      "1.0" },
        { "Analog Profile", "Tolvessa Tape-Delay", "5.0" },
        { "Analog Dev Mode", "On",          "1.0" },
        // A third or a ninth in six decimals must still come back a whole number.
        { "Meter Source",   "Epoxy GR",     "1.0" },
        { "Meter Source",   "Umbrella GR",  "2.0" },
        { "Pre-Delay Division", "1/16D",    "6.0" },
        { "Trem Division",  "1/32D",        "6.0" },
    };

    for (const auto& c : cases)
    {
        const auto block = parameterBlock (dsp, c.parameter);
        ASSERT_TRUE (block.isNotEmpty()) << c.parameter;
        const auto point = block.fromFirstOccurrenceOf ("rdfs:label \"" + juce::String (c.label) + "\"", false, false)
                               .upToFirstOccurrenceOf ("]", false, false);
        EXPECT_TRUE (point.contains ("rdf:value " + juce::String (c.value) + " ;")) << c.parameter << " " << c.label << ": " << point;
    }
}

TEST (Lv2Bundle, SixteenChannelBuildHasItsOwnUriAndName)
{
    const auto manifest = sixteenBundleDir().getChildFile ("manifest.ttl").loadFileAsString();
    const auto dsp = sixteenBundleDir().getChildFile ("dsp.ttl").loadFileAsString();
    ASSERT_TRUE (manifest.isNotEmpty()) << sixteenBundleDir().getFullPathName();

    EXPECT_TRUE (manifest.contains ("<http://www.korvanestudios.com/plugins/valdris-delay-16ch>")) << manifest;
    EXPECT_TRUE (dsp.contains ("doap:name \"Valdris Delay 16ch\""));
    EXPECT_TRUE (sixteenBundleDir().getChildFile ("Valdris Delay 16ch.so").existsAsFile());

    const auto stereo = bundleDir().getChildFile ("dsp.ttl").loadFileAsString();
    EXPECT_TRUE (stereo.contains ("doap:name \"Valdris Delay\""));
    EXPECT_FALSE (stereo.contains ("valdris-delay-16ch"));
}
} // namespace lv2_bundle_test
