// The delay core's sample loop: sub-blocks, the span reads made before each, what the channels
// of a sample share, then each channel through the sub-block (the hot path; kept in one file so
// its helpers inline into each other).
#include "processor/engine/RenderEngine.h"
#include "processor/CrossfeedStage.h"
#include "processor/CpuFeatures.h"
#include "processor/TapSpanSum.h"
#include "processor/NonFiniteGuard.h"
#include <cmath>

//==============================================================================
// The samples (stage 31), in sub-blocks. A sub-block never reaches a tap, a repeat or a
// feedback sample that it writes itself (it is no longer than the shortest span-read delay nor
// than the interval), so reads made before its samples give what reads between them would.
// Within a sub-block the frame runs in two steps: first what the channels of each sample share
// (the wet-kill fade, the oscillators, the feedback gate, pre-delay, crossfeed and the strip),
// sample by sample into per-sample rows; then each channel through all its samples, taking the
// shared values from those rows. Channels keep no state that another channel reads, so the
// order of the two loops cannot change a result.
void RenderEngine::renderSamples()
{
    auto& loop = frame.sampleLoop;
    auto& buffer = *frame.render.buffer;
    const int N = frame.render.numSamples;
    const int outCh = frame.render.outCh;

    loop.inputs = juce::jmin (frame.render.inCh, kMaxChannels);
    loop.lineLength = delayStages.delayCore.getLineLength();
    loop.gateOn = feedbackGateActive();
    loop.reverseEdge = juce::jmax (frame.render.sampleRate * 0.002, 1.0);
    loop.tremRuns = modulation.tremLfo.isRunning();
    loop.chorusRuns = modulation.chorusLfo.isActive();

    for (int i = 0; i < loop.inputs; ++i)
        loop.in[i] = buffer.getReadPointer (i);
    for (int ch = 0; ch < outCh; ++ch)
        loop.out[ch] = buffer.getWritePointer (ch);

    // Position within the interval of the first sample (reversed pads).
    const int I = frame.render.interval;
    long long phase = frame.render.renderPositionBase % I;
    if (phase < 0)
        phase += I;
    loop.phase = (int) phase;

    for (int n0 = 0; n0 < N;)
    {
        int length = juce::jmin (N - n0, loop.spanLimit, I);
        bool spans = loop.tapsBySpan || loop.repeatsBySpan;

        // While the interval crossfades, or the wet-kill fade runs (it may empty the lines
        // mid-block), every read stays per sample; the sub-block ends where that changes.
        if (frame.warpFadeRemaining >= 1 && frame.warpFadeFromSamples >= 1)
        {
            spans = false;
            length = juce::jmin (length, frame.warpFadeRemaining);
        }

        if (! delayStages.wetKillFade.isSteady())
        {
            spans = false;
            length = juce::jmin (length, juce::jmax (1, delayStages.wetKillFade.getFadeRemaining()));
        }

        spans = spans && delayStages.wetKillFade.isWetActive (frame.render.wetKill);

        if (spans)
            readSpans (length);
        else
            loop.spanReady.fill (false);

        if (readers.frame.delayBypass.on())
        {
            // The delay-bypass path stays sample by sample: its MOD, VIB and pitch stages and
            // the strip read the shared oscillators and filters as each sample reaches them.
            for (int j = 0; j < length; ++j)
                renderSample (n0 + j, j);
        }
        else
        {
            // 1. What the channels share, sample by sample; a delay-bypass switch or the
            //    emptying of the lines ends the sub-block before its sample.
            length = renderSharedSamples (length);
            renderSharedSpans (n0, length);

            // 2. Each channel through the sub-block.
            for (int ch = 0; ch < outCh; ++ch)
                renderChannelSpan (ch, n0, length);

            loop.phase = (int) (((long long) loop.phase + length) % I);
        }

        n0 += length;
    }
}

