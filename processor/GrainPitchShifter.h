#pragma once

#include <juce_dsp/juce_dsp.h>
#include <algorithm>
#include <cstdint>
#include <limits>

/** State of the "LoQ" two-head grain pitch shifter: two read heads, half a window apart, each
    fading in and out over its own window while it moves through the source at the pitch ratio. */
struct GrainPitchState
{
    /** The values a block's read gives the shifter, worked out by GrainPitchShifter::beginBlock
        only when the read's ratio, delay or sample rate changes, so that each sample's step does
        no double arithmetic, table look-up or clamping on them. */
    struct BlockValues
    {
        double ratio = std::numeric_limits<double>::quiet_NaN(); // the read's ratio, delay and rate
        double delay = std::numeric_limits<double>::quiet_NaN(); // these were worked out for (NaN:
        double sampleRate = std::numeric_limits<double>::quiet_NaN(); // none yet)
        double rc = 1.0;           // the ratio clamped to 0.1..8 (1 when not finite)
        int window = 2;            // W in samples, at least 2
        double jitterMs = 0.0;     // start jitter of a new grain
        float angleStep = 0.0f;    // 2 pi / (W - 1): the weight's cosine argument per phase step
    };

    /** Rest state with window W and the given generator seeds. */
    void reset (int window, uint32_t seedA, uint32_t seedB) noexcept;

    /** The rest state again with new generator seeds, keeping the window. */
    void restart (uint32_t seedA, uint32_t seedB) noexcept
    {
        phaseA = 0;
        phaseB = halfWindow;
        posA = posB = 0.0;
        rngA = seedA;
        rngB = seedB;
        initialised = false;
    }

    /** The heads start new grains on the next step; window, phases and generators stay. */
    void restartGrains() noexcept { initialised = false; }

    /** The values the last beginBlock worked out. */
    const BlockValues& blockValues() const noexcept { return block; }

private:
    friend struct GrainPitchShifter;
    friend struct StageProbe;   // tests plant and read states through it

    int windowLength = 0;   // W, in samples
    int halfWindow = 0;     // W / 2
    int phaseA = 0;         // position of head A inside its window
    int phaseB = 0;         // position of head B inside its window
    double posA = 0.0;      // read position of head A in the source ring
    double posB = 0.0;      // read position of head B in the source ring
    uint32_t rngA = 0;      // start-jitter generator of head A
    uint32_t rngB = 0;      // start-jitter generator of head B
    bool initialised = false;
    BlockValues block;
};

/** The grain shifter's rules and its one-sample step.

    Use per block: beginBlock (a read's ratio, delay and the sample rate; it does its work only
    when one of them changed), then per sample one step on the same state.

    Its state (GrainPitchState) is private and has its reset, but the shifter does not take the
    prepare / reset / beginBlock (settings) / process shape of the other stages: its set-up
    belongs to each read rather than to a block (the tap loop may set up the
    same state again for every sample it reads, which then costs three comparisons), and each
    step reads a source the caller owns, through the caller's accessor, from a start the caller
    gives per sample. One set of rules serves every tap and channel head, each with its own
    GrainPitchState. */
struct GrainPitchShifter
{
    /** Grain window and start jitter for a ratio (the ratio is clamped to 0.1..8 first). */
    struct Grain
    {
        double windowMs;
        double jitterMs;
    };

    static Grain grainFor (double ratio) noexcept;

    /** Window length in samples: the table's window at the sample rate, rounded and kept to 64..4096. */
    static int windowSamples (double windowMs, double sampleRate) noexcept;

    /** Window of a tap read: as windowSamples, and for a raised pitch (rc > 1) short enough that a
        head moving faster than the writer stays behind it within a delay of `tapDelaySamples`. */
    static int tapWindowSamples (double rc, double sampleRate, double tapDelaySamples) noexcept;

    /** Rest window at a sample rate: 40 ms, rounded half away from zero, kept to 64..4096. */
    static int restWindowSamples (double sampleRate) noexcept;

    /** The rest-state generator seeds of tap heads and channel heads. */
    static void tapSeeds (int channel, int tap, uint32_t& seedA, uint32_t& seedB) noexcept;
    static void channelSeeds (int channel, uint32_t& seedA, uint32_t& seedB) noexcept;

    /** The ratio a shifter uses for a requested one: clamped to 0.1..8, 1 when not finite. */
    static double clampRatio (double ratio) noexcept;

    /** Delay of a read whose window has no delay limit (the channel stage's ring). */
    static constexpr double noDelayLimit = std::numeric_limits<double>::infinity();

    /** Per-block set-up of a state from its read: rc, W (tapWindowSamples) and the jitter of the
        requested `ratio`. A call with the ratio, delay and rate of the last one costs three
        comparisons, so the tap loop can make it for every sample it reads. */
    static void beginBlock (GrainPitchState& state, double ratio, double tapDelaySamples,
                            double sampleRate) noexcept
    {
        const auto& b = state.block;

        if (ratio != b.ratio || tapDelaySamples != b.delay || sampleRate != b.sampleRate)
            workOutBlockValues (state, ratio, tapDelaySamples, sampleRate);
    }

