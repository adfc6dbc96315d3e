#pragma once

#include "processor/LastResult.h"
#include "processor/StageLifecycle.h"
#include <juce_core/juce_core.h>
#include <array>

/** The "Umbrella" limiter: a per-channel peak limiter at a fixed -1 dBFS ceiling with an
    instant attack, a 3 ms hold and a 90 ms release, and no look-ahead. Holds its own state
    privately; the processor drives it through prepare, reset, beginBlock and process. */
class UmbrellaLimiter
{
public:
    static constexpr int kMaxChannels = 16;
    static constexpr float ceiling = 0.8912509f;   // 10^(-1/20)

    /** Hold length in samples: ceil(3 ms), within 1..4096. */
    static int holdSamples (double sampleRate) noexcept;

    /** Per-sample release step towards unity gain (a 90 ms one-pole). */
    static float releaseStep (double sampleRate) noexcept;

    /** Reduction shown for a gain: -20 log10 of the gain within 0.1..1, so 0..20 dB. */
    static float reductionDbForGain (float gain) noexcept;

    /** One block's set-up. */
    struct Settings
    {
        bool enabled = true;          // "UMBRELLA_ENABLE"
    };

    /** The hold and release for the sample rate; the limiter's gains persist across preparations. */
    void prepare (const StageSpec& spec) noexcept;

    /** Back to the state of a new limiter. */
    void reset() noexcept;

    void beginBlock (const Settings& settings) noexcept;

    /** Limits the first numChannels (at most 16) channels in place and keeps each channel's
        block maximum reduction (0..20 dB); while disabled, the audio passes and the reductions
        are 0. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    /** Each channel's maximum reduction in the last block, dB. */
    const std::array<float, kMaxChannels>& reductionDb() const noexcept { return blockReductionDb; }

private:
    friend struct StageProbe;   // tests plant and read states through it

    /** process() for the four channels from `first` side by side. */
    void processFour (float* const* channels, int first, int numSamples, int hold, float releasePerSample) noexcept;

    bool enabled = true;
    int holdLength = holdSamples (44100.0);   // at the prepared rate (44.1 kHz until prepared)
    float releasePerSample = releaseStep (44100.0);

    // State. The gain starts at 0, so the first limited block fades in along the release.
    std::array<float, kMaxChannels> gain {};
    std::array<float, kMaxChannels> holdGain { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                               1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    std::array<int, kMaxChannels> holdCount {};
    std::array<float, kMaxChannels> blockReductionDb {};
};

static_assert (StageLifecycle::isStageWithBlockSetUp<UmbrellaLimiter, float* const*, int, int>);
