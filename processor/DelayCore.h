#pragma once

#include "processor/NonFiniteGuard.h"
#include "processor/RingMemory.h"
#include "processor/StageLifecycle.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <cmath>
#include <vector>

/** The per-channel delay memory of the matrix delay: one delay line and one repeat line (the
    history of the tap sum) per output channel, each with its write index.

    Emptying 30-second lines would stall the audio thread, so clearing is done by forgetting:
    every line pair counts how many samples were written since the last clear, and a read of
    anything older returns 0, exactly what a zeroed line would give. Once a whole line length
    has been written again, no read is checked any more. Everything that reads the lines must
    therefore go through the read functions here.

    It is the memory the render stages share rather than a stage itself: it has prepare and
    reset like a stage, but no per-block set-up and no single process. Its writes and reads are
    per channel and per distance (every tap, the feedback, the pitch heads and the interval
    crossfade read it at their own positions in their own order), and folding them into one
    process call would move the render loop in here. */
class DelayCore
{
public:
    /** Lines that hold `longestLineSeconds` of audio at the prepared sample rate. */
    explicit DelayCore (double longestLineSeconds = 30.0) noexcept : longestSeconds (longestLineSeconds) {}

    /** Allocates spec.numChannels line pairs of ceil (longestSeconds x sample rate) samples,
        silent, write indices 0. */
    void prepare (const StageSpec& spec);

    /** Back to silence: forgets everything written so far (constant time) and puts the write
        indices to 0. */
    void reset() noexcept;

    int getNumChannels() const noexcept { return (int) lines.size(); }
    int getLineLength() const noexcept { return lineLength; }

    /** Write index of a channel, put back into the line when it ran past the end. */
    int getWritePos (int ch) noexcept
    {
        auto& w = lines[(size_t) ch].writePos;
        if (w >= lineLength || w < 0)
            w = 0;
        return w;
    }

    /** Sample at a line index; 0 when it was written before the last clear. The age is counted
        from the write index w of the current sample (age 0 = index w). */
    float sampleAt (int ch, int w, int index) const noexcept
    {
        const auto& c = lines[(size_t) ch];
        return isFresh (c, w, index) ? c.delay[index] : 0.0f;
    }

    float repeatAt (int ch, int w, int index) const noexcept
    {
        const auto& c = lines[(size_t) ch];
        return isFresh (c, w, index) ? c.repeat[index] : 0.0f;
    }

    /** Integer read `distance` samples behind the write index w. */
    float readBack (int ch, int w, int distance) const noexcept
    {
        int idx = w - distance;

        if (idx < 0)
        {
            idx += lineLength;

            if (idx < 0)   // only a distance beyond the line length gets here
                idx = (idx % lineLength + lineLength) % lineLength;
        }
        else if (idx >= lineLength)   // a negative distance
        {
            idx %= lineLength;
        }

        return sampleAt (ch, w, idx);
    }

    /** Linear interpolation between floor(position) and the next index, which wraps to 0 after
        the last one; the fraction is taken in double, the interpolation in float (as the span
        reads do it). position lies in 0..L. */
    float readLinear (int ch, int w, double position) const noexcept
    {
        const auto& c = lines[(size_t) ch];
        return readLinearWith (c, w, c.freshCount, position);
    }

    /** Four-point Catmull-Rom interpolation around position; neighbours wrap at both ends. */
    float readCubic (int ch, int w, double position) const noexcept;

    // A non-finite value is stored as 0: the lines feed themselves back and would keep it.
    void write (int ch, int w, float value) noexcept         { lines[(size_t) ch].delay[w] = NonFiniteGuard::orZero (value); }
    void writeRepeat (int ch, int w, float tapSum) noexcept  { lines[(size_t) ch].repeat[w] = NonFiniteGuard::orZero (tapSum); }

    /** The repeats of the stored tap sums: sum over r = 1..R-1 of repeatGain^r x the tap sum
        r x S samples ago, stopping as soon as r x S reaches L - 1. */
    float repeats (int ch, int w, int numRepeats, int span, float repeatGain) const noexcept;

    /** Ends the sample of a channel: the write index advances and wraps, the written span grows. */
    void advance (int ch) noexcept
    {
        auto& c = lines[(size_t) ch];
        if (++c.writePos >= lineLength)
            c.writePos = 0;
        if (c.freshCount < lineLength)
            ++c.freshCount;
    }

