#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <functional>

struct PublishedValues;
struct MatrixAndPads;
struct ChannelMapping;

/** What the render engine may touch of its plug-in: what it reads (parameters, buses and play
    head, routing, channel mapping, the warp-safe setting) and what it publishes (values for the
    editor, the matrix growth and pad-reversal hand-offs). The processor builds it once, before
    the engine, and everything it refers to outlives the engine. */
struct RenderContext
{
    // Read
    juce::AudioProcessorValueTreeState& parameters;   // the stages' readers look their parameters up here
    const juce::AudioProcessor& buses;                // bus layout, channel counts and the host's play head
    const ChannelMapping& channelMapping;             // the mapping standard the feedback gate masks follow
    const std::atomic<int>& warpSafeCrossfadeMs;      // 20 or 50: length of the interval crossfade
    std::function<juce::String()> layoutKey;          // the output layout's key (builds a string: only on a change)

    // Read and written by the render: the matrix and pads, and the pad-reversal flags
    MatrixAndPads& routing;

    // Published
    PublishedValues& published;                       // meters, reductions, tempo, host state for the editor
    std::function<void (int rows)> growMatrixWithoutWaiting;   // never waits; a held lock leaves it to a later block
    std::function<void()> postPadReversal;            // raises a flag for the message thread only
};