    /** Per-block set-up with the values given as they are: rc already clamped, W (below 2
        counts as 2) and the jitter. Forgets the read the state's values were worked out for. */
    static void beginBlock (GrainPitchState& state, double rc, int window, double jitterMs,
                            double sampleRate) noexcept;

    /** Cosine argument per phase step of a window of W samples: 2 pi / max(W - 1, 1). */
    static float angleStep (int window) noexcept;

    /** Grain window weight of a head at `phase` inside a window of `window` samples: a raised cosine
        that is 0 at both ends of the window. */
    static float weight (int phase, int window) noexcept { return weightAt (phase, angleStep (window)); }

    /** The same with the window's angle step worked out already. */
    static float weightAt (int phase, float angleStep) noexcept
    {
        constexpr float pi = juce::MathConstants<float>::pi;
        float x = (float) phase * angleStep;

        // The rational cosine is only accurate on -pi..pi; beyond that it drifts and a head would
        // restart at about 14 % weight (a click). cos(x) = cos(x - 2 pi) keeps it in its valid
        // range, so each head's weight returns to exactly 0 at the ends of its window.
        if (x > pi)
            x -= 2.0f * pi;

        return 0.5f - 0.5f * juce::dsp::FastMathApproximations::cos (x);
    }

    /** One output sample with the values given directly: `ring` holds `length` samples; `start`
        is where new grains begin; `rc` the clamped ratio; `window` is W; `jitterMs` the start
        jitter. Sets the block values each call: for tests and one-off use. */
    static float step (const float* ring, int length, double start, double rc, int window,
                       double jitterMs, double sampleRate, GrainPitchState& state) noexcept
    {
        beginBlock (state, rc, window, jitterMs, sampleRate);
        return step (ring, length, start, state);
    }

    /** One output sample with the state's block values (either beginBlock). */
    static float step (const float* ring, int length, double start, GrainPitchState& state) noexcept
    {
        return stepWith ([ring] (int i) { return ring[i]; }, length, start, state);
    }

    /** The same on a source read through `sampleAt (index)`, for lines that must be read through
        their own accessor. */
    template <typename SampleAt>
    static float stepWith (SampleAt&& sampleAt, int length, double start, GrainPitchState& state) noexcept
    {
        const auto& b = state.block;

        // Window changes, first use and grain restarts are rare: one test keeps them off the
        // common path.
        if (state.windowLength != b.window || ! state.initialised || state.phaseA == 0 || state.phaseB == 0)
            beginStep (state, start, b.window, b.jitterMs, b.sampleRate);

        const float sampleA = readCubicWith (sampleAt, length, state.posA);
        const float sampleB = readCubicWith (sampleAt, length, state.posB);
        const float wA = weightAt (state.phaseA, b.angleStep);
        const float wB = weightAt (state.phaseB, b.angleStep);

        state.posA += b.rc;
        state.posB += b.rc;

        if (++state.phaseA >= b.window)
            state.phaseA = 0;

        if (++state.phaseB >= b.window)
            state.phaseB = 0;

        return (sampleA * wA + sampleB * wB) / std::max (wA + wB, 1.0e-6f);
    }

    /** Four-point cubic Hermite (Catmull-Rom) read of a ring at a fractional position; the
        position and the four points wrap around the ring. */
    static float readCubic (const float* ring, int length, double position) noexcept
    {
        return readCubicWith ([ring] (int i) { return ring[i]; }, length, position);
    }

    template <typename SampleAt>
    static float readCubicWith (SampleAt&& sampleAt, int length, double position) noexcept
    {
        int i0, i1, i2, i3;
        float t;
        cubicPoints (length, position, i0, i1, i2, i3, t);
        const float y0 = sampleAt (i0), y1 = sampleAt (i1), y2 = sampleAt (i2), y3 = sampleAt (i3);
        const float c1 = 0.5f * (y2 - y0);
        const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
        const float c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
        return ((c3 * t + c2) * t + c1) * t + y1;
    }

    /** The four ring indices around a position and its fraction. */
    static void cubicPoints (int length, double position, int& i0, int& i1, int& i2, int& i3, float& t) noexcept
    {
        const double l = (double) length;
        double p = position;

        // A head runs at most one ring length past its start, so one subtraction (exact, like the
        // remainder it stands for) wraps nearly every read; the remainder takes the rest.
        if (! (p >= 0.0 && p < l))
            p = (p >= l && p < 2.0 * l) ? p - l : wrapFar (p, l);

        i1 = (int) p < length - 1 ? (int) p : length - 1;
        t = (float) (p - i1);
        i0 = i1 == 0 ? length - 1 : i1 - 1;
        i2 = i1 + 1 >= length ? 0 : i1 + 1;
        i3 = i2 + 1 >= length ? 0 : i2 + 1;
    }

private:
    /** Window bookkeeping and grain restarts before the heads are read. */
    static void beginStep (GrainPitchState&, double start, int window, double jitterMs, double sampleRate) noexcept;
    static void workOutBlockValues (GrainPitchState&, double ratio, double tapDelaySamples, double sampleRate) noexcept;
    /** A position outside 0..2 L (or not finite) brought into 0..L. */
    static double wrapFar (double position, double length) noexcept;
};