int RenderEngine::renderSharedSamples (int length)
{
    auto& loop = frame.sampleLoop;
    const int outCh = frame.render.outCh;
    const bool wetKill = frame.render.wetKill;

    // The delay-bypass switch is read for every sample, as a switch in the middle of a block
    // takes effect at once: the first sample that finds it on starts the next sub-block. The
    // reads go eight at a time with one test for the group; a group in which one found it on is
    // read again sample by sample.
    const auto& bypass = readers.frame.delayBypass;
    int read = 1;

    for (; read + 8 <= length; read += 8)
    {
        // Written out, with the minimum as a tree: a loop of seven dependent compares waits on
        // each in turn.
        const auto o0 = ParameterReads::switchOffset (bypass.unchecked());
        const auto o1 = ParameterReads::switchOffset (bypass.unchecked());
        const auto o2 = ParameterReads::switchOffset (bypass.unchecked());
        const auto o3 = ParameterReads::switchOffset (bypass.unchecked());
        const auto o4 = ParameterReads::switchOffset (bypass.unchecked());
        const auto o5 = ParameterReads::switchOffset (bypass.unchecked());
        const auto o6 = ParameterReads::switchOffset (bypass.unchecked());
        const auto o7 = ParameterReads::switchOffset (bypass.unchecked());
        const auto lowest = std::min (std::min (std::min (o0, o1), std::min (o2, o3)),
                                      std::min (std::min (o4, o5), std::min (o6, o7)));

        if (lowest < ParameterReads::kSwitchOnOffsets)
            break;
    }

    for (; read < length; ++read)
        if (ParameterReads::switchOffset (bypass.unchecked()) < ParameterReads::kSwitchOnOffsets)
        {
            length = read;
            break;
        }

    // The channels whose taps read sample by sample need the modulation's read offset of each
    // sample (a pure function of the oscillators, so worked out only for them).
    bool anyModOffset = false;

    for (int ch = 0; ch < outCh; ++ch)
    {
        const auto c = (size_t) ch;
        loop.needsModOffset[c] = frame.channelActive[c]
                                 && (loop.spanReady[c] ? frame.sampleTapCount[c] > 0 : frame.soundingTapCount[c] > 0);
        anyModOffset = anyModOffset || loop.needsModOffset[c];
    }

    // The sub-block is cut at the warp fade's end, so it fades throughout or not at all.
    loop.wetSteady = delayStages.wetKillFade.isSteady();
    loop.anyWarpFading = frame.warpFadeRemaining >= 1 && frame.warpFadeFromSamples >= 1;

    const bool perSample = ! loop.wetSteady || loop.anyWarpFading || loop.tremRuns || loop.chorusRuns || loop.gateOn
                           || anyModOffset;

    if (! perSample)
    {
        // Nothing reads the oscillators, the gate or the fades sample by sample: a steady fade
        // step leaves everything as it is, and the two delay-time oscillators step at once.
        delayStages.wetKillFade.process();
        std::fill (loop.spanWetActive.begin(), loop.spanWetActive.begin() + length, delayStages.wetKillFade.isWetActive (wetKill));
        std::fill (loop.spanWetLevel.begin(), loop.spanWetLevel.begin() + length, delayStages.wetKillFade.getWetLevel());
        advanceModulationBy (length);
        frame.warpFadeRemaining = juce::jmax (0, frame.warpFadeRemaining - length);
        return length;
    }

    for (int j = 0; j < length; ++j)
    {
        // Wet-kill fade step; when it empties the lines, that happens before its sample, which
        // then starts a sub-block of its own.
        if (loop.wetSteady)
        {
            delayStages.wetKillFade.process();
        }
        else
        {
            auto next = delayStages.wetKillFade;
            const bool emptied = next.process();

            if (emptied && j > 0)
                return j;

            delayStages.wetKillFade = next;

            if (emptied)
                clearDelayBuffers();
        }

        loop.spanWetActive[(size_t) j] = delayStages.wetKillFade.isWetActive (wetKill);
        loop.spanWetLevel[(size_t) j] = delayStages.wetKillFade.getWetLevel();

        advanceModulation();
        advanceFeedbackGate();

        if (loop.tremRuns)
            for (int ch = 0; ch < outCh; ++ch)
                loop.spanTrem[(size_t) ch][(size_t) j] = tremoloGain (ch, outCh);

        if (loop.gateOn)
            for (int ch = 0; ch < outCh; ++ch)
                loop.spanGateValue[(size_t) ch][(size_t) j] = feedbackGateValue (ch);

        if (loop.chorusRuns)
        {
            const int wave = chorusWaveOfSample();
            for (int ch = 0; ch < outCh; ++ch)
                loop.spanChorusOsc[(size_t) ch][(size_t) j] = chorusOscillator (ch, outCh, wave);
        }

        if (anyModOffset)
            for (int ch = 0; ch < outCh; ++ch)
                if (loop.needsModOffset[(size_t) ch])
                    loop.spanModOffset[(size_t) ch][(size_t) j] = modulationReadOffset (ch, outCh);

        // The warp-safe crossfade of this sample.
        if (loop.anyWarpFading)
            loop.spanFadeT[(size_t) j] = frame.warpFadeLength < 1
                                           ? 1.0f
                                           : juce::jlimit (0.0f, 1.0f, (float) (frame.warpFadeLength - frame.warpFadeRemaining)
                                                                           / (float) frame.warpFadeLength);

        if (frame.warpFadeRemaining >= 1)
            --frame.warpFadeRemaining;
    }

    return length;
}

