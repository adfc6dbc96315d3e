#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "processor/MatrixCells.h"
#include "processor/engine/RenderEngine.h"
#include <array>
#include <atomic>
#include <cmath>

// What the processor keeps for the editor and the render besides its parameters: the values it
// publishes and the routing matrix with its pads (MatrixStore.cpp, PadReversal.cpp).

constexpr int kStoreChannels = RenderEngine::kMaxChannels;
constexpr int kStoreTaps = RenderEngine::kMaxTaps;

// What the editor reads of the render: audio thread and preparation write it.
struct PublishedValues
{
    std::array<std::atomic<float>, kStoreChannels> epoxyGainReductionDb {};
    std::array<std::atomic<float>, kStoreChannels> umbrellaGainReductionDb {};
    std::atomic<float> gateGainReductionDb { 0.0f };
    std::atomic<float> deEssGainReductionDb { 0.0f };

    std::array<std::atomic<float>, kStoreChannels> meterLevels {};
    std::array<std::atomic<bool>, kStoreChannels> meterClipFlags {};

    std::atomic<int> publishedDelaySamples { 1 };
    std::atomic<int> publishedTapCount { 1 };
    std::atomic<float> publishedBpm { 120.0f };

    std::atomic<double> currentSampleRate { 44100.0 };

    std::atomic<float> hostBpm { 120.0f };
    std::atomic<bool> hostBpmValid { false };
    std::atomic<bool> hostIsPlaying { false };
};

// Matrix, pads [channel][tap], channel/tap gains and pitches: listener, editor and restores write, audio reads.
struct MatrixAndPads
{
    /** Serialises the writers of several cells (growth, restores) and the readers that wait
        for a consistent picture (saves, the editor's snapshot). Never taken on the audio
        thread, nor by a single cell's write: see MatrixCells. */
    juce::CriticalSection matrixLock;
    MatrixCells<(std::size_t) kStoreChannels, (std::size_t) kStoreTaps> matrix;

    std::atomic<float> padOffsetMs[kStoreChannels][kStoreTaps] {};
    std::atomic<uint8_t> padOffsetIsMusical[kStoreChannels][kStoreTaps] {};
    std::atomic<int> padOffsetMusicalSteps[kStoreChannels][kStoreTaps] {};
    std::atomic<uint8_t> padModes[kStoreChannels][kStoreTaps] {};
    std::atomic<bool> suppressPadReversalOnce { false };
    std::atomic<bool> padReversalPending { false };

    std::atomic<float> chGainDb[kStoreChannels] {};
    std::atomic<float> tapGainDb[kStoreTaps] {};
    std::atomic<float> chPitchSemis[kStoreChannels] {};
    std::atomic<float> tapPitchSemis[kStoreTaps] {};
    std::atomic<float> chPitchSemisAtomic[kStoreChannels] {};
    std::atomic<float> tapPitchSemisAtomic[kStoreTaps] {};
    std::atomic<float> chPitchRatio[kStoreChannels] {};
    std::atomic<float> tapPitchRatio[kStoreTaps] {};

    /** Hands a channel's or a tap's pitch to the audio thread: its semitones, then its ratio. */
    void publishChannelPitch (int channel, float semis) noexcept { publishPitch (chPitchSemisAtomic[channel], chPitchRatio[channel], semis); }
    void publishTapPitch (int tap, float semis) noexcept { publishPitch (tapPitchSemisAtomic[tap], tapPitchRatio[tap], semis); }

    /** Every channel's and tap's stored pitch (chPitchSemis, tapPitchSemis) to the audio thread. */
    void publishStoredPitches() noexcept
    {
        for (int ch = 0; ch < kStoreChannels; ++ch)
            publishChannelPitch (ch, chPitchSemis[ch].load());
        for (int t = 0; t < kStoreTaps; ++t)
            publishTapPitch (t, tapPitchSemis[t].load());
    }

private:
    static void publishPitch (std::atomic<float>& semisOut, std::atomic<float>& ratioOut, float semis) noexcept
    {
        semisOut.exchange (semis);
        ratioOut.exchange (std::exp2 (semis * (1.0f / 12.0f)));
    }
};
