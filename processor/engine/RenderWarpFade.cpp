// The interval crossfade: its start, and the reads of its outgoing side (feedback, taps and
// repeats) that the sample loop fades from.
#include "processor/engine/RenderEngine.h"
#include <algorithm>
#include <cmath>
#include <limits>

void RenderEngine::startWarpFade (int interval)
{
    auto& f = frame;
    constexpr int kMaxEntries = RenderFrame::kMaxWarpEarlier + 1;

    if (f.warpFadeRemaining >= 1 && f.warpFadeFromSamples >= 1 && f.appliedDelaySamples >= 1)
    {
        // A fade is running: restarting it from the interval just left alone would jump by the
        // part of the old side still sounding. The new fade starts from what the next sample of
        // the running one would have played: its outgoing side scaled by 1 - t, plus t x the
        // interval it was fading to. Equal intervals share one weight.
        const float t = f.warpFadeLength < 1 ? 1.0f
                                             : juce::jlimit (0.0f, 1.0f, (float) (f.warpFadeLength - f.warpFadeRemaining)
                                                                             / (float) f.warpFadeLength);
        int samples[kMaxEntries + 1];
        float weights[kMaxEntries + 1];
        int n = 0;

        auto add = [&] (int s, float weight)
        {
            for (int e = 0; e < n; ++e)
                if (samples[e] == s)
                {
                    weights[e] += weight;
                    return;
                }

            samples[n] = s;
            weights[n] = weight;
            ++n;
        };

        add (f.appliedDelaySamples, t);
        add (f.warpFadeFromSamples, f.warpFadeFromWeight * (1.0f - t));
        for (int e = 0; e < f.warpEarlierCount; ++e)
            add (f.warpEarlierSamples[(size_t) e], f.warpEarlierWeights[(size_t) e] * (1.0f - t));

        // Past the limit (several changes within one fade, as under automation) one earlier
        // interval hands its weight to the nearest other one: that steps the output by its
        // weight times the difference of the two reads, smallest for a light entry whose
        // interval is close (the neighbours of a ramp).
        while (n > kMaxEntries)
        {
            int from = 1, to = 0;
            double lowest = std::numeric_limits<double>::max();

            for (int e = 1; e < n; ++e)
                for (int k = 0; k < n; ++k)
                    if (k != e)
                        if (const double cost = weights[e] * std::abs ((double) samples[e] - samples[k]); cost < lowest)
                        {
                            lowest = cost;
                            from = e;
                            to = k;
                        }

            weights[to] += weights[from];
            samples[from] = samples[n - 1];
            weights[from] = weights[n - 1];
            --n;
        }

        f.warpFadeFromSamples = samples[0];
        f.warpFadeFromWeight = weights[0];
        f.warpEarlierCount = n - 1;

        for (int e = 1; e < n; ++e)
        {
            f.warpEarlierSamples[(size_t) e - 1] = samples[e];
            f.warpEarlierWeights[(size_t) e - 1] = weights[e];
        }
    }
    else
    {
        f.warpFadeFromSamples = f.appliedDelaySamples >= 1 ? f.appliedDelaySamples : interval;
        f.warpFadeFromWeight = 1.0f;
        f.warpEarlierCount = 0;
    }

    const double s = context.warpSafeCrossfadeMs.load (std::memory_order_relaxed) == 20 ? 0.02 : 0.05;
    f.warpFadeLength = f.warpFadeRemaining = juce::jmax (1, (int) std::lround (f.render.sampleRate * s));
    f.appliedDelaySamples = interval;
    resetFeedbackGateCounters();
}

float RenderEngine::warpOutgoingFeedback (int ch, int w) const noexcept
{
    const auto& core = delayStages.delayCore;
    const int L = core.getLineLength();
    return warpOutgoing ([&] (int interval) { return core.readBack (ch, w, juce::jmin (L - 1, interval)); });
}

float RenderEngine::tapSumAtInterval (int ch, int w, int interval) const noexcept
{
    // The plain reads of the crossfade (no interpolation, modulation or pitch), each tap sounding
    // where it fits the line and the span of the pattern at that interval.
    const int L = delayStages.delayCore.getLineLength();
    const long long from = juce::jmin (L - 1, interval);
    const long long span = from * frame.render.taps;
    float sum = 0.0f;

    for (int i = 0, n = frame.tapReadCount[(size_t) ch]; i < n; ++i)
    {
        const auto& r = frame.tapReads[(size_t) ch][(size_t) i];
        const long long d = std::max<long long> ((long long) (r.tap + 1) * from + r.offset, 1);

        if (d < L - 1 && d <= span)
            sum += delayStages.delayCore.readBack (ch, w, (int) d) * r.gain;
    }

    return sum;
}

float RenderEngine::renderRepeats (int ch, int w, bool fading, float t) const noexcept
{
    // The repeats read the stored tap sums whole patterns back. While the interval crossfades
    // they are read at the old patterns' lengths too and crossfaded as the taps are: a pattern
    // length that jumped at once would jump every repeat to another part of the history.
    const auto& core = delayStages.delayCore;
    const int R = frame.render.repeats;
    const float g = frame.tapPattern.repeatGain;
    const float now = core.repeats (ch, w, R, frame.sampleLoop.span, g);

    if (! fading || R < 2)
        return now;

    const int L = core.getLineLength();
    auto spanAt = [&] (int interval)
    {
        return (int) std::min<long long> ((long long) juce::jmin (L - 1, interval) * frame.render.taps,
                                          std::numeric_limits<int>::max());
    };

    const int fromSpan = spanAt (frame.warpFadeFromSamples);

    if (frame.warpEarlierCount == 0 && fromSpan == frame.sampleLoop.span)
        return now;

    const float old = warpOutgoing ([&] (int interval) { return core.repeats (ch, w, R, spanAt (interval), g); });
    return t * now + (1.0f - t) * old;
}
