// Pitch shifting of taps and of the delay-bypass channel path: the processor's side of the
// shifters (bank choice, ratios, resets). The shifters themselves are PhaseVocoderPitchShifter
// (with its PhaseVocoderPitchState) and GrainPitchShifter (with its GrainPitchState).

#include "processor/PluginProcessor.h"

namespace
{
// A state marked unprepared resets itself on its next use, so marking is as good as resetting
// and spares the audio thread a 44 MB sweep when the const-time setting flips.
inline void kvd_invalidate (KorvaneDelayAudioProcessor::PhaseVocoderPitchState& state) noexcept
{
    state.prepared = false;
}

// Frame phase of a vocoder: where in the hop its frames fall. Taps step by the golden ratio and
// channels by sqrt(2) - 1 around the hop, so any run of neighbouring taps or channels spreads its
// frames evenly; `slot` kMaxTaps is the channel's own stage. Tap 0 of channel 0 keeps phase 0.
inline int kvd_framePhase (int channel, int slot) noexcept
{
    const double turn = 0.6180339887498949 * slot + 0.4142135623730950 * channel;
    const auto phase = (int) ((turn - std::floor (turn)) * PhaseVocoderPitchState::hopSize);
    return std::clamp (phase, 0, PhaseVocoderPitchState::hopSize - 1);
}
} // namespace

//==============================================================================
void KorvaneDelayAudioProcessor::preparePitchShifters()
{
    const double fs = currentSampleRate.load (std::memory_order_relaxed);

    const int window = GrainPitchShifter::restWindowSamples (fs);

    for (int ch = 0; ch < kMaxChannels; ++ch)
    {
        for (int t = 0; t < kMaxTaps; ++t)
        {
            uint32_t seedA, seedB;
            GrainPitchShifter::tapSeeds (ch, t, seedA, seedB);
            tapGrainStates[ch][t].reset (window, seedA, seedB);
            tapPitchStatesA[ch][t].framePhase = tapPitchStatesB[ch][t].framePhase = kvd_framePhase (ch, t);
            kvd_invalidate (tapPitchStatesA[ch][t]);
            kvd_invalidate (tapPitchStatesB[ch][t]);
        }

        uint32_t seedA, seedB;
        GrainPitchShifter::channelSeeds (ch, seedA, seedB);
        channelGrainStates[ch].reset (window, seedA, seedB);
        channelPitchStatesA[ch].framePhase = channelPitchStatesB[ch].framePhase = kvd_framePhase (ch, kMaxTaps);
        kvd_invalidate (channelPitchStatesA[ch]);
        kvd_invalidate (channelPitchStatesB[ch]);
    }

    const auto layout = getBusesLayout();
    const int ringChannels = layout.outputBuses.isEmpty() ? 0 : layout.outputBuses.getReference (0).size();

    channelPitchRingLength = (int) std::max (256.0, std::min (std::round (0.1 * fs), 16384.0));
    channelPitchRings.clear();
    channelPitchRings.resize ((size_t) ringChannels);

    for (auto& ring : channelPitchRings)
    {
        ring.setSize (1, channelPitchRingLength);
        ring.clear();
    }

    channelPitchRingPos.assign ((size_t) ringChannels, 0);

    for (int ch = 0; ch < kMaxChannels; ++ch)
    {
        channelPitchTarget[ch] = 1.0;
        channelPitchSmoothed[ch] = 1.0;
    }

    lastDelayBypass = false;
    channelPitchPrimed = true;
}

//==============================================================================
void KorvaneDelayAudioProcessor::beginPitchBlock (bool, bool constTimeChanged)
{
    pitchQuality = pitchQualityParam != nullptr
                     ? juce::jlimit (0, 2, (int) std::lround (pitchQualityParam->load (std::memory_order_relaxed)))
                     : 0;

    pitchVocoder.beginBlock (currentSampleRate.load (std::memory_order_relaxed));

    if (constTimeChanged)
    {
        for (int ch = 0; ch < kMaxChannels; ++ch)
        {
            for (int t = 0; t < kMaxTaps; ++t)
            {
                kvd_invalidate (tapPitchStatesA[ch][t]);
                kvd_invalidate (tapPitchStatesB[ch][t]);
                tapGrainStates[ch][t].initialised = false;
            }
        }
    }
}

