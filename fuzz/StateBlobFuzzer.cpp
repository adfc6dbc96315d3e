// libFuzzer entry for the state restore. One prepared instance serves every input, as a host
// reusing an instance would; before an input it holds the same baseline state, so an input
// behaves the same whatever ran before it. Each input checks:
//   - nothing crashes and no sanitizer objects;
//   - a refused input (not a well-formed plug-in state) leaves the state exactly as it was (the
//     live tree sees no change, and parameters, matrix and pad data equal the baseline's);
//   - an accepted one round-trips: save, restore that, save again gives the same bytes;
//   - the matrix never grows past the channels the system serves.
// A failed check prints what differs and aborts, which libFuzzer reports as a crash.
//
// With VALDRIS_FUZZ_SEED_DIR set, the first run writes two valid states (a fresh instance and
// one with a filled matrix) into that folder to seed the corpus.
#include "processor/PluginProcessor.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
juce::MemoryBlock save (KorvaneDelayAudioProcessor& p)
{
    juce::MemoryBlock out;
    p.getStateInformation (out);
    return out;
}

void restore (KorvaneDelayAudioProcessor& p, const juce::MemoryBlock& blob)
{
    p.setStateInformation (blob.getData(), (int) blob.getSize());
}

/** Everything a restore may change outside the live tree, as plain numbers: the parameter
    values, the matrix, the pad arrays, the cached gains and pitches and the mapping choice.
    Comparing it costs far less than a save, which matters for the many refused inputs. */
std::vector<float> fingerprint (KorvaneDelayAudioProcessor& p)
{
    using P = KorvaneDelayAudioProcessor;
    std::vector<float> out;
    out.reserve (4096);

    for (auto* param : p.getParameters())
        out.push_back (param->getValue());

    {
        const juce::ScopedLock sl (p.routing.matrixLock);
        out.push_back ((float) p.routing.matrix.size());

        for (const auto& row : p.routing.matrix)
            out.insert (out.end(), row.begin(), row.end());
    }

    for (int ch = 0; ch < P::kMaxChannels; ++ch)
        for (int t = 0; t < P::kMaxTaps; ++t)
        {
            out.push_back (p.routing.padOffsetMs[ch][t].load());
            out.push_back ((float) p.routing.padOffsetIsMusical[ch][t].load());
            out.push_back ((float) p.routing.padOffsetMusicalSteps[ch][t].load());
            out.push_back ((float) p.routing.padModes[ch][t].load());
        }

    for (int ch = 0; ch < P::kMaxChannels; ++ch)
        out.insert (out.end(), { p.routing.chGainDb[ch].load(), p.routing.chPitchSemis[ch].load(), p.routing.chPitchRatio[ch].load() });

    for (int t = 0; t < P::kMaxTaps; ++t)
        out.insert (out.end(), { p.routing.tapGainDb[t].load(), p.routing.tapPitchSemis[t].load(), p.routing.tapPitchRatio[t].load() });

    out.insert (out.end(), { (float) p.channelMapping.channelMappingStandard.load(), (float) p.channelMapping.channelLayoutOverride.load(),
                             p.stateKeeping.matrixInitApplied.load() ? 1.0f : 0.0f });
    return out;
}

/** Notes any change of the live tree: a property, a child, or the tree being replaced. */
struct TreeWatch : juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { changed = true; }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { changed = true; }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { changed = true; }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { changed = true; }
    void valueTreeParentChanged (juce::ValueTree&) override { changed = true; }
    void valueTreeRedirected (juce::ValueTree&) override { changed = true; }

    bool changed = false;
};

[[noreturn]] void fault (const char* what, const juce::MemoryBlock& expected, const juce::MemoryBlock& actual)
{
    size_t at = 0;
    const auto n = std::min (expected.getSize(), actual.getSize());

    while (at < n && expected[at] == actual[at])
        ++at;

    std::fprintf (stderr, "state fuzzer: %s (sizes %zu and %zu, first difference at byte %zu)\n",
                  what, expected.getSize(), actual.getSize(), at);
    std::abort();
}

struct Harness
{
    Harness()
    {
        processor->prepareToPlay (48000.0, 512);

        // The baseline as the instance writes it after one restore of itself, which is the form
        // every later save of that state takes.
        restore (*processor, save (*processor));
        baseline = save (*processor);
        baselineRows = processor->routing.matrix.size();
        baselineFingerprint = fingerprint (*processor);
        processor->apvts.state.addListener (&watch);
    }

    /** The instance as it was before the first input. A restore never shrinks the matrix, so
        rows that an input added are dropped here first. */
    void reset()
    {
        {
            const juce::ScopedLock sl (processor->routing.matrixLock);
            processor->routing.matrix.resize (baselineRows);
        }

        restore (*processor, baseline);
        watch.changed = false;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    std::unique_ptr<KorvaneDelayAudioProcessor> processor { std::make_unique<KorvaneDelayAudioProcessor>() };
    juce::MemoryBlock baseline;
    std::vector<float> baselineFingerprint;
    TreeWatch watch;
    size_t baselineRows = 0;
    bool changed = false;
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
    auto& h = harness();
    auto& p = *h.processor;

    folder.getChildFile ("fresh.state").replaceWithData (h.baseline.getData(), h.baseline.getSize());

    p.ensureMatrixSize (4, 24);
    p.setMatrixCell (3, 2, true, 0.5f);
    p.setPadOffsetMs (1, 1, 12.5f);
    p.setPadOffsetMusicalSteps (2, 3, -4);
    const auto filled = save (p);
    folder.getChildFile ("filled.state").replaceWithData (filled.getData(), filled.getSize());

    h.reset();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    if (const char* seedDir = std::getenv ("VALDRIS_FUZZ_SEED_DIR"))
        writeSeeds (juce::File (juce::String (seedDir)));
    else
        harness();

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    auto& h = harness();
    auto& p = *h.processor;

    // Back to the baseline only when the last input changed something: a refused input leaves
    // the instance as it was (checked below), so most inputs skip a whole restore.
    if (h.changed)
    {
        h.reset();
        h.changed = false;
    }

    p.stateKeeping.stateRestored = false;
    p.setStateInformation (data, (int) size);

    if (! p.stateKeeping.stateRestored)
    {
        // Unchanged: the live tree untouched and everything else as in the baseline. Checked
        // without a save, which would cost more than the rest of the input.
        if (h.watch.changed || fingerprint (p) != h.baselineFingerprint)
        {
            const auto after = save (p);
            fault ("a refused state changed the instance", h.baseline, after);
        }

        return 0;
    }

    h.changed = true;

    const auto first = save (p);
    restore (p, first);
    const auto second = save (p);

    if (first != second)
        fault ("save, restore, save gave different bytes", first, second);

    if (p.routing.matrix.size() > (size_t) KorvaneDelayAudioProcessor::kMaxChannels)
    {
        std::fprintf (stderr, "state fuzzer: the matrix grew to %zu rows\n", p.routing.matrix.size());
        std::abort();
    }

    return 0;
}
