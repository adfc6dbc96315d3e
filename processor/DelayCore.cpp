#include "processor/DelayCore.h"
#include "processor/TapSpanSum.h"
#include <algorithm>
#include <cmath>
#include <limits>

void DelayCore::allocateLines()
{
    memory = {};   // the old lines go first: both at once could be gigabytes
    memory = RingMemory (2 * (int) lines.size(), lineLength);

    for (size_t i = 0; i < lines.size(); ++i)
    {
        auto& c = lines[i];
        c.delay = memory.ring (2 * (int) i);
        c.repeat = memory.ring (2 * (int) i + 1);
        c.writePos = 0;
        c.freshCount = 0;
    }
}

void DelayCore::prepare (const StageSpec& spec)
{
    lineLength = juce::jmax (1, (int) std::ceil (spec.sampleRate * longestSeconds));
    lines.clear();
    lines.resize ((size_t) juce::jmax (0, spec.numChannels));
    allocateLines();
}

void DelayCore::reset() noexcept
{
    for (auto& c : lines)
    {
        c.writePos = 0;
        c.freshCount = 0;
    }
}

float DelayCore::readCubic (int ch, int w, double position) const noexcept
{
    const auto L = lineLength;
    const double fl = std::floor (position);
    int i1 = (int) fl;
    const float t = (float) (position - fl);

    auto wrap = [L] (int i) { i %= L; return i < 0 ? i + L : i; };
    i1 = wrap (i1);

    const float y0 = sampleAt (ch, w, wrap (i1 - 1));
    const float y1 = sampleAt (ch, w, i1);
    const float y2 = sampleAt (ch, w, wrap (i1 + 1));
    const float y3 = sampleAt (ch, w, wrap (i1 + 2));

    const float c0 = y1;
    const float c1 = 0.5f * (y2 - y0);
    const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
    const float c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
    return ((c3 * t + c2) * t + c1) * t + c0;
}

float DelayCore::repeats (int ch, int w, int numRepeats, int span, float repeatGain) const noexcept
{
    if (numRepeats < 2 || span < 1)
        return 0.0f;

    float sum = 0.0f;
    float g = 1.0f;

    for (int r = 1; r < numRepeats; ++r)
    {
        const long long back = (long long) r * span;
        if (back >= lineLength - 1)
            break;

        g *= repeatGain;
        int idx = (int) ((w + lineLength - back) % lineLength);
        sum += g * repeatAt (ch, w, idx);
    }

    return sum;
}

namespace
{
// dest += gain x src, in the order a per-sample sum would add it (no fused multiply-add here).
inline void addScaled (float* __restrict dest, const float* __restrict src, float gain, int n) noexcept
{
    for (int j = 0; j < n; ++j)
        dest[j] += gain * src[j];
}

// The next span of a ring, asked from memory now: the rings are far larger than the caches, and
// each span would otherwise wait for every cache line it reads or writes.
constexpr int kFloatsPerLine = 16;

template <int ForWrite>
inline void prefetchNext (const float* ring, int ringLength, int index, int numSamples) noexcept
{
    for (int k = 0; k < numSamples; k += kFloatsPerLine)
    {
        int i = index + k;
        if (i >= ringLength)
            i -= ringLength;
        if (i >= 0 && i < ringLength)
            __builtin_prefetch (ring + i, ForWrite, 1);
    }
}
} // namespace

void DelayCore::addSpan (const Channel& c, const float* line, int w, int distance, float gain, float* dest,
                         int numSamples) const noexcept
{
    auto [first, index] = spanStart (c, w, distance, numSamples);

    // The next span, when it will read written memory.
    if (c.freshCount >= lineLength || distance - c.freshCount < 2 * numSamples)
    {
        int next = w + numSamples - distance;
        if (next < 0)
            next += lineLength;
        prefetchNext<0> (line, lineLength, next, numSamples);
    }

    for (int j = first; j < numSamples;)
    {
        const int run = juce::jmin (numSamples - j, lineLength - index);
        addScaled (dest + j, line + index, gain, run);
        j += run;
        index = 0;   // the rest starts at the beginning of the ring
    }
}

void DelayCore::readBackSpan (int ch, int w, int distance, float* dest, int numSamples) const noexcept
{
    const auto& c = lines[(size_t) ch];

    auto [first, index] = spanStart (c, w, distance, numSamples);

    std::fill (dest, dest + first, 0.0f);

    for (int j = first; j < numSamples;)
    {
        const int run = juce::jmin (numSamples - j, lineLength - index);
        std::copy (c.delay + index, c.delay + index + run, dest + j);
        j += run;
        index = 0;
    }
}

