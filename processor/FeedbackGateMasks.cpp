/*
 * Sorts the output channels into the left/right, front/back and down/up sides that the gate's
 * speaker modes open in turn. rebuildMasks opens every channel on every side, then closes the side
 * opposite to the table that lists the channel's short name. Layouts without a named speaker
 * alternate left and right instead.
 */
#include "processor/FeedbackGate.h"
#include "processor/ChannelLayouts.h"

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

void FeedbackGate::rebuildMasks (const juce::Array<juce::AudioChannelSet::ChannelType>& types, int channelCount)
{
    const int count = juce::jlimit (1, kMaxChannels, channelCount);

    for (auto* m : { &leftMask, &rightMask, &frontMask, &backMask, &downMask, &upMask })
        m->fill (true);

    bool anySpeaker = false;
    for (auto type : types)
    {
        const auto name = juce::AudioChannelSet::getChannelTypeName (type).toLowerCase();
        if (! name.contains ("discrete") && ! name.contains ("unknown"))
            anySpeaker = true;
    }

    // An empty type list also lands here. The front/back and down/up masks stay fully open, so
    // those modes pass every channel at both positions.
    if (! anySpeaker)
    {
        for (int j = 0; j < count; ++j)
        {
            leftMask[(size_t) j] = (j % 2) == 0;
            rightMask[(size_t) j] = (j % 2) == 1;
        }
        return;
    }

    // Channels beyond the type list keep all their sides open and do not count in the checks for
    // an empty side.
    const int classified = juce::jmin (types.size(), count);

    for (int j = 0; j < classified; ++j)
    {
        const auto name = ValdrisChannelMapper::kvShortNameFor (types.getUnchecked (j));
        const auto s = (size_t) j;

        if (name == "LFE")
            continue;

        // C and TC are in neither table, so they stay open at both the left and the right
        // position.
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
        frontMask.fill (true);
        backMask.fill (true);
    }

    // L, C and R alone are all down speakers, so the up side is empty and both masks reopen.
    if (! anyTrue (downMask, classified) || ! anyTrue (upMask, classified))
    {
        downMask.fill (true);
        upMask.fill (true);
    }
}
