#pragma once

// The built bundles, loaded through the test-side plug-in host as a DAW loads them.
#include "host/PluginHost.h"
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <vector>

namespace hosted
{
/** Runs the message loop until `done` holds, within a generous bound: a busy machine can be
    late with a timer or a posted call, so a test waits for what it expects. True when it holds. */
template <typename Condition>
bool pumpUntil (Condition&& done, int maxMilliseconds = 10000)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + maxMilliseconds;

    while (! done() && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return done();
}

inline juce::File vst3Bundle()        { return juce::File (VALDRIS_VST3_PATH); }
inline juce::FileSearchPath lv2Folders()
{
    juce::FileSearchPath path;
    path.add (juce::File (VALDRIS_LV2_DIR).getParentDirectory());
    return path;
}

enum class Format { vst3, lv2, lv2Sixteen };

inline const char* formatName (Format f)
{
    return f == Format::vst3 ? "VST3" : f == Format::lv2 ? "LV2" : "LV2 16ch";
}

inline std::unique_ptr<juce::AudioPluginInstance> load (Format f, double sampleRate, int blockSize, juce::String& error)
{
    switch (f)
    {
        case Format::vst3:       return plugin_host::loadVst3 (vst3Bundle(), sampleRate, blockSize, error);
        case Format::lv2:        return plugin_host::loadLv2 (VALDRIS_LV2_URI, lv2Folders(), sampleRate, blockSize, error);
        case Format::lv2Sixteen: return plugin_host::loadLv2 (VALDRIS_LV2_16_URI, lv2Folders(), sampleRate, blockSize, error);
    }

    return nullptr;
}

/** Sets a parameter by the text a host shows for the value ("Normal", "100", "Off"), as a
    gesture, and fails the test when the host has no such parameter. */
inline void setByText (juce::AudioPluginInstance& plugin, const juce::String& name, const juce::String& text)
{
    auto* p = plugin_host::findParameter (plugin, name);
    ASSERT_NE (p, nullptr) << name;
    p->beginChangeGesture();
    p->setValueNotifyingHost (p->getValueForText (text));
    p->endChangeGesture();
}

/** Renders the input (one vector per channel) through the plug-in in blocks of blockSize;
    the buffer carries every channel the plug-in has (sidechain included), inputs beyond the
    given ones silent. */
inline std::vector<std::vector<float>> render (juce::AudioPluginInstance& plugin,
                                               const std::vector<std::vector<float>>& input, int blockSize)
{
    const int outs = plugin.getTotalNumOutputChannels();
    const int channels = juce::jmax (plugin.getTotalNumInputChannels(), outs);
    const int total = (int) input[0].size();
    std::vector<std::vector<float>> out ((size_t) outs, std::vector<float> ((size_t) total));
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = juce::jmin (blockSize, total - start);
        buffer.setSize (channels, n, false, false, true);
        buffer.clear();

        for (int ch = 0; ch < juce::jmin ((int) input.size(), channels); ++ch)
            buffer.copyFrom (ch, 0, input[(size_t) ch].data() + start, n);

        plugin.processBlock (buffer, midi);

        for (int ch = 0; ch < outs; ++ch)
            std::copy (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n, out[(size_t) ch].data() + start);
    }

    return out;
}

/** Every channel on its own: tap 1 only, 100 ms, no crossfeed, half wet, and tap 1 switched on
    for each of the plug-in's channels (a host switching pads by their names and texts). */
inline void setOneTapOnEveryChannel (juce::AudioPluginInstance& plugin)
{
    setByText (plugin, "Time Mode", "Milliseconds");
    setByText (plugin, "Sync to Host", "Off");
    setByText (plugin, "Delay (ms)", "100");
    setByText (plugin, "Num Taps", "1");
    setByText (plugin, "Crossfeed (%)", "0");
    setByText (plugin, "Mix (%)", "50");
    setByText (plugin, "Pad T2 Ch2", "Off");

    for (int ch = 1; ch <= plugin.getTotalNumOutputChannels(); ++ch)
        setByText (plugin, "Pad T1 Ch" + juce::String (ch), "Normal");
}

/** A click on each channel c at offset(c): a swapped, dropped or silent channel shows. */
inline int clickAt (int channel) { return 4800 + channel * 240; }

inline std::vector<std::vector<float>> clicks (int channels, int length)
{
    std::vector<std::vector<float>> in ((size_t) channels, std::vector<float> ((size_t) length, 0.0f));

    for (int ch = 0; ch < channels; ++ch)
        in[(size_t) ch][(size_t) clickAt (ch)] = 0.5f;

    return in;
}

/** Largest magnitude within radius samples of index. */
inline float peakNear (const std::vector<float>& x, int index, int radius = 2)
{
    float m = 0.0f;

    for (int i = juce::jmax (0, index - radius); i <= juce::jmin ((int) x.size() - 1, index + radius); ++i)
        m = juce::jmax (m, std::abs (x[(size_t) i]));

    return m;
}

/** Each channel carries its own click dry and its 100 ms echo, and nothing of the others'. */
inline void expectDryAndEchoOnEveryChannel (const std::vector<std::vector<float>>& out, double sampleRate)
{
    const int echo = (int) std::lround (0.1 * sampleRate);

    for (int ch = 0; ch < (int) out.size(); ++ch)
    {
        SCOPED_TRACE ("channel " + std::to_string (ch + 1));
        const auto& x = out[(size_t) ch];
        // A tap's level is shared among the channels it plays on, hence the low echo threshold.
        EXPECT_GT (peakNear (x, clickAt (ch)), 0.05f) << "dry";
        EXPECT_GT (peakNear (x, clickAt (ch) + echo), 0.005f) << "echo";

        const int other = ch == 0 ? 1 : 0;
        EXPECT_LT (peakNear (x, clickAt (other) + echo), 0.001f) << "another channel's echo";

        for (float v : x)
            ASSERT_TRUE (std::isfinite (v));
    }
}
} // namespace hosted
