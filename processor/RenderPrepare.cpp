// Preparation for a sample rate and layout, and the trivial host calls of the same group.
#include "processor/PluginProcessor.h"
#include "processor/ParameterReads.h"
#include <algorithm>
#include <cmath>

void KorvaneDelayAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // Sample rate and channel count.
    const double fs = (sampleRate > 0.0 && std::isfinite (sampleRate)) ? sampleRate : 44100.0;
    published.currentSampleRate.store (fs, std::memory_order_relaxed);

    const auto layout = getBusesLayout();
    const int n = layout.outputBuses.isEmpty() ? 0 : layout.getMainOutputChannelSet().size();
    const int lines = juce::jmax (1, n);

    // Delay, repeat and pre-delay lines of 30 s, silent.
    const int lineLength = (int) std::ceil (fs * 30.0);
    engine.delayCore.prepare (lines, lineLength);
    engine.preDelay.prepare (lines, lineLength);

    prepareOutputFilters();     // high/low-pass filters and their design cache
    prepareEpoxy();             // linked compressor envelopes

    // Pitch values of the audio thread follow the stored pitch parameters.
    for (int ch = 0; ch < kMaxChannels; ++ch)
    {
        routing.chPitchSemisAtomic[ch].exchange (0.0f);
        routing.chPitchRatio[ch].exchange (1.0f);
    }
    for (int t = 0; t < kMaxTaps; ++t)
    {
        routing.tapPitchSemisAtomic[t].exchange (0.0f);
        routing.tapPitchRatio[t].exchange (1.0f);
    }
    for (int ch = 0; ch < kMaxChannels; ++ch)
    {
        const float semis = routing.chPitchSemis[ch].load (std::memory_order_relaxed);
        routing.chPitchSemisAtomic[ch].exchange (semis);
        routing.chPitchRatio[ch].exchange (std::exp2 (semis * 0.083333336f));
    }
    for (int t = 0; t < kMaxTaps; ++t)
    {
        const float semis = routing.tapPitchSemis[t].load (std::memory_order_relaxed);
        routing.tapPitchSemisAtomic[t].exchange (semis);
        routing.tapPitchRatio[t].exchange (std::exp2 (semis * 0.083333336f));
    }

    frame.renderSampleCounter = 0;
    pitch.lastConstTimeOff = false;

    preparePitchShifters();     // grain and vocoder states, channel pitch rings and smoothing

    // First-run default preset, only when no state was restored before.
    if (! stateKeeping.defaultPresetChecked && ! stateKeeping.stateRestored)
    {
        stateKeeping.defaultPresetChecked = true;
        stateKeeping.defaultPresetLoadPending = true;
        stateKeeping.defaultPresetCountdown = 2;
        stateKeeping.defaultPresetLoader.schedule();
    }

    ensureMatrixSize (n, kMaxTaps);

    frame.render.buffer = nullptr;
    updateFeedbackGateLayout (n);   // feedback gate masks, counters and host state

    prepareChannelStrip();      // gate, EQ and de-esser rest state

    stateKeeping.matrixInitApplied = true;

    // Interval and pre-delay crossfades start from "nothing applied yet".
    frame.appliedDelaySamples = frame.warpFadeFromSamples = -1;
    frame.warpFadeRemaining = frame.warpFadeLength = 0;
    frame.warpFadeFromWeight = 1.0f;
    frame.warpEarlierCount = 0;
    frame.delayIntervalHeld = false;
    frame.heldDelaySamples = -1;
    engine.preDelay.reset();

    engine.wetKillFade.prepare (ParameterReads::isOn (params.frameParams.wetKill, false));

    prepareAnalogStage();       // analog channels and their design cache
    prepareModulation();        // modulation phase and depth
    ensureEffectRings (n);      // sized here so the first block allocates nothing

    frame.preparedBlockSize = juce::jmax (1, samplesPerBlock);
    frame.scratchBufferA.setSize (juce::jmax (1, getTotalNumOutputChannels()), frame.preparedBlockSize, false, false, true);

    // Room for every channel a host buffer can carry (16 main channels and a 16-channel
    // sidechain), so that a longer host block is cut into pieces without allocating.
    frame.pieceChannelCapacity = juce::jmax (2 * kMaxChannels, getTotalNumInputChannels(), getTotalNumOutputChannels());
    frame.pieceBuffer.setSize (frame.pieceChannelCapacity, frame.preparedBlockSize, false, false, true);

    prepareOutputStage();       // main-bypass and dynamics fades; sizes the compressor's dry copy for the block
}

void KorvaneDelayAudioProcessor::releaseResources() {}

double KorvaneDelayAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

void KorvaneDelayAudioProcessor::clearDelayBuffers()
{
    engine.delayCore.reset();
    engine.preDelay.clearMemory();
    // The short effect rings are cleared outright.
    for (auto* rings : { &modulation.fxLines, &modulation.chorusLines })
        for (auto& ring : *rings)
            ring.clear();
    std::fill (modulation.fxLineWritePos.begin(), modulation.fxLineWritePos.end(), 0);
    std::fill (modulation.chorusLineWritePos.begin(), modulation.chorusLineWritePos.end(), 0);
}
