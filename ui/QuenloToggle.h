#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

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
