// Preparation for a sample rate and layout, and the trivial host calls of the same group.
#include "processor/PluginProcessor.h"
#include "processor/ParameterReads.h"
#include <algorithm>
#include <cmath>

void KorvaneDelayAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // Sample rate and channel count.
    const double fs = (sampleRate > 0.0 && std::isfinite (sampleRate)) ? sampleRate : 44100.0;
    currentSampleRate.store (fs, std::memory_order_relaxed);

    const auto layout = getBusesLayout();
    const int n = layout.outputBuses.isEmpty() ? 0 : layout.getMainOutputChannelSet().size();
    const int lines = juce::jmax (1, n);

    // Delay, repeat and pre-delay lines of 30 s, silent.
    const int lineLength = (int) std::ceil (fs * 30.0);
    delayCore.prepare (lines, lineLength);
    preDelay.prepare (lines, lineLength);

    prepareOutputFilters();     // high/low-pass filters and their design cache
    prepareEpoxy();             // linked compressor envelopes

    // Pitch values of the audio thread follow the stored pitch parameters.
    for (int ch = 0; ch < kMaxChannels; ++ch)
    {
        chPitchSemisAtomic[ch].exchange (0.0f);
        chPitchRatio[ch].exchange (1.0f);
    }
    for (int t = 0; t < kMaxTaps; ++t)
    {
        tapPitchSemisAtomic[t].exchange (0.0f);
        tapPitchRatio[t].exchange (1.0f);
    }
    for (int ch = 0; ch < kMaxChannels; ++ch)
    {
        const float semis = chPitchSemis[ch].load (std::memory_order_relaxed);
        chPitchSemisAtomic[ch].exchange (semis);
        chPitchRatio[ch].exchange (std::exp2 (semis * 0.083333336f));
    }
    for (int t = 0; t < kMaxTaps; ++t)
    {
        const float semis = tapPitchSemis[t].load (std::memory_order_relaxed);
        tapPitchSemisAtomic[t].exchange (semis);
        tapPitchRatio[t].exchange (std::exp2 (semis * 0.083333336f));
    }

    renderSampleCounter = 0;
    lastConstTimeOff = false;

    preparePitchShifters();     // grain and vocoder states, channel pitch rings and smoothing

    // First-run default preset, only when no state was restored before.
    if (! defaultPresetChecked && ! stateRestored)
    {
        defaultPresetChecked = true;
        defaultPresetLoadPending = true;
        defaultPresetCountdown = 2;
        defaultPresetLoader.schedule();
    }

    ensureMatrixSize (n, kMaxTaps);

    render.buffer = nullptr;
    updateFeedbackGateLayout (n);   // feedback gate masks, counters and host state

    prepareChannelStrip();      // gate, EQ and de-esser rest state

    matrixInitApplied = true;

    // Interval and pre-delay crossfades start from "nothing applied yet".
    appliedDelaySamples = warpFadeFromSamples = -1;
    warpFadeRemaining = warpFadeLength = 0;
    delayIntervalHeld = false;
    heldDelaySamples = -1;
    preDelay.resetCrossfade();

    wetKillFade.prepare (ParameterReads::isOn (frameParams.wetKill, false));

    prepareAnalogStage();       // analog channels and their design cache
    prepareModulation();        // modulation phase and depth
    ensureEffectRings (n);      // sized here so the first block allocates nothing

    preparedBlockSize = juce::jmax (1, samplesPerBlock);
    scratchBufferA.setSize (juce::jmax (1, getTotalNumOutputChannels()), preparedBlockSize, false, false, true);

    // Room for every channel a host buffer can carry (16 main channels and a 16-channel
    // sidechain), so that a longer host block is cut into pieces without allocating.
    pieceChannelCapacity = juce::jmax (2 * kMaxChannels, getTotalNumInputChannels(), getTotalNumOutputChannels());
    pieceBuffer.setSize (pieceChannelCapacity, preparedBlockSize, false, false, true);

    prepareOutputStage();       // main-bypass and dynamics fades; sizes the compressor's dry copy for the block
}

void KorvaneDelayAudioProcessor::releaseResources() {}

double KorvaneDelayAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

void KorvaneDelayAudioProcessor::clearDelayBuffers()
{
    delayCore.clearAll();
    preDelay.clear();
    // The short effect rings are cleared outright.
    for (auto* rings : { &fxLines, &chorusLines })
        for (auto& ring : *rings)
            ring.clear();
    std::fill (fxLineWritePos.begin(), fxLineWritePos.end(), 0);
    std::fill (chorusLineWritePos.begin(), chorusLineWritePos.end(), 0);
}