void RenderEngine::renderSharedSpans (int n0, int length)
{
    auto& loop = frame.sampleLoop;
    const int outCh = frame.render.outCh;
    const int inputs = loop.inputs;
    const float inGain = frame.render.inGain;
    const float cf = frame.render.crossfeed;

    // Pre-delay of the input channels, then the input gain; the dry signal is taken before the
    // pre-delay, and where that passed the input undelayed both are the same product: one row.
    for (int i = 0; i < inputs; ++i)
    {
        const float* raw = loop.in[i] + n0;
        float* gained = loop.spanGained[(size_t) i].data();

        if (delayStages.preDelay.processSpanGained (i, raw, gained, length, frame.render.constTimeOff, inGain))
        {
            loop.dryRow[i] = gained;
        }
        else
        {
            float* dry = loop.spanDry[(size_t) i].data();

            for (int j = 0; j < length; ++j)
                dry[j] = inGain * raw[j];

            loop.dryRow[i] = dry;
        }
    }
    delayStages.preDelay.endSamples (length);

    // Crossfeed shared signal (not worked out at all while the crossfeed is off: the delay input
    // then adds +0, as the per-sample frame does).
    loop.crossTermRow = loop.spanSilence.data();

    if (cf > 0.0f)
    {
        const float* rows[kMaxChannels];

        for (int i = 0; i < inputs; ++i)
            rows[i] = loop.spanGained[(size_t) i].data();

        CrossfeedStage::sharedSignals (rows, inputs, length, cf, loop.spanCrossTerm.data());
        loop.crossTermRow = loop.spanCrossTerm.data();
    }

    // Linked gate detector, then each channel's delay input through gate gain, EQ, de-esser
    // and the analog input saturation, sample by sample (the detector links the channels).
    // Without the strip, each channel makes its delay input in its own pass.
    float* gateGain = loop.spanGateGain.data();
    const bool stripRuns = strip.channelStrip.gateRuns() || strip.channelStrip.eqRuns()
                           || strip.channelStrip.deEssRuns() || strip.analogStage.isActive();
    loop.delayInReady = stripRuns;

    if (! stripRuns)
    {
        std::fill (gateGain, gateGain + length, 1.0f);
        return;
    }

    for (int ch = 0; ch < outCh; ++ch)
        makeDelayInRow (ch, length);

    float column[kMaxChannels];

    for (int j = 0; j < length; ++j)
    {
        for (int ch = 0; ch < outCh; ++ch)
            column[ch] = loop.spanDelayIn[(size_t) ch][(size_t) j];

        gateGain[j] = channelStripGateStep (column, outCh);
        channelStripChannels (column, outCh, gateGain[j], false);

        for (int ch = 0; ch < outCh; ++ch)
            loop.spanDelayIn[(size_t) ch][(size_t) j] = column[ch];
    }
}

void RenderEngine::makeDelayInRow (int ch, int length)
{
    auto& loop = frame.sampleLoop;
    const float cf = frame.render.crossfeed;
    const float* gained = loop.spanGained[(size_t) inputOf (ch)].data();
    const float* crossTerm = loop.crossTermRow;
    float* delayIn = loop.spanDelayIn[(size_t) ch].data();

    if (frame.render.dryKill)
        std::fill (delayIn, delayIn + length, 0.0f);
    else
        for (int j = 0; j < length; ++j)
            delayIn[j] = (1.0f - cf) * gained[j] + crossTerm[j];
}

