#include "processor/PreDelayStage.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#if defined (__SSE2__)
 #include <immintrin.h>
#endif

void PreDelayStage::allocateRings()
{
    memory = {};   // the old rings go first
    memory = RingMemory ((int) rings.size(), ringLength);

    for (size_t i = 0; i < rings.size(); ++i)
    {
        rings[i].data = memory.ring ((int) i);
        rings[i].writePos = 0;
        rings[i].freshCount = 0;
    }
}

void PreDelayStage::prepare (const StageSpec& spec)
{
    sampleRate = spec.sampleRate;
    ringLength = juce::jmax (1, (int) std::ceil (spec.sampleRate * longestSeconds));
    rings.clear();
    rings.resize ((size_t) juce::jmax (0, spec.numChannels));
    allocateRings();
    reset();
}

void PreDelayStage::reset() noexcept
{
    clearMemory();
    applied = -1;
}

void PreDelayStage::clearMemory() noexcept
{
    for (auto& r : rings)
    {
        r.writePos = 0;
        r.freshCount = 0;
    }

    fadeFrom = -1;
    fadeRemaining = 0;
    fadeLength = 0;
}

int PreDelayStage::amountForSeconds (double seconds) const noexcept
{
    if (! std::isfinite (seconds))
        seconds = 0.0;

    seconds = juce::jlimit (0.0, 30.0, seconds);

    if (ringLength < 2)
        return 0;

    const auto p = std::llround (seconds * sampleRate);
    return (int) juce::jlimit<long long> (0, ringLength - 1, p);
}

void PreDelayStage::beginBlock (const Settings& settings) noexcept
{
    const int p = settings.preDelaySamples;

    if (p == applied)
        return;

    if (applied >= 0)
    {
        fadeFrom = applied;
        fadeLength = fadeRemaining = juce::jmax (1, (int) std::lround (sampleRate * 0.005));
    }
    else
    {
        fadeFrom = p;
        fadeLength = fadeRemaining = 0;
    }

    applied = p;
}

float PreDelayStage::readBack (const Ring& r, int w, int distance) const noexcept
{
    // A distance beyond what was written since the last clear reads the silence a zeroed ring holds.
    if (r.freshCount < ringLength && distance > r.freshCount)
        return 0.0f;

    int idx = (w + ringLength - distance) % ringLength;
    return r.data[idx < 0 ? idx + ringLength : idx];
}

float PreDelayStage::process (int i, float x, bool bypassAmount) noexcept
{
    if (ringLength < 2 || i < 0 || i >= (int) rings.size())
        return x;

    return processOne (rings[(size_t) i], x, bypassAmount, fadeRemaining);
}

void PreDelayStage::processSpan (int i, const float* x, float* out, int numSamples, bool bypassAmount) noexcept
{
    if (ringLength < 2 || i < 0 || i >= (int) rings.size())
    {
        std::copy (x, x + numSamples, out);
        return;
    }

    auto& r = rings[(size_t) i];

    if (passesUndelayed (bypassAmount))
    {
        std::copy (x, x + numSamples, out);
        writeRing (r, x, numSamples, true);   // nothing reads it soon
        return;
    }

    if (delaysWholeSpan (bypassAmount, numSamples))
    {
        delaySpan<false> (r, x, out, numSamples, 1.0f);
        return;
    }

    for (int j = 0; j < numSamples; ++j)
        out[j] = processOne (r, x[j], bypassAmount, juce::jmax (fadeRemaining - j, 0));
}

bool PreDelayStage::processSpanGained (int i, const float* x, float* out, int numSamples, bool bypassAmount,
                                       float gain) noexcept
{
    const bool noRing = ringLength < 2 || i < 0 || i >= (int) rings.size();

    if (noRing || passesUndelayed (bypassAmount))
    {
        for (int j = 0; j < numSamples; ++j)
            out[j] = x[j] * gain;

        if (! noRing)
            writeRing (rings[(size_t) i], x, numSamples, true);

        return true;
    }

    auto& r = rings[(size_t) i];

    if (delaysWholeSpan (bypassAmount, numSamples))
    {
        delaySpan<true> (r, x, out, numSamples, gain);
        return false;
    }

    for (int j = 0; j < numSamples; ++j)
        out[j] = processOne (r, x[j], bypassAmount, juce::jmax (fadeRemaining - j, 0)) * gain;

    return false;
}

bool PreDelayStage::fading() const noexcept
{
    return fadeRemaining >= 1 && fadeLength >= 1 && fadeFrom >= 0 && fadeFrom != juce::jmax (applied, 0);
}

bool PreDelayStage::passesUndelayed (bool bypassAmount) const noexcept
{
    return ! fading() && (bypassAmount || applied < 1);
}

