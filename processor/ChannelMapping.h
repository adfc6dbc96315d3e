#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "processor/ChannelLayouts.h"
#include "processor/engine/RenderEngine.h"
#include <array>
#include <atomic>
#include <cstdint>

// The processor's channel mapping (BusLayouts.cpp, ChannelLabels.cpp).

// Mapping standard, layout override and Auto's host: editor and restores write, audio reads.
struct ChannelMapping
{
    explicit ChannelMapping (juce::PluginHostType::HostType host) noexcept : channelMappingHostType ((int) host) {}

    std::atomic<int> channelMappingStandard { 0 };
    std::atomic<int> channelLayoutOverride { -1 };
    std::atomic<int> channelMappingHostType;
};

/** What the layout key is made of (standard and definition, or the output's channel
    types and count), comparable without building the key: equal signatures give equal
    keys. It allocates nothing, so the audio thread can look for a layout change every
    block and build the key only when the signature changed. */
struct ChannelLayoutSignature
{
    int standard = 0;
    const ValdrisChannelMapper::LayoutDefinition* definition = nullptr;
    int numOutputChannels = 0;
    int numTypes = -1;                                     // -1: no output bus
    std::array<int, RenderEngine::kMaxChannels> types {};  // the first 16 channel types
    uint64_t typesHash = 0;                                // all of them

    bool operator== (const ChannelLayoutSignature& o) const noexcept
    {
        return standard == o.standard && definition == o.definition && numOutputChannels == o.numOutputChannels
            && numTypes == o.numTypes && types == o.types && typesHash == o.typesHash;
    }

    bool operator!= (const ChannelLayoutSignature& o) const noexcept { return ! operator== (o); }
};
