#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_support
{
inline const juce::ModifierKeys kLeft { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys kLeftFine { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier };
inline const juce::ModifierKeys kLeftShift { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };

/** A mouse event on `c` at `pos` (the component's own coordinates), as the main mouse source
    would deliver it now; `dragged` says the mouse moved since the button went down. */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods = kLeft,
                                 int clicks = 1, bool dragged = false)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, pos, mods, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, pos, now, clicks, dragged);
}
} // namespace testing_support
