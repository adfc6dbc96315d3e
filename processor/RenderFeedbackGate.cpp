// The feedback gate in the block frame: masks on a layout change, block values, host lock,
// per-sample steps and the gate value on each channel's delay input.
#include "processor/PluginProcessor.h"
#include "processor/ParameterReads.h"

// Captures everything that can change the gate's layout: the output count, the three channel
// mapping settings and the main output bus's channel set. With no output bus, set keeps its empty
// default, which updateFeedbackGateLayout recognises by its size of 0.
KorvaneDelayAudioProcessor::GateLayoutSignature
KorvaneDelayAudioProcessor::currentGateLayoutSignature (int outCh) const
{
    GateLayoutSignature s;
    s.outCh = outCh;
    s.standard = channelMapping.channelMappingStandard.load (std::memory_order_relaxed);
    s.layoutOverride = channelMapping.channelLayoutOverride.load (std::memory_order_relaxed);
    s.host = channelMapping.channelMappingHostType.load (std::memory_order_relaxed);

    if (auto* bus = getBus (false, 0))
        s.set = bus->getCurrentLayout();

    return s;
}

// The layout key and channel count are stored along with the maps so that updateFeedbackGateLayout
// can tell later whether the maps still fit. The gate's running state is left to the caller, which
// follows up with reset().
void KorvaneDelayAudioProcessor::rebuildFeedbackGateMaps()
{
    engine.gateMapLayoutKey = currentLayoutKey();

    auto* bus = getBus (false, 0);
    const int n = bus != nullptr ? bus->getNumberOfChannels() : 0;
    // Without a bus n is 0, and the limit still yields one channel, prepared with an empty type
    // list.
    engine.gateMapChannelCount = juce::jlimit (1, FeedbackGate::kMaxChannels, n);

    engine.feedbackGate.prepare (bus != nullptr ? bus->getCurrentLayout().getChannelTypes()
                                              : juce::Array<juce::AudioChannelSet::ChannelType>(),
                               engine.gateMapChannelCount);
}

// Two checks keep a running block cheap: the raw settings against the stored signature, then, only
// if those differ, the layout key and channel count against the ones the maps were built with.
void KorvaneDelayAudioProcessor::updateFeedbackGateLayout (int outCh)
{
    // Preparation (no block running) rebuilds at once.
    if (frame.render.buffer == nullptr || outCh != frame.render.outCh)
    {
        engine.gateLayoutSignature = currentGateLayoutSignature (outCh);
        rebuildFeedbackGateMaps();
        engine.feedbackGate.reset();
        return;
    }

    // Compared in place: copying a channel set can allocate.
    const auto& was = engine.gateLayoutSignature;
    auto* bus = getBus (false, 0);

    if (outCh == was.outCh
        && channelMapping.channelMappingStandard.load (std::memory_order_relaxed) == was.standard
        && channelMapping.channelLayoutOverride.load (std::memory_order_relaxed) == was.layoutOverride
        && channelMapping.channelMappingHostType.load (std::memory_order_relaxed) == was.host
        && (bus != nullptr ? bus->getCurrentLayout() == was.set : was.set.size() == 0))
        return;

    // Stored even if the maps turn out to fit; otherwise the next block would find the same
    // difference and copy the channel set again.
    engine.gateLayoutSignature = currentGateLayoutSignature (outCh);

    // Changed settings may still lead to the same key and count; the maps and the gate's running
    // state then carry on without a reset.
    if (currentLayoutKey() != engine.gateMapLayoutKey || juce::jlimit (1, FeedbackGate::kMaxChannels, outCh) != engine.gateMapChannelCount)
    {
        rebuildFeedbackGateMaps();
        engine.feedbackGate.reset();
    }
}

void KorvaneDelayAudioProcessor::beginFeedbackGateBlock()
{
    using ParameterReads::loadOr;

    FeedbackGate::Settings s;
    s.mode = loadOr (params.frameParams.gateMode, 0.0f);
    s.gateCount = loadOr (params.pgfdGateCountParam, 0.0f);
    s.retrace = loadOr (params.pgfdRetraceCycleParam, 0.0f);
    s.glidePercent = loadOr (params.pgfdGlideParam, 0.0f);
    s.numTaps = loadOr (params.frameParams.numTaps, 2.0f);

    // Filled for all kMaxChannels, not just the channels in use, so the settings do not depend on
    // the current output count.
    for (int ch = 0; ch < kMaxChannels; ++ch)
        s.groups[(size_t) ch] = loadOr (params.pgfdChannelGroupParams[(size_t) ch], 0.0f);

    engine.feedbackGate.beginBlock (s);
}

bool KorvaneDelayAudioProcessor::feedbackGateActive() const noexcept { return engine.feedbackGate.isActive(); }
bool KorvaneDelayAudioProcessor::feedbackGateSingleTap() const noexcept { return engine.feedbackGate.isSingleTap(); }

void KorvaneDelayAudioProcessor::computeFeedbackGateShares (int rows)
{
    // Tap 1 is column 0 of the block's matrix copy. Entries from rows upward stay 0; rows must not
    // exceed kMaxChannels, the fixed size of this array.
    float tap1[kMaxChannels] {};
    for (int ch = 0; ch < rows; ++ch)
        tap1[ch] = frame.matrixCopy[(size_t) ch][0];

    engine.feedbackGate.computeShares (tap1, rows);
}

void KorvaneDelayAudioProcessor::resetFeedbackGateCounters() noexcept { engine.feedbackGate.restartSteps(); }

void KorvaneDelayAudioProcessor::syncFeedbackGateToHost() noexcept
{
    // The interval goes in before the sync, so the position is applied with the current one. A
    // host position of 48000 with a piece starting 256 samples into the host block syncs to 48256.
    engine.feedbackGate.setInterval (frame.render.interval);
    // A piece of a longer host block is locked to its own position, not the block's start.
    engine.feedbackGate.syncToHost (published.hostIsPlaying.load (std::memory_order_relaxed),
                             frame.hostTimeInSamplesValid.load (std::memory_order_relaxed),
                             frame.hostTimeInSamples.load (std::memory_order_relaxed) + frame.render.hostBlockOffset);
}

// One call steps the gate for all channels. feedbackGateValue is const and only reads, so asking
// for several channels does not step it again.
void KorvaneDelayAudioProcessor::advanceFeedbackGate() noexcept { engine.feedbackGate.process(); }

float KorvaneDelayAudioProcessor::feedbackGateValue (int ch) const noexcept { return engine.feedbackGate.value (ch); }
