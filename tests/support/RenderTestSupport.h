#pragma once

#include "support/AllocationCounter.h"
#include "support/TestHelpers.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace testing_support
{
/** Sets a pad as a host would, through its parameter alone: the listener writes the pad mode
    and the matrix cell, and a matrix row made later takes the cell from the pad mode. */
inline void setPad (KorvaneDelayAudioProcessor& p, int tap, int ch, int mode)
{
    setParam (p, ParameterIds::padOn (tap, ch), (float) mode);
}

inline void clearAllPads (KorvaneDelayAudioProcessor& p)
{
    for (int ch = 0; ch < 16; ++ch)
        for (int t = 0; t < 24; ++t)
            if (p.routing.padModes[ch][t].load() != 0 || ((int) p.routing.matrix.size() > ch && p.routing.matrix[(size_t) ch][(size_t) t] != 0.0f)
                || p.apvts.getRawParameterValue (ParameterIds::padOn (t, ch))->load() != 0.0f)
                setPad (p, t, ch, 0);
}

/** A processor prepared at 48 kHz with what would mask a rendered result turned off:
    crossfeed 0, compressor off, milliseconds, no feedback, full wet, no pads. */
inline std::unique_ptr<KorvaneDelayAudioProcessor> makeRenderProcessor (int channels = 2, double rate = 48000.0,
                                                                         int blockSize = 256)
{
    auto p = makeProcessor();

    if (channels != 2)
        setMainLayout (*p, juce::AudioChannelSet::discreteChannels (channels));

    p->setRateAndBufferSizeDetails (rate, blockSize);
    setParam (*p, ParameterIds::crossfeed, 0.0f);
    setParam (*p, ParameterIds::dynPower, 0.0f);
    setParam (*p, ParameterIds::timeMode, 0.0f);
    setParam (*p, ParameterIds::feedback, 0.0f);
    setParam (*p, ParameterIds::mix, 100.0f);
    setParam (*p, ParameterIds::repeater, 1.0f);
    setParam (*p, ParameterIds::numTaps, 1.0f);
    setParam (*p, ParameterIds::decayEndDb, 0.0f);
    p->prepareToPlay (rate, blockSize);
    clearAllPads (*p);
    return p;
}

/** Renders `input` (one vector per channel, all the same length) in blocks and returns the output;
    `beforeBlock (start)` runs before each block, `start` its first sample's index in `input`. */
template <typename BeforeBlock>
std::vector<std::vector<float>> render (KorvaneDelayAudioProcessor& p, const std::vector<std::vector<float>>& input,
                                        int blockSize, BeforeBlock&& beforeBlock)
{
    const int channels = (int) input.size();
    const int total = (int) input[0].size();
    std::vector<std::vector<float>> out ((size_t) channels, std::vector<float> ((size_t) total));
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        buffer.setSize (channels, n, false, false, true);

        for (int ch = 0; ch < channels; ++ch)
            buffer.copyFrom (ch, 0, input[(size_t) ch].data() + start, n);

        beforeBlock (start);
        p.processBlock (buffer, midi);

        for (int ch = 0; ch < channels; ++ch)
            std::copy (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n, out[(size_t) ch].data() + start);
    }

    return out;
}

inline std::vector<std::vector<float>> render (KorvaneDelayAudioProcessor& p, const std::vector<std::vector<float>>& input,
                                               int blockSize = 256)
{
    return render (p, input, blockSize, [] (int) {});
}

/** renderHostBlocks' default check: render every block. */
struct RenderEveryBlock
{
    bool operator() (int) const noexcept { return true; }
};

/** Renders host blocks in place through one buffer, as a host's audio thread does, numbering
    them `first` to `first + count - 1`. Before each block `prepare (block)` writes its input into
    `buffer` (and may move parameters); after it `check (block)` may read the output, and stops
    the render by returning false. Returns the allocations made inside processBlock alone. */
template <typename Prepare, typename Check = RenderEveryBlock>
std::size_t renderHostBlocks (juce::AudioProcessor& p, juce::AudioBuffer<float>& buffer, int first, int count,
                              Prepare&& prepare, Check&& check = {})
{
    juce::MidiBuffer midi;
    std::size_t allocations = 0;

    for (int block = first; block < first + count; ++block)
    {
        prepare (block);
        {
            ScopedAllocationCounter counter;
            p.processBlock (buffer, midi);
            allocations += counter.count();
        }

        if (! check (block))
            break;
    }

    return allocations;
}

/** Every stage that a parameter can reach switched on, so that each parameter matters: the
    strip's gate, EQ and de-esser, the analog stage with its hiss, crossfeed and feedback, the
    four modulation effects, a pitched tap, the compressor and limiter, the output filters. The
    pads are the caller's. */
inline void switchEveryStageOn (KorvaneDelayAudioProcessor& p)
{
    const std::pair<const char*, float> settings[] = {
        { ParameterIds::delayMs, 2.0f }, { ParameterIds::feedback, 0.3f }, { ParameterIds::numTaps, 3.0f },
        { ParameterIds::decayEndDb, -6.0f }, { ParameterIds::mix, 70.0f }, { ParameterIds::crossfeed, 30.0f },
        { ParameterIds::predelayMs, 1.0f },
        { ParameterIds::chstripBypass, 0.0f }, { ParameterIds::gateBypass, 0.0f }, { ParameterIds::gateThreshold, -50.0f },
        { ParameterIds::eqBypass, 0.0f }, { ParameterIds::eqB1Gain, 6.0f }, { ParameterIds::eqB2Gain, -4.0f },
        { ParameterIds::eqB3Gain, 3.0f }, { ParameterIds::eqB4Gain, 5.0f }, { ParameterIds::deessBypass, 0.0f },
        { ParameterIds::anaProfile, 1.0f }, { ParameterIds::anaDevMode, 1.0f }, { ParameterIds::anaDriveDb, 6.0f },
        { ParameterIds::anaNoiseDb, -60.0f }, { ParameterIds::anaFbDrive, 3.0f },
        { ParameterIds::dynPower, 1.0f }, { ParameterIds::epoxyThreshDb, -20.0f }, { ParameterIds::umbrellaEnable, 1.0f },
        { ParameterIds::hpfHz, 40.0f }, { ParameterIds::lpfHz, 15000.0f },
        { ParameterIds::modMixPc, 50.0f }, { ParameterIds::tremMixPc, 50.0f }, { ParameterIds::vibMixPc, 50.0f },
        { ParameterIds::chorusMixPc, 50.0f }, { ParameterIds::fbGateMode, 1.0f },
    };

    for (const auto& [id, value] : settings)
        setParam (p, id, value);

    setParam (p, ParameterIds::tapPitchSemi (1), 5.0f);
}

inline std::vector<std::vector<float>> impulse (int channels, int length, int onChannel = 0, float value = 1.0f)
{
    std::vector<std::vector<float>> in ((size_t) channels, std::vector<float> ((size_t) length, 0.0f));
    in[(size_t) onChannel][0] = value;
    return in;
}

inline float dbToGain (double db) { return (float) std::pow (10.0, db / 20.0); }
} // namespace testing_support
