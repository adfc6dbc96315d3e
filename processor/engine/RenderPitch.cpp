// Pitch shifting of taps and of the delay-bypass channel path: the processor's side of the
// shifters (bank choice, ratios, resets). The shifters themselves are PhaseVocoderPitchShifter
// (with its PhaseVocoderPitchState) and GrainPitchShifter (with its GrainPitchState).

#include "processor/engine/RenderEngine.h"
#include "processor/ProcessorStores.h"

namespace
{
// Frame phase of a vocoder: where in the hop its frames fall. Taps step by the golden ratio and
// channels by sqrt(2) - 1 around the hop, so any run of neighbouring taps or channels spreads its
// frames evenly; `slot` kMaxTaps is the channel's own stage. Tap 0 of channel 0 keeps phase 0.
inline int kvd_framePhase (int channel, int slot) noexcept
{
    // Only the fraction of the turn counts. On channel 0, slots 1, 2 and 3 give 0.618, 0.236 and
    // 0.854 of a hop, so neighbouring taps do not start their frames on the same sample.
    const double turn = 0.6180339887498949 * slot + 0.4142135623730950 * channel;
    const auto phase = (int) ((turn - std::floor (turn)) * PhaseVocoderPitchState::hopSize);
    return std::clamp (phase, 0, PhaseVocoderPitchState::hopSize - 1);
}
} // namespace

//==============================================================================
void RenderEngine::preparePitchShifters (double fs, int numOutputChannels)
{
    // One resting window length, derived from the sample rate, is shared by the tap and channel
    // grain states.
    const int window = GrainPitchShifter::restWindowSamples (fs);
    pitch.pitchVocoder.prepare ({ fs, stageSpec.maximumBlockSize, numOutputChannels });

    for (int ch = 0; ch < kMaxChannels; ++ch)
    {
        for (int t = 0; t < kMaxTaps; ++t)
        {
            uint32_t seedA, seedB;
            GrainPitchShifter::tapSeeds (ch, t, seedA, seedB);
            pitch.tapGrainStates[ch][t].reset (window, seedA, seedB);
            // Both vocoder banks get the same phase, so the spread of frames is the same whichever
            // bank the quality setting selects.
            pitch.tapPitchStatesA[ch][t].prepare (kvd_framePhase (ch, t));
            pitch.tapPitchStatesB[ch][t].prepare (kvd_framePhase (ch, t));
        }

        uint32_t seedA, seedB;
        GrainPitchShifter::channelSeeds (ch, seedA, seedB);
        pitch.channelGrainStates[ch].reset (window, seedA, seedB);
        pitch.channelPitchStatesA[ch].prepare (kvd_framePhase (ch, kMaxTaps));
        pitch.channelPitchStatesB[ch].prepare (kvd_framePhase (ch, kMaxTaps));
    }

    const int ringChannels = juce::jmax (0, numOutputChannels);

    // The ring holds 0.1 s within 256 to 16384 samples: 4800 at 48 kHz, while 192 kHz would need
    // 19200 and is cut to 16384.
    pitch.channelPitchRingLength = (int) std::max (256.0, std::min (std::round (0.1 * fs), 16384.0));
    pitch.channelPitchRings.clear();
    pitch.channelPitchRings.resize ((size_t) ringChannels);

    for (auto& ring : pitch.channelPitchRings)
    {
        ring.setSize (1, pitch.channelPitchRingLength);
        ring.clear();
    }

    pitch.channelPitchRingPos.assign ((size_t) ringChannels, 0);

    for (int ch = 0; ch < kMaxChannels; ++ch)
    {
        // A ratio of 1.0 means unshifted, so a channel starts dry and glides to its set pitch in
        // updateChannelPitchSmoothing.
        pitch.channelPitchTarget[ch] = 1.0;
        pitch.channelPitchSmoothed[ch] = 1.0;
    }

    // With these two values a first block without delay bypass keeps the state just prepared,
    // while a first block with bypass on goes through the full reset in
    // updateChannelPitchBypassState.
    pitch.lastDelayBypass = false;
    pitch.channelPitchPrimed = true;
}

//==============================================================================
void RenderEngine::beginPitchBlock (bool, bool constTimeChanged)
{
    pitch.pitchQuality = readers.pitch.quality();

    pitch.pitchVocoder.beginBlock ({ context.published.currentSampleRate.load (std::memory_order_relaxed) });

    // Only the tap shifters restart on a constant-time change. The channel stages carry on, since
    // they follow the delay bypass instead.
    if (constTimeChanged)
    {
        for (int ch = 0; ch < kMaxChannels; ++ch)
        {
            for (int t = 0; t < kMaxTaps; ++t)
            {
                pitch.tapPitchStatesA[ch][t].reset();
                pitch.tapPitchStatesB[ch][t].reset();
                pitch.tapGrainStates[ch][t].restartGrains();
            }
        }
    }
}

