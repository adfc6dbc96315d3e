// The output stages in the render frame: high- and low-pass filters, the Epoxy compressor, the
// Umbrella limiter, output gain, main bypass and meters. The DSP lives in the stage classes;
// this file reads the block's parameters and hands them the buffer.
#include "processor/engine/RenderEngine.h"
#include "processor/ProcessorStores.h"
#include "processor/NonFiniteGuard.h"
#include "processor/OutputMeters.h"
#include <cmath>

//==============================================================================
void RenderEngine::prepareOutputFilters()
{
    const auto layout = context.buses.getBusesLayout();
    const int n = layout.outputBuses.isEmpty() ? 0 : layout.getMainOutputChannelSet().size();
    const auto count = (size_t) juce::jmax (1, n);

    // Room for every channel count, so a later change of count does not move the list.
    outputStages.hpfFilters.reserve ((size_t) kMaxChannels);
    outputStages.lpfFilters.reserve ((size_t) kMaxChannels);
    outputStages.hpfFilters.resize (count);
    outputStages.lpfFilters.resize (count);

    for (auto* list : { &outputStages.hpfFilters, &outputStages.lpfFilters })
        for (auto& f : *list)
            f.prepare (stageSpec);

    for (auto& f : outputStages.sidechainHpfFilters)
        f.prepare (stageSpec);
    for (auto& f : outputStages.sidechainLpfFilters)
        f.prepare (stageSpec);

    outputStages.lastHpfHz = outputStages.lastLpfHz = -1.0f;
    outputStages.lastHpfSlope = outputStages.lastLpfSlope = -1;
}

void RenderEngine::prepareEpoxy()
{
    outputStages.epoxy.prepare (stageSpec);
}

void RenderEngine::prepareOutputStage()
{
    outputStages.mainBypass.prepare (stageSpec);
    outputStages.mainBypass.reset();
    outputStages.umbrella.prepare (stageSpec);

    // The dry copy of the compressor holds any channel count up to 16 for the prepared block.
    outputStages.scratchBufferB.setSize (kMaxChannels, juce::jmax (1, frame.preparedBlockSize), false, false, true);
}

//==============================================================================
void RenderEngine::beginDynamicsBlock()
{
    auto& s = outputStages.epoxySettings;
    readers.dynamics.read (s, frame.render.outCh);

    s.numSamples = frame.render.numSamples;

    // With the internal detector the high- and low-pass shape only what the compressor hears.
    outputStages.outputStageBlock.audibleFilters = ! (s.powerOn && s.sidechainMode == EpoxyCompressor::SidechainMode::internalFiltered);
}

void RenderEngine::updateOutputFilterDesign()
{
    OutputFilterReader::Settings s;
    readers.outputFilters.read (s);
    const float hpfHz = s.hpfHz, lpfHz = s.lpfHz;

    updateFilterCoeffsIfNeeded (hpfHz, lpfHz, s.hpfSlope, s.lpfSlope);

    outputStages.outputStageBlock.highPassOn = hpfHz > 1.0f;
    outputStages.outputStageBlock.lowPassOn = lpfHz < (float) (0.49 * context.published.currentSampleRate.load (std::memory_order_relaxed));
    outputStages.epoxySettings.detectorHighPassOn = outputStages.outputStageBlock.highPassOn;
    outputStages.epoxySettings.detectorLowPassOn = outputStages.outputStageBlock.lowPassOn;
}

void RenderEngine::applyOutputFilters()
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
        MultiSlopeFilter::process (stages.hpfFilters.data(), x.data(), channels, N);

    if (stages.outputStageBlock.lowPassOn)
        MultiSlopeFilter::process (stages.lpfFilters.data(), x.data(), channels, N);

    // A filter never keeps a non-finite state into the next block.
    for (int ch = 0; ch < channels; ++ch)
    {
        stages.hpfFilters[(size_t) ch].resetIfNotFinite();
        stages.lpfFilters[(size_t) ch].resetIfNotFinite();
    }
}

void RenderEngine::applyEpoxyCompressor()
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

void RenderEngine::applyUmbrellaOutputAndMeters()
{
    if (frame.render.buffer == nullptr)
        return;

    auto& buffer = *frame.render.buffer;
    const int outCh = juce::jmin (frame.render.outCh, kMaxChannels);
    const int N = frame.render.numSamples;
    std::array<float*, kMaxChannels> out {};

    for (int ch = 0; ch < outCh; ++ch)
        out[(size_t) ch] = buffer.getWritePointer (ch);

    // 1. Umbrella limiter, whatever the compressor does.
    outputStages.umbrella.beginBlock ({ readers.dynamics.umbrellaOn() });
    outputStages.umbrella.process (out.data(), outCh, N);

    // 2. Output gain, after the limiter: a positive gain can lift the output past the ceiling.
    if (frame.render.outGain != 1.0f)
        for (int ch = 0; ch < outCh; ++ch)
            juce::FloatVectorOperations::multiply (out[(size_t) ch], frame.render.outGain, N);

    // 3. Reductions of this block.
    for (int ch = 0; ch < outCh; ++ch)
    {
        context.published.epoxyGainReductionDb[(size_t) ch].store (outputStages.epoxy.reductionDb()[(size_t) ch], std::memory_order_relaxed);
        context.published.umbrellaGainReductionDb[(size_t) ch].store (outputStages.umbrella.reductionDb()[(size_t) ch], std::memory_order_relaxed);
    }

    // 4. Main bypass towards the raw input (no input or output gain).
    std::array<const float*, kMaxChannels> raw {};
    const bool rawAvailable = frame.render.keepsRawInput && frame.scratchBufferA.getNumChannels() >= outCh
                              && frame.scratchBufferA.getNumSamples() >= N;

    for (int ch = 0; ch < outCh; ++ch)
        raw[(size_t) ch] = rawAvailable ? frame.scratchBufferA.getReadPointer (ch) : out[(size_t) ch];

    outputStages.mainBypass.beginBlock ({ frame.render.mainBypassOn });
    outputStages.mainBypass.process (out.data(), raw.data(), outCh, N);

    // Whatever a stage did, no NaN or infinity leaves the plug-in or reaches the meters. The
    // output meter's peaks come from the same read of the block.
    const auto meterSource = OutputMeters::sourceFromValue (frame.render.meterSource);
    std::array<float, kMaxChannels> outputPeaks {};

    if (meterSource == OutputMeters::Source::output)
        for (int ch = 0; ch < outCh; ++ch)
            outputPeaks[(size_t) ch] = NonFiniteGuard::zeroSamplesAndPeak (out[(size_t) ch], N);
    else
        for (int ch = 0; ch < outCh; ++ch)
            NonFiniteGuard::zeroSamples (out[(size_t) ch], N);

    // 5. Meters.
    OutputMeters::BlockValues values;
    values.output = out.data();
    values.outputPeaks = meterSource == OutputMeters::Source::output ? outputPeaks.data() : nullptr;
    values.numChannels = outCh;
    values.numSamples = N;
    values.inputPeaks = frame.render.inputPeaks.data();
    values.epoxyReductionDb = outputStages.epoxy.reductionDb().data();
    values.umbrellaReductionDb = outputStages.umbrella.reductionDb().data();
    OutputMeters::publish (meterSource, values, context.published.meterLevels, context.published.meterClipFlags);
}