void RenderEngine::renderChannelSpan (int ch, int n0, int length)
{
    auto& loop = frame.sampleLoop;
    const auto c = (size_t) ch;
    const float mix = frame.render.mix;
    const bool dryKill = frame.render.dryKill;
    const float* dryIn = loop.dryRow[inputOf (ch)];
    float* out = loop.out[ch] + n0;

    // A channel without pads gives only the dry and keeps its line silent.
    if (! frame.channelActive[c])
    {
        const int w = delayStages.delayCore.getWritePos (ch);
        delayStages.delayCore.writeSpan (ch, w, nullptr, length);
        delayStages.delayCore.writeRepeatSpan (ch, w, nullptr, length);
        delayStages.delayCore.advanceBy (ch, length);

        for (int j = 0; j < length; ++j)
            out[j] = (1.0f - mix) * (dryKill ? 0.0f : dryIn[j]);
        return;
    }

    const auto& analog = strip.analogStage;
    const bool plain = loop.wetSteady && loop.spanWetActive[0] && loop.spanReady[c] && frame.sampleTapCount[c] == 0
                       && ! loop.anyWarpFading && ! loop.gateOn && ! loop.tremRuns && ! loop.chorusRuns
                       && ! analog.isActive() && ! analog.isFeedbackSaturationOn()
                       && (frame.render.repeats < 2 || loop.repeatsBySpan) && length <= frame.render.interval;

    if (plain)
    {
        renderPlainChannelSpan (ch, n0, length);
        return;
    }

    if (! loop.delayInReady)
        makeDelayInRow (ch, length);

    const int I = frame.render.interval;
    const float fbGain = frame.render.feedback;
    const bool spans = loop.spanReady[c];
    const bool bySampleToo = frame.sampleTapCount[c] != 0;
    const bool modOffsets = loop.needsModOffset[c];
    const float* x = loop.spanDelayIn[c].data();
    int phase = loop.phase;

    for (int j = 0; j < length; ++j)
    {
        const auto s = (size_t) j;
        const int w = delayStages.delayCore.getWritePos (ch);
        const bool fading = loop.anyWarpFading;
        const float fadeT = fading ? loop.spanFadeT[s] : 1.0f;

        // Feedback, crossfaded from the old interval while the interval changes.
        float fbIn = delayStages.delayCore.readBack (ch, w, I);

        if (fading)
        {
            const float old = warpOutgoingFeedback (ch, w);
            fbIn = old + fadeT * (fbIn - old);
        }

        const float feedback = analogFeedbackSaturation (ch, fbIn * fbGain);
        const float gate = loop.gateOn ? loop.spanGateValue[c][s] : 1.0f;
        delayStages.delayCore.write (ch, w, feedback + gate * x[j]);

        float wet = 0.0f;

        if (loop.spanWetActive[s])
        {
            const double* modOffset = modOffsets ? &loop.spanModOffset[c][s] : nullptr;
            float tapSum = 0.0f;

            if (fading && ! frame.render.constTimeOff)
                tapSum = renderTapsCrossfade (ch, w, fadeT);
            else if (spans)
                tapSum = ! bySampleToo ? loop.spanTaps[c][s] : loop.spanTaps[c][s] + renderTaps (ch, w, true, phase, modOffset);
            else
                tapSum = renderTaps (ch, w, false, phase, modOffset);

            delayStages.delayCore.writeRepeat (ch, w, tapSum);
            wet = tapSum + (spans && loop.repeatsBySpan ? loop.spanRepeats[c][s] : renderRepeats (ch, w, fading, fadeT));

            if (loop.chorusRuns)
                wet = processChorusAt (ch, wet, loop.spanChorusOsc[c][s]);
        }
        else
        {
            delayStages.delayCore.writeRepeat (ch, w, 0.0f);
        }

        wet = analogOutputColour (ch, wet, loop.spanGateGain[s]);
        const float trem = loop.tremRuns ? loop.spanTrem[c][s] : 1.0f;

        delayStages.delayCore.advance (ch);
        out[j] = trem * wet * loop.spanWetLevel[s] * mix + (1.0f - mix) * (dryKill ? 0.0f : dryIn[j]);

        if (++phase >= I)
            phase = 0;
    }
}

