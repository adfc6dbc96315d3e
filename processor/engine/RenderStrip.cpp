// The channel strip and the analog colouring stage at their places in the render frame.
#include "processor/engine/RenderEngine.h"
#include "processor/ProcessorStores.h"
#include <algorithm>
#include <cmath>

void RenderEngine::prepareChannelStrip()
{
    strip.channelStrip.prepare (stageSpec);
    context.published.gateGainReductionDb.store (0.0f, std::memory_order_relaxed);
    context.published.deEssGainReductionDb.store (0.0f, std::memory_order_relaxed);
}

void RenderEngine::prepareAnalogStage()
{
    strip.analogStage.prepare (stageSpec);
}

void RenderEngine::beginChannelStripBlock()
{
    ChannelStrip::Settings s;
    readers.strip.read (s);
    strip.channelStrip.beginBlock (s);
}

void RenderEngine::beginAnalogBlock()
{
    AnalogStage::Settings s;
    readers.analog.read (s);
    strip.analogStage.beginBlock (s);
}

float RenderEngine::channelStripGateStep (const float* delayInputs, int numChannels)
{
    if (! strip.channelStrip.gateRuns())
        return 1.0f;

    // One linked detector: the loudest delay input of the first 16 channels (0 under dry kill,
    // where the inputs are already silent).
    float detector = 0.0f;

    for (int ch = 0; ch < juce::jmin (numChannels, kMaxChannels); ++ch)
        detector = juce::jmax (detector, std::abs (delayInputs[ch]));

    return strip.channelStrip.gateStep (detector);
}

void RenderEngine::channelStripChannels (float* delayInputs, int numChannels, float gateGain, bool delayBypass)
{
    // While the delay is bypassed nothing enters the lines, and the strip's filters serve the
    // bypass path alone.
    if (delayBypass)
    {
        std::fill (delayInputs, delayInputs + numChannels, 0.0f);
        return;
    }

    // Every channel of the sample at once: strip, then the analog input saturation.
    strip.channelStrip.process (delayInputs, numChannels, gateGain);
    strip.analogStage.saturateInputs (delayInputs, numChannels);
}

float RenderEngine::channelStripBypassPath (int ch, float x, float gateGain)
{
    return strip.channelStrip.processChannel (ch, x, gateGain);
}

float RenderEngine::analogFeedbackSaturation (int, float x)
{
    return strip.analogStage.saturateFeedback (x);
}

float RenderEngine::analogOutputColour (int ch, float wet, float gateGain)
{
    return strip.analogStage.process (ch, wet, gateGain);
}

void RenderEngine::publishChannelStripReduction()
{
    strip.channelStrip.endBlock();
    context.published.gateGainReductionDb.store (strip.channelStrip.getGateReductionDb(), std::memory_order_relaxed);
    context.published.deEssGainReductionDb.store (strip.channelStrip.getDeEssReductionDb(), std::memory_order_relaxed);
}
