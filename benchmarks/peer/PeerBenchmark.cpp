// ValdrisPeerBenchmark: the plain stereo job (16 taps, delay only) in this tree's built stereo
// LV2 bundle and in Debian's LSP stereo slap-back delay (lsp-plugins-lv2) with 16 delay lines,
// both loaded through the same JUCE LV2 host path, so both pay the same wrapper costs. Prints
// each one's cost and ours over the peer's. Time is the thread's CPU time per block.
// Options as in BenchOptions.h (--only does not apply: there are two fixed contenders); here
// --lv2-dir DIR takes our bundle from another folder (e.g. a copy built from an older commit).
// A missing peer is reported and skipped, never an error.
#include "../BenchOptions.h"
#include "../BenchTiming.h"
#include "host/PluginHost.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlockSize = 512;
constexpr int kTaps = 16;
constexpr float kStepMs = 50.0f;        // tap k (1-based) at k x 50 ms
constexpr float kDecayEndDb = -24.0f;   // the last tap's level, ours by default

const char* const kPeerUri = "http://lsp-plug.in/plugins/lv2/slap_delay_stereo";

/** Sets a parameter by the text a host shows (a number or a scale-point label), as a gesture.
    Returns false, and says why, when the plug-in has no such parameter or did not take it. */
bool setByText (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& text)
{
    auto* p = plugin_host::findParameter (plugin, name);

    if (p == nullptr)
    {
        std::fprintf (stderr, "peer benchmark: %s has no parameter \"%s\"\n",
                      plugin.getName().toRawUTF8(), name.toRawUTF8());
        return false;
    }

    const float value = p->getValueForText (text);
    p->beginChangeGesture();
    p->setValueNotifyingHost (value);
    p->endChangeGesture();

    const auto shown = p->getText (p->getValue(), 64);
    const bool taken = shown == text || std::abs (shown.getFloatValue() - text.getFloatValue()) < 1.0e-3f;

    if (! taken)
        std::fprintf (stderr, "peer benchmark: %s \"%s\" shows \"%s\" after being set to \"%s\"\n",
                      plugin.getName().toRawUTF8(), name.toRawUTF8(), shown.toRawUTF8(), text.toRawUTF8());

    return taken;
}

/** The median of sorted, non-empty values. */
double median (const std::vector<double>& sorted)
{
    const size_t m = sorted.size() / 2;
    return sorted.size() % 2 != 0 ? sorted[m] : 0.5 * (sorted[m - 1] + sorted[m]);
}

float tapLevel (int k) // k from 0: our default decay, spread evenly in dB over the taps
{
    return std::pow (10.0f, kDecayEndDb * (float) k / (float) (kTaps - 1) / 20.0f);
}

bool setUpOurs (juce::AudioPluginInstance& p)
{
    bool ok = true;
    ok &= setByText (p, "Time Mode", "Milliseconds");
    ok &= setByText (p, "Sync to Host", "Off");
    ok &= setByText (p, "Delay (ms)", juce::String (kStepMs));
    ok &= setByText (p, "Num Taps", juce::String (kTaps));
    ok &= setByText (p, "Repeater", "1");
    ok &= setByText (p, "Feedback", "0");
    ok &= setByText (p, "Crossfeed (%)", "0");
    ok &= setByText (p, "Mix (%)", "100");
    ok &= setByText (p, "Dynamics Power", "Off");
    ok &= setByText (p, "Channel Strip Bypass", "On");

    for (int ch = 1; ch <= 2; ++ch)
        for (int t = 1; t <= kTaps; ++t)
            ok &= setByText (p, "Pad T" + juce::String (t) + " Ch" + juce::String (ch), "Normal");

    return ok;
}

bool setUpPeer (juce::AudioPluginInstance& p)
{
    bool ok = true;
    ok &= setByText (p, "Dry amount", "0");   // wet only, as our mix at 100 %
    ok &= setByText (p, "Wet amount", "1");

    for (int k = 0; k < kTaps; ++k)
    {
        const juce::String line = "Delay " + juce::String (k) + " ";
        ok &= setByText (p, line + "mode", "Time");
        ok &= setByText (p, line + "time", juce::String (kStepMs * (float) (k + 1)));
        ok &= setByText (p, line + "gain", juce::String (tapLevel (k), 4));
    }

    return ok;
}

struct Runner
{
    juce::AudioPluginInstance& plugin;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    unsigned noise = 12345u;

