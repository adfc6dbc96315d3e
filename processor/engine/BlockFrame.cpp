// The block frame: the fixed order of every stage of one audio block; the delay core's sample
// loop is in RenderSamples.cpp. Stages of other concerns are single calls at their places (see
// the slot methods in the header).
#include "processor/engine/RenderEngine.h"
#include "processor/ProcessorStores.h"
#include "processor/Decibels.h"
#include "processor/NonFiniteGuard.h"
#include "processor/OutputMeters.h"
#include "processor/PeakMagnitude.h"
#include <cmath>

double RenderEngine::divisionToSeconds (int divisionIndex, double bpm)
{
    // Quarter notes per division: 1/32T .. 2 bars.
    static constexpr double qFactors[17] = { 1.0 / 12.0, 1.0 / 8.0, 3.0 / 16.0, 1.0 / 6.0, 1.0 / 4.0, 3.0 / 8.0,
                                             1.0 / 3.0,  1.0 / 2.0, 3.0 / 4.0,  2.0 / 3.0, 1.0,       3.0 / 2.0,
                                             4.0 / 3.0,  2.0,       3.0,        4.0,       8.0 };
    return 60.0 / juce::jmax (bpm, 1.0) * qFactors[juce::jlimit (0, 16, divisionIndex)];
}

void RenderEngine::process (juce::AudioBuffer<float>& buffer)
{
    const int total = buffer.getNumSamples();
    const int maxChunk = frame.preparedBlockSize > 0 ? frame.preparedBlockSize : total;

    if (total <= maxChunk)
    {
        renderPiece (buffer, 0);
        return;
    }

    // A block longer than prepared is rendered in pieces of the prepared size, so that no
    // per-block store is ever too short. Each piece goes through a buffer sized at preparation
    // (a view of 32 or more channels, as 16 channels with a sidechain need, would allocate its
    // channel list) and runs from its own position within the host block.
    const int channels = juce::jmin (buffer.getNumChannels(), frame.pieceChannelCapacity);

    for (int start = 0; start < total; start += maxChunk)
    {
        const int n = juce::jmin (maxChunk, total - start);
        frame.pieceBuffer.setSize (channels, n, false, false, true);

        for (int ch = 0; ch < channels; ++ch)
            frame.pieceBuffer.copyFrom (ch, 0, buffer, ch, start, n);

        renderPiece (frame.pieceBuffer, start);

        for (int ch = 0; ch < channels; ++ch)
            buffer.copyFrom (ch, start, frame.pieceBuffer, ch, 0, n);
    }
}

void RenderEngine::readHostPosition() noexcept
{
    if (auto* head = context.buses.getPlayHead())
    {
        if (auto pos = head->getPosition())
        {
            context.published.hostIsPlaying.store (pos->getIsPlaying(), std::memory_order_relaxed);

            if (auto bpm = pos->getBpm())
            {
                const bool valid = std::isfinite (*bpm) && *bpm > 1.0;
                context.published.hostBpmValid.store (valid, std::memory_order_relaxed);
                if (valid)
                    context.published.hostBpm.store ((float) *bpm, std::memory_order_relaxed);
            }
            else
            {
                context.published.hostBpmValid.store (false, std::memory_order_relaxed);
            }

            if (auto samples = pos->getTimeInSamples())
            {
                frame.hostTimeInSamplesValid.store (true, std::memory_order_relaxed);
                frame.hostTimeInSamples.store ((long long) *samples, std::memory_order_relaxed);
            }
            else
            {
                frame.hostTimeInSamplesValid.store (false, std::memory_order_relaxed);
            }

            return;
        }
    }

    context.published.hostIsPlaying.store (false, std::memory_order_relaxed);
    context.published.hostBpmValid.store (false, std::memory_order_relaxed);
    frame.hostTimeInSamplesValid.store (false, std::memory_order_relaxed);
}

