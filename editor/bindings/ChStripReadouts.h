#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

class ChStripPanel;
class EditorServices;
class HoverOverlayManager;
class RotatingImageLayer;

/** Value read-outs of the channel strip's 18 knobs: one record each in the editor's read-out
    manager, and the knob's hover, hover-exit and double-click handlers. The knobs' drag handlers
    come from ChStripPanel::bindFloatKnob and are not touched here. */
namespace ChStripReadouts
{
/** What the handlers reach at every call: the parameters, and the editor's one manager (null
    until the editor creates it). */
struct Context
{
    EditorServices& services;
    const std::unique_ptr<HoverOverlayManager>& manager;
};

using Formatter = std::function<juce::String (float)>;
using Parser = std::function<float (const juce::String&)>;

/** Read-out with the formatter and parser given (the gate's three knobs). */
void registerGateKnobOverlay (const Context&, const juce::String& key, RotatingImageLayer& knob, const char* paramID,
                              juce::Colour colour, Formatter formatter, Parser parser, int minWidth);

/** Read-out whose formatter and parser follow the kind: 0 frequency, 1 level, other Q. */
void registerEqKnobOverlay (const Context&, const juce::String& key, RotatingImageLayer& knob, const char* paramID,
                            juce::Colour colour, int kind);
void registerDeEssKnobOverlay (const Context&, const juce::String& key, RotatingImageLayer& knob, const char* paramID,
                               juce::Colour colour, int kind);

/** Normalised value of a typed level for the gate's range and threshold ("db" at the end dropped). */
float parseDbForParameter (EditorServices&, const char* paramID, const juce::String& text);

/** The 18 registrations, in the order of the read-out table. */
void registerAll (const Context&, ChStripPanel&);
} // namespace ChStripReadouts
