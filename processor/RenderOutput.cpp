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
    outputStages.hpfFilters.reserve ((size_t) kMaxChannels);
    outputStages.lpfFilters.reserve ((size_t) kMaxChannels);
    outputStages.hpfFilters.resize (count);
    outputStages.lpfFilters.resize (count);

    for (auto* list : { &outputStages.hpfFilters, &outputStages.lpfFilters })
        for (auto& f : *list)
            f.reset();

    for (auto& f : outputStages.sidechainHpfFilters)
        f.reset();
    for (auto& f : outputStages.sidechainLpfFilters)
        f.reset();

    outputStages.lastHpfHz = outputStages.lastLpfHz = -1.0f;
    outputStages.lastHpfSlope = outputStages.lastLpfSlope = -1;
}

void KorvaneDelayAudioProcessor::prepareEpoxy()
{
    outputStages.epoxy.prepare();
}

void KorvaneDelayAudioProcessor::prepareOutputStage()
{
    outputStages.mainBypass.reset();

    // The dry copy of the compressor holds any channel count up to 16 for the prepared block.
    outputStages.scratchBufferB.setSize (kMaxChannels, juce::jmax (1, frame.preparedBlockSize), false, false, true);
}

void KorvaneDelayAudioProcessor::resizeOutputFilters (int outCh)
{
    const auto count = (size_t) juce::jlimit (1, kMaxChannels, outCh);
    outputStages.hpfFilters.resize (count);
    outputStages.lpfFilters.resize (count);

    for (auto* list : { &outputStages.hpfFilters, &outputStages.lpfFilters })
        for (auto& f : *list)
            f.reset();

    // The next design check redesigns every filter; the slope cache stays, so it does not reset again.
    outputStages.lastHpfHz = outputStages.lastLpfHz = -1.0f;
}

//==============================================================================
void KorvaneDelayAudioProcessor::beginDynamicsBlock()
{
    auto& s = outputStages.epoxySettings;
    s.powerOn = loadOr (params.dynPowerParam, 1.0f) > 0.5f;
    s.thresholdDb = loadOr (params.epoxyThreshDbParam, 0.0f);
    s.makeupDb = loadOr (params.epoxyMakeupDbParam, 0.0f);
    s.attackMs = loadOr (params.epoxyAttackMsParam, 6.0f);
    s.releaseMs = loadOr (params.epoxyReleaseMsParam, 313.0f);
    s.autoRelease = loadOr (params.epoxyAutoRelParam, 1.0f) > 0.5f;
    s.ratioIndex = choiceIndexOf (params.epoxyRatioChoice, 2);
    s.linkMode = (EpoxyCompressor::LinkMode) choiceIndexOf (params.epoxyLinkModeChoice, 1);
    s.sidechainMode = (EpoxyCompressor::SidechainMode) indexOf (loadOr (params.epoxyScModeParam, 1.0f), 2);

    s.groups.fill (0);
    for (int ch = 0; ch < juce::jmin (frame.render.outCh, kMaxChannels); ++ch)
        s.groups[(size_t) ch] = indexOf (loadOr (params.pgfdChannelGroupParams[(size_t) ch], 0.0f), 16);

    s.sampleRate = frame.render.sampleRate;
    s.numSamples = frame.render.numSamples;

    // With the internal detector the high- and low-pass shape only what the compressor hears.
    outputStages.outputStageBlock.audibleFilters = ! (s.powerOn && s.sidechainMode == EpoxyCompressor::SidechainMode::internalFiltered);
}

void KorvaneDelayAudioProcessor::updateOutputFilterDesign()
{
    const auto& p = params.frameParams;
    const float hpfHz = loadOr (p.hpfHz, 0.0f);
    const float lpfHz = loadOr (p.lpfHz, 24000.0f);
    const int hpfSlope = ParameterReads::indexOr (p.hpfSlope, 4, 1);
    const int lpfSlope = ParameterReads::indexOr (p.lpfSlope, 4, 1);

    updateFilterCoeffsIfNeeded (hpfHz, lpfHz, hpfSlope, lpfSlope);

    outputStages.outputStageBlock.highPassOn = hpfHz > 1.0f;
    outputStages.outputStageBlock.lowPassOn = lpfHz < (float) (0.49 * published.currentSampleRate.load (std::memory_order_relaxed));
    outputStages.epoxySettings.detectorHighPassOn = outputStages.outputStageBlock.highPassOn;
    outputStages.epoxySettings.detectorLowPassOn = outputStages.outputStageBlock.lowPassOn;
}

