/*
 * Paints a disc in the current state's colour, with a dark rim.
 */
#include "LedDot.h"

namespace kvdui
{
void LedDot::paint (juce::Graphics& g)
{
    // The inset leaves room for the outline's outer half pixel.
    const auto area = getLocalBounds().toFloat().reduced (1.0f);
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;
    g.setColour (on ? onColour : offColour);
    g.fillEllipse (area);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8C));
    g.drawEllipse (area, 1.0f);
}
} // namespace kvdui
