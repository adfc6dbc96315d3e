// Every render stage through its common lifecycle: the properties a host relies on whatever the
// stage does (silence after a reset, finite output for broken input, blocks cut anyhow).
#include "processor/EpoxyCompressor.h"
#include "processor/UmbrellaLimiter.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{
constexpr double kFs = 48000.0;
constexpr int kChannels = 3;
constexpr int kMaxBlock = 512;

using Signal = std::vector<std::vector<float>>;

/** One stage behind the same few calls, so that one table covers them all. */
struct StageRig
{
    virtual ~StageRig() = default;
    virtual void reset() = 0;
    /** Renders samples [start, start + n) of `io` in place as one block. */
    virtual void render (Signal& io, int start, int n) = 0;
};

std::vector<float*> pointersAt (Signal& io, int start)
{
    std::vector<float*> p;
    for (auto& ch : io)
        p.push_back (ch.data() + start);
    return p;
}

struct EpoxyRig : StageRig
{
    EpoxyCompressor stage;
    EpoxyCompressor::Settings settings;
    juce::AudioBuffer<float> dry { kChannels, kMaxBlock };

    explicit EpoxyRig (EpoxyCompressor::LinkMode link)
    {
        settings.thresholdDb = -30.0f;
        settings.makeupDb = 6.0f;
        settings.attackMs = 1.0f;
        settings.linkMode = link;
        settings.sidechainMode = EpoxyCompressor::SidechainMode::off;
        settings.groups = { 1, 1, 0 };
        settings.sampleRate = kFs;
        stage.prepare();
    }

    void reset() override { stage.reset(); }

    void render (Signal& io, int start, int n) override
    {
        settings.numSamples = n;
        stage.beginBlock (settings);
        auto p = pointersAt (io, start);
        stage.process (p.data(), (int) p.size(), n, nullptr, 0, dry, nullptr, nullptr);
    }
};

struct UmbrellaRig : StageRig
{
    UmbrellaLimiter stage;

    UmbrellaRig() { stage.prepare (kFs); }

    void reset() override { stage.reset(); }

    void render (Signal& io, int start, int n) override
    {
        stage.beginBlock ({ true, kFs });
        auto p = pointersAt (io, start);
        stage.process (p.data(), (int) p.size(), n);
    }
};

struct StageCase
{
    const char* name;
    std::function<std::unique_ptr<StageRig>()> make;
};

const StageCase kStages[] = {
    { "EpoxyLinkAll",   [] { return std::make_unique<EpoxyRig> (EpoxyCompressor::LinkMode::linkAll); } },
    { "EpoxyGroups",    [] { return std::make_unique<EpoxyRig> (EpoxyCompressor::LinkMode::groupLink); } },
    { "EpoxyMultiMono", [] { return std::make_unique<EpoxyRig> (EpoxyCompressor::LinkMode::multiMono); } },
    { "Umbrella",       [] { return std::make_unique<UmbrellaRig>(); } },
};

/** Loud noise with bursts over the ceiling and the threshold, different per channel. */
Signal loudSignal (int length, uint32_t seed = 7)
{
    Signal s ((size_t) kChannels, std::vector<float> ((size_t) length));
    for (int ch = 0; ch < kChannels; ++ch)
        for (int n = 0; n < length; ++n)
        {
            seed = seed * 1664525u + 1013904223u;
            const float noise = (float) (seed >> 8) / 16777216.0f - 0.5f;
            s[(size_t) ch][(size_t) n] = ((n / 700) % 2 == 0 ? 2.5f : 0.1f) * noise * (float) (ch + 1);
        }
    return s;
}

void renderInBlocks (StageRig& rig, Signal& io, const std::vector<int>& cuts)
{
    const int total = (int) io[0].size();
    size_t next = 0;

    for (int start = 0; start < total;)
    {
        const int n = std::min (cuts[next++ % cuts.size()], total - start);
        rig.render (io, start, n);
        start += n;
    }
}

class EveryStage : public ::testing::TestWithParam<StageCase> {};
} // namespace

TEST_P (EveryStage, SilenceAfterReset)
{
    auto rig = GetParam().make();
    auto loud = loudSignal (4096);
    renderInBlocks (*rig, loud, { 512 });

    rig->reset();
    Signal silence ((size_t) kChannels, std::vector<float> (4096, 0.0f));
    renderInBlocks (*rig, silence, { 512 });

    for (const auto& ch : silence)
        for (float x : ch)
            ASSERT_EQ (x, 0.0f);
}

TEST_P (EveryStage, NonFiniteInputLeavesTheStageFinite)
{
    auto rig = GetParam().make();
    auto io = loudSignal (8192);
    const float broken[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() };

    // Broken samples early in the second block; everything after them is finite input.
    for (int ch = 0; ch < kChannels; ++ch)
        for (int i = 0; i < 3; ++i)
            io[(size_t) ch][(size_t) (600 + 37 * i + ch)] = broken[i];

    renderInBlocks (*rig, io, { 512 });

    for (int ch = 0; ch < kChannels; ++ch)
        for (size_t n = 700; n < io[(size_t) ch].size(); ++n)
            ASSERT_TRUE (std::isfinite (io[(size_t) ch][n])) << "channel " << ch << " sample " << n;
}

TEST_P (EveryStage, TheSameOutputForAnyBlockCutting)
{
    const auto input = loudSignal (6000);
    auto whole = input;
    {
        auto rig = GetParam().make();
        renderInBlocks (*rig, whole, { 512 });
    }

    const std::vector<std::vector<int>> cuttings = { { 1 }, { 7 }, { 64 }, { 1, 300, 2, 511, 45 } };

    for (const auto& cuts : cuttings)
    {
        auto cut = input;
        auto rig = GetParam().make();
        renderInBlocks (*rig, cut, cuts);

        for (int ch = 0; ch < kChannels; ++ch)
            for (size_t n = 0; n < cut[(size_t) ch].size(); ++n)
                ASSERT_EQ (cut[(size_t) ch][n], whole[(size_t) ch][n]) << "cut " << cuts[0] << " channel " << ch << " sample " << n;
    }
}

INSTANTIATE_TEST_SUITE_P (Stages, EveryStage, ::testing::ValuesIn (kStages),
                          [] (const ::testing::TestParamInfo<StageCase>& stage) { return std::string (stage.param.name); });