void DelayCore::writeLineSpan (float* line, int w, const float* values, int numSamples) noexcept
{
    prefetchNext<1> (line, lineLength, w + numSamples >= lineLength ? w + numSamples - lineLength : w + numSamples, numSamples);

    for (int j = 0; j < numSamples;)
    {
        const int run = juce::jmin (numSamples - j, lineLength - w);
        float* to = line + w;

        if (values == nullptr)
            std::fill (to, to + run, 0.0f);
        else
            for (int k = 0; k < run; ++k)
                to[k] = NonFiniteGuard::orZero (values[j + k]);

        j += run;
        w = 0;
    }
}

void DelayCore::prefetchNextSpan (const Channel& c, int w, int from, int numSamples) const noexcept
{
    const auto next = [this, numSamples] (int index) { return index + numSamples >= lineLength ? index + numSamples - lineLength : index + numSamples; };
    prefetchNext<1> (c.delay, lineLength, next (w), numSamples);
    prefetchNext<1> (c.repeat, lineLength, next (w), numSamples);
    prefetchNext<0> (c.delay, lineLength, next (from), numSamples);
}

void DelayCore::writeSpan (int ch, int w, const float* values, int numSamples) noexcept
{
    writeLineSpan (lines[(size_t) ch].delay, w, values, numSamples);
}

void DelayCore::writeRepeatSpan (int ch, int w, const float* values, int numSamples) noexcept
{
    writeLineSpan (lines[(size_t) ch].repeat, w, values, numSamples);
}

void DelayCore::addTapSpan (int ch, int w, int distance, float gain, float* dest, int numSamples) const noexcept
{
    const auto& c = lines[(size_t) ch];
    addSpan (c, c.delay, w, distance, gain, dest, numSamples);
}

void DelayCore::repeatSpan (int ch, int w, int numRepeats, int span, float repeatGain, float* dest,
                            int numSamples) const noexcept
{
    if (numRepeats < 2 || span < 1)
    {
        std::fill (dest, dest + numSamples, 0.0f);
        return;
    }

    const auto& c = lines[(size_t) ch];

    // Where every repeat span is one whole written run of the ring, they are summed in one pass
    // with the sum in registers (the same additions in the same order as adding them one after
    // another into a cleared row); a span that reaches only memory from before the last clear
    // adds nothing and is left out. The spans are read front to back, one stream each, which the
    // processor's own prefetcher follows: asking for the next spans here as well made the whole
    // job slower (the requests queue behind each other and stall the loop).
    constexpr int kMaxWhole = 32;
    const float* starts[kMaxWhole];
    float gains[kMaxWhole];
    int count = 0;
    bool whole = numRepeats <= kMaxWhole;
    float g = 1.0f;

    for (int r = 1; r < numRepeats && whole; ++r)
    {
        const long long back = (long long) r * span;
        if (back >= lineLength - 1)
            break;

        g *= repeatGain;
        const int distance = (int) back;

        if (spanPredatesClear (ch, distance, numSamples))
            continue;

        starts[count] = wholeSpan (c, c.repeat, w, distance, numSamples);
        if (starts[count] == nullptr)
        {
            whole = false;
            break;
        }

        gains[count] = g;
        ++count;
    }

    if (whole)
    {
        TapSpanSum::sum (starts, gains, count, dest, numSamples);
        return;
    }

    std::fill (dest, dest + numSamples, 0.0f);
    g = 1.0f;

    for (int r = 1; r < numRepeats; ++r)
    {
        const long long back = (long long) r * span;
        if (back >= lineLength - 1)
            break;

        g *= repeatGain;
        addSpan (c, c.repeat, w, (int) back, g, dest, numSamples);
    }
}

void DelayCore::SpanModulation::split (const double* offsets, int count) noexcept
{
    numSamples = juce::jlimit (0, kMaxSamples, count);
    lowest = std::numeric_limits<int>::max();
    highest = std::numeric_limits<int>::min();

    for (int j = 0; j < numSamples; ++j)
    {
        // Offsets are a few hundred samples at most; the limit only keeps a broken value from
        // overflowing the index (a NaN reads as 0).
        const double o = offsets[j] == offsets[j] ? juce::jlimit (-1.0e7, 1.0e7, offsets[j]) : 0.0;
        int whole = (int) o;   // floor: truncation, one lower for negative fractions
        if ((double) whole > o)
            --whole;
        step[j] = j + whole;
        frac[j] = (float) (o - (double) whole);
        lowest = juce::jmin (lowest, step[j]);
        highest = juce::jmax (highest, step[j]);
    }

    if (numSamples == 0)
        lowest = highest = 0;
}