namespace
{
/** One piece of the plain channel frame, every step of a sample in one pass: the delay input
    (made here from the gained input and the crossfeed, or taken from a row), the feedback and
    it into the line, the tap sum into the repeat line, and the output mix; the same float
    operations in the same order as the separate passes they replace. Non-finite values go
    into the lines as 0, as DelayCore::write stores them. */
template <bool MakesDelayIn>
__attribute__ ((always_inline)) inline void plainPieceBody (int n, const float* __restrict input, const float* __restrict crossTerm,
                                                            float keep, const float* __restrict fedBack, float fbGain,
                                                            const float* __restrict taps, const float* __restrict repeats,
                                                            const float* __restrict dry, float level, float mix, float dryGain,
                                                            float* __restrict toDelay, float* __restrict toRepeat,
                                                            float* __restrict out) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        const float x = MakesDelayIn ? keep * input[k] + crossTerm[k] : input[k];
        toDelay[k] = NonFiniteGuard::orZero (fedBack[k] * fbGain + x);
        toRepeat[k] = NonFiniteGuard::orZero (taps[k]);
        out[k] = (taps[k] + repeats[k]) * level * mix + dryGain * dry[k];
    }
}

using PlainPiece = void (*) (int, const float*, const float*, float, const float*, float, const float*, const float*,
                             const float*, float, float, float, float*, float*, float*) noexcept;

template <bool MakesDelayIn>
void plainPiece (int n, const float* input, const float* crossTerm, float keep, const float* fedBack, float fbGain,
                 const float* taps, const float* repeats, const float* dry, float level, float mix, float dryGain,
                 float* toDelay, float* toRepeat, float* out) noexcept
{
    plainPieceBody<MakesDelayIn> (n, input, crossTerm, keep, fedBack, fbGain, taps, repeats, dry, level, mix, dryGain,
                                  toDelay, toRepeat, out);
}

 #if defined (__x86_64__) && defined (__GNUC__)
// Eight samples per instruction where the processor has AVX2 (no fused multiply-add with it:
// the same bits as the plain copy).
template <bool MakesDelayIn>
__attribute__ ((target ("avx2"))) void plainPieceAvx2 (int n, const float* input, const float* crossTerm, float keep,
                                                       const float* fedBack, float fbGain, const float* taps,
                                                       const float* repeats, const float* dry, float level, float mix,
                                                       float dryGain, float* toDelay, float* toRepeat, float* out) noexcept
{
    plainPieceBody<MakesDelayIn> (n, input, crossTerm, keep, fedBack, fbGain, taps, repeats, dry, level, mix, dryGain,
                                  toDelay, toRepeat, out);
}
 #endif

template <bool MakesDelayIn>
PlainPiece plainPieceForThisCpu() noexcept
{
 #if defined (__x86_64__) && defined (__GNUC__)
    if (CpuFeatures::avx2)
        return plainPieceAvx2<MakesDelayIn>;
 #endif
    return plainPiece<MakesDelayIn>;
}
} // namespace

void RenderEngine::renderPlainChannelSpan (int ch, int n0, int length)
{
    // Every stage between the line and the mix is off: the channel's sub-block is one pass over
    // its rows and the line, in pieces cut where the line wraps.
    auto& loop = frame.sampleLoop;
    const auto c = (size_t) ch;
    const bool dryKill = frame.render.dryKill;
    const float mix = frame.render.mix;
    const float dryGain = 1.0f - mix;
    const float fbGain = frame.render.feedback;
    const float level = loop.spanWetLevel[0];
    const float* silence = loop.spanSilence.data();
    const float* taps = loop.spanTaps[c].data();
    const float* gained = loop.spanGained[(size_t) inputOf (ch)].data();
    const float* crossTerm = loop.crossTermRow;
    const float keep = 1.0f - frame.render.crossfeed;

    // The general frame adds a repeat sum of 0 without span repeats, which turns a -0 tap sum
    // into +0; the dry is 0 under the dry kill, and so is the delay input before the strip.
    const float* repeats = loop.repeatsBySpan ? loop.spanRepeats[c].data() : silence;
    const float* dry = dryKill ? silence : loop.dryRow[inputOf (ch)];
    const bool makesDelayIn = ! loop.delayInReady && ! dryKill;
    const float* delayIn = loop.delayInReady ? loop.spanDelayIn[c].data() : silence;
    float* out = loop.out[ch] + n0;

    auto& core = delayStages.delayCore;
    const int w = core.getWritePos (ch);
    const PlainPiece piecesMakingDelayIn = plainPieceForThisCpu<true>();
    const PlainPiece piecesTakingDelayIn = plainPieceForThisCpu<false>();

    // The interval is at least the sub-block, so no sample reads what the sub-block writes.
    core.forEachSpanRun (ch, w, frame.render.interval, length, loop.spanFeedback.data(),
                         [&] (int j, int count, const float* fedBack, float* toDelay, float* toRepeat)
                         {
                             const float* fb = fedBack != nullptr ? fedBack : silence;

                             if (makesDelayIn)
                                 piecesMakingDelayIn (count, gained + j, crossTerm + j, keep, fb, fbGain, taps + j, repeats + j,
                                                      dry + j, level, mix, dryGain, toDelay, toRepeat, out + j);
                             else
                                 piecesTakingDelayIn (count, delayIn + j, nullptr, keep, fb, fbGain, taps + j, repeats + j,
                                                      dry + j, level, mix, dryGain, toDelay, toRepeat, out + j);
                         });

    core.advanceBy (ch, length);
}

