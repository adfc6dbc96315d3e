#pragma once

#include <cstdint>

/** State of the "LoQ" two-head grain pitch shifter: two read heads, half a window apart, each
    fading in and out over its own window while it moves through the source at the pitch ratio. */
struct GrainPitchState
{
    int windowLength = 0;   // W, in samples
    int halfWindow = 0;     // W / 2
    int phaseA = 0;         // position of head A inside its window
    int phaseB = 0;         // position of head B inside its window
    double posA = 0.0;      // read position of head A in the source ring
    double posB = 0.0;      // read position of head B in the source ring
    uint32_t rngA = 0;      // start-jitter generator of head A
    uint32_t rngB = 0;      // start-jitter generator of head B
    bool initialised = false;

    /** Rest state with window W and the given generator seeds. */
    void reset (int window, uint32_t seedA, uint32_t seedB) noexcept;
};

/** The grain shifter's rules and its one-sample step. */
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

    /** Grain window weight of a head at `phase` inside a window of `window` samples: a raised cosine
        that is 0 at both ends of the window. */
    static float weight (int phase, int window) noexcept;

    /** One output sample. `ring` holds `length` samples; `start` is where new grains begin; `rc` is
        the clamped ratio; `window` is W in samples; `jitterMs` the start jitter. */
    static float step (const float* ring, int length, double start, double rc, int window,
                       double jitterMs, double sampleRate, GrainPitchState& state) noexcept
    {
        return stepWith ([ring] (int i) { return ring[i]; }, length, start, rc, window, jitterMs, sampleRate, state);
    }

    /** The same on a source read through `sampleAt (index)`, for lines that must be read through
        their own accessor. */
    template <typename SampleAt>
    static float stepWith (SampleAt&& sampleAt, int length, double start, double rc, int window,
                           double jitterMs, double sampleRate, GrainPitchState& state) noexcept
    {
        window = window < 2 ? 2 : window;
        beginStep (state, start, window, jitterMs, sampleRate);
        const float a = readCubicWith (sampleAt, length, state.posA);
        const float b = readCubicWith (sampleAt, length, state.posB);
        return endStep (state, a, b, rc, window);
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

private:
    /** Window bookkeeping and grain restarts before the heads are read. */
    static void beginStep (GrainPitchState&, double start, int window, double jitterMs, double sampleRate) noexcept;
    /** Weights, head advance and the weighted sum after the heads are read. */
    static float endStep (GrainPitchState&, float sampleA, float sampleB, double rc, int window) noexcept;
    static void cubicPoints (int length, double position, int& i0, int& i1, int& i2, int& i3, float& t) noexcept;
};
