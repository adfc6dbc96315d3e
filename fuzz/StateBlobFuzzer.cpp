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
#include "processor/SafeValueTreeReader.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

// libFuzzer's entry points, called by name from its own main.
extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
extern "C" const char* __asan_default_options();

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
    Comparing it costs far less than a save, which matters for the many refused inputs. Written
    into `out`, which keeps its storage from one input to the next. */
const std::vector<float>& fingerprint (KorvaneDelayAudioProcessor& p, std::vector<float>& out)
{
    using P = KorvaneDelayAudioProcessor;
    out.clear();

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
        baselineTree = readValueTreeSafely (baseline.getData(), baseline.getSize());
        baselineRows = processor->routing.matrix.size();
        baselineFingerprint = fingerprint (*processor, scratch);
        scratch.reserve (baselineFingerprint.size() * 2);
        processor->apvts.state.addListener (&watch);
    }

    /** The instance as it was before the first input. A restore never shrinks the matrix, so
        rows that an input added are dropped here first. The baseline is applied from the tree
        read once at the start, as a restore of its bytes applies it after reading them (reading
        or copying it for every input cost as much as the rest of the reset). That tree itself
        becomes the live one: applying it writes only the values it already holds, and nothing
        else writes the live tree before the next accepted input replaces it (a refused input is
        checked to leave it untouched). */
    void reset()
    {
        {
            const juce::ScopedLock sl (processor->routing.matrixLock);
            processor->routing.matrix.resize (baselineRows);
        }

        processor->applyStateTree (baselineTree);
        watch.changed = false;
    }

    /** Names an input brought (a property or type the instance never had) stay in JUCE's
        global string pool after the trees holding them are gone. Dropped before returning, so
        that the input frees every block it made: libFuzzer runs any input that ends with more
        blocks than it began with a second time to look for a leak. */
    static void dropUnusedNames()
    {
        juce::StringPool::getGlobalPool().garbageCollect();
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    std::unique_ptr<KorvaneDelayAudioProcessor> processor { std::make_unique<KorvaneDelayAudioProcessor>() };
    juce::MemoryBlock baseline;
    juce::ValueTree baselineTree;
    std::vector<float> baselineFingerprint, scratch;
    TreeWatch watch;
    size_t baselineRows = 0;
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

// AddressSanitizer's settings for this program (ASAN_OPTIONS still overrides them). Every input
// builds and frees a few thousand tree nodes; by default each allocation and free records a
// 30-frame stack and freed memory is held back in a 256 MB quarantine, far beyond the caches.
// A report still names the 8 innermost frames of where a block was made and freed, and the
// blocks freed during the current input (a few megabytes) are still held back; the report of
// the faulting access itself keeps its whole stack.
extern "C" const char* __asan_default_options()
{
    return "malloc_context_size=8:quarantine_size_mb=32";
}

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

    p.stateKeeping.stateRestored = false;
    p.setStateInformation (data, (int) size);

    if (! p.stateKeeping.stateRestored)
    {
        // Unchanged: the live tree untouched and everything else as in the baseline. Checked
        // without a save, which would cost more than the rest of the input.
        if (h.watch.changed || fingerprint (p, h.scratch) != h.baselineFingerprint)
        {
            const auto after = save (p);
            fault ("a refused state changed the instance", h.baseline, after);
        }

        Harness::dropUnusedNames();
        return 0;
    }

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

    // Back to the baseline before returning rather than before the next input: every call then
    // starts and ends with the same tree, so its allocations and frees balance and libFuzzer's
    // leak check (which re-runs any input that ends with more blocks than it began with) stays
    // quiet. A refused input changes nothing (checked above), so it needs no reset.
    h.reset();

    if (fingerprint (p, h.scratch) != h.baselineFingerprint)
        fault ("restoring the baseline state did not bring it back", h.baseline, save (p));

    Harness::dropUnusedNames();
    return 0;
}
