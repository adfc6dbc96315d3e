/*
 * Wires rotating knob layers to float parameters and to the hover overlay that shows their values.
 * Layers work in angles and 0..1 proportions, parameters in their own units, and a copy of each
 * parameter's range converts between them. User drags go from layer to parameter through the
 * installed callbacks, while turnTo and follow move a layer to match a value without writing to a
 * parameter.
 */
#include "editor/KnobBindings.h"
#include <cmath>

namespace KnobBindings
{
void showReadout (HoverOverlayManager* manager, const juce::String& key)
{
    if (manager == nullptr || manager->editing)
        return;

    const auto it = manager->controls.find (key);

    // A record may be registered without a component; it has no screen position of its own, so
    // nothing is shown for it from here.
    if (it == manager->controls.end() || it->second.component == nullptr)
        return;

    const auto& control = it->second;
    manager->onHoverAt (key, control.component->getScreenBounds().translated (0, control.yOffset));
}

void hideReadout (HoverOverlayManager* manager, const juce::String& key)
{
    if (manager == nullptr || manager->editing)
        return;

    // During a drag the pointer can leave the knob, and the value should stay visible until the
    // button is released.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;

    // The pointer may already have entered another knob whose read-out replaced this one;
    // comparing keys keeps a late exit from closing it.
    if (manager->currentKey == key)
        manager->hide();
}

void openTypeIn (HoverOverlayManager* manager, const juce::String& key, std::function<void()> begin, std::function<void()> end)
{
    if (manager != nullptr)
        manager->onDoubleClick (key, std::move (begin), std::move (end));
}

void turnTo (RotatingImageLayer& layer, float proportion)
{
    // With angles from -135 to 135, a proportion of 0.75 gives -135 + 0.75 * 270 = 67.5 degrees;
    // 1.2 is clamped and gives 135.
    layer.setAngle (layer.minAngle + (double) ValueTexts::clamp01 (proportion) * (layer.maxAngle - layer.minAngle));
}

void follow (RotatingImageLayer& layer, float proportion)
{
    const double target = layer.minAngle + (double) ValueTexts::clamp01 (proportion) * (layer.maxAngle - layer.minAngle);
    // The tolerance absorbs rounding in the double arithmetic, which an exact comparison could
    // mistake for movement.
    if (std::abs (layer.angle - target) > 1.0e-9)
        layer.setAngle (target);
}

float normalisedOf (const juce::AudioParameterFloat& p)
{
    return ValueTexts::ValueRange (p.getNormalisableRange()).toNormalised (p.get());
}

float choicePosition (const juce::AudioParameterChoice& p)
{
    return ValueTexts::choiceProportion (p.getIndex(), p.choices.size());
}

// The layer's minAngle and maxAngle must be set before this call, because the starting angle is
// computed from them once.
void setUpKnobLayer (RotatingImageLayer& layer, const juce::Image& img)
{
    layer.image = img;
    layer.hitImage = img;
    layer.dragPixelsPerTurn = 500.0f;
    // Twice the normal distance, so a fine drag turns the knob half as far for the same mouse
    // travel.
    layer.fineDragPixelsPerTurn = 1000.0f;
    layer.setAngle ((layer.minAngle + layer.maxAngle) * 0.5);
}

// The layer keeps a pointer to the parameter, which must therefore outlive these callbacks. The
// range is copied once here, so a later change to the parameter's range is not picked up.
void bindFloatGestures (RotatingImageLayer& layer, juce::AudioParameterFloat& p)
{
    auto* param = &p;
    const ValueTexts::ValueRange range (p.getNormalisableRange());

    layer.onDragStart = [param] { param->beginChangeGesture(); };
    layer.onAngleChanged = [param, range] (double, float proportion)
    {
        param->setValueNotifyingHost (range.roundTrip (proportion));
    };
    layer.onDragEnd = [param] { param->endChangeGesture(); };
}

void showReadoutOnHover (RotatingImageLayer& layer, ReadoutAccess readouts, const juce::String& key)
{
    layer.onHoverEnter = [readouts, key] { showReadout (readouts(), key); };
    layer.onHoverExit = [readouts, key] { hideReadout (readouts(), key); };
}

// The setter opens no gesture of its own; a caller that wants one around a typed value passes
// begin and end to openTypeIn.
HoverOverlayManager::Control floatReadout (juce::Component& component, juce::Colour colour, juce::AudioParameterFloat& p,
                                           std::function<juce::String (float)> formatter,
                                           std::function<float (const juce::String&)> parser,
                                           int minWidth, int yOffset)
{
    auto* param = &p;
    const ValueTexts::ValueRange range (p.getNormalisableRange());

    HoverOverlayManager::Control c;
    c.component = &component;
    c.colour = colour;
    c.getter = [param, range] { return range.toNormalised (param->get()); };
    c.setter = [param, range] (float v) { param->setValueNotifyingHost (range.roundTrip (v)); };
    c.formatter = std::move (formatter);
    c.parser = std::move (parser);
    c.minWidth = minWidth;
    c.yOffset = yOffset;
    return c;
}
} // namespace KnobBindings
