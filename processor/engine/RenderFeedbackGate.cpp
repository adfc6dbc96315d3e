// The feedback gate in the block frame: masks on a layout change, block values, host lock,
// per-sample steps and the gate value on each channel's delay input.
#include "processor/engine/RenderEngine.h"
#include "processor/ProcessorStores.h"
#include "processor/ChannelMapping.h"

// Gathers the values that decide which channel map the gate needs. With no output bus the set
// keeps its default, which updateFeedbackGateLayout matches by testing for a set of size 0.
RenderEngine::GateLayoutSignature
RenderEngine::currentGateLayoutSignature (int outCh) const
{
    GateLayoutSignature s;
    s.outCh = outCh;
    s.standard = context.channelMapping.channelMappingStandard.load (std::memory_order_relaxed);
    s.layoutOverride = context.channelMapping.channelLayoutOverride.load (std::memory_order_relaxed);
    s.host = context.channelMapping.channelMappingHostType.load (std::memory_order_relaxed);

    if (auto* bus = context.buses.getBus (false, 0))
        s.set = bus->getCurrentLayout();

    return s;
}

void RenderEngine::rebuildFeedbackGateMaps()
{
    // The key is stored with the maps so that a later signature change can be checked against it
    // before anything is rebuilt.
    delayStages.gateMapLayoutKey = context.layoutKey();

    auto* bus = context.buses.getBus (false, 0);
    const int n = bus != nullptr ? bus->getNumberOfChannels() : 0;
    // Without a bus n is 0 and the count becomes 1, so mapChannels gets a count of at least one
    // channel, here with an empty type list. Larger buses are cut to kMaxChannels.
    delayStages.gateMapChannelCount = juce::jlimit (1, FeedbackGate::kMaxChannels, n);

    delayStages.feedbackGate.mapChannels (bus != nullptr ? bus->getCurrentLayout().getChannelTypes()
                                              : juce::Array<juce::AudioChannelSet::ChannelType>(),
                               delayStages.gateMapChannelCount);
}

// Works in two steps: an unchanged signature returns at once, and a changed one rebuilds the maps
// and resets the gate only if the layout key or channel count no longer fits them.
void RenderEngine::updateFeedbackGateLayout (int outCh)
{
    // Preparation (no block running) rebuilds at once.
    if (frame.render.buffer == nullptr || outCh != frame.render.outCh)
    {
        delayStages.gateLayoutSignature = currentGateLayoutSignature (outCh);
        rebuildFeedbackGateMaps();
        delayStages.feedbackGate.reset();
        return;
    }

    // Compared in place: copying a channel set can allocate.
    const auto& was = delayStages.gateLayoutSignature;
    auto* bus = context.buses.getBus (false, 0);

    if (outCh == was.outCh
        && context.channelMapping.channelMappingStandard.load (std::memory_order_relaxed) == was.standard
        && context.channelMapping.channelLayoutOverride.load (std::memory_order_relaxed) == was.layoutOverride
        && context.channelMapping.channelMappingHostType.load (std::memory_order_relaxed) == was.host
        && (bus != nullptr ? bus->getCurrentLayout() == was.set : was.set.size() == 0))
        return;

    // Stored even when the maps still fit, so the next block takes the early return again.
    delayStages.gateLayoutSignature = currentGateLayoutSignature (outCh);

    // outCh gets the same clamp as the stored count; otherwise an outCh of 0 would differ from a
    // stored 1.
    if (context.layoutKey() != delayStages.gateMapLayoutKey || juce::jlimit (1, FeedbackGate::kMaxChannels, outCh) != delayStages.gateMapChannelCount)
    {
        rebuildFeedbackGateMaps();
        delayStages.feedbackGate.reset();
    }
}

void RenderEngine::beginFeedbackGateBlock()
{
    FeedbackGate::Settings s;
    readers.feedbackGate.read (s);
    delayStages.feedbackGate.beginBlock (s);
}

bool RenderEngine::feedbackGateActive() const noexcept { return delayStages.feedbackGate.isActive(); }
bool RenderEngine::feedbackGateSingleTap() const noexcept { return delayStages.feedbackGate.isSingleTap(); }

// Hands the gate the first matrix column, one entry per channel. rows must not exceed
// kMaxChannels, the size of tap1; entries past rows stay zero.
void RenderEngine::computeFeedbackGateShares (int rows)
{
    float tap1[kMaxChannels] {};
    for (int ch = 0; ch < rows; ++ch)
        tap1[ch] = frame.matrixCopy[(size_t) ch][0];

    delayStages.feedbackGate.computeShares (tap1, rows);
}

void RenderEngine::resetFeedbackGateCounters() noexcept { delayStages.feedbackGate.restartSteps(); }

// Sets the step interval first, then the position. A host time of 48000 with a block offset of 256
// syncs to 48256.
void RenderEngine::syncFeedbackGateToHost() noexcept
{
    delayStages.feedbackGate.setInterval (frame.render.interval);
    // A piece of a longer host block is locked to its own position, not the block's start.
    delayStages.feedbackGate.syncToHost (context.published.hostIsPlaying.load (std::memory_order_relaxed),
                             frame.hostTimeInSamplesValid.load (std::memory_order_relaxed),
                             frame.hostTimeInSamples.load (std::memory_order_relaxed) + frame.render.hostBlockOffset);
}

void RenderEngine::advanceFeedbackGate() noexcept { delayStages.feedbackGate.process(); }

float RenderEngine::feedbackGateValue (int ch) const noexcept { return delayStages.feedbackGate.value (ch); }
