#pragma once

#include "processor/StageLifecycle.h"
#include <juce_core/juce_core.h>

/** The main bypass ("bypass_main"): a 10 ms one-pole crossfade from the processed output to the
    raw input. The render chain keeps running underneath, so switching back is seamless. */
class MainBypass
{
public:
    /** Per-sample step of the 10 ms one-pole. */
    static float smoothingStep (double sampleRate) noexcept;

    /** One block's set-up. */
    struct Settings
    {
        bool bypassOn = false;        // "bypass_main"
    };

    /** The crossfade step for the sample rate; the crossfade position persists. */
    void prepare (const StageSpec& spec) noexcept;

    /** Rest state: the processed output alone. */
    void reset() noexcept { mix = 0.0f; }

    void beginBlock (const Settings& settings) noexcept;

    /** Crossfades the first numChannels channels of `output` towards `rawInput` (same channel
        count and length) while the bypass is on, and back while it is off. */
    void process (float* const* output, const float* const* rawInput, int numChannels, int numSamples) noexcept;

    /** 1 = only the raw input is heard. */
    float getMix() const noexcept { return mix; }

    /** process reads the raw input in this block: the bypass is on or still fading. */
    bool readsRawInput (bool bypassIsOn) const noexcept { return mix != (bypassIsOn ? 1.0f : 0.0f) || bypassIsOn; }

private:
    float mix = 0.0f;
    bool bypassOn = false;
    float step = smoothingStep (44100.0);   // per-sample step of the one-pole at the prepared rate
};

static_assert (StageLifecycle::isStageWithBlockSetUp<MainBypass, float* const*, const float* const*, int, int>);