int RenderEngine::computeDelayInterval (float tempo)
{
    const auto& p = readers.frame;
    double seconds = p.musicalTime() ? divisionToSeconds (p.noteDivision.index (16), tempo) : p.delayMs.get() / 1000.0;
    if (! std::isfinite (seconds))
        seconds = 0.5;
    seconds = juce::jlimit (0.001, 30.0, seconds);

    const int lineLength = delayStages.delayCore.getNumChannels() > 0 ? delayStages.delayCore.getLineLength() : 1;
    const int maxD = lineLength >= 3 ? lineLength - 1 : 1;
    int interval = (int) juce::jlimit<long long> (1, maxD, std::llround (seconds * frame.render.sampleRate));

    // While the delay-time knob is dragged the echoes keep the interval they had when it started.
    if (delayStages.delayTimeDragActive.load (std::memory_order_relaxed))
    {
        if (! frame.delayIntervalHeld)
        {
            frame.heldDelaySamples = frame.appliedDelaySamples >= 1 ? frame.appliedDelaySamples : interval;
            frame.delayIntervalHeld = true;
        }
        interval = juce::jmax (frame.heldDelaySamples, 1);
    }
    else
    {
        frame.delayIntervalHeld = false;
        frame.heldDelaySamples = -1;
    }

    return interval;
}

int RenderEngine::computePreDelaySamples (float tempo)
{
    const auto& p = readers.frame;
    const bool musicalTime = p.musicalTime();
    const bool altClock = p.preDelayAltClock.on();
    double seconds = 0.0;

    if (musicalTime != altClock)
    {
        const int d = p.preDelayDivision.index (17);
        seconds = d <= 0 ? 0.0 : divisionToSeconds (juce::jmin (d - 1, 16), tempo);
    }
    else
    {
        seconds = p.preDelayMs.get() / 1000.0;
    }

    return delayStages.preDelay.amountForSeconds (seconds);
}

//==============================================================================
void RenderEngine::renderPiece (juce::AudioBuffer<float>& buffer, int hostBlockOffset)
{
    // 1. Deferred default preset: once per host block, in processBlock.
    // 2.-4. Const-time flag and pad-reversal hand-off, pitch quality and pitch banks, pitch
    //       smoothing coefficient.
    beginPitchAndConstTime();

    // 5. Flush-to-zero and denormals-are-zero for the block, restored on every exit (33).
    juce::ScopedNoDenormals noDenormals;

    // 6.-8. Host play head (read in processBlock; this piece starts hostBlockOffset samples into
    //       the host block), bus buffers and empty blocks, input gain and input peaks.
    if (! beginBuffers (buffer, hostBlockOffset))
        return;

    // 9.-19. Per-channel stores, stage block values, gains and pitch smoothing.
    readBlockValues();

    // 20.-21. The block's copy of the matrix, tap shares, channel activity, gate shares.
    //     22. Decay and reverse swell: in the tap pattern (stage 16).
    computeMatrixShares();

    // 23.-30. Interval and published values, render position, pre-delay, wet-kill fade, output
    //         filter design, warp-safe crossfade, gate host lock, channel pitch bypass state.
    startCrossfades();

    // The pads of the block, with their times and gains, and the set-up of their pitch shifters.
    buildTapReads();
    beginTapPitchBlock();

    // 31. The samples.
    renderSamples();

    // 32. After the samples.
    endBlock();
}

void RenderEngine::beginPitchAndConstTime()
{
    // 2. Constant-time pitch: the const-time-off flag of the block and the pad-reversal hand-off.
    const bool constTimeOff = updateConstTimeState();
    frame.render.constTimeOff = constTimeOff;

    // 3. Pitch quality and the tap pitch banks on a const-time change.
    beginPitchBlock (constTimeOff, constTimeOff != pitch.lastConstTimeOff);
    pitch.lastConstTimeOff = constTimeOff;

    // 4. Pitch smoothing coefficient (20 ms one-pole).
    frame.render.sampleRate = context.published.currentSampleRate.load (std::memory_order_relaxed);
    frame.render.pitchSampleRate = frame.render.sampleRate > 1.0 ? frame.render.sampleRate : 1.0;
    frame.render.pitchSmoothingCoeff = frame.pitchSmoothingMemo ([] (double rate) { return 1.0 - std::exp (-1.0 / juce::jmax (0.02 * rate, 1.0)); },
                                                                 frame.render.pitchSampleRate);
}