void RenderEngine::readSpans (int length)
{
    auto& loop = frame.sampleLoop;
    const int outCh = frame.render.outCh;

    // The modulation offsets of the coming samples, as the sample loop will step the two
    // oscillators (which stay where they are here).
    if (loop.modulatedSpans)
    {
        constexpr size_t stride = kMaxSpan;
        double* offsets = loop.spanOffsets[0].data();

        for (int ch = 0; ch < outCh; ++ch)
            std::fill (offsets + (size_t) ch * stride, offsets + (size_t) ch * stride + length, 0.0);

        modulation.modLfo.addTapOffsets (outCh, length, offsets, stride);
        modulation.vibLfo.addTapOffsets (outCh, length, offsets, stride);
    }

    // One split of the offsets per channel serves all its taps (on the stack: a few kB).
    static_assert (kMaxSpan <= DelayCore::SpanModulation::kMaxSamples);
    DelayCore::SpanModulation split;
    int distances[kMaxTaps];
    float gains[kMaxTaps];

    for (int ch = 0; ch < outCh; ++ch)
    {
        const bool ready = frame.channelActive[(size_t) ch];
        loop.spanReady[(size_t) ch] = ready;

        if (! ready)
            continue;

        const int w = delayStages.delayCore.getWritePos (ch);
        float* taps = loop.spanTaps[(size_t) ch].data();

        // The whole-run sum below writes every sample of the row itself; the other reads add.
        if (! loop.tapsBySpan || loop.modulatedSpans)
            std::fill (taps, taps + length, 0.0f);

        if (loop.tapsBySpan && loop.modulatedSpans)
        {
            int count = 0;

            for (int i = 0, n = frame.tapReadCount[(size_t) ch]; i < n; ++i)
                if (const auto& r = frame.tapReads[(size_t) ch][(size_t) i]; r.bySpan)
                {
                    distances[count] = r.delay;
                    gains[count] = r.gain;
                    ++count;
                }

            if (count > 0)
            {
                split.split (loop.spanOffsets[(size_t) ch].data(), length);
                delayStages.delayCore.addModulatedTapSpans (ch, w, distances, gains, count, split, taps);
            }
        }
        else if (loop.tapsBySpan)
        {
            // Taps whose reads are whole runs of written memory are summed in one pass, the sum
            // held in registers; a tap that reaches only memory from before the last clear adds
            // nothing and is left out; one that meets the line's wrap or the last clear within
            // the span makes the channel add tap by tap (the same sums either way).
            const float* starts[kMaxTaps];
            int count = 0;
            bool whole = true;

            for (int i = 0, n = frame.tapReadCount[(size_t) ch]; i < n && whole; ++i)
                if (const auto& r = frame.tapReads[(size_t) ch][(size_t) i]; r.bySpan && ! delayStages.delayCore.spanPredatesClear (ch, r.delay, length))
                {
                    starts[count] = delayStages.delayCore.wholeTapSpan (ch, w, r.delay, length);
                    gains[count] = r.gain;
                    whole = starts[count++] != nullptr;
                }

            if (whole)
            {
                TapSpanSum::sum (starts, gains, count, taps, length);
            }
            else
            {
                std::fill (taps, taps + length, 0.0f);

                for (int i = 0, n = frame.tapReadCount[(size_t) ch]; i < n; ++i)
                    if (const auto& r = frame.tapReads[(size_t) ch][(size_t) i]; r.bySpan)
                        delayStages.delayCore.addTapSpan (ch, w, r.delay, r.gain, taps, length);
            }
        }

        if (loop.repeatsBySpan)
            delayStages.delayCore.repeatSpan (ch, w, frame.render.repeats, loop.span, frame.tapPattern.repeatGain,
                                  loop.spanRepeats[(size_t) ch].data(), length);
    }
}

