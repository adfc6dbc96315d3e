// Preparation of the render for a sample rate, a layout and a block size.
#include "processor/engine/RenderEngine.h"
#include <algorithm>
#include <cmath>

RenderEngine::RenderEngine (RenderContext renderContext)
    : context (std::move (renderContext)), readers (context.parameters)
{
}

void RenderEngine::prepare (double fs, int n, int samplesPerBlock)
{
    stageSpec = { fs, juce::jmax (1, samplesPerBlock), n };

    // Delay, repeat and pre-delay lines of 30 s, silent; one pair even without an output bus.
    const StageSpec lineSpec { fs, stageSpec.maximumBlockSize, juce::jmax (1, n) };
    delayStages.delayCore.prepare (lineSpec);
    delayStages.preDelay.prepare (lineSpec);

    prepareOutputFilters();     // high/low-pass filters and their design cache
    prepareEpoxy();             // linked compressor envelopes

    frame.renderSampleCounter = 0;
    pitch.lastConstTimeOff = false;

    preparePitchShifters (fs, n);   // grain and vocoder states, channel pitch rings and smoothing

    frame.render.buffer = nullptr;
    delayStages.feedbackGate.prepare (stageSpec);
    updateFeedbackGateLayout (n);   // feedback gate masks, counters and host state

    prepareChannelStrip();      // gate, EQ and de-esser rest state

    // Interval and pre-delay crossfades start from "nothing applied yet".
    frame.appliedDelaySamples = frame.warpFadeFromSamples = -1;
    frame.warpFadeRemaining = frame.warpFadeLength = 0;
    frame.warpFadeFromWeight = 1.0f;
    frame.warpEarlierCount = 0;
    frame.delayIntervalHeld = false;
    frame.heldDelaySamples = -1;
    delayStages.preDelay.reset();

    delayStages.wetKillFade.prepare (stageSpec);
    delayStages.wetKillFade.startAt (readers.frame.wetKill.on());

    prepareAnalogStage();       // analog channels and their design cache
    prepareModulation();        // modulation phase and depth
    ensureEffectRings (n);      // sized here so the first block allocates nothing

    frame.preparedBlockSize = juce::jmax (1, samplesPerBlock);
    frame.scratchBufferA.setSize (juce::jmax (1, context.buses.getTotalNumOutputChannels()), frame.preparedBlockSize, false, false, true);

    // Room for every channel a host buffer can carry (16 main channels and a 16-channel
    // sidechain), so that a longer host block is cut into pieces without allocating.
    frame.pieceChannelCapacity = juce::jmax (2 * kMaxChannels, context.buses.getTotalNumInputChannels(), context.buses.getTotalNumOutputChannels());
    frame.pieceBuffer.setSize (frame.pieceChannelCapacity, frame.preparedBlockSize, false, false, true);

    prepareOutputStage();       // main-bypass and dynamics fades; sizes the compressor's dry copy for the block
}

void RenderEngine::clearDelayBuffers()
{
    delayStages.delayCore.reset();
    delayStages.preDelay.clearMemory();
    // The short effect rings are cleared outright.
    for (auto* rings : { &modulation.fxLines, &modulation.chorusLines })
        for (auto& ring : *rings)
            ring.clear();
    std::fill (modulation.fxLineWritePos.begin(), modulation.fxLineWritePos.end(), 0);
    std::fill (modulation.chorusLineWritePos.begin(), modulation.chorusLineWritePos.end(), 0);
}
