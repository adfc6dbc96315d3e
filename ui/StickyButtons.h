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

/** A drawn lever switch that flips on every release and swings over about 0.4 s. */
class QuenloToggle : public juce::Component,
                     private juce::Timer
{
public:
    QuenloToggle();
    ~QuenloToggle() override;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Jumps to on or off without animation and reports the state. */
    void setOn (bool shouldBeOn);

    std::function<void (bool on)> onChange;
    float position = 0.0f; // drawn lever position 0..1; "on" means >= 0.5
    float target = 0.0f;

    /** One animation step (the 16 ms timer's work). */
    void timerCallback() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuenloToggle)
};

/** A read-out label that reports double-clicks instead of opening its own editor. */
class BpmLabel : public juce::Label
{
public:
    BpmLabel() = default;
    ~BpmLabel() override = default;

    void mouseDoubleClick (const juce::MouseEvent&) override;

    std::function<void()> onDoubleClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BpmLabel)
};
