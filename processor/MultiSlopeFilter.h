#pragma once

#include <juce_dsp/juce_dsp.h>
#include <array>

/** A Butterworth high- or low-pass of order 1, 2, 4, 8 or 16 (6 to 96 dB per octave): up to eight
    second-order sections in series, or one first-order section for order 1.

    Every stage owns its own second-order coefficient object from construction on, and a design
    writes into those objects in place: redesigning on the audio thread never allocates, and the
    stage states never change size. The filter is move-only so that no two filters ever share
    (and rewrite) one coefficient object. */
struct MultiSlopeFilter
{
    static constexpr int kMaxStages = 8;

    /** Butterworth order per slope index 0..4 (6, 12, 24, 48, 96 dB per octave). */
    static constexpr int orders[5] = { 1, 2, 4, 8, 16 };

    MultiSlopeFilter();
    MultiSlopeFilter (MultiSlopeFilter&&) noexcept = default;
    MultiSlopeFilter& operator= (MultiSlopeFilter&&) noexcept = default;
    MultiSlopeFilter (const MultiSlopeFilter&) = delete;
    MultiSlopeFilter& operator= (const MultiSlopeFilter&) = delete;

    /** Clears every stage state and the first-order state; coefficients and order stay. */
    void reset() noexcept;

    /** Designs the filter for a slope index (a negative or too large index means the steepest),
        a requested corner frequency and a sample rate. The corner is raised to a floor of 1 Hz
        (high-pass) or 10 Hz (low-pass) and otherwise limited to upperLimitHz. Stages beyond
        order/2 keep their previous coefficients; they are not run. */
    void design (double sampleRate, float upperLimitHz, float requestedHz, int slopeIndex, bool highPass) noexcept;

    /** Runs one sample through the designed sections. */
    float processSample (float x) noexcept
    {
        if (order == 1)
        {
            const float y = onePoleB0 * x + onePoleB1 * onePoleState[0] - onePoleA1 * onePoleState[1];
            onePoleState[0] = x;
            onePoleState[1] = y;
            return y;
        }

        const int active = juce::jlimit (1, kMaxStages, order / 2);

        for (int s = 0; s < active; ++s)
            x = stages[(size_t) s].processSample (x);

        return x;
    }

    /** Number of second-order sections the current order runs (0 for order 1). */
    int activeStageCount() const noexcept { return order == 1 ? 0 : juce::jlimit (1, kMaxStages, order / 2); }

    std::array<juce::dsp::IIR::Filter<float>, kMaxStages> stages;
    float onePoleState[2] { 0.0f, 0.0f };   // previous input, previous output
    float onePoleB0 = 1.0f;
    float onePoleB1 = 0.0f;
    float onePoleA1 = 0.0f;
    int order = 2;
};
