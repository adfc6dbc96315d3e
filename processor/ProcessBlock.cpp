// The block frame: the fixed order of every stage of one audio block, and the delay core's
// per-sample path. Stages of other concerns are single calls at their places (see the slot
// methods in the header).
#include "processor/PluginProcessor.h"
#include "processor/CrossfeedStage.h"
#include "processor/NonFiniteGuard.h"
#include <cmath>

namespace
{
/** Raw value of a parameter, or a fallback when the ID is missing. The lookup does not allocate. */
float rawOr (juce::AudioProcessorValueTreeState& state, const char* id, float fallback) noexcept
{
    auto* p = state.getRawParameterValue (id);
    return p != nullptr ? p->load (std::memory_order_relaxed) : fallback;
}

float dbToGain (float db) noexcept
{
    return db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f);
}
} // namespace

double KorvaneDelayAudioProcessor::divisionToSeconds (int divisionIndex, double bpm)
{
    // Quarter notes per division: 1/32T .. 2 bars.
    static constexpr double qFactors[17] = { 1.0 / 12.0, 1.0 / 8.0, 3.0 / 16.0, 1.0 / 6.0, 1.0 / 4.0, 3.0 / 8.0,
                                             1.0 / 3.0,  1.0 / 2.0, 3.0 / 4.0,  2.0 / 3.0, 1.0,       3.0 / 2.0,
                                             4.0 / 3.0,  2.0,       3.0,        4.0,       8.0 };
    return 60.0 / juce::jmax (bpm, 1.0) * qFactors[juce::jlimit (0, 16, divisionIndex)];
}

void KorvaneDelayAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Once per host block, however the block is cut below: the default-preset countdown counts
    // the host's blocks, and the play head describes the block's first sample.
    runDeferredDefaultPreset();
    readHostPosition();

    const int total = buffer.getNumSamples();
    const int maxChunk = preparedBlockSize > 0 ? preparedBlockSize : total;

    if (total <= maxChunk)
    {
        renderBlock (buffer, 0);
        return;
    }

    // A block longer than prepared is rendered in pieces of the prepared size, so that no
    // per-block store is ever too short. Each piece goes through a buffer sized at preparation
    // (a view of 32 or more channels, as 16 channels with a sidechain need, would allocate its
    // channel list) and runs from its own position within the host block.
    const int channels = juce::jmin (buffer.getNumChannels(), pieceChannelCapacity);

    for (int start = 0; start < total; start += maxChunk)
    {
        const int n = juce::jmin (maxChunk, total - start);
        pieceBuffer.setSize (channels, n, false, false, true);

        for (int ch = 0; ch < channels; ++ch)
            pieceBuffer.copyFrom (ch, 0, buffer, ch, start, n);

        renderBlock (pieceBuffer, start);

        for (int ch = 0; ch < channels; ++ch)
            buffer.copyFrom (ch, start, pieceBuffer, ch, 0, n);
    }
}

void KorvaneDelayAudioProcessor::runDeferredDefaultPreset() noexcept
{
    if (! defaultPresetLoadPending)
        return;

    const int before = defaultPresetCountdown--;

    if (before <= 1)
    {
        defaultPresetLoadPending = false;
        defaultPresetLoader.requestApply();   // the message thread reads nothing more from us
    }
}

void KorvaneDelayAudioProcessor::readHostPosition() noexcept
{
    if (auto* head = getPlayHead())
    {
        if (auto pos = head->getPosition())
        {
            hostIsPlaying.store (pos->getIsPlaying(), std::memory_order_relaxed);

            if (auto bpm = pos->getBpm())
            {
                const bool valid = std::isfinite (*bpm) && *bpm > 1.0;
                hostBpmValid.store (valid, std::memory_order_relaxed);
                if (valid)
                    hostBpm.store ((float) *bpm, std::memory_order_relaxed);
            }
            else
            {
                hostBpmValid.store (false, std::memory_order_relaxed);
            }

            if (auto samples = pos->getTimeInSamples())
            {
                hostTimeInSamplesValid.store (true, std::memory_order_relaxed);
                hostTimeInSamples.store ((long long) *samples, std::memory_order_relaxed);
            }
            else
            {
                hostTimeInSamplesValid.store (false, std::memory_order_relaxed);
            }

            return;
        }
    }

    hostIsPlaying.store (false, std::memory_order_relaxed);
    hostBpmValid.store (false, std::memory_order_relaxed);
    hostTimeInSamplesValid.store (false, std::memory_order_relaxed);
}

