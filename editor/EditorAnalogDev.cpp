/*
 * Toggles a hidden button on a double-click and opens a row of controls in a call-out from it. The
 * toggle is static and works from the values passed in, so it needs no call-out object. The
 * button's click builds a new row, binds its controls, then hands it to a box. The state kept
 * between clicks is a safe pointer to that box, null once the box is deleted.
 */
#include "editor/EditorAnalogDev.h"
#include "editor/PluginEditor.h"
#include "ui/ValdrisDesign.h"
#include "ui/panels/AnalogDevRow.h"
#include "params/ParameterIds.h"
#include <cmath>

AnalogDevCallOut::~AnalogDevCallOut()
{
    if (callOut != nullptr)
        callOut->dismiss();
}

juce::Rectangle<int> AnalogDevCallOut::gestureArea (int editorWidth)
{
    // At a width of 3302, s is 2 and the area is (1284, 406, 150, 272).
    const double s = (double) editorWidth / (double) ValdrisDesign::kCanvasWidth;
    auto r = [s] (double v) { return (int) std::lround (v * s); };
    return { r (642.0), r (203.0), r (75.0), r (136.0) };
}

bool AnalogDevCallOut::gestureCounts (int editorWidth, juce::Point<int> pos, double inputGainDb, double outputGainDb)
{
    // The right and bottom edges are outside: at width 1651, x counts from 642 to 716.
    return gestureArea (editorWidth).contains (pos)
        && std::abs (inputGainDb - 2.58) <= 0.02 && std::abs (outputGainDb - 2.58) <= 0.02;
}

bool AnalogDevCallOut::handleDoubleClick (const juce::MouseEvent& e, juce::Component& editor, juce::Component& button,
                                          double inputGainDb, double outputGainDb)
{
    // An event from a child carries a position relative to that child, which would be tested
    // against the wrong area.
    if (e.eventComponent != &editor
        || ! gestureCounts (editor.getWidth(), e.getPosition(), inputGainDb, outputGainDb))
        return false;

    if (button.isVisible())
        button.setVisible (false);
    else
    {
        button.setVisible (true);
        button.toFront (false);
    }
    return true;
}

AnalogDevRow::Hooks AnalogDevCallOut::rowHooks (EditorServices& services)
{
    AnalogDevRow::Hooks hooks;
    hooks.findParameter = [&services] (const juce::String& id) { return services.parameter (id); };
    hooks.rawValue = [&services] (const juce::String& id) { return services.rawValue (id); };
    return hooks;
}

void AnalogDevCallOut::buttonClicked (juce::Component& editor, juce::Component& button)
{
    if (callOut != nullptr)
    {
        callOut->dismiss();
        return;
    }

    auto row = std::make_unique<AnalogDevRow> (rowHooks (services));
    row->setSize (840, 180);

    // Binding comes before the launch, which takes ownership of the row and leaves this pointer
    // null.
    if (bindAutomationControl)
    {
        bindAutomationControl (ParameterIds::anaProfile, row->profileMenu);
        bindAutomationControl (ParameterIds::anaDevMode, row->devSwitch);
        for (size_t i = 0; i < AnalogDevRow::kValueControls.size(); ++i)
            bindAutomationControl (AnalogDevRow::kValueControls[i].parameterId, row->sliders[i]);
    }
    if (refreshAutomationControlHighlights)
        refreshAutomationControlHighlights();

    // The button's bounds are relative to its parent, while the box is placed in the editor's
    // coordinates.
    const auto target = editor.getLocalArea (button.getParentComponent(), button.getBounds());
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (row), target, &editor);
    // A click outside only closes the box and does not also reach the control under it.
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    callOut = &box;
}

void KorvaneDelayAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    AnalogDevCallOut::handleDoubleClick (e, *this, buttons.analogDevButton,
                                         gain.inputGainKnob.getValue(), gain.outputGainKnob.getValue());
}