void RenderEngine::renderSample (int n, int j)
{
    auto& loop = frame.sampleLoop;
    const int outCh = frame.render.outCh;
    const bool wetKill = frame.render.wetKill;
    const bool dryKill = frame.render.dryKill;
    const float inGain = frame.render.inGain;
    const float cf = frame.render.crossfeed;

    if (delayStages.wetKillFade.process())
        clearDelayBuffers();

    loop.wetActive = delayStages.wetKillFade.isWetActive (wetKill);

    advanceModulation();
    advanceFeedbackGate();

    // Read again for every sample, as a switch in the middle of a block takes effect at once.
    loop.delayBypass = readers.frame.delayBypass.on();

    // Pre-delay of the input channels (the dry signal is taken before it).
    for (int i = 0; i < loop.inputs; ++i)
    {
        loop.raw[i] = loop.in[i][n];
        loop.pre[i] = delayStages.preDelay.process (i, loop.raw[i], frame.render.constTimeOff);
        loop.gained[i] = loop.pre[i] * inGain;
    }
    delayStages.preDelay.endSample();

    // Crossfeed shared signal (not worked out at all while the crossfeed is off).
    const float crossTerm = cf > 0.0f ? CrossfeedStage::sharedSignal (loop.gained, loop.inputs) * cf : 0.0f;

    for (int ch = 0; ch < outCh; ++ch)
    {
        const int i = juce::jmin (ch % frame.render.inCh, kMaxChannels - 1);
        loop.dryIn[ch] = inGain * loop.raw[i];
        loop.delayIn[ch] = dryKill ? 0.0f : (1.0f - cf) * loop.gained[i] + crossTerm;
    }

    // Linked gate detector, then each channel's delay input through gate gain, EQ, de-esser
    // and the analog input saturation (nothing new enters while the delay is bypassed).
    loop.gateGain = channelStripGateStep (loop.delayIn, outCh);
    channelStripChannels (loop.delayIn, outCh, loop.gateGain, loop.delayBypass);

    // The warp-safe crossfade of this sample.
    loop.warpFading = frame.warpFadeRemaining >= 1 && frame.warpFadeFromSamples >= 1;
    loop.fadeT = 1.0f;
    if (loop.warpFading)
        loop.fadeT = frame.warpFadeLength < 1 ? 1.0f
                                        : juce::jlimit (0.0f, 1.0f, (float) (frame.warpFadeLength - frame.warpFadeRemaining)
                                                                        / (float) frame.warpFadeLength);

    for (int ch = 0; ch < outCh; ++ch)
        loop.out[ch][n] = renderChannelSample (ch, j);

    if (frame.warpFadeRemaining >= 1)
        --frame.warpFadeRemaining;

    if (++loop.phase >= frame.render.interval)
        loop.phase = 0;
}

