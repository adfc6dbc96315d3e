#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "editor/ValueTexts.h"
#include "ui/RotatingImageLayer.h"
#include "ui/ValueOverlay.h"
#include <functional>

/*  What the knob handlers of the main window share: showing and hiding a value read-out by key,
    opening the typed entry, turning a layer to a proportion, and the float-knob gestures and
    read-out records. The handlers reach the editor's read-out registry through an accessor at
    every call (it may not exist yet, or any more), never through a stored pointer.
*/
namespace KnobBindings
{
/** The editor's value read-out registry, or null. */
using ReadoutAccess = std::function<HoverOverlayManager*()>;

/** Hover enter: the control's read-out beside it (its screen bounds moved down by the record's
    yOffset); nothing without a manager, during a typed entry or for an unknown key. */
void showReadout (HoverOverlayManager*, const juce::String& key);

/** Hover exit: hides the overlay if it shows this key's read-out, unless a typed entry is open
    or a mouse button is held. */
void hideReadout (HoverOverlayManager*, const juce::String& key);

/** Double click: the typed entry of the key, with begin first and end at commit or cancel. */
void openTypeIn (HoverOverlayManager*, const juce::String& key, std::function<void()> begin, std::function<void()> end);

/** Turns a layer to minAngle + p (maxAngle - minAngle), p clamped to 0..1; fires nothing. */
void turnTo (RotatingImageLayer&, float proportion);

/** turnTo, but only when the angle would change, so a steady knob is not repainted every tick. */
void follow (RotatingImageLayer&, float proportion);

/** The parameter's current value normalised through its range, clamped to 0..1. */
float normalisedOf (const juce::AudioParameterFloat&);

/** Where a knob over a choice stands: the choice's evenly spaced proportion. */
float choicePosition (const juce::AudioParameterChoice&);

/** Pictures, drag distances and hit pictures of a knob layer; it starts at the middle. */
void setUpKnobLayer (RotatingImageLayer&, const juce::Image&);

/** Drag start and end open and close a gesture on the parameter; each drag step sends the
    proportion through a copy of its range (convertTo0to1 (convertFrom0to1 (p))). */
void bindFloatGestures (RotatingImageLayer&, juce::AudioParameterFloat&);

/** Hover enter and exit show and hide the read-out of a fixed key. */
void showReadoutOnHover (RotatingImageLayer&, ReadoutAccess, const juce::String& key);

/** A read-out over one float parameter: getter and setter through a copy of its range. */
HoverOverlayManager::Control floatReadout (juce::Component& component, juce::Colour colour, juce::AudioParameterFloat&,
                                           std::function<juce::String (float)> formatter,
                                           std::function<float (const juce::String&)> parser,
                                           int minWidth = 0, int yOffset = 0);
} // namespace KnobBindings
