#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Channel orders of the hosts the plug-in knows, one constant table per channel-mapping
    standard, and the short speaker names derived from JUCE's channel types. */
namespace ValdrisChannelMapper
{
constexpr int kMaxSlots = 16;

enum SpeakerType : int
{
    none = 0,
    mono = 1,
    left = 2,
    right = 3,
    centre = 4,
    lfe = 5,
    leftSurround = 6,
    rightSurround = 7,
    leftRearSurround = 8,
    rightRearSurround = 9,
    leftWide = 10,
    rightWide = 11,
    leftTopFront = 12,
    rightTopFront = 13,
    leftTopMiddle = 14,
    rightTopMiddle = 15,
    leftTopRear = 16,
    rightTopRear = 17,
    surround = 18,
    centreSurround = 19
};

struct ChannelSlot
{
    int index = -1;            // bus position; -1 in an empty slot
    int type = none;           // SpeakerType
    const char* label = nullptr;
    bool isLfe = false, isLeft = false, isRight = false, isCentre = false;
    bool isFront = false, isRear = false, isTop = false, isEarLevel = false;
};

struct LayoutDefinition
{
    int id = -1;               // layout kind, shared across tables and alternative orderings
    const char* key = nullptr;
    const char* name = nullptr;
    int numChannels = 0;
    ChannelSlot slots[kMaxSlots] {};
};

/** One table of definitions in its host's order. */
struct LayoutTable
{
    const LayoutDefinition* definitions = nullptr;
    int size = 0;

    const LayoutDefinition* begin() const noexcept { return definitions; }
    const LayoutDefinition* end() const noexcept   { return definitions + size; }
    const LayoutDefinition& operator[] (int i) const noexcept { return definitions[i]; }
};

extern const LayoutDefinition smpteLayouts[21];
extern const LayoutDefinition filmLayouts[26];
extern const LayoutDefinition reaperLayouts[14];
extern const LayoutDefinition logicLayouts[10];
extern const LayoutDefinition pyramixLayouts[18];
extern const LayoutDefinition sequoiaLayouts[16];
extern const LayoutDefinition studioOneLayouts[14];
extern const LayoutDefinition resolveLayouts[7];
extern const LayoutDefinition digitalPerformerLayouts[8];

constexpr int kNumStandards = 10;   // 1..10; 0 is Auto

/** The table of a standard: 2..9 their own, 1, 10 and anything else the SMPTE table. */
LayoutTable layoutTableForStandard (int standard) noexcept;

/** The "DAW/Format" display text of standard 0 (Auto) .. 10; empty outside. */
const char* standardDisplayText (int standard) noexcept;

/** The role flags and speaker code that a table label stands for (type none when unknown). */
ChannelSlot slotForLabel (const char* label) noexcept;

/** Layout kind of a definition key, -1 when the key names no kind. */
int layoutKindForKey (const char* key) noexcept;

/** Short speaker name of a JUCE channel type, used for layout keys and the feedback gate maps. */
juce::String kvShortNameFor (juce::AudioChannelSet::ChannelType type);

/** Up to three upper-case initials of the words of a JUCE channel-type name (hyphens count as
    blanks, words not starting with a letter are skipped); empty when there are none. */
juce::String channelNameInitials (const juce::String& name);

/** State-tree property prefix of the per-layout channel-label overrides; the layout key follows. */
constexpr const char* kLabelOverridesPropertyPrefix = "mx_label_overrides_";
} // namespace ValdrisChannelMapper
