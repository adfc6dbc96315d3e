// ValdrisBench: CPU cost of the render engine per scenario, the processor driven through its
// parameter objects as a host drives it. For each scenario: CPU seconds per second of audio
// (thread CPU time, warm-up blocks excluded, the best of a few runs), the worst block against the
// block period and the worst block over the mean block; then how the cost grows with taps and
// channels; last the resident memory of one instance after preparation.
// Options as in BenchOptions.h; here --smoke also leaves out the scaling table, and --only the
// pitch-shifter rows.
#include "BenchOptions.h"
#include "BenchTiming.h"
#include "processor/PluginProcessor.h"
#include "support/AllocationCounter.h"
#include "params/ParameterIds.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

namespace
{
using Processor = KorvaneDelayAudioProcessor;

constexpr int kPadNormal = 2; // "Off", "Reversed", "Normal"

/** One host gesture on the parameter with the ID, in real (not normalised) units. */
void setParam (Processor& p, const juce::String& id, float value)
{
    auto* param = p.apvts.getParameter (id);

    if (param == nullptr)
    {
        std::fprintf (stderr, "benchmark: no parameter %s\n", id.toRawUTF8());
        return;
    }

    param->beginChangeGesture();
    param->setValueNotifyingHost (param->convertTo0to1 (value));
    param->endChangeGesture();
}

void setPad (Processor& p, int tap, int ch, int mode)
{
    setParam (p, ParameterIds::padOn (tap, ch), (float) mode);
}

/** numTaps taps, all pads of the first `channels` channels Normal, 16 repeats with feedback. */
void matrixOfTaps (Processor& p, int channels, int numTaps)
{
    setParam (p, ParameterIds::numTaps, (float) numTaps);
    setParam (p, ParameterIds::repeater, 16.0f);
    setParam (p, ParameterIds::feedback, 0.5f);

    for (int ch = 0; ch < channels; ++ch)
        for (int t = 0; t < numTaps; ++t)
            setPad (p, t, ch, kPadNormal);
}

/** Strip, analog, modulation, 96 dB/oct filters, Epoxy and Umbrella, all working. */
void fullChain (Processor& p, int channels)
{
    setParam (p, ParameterIds::chstripBypass, 0.0f);
    setParam (p, ParameterIds::gateBypass, 0.0f);
    setParam (p, ParameterIds::eqBypass, 0.0f);
    setParam (p, ParameterIds::deessBypass, 0.0f);
    setParam (p, ParameterIds::anaProfile, 1.0f);
    setParam (p, ParameterIds::chorusMixPc, 50.0f);
    setParam (p, ParameterIds::tremMixPc, 50.0f);
    setParam (p, ParameterIds::vibMixPc, 50.0f);
    setParam (p, ParameterIds::modMixPc, 50.0f);
    setParam (p, ParameterIds::hpfHz, 80.0f);
    setParam (p, ParameterIds::hpfSlope, 4.0f);
    setParam (p, ParameterIds::lpfHz, 12000.0f);
    setParam (p, ParameterIds::lpfSlope, 4.0f);
    setParam (p, ParameterIds::dynPower, 1.0f);
    setParam (p, ParameterIds::epoxyScMode, 1.0f);     // "Off": the compressor hears its own input (after the 96 dB/oct filters)
    setParam (p, ParameterIds::epoxyLinkMode, 0.0f);   // group link
    setParam (p, ParameterIds::epoxyThreshDb, -24.0f);
    for (int ch = 0; ch < channels; ++ch)
        setParam (p, Processor::pgfdChannelGroupParamID (ch), (float) (ch % 4 + 1));
    setParam (p, ParameterIds::umbrellaEnable, 1.0f);
}

/** The plain job the peer comparison measures: 16 taps at 50 ms steps on both channels, one
    pass, no feedback, no crossfeed, dynamics off and the strip bypassed. */
void stereoDelayOnly (Processor& p)
{
    setParam (p, ParameterIds::timeMode, 0.0f);         // milliseconds
    setParam (p, ParameterIds::syncToHost, 0.0f);
    setParam (p, ParameterIds::delayMs, 50.0f);
    setParam (p, ParameterIds::numTaps, 16.0f);
    setParam (p, ParameterIds::repeater, 1.0f);
    setParam (p, ParameterIds::feedback, 0.0f);
    setParam (p, ParameterIds::crossfeed, 0.0f);
    setParam (p, ParameterIds::dynPower, 0.0f);
    setParam (p, ParameterIds::chstripBypass, 1.0f);

    for (int ch = 0; ch < 2; ++ch)
        for (int t = 0; t < 16; ++t)
            setPad (p, t, ch, kPadNormal);
}

/** Taps 1..numTaps on channel 0, each shifted up a fifth, in one pitch quality. */
void pitchedTaps (Processor& p, int numTaps, int quality)
{
    setParam (p, ParameterIds::pitchQuality, (float) quality);
    setParam (p, ParameterIds::numTaps, (float) numTaps);
    setParam (p, ParameterIds::delayMs, 20.0f);
    for (int t = 0; t < numTaps; ++t)
    {
        setPad (p, t, 0, kPadNormal);
        setParam (p, ParameterIds::tapPitchSemi (t), 7.0f);
    }
}

struct Scenario
{
    std::string name;
    int channels;
    std::function<void (Processor&)> setUp;
    int padReads = 0; // sounding pads, for the cost per pad and sample (0: not shown)
    double warmUpSeconds = 0.0; // untimed audio before the runs (0: the shared warm-up)
};

struct RunSettings
{
    double rate = 48000.0;
    int blockSize = 512;
    int warmUpBlocks = 0;
    int timedBlocks = 0;   // per run
    int runs = 1;          // timed runs in a row after one warm-up, the best one shown
};

bench::BestOfRuns runScenario (const Scenario& s, const RunSettings& run, std::size_t& allocations)
{
    auto p = std::make_unique<Processor>();

    if (s.channels != 2)
    {
        auto layout = p->getBusesLayout();
        const auto set = juce::AudioChannelSet::discreteChannels (s.channels);
        layout.inputBuses.getReference (0) = set;
        layout.outputBuses.getReference (0) = set;
        if (! p->setBusesLayout (layout))
            std::fprintf (stderr, "benchmark: %d channels refused for %s\n", s.channels, s.name.c_str());
    }

    p->setRateAndBufferSizeDetails (run.rate, run.blockSize);
    p->prepareToPlay (run.rate, run.blockSize);
    s.setUp (*p);

    juce::AudioBuffer<float> buffer (s.channels, run.blockSize);
    juce::MidiBuffer midi;
    std::vector<bench::BlockStats> runs ((size_t) run.runs);
    const int warmUpBlocks = s.warmUpSeconds > 0.0
                                 ? (int) std::ceil (s.warmUpSeconds * run.rate / run.blockSize)
                                 : run.warmUpBlocks;

    for (auto& stats : runs)
    {
        stats.sampleRate = run.rate;
        stats.blockSize = run.blockSize;
        stats.times.reserve ((size_t) run.timedBlocks);
    }

    allocations = 0;   // inside processBlock, after preparation
    unsigned noise = 12345u;

    for (int b = 0; b < warmUpBlocks + run.runs * run.timedBlocks; ++b)
    {
        for (int ch = 0; ch < s.channels; ++ch)
            for (int n = 0; n < run.blockSize; ++n)
            {
                noise = noise * 1664525u + 1013904223u;
                buffer.setSample (ch, n, ((float) (noise >> 8) / 16777216.0f - 0.5f) * 0.5f);
            }

        double seconds = 0.0;
        {
            testing_support::ScopedAllocationCounter counter;
            seconds = bench::timeThreadCpu ([&] { p->processBlock (buffer, midi); });
            allocations += counter.count();
        }

        if (b >= warmUpBlocks)
            runs[(size_t) ((b - warmUpBlocks) / run.timedBlocks)].add (seconds);
    }

    return bench::bestOf (runs);
}

std::string allocationNote (std::size_t allocations)
{
    return std::to_string (allocations) + " allocations";
}

void runAndPrint (const Scenario& s, const RunSettings& run)
{
    std::size_t allocations = 0;
    const auto result = runScenario (s, run, allocations);
    std::string notes;

    if (s.padReads > 0)
    {
        char perPad[64];
        std::snprintf (perPad, sizeof (perPad), "%6.2f ns per pad and sample, ",
                       1.0e9 * result.best.cpuPerAudioSecond() / (s.padReads * run.rate));
        notes = perPad;
    }

    char median[48];
    std::snprintf (median, sizeof (median), "median block %.2f us, ", 1.0e6 * result.best.medianBlockSeconds());
    bench::printRow (s.name, result, notes + median + allocationNote (allocations));
}

std::vector<Scenario> mainScenarios()
{
    return {
        { "16 ch x 24 taps, all pads Normal", 16, [] (Processor& p) { matrixOfTaps (p, 16, 24); }, 16 * 24 },
        { "16 ch x 24 taps, full chain", 16, [] (Processor& p)
          {
              matrixOfTaps (p, 16, 24);
              fullChain (p, 16);
          }, 16 * 24 },
        { "stereo 16 taps, delay only (in process)", 2, stereoDelayOnly, 2 * 16 },
        { "16 pitched taps, HiQ", 2, [] (Processor& p) { pitchedTaps (p, 16, 2); } },
    };
}

std::vector<Scenario> scalingScenarios()
{
    std::vector<Scenario> list;

    for (int taps : { 1, 4, 16, 24 })
        list.push_back ({ "16 ch x " + std::to_string (taps) + " taps", 16,
                          [taps] (Processor& p) { matrixOfTaps (p, 16, taps); }, 16 * taps });

    for (int channels : { 2, 6, 16 })
        list.push_back ({ std::to_string (channels) + " ch x 24 taps", channels,
                          [channels] (Processor& p) { matrixOfTaps (p, channels, 24); }, channels * 24 });

    return list;
}

/** The scaling jobs once every line has been written through (35 s of warm-up audio, more than
    the 30 s lines): the repeats and taps then read memory written seconds ago, where in the
    first seconds they skip what predates the last clear, so the short runs above cost less. */
std::vector<Scenario> steadyScenarios()
{
    constexpr double warmUp = 35.0;
    std::vector<Scenario> list;

    for (int taps : { 1, 24 })
        list.push_back ({ "16 ch x " + std::to_string (taps) + " taps, steady", 16,
                          [taps] (Processor& p) { matrixOfTaps (p, 16, taps); }, 16 * taps, warmUp });

    list.push_back ({ "16 ch x 24 taps, full chain, steady", 16, [] (Processor& p)
                      {
                          matrixOfTaps (p, 16, 24);
                          fullChain (p, 16);
                      }, 16 * 24, warmUp });
    return list;
}

/** matrixOfTaps with an input pre-delay of 20 ms (times in milliseconds). */
void taps16WithPreDelay (Processor& p)
{
    matrixOfTaps (p, 16, 1);
    setParam (p, ParameterIds::timeMode, 0.0f);
    setParam (p, ParameterIds::predelayMs, 20.0f);
}

// Other stages add their own rows here.
std::vector<Scenario> otherScenarios()
{
    return {
        { "stereo defaults", 2, [] (Processor&) {} },
        { "16 channels, 1 tap, pre-delay 20 ms", 16, taps16WithPreDelay, 16 },
        { "1 pitched tap, LoQ", 2, [] (Processor& p) { pitchedTaps (p, 1, 0); } },
        { "1 pitched tap, MidQ", 2, [] (Processor& p) { pitchedTaps (p, 1, 1); } },
        { "1 pitched tap, HiQ", 2, [] (Processor& p) { pitchedTaps (p, 1, 2); } },
        { "16 pitched taps, LoQ", 2, [] (Processor& p) { pitchedTaps (p, 16, 0); } },
        { "16 pitched taps, MidQ", 2, [] (Processor& p) { pitchedTaps (p, 16, 1); } },
        { "mod, chorus, tremolo, vibrato all on", 2, [] (Processor& p)
          {
              for (auto* id : { ParameterIds::modMixPc, ParameterIds::chorusMixPc, ParameterIds::tremMixPc, ParameterIds::vibMixPc })
                  setParam (p, id, 50.0f);
              setPad (p, 0, 0, kPadNormal);
              setPad (p, 0, 1, kPadNormal);
          } },
    };
}
//==============================================================================
// Memory per instance: each case in a child process of its own (a fresh heap), the resident
// growth from before the processor is made to after prepareToPlay.
const char* const kMemoryChildOption = "--memory-child";

long residentKilobytes()
{
    long pages = 0, resident = 0;

    if (auto* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (f);
    }

    return resident * (long) (sysconf (_SC_PAGESIZE) / 1024);
}

int runMemoryChild (int channels, double rate)
{
    const long before = residentKilobytes();
    auto p = std::make_unique<Processor>();
    const long made = residentKilobytes();

    if (channels != 2)
    {
        auto layout = p->getBusesLayout();
        const auto set = juce::AudioChannelSet::discreteChannels (channels);
        layout.inputBuses.getReference (0) = set;
        layout.outputBuses.getReference (0) = set;
        p->setBusesLayout (layout);
    }

    p->setRateAndBufferSizeDetails (rate, 512);
    p->prepareToPlay (rate, 512);
    const long prepared = residentKilobytes();
    std::printf ("%ld %ld\n", made - before, prepared - before);
    return 0;
}

void runMemoryTable()
{
    bench::printSection ("Memory per instance (resident growth in MB of 10^6 bytes: after prepareToPlay, and when made)");
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    for (int channels : { 2, 16 })
        for (double rate : { 48000.0, 192000.0 })
        {
            juce::ChildProcess child;
            juce::StringArray args { self, kMemoryChildOption, juce::String (channels), juce::String (rate) };
            long made = -1, prepared = -1;

            if (child.start (args, juce::ChildProcess::wantStdOut))
            {
                const auto text = child.readAllProcessOutput();
                const auto tokens = juce::StringArray::fromTokens (text.trim(), " ", "");
                if (tokens.size() == 2)
                {
                    made = tokens[0].getLargeIntValue();
                    prepared = tokens[1].getLargeIntValue();
                }
            }

            // What the 30-second delay, repeat and pre-delay lines of every channel hold.
            const double lines = 3.0 * channels * std::ceil (30.0 * rate) * sizeof (float) / 1.0e6;
            std::printf ("%2d ch, %3d kHz: %8.1f MB after prepareToPlay (%5.1f MB when made); the three 30 s lines "
                         "per channel hold %7.1f MB of it\n",
                         channels, (int) (rate / 1000.0), prepared * 1.024e-3, made * 1.024e-3, lines);
        }
}
} // namespace

