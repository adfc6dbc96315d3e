#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace testing_support
{
/** A play head that reports what the test sets in `info`. */
struct FakePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};
} // namespace testing_support
