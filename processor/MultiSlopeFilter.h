#pragma once

#include "processor/StageLifecycle.h"
#include <juce_core/juce_core.h>
#include <array>

/** A Butterworth high- or low-pass of order 1, 2, 4, 8 or 16 (6 to 96 dB per octave): up to eight
    second-order sections in series, or one first-order section for order 1.

    The second-order sections are designed and run in double precision. At the lowest corners
    (1 Hz at 192 kHz is a pole angle of 3e-5 radians) single-precision coefficients cannot hold
    the pole positions: steep slopes then put a pole outside the unit circle and the filter grows
    without bound. In double precision every corner the parameters allow stays stable at every
    sample rate up to 192 kHz. The sections are plain values: a redesign on the audio thread
    never allocates. */
class MultiSlopeFilter
{
public:
    static constexpr int kMaxStages = 8;

    /** Butterworth order per slope index 0..4 (6, 12, 24, 48, 96 dB per octave). */
    static constexpr int orders[5] = { 1, 2, 4, 8, 16 };

    /** One second-order section, transposed direct form II. */
    struct Section
    {
        /** Normalised coefficients (a0 = 1): b0, b1, b2, a1, a2. A new section passes its input. */
        std::array<double, 5> coefficients { 1.0, 0.0, 0.0, 0.0, 0.0 };
        double s1 = 0.0, s2 = 0.0;

        double processSample (double x) noexcept
        {
            const auto& c = coefficients;
            const double y = c[0] * x + s1;
            s1 = c[1] * x - c[3] * y + s2;
            s2 = c[2] * x - c[4] * y;
            return y;
        }

        void reset() noexcept { s1 = s2 = 0.0; }
    };

    MultiSlopeFilter() = default;
    MultiSlopeFilter (MultiSlopeFilter&&) noexcept = default;
    MultiSlopeFilter& operator= (MultiSlopeFilter&&) noexcept = default;
    MultiSlopeFilter (const MultiSlopeFilter&) = delete;
    MultiSlopeFilter& operator= (const MultiSlopeFilter&) = delete;

    /** A design's inputs. */
    struct Settings
    {
        double sampleRate = 44100.0;
        float upperLimitHz = 20000.0f;
        float requestedHz = 1000.0f;
        int slopeIndex = 1;           // 0..4: 6 to 96 dB per octave
        bool highPass = true;
    };

    /** Nothing to size: every section is a plain value. Clears the states. The sample rate comes
        with each design (the render designs only when a setting changed). */
    void prepare (const StageSpec&) noexcept { reset(); }

    /** Clears every stage state and the first-order state; coefficients and order stay. */
    void reset() noexcept;

    /** Clears the states when any of them is not finite (NaN or infinity) or has overflowed
        beyond NonFiniteGuard::kStateLimit on its way there, so that a filter never keeps one;
        returns true when it did. Other states are left alone. */
    bool resetIfNotFinite() noexcept;

    /** Designs the filter for a slope index (a negative or too large index means the steepest),
        a requested corner frequency and a sample rate. The corner is raised to a floor of 1 Hz
        (high-pass) or 10 Hz (low-pass) and otherwise limited to upperLimitHz. Stages beyond
        order/2 keep their previous coefficients; they are not run. The states stay, so a moving
        corner glides under running audio; a design costs a few cosines, so the render calls
        this when a setting changed rather than every block. */
    void redesign (const Settings& settings) noexcept;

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
        double v = x;

        for (int s = 0; s < active; ++s)
            v = stages[(size_t) s].processSample (v);

        return (float) v;
    }

    /** Runs filters[c] over channels[c][0 .. numSamples) in place for c below numChannels (at
        most kMaxBlockChannels; more are left alone). The result equals processSample sample by
        sample, to the bit: each section runs over a chunk of the block with the channels side by
        side, so the channels' sections overlap instead of waiting on one recursion at a time.
        Filters of different orders (never the case for one design) run channel by channel. */
    static void process (MultiSlopeFilter* filters, float* const* channels, int numChannels, int numSamples) noexcept;

    static constexpr int kMaxBlockChannels = 16;

    /** Number of second-order sections the current order runs (0 for order 1). */
    int activeStageCount() const noexcept { return order == 1 ? 0 : juce::jlimit (1, kMaxStages, order / 2); }

    int getOrder() const noexcept { return order; }

private:
    friend struct StageProbe;             // tests read the designs through it
    friend struct MultiSlopeFilterLanes;  // process's channels side by side

    std::array<Section, kMaxStages> stages;
    float onePoleState[2] { 0.0f, 0.0f };   // previous input, previous output
    float onePoleB0 = 1.0f;
    float onePoleB1 = 0.0f;
    float onePoleA1 = 0.0f;
    int order = 2;
};

// No per-block set-up: the render redesigns a filter only when a setting changed.
static_assert (StageLifecycle::isStage<MultiSlopeFilter, MultiSlopeFilter*, float* const*, int, int>);