bool RenderEngine::beginBuffers (juce::AudioBuffer<float>& buffer, int hostBlockOffset)
{
    frame.render.hostBlockOffset = hostBlockOffset;

    // 7. Bus buffers and empty blocks. Channel counts never exceed the buffer's.
    const int bufferChannels = buffer.getNumChannels();
    const int N = buffer.getNumSamples();
    const int outCh = juce::jmin (context.buses.getMainBusNumOutputChannels(), bufferChannels, kMaxChannels);
    const int inCh = juce::jmin (context.buses.getMainBusNumInputChannels(), bufferChannels);

    frame.render.buffer = &buffer;
    frame.render.outCh = outCh;
    frame.render.inCh = inCh;
    frame.render.numSamples = N;
    frame.render.sidechainStart = context.buses.getMainBusNumInputChannels();
    frame.render.sidechainChannels = 0;

    if (context.buses.getBusCount (true) >= 2)
        if (auto* sc = context.buses.getBus (true, 1); sc != nullptr && sc->isEnabled())
            frame.render.sidechainChannels = juce::jlimit (0, juce::jmax (0, bufferChannels - frame.render.sidechainStart),
                                                     sc->getNumberOfChannels());

    if (outCh < 1 || N < 1)
        return false;

    // The stores hold the channels prepared for. A host re-prepares on every layout change
    // (JUCE's VST3 and LV2 wrappers and the Standalone player hand over a buffer of the
    // prepared layout), so another count here is a host that broke that protocol; resizing the
    // stores would allocate on the audio thread, so such a block is silenced instead.
    if (outCh != delayStages.delayCore.getNumChannels())
    {
        for (int ch = 0; ch < outCh; ++ch)
            buffer.clear (ch, 0, N);
        return false;
    }

    if (inCh < 1)
    {
        for (int ch = 0; ch < outCh; ++ch)
            buffer.clear (ch, 0, N);
        return false;
    }

    // Non-finite input samples become silence before anything reads them: one NaN would stay
    // in its delay line for good (0 x NaN is NaN at any feedback). Finite samples are untouched.
    for (int i = 0; i < inCh; ++i)
        NonFiniteGuard::zeroSamples (buffer.getWritePointer (i), N);

    // 8. Input gain and input peaks (input channel ch mod inCh feeds output channel ch).
    frame.render.inGain = frame.inGainCache (dbToGainFloored, readers.frame.inGainDb.get());
    frame.render.inputPeaks.fill (0.0f);
    frame.render.meterSource = readers.dynamics.meterSource();

    // Only the input meter shows them.
    if (OutputMeters::sourceFromValue (frame.render.meterSource) == OutputMeters::Source::input)
        for (int ch = 0; ch < outCh; ++ch)
            frame.render.inputPeaks[(size_t) ch] = frame.render.inGain * peakMagnitude (buffer.getReadPointer (ch % inCh), N);

    return true;
}

