#pragma once

#include <juce_core/juce_core.h>

/** The main bypass ("bypass_main"): a 10 ms one-pole crossfade from the processed output to the
    raw input. The render chain keeps running underneath, so switching back is seamless. */
class MainBypass
{
public:
    /** Per-sample step of the 10 ms one-pole. */
    static float smoothingStep (double sampleRate) noexcept;

    /** Rest state: the processed output alone. */
    void reset() noexcept { mix = 0.0f; }

    /** Crossfades the first numChannels channels of `output` towards `rawInput` (same channel
        count and length) while the bypass is on, and back while it is off. */
    void process (float* const* output, const float* const* rawInput, int numChannels, int numSamples,
                  bool bypassOn, double sampleRate) noexcept;

    /** process reads the raw input in this block: the bypass is on or still fading. */
    bool readsRawInput (bool bypassOn) const noexcept { return mix != (bypassOn ? 1.0f : 0.0f) || bypassOn; }

    float mix = 0.0f;   // 1 = only the raw input is heard
};
