/*
 * Declares a knob that keeps its value, limits, default and drag state in its own members, so an
 * owner sets it up through the setters and hears back through two callbacks. The drag's start
 * position and value are fields because they must outlive a single mouse callback. A private timer
 * base drives a periodic refresh.
 */
#pragma once

#include "ui/LedDot.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

namespace kvdui
{
/** A compact gain or pitch knob that owns its value, range and curve. */
class SmallKnob : public juce::Component,
                  private juce::Timer
{
public:
    enum class Theme
    {
        gain = 0,
        pitch = 1
    };

    SmallKnob (Theme theme, const juce::String& name);
    ~SmallKnob() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void focusLost (FocusChangeType) override;
    void resized() override;

    void setValue (double newValue, juce::NotificationType);
    void setRange (double newMin, double newMax);
    void setDefaultValue (double);
    double getValue() const noexcept { return value; }
    void showEditor();

    /** Position 0..1 of a value on this knob's curve, and its inverse. */
    double proportionOf (double v) const;
    double valueOf (double proportion) const;

    // Both callbacks start empty, and calling an empty std::function throws, so test one before
    // invoking it.
    std::function<void (double)> onValueChange;
    std::function<void()> onClick;
    LedDot led;
    Theme theme;
    juce::String name;
    double minValue = -100.0;
    double maxValue = 12.0;
    double value = 0.0;
    // Neither step has an initialiser here, so the constructor has to set both before a drag reads
    // them.
    double dragStep;
    double fineDragStep;
    double defaultValue = 0.0;
    juce::Point<float> dragStartPosition;
    double dragStartValue = 0.0;
    // Owned by the knob; null while no editor exists.
    std::unique_ptr<juce::TextEditor> editor;
    juce::Label valueLabel;
    juce::DropShadowEffect labelShadow;
    bool mouseIsDown = false;
    bool dragged = false;

    /** The hover read-out's refresh (the 33 ms timer's work). */
    void timerCallback() override;

private:
    // Depends on the theme alone, whatever the range.
    int decimals() const noexcept { return theme == Theme::gain ? 1 : 2; }
    void closeEditor();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmallKnob)
};
} // namespace kvdui
