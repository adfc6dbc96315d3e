/*
 * A dot whose state and colours are plain fields that paint reads.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvdui
{
/** A painted round indicator. */
class LedDot : public juce::Component
{
public:
    LedDot() = default;
    void paint (juce::Graphics&) override;

    juce::Colour onColour = juce::Colours::limegreen;
    juce::Colour offColour = juce::Colours::dimgrey.withAlpha ((juce::uint8) 0xCC);
    // Assigning this does not repaint; the change shows at the next paint.
    bool on = false;
};
} // namespace kvdui
