// The feedback gate: masks per speaker layout, step sequence, host lock, glide, and the gated
// delay input in a render.
#include "support/RenderTestSupport.h"
#include "support/EngineProbe.h"
#include "processor/FeedbackGate.h"
#include "support/StageProbe.h"
#include "params/ParameterIds.h"

namespace feedback_gate_test
{

using namespace testing_support;

namespace
{
// Writes the first `count` entries as '1' and '0' in channel order, so masks can be compared with
// plain text and a failure prints both patterns. Entries from `count` on are left out.
std::string maskText (const FeedbackGate::Mask& m, int count)
{
    std::string s;
    for (int j = 0; j < count; ++j)
        s += m[(size_t) j] ? '1' : '0';
    return s;
}

// Packs the arguments into the float fields that beginBlock() takes. The second argument is an
// index, not a number of gates: index 1 is the choice "02" and index 2 is "03", which gives three
// positions. The groups keep their defaults unless a test sets them.
FeedbackGate::Settings settings (int mode, int gateCountIndex, bool retrace = false, float glide = 0.0f)
{
    FeedbackGate::Settings s;
    s.mode = (float) mode;
    s.gateCount = (float) gateCountIndex;
    s.retrace = retrace ? 1.0f : 0.0f;
    s.glidePercent = glide;
    s.numTaps = 2.0f;
    return s;
}
} // namespace

TEST (FeedbackGateMasks, SpeakerSidesPerLayout)
{
    // Each string has one character per channel, in the order of the set. The centre belongs to
    // both left and right, and the LFE is in every mask: 5.1 has no height speakers, so its up
    // mask is the LFE alone, "000100". Where a layout has no speaker for a side at all, as with
    // back and up in stereo, the expected mask is all ones. The discrete channels alternate left
    // and right.
    struct Case
    {
        const char* name;
        juce::AudioChannelSet set;
        const char *left, *right, *front, *back, *down, *up;
    };

    // Channels in JUCE's order of each set.
    const Case cases[] = {
        { "stereo L R", juce::AudioChannelSet::stereo(),
          "10", "01", "11", "11", "11", "11" },
        { "5.0 L R C LS RS", juce::AudioChannelSet::create5point0(),
          "10110", "01101", "11100", "00011", "11111", "11111" },
        { "5.1 L R C LFE LS RS", juce::AudioChannelSet::create5point1(),
          "101110", "011101", "111100", "000111", "111111", "000100" },
        { "7.1.4 L R C LFE LS RS LTF RTF LTR RTR LRS RRS", juce::AudioChannelSet::create7point1point4(),
          "101110101010", "011101010101", "111100110000", "000111001111", "111111000011", "000100111100" },
        { "4 discrete", juce::AudioChannelSet::discreteChannels (4),
          "1010", "0101", "1111", "1111", "1111", "1111" },
    };

    for (const auto& c : cases)
    {
        // A new gate for each layout, so no mask carries over from the row before.
        FeedbackGate gate;
        const int n = c.set.size();
        gate.mapChannels (c.set.getChannelTypes(), n);

        EXPECT_EQ (maskText (StageProbe::leftMask (gate), n), c.left) << c.name;
        EXPECT_EQ (maskText (StageProbe::rightMask (gate), n), c.right) << c.name;
        EXPECT_EQ (maskText (StageProbe::frontMask (gate), n), c.front) << c.name;
        EXPECT_EQ (maskText (StageProbe::backMask (gate), n), c.back) << c.name;
        EXPECT_EQ (maskText (StageProbe::downMask (gate), n), c.down) << c.name;
        EXPECT_EQ (maskText (StageProbe::upMask (gate), n), c.up) << c.name;
    }
}

TEST (FeedbackGateMasks, ProcessorRebuildsOnLayoutChangeOnly)
{
    // The processor starts out in stereo, where both channels count as front.
    auto p = makeRenderProcessor();
    EXPECT_EQ (maskText (StageProbe::frontMask (RenderEngineProbe::delayStages (*p).feedbackGate), 2), "11");
    EXPECT_EQ (RenderEngineProbe::delayStages (*p).gateMapChannelCount, 2);

    ASSERT_TRUE (setMainLayout (*p, juce::AudioChannelSet::create5point0()));
    p->prepareToPlay (48000.0, 256);   // as a host does after a layout change

    // One block is rendered before the checks, so they see the gate map as it stands after
    // processing in the new layout.
    render (*p, impulse (5, 64), 64);
    EXPECT_EQ (RenderEngineProbe::delayStages (*p).gateMapChannelCount, 5);
    EXPECT_EQ (maskText (StageProbe::frontMask (RenderEngineProbe::delayStages (*p).feedbackGate), 5), "11100");
    // The channel count alone can't identify a layout, since different sets may have the same
    // size, so the key is compared too.
    EXPECT_EQ (RenderEngineProbe::delayStages (*p).gateMapLayoutKey, p->currentLayoutKey());
}

// With retrace, three positions make a cycle of four steps, 0 1 2 1: each end is played once
// before the direction turns.
TEST (FeedbackGateSteps, RetraceWithThreeGroupsSwingsLikeAPendulum)
{
    FeedbackGate gate;
    gate.beginBlock (settings (FeedbackGate::custom, 2, true));   // "03"
    gate.setInterval (10);
    ASSERT_EQ (gate.getNumPositions(), 3);
    ASSERT_EQ (gate.getStepsPerCycle(), 4);

    // 80 samples at 10 per step are eight steps, or two full cycles. The index is read at n = 5,
    // 15, 25 and so on, in the middle of a step, away from the boundaries.
    std::vector<int> seen;
    for (int n = 0; n < 80; ++n)
    {
        gate.process();
        if (n % 10 == 5)
            seen.push_back (StageProbe::gateIndex (gate));
    }

    EXPECT_EQ (seen, (std::vector<int> { 0, 1, 2, 1, 0, 1, 2, 1 }));
}

// Position 2410 is 10 samples into step 5, and 5 modulo the two steps is 1. The counter is set to
// 9, one behind, because the next process() call moves it on to the sample at that position.
TEST (FeedbackGateSteps, HostPositionLocksStepAndCounter)
{
    FeedbackGate gate;
    gate.beginBlock (settings (FeedbackGate::leftRight, 0));
    gate.setInterval (480);
    gate.syncToHost (true, true, 5 * 480 + 10);

    EXPECT_EQ (StageProbe::stepIndex (gate), 1);
    EXPECT_EQ (StageProbe::gateIndex (gate), 1);
    EXPECT_EQ (StageProbe::stepCounter (gate), 9);

    // Transport starting without a position restarts the steps.
    gate.syncToHost (false, false, 0);
    // The call with the transport stopped makes the next one a start. Step and index are moved off
    // zero through the probe first, as otherwise the restart could not be told from the starting
    // state.
    StageProbe::stepIndex (gate) = StageProbe::gateIndex (gate) = 1;
    gate.syncToHost (true, false, 0);
    EXPECT_EQ (StageProbe::stepIndex (gate), 0);
    EXPECT_EQ (StageProbe::stepCounter (gate), 0);
}

// A glide of 50 % of the 48000-sample interval is a fade of 24000 samples centred on the boundary:
// 12000 before it and 12000 after.
TEST (FeedbackGateSteps, GlideIsHalfWayAtTheStepBoundary)
{
    FeedbackGate gate;
    gate.mapChannels (juce::AudioChannelSet::stereo().getChannelTypes(), 2);
    gate.beginBlock (settings (FeedbackGate::leftRight, 0, false, 50.0f));
    gate.setInterval (48000);

    gate.syncToHost (true, true, 48000 - 1);   // the last sample of step 0 is next
    gate.process();
    EXPECT_EQ (StageProbe::stepIndex (gate), 0);
    // One sample before the boundary the value is about 0.500042. The tolerance of 1e-5 is smaller
    // than the distance to 0.5, so a fade that is one sample early fails.
    EXPECT_NEAR (gate.value (0), 1.0f - 0.5f * (12000.0f - 1.0f) / 12000.0f, 1e-5f);   // fading towards the next step

    gate.process();                              // first sample of step 1
    EXPECT_EQ (StageProbe::stepIndex (gate), 1);
    EXPECT_NEAR (gate.value (0), 0.5f, 1e-6f);
    EXPECT_NEAR (gate.value (1), 0.5f, 1e-6f);

    // These calls lead from the boundary to offset 12000 in step 1, where the second half of the
    // fade ends.
    for (int n = 0; n < 12000; ++n)
        gate.process();
    EXPECT_NEAR (gate.value (0), 0.0f, 1e-6f);   // settled
    EXPECT_NEAR (gate.value (1), 1.0f, 1e-6f);
}

// Group numbers start at 1: group 1 opens at position 0, group 2 at position 1, and 0 means no
// group. The channels open at a position split it evenly, so two of them get 0.5 each and a single
// one gets 1. No speaker map is needed for custom groups.
TEST (FeedbackGateSteps, CustomGroupsAndSingleTapShares)
{
    FeedbackGate gate;
    auto s = settings (FeedbackGate::custom, 1);   // "02"
    s.groups = { 1, 2, 1, 0, 3 };
    s.numTaps = 1.0f;
    gate.beginBlock (s);

    const float tap1[] = { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    gate.computeShares (tap1, 5);

    EXPECT_FLOAT_EQ (gate.valueAt (0, 0), 0.5f);   // channels 0 and 2 share position 0
    EXPECT_FLOAT_EQ (gate.valueAt (2, 0), 0.5f);
    EXPECT_FLOAT_EQ (gate.valueAt (1, 1), 1.0f);
    EXPECT_FLOAT_EQ (gate.valueAt (0, 1), 0.0f);
    EXPECT_FLOAT_EQ (gate.valueAt (3, 0), 0.0f);   // no group: never open
    EXPECT_FLOAT_EQ (gate.valueAt (4, 1), 0.0f);   // group above the gate count: never open
}

// A 10 ms delay gives gate intervals of 480 samples at 48 kHz. The input is a constant 1, so what
// the delay lines hold is the gate's own value, and the four intervals cover two full left/right
// cycles.
TEST (FeedbackGateRender, LeftAndRightTakeInputInAlternateIntervals)
{
    auto p = makeRenderProcessor();
    setParam (*p, ParameterIds::delayMs, 10.0f);
    setParam (*p, ParameterIds::numTaps, 2.0f);
    setParam (*p, ParameterIds::fbGateMode, 1.0f);
    setPad (*p, 0, 0, 2);
    setPad (*p, 0, 1, 2);

    const int kI = 480;
    std::vector<std::vector<float>> in (2, std::vector<float> (4 * kI, 1.0f));
    render (*p, in);

    // The delay lines were written from index 0 on; check well inside each interval.
    for (int m = 0; m < 4; ++m)
    {
        const bool even = (m % 2) == 0;
        // Five samples are skipped at each end of the interval, and the step of 7 samples the
        // rest.
        for (int i = m * kI + 5; i < (m + 1) * kI - 5; i += 7)
        {
            const int w = 4 * kI;   // next write index of both lines
            ASSERT_EQ (RenderEngineProbe::delayStages (*p).delayCore.sampleAt (0, w, i), even ? 1.0f : 0.0f) << "left, interval " << m;
            ASSERT_EQ (RenderEngineProbe::delayStages (*p).delayCore.sampleAt (1, w, i), even ? 0.0f : 1.0f) << "right, interval " << m;
        }
    }
}
} // namespace feedback_gate_test
