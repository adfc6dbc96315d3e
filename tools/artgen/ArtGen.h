#pragma once

#include "ArtKit.h"
#include "ui/ValdrisDesign.h"

namespace artgen
{
using ValdrisDesign::kRingOuterRadius;
using ValdrisDesign::kRingInnerRadius;
using ValdrisDesign::kDiscRadius;
using ValdrisDesign::kCapRadius;
using ValdrisDesign::kGainKnobRadius;

/** Draws a small picture (knob layer, LED, button, pad...) by its file name; false if unknown. */
bool drawPart (Graphics&, const juce::Image&, const juce::String& fileName);

/** Draws a panel background or the effect pedal by its file name; false if unknown. */
bool drawPanel (Graphics&, const juce::Image&, const juce::String& fileName);
} // namespace artgen
