/*
 * Moves two kinds of image button between preset rectangles as they are pressed, released and
 * switched. A press records the screen bounds, then shifts the button; the release compares the
 * pointer with that record, fires the callback and places the button again. Each applyBounds
 * derives the position from the current flags, so a flag must be changed before the call.
 */
#include "StickyButtons.h"

namespace
{
bool containsHalfOpen (const juce::Rectangle<int>& r, juce::Point<int> p)
{
    return p.x >= r.getX() && p.y >= r.getY() && p.x < r.getRight() && p.y < r.getBottom();
}
} // namespace

// ---- StickySelectorButton ----
void StickySelectorButton::applyBounds()
{
    const auto target = (selected || pressed) ? pressedBounds : normalBounds;
    // An unset, empty rectangle leaves the button where it is.
    if (target.getWidth() > 0 && target.getHeight() > 0)
        setBounds (target);
}

void StickySelectorButton::setSelected (bool s)
{
    selected = s;
    applyBounds();
}

void StickySelectorButton::mouseDown (const juce::MouseEvent& e)
{
    pressScreenBounds = getScreenBounds();
    pressed = true;
    applyBounds();
    juce::Button::mouseDown (e);
}

void StickySelectorButton::mouseUp (const juce::MouseEvent& e)
{
    // Read before applyBounds, because the event converts its local position through the
    // component's current placement.
    const auto p = e.getScreenPosition();
    pressed = false;
    // "Inside" is judged against the bounds at the press, before the button moved in.
    if (containsHalfOpen (pressScreenBounds, p) && onSelect)
        onSelect();
    // Runs after onSelect, so a setSelected (true) made there keeps the button in.
    applyBounds();
    juce::Button::mouseUp (e);
}

void StickySelectorButton::mouseExit (const juce::MouseEvent& e)
{
    // A drag that leaves the button stays pressed until mouseUp.
    if (! e.mods.isAnyMouseButtonDown())
    {
        pressed = false;
        applyBounds();
    }
    juce::Button::mouseExit (e);
}

// ---- StickyAltClockButton ----
void StickyAltClockButton::applyBounds()
{
    juce::Rectangle<int> target;
    // Held, it sits 2 pixels inside onBounds on each side, in either state: 28 x 28 at (300, 194)
    // becomes 24 x 24 at (302, 196).
    if (pressed && onBounds.getWidth() > 0 && onBounds.getHeight() > 0)
        target = { onBounds.getX() + 2, onBounds.getY() + 2, std::max (0, onBounds.getWidth() - 4), std::max (0, onBounds.getHeight() - 4) };
    else
        target = on ? onBounds : offBounds;
    if (target.getWidth() > 0 && target.getHeight() > 0)
        setBounds (target);
}

void StickyAltClockButton::setOn (bool s)
{
    on = s;
    applyBounds();
}

void StickyAltClockButton::mouseDown (const juce::MouseEvent& e)
{
    pressScreenBounds = getScreenBounds();
    pressed = true;
    applyBounds();
    juce::Button::mouseDown (e);
}

void StickyAltClockButton::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    if (containsHalfOpen (pressScreenBounds, e.getScreenPosition()))
    {
        // Flipped before the callback, which therefore receives the new state.
        on = ! on;
        if (onToggle) onToggle (on);
    }
    applyBounds();
    juce::Button::mouseUp (e);
}

void StickyAltClockButton::mouseExit (const juce::MouseEvent& e)
{
    if (! e.mods.isAnyMouseButtonDown())
    {
        pressed = false;
        applyBounds();
    }
    juce::Button::mouseExit (e);
}