void KorvaneDelayAudioProcessor::applyOutputFilters()
{
    if (! outputStages.outputStageBlock.audibleFilters || frame.render.buffer == nullptr)
        return;

    auto& stages = outputStages;
    const int channels = juce::jmin (frame.render.outCh, (int) stages.hpfFilters.size(), (int) stages.lpfFilters.size(),
                                     kMaxChannels);
    const int N = frame.render.numSamples;
    std::array<float*, kMaxChannels> x {};

    for (int ch = 0; ch < channels; ++ch)
        x[(size_t) ch] = frame.render.buffer->getWritePointer (ch);

    // All channels at once, the high-pass over the whole block, then the low-pass.
    if (stages.outputStageBlock.highPassOn)
        MultiSlopeFilter::processBlock (stages.hpfFilters.data(), x.data(), channels, N);

    if (stages.outputStageBlock.lowPassOn)
        MultiSlopeFilter::processBlock (stages.lpfFilters.data(), x.data(), channels, N);

    // A filter never keeps a non-finite state into the next block.
    for (int ch = 0; ch < channels; ++ch)
    {
        stages.hpfFilters[(size_t) ch].resetIfNotFinite();
        stages.lpfFilters[(size_t) ch].resetIfNotFinite();
    }
}

void KorvaneDelayAudioProcessor::applyEpoxyCompressor()
{
    // Every block moves the power fade, rendered or not.
    outputStages.epoxy.beginBlock (outputStages.epoxySettings);

    if (frame.render.buffer == nullptr)
        return;

    auto& buffer = *frame.render.buffer;
    const int outCh = juce::jmin (frame.render.outCh, kMaxChannels);
    std::array<float*, kMaxChannels> out {};
    std::array<const float*, kMaxChannels> sidechain {};

    for (int ch = 0; ch < outCh; ++ch)
        out[(size_t) ch] = buffer.getWritePointer (ch);

    const int scChannels = juce::jlimit (0, kMaxChannels, frame.render.sidechainChannels);

    for (int i = 0; i < scChannels; ++i)
        sidechain[(size_t) i] = buffer.getReadPointer (frame.render.sidechainStart + i);

    outputStages.epoxy.process (out.data(), outCh, frame.render.numSamples, scChannels > 0 ? sidechain.data() : nullptr, scChannels,
                   outputStages.scratchBufferB, outputStages.sidechainHpfFilters.data(), outputStages.sidechainLpfFilters.data());
}

void KorvaneDelayAudioProcessor::applyUmbrellaOutputAndMeters()
{
    if (frame.render.buffer == nullptr)
        return;

    auto& buffer = *frame.render.buffer;
    const int outCh = juce::jmin (frame.render.outCh, kMaxChannels);
    const int N = frame.render.numSamples;
    const double fs = frame.render.sampleRate;
    std::array<float*, kMaxChannels> out {};

    for (int ch = 0; ch < outCh; ++ch)
        out[(size_t) ch] = buffer.getWritePointer (ch);

    // 1. Umbrella limiter, whatever the compressor does.
    outputStages.umbrella.beginBlock ({ isUmbrellaEnabled(), fs });
    outputStages.umbrella.process (out.data(), outCh, N);

    // 2. Output gain, after the limiter: a positive gain can lift the output past the ceiling.
    if (frame.render.outGain != 1.0f)
        for (int ch = 0; ch < outCh; ++ch)
            juce::FloatVectorOperations::multiply (out[(size_t) ch], frame.render.outGain, N);

    // 3. Reductions of this block.
    for (int ch = 0; ch < outCh; ++ch)
    {
        published.epoxyGainReductionDb[(size_t) ch].store (outputStages.epoxy.reductionDb()[(size_t) ch], std::memory_order_relaxed);
        published.umbrellaGainReductionDb[(size_t) ch].store (outputStages.umbrella.reductionDb()[(size_t) ch], std::memory_order_relaxed);
    }

    // 4. Main bypass towards the raw input (no input or output gain).
    std::array<const float*, kMaxChannels> raw {};
    const bool rawAvailable = frame.render.keepsRawInput && frame.scratchBufferA.getNumChannels() >= outCh
                              && frame.scratchBufferA.getNumSamples() >= N;

    for (int ch = 0; ch < outCh; ++ch)
        raw[(size_t) ch] = rawAvailable ? frame.scratchBufferA.getReadPointer (ch) : out[(size_t) ch];

    outputStages.mainBypass.process (out.data(), raw.data(), outCh, N, frame.render.mainBypassOn, fs);

    // Whatever a stage did, no NaN or infinity leaves the plug-in or reaches the meters.
    for (int ch = 0; ch < outCh; ++ch)
        NonFiniteGuard::zeroSamples (out[(size_t) ch], N);

    // 5. Meters.
    OutputMeters::BlockValues values;
    values.output = out.data();
    values.numChannels = outCh;
    values.numSamples = N;
    values.inputPeaks = frame.render.inputPeaks.data();
    values.epoxyReductionDb = outputStages.epoxy.reductionDb().data();
    values.umbrellaReductionDb = outputStages.umbrella.reductionDb().data();
    OutputMeters::publish (OutputMeters::sourceFromValue (frame.render.meterSource), values, published.meterLevels, published.meterClipFlags);
}