void KorvaneDelayAudioProcessor::ensureChannelStores (int outCh)
{
    if (delayCore.getNumChannels() == outCh && preDelay.getNumRings() == outCh)
        return;

    // A new channel count loses all delay memory (the only allocation a running block makes).
    if (delayCore.getNumChannels() == 0)
    {
        const int lineLength = (int) std::ceil (currentSampleRate.load (std::memory_order_relaxed) * 30.0);
        delayCore.prepare (outCh, lineLength);
        preDelay.prepare (outCh, lineLength);
    }
    else
    {
        delayCore.setNumChannels (outCh);
        preDelay.prepare (outCh, delayCore.getLineLength());
        preDelay.resetCrossfade();
    }

    resizeOutputFilters (outCh);
}

int KorvaneDelayAudioProcessor::computeDelayInterval (float tempo)
{
    const int timeMode = (int) rawOr (apvts, "TIME_MODE", 0.0f);
    double seconds = timeMode != 0 ? divisionToSeconds ((int) rawOr (apvts, "NOTE_DIVISION", 8.0f), tempo)
                                   : rawOr (apvts, "DELAY_MS", 500.0f) / 1000.0;
    if (! std::isfinite (seconds))
        seconds = 0.5;
    seconds = juce::jlimit (0.001, 30.0, seconds);

    const int lineLength = delayCore.getNumChannels() > 0 ? delayCore.getLineLength() : 1;
    const int maxD = lineLength >= 3 ? lineLength - 1 : 1;
    int interval = (int) juce::jlimit<long long> (1, maxD, std::llround (seconds * render.sampleRate));

    // While the delay-time knob is dragged the echoes keep the interval they had when it started.
    if (delayTimeDragActive.load (std::memory_order_relaxed))
    {
        if (! delayIntervalHeld)
        {
            heldDelaySamples = appliedDelaySamples >= 1 ? appliedDelaySamples : interval;
            delayIntervalHeld = true;
        }
        interval = juce::jmax (heldDelaySamples, 1);
    }
    else
    {
        delayIntervalHeld = false;
        heldDelaySamples = -1;
    }

    return interval;
}

int KorvaneDelayAudioProcessor::computePreDelaySamples (float tempo)
{
    const bool musicalTime = (int) rawOr (apvts, "TIME_MODE", 0.0f) != 0;
    const bool altClock = rawOr (apvts, "PREDELAY_ALT_CLOCK", 0.0f) > 0.5f;
    double seconds = 0.0;

    if (musicalTime != altClock)
    {
        const int d = (int) rawOr (apvts, "PREDELAY_DIV", 0.0f);
        seconds = d <= 0 ? 0.0 : divisionToSeconds (juce::jmin (d - 1, 16), tempo);
    }
    else
    {
        seconds = rawOr (apvts, "PREDELAY_MS", 0.0f) / 1000.0;
    }

    return preDelay.amountForSeconds (seconds, render.sampleRate);
}