void RenderEngine::readBlockValues()
{
    const auto& p = readers.frame;
    auto& buffer = *frame.render.buffer;
    const int outCh = frame.render.outCh;
    const int inCh = frame.render.inCh;
    const int N = frame.render.numSamples;

    // 9. Effect rings (sized at preparation for this count); feedback gate masks.
    ensureEffectRings (outCh);          // fxLines and chorusLines
    updateFeedbackGateLayout (outCh);   // masks when the layout changed

    // 10. Dynamics switches, dynamics fade and Epoxy block values.
    beginDynamicsBlock();

    // 11. Raw input copy for the main-bypass crossfade, while the bypass is on or fading.
    frame.render.mainBypassOn = readers.dynamics.mainBypassOn();
    frame.render.keepsRawInput = outputStages.mainBypass.readsRawInput (frame.render.mainBypassOn);

    if (frame.render.keepsRawInput)
    {
        const int copyChannels = juce::jmin (outCh, frame.scratchBufferA.getNumChannels());
        const int copySamples = juce::jmin (N, frame.scratchBufferA.getNumSamples());

        for (int ch = 0; ch < copyChannels; ++ch)
            frame.scratchBufferA.copyFrom (ch, 0, buffer, ch % inCh, 0, copySamples);
    }

    // 12. Delay-core block values.
    frame.render.feedback = p.feedback.get();
    frame.render.wetKill = p.wetKill.on();
    frame.render.dryKill = p.dryKill.on();
    frame.render.delayBypass = p.delayBypass.on();

    // 13. Channel-strip coefficients.
    beginChannelStripBlock();

    // 14. Feedback gate block values.
    beginFeedbackGateBlock();

    // 15. Block tempo, then modulation, tremolo, vibrato and chorus block values.
    {
        float tempo = p.bpmManual.get();
        if (p.syncToHost.on() && context.published.hostBpmValid.load (std::memory_order_relaxed))
            tempo = context.published.hostBpm.load (std::memory_order_relaxed);
        frame.render.tempo = tempo;
    }
    updateModulationBlock (frame.render.tempo);

    // 16. Taps, repeats, mix and crossfeed.
    frame.tapPattern = frame.tapPatternMemo (TapPattern::make, p.numTaps.get(), p.repeater.get(), p.decayEndDb.get(), p.reverse.on());
    frame.render.taps = frame.tapPattern.taps;
    frame.render.repeats = frame.tapPattern.repeats;
    frame.render.mix = juce::jlimit (0.0f, 1.0f, p.mix.get() * 0.01f);
    frame.render.crossfeed = juce::jlimit (0.0f, 1.0f, p.crossfeed.get() * 0.01f);

    // 17. Analog block values and filter design.
    beginAnalogBlock();

    // 18. Input and output gain; channel and tap gains.
    frame.render.outGain = frame.outGainCache (dbToGainFloored, p.outGainDb.get());
    context.growMatrixWithoutWaiting (outCh);
    // A gain is worked out again only when its dB value changed (a power per gain and block
    // otherwise).
    for (int ch = 0; ch < kMaxChannels; ++ch)
        frame.chGain[(size_t) ch] = frame.chGainCache[(size_t) ch] (dbToGainFloored, context.routing.chGainDb[ch].load (std::memory_order_relaxed));
    for (int t = 0; t < kMaxTaps; ++t)
        frame.tapGain[(size_t) t] = frame.tapGainCache[(size_t) t] (dbToGainFloored, context.routing.tapGainDb[t].load (std::memory_order_relaxed));

    // 19. Pitch ratios and channel pitch smoothing.
    updateChannelPitchSmoothing (N);
}

void RenderEngine::computeMatrixShares()
{
    // 20. The block's copy of the routing matrix, taken without waiting: a consistent copy when
    // one of a few tries sees no write overlap it. A thread that writes cells without pause would
    // overlap every try, block after block, so after those tries the block takes the cells as
    // they stand (each one whole) rather than keep an old copy: a pad switched on meanwhile is
    // heard at once.
    {
        constexpr int kConsistentCopyTries = 4;
        auto& matrix = context.routing.matrix;
        decltype (context.routing.matrix)::Copy staging;
        int rows = 0;
        bool copied = false;

        for (int attempt = 0; attempt < kConsistentCopyTries && ! copied; ++attempt)
            copied = matrix.tryCopy (staging, rows);

        if (! copied)
            matrix.copyAsTheyStand (staging, rows);

        frame.matrixCopyRows = juce::jmin (rows, kMaxChannels);
        for (int r = 0; r < frame.matrixCopyRows; ++r)
            frame.matrixCopy[(size_t) r] = staging[(size_t) r];
    }

    // 21. Tap shares and channel activity on the copy; feedback gate shares.
    const int outCh = frame.render.outCh;
    const int T = frame.tapPattern.taps;
    const int shareRows = juce::jmin (outCh, frame.matrixCopyRows);
    const bool singleTapGate = feedbackGateSingleTap();

    for (int t = 0; t < kMaxTaps; ++t)
    {
        int n = 0;
        for (int ch = 0; ch < shareRows; ++ch)
            if (frame.matrixCopy[(size_t) ch][(size_t) t] > 0.0f)
                ++n;
        frame.tapShare[(size_t) t] = n == 0 ? 0.0f : (singleTapGate ? 1.0f : 1.0f / (float) n);
    }

    for (int ch = 0; ch < kMaxChannels; ++ch)
    {
        bool active = false;
        if (ch < outCh && ch < frame.matrixCopyRows)
            for (int t = 0; t < T && ! active; ++t)
                active = frame.matrixCopy[(size_t) ch][(size_t) t] != 0.0f;
        frame.channelActive[(size_t) ch] = active;
    }

    computeFeedbackGateShares (shareRows);
}

