// The channel strip and the analog colouring stage at their places in the render frame.
#include "processor/PluginProcessor.h"
#include "processor/ParameterReads.h"
#include "processor/ParameterIds.h"
#include <algorithm>
#include <cmath>

using ParameterReads::loadOr;

// Looks each parameter up by its string id once, so that beginAnalogBlock only loads values
// through the kept pointers. The pointers belong to the parameter state, which must outlive this
// object.
KorvaneDelayAudioProcessor::AnalogParameters::AnalogParameters (juce::AudioProcessorValueTreeState& state)
    : profile (state.getRawParameterValue (ParameterIds::anaProfile)),
      devMode (state.getRawParameterValue (ParameterIds::anaDevMode)),
      driveDb (state.getRawParameterValue (ParameterIds::anaDriveDb)),
      bias (state.getRawParameterValue (ParameterIds::anaBias)),
      knee (state.getRawParameterValue (ParameterIds::anaKnee)),
      bumpHz (state.getRawParameterValue (ParameterIds::anaBumpHz)),
      bumpDb (state.getRawParameterValue (ParameterIds::anaBumpDb)),
      xfmrDb (state.getRawParameterValue (ParameterIds::anaXfmrDb)),
      lpfHz (state.getRawParameterValue (ParameterIds::anaLpfHz)),
      noiseDb (state.getRawParameterValue (ParameterIds::anaNoiseDb)),
      fbDriveDb (state.getRawParameterValue (ParameterIds::anaFbDrive))
{
}

void KorvaneDelayAudioProcessor::prepareChannelStrip()
{
    // Reads back the rate that prepareToPlay has stored just before, so the store must come first.
    strip.channelStrip.prepare (published.currentSampleRate.load (std::memory_order_relaxed));
    // Both published reductions start at 0 dB, so no value from an earlier run stays on show until
    // the first block ends.
    published.gateGainReductionDb.store (0.0f, std::memory_order_relaxed);
    published.deEssGainReductionDb.store (0.0f, std::memory_order_relaxed);
}

void KorvaneDelayAudioProcessor::prepareAnalogStage()
{
    const auto layout = getBusesLayout();
    // Without an output bus this is 0 and goes to the analog stage as 0, whereas prepareToPlay
    // gives the delay lines at least one channel.
    const int n = layout.outputBuses.isEmpty() ? 0 : layout.getMainOutputChannelSet().size();
    strip.analogStage.prepare (published.currentSampleRate.load (std::memory_order_relaxed), n);
}

// Takes one snapshot of the strip's parameters per block, so a change made during a block is heard
// from the next one. Switches are handed over as raw floats, not turned into bool here as the
// compressor's are.
void KorvaneDelayAudioProcessor::beginChannelStripBlock()
{
    ChannelStrip::Settings s;
    // The fallback bypasses the whole strip, while the gate, EQ and de-esser fall back to not
    // bypassed.
    s.stripBypass = loadOr (params.chStripBypassParam, 1.0f);
    s.gateBypass = loadOr (params.gateBypassParam, 0.0f);
    s.gateRangeDb = loadOr (params.gateRangeParam, 80.0f);
    s.gateThresholdDb = loadOr (params.gateThresholdParam, -40.0f);
    s.gateReleaseMs = loadOr (params.gateReleaseParam, 100.0f);
    s.expander = loadOr (params.expanderParam, 0.0f);
    s.gateFastAttack = loadOr (params.gateFastAttkParam, 1.0f);
    s.eqBypass = loadOr (params.eqBypassParam, 0.0f);

    for (size_t band = 0; band < 4; ++band)
    {
        // The fallback is the frequency this band already has in a fresh Settings; gain and Q use
        // one constant for all four bands.
        s.eqFreqHz[band] = loadOr (params.eqFreqParams[band], s.eqFreqHz[band]);
        s.eqGainDb[band] = loadOr (params.eqGainParams[band], 0.0f);
        s.eqQ[band] = loadOr (params.eqQParams[band], 1.0f);
    }

    s.eqB1Bell = loadOr (params.eqB1ShelfParam, 0.0f);
    s.eqB4Bell = loadOr (params.eqB4ShelfParam, 0.0f);
    s.deEssBypass = loadOr (params.deEssBypassParam, 0.0f);
    s.deEssFreqHz = loadOr (params.deEssFreqParam, 10000.0f);
    s.deEssAmountDb = loadOr (params.deEssAmountParam, -20.0f);
    s.deEssQ = loadOr (params.deEssQParam, 2.0f);
    s.deEssSplit = loadOr (params.deEssShelfParam, 1.0f);

    strip.channelStrip.beginBlock (s);
}