namespace
{
/** dest[k] = x[k] for numSamples samples. The whole cache lines of dest go past the caches:
    nothing reads a ring soon after it is written (a pre-delay reads it the amount later, by then
    long out of the caches anyway), so the lines are neither fetched first nor kept in place of
    memory that is read. The stores are this thread's own, seen by its later reads in order. */
void copyIntoRing (float* dest, const float* x, int numSamples) noexcept
{
    int k = 0;

#if defined (__SSE2__)
    constexpr int kLine = 16;   // floats per 64-byte cache line (rings start on one)

    while (k < numSamples && (reinterpret_cast<std::uintptr_t> (dest + k) & 63u) != 0)
    {
        dest[k] = x[k];
        ++k;
    }

    for (; k + kLine <= numSamples; k += kLine)
    {
        _mm_stream_ps (dest + k, _mm_loadu_ps (x + k));
        _mm_stream_ps (dest + k + 4, _mm_loadu_ps (x + k + 4));
        _mm_stream_ps (dest + k + 8, _mm_loadu_ps (x + k + 8));
        _mm_stream_ps (dest + k + 12, _mm_loadu_ps (x + k + 12));
    }
#endif

    for (; k < numSamples; ++k)
        dest[k] = x[k];
}
} // namespace

bool PreDelayStage::delaysWholeSpan (bool bypassAmount, int numSamples) const noexcept
{
    return ! fading() && ! bypassAmount && applied >= 1 && juce::jmin (ringLength - 1, applied) >= numSamples;
}

template <bool Gained>
void PreDelayStage::delaySpan (Ring& r, const float* x, float* out, int numSamples, float gain) noexcept
{
    // The amount is at least the span, so no sample reads what an earlier one of the span
    // writes: every read can go first, in runs, then every write.
    if (r.writePos >= ringLength || r.writePos < 0)
        r.writePos = 0;

    const int distance = juce::jmin (ringLength - 1, applied);

    // Reads beyond what was written since the last clear give silence: the first samples of the
    // span while the ring fills.
    const int silent = r.freshCount < ringLength ? juce::jlimit (0, numSamples, distance - r.freshCount) : 0;

    for (int j = 0; j < silent; ++j)
        out[j] = Gained ? 0.0f * gain : 0.0f;

    int from = r.writePos + silent - distance;
    if (from < 0)
        from += ringLength;

    for (int j = silent; j < numSamples;)
    {
        const int run = juce::jmin (numSamples - j, ringLength - from);

        for (int k = 0; k < run; ++k)
            out[j + k] = Gained ? r.data[from + k] * gain : r.data[from + k];

        j += run;
        from += run;
        if (from >= ringLength)
            from = 0;
    }

    // The writes stay in the caches: the amount (often a few ms) may read them soon.
    writeRing (r, x, numSamples, false);
}

void PreDelayStage::writeRing (Ring& r, const float* x, int numSamples, bool pastCaches) noexcept
{
    // The span is written in (at most) two runs.
    if (r.writePos >= ringLength || r.writePos < 0)
        r.writePos = 0;

    for (int j = 0; j < numSamples;)
    {
        const int run = juce::jmin (numSamples - j, ringLength - r.writePos);
        if (pastCaches)
            copyIntoRing (r.data + r.writePos, x + j, run);
        else
            std::copy (x + j, x + j + run, r.data + r.writePos);
        j += run;
        r.writePos += run;
        if (r.writePos >= ringLength)
            r.writePos = 0;
    }

    r.freshCount = juce::jmin (ringLength, r.freshCount + numSamples);
}

float PreDelayStage::processOne (Ring& r, float x, bool bypassAmount, int fadeLeft) noexcept
{
    if (r.writePos >= ringLength || r.writePos < 0)
        r.writePos = 0;

    const int w = r.writePos;
    const int p = juce::jmax (applied, 0);
    float out = x;

    if (! bypassAmount)
    {
        if (p >= 1)
            out = readBack (r, w, juce::jmin (ringLength - 1, p));

        if (fadeLeft >= 1 && fadeLength >= 1 && fadeFrom >= 0 && fadeFrom != p)
        {
            const float old = fadeFrom >= 1 ? readBack (r, w, juce::jmin (ringLength - 1, fadeFrom)) : x;
            const float t = juce::jlimit (0.0f, 1.0f, (float) (fadeLength - fadeLeft) / (float) fadeLength);
            out = old + t * (out - old);
        }
    }

    r.data[w] = x;
    if (++r.writePos >= ringLength)
        r.writePos = 0;
    if (r.freshCount < ringLength)
        ++r.freshCount;

    return out;
}
