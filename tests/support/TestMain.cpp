#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The processor, timers and callAsync need JUCE's message manager for the whole run.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
