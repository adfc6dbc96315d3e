// The built LV2 bundle: the parameter list in its description and what LV2 hosts make of it.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
juce::File bundleDir() { return juce::File (VALDRIS_LV2_DIR); }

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
    EXPECT_TRUE (listed.contains ("http://www.korvanestudios.com/plugins/valdris-delay")) << listed;

    const auto info = runTool ({ "/usr/bin/env", "LV2_PATH=" + parent, "/usr/bin/lv2info",
                                 "http://www.korvanestudios.com/plugins/valdris-delay" });
    EXPECT_TRUE (info.contains ("Valdris Delay")) << info.substring (0, 400);
}
