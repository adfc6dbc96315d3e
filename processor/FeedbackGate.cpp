/*
 * Turns the block's parameters into a cycle of gate steps and tells how far each channel is open
 * at the current sample. beginBlock fixes the positions and steps, setInterval the step length and
 * glide, and syncToHost sets the counters that value reads. Whether a channel is open comes from
 * user groups in custom mode, otherwise from the masks built by mapChannels. computeShares has to
 * come after beginBlock, which puts the shares back to 1.
 */
#include "processor/FeedbackGate.h"
#include "processor/ChannelLayouts.h"
#include <cmath>

void FeedbackGate::beginBlock (const Settings& s)
{
    mode = juce::jlimit (0, 3, (int) std::lround (s.mode));

    // Choice index 0 gives no gates and index x gives x + 1, so 1 means 2 gates and 15 means 16; a
    // single gate cannot occur.
    const int x = (int) std::lround (s.gateCount);
    gateCount = x < 1 ? 0 : juce::jmin (x + 1, kMaxChannels);

    positions = mode == custom ? gateCount : 2;
    // The end positions are not doubled, so 4 positions retrace in 6 steps: 0, 1, 2, 3, 2, 1. With
    // the gate off one step remains, because the count is used as a divisor.
    retrace = positions >= 3 && s.retrace > 0.5f;
    stepsPerCycle = retrace ? 2 * positions - 2 : juce::jmax (positions, 1);

    for (int ch = 0; ch < kMaxChannels; ++ch)
        groups[(size_t) ch] = juce::jlimit (0, 16, (int) std::lround (s.groups[(size_t) ch]));

    glide = juce::jlimit (0.0f, 1.0f, s.glidePercent * 0.01f);
    singleTap = positions >= 1 && (int) s.numTaps < 2;
    shares.fill (1.0f);

    // A smaller gate count or a change of retrace can leave the counters beyond the new cycle;
    // otherwise they run on across blocks.
    if (positions == 0 || gateIndex >= positions || stepIndex >= stepsPerCycle)
        restartSteps();
}

void FeedbackGate::setInterval (int newInterval) noexcept
{
    interval = juce::jmax (1, newInterval);
    // The glide takes this many samples on each side of a step change, at most half a step, so a
    // step's two fades cannot overlap: 50 % of 1000 samples gives 250.
    glideSamples = glide * 0.5f * (float) newInterval;
    glideOn = newInterval >= 2 && glide > 0.0f && glideSamples > 0.0f;
}

void FeedbackGate::computeShares (const float* tap1Cells, int rows) noexcept
{
    shares.fill (1.0f);

    if (! singleTap)
        return;

    for (int p = 0; p < juce::jmin (positions, kMaxChannels); ++p)
    {
        int count = 0;
        for (int ch = 0; ch < rows; ++ch)
            if (tap1Cells[ch] > 0.0f && openAt (ch, p) == 1.0f)
                ++count;
        // Four open channels that use tap 1 get 0.25 each; a position with none gets 0, which also
        // avoids a division by zero.
        shares[(size_t) p] = count == 0 ? 0.0f : 1.0f / (float) count;
    }
}

void FeedbackGate::syncToHost (bool playing, bool positionValid, long long hostSamples) noexcept
{
    if (positions != 0)
    {
        if (playing && positionValid)
        {
            const long long ie = juce::jmax (interval, 1);
            long long m = hostSamples % (ie * stepsPerCycle);
            if (m < 0)
                m += ie * stepsPerCycle;
            const int q = (int) (m / ie);
            const int r = (int) (m % ie);

            // process counts before value is read, so the counters are set one sample early. With
            // 2 steps of 100 samples, host sample 250 gives step 0, counter 49; sample 300 is a
            // boundary and gives step 0, counter 99, which the next process turns into step 1,
            // counter 0.
            if (r != 0)
            {
                stepIndex = q;
                stepCounter = r - 1;
            }
            else
            {
                stepIndex = (q + stepsPerCycle - 1) % stepsPerCycle;
                stepCounter = (int) ie - 1;
            }

            gateIndex = positionOfStep (stepIndex);
        }
        else if (playing && ! wasPlaying)
        {
            restartSteps();
        }
    }

    // Updated with the gate off too, so that switching it on during playback is not taken for a
    // transport start.
    wasPlaying = playing;
}

int FeedbackGate::positionOfStep (int step) const noexcept
{
    int pos = step % stepsPerCycle;
    if (pos < 0)
        pos += stepsPerCycle;

    if (! retrace)
        return pos;

    const int n = juce::jmin (positions, kMaxChannels);
    return pos < n ? pos : 2 * n - 2 - pos;
}

float FeedbackGate::openAt (int ch, int position) const noexcept
{
    const int p = juce::jlimit (0, juce::jmax (positions - 1, 0), position);
    const auto cx = (size_t) juce::jmin (ch, kMaxChannels - 1);
    const bool even = (p % 2) == 0;

    switch (mode)
    {
        case leftRight: return (even ? leftMask[cx] : rightMask[cx]) ? 1.0f : 0.0f;
        case frontBack: return (even ? frontMask[cx] : backMask[cx]) ? 1.0f : 0.0f;
        case downUp:    return (even ? downMask[cx] : upMask[cx]) ? 1.0f : 0.0f;
        default: break;
    }

    // Group 3 opens at position 2; group 0 and groups above the gate count open at no position.
    const int g = groups[cx];
    return (g >= 1 && juce::jmin (g, 16) <= gateCount && p == juce::jmin (g, 16) - 1) ? 1.0f : 0.0f;
}

