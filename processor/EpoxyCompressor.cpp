#include "processor/EpoxyCompressor.h"
#include "processor/CpuFeatures.h"
#include "processor/FastMath.h"
#include "processor/NonFiniteGuard.h"
#include <algorithm>
#include <cmath>

namespace
{
constexpr float kRatios[4] = { 1.5f, 3.0f, 4.0f, 10.0f };
constexpr float kGainSmoothing = 0.15f;   // per sample, independent of the sample rate

float decibelsToGain (float dB) noexcept
{
    return dB <= -100.0f ? 0.0f : std::pow (10.0f, dB / 20.0f);
}
} // namespace

// The chunk steps are always inlined, so each takes the instruction set of the function it is
// written into (processChunksAvx2 runs eight channels or samples per instruction where the
// processor has AVX2). AVX2 brings no fused multiply-add (that is the FMA extension, not asked for
// here), so every product and sum rounds as in the plain build: the same bits.
#if defined (__GNUC__)
 #define EPOXY_CHUNK_STEP __attribute__ ((always_inline)) inline
#else
 #define EPOXY_CHUNK_STEP inline
#endif

float EpoxyCompressor::ratioForIndex (int index) noexcept
{
    return kRatios[juce::jlimit (0, 3, index)];
}

float EpoxyCompressor::effectiveReleaseMs (float attackMs, float releaseMs, bool autoRelease) noexcept
{
    return autoRelease ? juce::jlimit (80.0f, 1200.0f, releaseMs + 10.0f * attackMs) : releaseMs;
}

float EpoxyCompressor::reductionDbForGain (float g) noexcept
{
    return juce::jlimit (0.0f, 20.0f, -20.0f * std::log10 (juce::jlimit (0.1f, 1.0f, g)));
}

void EpoxyCompressor::beginBlock (const Settings& settings) noexcept
{
    current = settings;
    const double fs = juce::jmax (1.0, sampleRate);
    const double release = effectiveReleaseMs (settings.attackMs, settings.releaseMs, settings.autoRelease);

    // Each exponential and power only when its input changed: the same values block after block.
    auto coefficient = [] (double msTimesRate) { return (float) std::exp (-1.0 / msTimesRate); };
    attackCoeff  = blockMemo.attack (coefficient, juce::jmax ((double) settings.attackMs, 0.1) * 0.001 * fs);
    releaseCoeff = blockMemo.release (coefficient, juce::jmax (release, 1.0) * 0.001 * fs);
    gainExponent = 1.0f / ratioForIndex (settings.ratioIndex) - 1.0f;
    // Levels far outside the controls' ranges are held where their gains stay finite.
    thresholdLinear = blockMemo.threshold (decibelsToGain, juce::jlimit (-100.0f, 60.0f, settings.thresholdDb));
    makeupLinear = blockMemo.makeup (decibelsToGain, juce::jlimit (-100.0f, 60.0f, settings.makeupDb));

    // Switching on fades the compressor in; switching off takes effect at once (process skips).
    const float target = settings.powerOn ? 0.0f : 1.0f;
    const double tau = 0.005 * juce::jmax (sampleRate, 48000.0);
    const float step = blockMemo.fadeStep ([] (double samples, double t) { return (float) (1.0 - std::exp (-samples / t)); },
                                           (double) juce::jmax (0, settings.numSamples), tau);
    powerFade = juce::jlimit (0.0f, 1.0f, powerFade + step * (target - powerFade));
}

void EpoxyCompressor::prepare (const StageSpec& spec) noexcept
{
    sampleRate = spec.sampleRate;
    groupEnvelope.fill (0.0f);
    powerFade = 0.0f;
    resetNonFiniteState (nullptr, nullptr, 0);
}

void EpoxyCompressor::reset() noexcept
{
    powerFade = 0.0f;
    envelope.fill (0.0f);
    groupEnvelope.fill (0.0f);
    gain.fill (0.0f);
    blockReductionDb.fill (0.0f);
}

void EpoxyCompressor::resetNonFiniteState (MultiSlopeFilter* detectorHighPass, MultiSlopeFilter* detectorLowPass,
                                           int numChannels) noexcept
{
    // Not finite, or overflowed on the way there (a burst near the float limit).
    for (auto& e : envelope)
        if (! NonFiniteGuard::stateSound (e))
            e = 0.0f;

    for (auto& e : groupEnvelope)
        if (! NonFiniteGuard::stateSound (e))
            e = 0.0f;

    for (auto& g : gain)
        if (! NonFiniteGuard::stateSound (g))
            g = 1.0f;

    for (int ch = 0; ch < juce::jlimit (0, kMaxChannels, numChannels); ++ch)
    {
        if (detectorHighPass != nullptr)
            detectorHighPass[ch].resetIfNotFinite();
        if (detectorLowPass != nullptr)
            detectorLowPass[ch].resetIfNotFinite();
    }
}