void KorvaneDelayAudioProcessor::beginAnalogBlock()
{
    const auto& p = params.analogParams;
    AnalogStage::Settings s;
    s.profile = loadOr (p.profile, 0.0f);
    s.devMode = loadOr (p.devMode, 0.0f);
    s.driveDb = loadOr (p.driveDb, 0.0f);
    s.bias = loadOr (p.bias, 0.0f);
    s.knee = loadOr (p.knee, 0.0f);
    s.bumpHz = loadOr (p.bumpHz, 80.0f);
    s.bumpDb = loadOr (p.bumpDb, 2.0f);
    s.xfmrDb = loadOr (p.xfmrDb, 0.0f);
    s.lpfHz = loadOr (p.lpfHz, 12000.0f);
    s.noiseDb = loadOr (p.noiseDb, -80.0f);
    s.fbDriveDb = loadOr (p.fbDriveDb, 0.0f);

    strip.analogStage.beginBlock (s);
}

// Gives one gain per sample for all channels together. Call it before channelStripChannels, which
// overwrites the same inputs in place; otherwise the detector would hear the processed signal.
float KorvaneDelayAudioProcessor::channelStripGateStep (const float* delayInputs, int numChannels)
{
    // Unity gain leaves the signal as it is and spares the scan over the channels.
    if (! strip.channelStrip.gateRuns())
        return 1.0f;

    // One linked detector: the loudest delay input of the first 16 channels (0 under dry kill,
    // where the inputs are already silent).
    float detector = 0.0f;

    // Inputs of 0.2, -0.5 and 0.1 give a detector value of 0.5. Channels past kMaxChannels do not
    // count, and zero channels give 0.
    for (int ch = 0; ch < juce::jmin (numChannels, kMaxChannels); ++ch)
        detector = juce::jmax (detector, std::abs (delayInputs[ch]));

    return strip.channelStrip.gateStep (detector);
}

void KorvaneDelayAudioProcessor::channelStripChannels (float* delayInputs, int numChannels, float gateGain, bool delayBypass)
{
    // While the delay is bypassed nothing enters the lines, and the strip's filters serve the
    // bypass path alone.
    if (delayBypass)
    {
        std::fill (delayInputs, delayInputs + numChannels, 0.0f);
        // Leaving here keeps this silence out of the strip, which channelStripBypassPath runs on
        // the real signal.
        return;
    }

    // Every channel of the sample at once: strip, then the analog input saturation.
    strip.channelStrip.processChannels (delayInputs, numChannels, gateGain);
    // The saturation is nonlinear, so it must follow the strip to react to the level the EQ
    // leaves; swapping the two would change the sound.
    strip.analogStage.saturateInputs (delayInputs, numChannels);
}

// Uses the same strip as channelStripChannels, one channel at a time, and adds no analog
// saturation.
float KorvaneDelayAudioProcessor::channelStripBypassPath (int ch, float x, float gateGain)
{
    return strip.channelStrip.processChannel (ch, x, gateGain);
}

// The channel number is ignored: the saturation depends on the sample and the stage's block
// settings, not on which channel feeds back.
float KorvaneDelayAudioProcessor::analogFeedbackSaturation (int, float x)
{
    return strip.analogStage.saturateFeedback (x);
}

float KorvaneDelayAudioProcessor::analogOutputColour (int ch, float wet, float gateGain)
{
    return strip.analogStage.colourOutput (ch, wet, gateGain);
}

void KorvaneDelayAudioProcessor::publishChannelStripReduction()
{
    // The block is closed before the two reductions are read for the meters. They are stored
    // separately with relaxed order, so a reader may briefly see them from different blocks.
    strip.channelStrip.endBlock();
    published.gateGainReductionDb.store (strip.channelStrip.getGateReductionDb(), std::memory_order_relaxed);
    published.deEssGainReductionDb.store (strip.channelStrip.getDeEssReductionDb(), std::memory_order_relaxed);
}