float FeedbackGate::valueAt (int ch, int position) const noexcept
{
    const float v = openAt (ch, position);

    if (! singleTap)
        return v;

    const int p = juce::jlimit (0, juce::jmax (positions - 1, 0), position);
    return v * shares[(size_t) juce::jmin (p, kMaxChannels - 1)];
}

float FeedbackGate::value (int ch) const noexcept
{
    const float cur = valueAt (ch, gateIndex);

    if (! glideOn)
        return cur;

    const float I = (float) interval;
    const float e = juce::jlimit (0.0f, I, (float) stepCounter);
    const float left = I - e;
    const float G = glideSamples;

    // The current position rises from weight 0.5 to 1 over the first G samples and falls back
    // towards 0.5 over the last G, so neighbouring steps meet at equal weights. With I = 1000 and
    // G = 250, counter 900 gives b = 0.3.
    if (e < G)
    {
        const float prev = valueAt (ch, positionOfStep ((stepIndex + stepsPerCycle - 1) % stepsPerCycle));
        const float a = 0.5f + 0.5f * juce::jlimit (0.0f, 1.0f, e / G);
        return (1.0f - a) * prev + a * cur;
    }

    if (left <= G)
    {
        const float next = valueAt (ch, positionOfStep ((stepIndex + 1) % stepsPerCycle));
        const float b = 0.5f * juce::jlimit (0.0f, 1.0f, (G - left) / G);
        return b * next + (1.0f - b) * cur;
    }

    return cur;
}

//==============================================================================
// The speaker-side masks.
namespace
{
// Speaker-side tables of the masks, by short speaker name.
const char* const kLeftNames[]  = { "L", "LS", "LRS", "LW", "LC", "LTF", "LTM", "LTR", "TSL" };
const char* const kRightNames[] = { "R", "RS", "RRS", "RW", "RC", "RTF", "RTM", "RTR", "TSR" };
const char* const kFrontNames[] = { "L", "C", "R", "LC", "RC", "LW", "RW", "LTF", "RTF", "TC" };
const char* const kBackNames[]  = { "LS", "RS", "LRS", "RRS", "LTR", "RTR", "LTM", "RTM", "TSL", "TSR" };
const char* const kUpNames[]    = { "LTF", "RTF", "LTM", "RTM", "LTR", "RTR", "TSL", "TSR", "TC" };
const char* const kDownNames[]  = { "L", "R", "C", "LC", "RC", "LW", "RW", "LS", "RS", "LRS", "RRS" };

template <size_t N>
bool isIn (const juce::String& name, const char* const (&names)[N])
{
    for (auto* n : names)
        if (name == n)
            return true;
    return false;
}

bool anyTrue (const FeedbackGate::Mask& m, int count)
{
    for (int j = 0; j < count; ++j)
        if (m[(size_t) j])
            return true;
    return false;
}
} // namespace

void FeedbackGate::mapChannels (const juce::Array<juce::AudioChannelSet::ChannelType>& types, int channelCount)
{
    const int count = juce::jlimit (1, kMaxChannels, channelCount);

    // Everything starts open and the tables below close sides, so a channel found in no table
    // passes at both positions.
    for (auto* m : { &leftMask, &rightMask, &frontMask, &backMask, &downMask, &upMask })
        m->fill (true);

    bool anySpeaker = false;
    for (auto type : types)
    {
        const auto name = juce::AudioChannelSet::getChannelTypeName (type).toLowerCase();
        if (! name.contains ("discrete") && ! name.contains ("unknown"))
            anySpeaker = true;
    }

    if (! anySpeaker)
    {
        for (int j = 0; j < count; ++j)
        {
            leftMask[(size_t) j] = (j % 2) == 0;
            rightMask[(size_t) j] = (j % 2) == 1;
        }
        return;
    }

    const int classified = juce::jmin (types.size(), count);

    for (int j = 0; j < classified; ++j)
    {
        const auto name = ValdrisChannelMapper::kvShortNameFor (types.getUnchecked (j));
        const auto s = (size_t) j;

        if (name == "LFE")
            continue;

        if (isIn (name, kLeftNames))       rightMask[s] = false;
        else if (isIn (name, kRightNames)) leftMask[s] = false;

        if (isIn (name, kFrontNames))      backMask[s] = false;
        else if (isIn (name, kBackNames))  frontMask[s] = false;

        if (isIn (name, kUpNames))         downMask[s] = false;
        else if (isIn (name, kDownNames))  upMask[s] = false;
    }

    // A side that no channel opens would stop all input at its positions: both stay open.
    if (! anyTrue (frontMask, classified) || ! anyTrue (backMask, classified))
    {
        // Plain stereo ends up here: L and R are both front, which leaves the back side empty.
        frontMask.fill (true);
        backMask.fill (true);
    }

    if (! anyTrue (downMask, classified) || ! anyTrue (upMask, classified))
    {
        downMask.fill (true);
        upMask.fill (true);
    }
}
