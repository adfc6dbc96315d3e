// libFuzzer entry for the state restore: any bytes must leave an instance that saves and
// restores its own state again. One instance serves every input, as a host's would.
//
// With VALDRIS_FUZZ_SEED_DIR set, the first run writes two valid states (a fresh instance and
// one with a filled matrix) into that folder to seed the corpus.
#include "processor/PluginProcessor.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdlib>

namespace
{
struct Harness
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    std::unique_ptr<KorvaneDelayAudioProcessor> processor { std::make_unique<KorvaneDelayAudioProcessor>() };
};

Harness& harness()
{
    // Never destroyed: libFuzzer leaves through exit().
    static auto* h = new Harness();
    return *h;
}

void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();
    auto& p = *harness().processor;

    juce::MemoryBlock fresh;
    p.getStateInformation (fresh);
    folder.getChildFile ("fresh.state").replaceWithData (fresh.getData(), fresh.getSize());

    p.ensureMatrixSize (4, 24);
    p.setMatrixCell (3, 2, true, 0.5f);
    p.setPadOffsetMs (1, 1, 12.5f);
    p.setPadOffsetMusicalSteps (2, 3, -4);
    juce::MemoryBlock filled;
    p.getStateInformation (filled);
    folder.getChildFile ("filled.state").replaceWithData (filled.getData(), filled.getSize());
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    if (const char* seedDir = std::getenv ("VALDRIS_FUZZ_SEED_DIR"))
        writeSeeds (juce::File (juce::String (seedDir)));

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    auto& p = *harness().processor;
    p.setStateInformation (data, (int) size);

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    p.setStateInformation (saved.getData(), (int) saved.getSize());

    if (p.matrix.size() > (size_t) KorvaneDelayAudioProcessor::kMaxChannels)
        std::abort();

    return 0;
}