void runPitchShifterBenchmarks (bool smoke); // PitchBenchmark.cpp

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;

    if (argc == 4 && std::string (argv[1]) == kMemoryChildOption)
        return runMemoryChild (std::atoi (argv[2]), std::atof (argv[3]));

    const auto options = bench::parseOptions (argc, argv);
    const bool smoke = options.smoke;
    const juce::String only (options.only);

    RunSettings run;
    run.warmUpBlocks = options.warmUpBlocks (run.rate, run.blockSize);
    run.timedBlocks = options.timedBlocks (run.rate, run.blockSize);
    run.runs = options.runs;

    std::printf ("Render: %g Hz, %d-sample blocks; per scenario %d warm-up blocks, then %d timed runs of %d blocks "
                 "(%.1f s of audio) in a row, the best run shown%s; thread CPU time\n\n",
                 run.rate, run.blockSize, run.warmUpBlocks, run.runs, run.timedBlocks,
                 run.timedBlocks * run.blockSize / run.rate, smoke ? " (smoke run)" : "");
    bench::printTableHeader();

    auto runSection = [&] (const char* title, const std::vector<Scenario>& list)
    {
        bool titled = false;

        for (const auto& s : list)
        {
            if (only.isNotEmpty() && ! juce::String (s.name).contains (only))
                continue;

            if (! titled)
                bench::printSection (title);

            titled = true;
            runAndPrint (s, run);
        }
    };

    runSection ("Scenarios", mainScenarios());

    // The smoke run leaves the scaling out: its set-up is the first scenario's with other counts.
    if (! smoke)
        runSection ("Scaling (all pads Normal, 16 repeats, feedback 0.5)", scalingScenarios());

    // Not in the smoke run either: each row first renders 35 s of 16 channels.
    if (! smoke)
        runSection ("Steady state (35 s of warm-up audio, the 30 s lines written through)", steadyScenarios());

    runSection ("Other scenarios", otherScenarios());

    if (only.isEmpty())
        runPitchShifterBenchmarks (smoke);

    // Not in the smoke run: the widest case takes over a gigabyte.
    if (only.isEmpty() && ! smoke)
        runMemoryTable();

    return 0;
}
