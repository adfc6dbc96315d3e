#pragma once

#include "ArtKit.h"
#include "ui/ValdrisDesign.h"
#include <map>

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

/** Whole-editor mock-ups assembled from the drawn pictures, for looking at the set together. */
juce::Image mockupMain (const std::map<juce::String, juce::Image>&, int theme, juce::Typeface::Ptr timer, juce::Typeface::Ptr arcade);
juce::Image mockupMatrix (const std::map<juce::String, juce::Image>&, int theme, juce::Typeface::Ptr timer, juce::Typeface::Ptr arcade);
juce::Image mockupPedal (const std::map<juce::String, juce::Image>&, const juce::String& background);
} // namespace artgen
