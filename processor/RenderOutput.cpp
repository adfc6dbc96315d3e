// The output stages in the render frame: high- and low-pass filters, the Epoxy compressor, the
// Umbrella limiter, output gain, main bypass and meters. The DSP lives in the stage classes;
// this file reads the block's parameters and hands them the buffer.
#include "processor/PluginProcessor.h"
#include "processor/ParameterReads.h"
#include "processor/NonFiniteGuard.h"
#include "processor/OutputMeters.h"
#include <cmath>

using ParameterReads::indexOf;
using ParameterReads::loadOr;

namespace
{
int choiceIndexOf (const juce::AudioParameterChoice* p, int fallback) noexcept
{
    return p != nullptr ? indexOf ((float) p->getIndex(), p->choices.size() - 1) : fallback;
}
} // namespace

//==============================================================================
void KorvaneDelayAudioProcessor::prepareOutputFilters()
{
    const auto layout = getBusesLayout();
    const int n = layout.outputBuses.isEmpty() ? 0 : layout.getMainOutputChannelSet().size();
    const auto count = (size_t) juce::jmax (1, n);

    // Room for every channel count, so a later change of count does not move the list.
    hpfFilters.reserve ((size_t) kMaxChannels);
    lpfFilters.reserve ((size_t) kMaxChannels);
    hpfFilters.resize (count);
    lpfFilters.resize (count);

    for (auto* list : { &hpfFilters, &lpfFilters })
        for (auto& f : *list)
            f.reset();

    for (auto& f : sidechainHpfFilters)
        f.reset();
    for (auto& f : sidechainLpfFilters)
        f.reset();

    lastHpfHz = lastLpfHz = -1.0f;
    lastHpfSlope = lastLpfSlope = -1;
}

void KorvaneDelayAudioProcessor::prepareEpoxy()
{
    epoxy.prepare();
}

void KorvaneDelayAudioProcessor::prepareOutputStage()
{
    mainBypass.reset();
    epoxy.powerFade = 0.0f;

    // The dry copy of the compressor holds any channel count up to 16 for the prepared block.
    scratchBufferB.setSize (kMaxChannels, juce::jmax (1, preparedBlockSize), false, false, true);
}

void KorvaneDelayAudioProcessor::resizeOutputFilters (int outCh)
{
    const auto count = (size_t) juce::jlimit (1, kMaxChannels, outCh);
    hpfFilters.resize (count);
    lpfFilters.resize (count);

    for (auto* list : { &hpfFilters, &lpfFilters })
        for (auto& f : *list)
            f.reset();

    // The next design check redesigns every filter; the slope cache stays, so it does not reset again.
    lastHpfHz = lastLpfHz = -1.0f;
}

//==============================================================================
void KorvaneDelayAudioProcessor::beginDynamicsBlock()
{
    auto& s = epoxySettings;
    s.powerOn = loadOr (dynPowerParam, 1.0f) > 0.5f;
    s.thresholdDb = loadOr (epoxyThreshDbParam, 0.0f);
    s.makeupDb = loadOr (epoxyMakeupDbParam, 0.0f);
    s.attackMs = loadOr (epoxyAttackMsParam, 6.0f);
    s.releaseMs = loadOr (epoxyReleaseMsParam, 313.0f);
    s.autoRelease = loadOr (epoxyAutoRelParam, 1.0f) > 0.5f;
    s.ratioIndex = choiceIndexOf (epoxyRatioChoice, 2);
    s.linkMode = (EpoxyCompressor::LinkMode) choiceIndexOf (epoxyLinkModeChoice, 1);
    s.sidechainMode = (EpoxyCompressor::SidechainMode) indexOf (loadOr (epoxyScModeParam, 1.0f), 2);

    s.groups.fill (0);
    for (int ch = 0; ch < juce::jmin (render.outCh, kMaxChannels); ++ch)
        s.groups[(size_t) ch] = indexOf (loadOr (pgfdChannelGroupParams[(size_t) ch], 0.0f), 16);

    epoxy.advancePowerFade (s.powerOn, render.numSamples, render.sampleRate);

    // With the internal detector the high- and low-pass shape only what the compressor hears.
    outputStageBlock.audibleFilters = ! (s.powerOn && s.sidechainMode == EpoxyCompressor::SidechainMode::internalFiltered);
}

void KorvaneDelayAudioProcessor::updateOutputFilterDesign()
{
    const auto& p = frameParams;
    const float hpfHz = loadOr (p.hpfHz, 0.0f);
    const float lpfHz = loadOr (p.lpfHz, 24000.0f);
    const int hpfSlope = ParameterReads::indexOr (p.hpfSlope, 4, 1);
    const int lpfSlope = ParameterReads::indexOr (p.lpfSlope, 4, 1);

    updateFilterCoeffsIfNeeded (hpfHz, lpfHz, hpfSlope, lpfSlope);

    outputStageBlock.highPassOn = hpfHz > 1.0f;
    outputStageBlock.lowPassOn = lpfHz < (float) (0.49 * currentSampleRate.load (std::memory_order_relaxed));
    epoxySettings.detectorHighPassOn = outputStageBlock.highPassOn;
    epoxySettings.detectorLowPassOn = outputStageBlock.lowPassOn;
}