    /** Span form of readBack for the numSamples consecutive samples whose write indices start
        at w: dest[j] = the line `distance` samples behind write index w + j (0 where that was
        written before the last clear). Nothing the span itself writes may be read: distance is
        at least numSamples (and below the line length). */
    void readBackSpan (int ch, int w, int distance, float* dest, int numSamples) const noexcept;

    /** Span forms of write, writeRepeat and advance for numSamples samples from write index w:
        values[j] (non-finite stored as 0) goes to index w + j, wrapping at the line's end. A null
        `values` writes silence. advanceBy moves the write index past them. */
    void writeSpan (int ch, int w, const float* values, int numSamples) noexcept;
    void writeRepeatSpan (int ch, int w, const float* values, int numSamples) noexcept;
    void advanceBy (int ch, int numSamples) noexcept
    {
        auto& c = lines[(size_t) ch];
        c.writePos += numSamples;
        while (c.writePos >= lineLength)
            c.writePos -= lineLength;
        c.freshCount = (int) std::min<long long> ((long long) c.freshCount + numSamples, lineLength);
    }

    /** The feedback read and both line writes of a span in one go, for a caller that makes each
        sample's values in a single pass: the span of numSamples samples from write index w is cut
        where the writes or the read `distance` samples back (as readBackSpan gives it) reach the
        line's end, and for each piece run (j, count, fedBack, toDelay, toRepeat) is called:
        fedBack holds the read of samples j .. j + count - 1 (nullptr where it reaches memory
        written before the last clear, which reads 0), toDelay and toRepeat are where those
        samples go in the two lines. The caller writes every one of them (a non-finite value as
        0, as write does), then calls advanceBy. fedBack never overlaps toDelay: a read the span's
        own writes could reach (distance + numSamples beyond the line) is first copied to
        `scratch` (numSamples floats). distance is at least numSamples and below the line length. */
    template <typename Run>
    void forEachSpanRun (int ch, int w, int distance, int numSamples, float* scratch, Run&& run) noexcept
    {
        auto& c = lines[(size_t) ch];
        const bool copied = (long long) distance + numSamples > lineLength;

        if (copied)
            readBackSpan (ch, w, distance, scratch, numSamples);

        auto [first, from] = spanStart (c, w, distance, numSamples);

        prefetchNextSpan (c, w, from, numSamples);

        for (int j = 0, to = w; j < numSamples;)
        {
            int count = juce::jmin (numSamples - j, lineLength - to);
            const float* fedBack = nullptr;

            if (copied)
            {
                fedBack = scratch + j;
            }
            else if (j < first)
            {
                count = juce::jmin (count, first - j);
            }
            else
            {
                count = juce::jmin (count, lineLength - from);
                fedBack = c.delay + from;
                from += count;
                if (from >= lineLength)
                    from = 0;
            }

            run (j, count, fedBack, c.delay + to, c.repeat + to);
            j += count;
            to += count;
            if (to >= lineLength)
                to = 0;
        }
    }

    /** Span reads: for the numSamples consecutive samples whose write indices start at w,
        dest[j] += gain x the line `distance` samples behind write index w + j, exactly as
        numSamples integer reads would give them. Every index read must have been written
        before the span starts: distance is at least numSamples (and below the line length). */
    void addTapSpan (int ch, int w, int distance, float gain, float* dest, int numSamples) const noexcept;

    /** The numSamples line samples `distance` behind write index w and on, as addTapSpan reads
        them, when they lie in one run of the line (no wrap) and were all written since the last
        clear; nullptr otherwise. */
    const float* wholeTapSpan (int ch, int w, int distance, int numSamples) const noexcept
    {
        const auto& c = lines[(size_t) ch];
        return wholeSpan (c, c.delay, w, distance, numSamples);
    }

    /** Every read of a span `distance` behind the write index (numSamples samples) reaches
        memory written before the last clear: addTapSpan would add nothing. */
    bool spanPredatesClear (int ch, int distance, int numSamples) const noexcept
    {
        const int fresh = lines[(size_t) ch].freshCount;
        return fresh < lineLength && distance - fresh >= numSamples;
    }

    /** The modulation offsets of a span, split once for every tap of a channel that follows
        them: sample j reads between the line `step[j]` = j + floor (offset j) samples past the
        span's unmodulated start and the next one, at the fraction frac[j]. Also holds the
        scratch sum of the taps read through it (kept here, off the heap). */
    struct SpanModulation
    {
        static constexpr int kMaxSamples = 256;
        static constexpr int kMaxWidth = 1024;   // widest range of steps the shared sum covers

        /** Splits offsets[0 .. numSamples) (numSamples at most kMaxSamples). */
        void split (const double* offsets, int numSamples) noexcept;