void RenderEngine::startCrossfades()
{
    // 23. Delay interval, drag hold and published values.
    const int I = computeDelayInterval (frame.render.tempo);
    frame.render.interval = I;
    context.published.publishedDelaySamples.store (I, std::memory_order_relaxed);
    context.published.publishedTapCount.store (frame.tapPattern.taps, std::memory_order_relaxed);
    context.published.publishedBpm.store (frame.render.tempo, std::memory_order_relaxed);

    // 24. Render position base.
    frame.render.hostDriven = context.published.hostIsPlaying.load (std::memory_order_relaxed)
                        && frame.hostTimeInSamplesValid.load (std::memory_order_relaxed);
    frame.render.renderPositionBase = frame.render.hostDriven
                                    ? frame.hostTimeInSamples.load (std::memory_order_relaxed) + frame.render.hostBlockOffset
                                    : (long long) frame.renderSampleCounter;

    // 25. Pre-delay amount and its crossfade.
    frame.render.preDelaySamples = computePreDelaySamples (frame.render.tempo);
    delayStages.preDelay.beginBlock ({ frame.render.preDelaySamples });

    // 26. Wet-kill fade start.
    delayStages.wetKillFade.beginBlock ({ frame.render.wetKill });

    // 27. High- and low-pass redesign when needed.
    updateOutputFilterDesign();

    // 28. Warp-safe crossfade start when the interval changed.
    if (I != frame.appliedDelaySamples)
        startWarpFade (I);

    // 29. Feedback gate host synchronisation.
    syncFeedbackGateToHost();

    // 30. Channel pitch stage on a "DELAY_BP" change.
    updateChannelPitchBypassState (frame.render.delayBypass, frame.render.outCh);
}