    explicit Runner (juce::AudioPluginInstance& p)
        : plugin (p),
          buffer (juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), kBlockSize)
    {
    }

    /** One block: the two main inputs from the source, any further inputs (a sidechain) silent. */
    template <typename Source>
    double block (Source&& source)
    {
        buffer.clear();

        for (int ch = 0; ch < juce::jmin (2, buffer.getNumChannels()); ++ch)
            for (int n = 0; n < kBlockSize; ++n)
                buffer.setSample (ch, n, source (ch, n));

        return bench::timeThreadCpu ([this] { plugin.processBlock (buffer, midi); });
    }

    double noiseBlock()
    {
        return block ([this] (int, int)
        {
            noise = noise * 1664525u + 1013904223u;
            return ((float) (noise >> 8) / 16777216.0f - 0.5f) * 0.5f;
        });
    }

    /** Echoes of one click on the left input, heard on the left output within the taps' span:
        separate peaks above -60 dB. Shows that the taps sound, and how many. */
    int countEchoes()
    {
        const int length = (int) ((kTaps + 1) * kStepMs * 0.001 * kRate) + kBlockSize;
        std::vector<float> left;

        for (int start = 0; start < length; start += kBlockSize)
        {
            block ([start] (int ch, int n) { return ch == 0 && start + n == 0 ? 0.5f : 0.0f; });
            const auto* out = buffer.getReadPointer (0);
            left.insert (left.end(), out, out + kBlockSize);
        }

        int echoes = 0;
        int lastPeak = -1000000;
        const int minGap = (int) (0.5 * kStepMs * 0.001 * kRate);

        for (int i = 1; i < (int) left.size(); ++i)   // sample 0 is the dry click, if any
            if (std::abs (left[(size_t) i]) > 0.0005f && i - lastPeak > minGap)
            {
                ++echoes;
                lastPeak = i;
            }

        return echoes;
    }
};

/** One plug-in under measurement: loaded, set up and checked, then timed block by block. */
struct Contender
{
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<Runner> run;
    std::vector<bench::BlockStats> runs;
    std::string notes;

    bool loaded() const noexcept { return plugin != nullptr; }
};

