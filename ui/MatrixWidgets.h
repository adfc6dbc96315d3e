#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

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
    bool on = false;
};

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

    std::function<void (double)> onValueChange;
    std::function<void()> onClick;
    LedDot led;
    Theme theme;
    juce::String name;
    double minValue = -100.0;
    double maxValue = 12.0;
    double value = 0.0;
    double dragStep;
    double fineDragStep;
    double defaultValue = 0.0;
    juce::Point<float> dragStartPosition;
    double dragStartValue = 0.0;
    std::unique_ptr<juce::TextEditor> editor;
    juce::Label valueLabel;
    juce::DropShadowEffect labelShadow;
    bool mouseIsDown = false;
    bool dragged = false;

    /** The hover read-out's refresh (the 33 ms timer's work). */
    void timerCallback() override;

private:
    int decimals() const noexcept { return theme == Theme::gain ? 1 : 2; }
    void closeEditor();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmallKnob)
};

/** One routing pad: an image button whose picture follows its toggle state and four flags. */
class ImagePad : public juce::ImageButton
{
public:
    ImagePad() : juce::ImageButton (juce::String()) {}
    void buttonStateChanged() override;

    /** The picture rule; also for owners that change flags or pointers. */
    void chooseImage();

    const juce::Image* offImage = nullptr;
    const juce::Image* onImage = nullptr;
    const juce::Image* offsetImage = nullptr;
    const juce::Image* offsetOutOfRangeImage = nullptr;
    const juce::Image* reversedImage = nullptr;
    bool hasOffset = false;
    bool offsetOutOfRange = false;
    bool reversed = false;
    bool reverseAllowed = false;
};
} // namespace kvdui