void RenderEngine::buildTapReads()
{
    const auto& pattern = frame.tapPattern;
    const int I = frame.render.interval;
    const int T = pattern.taps;
    const long long L = delayStages.delayCore.getLineLength();
    const long long span = (long long) I * T;
    const bool reversalPending = context.routing.padReversalPending.load (std::memory_order_relaxed);
    const float bpm = context.published.publishedBpm.load (std::memory_order_relaxed);
    const float stepMs = 60000.0f / juce::jmax (bpm, 1.0f) * 0.0625f;
    const bool musicalOffsets = readers.frame.musicalTime() && stepMs > 0.0f;

    // Whole-sample reads when no modulation moves the read positions in this block; otherwise
    // a span read must stay the modulation's reach away from what the sub-block writes.
    const bool readsInPlace = modulationLeavesTapsInPlace();
    const int modReach = readsInPlace ? 0 : modulationReach();
    int spanLimit = kMaxSpan;
    bool anySpan = false;

    for (int ch = 0; ch < frame.render.outCh; ++ch)
    {
        int count = 0, bySample = 0, sounding = 0;

        if (ch < frame.matrixCopyRows)
        {
            float running = pattern.startGain;
            const float cg = ch < kMaxChannels ? frame.chGain[(size_t) ch] : 1.0f;

            for (int k = 1; k <= T; ++k, running *= pattern.stepGain)
            {
                const int t = k - 1;
                const float cell = frame.matrixCopy[(size_t) ch][(size_t) t];

                if (cell == 0.0f)
                    continue;

                auto& r = frame.tapReads[(size_t) ch][(size_t) count++];
                r.tap = t;
                r.offset = 0;

                if (! frame.render.constTimeOff)
                {
                    double offsetMs = context.routing.padOffsetMs[ch][t].load (std::memory_order_relaxed);
                    if (musicalOffsets && context.routing.padOffsetIsMusical[ch][t].load (std::memory_order_relaxed) != 0)
                        offsetMs = (double) stepMs * context.routing.padOffsetMusicalSteps[ch][t].load (std::memory_order_relaxed);
                    if (! std::isfinite (offsetMs))
                        offsetMs = 0.0;
                    offsetMs = juce::jlimit (-60000.0, 60000.0, offsetMs);
                    // Most pads have no offset: the rounding call is left for those that do.
                    if (offsetMs != 0.0)
                        r.offset = (int) std::llround (offsetMs * frame.render.sampleRate * 0.001);
                }

                const long long d = std::max<long long> ((long long) k * I + r.offset, 1);
                r.delay = (int) std::min<long long> (d, L);
                r.sounds = d < L - 1 && d <= span;
                r.reversed = frame.render.constTimeOff
                             && (reversalPending || context.routing.padModes[ch][t].load (std::memory_order_relaxed) == 1);
                r.gain = running * cg * cell * frame.tapGain[(size_t) t] * frame.tapShare[(size_t) t];
                r.ratio = (double) (context.routing.chPitchRatio[ch].load (std::memory_order_relaxed)
                                    * context.routing.tapPitchRatio[t].load (std::memory_order_relaxed));
                r.shifted = ! isUnshiftedRatio (r.ratio);

                // A Normal read without pitch of memory written before the sub-block is the same
                // whether it is made sample by sample or for a span at once; very short delays
                // stay per sample rather than cut the block into tiny pieces.
                r.bySpan = r.sounds && ! r.reversed && ! r.shifted && r.delay - modReach >= kMinSpanDelay
                           && r.delay + modReach < L - 1;   // a read pushed past the oldest sample wraps to the newest

                if (r.sounds)
                    ++sounding;

                if (r.bySpan)
                {
                    spanLimit = juce::jmin (spanLimit, r.delay - modReach);
                    anySpan = true;
                }
                else if (r.sounds)
                {
                    ++bySample;
                }
            }
        }

        frame.tapReadCount[(size_t) ch] = count;
        frame.sampleTapCount[(size_t) ch] = bySample;
        frame.soundingTapCount[(size_t) ch] = sounding;
    }

    // The repeats read stored tap sums one whole pattern (I x T samples) or more back.
    auto& loop = frame.sampleLoop;
    loop.span = (int) std::min<long long> (span, std::numeric_limits<int>::max());
    loop.repeatsBySpan = pattern.repeats >= 2 && loop.span >= kMinSpanDelay;
    if (loop.repeatsBySpan)
        spanLimit = juce::jmin (spanLimit, loop.span);

    loop.tapsBySpan = anySpan;
    loop.modulatedSpans = anySpan && ! readsInPlace;
    loop.spanLimit = spanLimit;
}

bool RenderEngine::modulationLeavesTapsInPlace() const noexcept
{
    return modulation.modLfo.leavesTapsInPlace() && modulation.vibLfo.leavesTapsInPlace();
}

int RenderEngine::modulationReach() const noexcept
{
    // The largest distance a modulated read can move toward the write index in this block
    // (both swings at full depth plus both centres), and the interpolation's next sample.
    const double reach = modulation.modLfo.getMaxDepthSamples() + modulation.modLfo.centreSamples() + modulation.vibLfo.getDepthSamples() + modulation.vibLfo.centreSamples();
    return std::isfinite (reach) && reach < 1.0e6 ? (int) std::ceil (std::abs (reach)) + 2 : 1 << 28;
}

void RenderEngine::endBlock()
{
    if (! frame.render.hostDriven)
        frame.renderSampleCounter += (uint64_t) frame.render.numSamples;

    publishChannelStripReduction();     // gate and de-esser reduction
    applyOutputFilters();               // high- and low-pass on the output
    applyEpoxyCompressor();             // Epoxy bus compressor
    applyUmbrellaOutputAndMeters();     // Umbrella limiter, output gain, main bypass, meters
}
