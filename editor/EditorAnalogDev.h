#pragma once

// The hidden analog-profile developer row: the double-click gesture that shows or hides its
// button, and the call-out the button opens.

#include "editor/EditorServices.h"
#include "ui/panels/AnalogDevRow.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class AnalogDevCallOut
{
public:
    explicit AnalogDevCallOut (EditorServices& s) : services (s) {}
    ~AnalogDevCallOut();

    /** The target area of the gesture at an editor width: (642, 203, 75, 136) on the design
        canvas, each value scaled and rounded on its own. */
    static juce::Rectangle<int> gestureArea (int editorWidth);
    /** A double-click at pos (editor pixels) with both gain knobs at 2.58 dB (+-0.02) counts. */
    static bool gestureCounts (int editorWidth, juce::Point<int> pos, double inputGainDb, double outputGainDb);

    /** The editor's double-click: a counting one on the editor itself shows the hidden button
        (to the front) or hides it. Returns true when the button was toggled. */
    static bool handleDoubleClick (const juce::MouseEvent&, juce::Component& editor, juce::Component& button,
                                   double inputGainDb, double outputGainDb);

    /** The row's hooks over the services (which must outlive the row). */
    static AnalogDevRow::Hooks rowHooks (EditorServices&);

    /** The button's click: a call-out is open, so this click only closes it; otherwise a new row
        (840 x 180) in a call-out pointing at the button, parented to the editor. */
    void buttonClicked (juce::Component& editor, juce::Component& button);
    bool isOpen() const { return callOut != nullptr; }
    juce::CallOutBox* currentCallOut() const { return callOut.getComponent(); }

    /** Binds a control of a new row for automation highlighting: (parameter ID, control). */
    std::function<void (const juce::String&, juce::Component&)> bindAutomationControl;
    std::function<void()> refreshAutomationControlHighlights;

private:
    EditorServices& services;
    juce::Component::SafePointer<juce::CallOutBox> callOut;
};