// One smoothing step per block towards each channel's target. The coefficient is 1 - exp(-n / t)
// with t equal to 30 ms, so the glide takes the same time at any block size: at 48 kHz t is 1440,
// and 480 samples cover about 28% of the remaining distance.
void RenderEngine::updateChannelPitchSmoothing (int numSamples)
{
    const double fs = context.published.currentSampleRate.load (std::memory_order_relaxed);
    const double timeConstant = fs > 1.0 ? 0.03 * fs : 1440.0;
    const double coefficient = frame.channelPitchCoeffMemo ([] (double n, double t) { return 1.0 - std::exp (-n / t); },
                                                            (double) numSamples, timeConstant);

    for (int ch = 0; ch < kMaxChannels; ++ch)
    {
        // Semitones become a frequency ratio: 12 gives 2.0, -12 gives 0.5 and 0 gives 1.0. The
        // memo is held per channel.
        const double target = frame.channelPitchTargetMemo[(size_t) ch] ([] (float semis) { return std::exp2 ((double) semis / 12.0); },
                                                                         context.routing.chPitchSemis[ch].load (std::memory_order_relaxed));
        pitch.channelPitchTarget[ch] = target;

        double& smoothed = pitch.channelPitchSmoothed[ch];

        // Zero, negative, subnormal, infinite or NaN values would spoil the glide, so such a state
        // jumps straight to the target.
        if (! (std::isnormal (smoothed) && smoothed > 0.0))
            smoothed = target;

        smoothed += coefficient * (target - smoothed);
    }
}

// Runs its reset only when the bypass switches, in either direction, or when the state is not
// primed. Rings, grains and vocoders are all cleared together, so no audio from before the switch
// is heard after it.
void RenderEngine::updateChannelPitchBypassState (bool delayBypass, int numOutputChannels)
{
    if (delayBypass == pitch.lastDelayBypass && pitch.channelPitchPrimed)
        return;

    const int rings = std::min (numOutputChannels, (int) pitch.channelPitchRings.size());

    for (int ch = 0; ch < rings; ++ch)
    {
        pitch.channelPitchRings[(size_t) ch].clear();
        pitch.channelPitchRingPos[(size_t) ch] = 0;
    }

    for (int ch = 0; ch < kMaxChannels; ++ch)
    {
        auto& grain = pitch.channelGrainStates[ch];
        uint32_t seedA, seedB;
        GrainPitchShifter::channelSeeds (ch, seedA, seedB);
        grain.restart (seedA, seedB);

        pitch.channelPitchStatesA[ch].reset();
        pitch.channelPitchStatesB[ch].reset();
        // The ratio restarts at unshifted and glides to the target over the next blocks.
        pitch.channelPitchSmoothed[ch] = 1.0;
    }

    pitch.lastDelayBypass = delayBypass;
    pitch.channelPitchPrimed = true;
}

//==============================================================================
float RenderEngine::shiftTapWithVocoder (int channel, int tap, float sample, double rc)
{
    if (channel < 0 || channel >= kMaxChannels)
        return sample;

    if (pitch.pitchQuality == 2)
        return pitch.pitchVocoder.process (pitch.pitchFftB, pitch.tapPitchStatesB[channel][tap], sample, rc, true);

    return pitch.pitchVocoder.process (pitch.pitchFftA, pitch.tapPitchStatesA[channel][tap], sample, rc, false);
}

float RenderEngine::shiftReversedTap (int channel, int tap, float sample, double ratio)
{
    // An unshifted ratio skips the vocoder altogether, so its state does not move on during that
    // time.
    if (isUnshiftedRatio (ratio))
        return sample;

    // "LoQ" has no reversed grain path: reversed pads use the MidQ vocoder then (bank A).
    return shiftTapWithVocoder (channel, tap, sample, GrainPitchShifter::clampRatio (ratio));
}

