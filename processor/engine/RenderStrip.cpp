// The channel strip and the analog colouring stage at their places in the render frame.
#include "processor/engine/RenderEngine.h"
#include "processor/PluginProcessor.h"
#include "processor/ParameterReads.h"
#include <algorithm>
#include <cmath>

using ParameterReads::loadOr;

KorvaneDelayAudioProcessor::AnalogParameters::AnalogParameters (juce::AudioProcessorValueTreeState& state)
    : profile (state.getRawParameterValue ("ANA_PROFILE")),
      devMode (state.getRawParameterValue ("ANA_DEV_MODE")),
      driveDb (state.getRawParameterValue ("ANA_DRIVE_DB")),
      bias (state.getRawParameterValue ("ANA_BIAS")),
      knee (state.getRawParameterValue ("ANA_KNEE")),
      bumpHz (state.getRawParameterValue ("ANA_BUMP_HZ")),
      bumpDb (state.getRawParameterValue ("ANA_BUMP_DB")),
      xfmrDb (state.getRawParameterValue ("ANA_XFMR_DB")),
      lpfHz (state.getRawParameterValue ("ANA_LPF_HZ")),
      noiseDb (state.getRawParameterValue ("ANA_NOISE_DB")),
      fbDriveDb (state.getRawParameterValue ("ANA_FB_DRIVE"))
{
}

void RenderEngine::prepareChannelStrip()
{
    strip.channelStrip.prepare (processor.published.currentSampleRate.load (std::memory_order_relaxed));
    processor.published.gateGainReductionDb.store (0.0f, std::memory_order_relaxed);
    processor.published.deEssGainReductionDb.store (0.0f, std::memory_order_relaxed);
}

void RenderEngine::prepareAnalogStage()
{
    const auto layout = processor.getBusesLayout();
    const int n = layout.outputBuses.isEmpty() ? 0 : layout.getMainOutputChannelSet().size();
    strip.analogStage.prepare (processor.published.currentSampleRate.load (std::memory_order_relaxed), n);
}

void RenderEngine::beginChannelStripBlock()
{
    ChannelStrip::Settings s;
    s.stripBypass = loadOr (processor.params.chStripBypassParam, 1.0f);
    s.gateBypass = loadOr (processor.params.gateBypassParam, 0.0f);
    s.gateRangeDb = loadOr (processor.params.gateRangeParam, 80.0f);
    s.gateThresholdDb = loadOr (processor.params.gateThresholdParam, -40.0f);
    s.gateReleaseMs = loadOr (processor.params.gateReleaseParam, 100.0f);
    s.expander = loadOr (processor.params.expanderParam, 0.0f);
    s.gateFastAttack = loadOr (processor.params.gateFastAttkParam, 1.0f);
    s.eqBypass = loadOr (processor.params.eqBypassParam, 0.0f);

    for (size_t band = 0; band < 4; ++band)
    {
        s.eqFreqHz[band] = loadOr (processor.params.eqFreqParams[band], s.eqFreqHz[band]);
        s.eqGainDb[band] = loadOr (processor.params.eqGainParams[band], 0.0f);
        s.eqQ[band] = loadOr (processor.params.eqQParams[band], 1.0f);
    }

    s.eqB1Bell = loadOr (processor.params.eqB1ShelfParam, 0.0f);
    s.eqB4Bell = loadOr (processor.params.eqB4ShelfParam, 0.0f);
    s.deEssBypass = loadOr (processor.params.deEssBypassParam, 0.0f);
    s.deEssFreqHz = loadOr (processor.params.deEssFreqParam, 10000.0f);
    s.deEssAmountDb = loadOr (processor.params.deEssAmountParam, -20.0f);
    s.deEssQ = loadOr (processor.params.deEssQParam, 2.0f);
    s.deEssSplit = loadOr (processor.params.deEssShelfParam, 1.0f);

    strip.channelStrip.beginBlock (s);
}

void RenderEngine::beginAnalogBlock()
{
    const auto& p = processor.params.analogParams;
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
    strip.channelStrip.processChannels (delayInputs, numChannels, gateGain);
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
    return strip.analogStage.colourOutput (ch, wet, gateGain);
}

void RenderEngine::publishChannelStripReduction()
{
    strip.channelStrip.endBlock();
    processor.published.gateGainReductionDb.store (strip.channelStrip.getGateReductionDb(), std::memory_order_relaxed);
    processor.published.deEssGainReductionDb.store (strip.channelStrip.getDeEssReductionDb(), std::memory_order_relaxed);
}
