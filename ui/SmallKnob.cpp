/*
 * A round knob whose value can be dragged or typed, with a value label shown on hover and an LED
 * that lights when the value is off its default. Dragging works on a 0..1 proportion: proportionOf
 * and valueOf convert between it and the value, and must stay inverses of each other. Drags and
 * typed numbers both go through setValue, which clamps, refreshes the label and LED and runs the
 * callback.
 */
#include "SmallKnob.h"
#include <cmath>

namespace kvdui
{
SmallKnob::SmallKnob (Theme t, const juce::String& n)
    : theme (t), name (n),
      dragStep (t == Theme::gain ? 0.5 : 1.0),
      fineDragStep (t == Theme::gain ? 0.1 : 0.01)
{
    setWantsKeyboardFocus (true);
    valueLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setInterceptsMouseClicks (false, false);
    valueLabel.setFont (juce::Font (12.0f, juce::Font::plain));
    labelShadow.setShadowProperties (juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x99), 6, { 0, 1 }));
    valueLabel.setComponentEffect (&labelShadow);
    addChildComponent (valueLabel);
    addAndMakeVisible (led);
}

SmallKnob::~SmallKnob()
{
    stopTimer();
    editor.reset();
    // The label holds a plain pointer to the shadow, so it is detached before either is destroyed.
    valueLabel.setComponentEffect (nullptr);
}

double SmallKnob::proportionOf (double v) const
{
    if (theme == Theme::pitch)
        return v < -24.0 ? 0.0 : (std::min (v, 24.0) + 24.0) / 48.0;
    // Zero sits at half travel, with a different curve on each side: 6 gives about 0.787 and -50
    // about 0.144. The clamps keep the base of pow from going negative, which would give NaN.
    if (v >= 0.0)
        return 0.5 + 0.5 * std::pow (std::min (v, 12.0) / 12.0, 0.8);
    return 0.5 * std::pow ((std::max (v, -100.0) + 100.0) / 100.0, 1.8);
}

double SmallKnob::valueOf (double p) const
{
    if (theme == Theme::pitch)
        return 48.0 * p - 24.0;
    // The exponents are the reciprocals of those in proportionOf (1.25 for 0.8, 5/9 for 1.8);
    // change them in pairs.
    if (p >= 0.5)
        return 12.0 * std::pow ((p - 0.5) * 2.0, 1.25);
    return 100.0 * std::pow (2.0 * p, 0.5555555555555556) - 100.0;
}

void SmallKnob::setValue (double newValue, juce::NotificationType notification)
{
    const double v = newValue < minValue ? minValue : std::min (newValue, maxValue);
    // An unchanged value ends here, so a drag that stays within one step sends no callbacks.
    if (juce::approximatelyEqual (v, value))
        return;
    value = v;
    valueLabel.setText (juce::String (value, decimals()), juce::dontSendNotification);
    repaint();
    if (notification != juce::dontSendNotification && onValueChange)
        onValueChange (value);
    led.on = std::abs (value - defaultValue) > 1e-6;
    led.repaint();
}

void SmallKnob::setRange (double newMin, double newMax)
{
    minValue = newMin;
    maxValue = newMax;
    // Pulls the value into the new range without calling onValueChange; while the mouse is over
    // the knob, the timer brings the label up to date.
    value = value < minValue ? minValue : std::min (value, maxValue);
    repaint();
}

void SmallKnob::setDefaultValue (double d)
{
    defaultValue = d;
    repaint();
}

void SmallKnob::mouseEnter (const juce::MouseEvent&)
{
    valueLabel.setVisible (true);
    valueLabel.toFront (false);
    startTimer (33);
}

void SmallKnob::mouseExit (const juce::MouseEvent&)
{
    valueLabel.setVisible (false);
    stopTimer();
}

void SmallKnob::timerCallback()
{
    valueLabel.setText (juce::String (value, decimals()), juce::dontSendNotification);
}

void SmallKnob::mouseDown (const juce::MouseEvent& e)
{
    mouseIsDown = true;
    dragged = false;
    dragStartPosition = e.position;
    dragStartValue = value;
    grabKeyboardFocus();
}

