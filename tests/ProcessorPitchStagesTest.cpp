// The processor's pitch stages without the block frame: preparation, block resets, the channel
// pitch stage of the delay-bypass path, bank choice of the tap shifters.

#include "support/StageProbe.h"
#include "support/TestHelpers.h"
#include "support/EngineProbe.h"
#include "support/Spectrum.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace processor_pitch_stages_test
{

using testing_support::makeProcessor;
using testing_support::setParam;

namespace
{
// Each test prepares a fresh processor, drives its pitch stages through RenderEngineProbe and then
// inspects the shared pitch state directly, so no host block is ever rendered. Where a test goes
// through blocks, it calls beginPitchBlock first, then the channel smoothing and bypass update,
// then the per-sample shifters. Tests that look for a reset first dirty the state by hand, because
// a freshly prepared shifter already looks reset.
constexpr double kTwoPi = 6.283185307179586;

double peakHz (const std::vector<float>& signal, double rate)
{
    return testing_support::peakFrequencyHz (signal, rate);
}

// The rate is published before the shifters are prepared, and preparation gets the same rate and
// the processor's own output channel count. The member initialiser of p runs before the
// constructor body, so p is already valid there.
struct PreparedProcessor
{
    explicit PreparedProcessor (double rate)
    {
        p->published.currentSampleRate = rate;
        RenderEngineProbe::preparePitchShifters (*p, rate, p->getMainBusNumOutputChannels());
    }

    std::unique_ptr<KorvaneDelayAudioProcessor> p = makeProcessor();
};
} // namespace

TEST (ProcessorPitchStages, PreparationPutsEveryShifterAtRest)
{
    // At 44.1 kHz the expected window and ring equal 40 ms (1764) and 100 ms (4410). At 192 kHz
    // those times would give 7680 and 19200, so 4096 and 16384 pin the upper limits. At 2 kHz the
    // window is still 40 ms (80), but a 200-sample ring is raised to 256.
    struct Case { double rate; int window, ringLength; };
    for (const auto& c : { Case { 44100.0, 1764, 4410 }, Case { 192000.0, 4096, 16384 }, Case { 2000.0, 80, 256 } })
    {
        PreparedProcessor fixture (c.rate);
        auto& p = *fixture.p;

        // This has to be an ASSERT: the lines below index ring 1, which would be out of range if
        // the count were wrong.
        ASSERT_EQ (RenderEngineProbe::pitch (p).channelPitchRings.size(), 2u) << c.rate; // stereo
        EXPECT_EQ (RenderEngineProbe::pitch (p).channelPitchRingLength, c.ringLength);
        EXPECT_EQ (RenderEngineProbe::pitch (p).channelPitchRings[1].getNumSamples(), c.ringLength);
        EXPECT_EQ (RenderEngineProbe::pitch (p).channelPitchRingPos, (std::vector<int> { 0, 0 }));

        const auto& grain = RenderEngineProbe::pitch (p).tapGrainStates[3][5];
        EXPECT_EQ (StageProbe::windowLength (grain), c.window);
        // The second grain phase starts half a window away from the start, 882 samples for a
        // window of 1764.
        EXPECT_EQ (StageProbe::phaseB (grain), c.window / 2);
        EXPECT_FALSE (StageProbe::initialised (grain));
        // The seeds are built from the shifter's indices, here channel 3 and tap 5, so they are
        // repeatable from one preparation to the next. The products rely on unsigned wrap-around.
        EXPECT_EQ (StageProbe::rngA (grain), ((3u * 0x85EBCA6Bu) ^ (5u * 0xC2B2AE35u)) ^ 0x3B26900Au);
        EXPECT_EQ (StageProbe::rngB (RenderEngineProbe::pitch (p).channelGrainStates[2]), (2u * 0x9E3779B9u) ^ 0xB26D7FA0u);

        // Vocoder states reset themselves on their first use.
        EXPECT_FALSE (RenderEngineProbe::pitch (p).tapPitchStatesA[15][23].isPrepared());
        EXPECT_FALSE (RenderEngineProbe::pitch (p).channelPitchStatesB[0].isPrepared());
        EXPECT_EQ (RenderEngineProbe::pitch (p).channelPitchSmoothed[7], 1.0);
        EXPECT_TRUE (RenderEngineProbe::pitch (p).channelPitchPrimed);
        EXPECT_FALSE (RenderEngineProbe::pitch (p).lastDelayBypass);
    }
}

TEST (ProcessorPitchStages, VocoderFramesOfNeighbouringShiftersFallOnDifferentSamples)
{
    // 16 taps of one channel, or one tap on each of 16 channels: in any 64 samples of the hop
    // only about a quarter of them transform, so short host blocks share the work out.
    PreparedProcessor fixture (48000.0);
    auto& p = *fixture.p;
    constexpr int hop = PhaseVocoderPitchState::hopSize;

    // Slides a quarter-hop window over every start position and returns the largest number of
    // phases it ever covers. The window wraps round the end of the hop: with a hop of 256, start
    // 250 and phase 10 give (10 - 250 + 256) % 256 = 16, which is counted. Adding hop keeps the
    // remainder non-negative as long as the phases lie in 0 to hop - 1.
    auto mostFramesInAQuarterHop = [] (const std::vector<int>& phases)
    {
        int most = 0;
        for (int start = 0; start < hop; ++start)
        {
            int count = 0;
            for (int phase : phases)
                count += ((phase - start + hop) % hop) < hop / 4 ? 1 : 0;
            most = std::max (most, count);
        }
        return most;
    };

    // Sixteen perfectly even phases would put 4 in a quarter hop; the limit of 6 allows some
    // unevenness but still fails on clustering.
    for (int ch = 0; ch < 16; ++ch)
    {
        std::vector<int> taps;
        for (int t = 0; t < 16; ++t)
        {
            // Both banks must give a channel and tap the same phase, which is why measuring the
            // spread of bank B alone is enough.
            EXPECT_EQ (RenderEngineProbe::pitch (p).tapPitchStatesA[ch][t].getFramePhase(), RenderEngineProbe::pitch (p).tapPitchStatesB[ch][t].getFramePhase());
            taps.push_back (RenderEngineProbe::pitch (p).tapPitchStatesB[ch][t].getFramePhase());
        }
        EXPECT_LE (mostFramesInAQuarterHop (taps), 6) << ch;
    }

    // The same limit across channels, for each of the 24 taps: a phase that depended on the tap
    // alone would pass the loop above and put all 16 channels on one sample here.
    for (int t = 0; t < 24; ++t)
    {
        std::vector<int> channels;
        for (int ch = 0; ch < 16; ++ch)
            channels.push_back (RenderEngineProbe::pitch (p).tapPitchStatesB[ch][t].getFramePhase());
        EXPECT_LE (mostFramesInAQuarterHop (channels), 6) << t;
    }

    std::vector<int> channelStages;
    for (int ch = 0; ch < 16; ++ch)
        channelStages.push_back (RenderEngineProbe::pitch (p).channelPitchStatesB[ch].getFramePhase());
    EXPECT_LE (mostFramesInAQuarterHop (channelStages), 6);
}

TEST (ProcessorPitchStages, ConstTimeChangeRestartsOnlyTheTapShifters)
{
    PreparedProcessor fixture (48000.0);
    auto& p = *fixture.p;

    // Clearing through the probe leaves a vocoder state prepared, so a later restart shows up as
    // isPrepared() going back to false.
    StageProbe::clear (RenderEngineProbe::pitch (p).tapPitchStatesA[1][2], 48000.0);
    StageProbe::clear (RenderEngineProbe::pitch (p).tapPitchStatesB[1][2], 48000.0);
    StageProbe::clear (RenderEngineProbe::pitch (p).channelPitchStatesA[1], 48000.0);
    StageProbe::initialised (RenderEngineProbe::pitch (p).tapGrainStates[1][2]) = true;

    // With both flags false a new block must leave running shifters alone, otherwise every block
    // would break their continuity.
    RenderEngineProbe::beginPitchBlock (p, false, false);
    EXPECT_TRUE (RenderEngineProbe::pitch (p).tapPitchStatesA[1][2].isPrepared());
    EXPECT_TRUE (StageProbe::initialised (RenderEngineProbe::pitch (p).tapGrainStates[1][2]));

    RenderEngineProbe::beginPitchBlock (p, true, true);
    EXPECT_FALSE (RenderEngineProbe::pitch (p).tapPitchStatesA[1][2].isPrepared());
    EXPECT_FALSE (RenderEngineProbe::pitch (p).tapPitchStatesB[1][2].isPrepared());
    EXPECT_FALSE (StageProbe::initialised (RenderEngineProbe::pitch (p).tapGrainStates[1][2]));
    // The channel stage was woken in the same way as the taps but must survive the restart.
    EXPECT_TRUE (RenderEngineProbe::pitch (p).channelPitchStatesA[1].isPrepared());
}

TEST (ProcessorPitchStages, QualityIsReadRoundedPerBlock)
{
    PreparedProcessor fixture (48000.0);
    auto& p = *fixture.p;

    // The order goes up by two and back by one, so each block has to pick up the new value in
    // either direction.
    for (int q : { 0, 2, 1 })
    {
        setParam (p, ParameterIds::pitchQuality, (float) q);
        RenderEngineProbe::beginPitchBlock (p, false, false);
        EXPECT_EQ (RenderEngineProbe::pitch (p).pitchQuality, q);
    }
}

TEST (ProcessorPitchStages, ChannelRatioGlidesOverThirtyMilliseconds)
{
    PreparedProcessor fixture (48000.0);
    auto& p = *fixture.p;
    p.routing.chPitchSemis[4] = 12.0f;

    // 1440 samples at 48 kHz are exactly one time constant. The ratio starts at 1 and heads for
    // 2^(12/12) = 2, so e^-1 of the distance is left and the result is about 1.632.
    RenderEngineProbe::updateChannelPitchSmoothing (p, 1440); // one 30 ms block
    EXPECT_DOUBLE_EQ (RenderEngineProbe::pitch (p).channelPitchTarget[4], 2.0);
    EXPECT_NEAR (RenderEngineProbe::pitch (p).channelPitchSmoothed[4], 2.0 - std::exp (-1.0), 1e-12);
    EXPECT_EQ (RenderEngineProbe::pitch (p).channelPitchSmoothed[3], 1.0);

    // A NaN fed back into a recursive smoother would stay NaN for good. After only 64 samples a
    // normal glide would have covered about 4 % of the way, so an exact 2.0 shows a jump to the
    // target.
    RenderEngineProbe::pitch (p).channelPitchSmoothed[4] = std::nan ("");
    RenderEngineProbe::updateChannelPitchSmoothing (p, 64);
    EXPECT_DOUBLE_EQ (RenderEngineProbe::pitch (p).channelPitchSmoothed[4], 2.0); // a broken value restarts at the target
}

// The "PITCH_QUALITY" choices, for the case names.
constexpr const char* kQualityNames[] = { "LoQ", "MidQ", "HiQ" };

// The test parameter is the pitch quality, 0 to 2, which also serves as the index into
// kQualityNames.
class ChannelPitchStage : public ::testing::TestWithParam<int> {};

TEST_P (ChannelPitchStage, ShiftsTheBypassSignalAnOctave)
{
    const double rate = 48000.0;
    PreparedProcessor fixture (rate);
    auto& p = *fixture.p;
    setParam (p, ParameterIds::pitchQuality, (float) GetParam());
    p.routing.chPitchSemis[1] = 12.0f;

    std::vector<float> out;
    int n = 0;

    // The 40 blocks make 20480 samples, about 0.43 s, so the 30 ms glide takes up only a small
    // part of the analysed signal.
    for (int block = 0; block < 40; ++block)
    {
        RenderEngineProbe::beginPitchBlock (p, false, false);
        RenderEngineProbe::updateChannelPitchSmoothing (p, 512);
        // The bypass flag differs from the prepared state only in the first block; a stage cleared
        // in every block would never build up enough history to shift.
        RenderEngineProbe::updateChannelPitchBypassState (p, true, 2);

        // n runs on across blocks, which keeps the sine's phase continuous; restarting it would
        // add clicks at each block edge.
        for (int i = 0; i < 512; ++i, ++n)
            out.push_back (RenderEngineProbe::processChannelPitch (p, 1, 0.5f * (float) std::sin (kTwoPi * 1000.0 * n / rate)));
    }

    // One octave up from 1000 Hz is 2000 Hz, with a tolerance of 48000 / 4096, about 11.7 Hz.
    EXPECT_NEAR (peakHz (out, rate), 2000.0, rate / 4096);
    EXPECT_TRUE (RenderEngineProbe::pitch (p).lastDelayBypass);
}

INSTANTIATE_TEST_SUITE_P (EachQuality, ChannelPitchStage, ::testing::Values (0, 1, 2),
                          [] (const auto& testCase) { return std::string (kQualityNames[testCase.param]); });

TEST (ProcessorPitchStages, UnshiftedChannelPassesThroughAndBypassChangeClearsTheStage)
{
    PreparedProcessor fixture (48000.0);
    auto& p = *fixture.p;

    // Every input differs from the one before, so even one sample of delay would fail the exact
    // comparison. The ring position still advances at ratio 1.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (RenderEngineProbe::processChannelPitch (p, 0, 0.25f + (float) i), 0.25f + (float) i);
    EXPECT_EQ (RenderEngineProbe::pitch (p).channelPitchRingPos[0], 100);
    EXPECT_EQ (RenderEngineProbe::processChannelPitch (p, 5, 0.3f), 0.3f); // no ring for a channel the layout lacks

    // Ratio, grain state and vocoder state are all moved off their rest values so that the reset
    // of each can be seen.
    RenderEngineProbe::pitch (p).channelPitchSmoothed[0] = 1.5;
    StageProbe::initialised (RenderEngineProbe::pitch (p).channelGrainStates[0]) = true;
    StageProbe::clear (RenderEngineProbe::pitch (p).channelPitchStatesB[0], 48000.0);

    RenderEngineProbe::updateChannelPitchBypassState (p, false, 2); // unchanged: nothing happens
    EXPECT_EQ (RenderEngineProbe::pitch (p).channelPitchRingPos[0], 100);

    RenderEngineProbe::updateChannelPitchBypassState (p, true, 2);
    EXPECT_EQ (RenderEngineProbe::pitch (p).channelPitchRingPos[0], 0);
    EXPECT_EQ (RenderEngineProbe::pitch (p).channelPitchRings[0].getSample (0, 10), 0.0f);
    EXPECT_FALSE (StageProbe::initialised (RenderEngineProbe::pitch (p).channelGrainStates[0]));
    EXPECT_EQ (StageProbe::phaseB (RenderEngineProbe::pitch (p).channelGrainStates[0]), StageProbe::halfWindow (RenderEngineProbe::pitch (p).channelGrainStates[0]));
    EXPECT_FALSE (RenderEngineProbe::pitch (p).channelPitchStatesB[0].isPrepared());
    EXPECT_EQ (RenderEngineProbe::pitch (p).channelPitchSmoothed[0], 1.0);
}

TEST (ProcessorPitchStages, ReversedPadsUseTheVocoderBanks)
{
    PreparedProcessor fixture (48000.0);
    auto& p = *fixture.p;

    struct Case { int quality; bool bankA, bankB; };
    // Qualities 0 and 1 must wake bank A only, and quality 2 bank B only.
    for (const auto& c : { Case { 0, true, false }, Case { 1, true, false }, Case { 2, false, true } })
    {
        // Each case is prepared afresh so that a bank woken by the previous quality does not count
        // in this one.
        RenderEngineProbe::preparePitchShifters (p, 48000.0, p.getMainBusNumOutputChannels());
        setParam (p, ParameterIds::pitchQuality, (float) c.quality);
        RenderEngineProbe::beginPitchBlock (p, true, false);

        for (int i = 0; i < 300; ++i)
            RenderEngineProbe::shiftReversedTap (p, 0, 3, 0.1f, 2.0);

        EXPECT_EQ (RenderEngineProbe::pitch (p).tapPitchStatesA[0][3].isPrepared(), c.bankA) << c.quality;
        EXPECT_EQ (RenderEngineProbe::pitch (p).tapPitchStatesB[0][3].isPrepared(), c.bankB) << c.quality;
        EXPECT_FALSE (StageProbe::initialised (RenderEngineProbe::pitch (p).tapGrainStates[0][3])) << c.quality; // no grain heads for reversed pads
    }

    // Ratio 1: the sample passes untouched and no state wakes up.
    RenderEngineProbe::preparePitchShifters (p, 48000.0, p.getMainBusNumOutputChannels());
    EXPECT_EQ (RenderEngineProbe::shiftReversedTap (p, 2, 2, 0.7f, 1.0), 0.7f);
    EXPECT_FALSE (RenderEngineProbe::pitch (p).tapPitchStatesA[2][2].isPrepared());
}
} // namespace processor_pitch_stages_test