void KorvaneDelayAudioProcessor::updateChannelPitchSmoothing (int numSamples)
{
    const double fs = currentSampleRate.load (std::memory_order_relaxed);
    const double timeConstant = fs > 1.0 ? 0.03 * fs : 1440.0;
    const double coefficient = 1.0 - std::exp (-(double) numSamples / timeConstant);

    for (int ch = 0; ch < kMaxChannels; ++ch)
    {
        const double target = std::exp2 ((double) chPitchSemis[ch].load (std::memory_order_relaxed) / 12.0);
        channelPitchTarget[ch] = target;

        double& smoothed = channelPitchSmoothed[ch];

        if (! (std::isnormal (smoothed) && smoothed > 0.0))
            smoothed = target;

        smoothed += coefficient * (target - smoothed);
    }
}

void KorvaneDelayAudioProcessor::updateChannelPitchBypassState (bool delayBypass, int numOutputChannels)
{
    if (delayBypass == lastDelayBypass && channelPitchPrimed)
        return;

    const int rings = std::min (numOutputChannels, (int) channelPitchRings.size());

    for (int ch = 0; ch < rings; ++ch)
    {
        channelPitchRings[(size_t) ch].clear();
        channelPitchRingPos[(size_t) ch] = 0;
    }

    for (int ch = 0; ch < kMaxChannels; ++ch)
    {
        auto& grain = channelGrainStates[ch];
        uint32_t seedA, seedB;
        GrainPitchShifter::channelSeeds (ch, seedA, seedB);
        grain.phaseA = 0;
        grain.phaseB = grain.halfWindow;
        grain.posA = grain.posB = 0.0;
        grain.rngA = seedA;
        grain.rngB = seedB;
        grain.initialised = false;

        kvd_invalidate (channelPitchStatesA[ch]);
        kvd_invalidate (channelPitchStatesB[ch]);
        channelPitchSmoothed[ch] = 1.0;
    }

    lastDelayBypass = delayBypass;
    channelPitchPrimed = true;
}

//==============================================================================
float KorvaneDelayAudioProcessor::shiftTapWithVocoder (int channel, int tap, float sample, double rc)
{
    if (channel < 0 || channel >= kMaxChannels)
        return sample;

    if (pitchQuality == 2)
        return pitchVocoder.process (pitchFftB, tapPitchStatesB[channel][tap], sample, rc, true);

    return pitchVocoder.process (pitchFftA, tapPitchStatesA[channel][tap], sample, rc, false);
}

float KorvaneDelayAudioProcessor::shiftReversedTap (int channel, int tap, float sample, double ratio)
{
    if (isUnshiftedRatio (ratio))
        return sample;

    // "LoQ" has no reversed grain path: reversed pads use the MidQ vocoder then (bank A).
    return shiftTapWithVocoder (channel, tap, sample, GrainPitchShifter::clampRatio (ratio));
}

float KorvaneDelayAudioProcessor::processChannelPitch (int channel, float x)
{
    if (channel < 0 || channel >= (int) channelPitchRings.size() || channelPitchRingLength < 2)
        return x;

    auto& ring = channelPitchRings[(size_t) channel];
    const int length = ring.getNumSamples();

    if (length < 4)
        return x;

    int& writePos = channelPitchRingPos[(size_t) channel];

    if (writePos >= length || writePos < 0)
        writePos = 0;

    float* data = ring.getWritePointer (0);
    data[writePos] = x;

    const double r = channel < kMaxChannels ? channelPitchSmoothed[channel] : 1.0;
    float out = x;

    if (! isUnshiftedRatio (r))
    {
        const double rc = GrainPitchShifter::clampRatio (r);

        switch (pitchQuality)
        {
            case 2:
                out = pitchVocoder.process (pitchFftB, channelPitchStatesB[channel], x, rc, true);
                break;
            case 1:
                out = pitchVocoder.process (pitchFftA, channelPitchStatesA[channel], x, rc, false);
                break;
            default:
            {
                // The window and jitter follow the smoothed ratio, a block value.
                auto& grain = channelGrainStates[channel];
                GrainPitchShifter::beginBlock (grain, rc, GrainPitchShifter::noDelayLimit, pitchVocoder.getSampleRate());
                out = GrainPitchShifter::step (data, length, (double) (writePos - grain.block.window), grain);
                break;
            }
        }
    }

    writePos = writePos + 1 >= length ? 0 : writePos + 1;
    return out;
}

float KorvaneDelayAudioProcessor::pitchShiftTapRead (int ch, int tap, double position, int delay, double ratio)
{
    // The delay core forgets cleared memory lazily, so the shifters read it through sampleAt.
    const int w = delayCore.getWritePos (ch);
    return readShiftedTap (ch, tap, [this, ch, w] (int index) { return delayCore.sampleAt (ch, w, index); },
                           delayCore.getLineLength(), position, (double) delay, ratio);
}