void SmallKnob::mouseDrag (const juce::MouseEvent& e)
{
    dragged = true;
    const bool fine = e.mods.isCommandDown();
    const double pixels = fine ? 480.0 : 240.0;
    // Measured from the start of the drag, so rounding to steps does not add up. With the gain
    // theme, 60 pixels up from 0 gives 0.75, about 5.05, which rounds to 5.0.
    const double p = juce::jlimit (0.0, 1.0, proportionOf (dragStartValue) + ((double) dragStartPosition.y - (double) e.position.y) / pixels);
    const double s = fine ? fineDragStep : dragStep;
    setValue (s * std::round (valueOf (p) / s), juce::sendNotification); // halves away from zero
}

void SmallKnob::mouseUp (const juce::MouseEvent&)
{
    // Even the smallest drag event rules out a click. The flags are cleared afterwards, so
    // mouseIsDown is still true inside onClick.
    if (! dragged && onClick)
        onClick();
    mouseIsDown = dragged = false;
}

void SmallKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    showEditor();
}

void SmallKnob::closeEditor()
{
    // Deferred: the editor's own key handler may be on the stack.
    if (editor != nullptr)
    {
        removeChildComponent (editor.get());
        // Ownership is given up at once, so showEditor can open a new editor before the old one is
        // deleted. The deferred call captures just the editor and does not need the knob to be
        // alive.
        auto* dying = editor.release();
        juce::MessageManager::callAsync ([dying] { delete dying; });
    }
}

void SmallKnob::showEditor()
{
    if (editor != nullptr)
        return;

    editor = std::make_unique<juce::TextEditor>();
    editor->setText (juce::String (value, decimals()), true);
    editor->setBounds (2, 2, std::max (0, getWidth() - 4), std::max (0, getHeight() - 4));
    editor->onReturnKey = [this]
    {
        const auto text = editor->getText().trim();
        double v = value;
        // Text with other characters, such as "1e3" or "5 x", keeps the current value, and the
        // editor still closes.
        if (text.containsOnly ("-+.0123456789"))
            v = text.getDoubleValue();
        setValue (v, juce::sendNotification);
        closeEditor();
    };
    editor->onEscapeKey = [this] { closeEditor(); };
    addAndMakeVisible (*editor);
    editor->grabKeyboardFocus();
}

void SmallKnob::focusLost (FocusChangeType)
{
    if (editor == nullptr)
        return;
    // Opening the editor takes the focus from the knob and lands here too, so focus on the editor
    // or inside it must not close it. No focus at all does close it.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != this && focused != editor.get() && ! (focused != nullptr && editor->isParentOf (focused)))
        closeEditor();
}

void SmallKnob::resized()
{
    valueLabel.setBounds (0, -6, getWidth(), std::min (getHeight(), 16));
    const int w = getWidth(), h = getHeight();
    // From 8 pixels up the halves cancel to 4, so the LED stays 4 pixels from the top left at such
    // sizes.
    led.setBounds ((w - 8) / 2 - w / 2 + 8, (h - 8) / 2 - h / 2 + 8, 8, 8);
}

void SmallKnob::paint (juce::Graphics& g)
{
    auto area = getLocalBounds().toFloat().reduced (2.0f);
    if (area.getWidth() < 0.0f || area.getHeight() < 0.0f)
        area = {};
    g.setColour (juce::Colour (theme == Theme::gain ? 0xFF59D26Fu : 0xFF9B6CFFu));
    g.fillEllipse (area);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    g.drawEllipse (area, 1.0f);

    // A sweep of 300 degrees starting at -240: lower left at 0, straight up at 0.5, lower right at
    // 1.
    const float a = (float) (proportionOf (value) * 5.235987663269043) - 4.18879032f;
    const auto c = area.getCentre();
    const float len = 0.45f * area.getWidth();
    juce::Path needle;
    needle.addLineSegment ({ c, { c.x + len * std::cos (a), c.y + len * std::sin (a) } }, 3.0f);
    g.setColour (juce::Colours::whitesmoke);
    g.strokePath (needle, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setFont (juce::Font (12.0f, juce::Font::plain));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xE6));
    g.drawText (theme == Theme::gain ? "G" : "P", getLocalBounds(), juce::Justification::centred, false);
}
} // namespace kvdui