void EpoxyCompressor::process (float* const* output, int numChannels, int numSamples,
                               const float* const* sidechain, int sidechainChannels,
                               juce::AudioBuffer<float>& dryCopy,
                               MultiSlopeFilter* detectorHighPass, MultiSlopeFilter* detectorLowPass) noexcept
{
    blockReductionDb.fill (0.0f);
    const int channels = juce::jlimit (0, kMaxChannels, numChannels);

    if (! current.powerOn || channels == 0 || numSamples < 1)
        return;

    resetNonFiniteState (detectorHighPass, detectorLowPass, channels);

    if (readsDryCopy())
        keepDryCopy (output, channels, numSamples, dryCopy);

    const auto links = planLinks (channels);
    const bool externalUsable = sidechain != nullptr && sidechainChannels == numChannels;
    const Detector detector { sidechain, externalUsable ? sidechainChannels : 0, detectorHighPass, detectorLowPass };
    float gains[kMaxChannels], lowest[kMaxChannels];

    for (int ch = 0; ch < channels; ++ch)
    {
        gains[ch] = gain[(size_t) ch];
        lowest[ch] = 1.0f;
    }

#if defined (__GNUC__) && defined (__x86_64__)
    if (CpuFeatures::avx2)
        processChunksAvx2 (output, channels, numSamples, detector, links, gains, lowest);
    else
#endif
        processChunksPlain (output, channels, numSamples, detector, links, gains, lowest);

    for (int ch = 0; ch < channels; ++ch)
        gain[(size_t) ch] = gains[ch];

    resetNonFiniteState (detectorHighPass, detectorLowPass, channels);

    // The reduction display falls with the gain, so the block maximum is that of the lowest gain.
    for (int ch = 0; ch < channels; ++ch)
        blockReductionDb[(size_t) ch] = reductionDbForGain (lowest[ch]);

    crossfadeWithDry (output, channels, numSamples, dryCopy);
}

void EpoxyCompressor::keepDryCopy (const float* const* output, int channels, int numSamples,
                                   juce::AudioBuffer<float>& dryCopy) noexcept
{
    // Keeps the untouched signal for the power crossfade; never grows on this thread.
    dryCopy.setSize (channels, numSamples, false, false, true);

    for (int ch = 0; ch < channels; ++ch)
        dryCopy.copyFrom (ch, 0, output[ch], numSamples);
}

EpoxyCompressor::LinkPlan EpoxyCompressor::planLinks (int channels) const noexcept
{
    // Where each channel's level comes from: a linked envelope (0..16) or its own (-1). Linked
    // channels share a level, so their target gain is computed once per sample for all of them.
    LinkPlan links;

    for (int ch = 0; ch < channels; ++ch)
    {
        const auto c = (size_t) ch;
        links.group[c] = juce::jlimit (0, 16, current.groups[c]);
        links.level[c] = current.linkMode == LinkMode::linkAll ? 0
                       : (current.linkMode == LinkMode::groupLink && links.group[c] >= 1 ? links.group[c] : -1);

        if (links.level[c] >= 0)
            links.used[(size_t) links.level[c]] = true;
    }

    return links;
}

EPOXY_CHUNK_STEP
void EpoxyCompressor::takeDetectorLevels (const float* const* output, int n0, int length, int channels,
                                          const Detector& detector, float (&levels)[kMaxChannels][kDetectorChunk]) const noexcept
{
    for (int ch = 0; ch < channels; ++ch)
    {
        const float* source = current.sidechainMode != SidechainMode::external ? output[ch] + n0
                            : ch < detector.sidechainChannels ? detector.sidechain[ch] + n0
                                                              : nullptr;
        if (source != nullptr)
            std::copy (source, source + length, levels[ch]);
        else
            std::fill (levels[ch], levels[ch] + length, 0.0f);
    }

    if (current.sidechainMode == SidechainMode::internalFiltered)
    {
        std::array<float*, kMaxChannels> rows {};

        for (int ch = 0; ch < channels; ++ch)
            rows[(size_t) ch] = levels[ch];

        if (current.detectorHighPassOn && detector.highPass != nullptr)
            MultiSlopeFilter::process (detector.highPass, rows.data(), channels, length);
        if (current.detectorLowPassOn && detector.lowPass != nullptr)
            MultiSlopeFilter::process (detector.lowPass, rows.data(), channels, length);
    }

    // A non-finite detector sample is heard as silence, so no envelope ever takes it in.
    for (int ch = 0; ch < channels; ++ch)
    {
        for (int i = 0; i < length; ++i)
        {
            const float a = std::abs (levels[ch][i]);
            levels[ch][i] = std::isfinite (a) ? a : 0.0f;
        }
    }
}

