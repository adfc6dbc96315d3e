#pragma once

#include "processor/PluginProcessor.h"

/** The render engine's stage state, for tests that check a stage at its place in the render
    (the engine keeps it private). */
struct RenderEngineProbe
{
    static auto& delayStages (KorvaneDelayAudioProcessor& p) noexcept { return p.engine.delayStages; }
    static auto& pitch (KorvaneDelayAudioProcessor& p) noexcept { return p.engine.pitch; }
    static auto& modulation (KorvaneDelayAudioProcessor& p) noexcept { return p.engine.modulation; }
    static auto& outputStages (KorvaneDelayAudioProcessor& p) noexcept { return p.engine.outputStages; }
};
