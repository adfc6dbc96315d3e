#pragma once

#include "processor/StageLifecycle.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <array>

/** The pendulum gate of the feedback delay: it steps through its gate positions once per delay
    interval and lets new input into the delay lines of only the channels assigned to the
    current position (by user group, or by left/right, front/back or down/up speaker side),
    while the feedback of every line keeps circulating.

    Per block: beginBlock with the parameter values, then, once the block's delay interval is
    known, setInterval and syncToHost; then process once per sample. The interval and the host
    position come later in a block than the parameter values, so they stay calls of their own
    rather than fields of the settings. */
class FeedbackGate
{
public:
    static constexpr int kMaxChannels = 16;
    using Mask = std::array<bool, kMaxChannels>;

    enum Mode { custom = 0, leftRight = 1, frontBack = 2, downUp = 3 };

    /** Nothing here depends on the sample rate or the block size: the steps count samples and
        the masks follow the layout (mapChannels). */
    void prepare (const StageSpec&) noexcept {}

    /** Builds the six speaker masks from the channel types of the output layout (in bus order)
        for `channelCount` channels (1..16). Layouts whose types are all discrete or unknown get
        alternating left/right and no other separation. The step counters are left alone. */
    void mapChannels (const juce::Array<juce::AudioChannelSet::ChannelType>& types, int channelCount);

    /** Back to the first step, with the host transport taken as stopped. */
    void reset() noexcept
    {
        restartSteps();
        wasPlaying = false;
    }

    /** Parameter values of a block, as read from the raw parameters. */
    struct Settings
    {
        float mode = 0.0f;        // "fb_gate_mode"
        float gateCount = 0.0f;   // "PGFD_GATE_COUNT" choice index
        float retrace = 0.0f;     // "PGFD_RETRACE_CYCLE"
        float glidePercent = 0.0f;
        float numTaps = 2.0f;
        std::array<float, kMaxChannels> groups {};
    };

    /** Block start: block values; counters reset while off or out of range. */
    void beginBlock (const Settings& settings);

    /** With the block's interval known: the glide length. */
    void setInterval (int interval) noexcept;

    bool isActive() const noexcept { return positions != 0; }
    bool isSingleTap() const noexcept { return singleTap; }
    int getNumPositions() const noexcept { return positions; }
    int getStepsPerCycle() const noexcept { return stepsPerCycle; }

    /** Single-tap rule: each position shares tap 1's level among the channels it opens.
        `tap1Cells[ch]` is the matrix cell of tap 1 on channel ch for ch below `rows`. */
    void computeShares (const float* tap1Cells, int rows) noexcept;

    /** The steps start again from the first position (the transport state is kept). */
    void restartSteps() noexcept { stepCounter = gateIndex = stepIndex = 0; }

    /** Block start: locks the steps to the host timeline while it plays with a position, or
        restarts them when the transport starts without one. */
    void syncToHost (bool playing, bool positionValid, long long hostSamples) noexcept;

    /** Once per sample, before the channels: the step counter moves on. */
    void process() noexcept
    {
        if (positions == 0)
            return;

        if (++stepCounter >= interval)
        {
            stepCounter -= interval;
            stepIndex = (stepIndex + 1) % stepsPerCycle;
            gateIndex = positionOfStep (stepIndex);
        }
    }

    /** Gate value 0..1 of an output channel at the current sample, with glide and share. */
    float value (int ch) const noexcept;

    /** Gate value of a channel at a position, with the single-tap share. */
    float valueAt (int ch, int position) const noexcept;

    /** Position of a step: 0..n-1 and back again with retrace, else 0..n-1 repeating. */
    int positionOfStep (int step) const noexcept;

private:
    friend struct StageProbe;   // tests plant and read states through it

    /** Which channels each speaker mode opens at its even (first) and odd (second) positions. */
    Mask leftMask {}, rightMask {}, frontMask {}, backMask {}, downMask {}, upMask {};

    int stepCounter = 0;      // samples elapsed in the current step
    int gateIndex = 0;        // position of the current step
    int stepIndex = 0;        // step number within the cycle
    bool wasPlaying = false;  // host transport state of the previous block

    float openAt (int ch, int position) const noexcept;   // 1 or 0, without share

    int mode = custom;
    int gateCount = 0;
    int positions = 0;        // n; 0 = gate off
    bool retrace = false;
    int stepsPerCycle = 1;
    std::array<int, kMaxChannels> groups {};
    float glide = 0.0f;
    float glideSamples = 0.0f;
    bool glideOn = false;
    bool singleTap = false;
    int interval = 1;
    std::array<float, kMaxChannels> shares {};
};

static_assert (StageLifecycle::isStageWithBlockSetUp<FeedbackGate>);   // process ()
