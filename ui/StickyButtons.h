#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

/** A button of a row of exclusive choices: pressed in (moved to pressedBounds) while held and
    while selected; reports a click that ends inside it. */
class StickySelectorButton : public juce::ImageButton
{
public:
    StickySelectorButton() : juce::ImageButton (juce::String()) {}
    ~StickySelectorButton() override = default;

    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void setSelected (bool shouldBeSelected);

    std::function<void()> onSelect;
    juce::Image faceImage;
    juce::Rectangle<int> normalBounds;
    juce::Rectangle<int> pressedBounds;
    juce::Rectangle<int> pressScreenBounds;
    bool selected = false;
    bool pressed = false;

private:
    void applyBounds();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StickySelectorButton)
};

/** An ALT clock switch: flips on a click that ends inside it and shows its state by its bounds. */
class StickyAltClockButton : public juce::ImageButton
{
public:
    StickyAltClockButton() : juce::ImageButton (juce::String()) {}
    ~StickyAltClockButton() override = default;

    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void setOn (bool shouldBeOn);

    std::function<void (bool on)> onToggle;
    juce::Image faceImage;
    juce::Rectangle<int> offBounds;
    juce::Rectangle<int> onBounds;
    bool on = false;
    bool pressed = false;
    juce::Rectangle<int> pressScreenBounds;

private:
    void applyBounds();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StickyAltClockButton)
};
