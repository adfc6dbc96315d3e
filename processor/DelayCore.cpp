#include "processor/DelayCore.h"
#include <algorithm>
#include <cmath>

void DelayCore::allocateChannel (Channel& c)
{
    c.delayBuffer.setSize (1, lineLength, false, true, false);
    c.repeatBuffer.setSize (1, lineLength, false, true, false);
    c.delayBuffer.clear();
    c.repeatBuffer.clear();
    c.delay = c.delayBuffer.getWritePointer (0);
    c.repeat = c.repeatBuffer.getWritePointer (0);

    // The allocator hands out untouched pages; writing them here keeps the first pass of the
    // write index from taking a page fault every few milliseconds on the audio thread.
    std::fill (c.delay, c.delay + lineLength, 0.0f);
    std::fill (c.repeat, c.repeat + lineLength, 0.0f);
    c.writePos = 0;
    c.freshCount = 0;
}

void DelayCore::prepare (int numChannels, int newLineLength)
{
    lineLength = juce::jmax (1, newLineLength);
    lines.clear();
    lines.resize ((size_t) juce::jmax (0, numChannels));

    for (auto& c : lines)
        allocateChannel (c);
}

void DelayCore::setNumChannels (int numChannels)
{
    lines.resize ((size_t) juce::jmax (0, numChannels));

    for (auto& c : lines)
        allocateChannel (c);
}

void DelayCore::clearAll() noexcept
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
} // namespace

void DelayCore::addSpan (const Channel& c, const float* line, int w, int distance, float gain, float* dest,
                         int numSamples) const noexcept
{
    // Sample j of the span reads an age of `distance` with c.freshCount + j samples written
    // since the last clear: it was written when distance <= freshCount + j.
    int first = 0;

    if (c.freshCount < lineLength)
        first = juce::jlimit (0, numSamples, distance - c.freshCount);

    int index = w + first - distance;
    if (index < 0)
        index += lineLength;

    for (int j = first; j < numSamples;)
    {
        const int run = juce::jmin (numSamples - j, lineLength - index);
        addScaled (dest + j, line + index, gain, run);
        j += run;
        index = 0;   // the rest starts at the beginning of the ring
    }
}

void DelayCore::addTapSpan (int ch, int w, int distance, float gain, float* dest, int numSamples) const noexcept
{
    const auto& c = lines[(size_t) ch];
    addSpan (c, c.delay, w, distance, gain, dest, numSamples);
}

void DelayCore::repeatSpan (int ch, int w, int numRepeats, int span, float repeatGain, float* dest,
                            int numSamples) const noexcept
{
    std::fill (dest, dest + numSamples, 0.0f);

    if (numRepeats < 2 || span < 1)
        return;

    const auto& c = lines[(size_t) ch];
    float g = 1.0f;

    for (int r = 1; r < numRepeats; ++r)
    {
        const long long back = (long long) r * span;
        if (back >= lineLength - 1)
            break;

        g *= repeatGain;
        addSpan (c, c.repeat, w, (int) back, g, dest, numSamples);
    }
}

void DelayCore::addModulatedTapSpan (int ch, int w, int distance, float gain, const double* offsets, float* dest,
                                     int numSamples) const noexcept
{
    const auto& c = lines[(size_t) ch];
    const int L = lineLength;

    for (int j = 0; j < numSamples; ++j)
    {
        // Sample j of the span: its write index and how much had been written by then.
        int wj = w + j;
        if (wj >= L)
            wj -= L;

        double position = (double) (wj + L) - distance + offsets[j];
        if (position < 0.0)
            position += L;
        else if (position >= L)
            position -= L;

        dest[j] += readLinearWith (c, wj, c.freshCount + j, position) * gain;
    }
}