EPOXY_CHUNK_STEP
void EpoxyCompressor::followLevels (const float (&levels)[kMaxChannels][kDetectorChunk], int length, int channels,
                                    const LinkPlan& links, float (&targets)[kDetectorChunk][kMaxChannels]) noexcept
{
    const float thr = thresholdLinear;
    const float thresholdFloor = juce::jmax (thr, 1.0e-9f);
    const float exponent = gainExponent;

    // Target gain of a level: (L / threshold)^(1/ratio - 1) above the threshold, by FastMath's
    // power (within 3e-6 of the exact gain, 0.00003 dB).
    auto targetFor = [thr, thresholdFloor, exponent] (float level) noexcept
    {
        return (level > thr && level > 1.0e-9f) ? FastMath::pow (level / thresholdFloor, exponent) : 1.0f;
    };

    const float attack = attackCoeff;
    const float release = releaseCoeff;

    auto follow = [attack, release] (float env, float a) noexcept
    {
        const float c = env < a ? attack : release;
        return c * env + (1.0f - c) * a;
    };

    // Linked levels are sums of magnitudes, not averages. Each sample's sums add the channels in
    // channel order; the samples of the chunk are summed side by side.
    float sums[kNumLinked][kDetectorChunk];
    std::fill (&sums[0][0], &sums[0][0] + kNumLinked * kDetectorChunk, 0.0f);

    for (int ch = 0; ch < channels; ++ch)
    {
        const float* row = levels[ch];

        for (int i = 0; i < length; ++i)
            sums[0][i] += row[i];

        if (const int g = links.group[(size_t) ch]; g >= 1)
            for (int i = 0; i < length; ++i)
                sums[g][i] += row[i];
    }

    // Sample-major copies, so that at each sample all envelopes step side by side (each one's
    // recursion waits on its previous sample, never on another envelope).
    float channelLevels[kDetectorChunk][kMaxChannels];
    float linkedLevels[kDetectorChunk][kNumLinked];

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            channelLevels[i][ch] = levels[ch][i];

    for (int k = 0; k < kNumLinked; ++k)
        for (int i = 0; i < length; ++i)
            linkedLevels[i][k] = sums[k][i];

    // The linked envelopes some channel listens to, and whether any channel uses its own.
    int usedLinked[kNumLinked];
    int numUsedLinked = 0;
    bool anyOwn = false;

    for (int k = 0; k < kNumLinked; ++k)
        if (links.used[(size_t) k])
            usedLinked[numUsedLinked++] = k;

    for (int ch = 0; ch < channels; ++ch)
        anyOwn = anyOwn || links.level[(size_t) ch] < 0;

    float env[kMaxChannels];
    float linkedEnv[kNumLinked];
    std::copy (envelope.begin(), envelope.end(), env);
    std::copy (groupEnvelope.begin(), groupEnvelope.end(), linkedEnv);

    // The envelopes step sample by sample (each waits on its previous sample) and what they give
    // is kept; the target gains wait on nothing, so they are taken afterwards for the whole chunk,
    // several samples per instruction.
    float envAt[kDetectorChunk][kMaxChannels];
    float linkedAt[kNumLinked][kDetectorChunk];

    for (int i = 0; i < length; ++i)
    {
        for (int ch = 0; ch < channels; ++ch)
            env[ch] = follow (env[ch], channelLevels[i][ch]);

        for (int k = 0; k < kNumLinked; ++k)
            linkedEnv[k] = follow (linkedEnv[k], linkedLevels[i][k]);

        if (anyOwn)
            for (int ch = 0; ch < channels; ++ch)
                envAt[i][ch] = env[ch];

        for (int u = 0; u < numUsedLinked; ++u)
            linkedAt[u][i] = linkedEnv[usedLinked[u]];
    }

    std::copy (env, env + kMaxChannels, envelope.begin());
    std::copy (linkedEnv, linkedEnv + kNumLinked, groupEnvelope.begin());

    for (int u = 0; u < numUsedLinked; ++u)
        for (int i = 0; i < length; ++i)
            linkedAt[u][i] = targetFor (linkedAt[u][i]);

    // A channel of its own takes its own envelope's target, a linked one that of its envelope.
    if (anyOwn)
        for (int i = 0; i < length; ++i)
            for (int ch = 0; ch < channels; ++ch)
                targets[i][ch] = targetFor (envAt[i][ch]);

    if (! anyOwn && numUsedLinked == 1)
    {
        // Every channel listens to the same envelope.
        for (int i = 0; i < length; ++i)
            for (int ch = 0; ch < channels; ++ch)
                targets[i][ch] = linkedAt[0][i];

        return;
    }

    int slotOf[kNumLinked] {};

    for (int u = 0; u < numUsedLinked; ++u)
        slotOf[usedLinked[u]] = u;

    for (int ch = 0; ch < channels; ++ch)
        if (const int linked = links.level[(size_t) ch]; linked >= 0)
        {
            const float* row = linkedAt[slotOf[linked]];

            for (int i = 0; i < length; ++i)
                targets[i][ch] = row[i];
        }
}