        int numSamples = 0;
        int lowest = 0, highest = 0;   // the smallest and the largest step
        int step[kMaxSamples];
        float frac[kMaxSamples];
        float sum[kMaxSamples + kMaxWidth + 1];
    };

    /** Span form of the modulated Normal read: dest[j] += gain x readLinear at the position
        (w + j + L) - distance + offset j (wrapped once into the line), as the read of each
        sample gives it, freshness of every read included. The reads must reach only memory
        written before the span. */
    void addModulatedTapSpan (int ch, int w, int distance, float gain, const SpanModulation& m,
                              float* dest) const noexcept;

    /** The same for numTaps taps at once, dest[j] += the sum of their reads: the taps are added
        at whole samples into one sum, which is then interpolated once per sample (equal to the
        reads of each tap up to the order of the float sums). A tap that can reach samples
        written before the last clear is read on its own, read by read. */
    void addModulatedTapSpans (int ch, int w, const int* distances, const float* gains, int numTaps,
                               SpanModulation& m, float* dest) const noexcept;

    /** Span form of repeats(): dest[j] = the repeats of write index w + j. span is at least
        numSamples, so no stored tap sum of the span itself is read. */
    void repeatSpan (int ch, int w, int numRepeats, int span, float repeatGain, float* dest, int numSamples) const noexcept;

    /** Raw line memory for stages that read the line themselves through sampleAt. */
    const float* getLineData (int ch) const noexcept { return lines[(size_t) ch].delay; }

private:
    struct Channel
    {
        float* delay = nullptr;
        float* repeat = nullptr;
        int writePos = 0;
        int freshCount = 0;   // samples written since the last clear, at most the line length
    };

    /** wholeTapSpan for either line of a channel. */
    const float* wholeSpan (const Channel& c, const float* line, int w, int distance, int numSamples) const noexcept
    {
        if (c.freshCount < lineLength && distance > c.freshCount)
            return nullptr;

        int index = w - distance;
        if (index < 0)
            index += lineLength;

        return index >= 0 && index + numSamples <= lineLength ? line + index : nullptr;
    }

    /** Where a span `distance` samples behind write index w first reads written line (sample j
        was written when distance <= freshCount + j; the ones before read silence since the last
        clear), and the line index it reads from there. */
    struct SpanStart { int first, index; };
    SpanStart spanStart (const Channel& c, int w, int distance, int numSamples) const noexcept
    {
        int first = 0;

        if (c.freshCount < lineLength)
            first = juce::jlimit (0, numSamples, distance - c.freshCount);

        int index = w + first - distance;
        if (index < 0)
            index += lineLength;

        return { first, index };
    }

    /** dest[j] += gain x line[index of w + j - distance] over a span; the part read before
        it was written since the last clear adds nothing. */
    void addSpan (const Channel& c, const float* line, int w, int distance, float gain, float* dest,
                  int numSamples) const noexcept;

    bool isFresh (const Channel& c, int w, int index) const noexcept
    {
        return isFreshWith (c.freshCount, w, index);
    }

    /** As isFresh, with `fresh` samples written since the last clear. */
    bool isFreshWith (int fresh, int w, int index) const noexcept
    {
        if (fresh >= lineLength)
            return true;
        int age = w - index;
        if (age < 0) age += lineLength;
        return age <= fresh;
    }

    float readLinearWith (const Channel& c, int w, int fresh, double position) const noexcept
    {
        const auto L = lineLength;
        const double fl = std::floor (position);
        int i0 = (int) fl;
        const double frac = position - fl;

        if (i0 >= L) i0 -= L;
        if (i0 < 0) i0 += L;
        const int i1 = (i0 + 1 >= L) ? 0 : i0 + 1;

        const float a = isFreshWith (fresh, w, i0) ? c.delay[i0] : 0.0f;
        const float b = isFreshWith (fresh, w, i1) ? c.delay[i1] : 0.0f;
        return a + (b - a) * (float) frac;
    }

    /** Asks memory for the next span's writes from index w and reads from index `from` (the
        lines are far larger than the caches). */
    void prefetchNextSpan (const Channel& c, int w, int from, int numSamples) const noexcept;

    void allocateLines();
    void writeLineSpan (float* line, int w, const float* values, int numSamples) noexcept;

    std::vector<Channel> lines;
    RingMemory memory;   // every channel's delay line, then its repeat line
    double longestSeconds = 30.0;
    int lineLength = 1;
};

static_assert (StageLifecycle::HasPrepare<DelayCore>::value && StageLifecycle::HasReset<DelayCore>::value);
