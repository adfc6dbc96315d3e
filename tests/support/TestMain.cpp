#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdlib>
#include <unistd.h>

// Each test process gets a fresh, empty HOME below the one CTest provides, so tests that write
// presets, settings or the default preset never see each other's files (CTest runs them in
// parallel) and never touch the user's own configuration folder.
static juce::File makePrivateHome()
{
    const char* outer = std::getenv ("HOME");
    const juce::File base (outer != nullptr && juce::File::isAbsolutePath (outer) ? juce::String (outer)
                                                                                 : juce::String ("/tmp"));
    auto home = base.getChildFile ("run-" + juce::String ((int) getpid()) + "-"
                                   + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    return home;
}

// The processor, timers and callAsync need JUCE's message manager for the whole run.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const auto home = makePrivateHome();
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}