EPOXY_CHUNK_STEP
void EpoxyCompressor::applyGains (float* const* output, int n0, int length, int channels,
                                  const float (&targets)[kDetectorChunk][kMaxChannels],
                                  float (&gains)[kMaxChannels], float (&lowest)[kMaxChannels]) const noexcept
{
    // The gains follow their targets, all channels side by side (each channel's recursion waits
    // on its previous sample; the channels do not wait on each other).
    const float makeup = makeupLinear;

    for (int i = 0; i < length; ++i)
    {
        float applied[kMaxChannels];

        for (int ch = 0; ch < channels; ++ch)
        {
            float g = gains[ch];
            g += kGainSmoothing * (targets[i][ch] - g);
            gains[ch] = g;
            lowest[ch] = juce::jmin (lowest[ch], g);
            applied[ch] = g * makeup;
        }

        for (int ch = 0; ch < channels; ++ch)
            output[ch][n0 + i] *= applied[ch];
    }
}

EPOXY_CHUNK_STEP void EpoxyCompressor::processChunks (float* const* output, int channels, int numSamples,
                                                      const Detector& detector, const LinkPlan& links,
                                                      float (&gains)[kMaxChannels], float (&lowest)[kMaxChannels]) noexcept
{
    // The detector hears each sample before its gain is applied, and a gain never reaches a later
    // sample's input, so the detector samples of a whole chunk are taken (and, with the internal
    // detector, filtered for all channels at once) before the chunk's gains.
    float levels[kMaxChannels][kDetectorChunk];
    float targets[kDetectorChunk][kMaxChannels];

    for (int n0 = 0; n0 < numSamples; n0 += kDetectorChunk)
    {
        const int length = juce::jmin (kDetectorChunk, numSamples - n0);
        takeDetectorLevels (output, n0, length, channels, detector, levels);
        followLevels (levels, length, channels, links, targets);
        applyGains (output, n0, length, channels, targets, gains, lowest);
    }
}

void EpoxyCompressor::processChunksPlain (float* const* output, int channels, int numSamples, const Detector& detector,
                                          const LinkPlan& links, float (&gains)[kMaxChannels],
                                          float (&lowest)[kMaxChannels]) noexcept
{
    processChunks (output, channels, numSamples, detector, links, gains, lowest);
}

#if defined (__GNUC__) && defined (__x86_64__)
__attribute__ ((target ("avx2")))
void EpoxyCompressor::processChunksAvx2 (float* const* output, int channels, int numSamples, const Detector& detector,
                                         const LinkPlan& links, float (&gains)[kMaxChannels],
                                         float (&lowest)[kMaxChannels]) noexcept
{
    processChunks (output, channels, numSamples, detector, links, gains, lowest);
}
#endif

void EpoxyCompressor::crossfadeWithDry (float* const* output, int channels, int numSamples,
                                        const juce::AudioBuffer<float>& dryCopy) const noexcept
{
    const float f = juce::jlimit (0.0f, 1.0f, powerFade);

    if (! readsDryCopy())
        return;

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* out = output[ch];
        const auto* dry = dryCopy.getReadPointer (ch);

        for (int n = 0; n < numSamples; ++n)
            out[n] = out[n] * (1.0f - f) + dry[n] * f;
    }
}