void KorvaneDelayAudioProcessor::buildTapReads (const TapPattern& pattern,
                                                const std::array<float, kMaxChannels>& chGain,
                                                const std::array<float, kMaxTaps>& tapGain)
{
    const int I = render.interval;
    const int T = pattern.taps;
    const long long L = delayCore.getLineLength();
    const long long span = (long long) I * T;
    const bool reversalPending = padReversalPending.load (std::memory_order_relaxed);
    const float bpm = publishedBpm.load (std::memory_order_relaxed);
    const float stepMs = 60000.0f / juce::jmax (bpm, 1.0f) * 0.0625f;
    const bool musicalOffsets = rawOr (apvts, "TIME_MODE", 0.0f) > 0.5f && stepMs > 0.0f;

    for (int ch = 0; ch < render.outCh; ++ch)
    {
        int count = 0;

        if (ch < matrixCopyRows)
        {
            float running = pattern.startGain;
            const float cg = ch < kMaxChannels ? chGain[(size_t) ch] : 1.0f;

            for (int k = 1; k <= T; ++k, running *= pattern.stepGain)
            {
                const int t = k - 1;
                const float cell = matrixCopy[(size_t) ch][(size_t) t];

                if (cell == 0.0f)
                    continue;

                auto& r = tapReads[(size_t) ch][(size_t) count++];
                r.tap = t;
                r.offset = 0;

                if (! render.constTimeOff)
                {
                    double offsetMs = padOffsetMs[ch][t].load (std::memory_order_relaxed);
                    if (musicalOffsets && padOffsetIsMusical[ch][t].load (std::memory_order_relaxed) != 0)
                        offsetMs = (double) stepMs * padOffsetMusicalSteps[ch][t].load (std::memory_order_relaxed);
                    if (! std::isfinite (offsetMs))
                        offsetMs = 0.0;
                    offsetMs = juce::jlimit (-60000.0, 60000.0, offsetMs);
                    r.offset = (int) std::llround (offsetMs * render.sampleRate * 0.001);
                }

                const long long d = std::max<long long> ((long long) k * I + r.offset, 1);
                r.delay = (int) std::min<long long> (d, L);
                r.sounds = d < L - 1 && d <= span;
                r.reversed = render.constTimeOff
                             && (reversalPending || padModes[ch][t].load (std::memory_order_relaxed) == 1);
                r.gain = running * cg * cell * tapGain[(size_t) t] * tapShare[(size_t) t];
                r.ratio = (double) (chPitchRatio[ch].load (std::memory_order_relaxed)
                                    * tapPitchRatio[t].load (std::memory_order_relaxed));
            }
        }

        tapReadCount[(size_t) ch] = count;
    }
}

float KorvaneDelayAudioProcessor::renderTaps (int ch, int w, int phase, double modOffset)
{
    const int L = delayCore.getLineLength();
    const int I = render.interval;
    const int P = render.preDelaySamples;
    float sum = 0.0f;

    for (int i = 0, n = tapReadCount[(size_t) ch]; i < n; ++i)
    {
        const auto& r = tapReads[(size_t) ch][(size_t) i];

        if (! r.sounds)
            continue;

        const bool shifted = std::abs (r.ratio - 1.0) >= 1.0e-6;
        float s = 0.0f;

        if (r.reversed)
        {
            // Each interval of the render position plays one recorded interval backwards.
            const double lo = (double) r.tap * I + P;
            const double hi = (double) (r.tap + 2) * I + P;
            const double d = juce::jlimit (lo, hi, lo + 2.0 * phase - modOffset);

            if (d < L - 2)
            {
                double position = std::fmod ((double) (w + L) - d, (double) L);
                if (position < 0.0)
                    position += L;

                s = delayCore.readCubic (ch, w, position);

                const double e = juce::jmax (render.sampleRate * 0.002, 1.0);
                const double fade = juce::jmin (juce::jlimit (0.0, 1.0, phase / e),
                                                juce::jlimit (0.0, 1.0, (I - phase) / e));
                s *= (float) fade;

                if (shifted)
                    s = shiftReversedTap (ch, r.tap, s, r.ratio);
            }
        }
        else
        {
            double position = (double) (w + L) - r.delay + modOffset;
            if (position < 0.0)
                position += L;
            else if (position >= L)
                position -= L;

            s = shifted ? pitchShiftTapRead (ch, r.tap, position, r.delay, r.ratio)
                        : delayCore.readLinear (ch, w, position);
        }

        sum += s * r.gain;
    }

    return sum;
}