Contender prepare (const juce::String& uri, const juce::FileSearchPath& searchPath,
                   bool (*setUp) (juce::AudioPluginInstance&), int runs, int timedBlocks)
{
    Contender c;
    juce::String error;
    c.plugin = plugin_host::loadLv2 (uri, searchPath, kRate, kBlockSize, error);

    if (c.plugin == nullptr)
    {
        c.notes = "not measured: " + error.toStdString();
        return c;
    }

    auto& plugin = *c.plugin;
    plugin_host::requestMainLayout (plugin, juce::AudioChannelSet::stereo());
    plugin.setRateAndBufferSizeDetails (kRate, kBlockSize);
    plugin.prepareToPlay (kRate, kBlockSize);

    const bool allSet = setUp (plugin);
    c.run = std::make_unique<Runner> (plugin);

    // An LV2 host hands parameter values over in its run calls: a few silent blocks first.
    for (int b = 0; b < 8; ++b)
        c.run->block ([] (int, int) { return 0.0f; });

    const int echoes = c.run->countEchoes();
    c.notes = std::to_string (echoes) + " echoes heard" + (allSet ? "" : ", some parameters not taken");
    c.runs.resize ((size_t) runs);

    for (auto& stats : c.runs)
    {
        stats.sampleRate = kRate;
        stats.blockSize = kBlockSize;
        stats.times.reserve ((size_t) timedBlocks);
    }

    return c;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const auto options = bench::parseOptions (argc, argv);
    const int runs = options.runs;
    const int warmUpBlocks = options.warmUpBlocks (kRate, kBlockSize);
    const int timedBlocks = options.timedBlocks (kRate, kBlockSize);
    juce::File ourBundle (VALDRIS_LV2_DIR);

    if (! options.lv2Dir.empty())
        ourBundle = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (options.lv2Dir));

    bench::printSection ("Peer, in one run through JUCE's LV2 host (stereo, 16 taps at 50 ms steps, delay only)");

    juce::FileSearchPath ourFolder;
    ourFolder.add (ourBundle.getParentDirectory());
    auto ours = prepare (VALDRIS_LV2_URI, ourFolder, setUpOurs, runs, timedBlocks);
    auto peer = prepare (kPeerUri, {}, setUpPeer, runs, timedBlocks);

    // In turns of about a second each, so a change in the machine's load falls on both alike;
    // which one goes first alternates from turn to turn. Turns, not single blocks: each one's
    // first blocks after the other ran find cold caches, and are run untimed. Each pair of
    // turns also gives a ratio of its own (the two under the same load within two seconds).
    const int turnBlocks = (int) std::ceil (kRate / kBlockSize);
    const int rewarmBlocks = 2;
    std::vector<double> turnRatios;

    for (auto* c : { &ours, &peer })
        for (int b = 0; c->loaded() && b < warmUpBlocks; ++b)
            c->run->noiseBlock();

    for (int r = 0, turn = 0; r < runs; ++r)
        for (int done = 0; done < timedBlocks; done += turnBlocks, ++turn)
        {
            const int timedThisTurn = juce::jmin (turnBlocks, timedBlocks - done);
            double turnSeconds[2] = { 0.0, 0.0 };

            for (int k = 0; k < 2; ++k)
            {
                const int which = (k + turn) % 2;   // 0 ours, 1 the peer
                auto* c = which == 0 ? &ours : &peer;

                if (! c->loaded())
                    continue;

                for (int b = 0; b < rewarmBlocks; ++b)
                    c->run->noiseBlock();

                for (int b = 0; b < timedThisTurn; ++b)
                {
                    const double t = c->run->noiseBlock();
                    c->runs[(size_t) r].add (t);
                    turnSeconds[which] += t;
                }
            }

            if (turnSeconds[0] > 0.0 && turnSeconds[1] > 0.0)
                turnRatios.push_back (turnSeconds[0] / turnSeconds[1]);
        }

    auto print = [] (const char* name, const Contender& c)
    {
        if (c.loaded())
            bench::printRow (name, bench::bestOf (c.runs), c.notes);
        else
            std::printf ("%-*s  %s\n", bench::kNameWidth, name, c.notes.c_str());
    };

    print ("Valdris Delay LV2, stereo 16 taps, delay only", ours);
    print ("LSP Slapback Delay Stereo LV2, 16 delay lines", peer);

    if (ours.loaded() && peer.loaded())
    {
        // The best runs' ratio, then each run's own (both plug-ins under the same load).
        const double best = bench::bestOf (ours.runs).best.cpuPerAudioSecond()
                          / bench::bestOf (peer.runs).best.cpuPerAudioSecond();
        std::string perRun;

        for (int r = 0; r < runs; ++r)
        {
            char text[32];
            std::snprintf (text, sizeof (text), "%s%.2f", r == 0 ? "" : ", ",
                           ours.runs[(size_t) r].cpuPerAudioSecond() / peer.runs[(size_t) r].cpuPerAudioSecond());
            perRun += text;
        }

        std::printf ("%-*s  %10.2f  %11s  %10s  %8s  %6s  each run: %s\n", bench::kNameWidth,
                     "ours over the peer (CPU s/s)", best, "", "", "", "", perRun.c_str());

        // The median of the paired turns: a burst of load that hits one turn moves it little.
        if (! turnRatios.empty())
        {
            auto sorted = turnRatios;
            std::sort (sorted.begin(), sorted.end());
            std::printf ("%-*s  %10.2f  %11s  %10s  %8s  %6s  %zu turns of ~1 s each, from %.2f to %.2f\n",
                         bench::kNameWidth, "ours over the peer, median of paired turns", median (sorted), "", "",
                         "", "", sorted.size(), sorted.front(), sorted.back());
        }

        // The typical block of each over all runs: blocks the machine disturbed (a cold cache
        // after preemption, a page fault) weigh nothing here, while they can move the means.
        auto allBlocks = [] (const Contender& c)
        {
            std::vector<double> times;
            for (const auto& r : c.runs)
                times.insert (times.end(), r.times.begin(), r.times.end());
            std::sort (times.begin(), times.end());
            return times;
        };
        const auto ourBlocks = allBlocks (ours), peerBlocks = allBlocks (peer);

        if (! ourBlocks.empty() && ! peerBlocks.empty() && median (peerBlocks) > 0.0)
            std::printf ("%-*s  %10.2f  %11s  %10s  %8s  %6s  %.1f us over %.1f us\n", bench::kNameWidth,
                         "ours over the peer, median blocks", median (ourBlocks) / median (peerBlocks), "", "", "",
                         "", 1.0e6 * median (ourBlocks), 1.0e6 * median (peerBlocks));
    }
    else
        std::printf ("%-*s  %10s  (lsp-plugins-lv2 not installed or not loadable)\n", bench::kNameWidth,
                     "ours over the peer (CPU s/s)", "-");

    // Our own bundle must load: without it there is nothing to compare.
    return ours.loaded() ? 0 : 1;
}
