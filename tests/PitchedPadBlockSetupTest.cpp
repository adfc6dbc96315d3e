// A pitched Normal pad's shifter takes its clamped ratio and grain window once per block, when
// the block's pads are known. Driven as a host drives "TAP_PITCH_SEMI_0" and "DELAY_MS": the
// values must follow every change from the block it lands in, and a render in one-sample
// blocks (a set-up before every sample) must give exactly what longer blocks give.
#include "processor/GrainPitchShifter.h"
#include "support/RenderTestSupport.h"
#include "support/EngineProbe.h"
#include "support/StageProbe.h"
#include "params/ParameterIds.h"
#include "support/Signals.h"
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace pitched_pad_block_setup_test
{

using namespace testing_support;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kLength = 12288;

/** The host's moves: at `sample` (a multiple of every block size below) set one parameter. */
struct Move
{
    int sample;
    juce::String id;
    float value;
};

const Move kMoves[] = {
    { 0,     ParameterIds::tapPitchSemi (0), 7.0f },
    { 0,     ParameterIds::delayMs, 20.0f },
    { 2048,  ParameterIds::tapPitchSemi (0), -5.0f },    // down: no window limit from the delay
    { 4096,  ParameterIds::tapPitchSemi (0), 12.0f },    // an octave up ...
    { 4096,  ParameterIds::delayMs, 5.0f },     // ... on a short delay: the window is cut to it
    { 6144,  ParameterIds::delayMs, 8.0f },
    { 8192,  ParameterIds::tapPitchSemi (0), 3.0f },
    { 10240, ParameterIds::delayMs, 12.5f },
};

struct QualityCase
{
    const char* name;
    int quality;
};

const QualityCase kQualities[] = { { "LoQ", 0 }, { "MidQ", 1 }, { "HiQ", 2 } };

std::vector<std::vector<float>> testInput()
{
    std::vector<std::vector<float>> in (2, std::vector<float> ((size_t) kLength, 0.0f));
    LcgNoise noise (99u);

    for (int n = 0; n < kLength; ++n)
    {
        const float hiss = noise.nextCentred() * 0.1f;
        in[0][(size_t) n] = 0.4f * std::sin (0.037f * (float) n) + hiss;
        in[1][(size_t) n] = 0.3f * std::sin (0.011f * (float) n) - hiss;
    }

    return in;
}

std::unique_ptr<KorvaneDelayAudioProcessor> pitchedPadProcessor (int quality)
{
    auto p = makeRenderProcessor();
    setParam (*p, ParameterIds::pitchQuality, (float) quality);
    setPad (*p, 0, 0, 1);
    setPad (*p, 0, 1, 1);
    return p;
}

/** Renders the input in blocks of `blockSize`, making the moves due at each block's start;
    `afterMove (sample)` runs after the block that a move landed in. */
template <typename AfterMove>
std::vector<std::vector<float>> renderWithMoves (KorvaneDelayAudioProcessor& p, int blockSize, AfterMove&& afterMove)
{
    const auto input = testInput();
    std::vector<std::vector<float>> out (2, std::vector<float> ((size_t) kLength));
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < kLength; start += blockSize)
    {
        bool moved = false;

        for (const auto& m : kMoves)
        {
            if (m.sample == start)
            {
                setParam (p, m.id, m.value);
                moved = true;
            }
        }

        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input[(size_t) ch].data() + start, blockSize);

        p.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            std::copy (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize, out[(size_t) ch].data() + start);

        if (moved)
            afterMove (start);
    }

    return out;
}

float currentValue (KorvaneDelayAudioProcessor& p, const juce::String& id)
{
    return p.apvts.getRawParameterValue (id)->load();
}
} // namespace

TEST (PitchedPadBlockSetup, GrainValuesFollowEachHostMoveFromItsBlock)
{
    for (const auto& q : kQualities)
    {
        SCOPED_TRACE (q.name);
        auto p = pitchedPadProcessor (q.quality);

        renderWithMoves (*p, 256, [&] (int sample)
        {
            SCOPED_TRACE (sample);
            const double ratio = std::exp2 ((double) currentValue (*p, ParameterIds::tapPitchSemi (0)) / 12.0);
            const double delay = (double) std::llround (currentValue (*p, ParameterIds::delayMs) * kRate * 0.001);
            const double rc = GrainPitchShifter::clampRatio (ratio);

            for (int ch = 0; ch < 2; ++ch)
            {
                const auto& block = RenderEngineProbe::pitch (*p).tapGrainStates[ch][0].blockValues();
                EXPECT_NEAR (block.rc, rc, 1.0e-6 * rc);
                EXPECT_EQ (block.delay, delay);
                EXPECT_EQ (block.window, GrainPitchShifter::tapWindowSamples (block.rc, kRate, delay));
                EXPECT_EQ (block.jitterMs, GrainPitchShifter::grainFor (block.rc).jitterMs);
            }
        });
    }
}

TEST (PitchedPadBlockSetup, OneSampleBlocksGiveWhatLongerBlocksGive)
{
    for (const auto& q : kQualities)
    {
        SCOPED_TRACE (q.name);
        std::vector<std::vector<std::vector<float>>> results;

        for (const int blockSize : { 256, 1, 64 })
        {
            auto p = pitchedPadProcessor (q.quality);
            results.push_back (renderWithMoves (*p, blockSize, [] (int) {}));
        }

        float level = 0.0f;
        for (float x : results[0][0])
            level = std::max (level, std::abs (x));
        EXPECT_GT (level, 0.05f) << "the pitched pad must sound";

        for (size_t i = 1; i < results.size(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < kLength; ++n)
                    ASSERT_EQ (results[i][(size_t) ch][(size_t) n], results[0][(size_t) ch][(size_t) n])
                        << "cutting " << i << ", channel " << ch << ", sample " << n;
    }
}
} // namespace pitched_pad_block_setup_test