float RenderEngine::renderChannelSample (int ch, int j)
{
    const auto& loop = frame.sampleLoop;
    const bool delayBp = loop.delayBypass;
    const float mix = frame.render.mix;
    const float dry = frame.render.dryKill ? 0.0f : loop.dryIn[ch];
    const int I = frame.render.interval;

    // Delay input, through the strip and the input saturation (0 while the delay is bypassed).
    const float x = loop.delayIn[ch];

    const int w = delayStages.delayCore.getWritePos (ch);

    // A channel without pads gives only the dry and keeps its line silent.
    if (! delayBp && ! frame.channelActive[(size_t) ch])
    {
        delayStages.delayCore.write (ch, w, 0.0f);
        delayStages.delayCore.writeRepeat (ch, w, 0.0f);
        delayStages.delayCore.advance (ch);
        return (1.0f - mix) * dry;
    }

    // Feedback, crossfaded from the old interval while the interval changes.
    float fbIn = delayStages.delayCore.readBack (ch, w, I);

    if (loop.warpFading)
    {
        const float old = warpOutgoingFeedback (ch, w);
        fbIn = old + loop.fadeT * (fbIn - old);
    }

    const float feedback = analogFeedbackSaturation (ch, fbIn * frame.render.feedback);
    const float gate = loop.gateOn ? feedbackGateValue (ch) : 1.0f;
    delayStages.delayCore.write (ch, w, feedback + gate * x);

    float wet = 0.0f;

    if (loop.wetActive)
    {
        const bool spans = loop.spanReady[(size_t) ch];
        float tapSum = 0.0f;

        if (loop.warpFading && ! frame.render.constTimeOff)
            tapSum = renderTapsCrossfade (ch, w, loop.fadeT);
        else if (spans)
            tapSum = frame.sampleTapCount[(size_t) ch] == 0 ? loop.spanTaps[(size_t) ch][(size_t) j]
                                                      : loop.spanTaps[(size_t) ch][(size_t) j] + renderTaps (ch, w, true, loop.phase, nullptr);
        else
            tapSum = renderTaps (ch, w, false, loop.phase, nullptr);

        delayStages.delayCore.writeRepeat (ch, w, tapSum);
        wet = tapSum + (spans && loop.repeatsBySpan ? loop.spanRepeats[(size_t) ch][(size_t) j]
                                                    : renderRepeats (ch, w, loop.warpFading, loop.fadeT));

        if (delayBp)
        {
            float d = frame.render.dryKill ? 0.0f : loop.gained[juce::jmin (ch % frame.render.inCh, kMaxChannels - 1)];
            d = channelStripBypassPath (ch, d, loop.gateGain);
            d = processDelayBypassEffects (ch, frame.render.outCh, d);
            wet += frame.chGain[(size_t) ch] * d;
        }

        wet = processChorus (ch, frame.render.outCh, wet);
    }
    else
    {
        delayStages.delayCore.writeRepeat (ch, w, 0.0f);
    }

    wet = analogOutputColour (ch, wet, loop.gateGain);
    const float trem = tremoloGain (ch, frame.render.outCh);

    delayStages.delayCore.advance (ch);
    return trem * wet * delayStages.wetKillFade.getWetLevel() * mix + (1.0f - mix) * dry;
}

float RenderEngine::renderTaps (int ch, int w, bool skipSpanReads, int phase, const double* knownModOffset)
{
    const auto& loop = frame.sampleLoop;
    const int L = loop.lineLength;
    const int I = frame.render.interval;
    const int P = frame.render.preDelaySamples;
    float sum = 0.0f;
    double modOffset = knownModOffset != nullptr ? *knownModOffset : 0.0;
    bool modOffsetKnown = knownModOffset != nullptr;

    for (int i = 0, n = frame.tapReadCount[(size_t) ch]; i < n; ++i)
    {
        const auto& r = frame.tapReads[(size_t) ch][(size_t) i];

        if (! r.sounds || (skipSpanReads && r.bySpan))
            continue;

        // One offset per channel and sample, computed only when a read needs it.
        if (! modOffsetKnown)
        {
            modOffset = modulationReadOffset (ch, frame.render.outCh);
            modOffsetKnown = true;
        }

        float s = 0.0f;

        if (r.reversed)
        {
            // Each interval of the render position plays one recorded interval backwards.
            const double lo = (double) r.tap * I + P;
            const double hi = (double) (r.tap + 2) * I + P;
            const double d = juce::jlimit (lo, hi, lo + 2.0 * phase - modOffset);

            if (d < L - 2)
            {
                // w + L - d lies in (w + 2, w + L + d]: one subtraction puts it into the line.
                double position = (double) (w + L) - d;
                if (position >= L)
                    position -= L;

                s = delayStages.delayCore.readCubic (ch, w, position);

                const double e = loop.reverseEdge;
                const double fade = juce::jmin (juce::jlimit (0.0, 1.0, phase / e),
                                                juce::jlimit (0.0, 1.0, (I - phase) / e));
                s *= (float) fade;

                if (r.shifted)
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

            s = r.shifted ? pitchShiftTapRead (ch, r.tap, position, r.delay, r.ratio)
                          : delayStages.delayCore.readLinear (ch, w, position);
        }

        sum += s * r.gain;
    }

    return sum;
}

float RenderEngine::renderTapsCrossfade (int ch, int w, float t)
{
    // While the interval changes, every tap is read at the old and at the new interval and the
    // two sums are crossfaded (no interpolation, modulation or pitch on this short path).
    const float oldSum = warpOutgoing ([&] (int interval) { return tapSumAtInterval (ch, w, interval); });

    float newSum = 0.0f;

    for (int i = 0, n = frame.tapReadCount[(size_t) ch]; i < n; ++i)
        if (const auto& r = frame.tapReads[(size_t) ch][(size_t) i]; r.sounds)
            newSum += delayStages.delayCore.readBack (ch, w, r.delay) * r.gain;

    return t * newSum + (1.0f - t) * oldSum;
}