// Shifts one sample of the channel path and moves its ring on by one. It is called once per
// channel and sample, because each call writes to the ring.
float RenderEngine::processChannelPitch (int channel, float x)
{
    if (channel < 0 || channel >= (int) pitch.channelPitchRings.size() || pitch.channelPitchRingLength < 2)
        return x;

    auto& ring = pitch.channelPitchRings[(size_t) channel];
    const int length = ring.getNumSamples();

    if (length < 4)
        return x;

    int& writePos = pitch.channelPitchRingPos[(size_t) channel];

    if (writePos >= length || writePos < 0)
        writePos = 0;

    float* data = ring.getWritePointer (0);
    // Written even while the ratio is unshifted or a vocoder is in use, so the grain path finds
    // recent input in the ring as soon as it is needed.
    data[writePos] = x;

    // There may be more rings than kMaxChannels, as they follow the output count. The extra
    // channels get 1.0 and so never index the fixed state arrays below.
    const double r = channel < kMaxChannels ? pitch.channelPitchSmoothed[channel] : 1.0;
    float out = x;

    if (! isUnshiftedRatio (r))
    {
        const double rc = GrainPitchShifter::clampRatio (r);

        switch (pitch.pitchQuality)
        {
            case 2:
                out = pitch.pitchVocoder.process (pitch.pitchFftB, pitch.channelPitchStatesB[channel], x, rc, true);
                break;
            case 1:
                out = pitch.pitchVocoder.process (pitch.pitchFftA, pitch.channelPitchStatesA[channel], x, rc, false);
                break;
            default:
            {
                // The window and jitter follow the smoothed ratio, a block value.
                auto& grain = pitch.channelGrainStates[channel];
                GrainPitchShifter::beginBlock (grain, rc, GrainPitchShifter::noDelayLimit, pitch.pitchVocoder.getSampleRate());
                // Grains are read from one window behind the sample just written. Early in the
                // ring this is negative: position 100 with a window of 1000 passes -900.
                out = GrainPitchShifter::step (data, length, (double) (writePos - grain.blockValues().window), grain);
                break;
            }
        }
    }

    // The position wraps after the last sample: with length 4800, 4799 is followed by 0.
    writePos = writePos + 1 >= length ? 0 : writePos + 1;
    return out;
}

void RenderEngine::beginTapPitchBlock() noexcept
{
    // A pad's ratio and delay hold for the whole block: its grain values are worked out here,
    // not at each sample it reads (the state repeats no work when they did not change).
    const double fs = pitch.pitchVocoder.getSampleRate();

    for (int ch = 0, channels = juce::jmin (frame.render.outCh, kMaxChannels); ch < channels; ++ch)
    {
        for (int i = 0, n = frame.tapReadCount[(size_t) ch]; i < n; ++i)
        {
            const auto& r = frame.tapReads[(size_t) ch][(size_t) i];

            // Silent and unshifted reads need no grain values, and reversed ones go through the
            // vocoder in shiftReversedTap.
            if (r.sounds && r.shifted && ! r.reversed)
                GrainPitchShifter::beginBlock (pitch.tapGrainStates[ch][r.tap], r.ratio, (double) r.delay, fs);
        }
    }
}

// ratio and delay serve only the assertion, which checks that beginTapPitchBlock has already set
// this tap's grain values for the same pair.
float RenderEngine::pitchShiftTapRead (int ch, int tap, double position, [[maybe_unused]] int delay,
                                                     [[maybe_unused]] double ratio)
{
    jassert (ch < 0 || ch >= kMaxChannels
             || (pitch.tapGrainStates[ch][tap].blockValues().ratio == ratio && pitch.tapGrainStates[ch][tap].blockValues().delay == delay));

    // The delay core forgets cleared memory lazily, so the shifters read it through sampleAt.
    const int w = delayStages.delayCore.getWritePos (ch);
    // The write position is fetched once and captured, so every read made for this sample is
    // relative to the same point.
    return readShiftedTap (ch, tap, [this, ch, w] (int index) { return delayStages.delayCore.sampleAt (ch, w, index); },
                           delayStages.delayCore.getLineLength(), position);
}

//==============================================================================
bool RenderEngine::updateConstTimeState()
{
    const bool constTimeOff = readers.pitch.constTimeOff();

    // Acts only on the change from on to off. lastConstTimeOff is read but not written here, so
    // the change is seen again on each call until that field is updated.
    if (constTimeOff && ! pitch.lastConstTimeOff)
    {
        // A restore or the editor may have asked to keep the pads as they are, once.
        if (! context.routing.suppressPadReversalOnce.exchange (false))
        {
            // The flag is raised before the post, so that it is already set when the posted work
            // is asked for.
            context.routing.padReversalPending.store (true, std::memory_order_relaxed);
            context.postPadReversal();
        }
    }

    // Turning constant time back on withdraws a reversal that is still pending.
    if (! constTimeOff)
        context.routing.padReversalPending.store (false, std::memory_order_relaxed);

    return constTimeOff;
}
