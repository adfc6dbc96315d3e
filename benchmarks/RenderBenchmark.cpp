// ValdrisBench: CPU cost of the render engine per scenario. Prints, for each scenario, the CPU
// time per second of audio and the worst block time against the block period.
// "--smoke" renders only a few blocks of each scenario (CI runs it so).
#include "processor/PluginProcessor.h"
#include "support/AllocationCounter.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

namespace
{
using Processor = KorvaneDelayAudioProcessor;

void setParam (Processor& p, const juce::String& id, float value)
{
    if (auto* param = p.apvts.getParameter (id))
        param->setValueNotifyingHost (param->convertTo0to1 (value));
}

/** Switches a pad as a host would, and puts it into the caches at once. */
void setPad (Processor& p, int tap, int ch, int mode)
{
    setParam (p, Processor::padParamID (tap, ch), (float) mode);
    p.padModes[ch][tap].store ((uint8_t) mode);
    const juce::ScopedLock sl (p.matrixLock);
    if ((int) p.matrix.size() <= ch)
        p.matrix.resize ((size_t) ch + 1, std::array<float, 24> {});
    p.matrix[(size_t) ch][(size_t) tap] = mode > 0 ? 1.0f : 0.0f;
}

struct Scenario
{
    const char* name;
    int channels;
    std::function<void (Processor&)> setUp;
};

/** Taps 1..numTaps on channel 0, each shifted up a fifth, in one pitch quality. */
void pitchedTaps (Processor& p, int numTaps, int quality)
{
    setParam (p, "PITCH_QUALITY", (float) quality);
    setParam (p, "NUM_TAPS", (float) numTaps);
    setParam (p, "DELAY_MS", 20.0f);
    for (int t = 0; t < numTaps; ++t)
    {
        setPad (p, t, 0, 2);
        setParam (p, "TAP_PITCH_SEMI_" + juce::String (t), 7.0f);
    }
}

// Other stages add their own rows here.
const Scenario kScenarios[] = {
    { "stereo defaults", 2, [] (Processor&) {} },
    { "16 ch, 24 taps, all pads Normal, repeater 16", 16, [] (Processor& p)
      {
          setParam (p, "NUM_TAPS", 24.0f);
          setParam (p, "REPEATER", 16.0f);
          setParam (p, "FEEDBACK", 0.5f);
          for (int ch = 0; ch < 16; ++ch)
              for (int t = 0; t < 24; ++t)
                  setPad (p, t, ch, 2);
      } },
    { "16 ch, 24 taps, strip, analog, mod fx, 96 dB/oct, Epoxy, Umbrella", 16, [] (Processor& p)
      {
          setParam (p, "NUM_TAPS", 24.0f);
          setParam (p, "REPEATER", 16.0f);
          setParam (p, "FEEDBACK", 0.5f);
          for (int ch = 0; ch < 16; ++ch)
              for (int t = 0; t < 24; ++t)
                  setPad (p, t, ch, 2);
          setParam (p, "CHSTRIP_BYPASS", 0.0f);
          setParam (p, "GATE_BYPASS", 0.0f);
          setParam (p, "EQ_BYPASS", 0.0f);
          setParam (p, "DEESS_BYPASS", 0.0f);
          setParam (p, "ANA_PROFILE", 1.0f);
          setParam (p, "CHORUS_DEPTH_PC", 50.0f);
          setParam (p, "TREM_DEPTH_PC", 50.0f);
          setParam (p, "VIB_DEPTH_PC", 50.0f);
          setParam (p, "MOD_DEPTH_PC", 50.0f);
          setParam (p, "HPF_HZ", 80.0f);
          setParam (p, "HPF_SLOPE", 4.0f);
          setParam (p, "LPF_HZ", 12000.0f);
          setParam (p, "LPF_SLOPE", 4.0f);
          setParam (p, "DYN_POWER", 1.0f);
          setParam (p, "EPOXY_SC_MODE", 1.0f);     // the compressor hears the filtered output
          setParam (p, "EPOXY_LINK_MODE", 0.0f);   // group link
          setParam (p, "EPOXY_THRESH_DB", -24.0f);
          for (int ch = 0; ch < 16; ++ch)
              setParam (p, Processor::pgfdChannelGroupParamID (ch), (float) (ch % 4 + 1));
          setParam (p, "UMBRELLA_ENABLE", 1.0f);
      } },
    { "1 pitched tap, LoQ", 2, [] (Processor& p) { pitchedTaps (p, 1, 0); } },
    { "1 pitched tap, MidQ", 2, [] (Processor& p) { pitchedTaps (p, 1, 1); } },
    { "1 pitched tap, HiQ", 2, [] (Processor& p) { pitchedTaps (p, 1, 2); } },
    { "16 pitched taps, LoQ", 2, [] (Processor& p) { pitchedTaps (p, 16, 0); } },
    { "16 pitched taps, MidQ", 2, [] (Processor& p) { pitchedTaps (p, 16, 1); } },
    { "16 pitched taps, HiQ", 2, [] (Processor& p) { pitchedTaps (p, 16, 2); } },
    { "mod, chorus, tremolo, vibrato all on", 2, [] (Processor& p)
      {
          for (auto* id : { "MOD_DEPTH_PC", "CHORUS_DEPTH_PC", "TREM_DEPTH_PC", "VIB_DEPTH_PC" })
              setParam (p, id, 50.0f);
          setPad (p, 0, 0, 2);
          setPad (p, 0, 1, 2);
      } },
};

void runScenario (const Scenario& s, double rate, int blockSize, int numBlocks)
{
    auto p = std::make_unique<Processor>();

    if (s.channels != 2)
    {
        auto layout = p->getBusesLayout();
        const auto set = juce::AudioChannelSet::discreteChannels (s.channels);
        layout.inputBuses.getReference (0) = set;
        layout.outputBuses.getReference (0) = set;
        p->setBusesLayout (layout);
    }

    p->setRateAndBufferSizeDetails (rate, blockSize);
    p->prepareToPlay (rate, blockSize);
    s.setUp (*p);

    juce::AudioBuffer<float> buffer (s.channels, blockSize);
    juce::MidiBuffer midi;
    double totalSeconds = 0.0, worst = 0.0;
    std::size_t allocations = 0;   // inside processBlock, after preparation
    unsigned noise = 12345u;

    for (int b = 0; b < numBlocks; ++b)
    {
        for (int ch = 0; ch < s.channels; ++ch)
            for (int n = 0; n < blockSize; ++n)
            {
                noise = noise * 1664525u + 1013904223u;
                buffer.setSample (ch, n, ((float) (noise >> 8) / 16777216.0f - 0.5f) * 0.5f);
            }

        const auto t0 = std::chrono::steady_clock::now();
        {
            testing_support::ScopedAllocationCounter counter;
            p->processBlock (buffer, midi);
            allocations += counter.count();
        }
        const double dt = std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
        totalSeconds += dt;
        worst = std::max (worst, dt);
    }

    const double audioSeconds = (double) numBlocks * blockSize / rate;
    const double period = blockSize / rate;
    std::printf ("%-68s  %8.2f ms CPU per s of audio   worst block %7.3f ms of %6.3f ms (%5.1f %%)   %zu allocations\n",
                 s.name, 1000.0 * totalSeconds / audioSeconds, 1000.0 * worst, 1000.0 * period,
                 100.0 * worst / period, allocations);
}
} // namespace

void runPitchShifterBenchmarks (bool smoke); // PitchBenchmark.cpp

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    bool smoke = false;

    for (int i = 1; i < argc; ++i)
        if (juce::String (argv[i]) == "--smoke")
            smoke = true;

    const double rate = 48000.0;
    const int blockSize = 512;
    const int numBlocks = smoke ? 4 : (int) (10.0 * rate / blockSize);

    std::printf ("Render benchmark: %g Hz, %d-sample blocks, %d blocks per scenario%s\n",
                 rate, blockSize, numBlocks, smoke ? " (smoke run)" : "");

    for (const auto& s : kScenarios)
        runScenario (s, rate, blockSize, numBlocks);

    runPitchShifterBenchmarks (smoke);

    return 0;
}
