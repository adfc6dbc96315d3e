/*
 * Draws a lever whose angle follows position, while a timer moves position towards target. A
 * release only picks the target, and onChange runs when the swing has ended; setOn sets both
 * values at once and reports straight away, even if the state is the same.
 */
#include "QuenloToggle.h"
#include <algorithm>
#include <cmath>

QuenloToggle::QuenloToggle()
{
    setRepaintsOnMouseActivity (true);
    setSize (34, 34);
}

QuenloToggle::~QuenloToggle()
{
    stopTimer();
}

void QuenloToggle::setOn (bool s)
{
    position = target = s ? 1.0f : 0.0f;
    repaint();
    if (onChange) onChange (position >= 0.5f);
}

void QuenloToggle::mouseUp (const juce::MouseEvent&)
{
    // Judged by where the lever is, not where it is heading: a click at 0.3 on the way up keeps
    // the target at 1.
    target = position < 0.5f ? 1.0f : 0.0f;
    startTimer (16);
}

void QuenloToggle::timerCallback()
{
    // Each tick covers 18 % of the remaining way, so a full swing falls below 0.01 after 24 ticks,
    // about 384 ms.
    position = position + (target - position) * 0.18f;
    if (std::abs (target - position) < 0.01f)
    {
        position = target;
        stopTimer();
    }
    repaint();
    if (! isTimerRunning() && onChange)
        onChange (position >= 0.5f);
}

void QuenloToggle::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const auto area = juce::Rectangle<float> (4.0f, 4.0f, std::max (0.0f, W - 8.0f), std::max (0.0f, H - 8.0f));
    const float cx = area.getCentreX(), cy = area.getCentreY();

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x40));
    g.fillEllipse (5.0f, 6.0f, W - 8.0f, H - 8.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFB4B6BA), cx - 4.0f, cy - 4.0f, juce::Colour (0xFF74787E), cx + 6.0f, cy + 6.0f, true));
    g.fillEllipse (area);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8C));
    g.fillEllipse (11.0f, 11.0f, std::max (0.0f, W - 22.0f), std::max (0.0f, H - 22.0f));

    const float L = 0.58f * std::min (W - 8.0f, H - 8.0f);
    juce::Path lever;
    lever.addRoundedRectangle (-3.2f, -L, 6.4f, L, 2.6f);
    // The lever is built with its foot at the origin, so it turns about the foot: -0.35 rad (left)
    // at 0, upright at 0.5.
    lever.applyTransform (juce::AffineTransform::rotation (position * 0.7f - 0.35f).translated (cx, cy + 2.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colours::whitesmoke, cx - 6.0f, cy - 0.4f * L, juce::Colours::darkgrey, cx + 6.0f, cy + 0.6f * L, true));
    g.fillPath (lever);

    g.setColour (juce::Colours::silver);
    g.fillEllipse (cx - 3.1f, cy + 2.0f - 3.1f, 6.2f, 6.2f);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.drawEllipse (area, 1.0f);
}
