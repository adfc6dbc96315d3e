// The feedback gate in the block frame: masks on a layout change, block values, host lock,
// per-sample steps and the gate value on each channel's delay input.
#include "processor/PluginProcessor.h"
#include "processor/ParameterReads.h"

KorvaneDelayAudioProcessor::GateLayoutSignature
KorvaneDelayAudioProcessor::currentGateLayoutSignature (int outCh) const
{
    GateLayoutSignature s;
    s.outCh = outCh;
    s.standard = channelMappingStandard.load (std::memory_order_relaxed);
    s.layoutOverride = channelLayoutOverride.load (std::memory_order_relaxed);
    s.host = channelMappingHostType.load (std::memory_order_relaxed);

    if (auto* bus = getBus (false, 0))
        s.set = bus->getCurrentLayout();

    return s;
}

void KorvaneDelayAudioProcessor::rebuildFeedbackGateMaps()
{
    gateMapLayoutKey = currentLayoutKey();

    auto* bus = getBus (false, 0);
    const int n = bus != nullptr ? bus->getNumberOfChannels() : 0;
    gateMapChannelCount = juce::jlimit (1, FeedbackGate::kMaxChannels, n);

    feedbackGate.rebuildMasks (bus != nullptr ? bus->getCurrentLayout().getChannelTypes()
                                              : juce::Array<juce::AudioChannelSet::ChannelType>(),
                               gateMapChannelCount);
}

void KorvaneDelayAudioProcessor::updateFeedbackGateLayout (int outCh)
{
    // Preparation (no block running) rebuilds at once.
    if (render.buffer == nullptr || outCh != render.outCh)
    {
        gateLayoutSignature = currentGateLayoutSignature (outCh);
        rebuildFeedbackGateMaps();
        feedbackGate.resetCounters();
        feedbackGate.wasPlaying = false;
        return;
    }

    // Compared in place: copying a channel set can allocate.
    const auto& was = gateLayoutSignature;
    auto* bus = getBus (false, 0);

    if (outCh == was.outCh
        && channelMappingStandard.load (std::memory_order_relaxed) == was.standard
        && channelLayoutOverride.load (std::memory_order_relaxed) == was.layoutOverride
        && channelMappingHostType.load (std::memory_order_relaxed) == was.host
        && (bus != nullptr ? bus->getCurrentLayout() == was.set : was.set.size() == 0))
        return;

    gateLayoutSignature = currentGateLayoutSignature (outCh);

    if (currentLayoutKey() != gateMapLayoutKey || juce::jlimit (1, FeedbackGate::kMaxChannels, outCh) != gateMapChannelCount)
    {
        rebuildFeedbackGateMaps();
        feedbackGate.resetCounters();
        feedbackGate.wasPlaying = false;
    }
}

void KorvaneDelayAudioProcessor::beginFeedbackGateBlock()
{
    using ParameterReads::loadOr;

    FeedbackGate::Settings s;
    s.mode = loadOr (frameParams.gateMode, 0.0f);
    s.gateCount = loadOr (pgfdGateCountParam, 0.0f);
    s.retrace = loadOr (pgfdRetraceCycleParam, 0.0f);
    s.glidePercent = loadOr (pgfdGlideParam, 0.0f);
    s.numTaps = loadOr (frameParams.numTaps, 2.0f);

    for (int ch = 0; ch < kMaxChannels; ++ch)
        s.groups[(size_t) ch] = loadOr (pgfdChannelGroupParams[(size_t) ch], 0.0f);

    feedbackGate.beginBlock (s);
}

bool KorvaneDelayAudioProcessor::feedbackGateActive() const noexcept { return feedbackGate.isActive(); }
bool KorvaneDelayAudioProcessor::feedbackGateSingleTap() const noexcept { return feedbackGate.isSingleTap(); }

void KorvaneDelayAudioProcessor::computeFeedbackGateShares (int rows)
{
    float tap1[kMaxChannels] {};
    for (int ch = 0; ch < rows; ++ch)
        tap1[ch] = matrixCopy[(size_t) ch][0];

    feedbackGate.computeShares (tap1, rows);
}

void KorvaneDelayAudioProcessor::resetFeedbackGateCounters() noexcept { feedbackGate.resetCounters(); }

void KorvaneDelayAudioProcessor::syncFeedbackGateToHost() noexcept
{
    feedbackGate.setInterval (render.interval);
    // A piece of a longer host block is locked to its own position, not the block's start.
    feedbackGate.syncToHost (hostIsPlaying.load (std::memory_order_relaxed),
                             hostTimeInSamplesValid.load (std::memory_order_relaxed),
                             hostTimeInSamples.load (std::memory_order_relaxed) + render.hostBlockOffset);
}

void KorvaneDelayAudioProcessor::advanceFeedbackGate() noexcept { feedbackGate.advance(); }

float KorvaneDelayAudioProcessor::feedbackGateValue (int ch) const noexcept { return feedbackGate.value (ch); }