void DelayCore::addModulatedTapSpan (int ch, int w, int distance, float gain, const SpanModulation& m,
                                     float* dest) const noexcept
{
    const auto& c = lines[(size_t) ch];
    const int L = lineLength;
    const float* line = c.delay;
    const int start = w - distance;   // the unmodulated index of sample 0, before wrapping

    for (int j = 0; j < m.numSamples; ++j)
    {
        int i0 = start + m.step[j];
        if (i0 < 0)
            i0 += L;
        else if (i0 >= L)
            i0 -= L;

        if (i0 < 0 || i0 >= L)   // only an offset beyond the line gets here
            i0 = (i0 % L + L) % L;
        const int i1 = i0 + 1 >= L ? 0 : i0 + 1;

        // Sample j of the span: its write index and how much had been written by then.
        int wj = w + j;
        if (wj >= L)
            wj -= L;
        const int fresh = c.freshCount + j;

        const float a = isFreshWith (fresh, wj, i0) ? line[i0] : 0.0f;
        const float b = isFreshWith (fresh, wj, i1) ? line[i1] : 0.0f;
        dest[j] += (a + (b - a) * m.frac[j]) * gain;
    }
}

void DelayCore::addModulatedTapSpans (int ch, int w, const int* distances, const float* gains, int numTaps,
                                      SpanModulation& m, float* dest) const noexcept
{
    const auto& c = lines[(size_t) ch];
    const int L = lineLength;
    const int n = m.numSamples;

    // The shared sum holds line indices lowest .. highest + 1 past each tap's start.
    const int width = m.highest - m.lowest + 2;
    const bool shared = n > 0 && width <= SpanModulation::kMaxSamples + SpanModulation::kMaxWidth + 1;
    bool anyShared = false;

    // The oldest sample of the span's reads is distance - lowest behind write index w, and
    // sample j may read fresh + j back: when the oldest read of sample 0 was written since the
    // last clear, every read of the span was.
    auto sharedRead = [&] (int distance) { return shared && (c.freshCount >= L || distance - m.lowest <= c.freshCount); };

    // Where every shared read is one whole run of the line, the shared sum is made in one pass
    // over all of them with the sum in registers (the same additions in the same order as adding
    // them tap by tap into the cleared sum): the line is cold, and reading all the runs side by
    // side keeps many of its cache lines on their way at once.
    constexpr int kMaxWhole = 32;
    const float* starts[kMaxWhole];
    float sharedGains[kMaxWhole];
    int numWhole = 0;
    bool whole = shared && numTaps <= kMaxWhole;

    for (int t = 0; t < numTaps && whole; ++t)
        if (sharedRead (distances[t]))
        {
            int index = w - distances[t] + m.lowest;
            index = (index % L + L) % L;
            whole = index + width <= L;
            starts[numWhole] = c.delay + index;
            sharedGains[numWhole++] = gains[t];
        }

    if (whole)
    {
        TapSpanSum::sum (starts, sharedGains, numWhole, m.sum, width);
        anyShared = numWhole > 0;
    }
    else if (shared)
    {
        std::fill (m.sum, m.sum + width, 0.0f);
    }

    for (int t = 0; t < numTaps; ++t)
    {
        const int distance = distances[t];

        if (sharedRead (distance))
        {
            if (whole)
                continue;

            int index = w - distance + m.lowest;
            index = (index % L + L) % L;

            for (int k = 0; k < width;)
            {
                const int run = juce::jmin (width - k, L - index);
                addScaled (m.sum + k, c.delay + index, gains[t], run);
                k += run;
                index = 0;
            }

            anyShared = true;
        }
        else if (distance - m.highest - 1 <= c.freshCount)
        {
            addModulatedTapSpan (ch, w, distance, gains[t], m, dest);
        }
        // else even the newest read of the span is older than the last clear: it adds nothing.
    }

    if (! anyShared)
        return;

    const float* sum = m.sum - m.lowest;

    for (int j = 0; j < n; ++j)
    {
        const float a = sum[m.step[j]];
        const float b = sum[m.step[j] + 1];
        dest[j] += a + (b - a) * m.frac[j];
    }
}