void KorvaneDelayAudioProcessor::applyOutputFilters()
{
    if (! outputStageBlock.audibleFilters || render.buffer == nullptr)
        return;

    const int channels = juce::jmin (render.outCh, (int) hpfFilters.size(), (int) lpfFilters.size(), kMaxChannels);
    const int N = render.numSamples;
    std::array<float*, kMaxChannels> x {};

    for (int ch = 0; ch < channels; ++ch)
        x[(size_t) ch] = render.buffer->getWritePointer (ch);

    // All channels at once, the high-pass over the whole block, then the low-pass.
    if (outputStageBlock.highPassOn)
        MultiSlopeFilter::processBlock (hpfFilters.data(), x.data(), channels, N);

    if (outputStageBlock.lowPassOn)
        MultiSlopeFilter::processBlock (lpfFilters.data(), x.data(), channels, N);

    // A filter never keeps a non-finite state into the next block.
    for (int ch = 0; ch < channels; ++ch)
    {
        hpfFilters[(size_t) ch].resetIfNotFinite();
        lpfFilters[(size_t) ch].resetIfNotFinite();
    }
}

void KorvaneDelayAudioProcessor::applyEpoxyCompressor()
{
    if (render.buffer == nullptr)
        return;

    auto& buffer = *render.buffer;
    const int outCh = juce::jmin (render.outCh, kMaxChannels);
    std::array<float*, kMaxChannels> out {};
    std::array<const float*, kMaxChannels> sidechain {};

    for (int ch = 0; ch < outCh; ++ch)
        out[(size_t) ch] = buffer.getWritePointer (ch);

    const int scChannels = juce::jlimit (0, kMaxChannels, render.sidechainChannels);

    for (int i = 0; i < scChannels; ++i)
        sidechain[(size_t) i] = buffer.getReadPointer (render.sidechainStart + i);

    epoxy.beginBlock (epoxySettings, render.sampleRate);
    epoxy.process (out.data(), outCh, render.numSamples, scChannels > 0 ? sidechain.data() : nullptr, scChannels,
                   scratchBufferB, sidechainHpfFilters.data(), sidechainLpfFilters.data());
}

void KorvaneDelayAudioProcessor::applyUmbrellaOutputAndMeters()
{
    if (render.buffer == nullptr)
        return;

    auto& buffer = *render.buffer;
    const int outCh = juce::jmin (render.outCh, kMaxChannels);
    const int N = render.numSamples;
    const double fs = render.sampleRate;
    std::array<float*, kMaxChannels> out {};

    for (int ch = 0; ch < outCh; ++ch)
        out[(size_t) ch] = buffer.getWritePointer (ch);

    // 1. Umbrella limiter, whatever the compressor does.
    if (isUmbrellaEnabled())
        umbrella.process (out.data(), outCh, N, fs);
    else
        umbrella.blockReductionDb.fill (0.0f);

    // 2. Output gain, after the limiter: a positive gain can lift the output past the ceiling.
    if (render.outGain != 1.0f)
        for (int ch = 0; ch < outCh; ++ch)
            juce::FloatVectorOperations::multiply (out[(size_t) ch], render.outGain, N);

    // 3. Reductions of this block.
    for (int ch = 0; ch < outCh; ++ch)
    {
        epoxyGainReductionDb[(size_t) ch].store (epoxy.blockReductionDb[(size_t) ch], std::memory_order_relaxed);
        umbrellaGainReductionDb[(size_t) ch].store (umbrella.blockReductionDb[(size_t) ch], std::memory_order_relaxed);
    }

    // 4. Main bypass towards the raw input (no input or output gain).
    std::array<const float*, kMaxChannels> raw {};
    const bool rawAvailable = scratchBufferA.getNumChannels() >= outCh && scratchBufferA.getNumSamples() >= N;

    for (int ch = 0; ch < outCh; ++ch)
        raw[(size_t) ch] = rawAvailable ? scratchBufferA.getReadPointer (ch) : out[(size_t) ch];

    mainBypass.process (out.data(), raw.data(), outCh, N, loadOr (bypassMainParam, 0.0f) > 0.5f, fs);

    // Whatever a stage did, no NaN or infinity leaves the plug-in or reaches the meters.
    for (int ch = 0; ch < outCh; ++ch)
        NonFiniteGuard::zeroSamples (out[(size_t) ch], N);

    // 5. Meters.
    OutputMeters::BlockValues values;
    values.output = out.data();
    values.numChannels = outCh;
    values.numSamples = N;
    values.inputPeaks = render.inputPeaks.data();
    values.epoxyReductionDb = epoxy.blockReductionDb.data();
    values.umbrellaReductionDb = umbrella.blockReductionDb.data();
    OutputMeters::publish (OutputMeters::sourceFromValue (loadOr (meterSrcParam, 0.0f)), values, meterLevels, meterClipFlags);
}
