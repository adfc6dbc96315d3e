/*
 * Checks an output limiter, a bypass crossfade and meter publishing against values worked out by
 * hand. The limiter and the bypass keep state between blocks, so the tests call prepare once and
 * then beginBlock ahead of every process, which rewrites the output channels in place through an
 * array of channel pointers. StageProbe reaches the limiter's per-channel gain and hold state,
 * both to start a test from a known point and to compare the state afterwards. The meter functions
 * take their input as arguments and write into atomics that the test owns.
 */
#include "processor/UmbrellaLimiter.h"
#include "processor/MainBypass.h"
#include "processor/OutputMeters.h"
#include "support/StageProbe.h"
#include "support/Signals.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace umbrella_limiter_test
{

namespace
{
// The sample counts below follow from this rate: 3 ms is 144 samples, 10 ms is 480 and 90 ms is
// 4320.
constexpr double kFs = 48000.0;
constexpr StageSpec kSpec { kFs, 512, 2 };

/** A limiter that has been idle for a while: unity gain, nothing held. */
UmbrellaLimiter settledLimiter()
{
    UmbrellaLimiter lim;
    lim.prepare (kSpec);
    // The gain is 0 after prepare and would fade in over the release, so it is set to 1 here;
    // otherwise the first samples would come out far below the ceiling.
    StageProbe::gain (lim).fill (1.0f);
    return lim;
}
} // namespace

// The wave flips every 24 samples, well inside the 144-sample hold, and its magnitude is at full
// scale throughout, so the gain never gets the chance to recover.
TEST (UmbrellaLimiter, FullScaleSquareIsHeldAtTheCeilingFromTheFirstSample)
{
    auto lim = settledLimiter();
    std::vector<float> x (4800);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = (n / 24) % 2 == 0 ? 1.0f : -1.0f;

    float* ptr = x.data();
    lim.beginBlock ({ true });
    lim.process (&ptr, 1, (int) x.size());

    const float r = UmbrellaLimiter::releaseStep (kFs);
    const float w = UmbrellaLimiter::ceiling;
    // The gain drops to the ceiling and then takes one release step towards 1 within the same
    // sample, so the output may sit slightly above the ceiling. With r about 0.00023 the excess is
    // 0.109 * 0.00023, about 0.000025, which the 3.0e-5 tolerance on the last sample also allows
    // for.
    const float bound = UmbrellaLimiter::ceiling * (1.0f + (1.0f / w - 1.0f) * r);

    for (size_t n = 0; n < x.size(); ++n)
    {
        ASSERT_LE (std::abs (x[n]), bound + 1.0e-7f) << n;
        ASSERT_GE (std::abs (x[n]), UmbrellaLimiter::ceiling - 1.0e-6f) << n;
    }

    EXPECT_NEAR (std::abs (x.back()), 0.8912509f, 3.0e-5f);
}

TEST (UmbrellaLimiter, SpikeIsHeldForTheHoldTimeThenReleasedOver90ms)
{
    ASSERT_EQ (UmbrellaLimiter::holdSamples (48000.0), 144);

    auto lim = settledLimiter();
    const int spikeAt = 100;
    // Room for the lead-in, the spike, 144 held samples and the whole release, with 10 to spare.
    // The 0.5 around the spike is under the ceiling and not zero, so output divided by input gives
    // the gain at any sample.
    std::vector<float> x (spikeAt + 144 + 1 + 4320 + 10, 0.5f);
    x[(size_t) spikeAt] = 2.0f;
    const auto input = x;

    float* ptr = x.data();
    lim.beginBlock ({ true });
    lim.process (&ptr, 1, (int) x.size());

    auto gainAt = [&] (int n) { return x[(size_t) n] / input[(size_t) n]; };
    const float r = UmbrellaLimiter::releaseStep (kFs);
    const float w = UmbrellaLimiter::ceiling / 2.0f;
    // For a spike of 2 the needed gain is 0.8913 / 2 = 0.4456; one release step on top gives about
    // 0.4458.
    const float spikeGain = w + (1.0f - w) * r;

    EXPECT_FLOAT_EQ (gainAt (spikeAt - 1), 1.0f);
    EXPECT_FLOAT_EQ (gainAt (spikeAt), spikeGain);

    // Held: every sample falls back to the held gain and releases one step.
    for (int n = spikeAt + 1; n <= spikeAt + 144; ++n)
        ASSERT_FLOAT_EQ (gainAt (n), spikeGain) << n;

    // Then the 90 ms release: the distance to unity shrinks by e after 4320 samples.
    const int releaseStart = spikeAt + 145;
    // Sample 245 is the first on which the gain starts from its own last value and not from the
    // held one, so it must exceed the spike's gain.
    EXPECT_GT (gainAt (releaseStart), spikeGain);
    EXPECT_NEAR (1.0f - gainAt (releaseStart + 4319), (1.0f - spikeGain) * std::exp (-1.0f), 2.0e-3f);
}

TEST (UmbrellaLimiter, HoldLengthAndReleaseStepFollowTheSampleRate)
{
    struct Case { double fs; int hold; };
    // The hold is 3 ms rounded up to whole samples: 44100 * 0.003 = 132.3 gives 133. It is kept
    // within 1 to 4096, so 2 MHz (6000 samples) is cut to 4096 and a rate of 0 still yields 1.
    const Case cases[] = { { 48000.0, 144 }, { 44100.0, 133 }, { 96000.0, 288 }, { 2.0e6, 4096 }, { 0.0, 1 }, { 100.0, 1 } };

    for (const auto& c : cases)
        EXPECT_EQ (UmbrellaLimiter::holdSamples (c.fs), c.hold) << c.fs;

    EXPECT_NEAR (UmbrellaLimiter::releaseStep (48000.0), 1.0 - std::exp (-1.0 / 4320.0), 1.0e-9);
}

TEST (UmbrellaLimiter, ReportedReductionStaysWithin20dB)
{
    auto lim = settledLimiter();
    std::vector<float> x (256, 0.1f);
    x[10] = 100.0f;   // 41 dB over the ceiling
    float* ptr = x.data();
    lim.beginBlock ({ true });
    lim.process (&ptr, 1, 256);
    // The gain falls to about 0.009 at the spike and has only released to about 0.03 by the end of
    // the block, some 30 dB down, so the report is at its limit wherever in the block it is taken.
    EXPECT_FLOAT_EQ (lim.reductionDb()[0], 20.0f);

    // A quiet block afterwards: still held and releasing, never negative.
    std::vector<float> y (256, 0.1f);
    ptr = y.data();
    lim.beginBlock ({ true });
    lim.process (&ptr, 1, 256);
    EXPECT_GE (lim.reductionDb()[0], 0.0f);
    EXPECT_LE (lim.reductionDb()[0], 20.0f);

    struct Case { float gain, db; };
    // 0.5 is the plain conversion, -20 * log10 (0.5) = 6.02 dB. 0.01 would be 40 dB and is capped
    // at 20; 1.5 would be negative and becomes 0.
    for (auto c : { Case { 1.0f, 0.0f }, Case { 0.5f, 6.0206f }, Case { 0.1f, 20.0f }, Case { 0.01f, 20.0f }, Case { 1.5f, 0.0f } })
        EXPECT_NEAR (UmbrellaLimiter::reductionDbForGain (c.gain), c.db, 1.0e-3f) << c.gain;
}

TEST (UmbrellaLimiter, FreshLimiterFadesInAlongTheRelease)
{
    UmbrellaLimiter lim;   // gain starts at 0
    lim.prepare (kSpec);
    std::vector<float> x (4320, 0.5f);
    float* ptr = x.data();
    lim.beginBlock ({ true });
    lim.process (&ptr, 1, (int) x.size());
    // From 0 the gain is 1 - (1 - r)^n after n samples: r on the first, and 1 - 1/e, about 0.632,
    // after 4320.
    EXPECT_NEAR (x[0], 0.5f * UmbrellaLimiter::releaseStep (kFs), 1.0e-7f);
    EXPECT_NEAR (x.back() / 0.5f, 1.0f - std::exp (-1.0f), 2.0e-3f);
}

//==============================================================================
// Channels limited side by side (four at a time) must come out to the bit as each channel
// limited on its own: bursts above the ceiling at different levels, holds that run out and are
// renewed, silence and a NaN sample, over blocks of uneven lengths.
TEST (UmbrellaLimiter, ChannelsSideBySideLimitExactlyAsEachChannelAlone)
{
    // 4 fills one group of four, 7 leaves three channels over, and 16 makes four full groups.
    for (const int channels : { 4, 7, 16 })
    {
        SCOPED_TRACE (channels);
        UmbrellaLimiter together;
        together.prepare (kSpec);
        std::vector<UmbrellaLimiter> alone ((size_t) channels);
        for (auto& limiter : alone)
            limiter.prepare (kSpec);
        std::vector<std::vector<float>> a ((size_t) channels), b;
        // One generator feeds the channels in turn, so they get different samples, and its fixed
        // seed makes a failure repeatable.
        testing_support::LcgNoise noise (5u);

        for (int ch = 0; ch < channels; ++ch)
        {
            auto& x = a[(size_t) ch];
            x.resize (6000);

            for (size_t n = 0; n < x.size(); ++n)
            {
                // Each channel is loud for one stretch in three, with a stretch length of its own:
                // 97 samples for channel 0, 128 for channel 1. Levels run from 0.3 to 1.7, so some
                // channels stay under the ceiling while others pass it. The quiet two stretches
                // last at least 194 samples, longer than the hold, so a release can begin.
                const float level = ((n / (97 + 31 * (size_t) ch)) % 3 == 0) ? 0.3f + 0.35f * (float) (ch % 5) : 0.2f;
                x[n] = level * noise.nextBipolar();
            }

            if (ch == 2)
                std::fill (x.begin() + 1000, x.begin() + 3000, 0.0f);
            // Channels 2 and 3 fall in the same group of four, so a NaN that leaked into a
            // neighbouring lane would show up in channel 2's silence.
            if (ch == 3)
                x[2500] = std::nanf ("");
        }

        // The copy has to be taken before any processing, because both runs overwrite their input.
        b = a;
        int start = 0;

        // The lengths add up to the 6000 samples. The block borders fall at 480, 481 and 2528, the
        // last inside channel 2's silence and 28 samples after the NaN, so hold and gain must
        // carry over correctly.
        for (const int length : { 480, 1, 2047, 3472 })
        {
            std::vector<float*> pointers;
            for (auto& x : a)
                pointers.push_back (x.data() + start);

            together.beginBlock ({ true });
            together.process (pointers.data(), channels, length);

            for (int ch = 0; ch < channels; ++ch)
            {
                float* single = b[(size_t) ch].data() + start;
                alone[(size_t) ch].beginBlock ({ true });
                alone[(size_t) ch].process (&single, 1, length);
                EXPECT_EQ (together.reductionDb()[(size_t) ch], alone[(size_t) ch].reductionDb()[0]) << ch;
            }

            start += length;
        }

        for (int ch = 0; ch < channels; ++ch)
        {
            for (size_t n = 0; n < a[(size_t) ch].size(); ++n)
            {
                // NaN never compares equal to itself, so it needs a test of its own.
                if (std::isnan (b[(size_t) ch][n]))
                    ASSERT_TRUE (std::isnan (a[(size_t) ch][n])) << ch << " " << n;
                else
                    ASSERT_EQ (a[(size_t) ch][n], b[(size_t) ch][n]) << "channel " << ch << ", sample " << n;
            }

            // Exact comparison of the carried state catches a difference that has not reached the
            // output yet. It would also fail on NaN, so the bad sample must not have stayed in the
            // state.
            EXPECT_EQ (StageProbe::gain (together)[(size_t) ch], StageProbe::gain (alone[(size_t) ch])[0]);
            EXPECT_EQ (StageProbe::holdGain (together)[(size_t) ch], StageProbe::holdGain (alone[(size_t) ch])[0]);
            EXPECT_EQ (StageProbe::holdCount (together)[(size_t) ch], StageProbe::holdCount (alone[(size_t) ch])[0]);
        }
    }
}

TEST (MainBypass, ReachesTheRawInputWithin46msAndReturnsWithin92ms)
{
    MainBypass bypass;
    bypass.prepare (kSpec);
    const int n = 6000;
    // With the output at 0 and the raw input at 1, each result is the mix itself, 1 - exp (-(n +
    // 1) / 480).
    std::vector<float> out (n, 0.0f), raw (n, 1.0f);
    float* o = out.data();
    const float* r = raw.data();
    bypass.beginBlock ({ true });
    bypass.process (&o, &r, 1, n);

    // The processed part (here 0) is under 1 % 46.05 ms after the switch: 2210.4 samples.
    EXPECT_LT (out[2205], 0.99f);
    EXPECT_GE (out[2215], 0.99f);
    EXPECT_NEAR (out[479], 1.0f - std::exp (-1.0f), 1.0e-3f);   // one 10 ms time constant

    // Back off: the processed signal alone once the mix is at or below 1e-4, ~92.1 ms.
    std::vector<float> out2 (n, 0.25f), raw2 (n, 1.0f);
    o = out2.data();
    r = raw2.data();
    bypass.beginBlock ({ false });
    bypass.process (&o, &r, 1, n);
    EXPECT_GT (out2[4400], 0.25f);
    // Here the result is 0.25 + 0.75 * mix. The mix passes 1e-4 after 480 * ln (10000), about 4421
    // samples; a mix that only kept decaying would still leave about 0.25007 at this sample, so
    // equality needs it to drop to 0.
    EXPECT_EQ (out2[4430], 0.25f);
    EXPECT_EQ (out2.back(), 0.25f);
}

TEST (MainBypass, SettlesExactlyOnTheRawInputAndBackOnTheOutput)
{
    // A second of each state, then one block: exactly the raw input while on, exactly the
    // processed output while off (the ramp must land on its end, not stall just short of it).
    MainBypass bypass;
    bypass.prepare (kSpec);
    const int settle = (int) kFs, block = 512;
    std::vector<float> out (settle), raw (settle, 1.0f);
    float* o = out.data();
    const float* r = raw.data();

    // The first pass starts from a fresh bypass, the later ones from the opposite settled state. A
    // second is 100 time constants.
    for (const bool on : { true, false, true, false })
    {
        std::fill (out.begin(), out.end(), 0.25f);
        bypass.beginBlock ({ on });
        bypass.process (&o, &r, 1, settle);
        EXPECT_EQ (bypass.getMix(), on ? 1.0f : 0.0f) << on;

        // New values, different from those used to settle, so any remainder of the other signal in
        // the mix would change the result.
        std::vector<float> blockOut (block, -0.5f), blockRaw (block, 0.75f);
        float* bo = blockOut.data();
        const float* br = blockRaw.data();
        bypass.beginBlock ({ on });
        bypass.process (&bo, &br, 1, block);

        for (int n = 0; n < block; ++n)
            ASSERT_EQ (blockOut[(size_t) n], on ? 0.75f : -0.5f) << on << " sample " << n;
    }
}

TEST (MainBypass, IdleBypassLeavesTheOutputUntouched)
{
    MainBypass bypass;
    bypass.prepare (kSpec);
    // The raw input is far from the output, so even a small leak would break the exact comparison.
    std::vector<float> out { 0.3f, -0.2f }, raw { 1.0f, 1.0f };
    float* o = out.data();
    const float* r = raw.data();
    bypass.beginBlock ({ false });
    bypass.process (&o, &r, 1, 2);
    EXPECT_EQ (out[0], 0.3f);
    EXPECT_EQ (out[1], -0.2f);
}

//==============================================================================
TEST (OutputMeters, SourceIsTheRoundedChoice)
{
    using S = OutputMeters::Source;
    struct Case { float raw; S source; };
    // The value is rounded to the nearest index and kept within 0 to 3, so 2.6 and 9 both select
    // the input. NaN falls back to the output.
    const Case cases[] = { { -3.0f, S::output }, { 0.0f, S::output }, { 0.49f, S::output }, { 0.6f, S::epoxyReduction },
                           { 2.0f, S::umbrellaReduction }, { 2.6f, S::input }, { 9.0f, S::input }, { std::nanf (""), S::output } };

    for (const auto& c : cases)
        EXPECT_EQ (OutputMeters::sourceFromValue (c.raw), c.source) << c.raw;
}

TEST (OutputMeters, ValuesAndClipFlagsBySource)
{
    using S = OutputMeters::Source;
    std::vector<float> ch0 { 0.1f, -0.5f, 0.2f }, ch1 { 0.3f, -1.2f, 0.0f }, ch2 { 0.0f, 0.0f, 0.0f };
    const float* outs[] = { ch0.data(), ch1.data(), ch2.data() };
    // Channel 2's entries here and in the reduction arrays are out of range on purpose: 3.0 would
    // set a clip flag if the channel count were ignored.
    const float inputPeaks[] = { 0.25f, 1.0f, 3.0f };
    const float epoxy[] = { 3.0f, 25.0f, -1.0f };
    const float umbrella[] = { 0.5f, 0.0f, 21.0f };

    OutputMeters::BlockValues block;
    block.output = outs;
    block.numChannels = 2;   // channel 2 exists in the arrays but not in the layout
    block.numSamples = 3;
    block.inputPeaks = inputPeaks;
    block.epoxyReductionDb = epoxy;
    block.umbrellaReductionDb = umbrella;

    struct Case { S source; float level0, level1; bool clip0, clip1; };
    const Case cases[] = {
        { S::output,            0.5f,  1.0f,  false, true },   // -1.2 clamps to 1 and clips
        { S::input,             0.25f, 1.0f,  false, true },   // exactly full scale clips
        { S::epoxyReduction,    3.0f,  20.0f, false, false },  // reductions never touch the flags
        { S::umbrellaReduction, 0.5f,  0.0f,  false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.source);
        std::array<std::atomic<float>, 16> levels {};
        std::array<std::atomic<bool>, 16> clips {};
        // A marker that no source could publish for this channel, so an unwanted write is noticed.
        levels[2] = 7.0f;

        OutputMeters::publish (c.source, block, levels, clips);
        EXPECT_FLOAT_EQ (levels[0], c.level0);
        EXPECT_FLOAT_EQ (levels[1], c.level1);
        EXPECT_EQ (clips[0].load(), c.clip0);
        EXPECT_EQ (clips[1].load(), c.clip1);
        EXPECT_FLOAT_EQ (levels[2], 7.0f);   // beyond the channel count: left alone
        EXPECT_FALSE (clips[2].load());
    }

    // Flags are only ever set here: a quiet block does not clear them.
    std::array<std::atomic<float>, 16> levels {};
    std::array<std::atomic<bool>, 16> clips {};
    // Channel 0 peaks at 0.5 in this block, which sets no flag by itself, so the flag can only
    // still be true because publish left it alone.
    clips[0] = true;
    OutputMeters::publish (S::output, block, levels, clips);
    EXPECT_TRUE (clips[0].load());
}
} // namespace umbrella_limiter_test