float KorvaneDelayAudioProcessor::renderTapsCrossfade (int ch, int w, float t)
{
    // While the interval changes, every tap is read at the old and at the new interval and the
    // two sums are crossfaded (no interpolation, modulation or pitch on this short path).
    const int L = delayCore.getLineLength();
    const long long from = juce::jmin (L - 1, warpFadeFromSamples);
    const long long oldSpan = from * render.taps;
    float oldSum = 0.0f, newSum = 0.0f;

    for (int i = 0, n = tapReadCount[(size_t) ch]; i < n; ++i)
    {
        const auto& r = tapReads[(size_t) ch][(size_t) i];
        const long long dOld = std::max<long long> ((long long) (r.tap + 1) * from + r.offset, 1);

        if (dOld < L - 1 && dOld <= oldSpan)
            oldSum += delayCore.readBack (ch, w, (int) dOld) * r.gain;

        if (r.sounds)
            newSum += delayCore.readBack (ch, w, r.delay) * r.gain;
    }

    return t * newSum + (1.0f - t) * oldSum;
}

void KorvaneDelayAudioProcessor::renderBlock (juce::AudioBuffer<float>& buffer, int hostBlockOffset)
{
    // 1. Deferred default preset: once per host block, in processBlock.

    // 2. Constant-time pitch: the const-time-off flag of the block and the pad-reversal hand-off.
    const bool constTimeOff = updateConstTimeState();
    render.constTimeOff = constTimeOff;

    // 3. Pitch quality and the tap pitch banks on a const-time change.
    beginPitchBlock (constTimeOff, constTimeOff != lastConstTimeOff);
    lastConstTimeOff = constTimeOff;

    // 4. Pitch smoothing coefficient (20 ms one-pole).
    render.sampleRate = currentSampleRate.load (std::memory_order_relaxed);
    render.pitchSampleRate = render.sampleRate > 1.0 ? render.sampleRate : 1.0;
    render.pitchSmoothingCoeff = 1.0 - std::exp (-1.0 / juce::jmax (0.02 * render.pitchSampleRate, 1.0));

    // 5. Flush-to-zero and denormals-are-zero for the block, restored on every exit.
    juce::ScopedNoDenormals noDenormals;

    // 6. Host play head: read once per host block, in processBlock; this piece starts
    //    hostBlockOffset samples into the host block.
    render.hostBlockOffset = hostBlockOffset;

    // 7. Bus buffers and empty blocks. Channel counts never exceed the buffer's.
    const int bufferChannels = buffer.getNumChannels();
    const int N = buffer.getNumSamples();
    const int outCh = juce::jmin (getMainBusNumOutputChannels(), bufferChannels, kMaxChannels);
    const int inCh = juce::jmin (getMainBusNumInputChannels(), bufferChannels);

    render.buffer = &buffer;
    render.outCh = outCh;
    render.inCh = inCh;
    render.numSamples = N;
    render.sidechainStart = getMainBusNumInputChannels();
    render.sidechainChannels = 0;

    if (getBusCount (true) >= 2)
        if (auto* sc = getBus (true, 1); sc != nullptr && sc->isEnabled())
            render.sidechainChannels = juce::jlimit (0, juce::jmax (0, bufferChannels - render.sidechainStart),
                                                     sc->getNumberOfChannels());

    if (outCh < 1 || N < 1)
        return;

    if (inCh < 1)
    {
        for (int ch = 0; ch < outCh; ++ch)
            buffer.clear (ch, 0, N);
        return;
    }

    // Non-finite input samples become silence before anything reads them: one NaN would stay
    // in its delay line for good (0 x NaN is NaN at any feedback). Finite samples are untouched.
    for (int i = 0; i < inCh; ++i)
        NonFiniteGuard::zeroSamples (buffer.getWritePointer (i), N);

    // 8. Input gain and input peaks (input channel ch mod inCh feeds output channel ch).
    const float inGain = dbToGain (rawOr (apvts, "IN_GAIN_DB", 0.0f));
    render.inGain = inGain;
    render.inputPeaks.fill (0.0f);

    for (int ch = 0; ch < outCh; ++ch)
        render.inputPeaks[(size_t) ch] = inGain * buffer.getMagnitude (ch % inCh, 0, N);

    // 9. Per-channel stores on a channel-count change; effect rings; feedback gate masks.
    ensureChannelStores (outCh);
    ensureEffectRings (outCh);          // fxLines and chorusLines
    updateFeedbackGateLayout (outCh);   // masks when the layout changed

    // 10. Dynamics switches, dynamics fade and Epoxy block values.
    beginDynamicsBlock();

    // 11. Raw input copy for the main-bypass crossfade.
    {
        const int copyChannels = juce::jmin (outCh, scratchBufferA.getNumChannels());
        const int copySamples = juce::jmin (N, scratchBufferA.getNumSamples());

        for (int ch = 0; ch < copyChannels; ++ch)
            scratchBufferA.copyFrom (ch, 0, buffer, ch % inCh, 0, copySamples);
    }

    // 12. Delay-core block values.
    render.feedback = rawOr (apvts, "FEEDBACK", 0.0f);
    render.wetKill = rawOr (apvts, "WETKILL", 0.0f) > 0.5f;
    render.dryKill = rawOr (apvts, "DRYKILL", 0.0f) > 0.5f;
    render.delayBypass = delayBpParam != nullptr && delayBpParam->load (std::memory_order_relaxed) > 0.5f;

    // 13. Channel-strip coefficients.
    beginChannelStripBlock();

    // 14. Feedback gate block values.
    beginFeedbackGateBlock();

    // 15. Block tempo, then modulation, tremolo, vibrato and chorus block values.
    {
        float tempo = rawOr (apvts, "BPM_MANUAL", 120.0f);
        if (rawOr (apvts, "SYNC_TO_HOST", 0.0f) > 0.5f && hostBpmValid.load (std::memory_order_relaxed))
            tempo = hostBpm.load (std::memory_order_relaxed);
        render.tempo = tempo;
    }
    updateModulationBlock (render.tempo);

    // 16. Taps, repeats, mix and crossfeed.
    const auto pattern = TapPattern::make (rawOr (apvts, "NUM_TAPS", 2.0f), rawOr (apvts, "REPEATER", 2.0f),
                                           rawOr (apvts, "DECAY_END_DB", -24.0f), rawOr (apvts, "REVERSE", 0.0f) > 0.5f);
    render.taps = pattern.taps;
    render.repeats = pattern.repeats;
    render.mix = juce::jlimit (0.0f, 1.0f, rawOr (apvts, "MIX", 100.0f) * 0.01f);
    render.crossfeed = juce::jlimit (0.0f, 1.0f, rawOr (apvts, "CROSSFEED", 100.0f) * 0.01f);

    // 17. Analog block values and filter design.
    beginAnalogBlock();

    // 18. Input and output gain; channel and tap gains.
    render.outGain = dbToGain (rawOr (apvts, "OUT_GAIN_DB", 0.0f));
    ensureMatrixSize (outCh, kMaxTaps);
    std::array<float, kMaxChannels> chGain {};
    std::array<float, kMaxTaps> tapGain {};
    for (int ch = 0; ch < kMaxChannels; ++ch)
        chGain[(size_t) ch] = dbToGain (chGainDb[ch].load (std::memory_order_relaxed));
    for (int t = 0; t < kMaxTaps; ++t)
        tapGain[(size_t) t] = dbToGain (tapGainDb[t].load (std::memory_order_relaxed));

    // 19. Pitch ratios and channel pitch smoothing.
    updateChannelPitchSmoothing (N);

    // 20. The block's copy of the routing matrix.
    {
        const juce::ScopedLock sl (matrixLock);
        matrixCopyRows = juce::jmin ((int) matrix.size(), kMaxChannels);
        for (int r = 0; r < matrixCopyRows; ++r)
            matrixCopy[(size_t) r] = matrix[(size_t) r];
    }

    // 21. Tap shares and channel activity on the copy; feedback gate shares.
    const int T = pattern.taps;
    const int shareRows = juce::jmin (outCh, matrixCopyRows);
    const bool singleTapGate = feedbackGateSingleTap();

    for (int t = 0; t < kMaxTaps; ++t)
    {
        int n = 0;
        for (int ch = 0; ch < shareRows; ++ch)
            if (matrixCopy[(size_t) ch][(size_t) t] > 0.0f)
                ++n;
        tapShare[(size_t) t] = n == 0 ? 0.0f : (singleTapGate ? 1.0f : 1.0f / (float) n);
    }

    for (int ch = 0; ch < kMaxChannels; ++ch)
    {
        bool active = false;
        if (ch < outCh && ch < matrixCopyRows)
            for (int t = 0; t < T && ! active; ++t)
                active = matrixCopy[(size_t) ch][(size_t) t] != 0.0f;
        channelActive[(size_t) ch] = active;
    }

    computeFeedbackGateShares (shareRows);

    // 22. Decay and reverse swell: in the tap pattern (stage 16).

    // 23. Delay interval, drag hold and published values.
    const int I = computeDelayInterval (render.tempo);
    render.interval = I;
    publishedDelaySamples.store (I, std::memory_order_relaxed);
    publishedTapCount.store (T, std::memory_order_relaxed);
    publishedBpm.store (render.tempo, std::memory_order_relaxed);

    // 24. Render position base.
    render.hostDriven = hostIsPlaying.load (std::memory_order_relaxed)
                        && hostTimeInSamplesValid.load (std::memory_order_relaxed);
    render.renderPositionBase = render.hostDriven ? hostTimeInSamples.load (std::memory_order_relaxed) + hostBlockOffset
                                                  : (long long) renderSampleCounter;

    // 25. Pre-delay amount and its crossfade.
    render.preDelaySamples = computePreDelaySamples (render.tempo);
    preDelay.beginBlock (render.preDelaySamples, render.sampleRate);

    // 26. Wet-kill fade start.
    wetKillFade.beginBlock (render.wetKill, render.sampleRate);

    // 27. High- and low-pass redesign when needed.
    updateOutputFilterDesign();

    // 28. Warp-safe crossfade start when the interval changed.
    if (I != appliedDelaySamples)
    {
        warpFadeFromSamples = appliedDelaySamples >= 1 ? appliedDelaySamples : I;
        const double s = warpSafeCrossfadeMs.load (std::memory_order_relaxed) == 20 ? 0.02 : 0.05;
        warpFadeLength = warpFadeRemaining = juce::jmax (1, (int) std::lround (render.sampleRate * s));
        appliedDelaySamples = I;
        resetFeedbackGateCounters();
    }

    // 29. Feedback gate host synchronisation.
    syncFeedbackGateToHost();

    // 30. Channel pitch stage on a "DELAY_BP" change.
    updateChannelPitchBypassState (render.delayBypass, outCh);

    // The pads of the block, with their times and gains.
    buildTapReads (pattern, chGain, tapGain);

    // 31. The samples.
    const int L = delayCore.getLineLength();
    const int inputs = juce::jmin (inCh, kMaxChannels);
    const float fb = render.feedback;
    const float mix = render.mix;
    const float cf = render.crossfeed;
    const bool wetKill = render.wetKill;
    const bool dryKill = render.dryKill;
    const int R = pattern.repeats;
    const int span = (int) std::min<long long> ((long long) I * T, std::numeric_limits<int>::max());
    const bool gateOn = feedbackGateActive();

    float raw[kMaxChannels] {}, pre[kMaxChannels] {}, gained[kMaxChannels] {};
    float dryIn[kMaxChannels] {}, delayIn[kMaxChannels] {};

    const float* in[kMaxChannels] {};
    float* out[kMaxChannels] {};
    for (int i = 0; i < inputs; ++i)
        in[i] = buffer.getReadPointer (i);
    for (int ch = 0; ch < outCh; ++ch)
        out[ch] = buffer.getWritePointer (ch);

    for (int n = 0; n < N; ++n)
    {
        if (wetKillFade.step (wetKill))
            clearDelayBuffers();

        const bool wetActive = wetKillFade.isWetActive (wetKill);
        const float wetLevel = wetKillFade.getWetLevel();

        advanceModulation();
        advanceFeedbackGate();

        const bool delayBp = delayBpParam != nullptr && delayBpParam->load (std::memory_order_relaxed) > 0.5f;

        // Pre-delay of the input channels (the dry signal is taken before it).
        for (int i = 0; i < inputs; ++i)
        {
            raw[i] = in[i][n];
            pre[i] = preDelay.process (i, raw[i], constTimeOff);
            gained[i] = pre[i] * inGain;
        }
        preDelay.endSample();

        // Crossfeed shared signal.
        const float crossTerm = CrossfeedStage::sharedSignal (gained, inputs) * cf;

        for (int ch = 0; ch < outCh; ++ch)
        {
            const int i = juce::jmin (ch % inCh, kMaxChannels - 1);
            dryIn[ch] = inGain * raw[i];
            delayIn[ch] = dryKill ? 0.0f : (1.0f - cf) * gained[i] + crossTerm;
        }

        // Linked gate detector.
        const float gateGain = channelStripGateStep (delayIn, outCh);

        long long phaseL = (render.renderPositionBase + n) % I;
        if (phaseL < 0)
            phaseL += I;
        const int phase = (int) phaseL;

        for (int ch = 0; ch < outCh; ++ch)
        {
            const float dry = dryKill ? 0.0f : dryIn[ch];

            // Delay input: gate gain, EQ, de-esser; nothing new enters while the delay is bypassed.
            float x = channelStripChannelStep (ch, delayIn[ch], gateGain, delayBp);
            if (delayBp)
                x = 0.0f;

            const int w = delayCore.getWritePos (ch);

            // A channel without pads gives only the dry and keeps its line silent.
            if (! delayBp && ! channelActive[(size_t) ch])
            {
                delayCore.write (ch, w, 0.0f);
                delayCore.writeRepeat (ch, w, 0.0f);
                out[ch][n] = (1.0f - mix) * dry;
                delayCore.advance (ch);
                continue;
            }

            x = analogInputSaturation (ch, x);

            // Feedback, crossfaded from the old interval while the interval changes.
            float fbIn = delayCore.readBack (ch, w, I);
            float fadeT = 1.0f;
            const bool warpFading = warpFadeRemaining >= 1 && warpFadeFromSamples >= 1;

            if (warpFading)
            {
                const float old = delayCore.readBack (ch, w, juce::jmin (L - 1, warpFadeFromSamples));
                fadeT = warpFadeLength < 1 ? 1.0f
                                           : juce::jlimit (0.0f, 1.0f, (float) (warpFadeLength - warpFadeRemaining)
                                                                           / (float) warpFadeLength);
                fbIn = old + fadeT * (fbIn - old);
            }

            const float feedback = analogFeedbackSaturation (ch, fbIn * fb);
            const float gate = gateOn ? feedbackGateValue (ch) : 1.0f;
            delayCore.write (ch, w, feedback + gate * x);

            float wet = 0.0f;

            if (wetActive)
            {
                const double modOffset = modulationReadOffset (ch, outCh);
                const float tapSum = (warpFading && ! constTimeOff) ? renderTapsCrossfade (ch, w, fadeT)
                                                                    : renderTaps (ch, w, phase, modOffset);

                delayCore.writeRepeat (ch, w, tapSum);
                wet = tapSum + delayCore.repeats (ch, w, R, span, pattern.repeatGain);

                if (delayBp)
                {
                    float d = dryKill ? 0.0f : gained[juce::jmin (ch % inCh, kMaxChannels - 1)];
                    d = channelStripBypassPath (ch, d, gateGain);
                    d = processDelayBypassEffects (ch, outCh, d);
                    wet += chGain[(size_t) ch] * d;
                }

                wet = processChorus (ch, outCh, wet);
            }
            else
            {
                delayCore.writeRepeat (ch, w, 0.0f);
            }

            wet = analogOutputColour (ch, wet, gateGain);
            const float trem = tremoloGain (ch, outCh);

            out[ch][n] = trem * wet * wetLevel * mix + (1.0f - mix) * dry;
            delayCore.advance (ch);
        }

        if (warpFadeRemaining >= 1)
            --warpFadeRemaining;
    }

    // 32. After the samples.
    if (! render.hostDriven)
        renderSampleCounter += (uint64_t) N;

    wetKillFade.endBlock (wetKill);

    publishChannelStripReduction();     // gate and de-esser reduction
    applyOutputFilters();               // high- and low-pass on the output
    applyEpoxyCompressor();             // Epoxy bus compressor
    applyUmbrellaOutputAndMeters();     // Umbrella limiter, output gain, main bypass, meters

    // 33. The floating-point mode is restored by noDenormals.
}
