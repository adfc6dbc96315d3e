#pragma once

#include <juce_core/juce_core.h>
#include <initializer_list>

class KorvaneDelayAudioProcessor;

/** Matching of channel labels to the speakers that the PGFD cloud lights stand for. Table
    labels (LTF, RW ...) and JUCE-style initials (TFL, WR ...) name the same speaker. */
namespace ValdrisChannelMapper
{
/** Upper case, letters and digits only, JUCE-style spellings turned into table spellings. */
juce::String normalisePgfdCloudLabel (const juce::String& label);

/** True when the label names the same speaker as one of the spellings. */
bool pgfdCloudLabelMatches (const juce::String& label, std::initializer_list<const char*> spellings);

/** Bus position of the speaker a cloud light stands for, -1 when none: the first channel
    whose label matches; on a 15-channel bus without LFE the position in the 9.0.6 order;
    else the fallback when it is a valid position. */
int resolvePgfdCloudChannelIndex (const KorvaneDelayAudioProcessor& processor,
                                  std::initializer_list<const char*> aliases,
                                  int fallback);
} // namespace ValdrisChannelMapper
