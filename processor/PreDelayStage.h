#pragma once

#include "processor/StageLifecycle.h"
#include "processor/RingMemory.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

/** The pre-delay of the input channels: one ring per input channel, the amount P in samples
    with a 5 ms crossfade from the previous amount. Clearing forgets the rings in constant time
    (reads older than the last clear return 0), as the delay lines do. */
class PreDelayStage
{
public:
    /** Rings that hold `longestRingSeconds` of audio at the prepared sample rate. */
    explicit PreDelayStage (double longestRingSeconds = 30.0) noexcept : longestSeconds (longestRingSeconds) {}

    /** One ring per channel of spec.numChannels, of ceil (longestSeconds x sample rate)
        samples, silent; the stage as new. */
    void prepare (const StageSpec& spec);

    /** Back to the state of a new stage: the rings forgotten, write indices 0, no amount
        applied yet (the next amount starts without a crossfade). */
    void reset() noexcept;

    /** Forgets the ring contents, puts the write indices to 0 and stops the crossfade, but keeps
        the amount in force: the wet kill empties the memory while the stage runs on, and a later
        change of amount still crossfades. */
    void clearMemory() noexcept;

    int getNumRings() const noexcept { return (int) rings.size(); }
    int getRingLength() const noexcept { return ringLength; }

    /** The amount in samples for a time in seconds at the prepared rate: clamped to 0..30 s,
        rounded, clamped to the ring (0 when the ring is shorter than 2). */
    int amountForSeconds (double seconds) const noexcept;

    /** One block's set-up. */
    struct Settings
    {
        int preDelaySamples = 0;      // P, from amountForSeconds
    };

    /** Block start: takes P as the amount in force and starts a 5 ms crossfade from the previous
        amount when it changed. */
    void beginBlock (const Settings& settings) noexcept;

    /** One input sample of ring i; returns the pre-delayed sample. With `bypassAmount` (the
        const-time-off flag) the input comes out undelayed while the ring is still written.
        A ring that does not exist passes the sample through. */
    float process (int i, float x, bool bypassAmount) noexcept;

    /** process() for numSamples consecutive samples of ring i, out[j] for x[j], as that many
        calls with endSample() between them would give (the crossfade position is read, not
        moved: call endSamples once every ring of the span is done). */
    void processSpan (int i, const float* x, float* out, int numSamples, bool bypassAmount) noexcept;

    /** processSpan with a gain on the way out: out[j] = (what processSpan gives) x gain, the same
        product as scaling afterwards. Returns true when the input passed undelayed (out[j] is then
        x[j] x gain). */
    bool processSpanGained (int i, const float* x, float* out, int numSamples, bool bypassAmount, float gain) noexcept;

    /** After all input channels of numSamples samples. */
    void endSamples (int numSamples) noexcept
    {
        fadeRemaining = fadeRemaining > numSamples ? fadeRemaining - numSamples : 0;
    }

    /** After all input channels of a sample: the crossfade advances. */
    void endSample() noexcept
    {
        if (fadeRemaining >= 1)
            --fadeRemaining;
    }

    int getAppliedSamples() const noexcept { return applied; }
    int getFadeFromSamples() const noexcept { return fadeFrom; }
    int getFadeRemaining() const noexcept { return fadeRemaining; }

private:
    struct Ring
    {
        float* data = nullptr;
        int writePos = 0;
        int freshCount = 0;
    };

    float readBack (const Ring& r, int w, int distance) const noexcept;
    float processOne (Ring& r, float x, bool bypassAmount, int fadeLeft) noexcept;
    bool fading() const noexcept;   // a crossfade from another amount is under way
    bool passesUndelayed (bool bypassAmount) const noexcept;
    bool delaysWholeSpan (bool bypassAmount, int numSamples) const noexcept;
    template <bool Gained>
    void delaySpan (Ring& r, const float* x, float* out, int numSamples, float gain) noexcept;
    /** x into the ring at its write index, advancing it; pastCaches writes whole cache lines
        around the caches (for samples nothing reads soon). */
    void writeRing (Ring& r, const float* x, int numSamples, bool pastCaches) noexcept;
    void allocateRings();

    std::vector<Ring> rings;
    RingMemory memory;   // every ring, in one block
    double longestSeconds = 30.0;
    double sampleRate = 44100.0;
    int ringLength = 1;

    int applied = -1;        // amount in force, -1 before the first block
    int fadeFrom = -1;       // amount being faded out
    int fadeRemaining = 0;
    int fadeLength = 0;
};

static_assert (StageLifecycle::isStageWithBlockSetUp<PreDelayStage, int, float, bool>);
