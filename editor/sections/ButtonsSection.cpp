/*
 * Puts the HELP! selector with its LED, the two kill pads and a hidden button into the editor, and
 * keeps the selector's look in step with `helpModeActive`. The pads write straight to the
 * processor through `services`, while the other two buttons run callbacks handed in by the caller.
 * `addTo` may run before the pictures are loaded: `showHelpButton` passes over a button picture
 * that is not valid, and `reloadTheme` loads the set and calls it again.
 */
#include "editor/sections/ButtonsSection.h"
#include "ui/ValdrisAssets.h"
#include "editor/sections/SectionKit.h"
#include "params/ParameterIds.h"

ButtonsSection::ButtonsSection (EditorServices& svc) : services (svc)
{
}

void ButtonsSection::wireKillPads()
{
    // The handlers outlive this call, so they hold the services pointer, the pad's address and a
    // copied string instead of references to locals.
    auto* svc = &services;
    auto follow = [svc] (juce::ImageButton& pad, const char* id)
    {
        auto* b = &pad;
        const juce::String paramID (id);
        // One full gesture per state change, as the pad's state is the parameter.
        pad.onStateChange = [svc, b, paramID]
        {
            // JUCE reports hover changes here too: moving onto the pad writes 0, pressing writes
            // 1, releasing writes 0 and leaving writes 0 again.
            svc->setNormalisedInGesture (paramID, b->getState() == juce::Button::buttonDown ? 1.0f : 0.0f);
        };
    };
    follow (dryKillButton, ParameterIds::drykill);
    follow (wetKillButton, ParameterIds::wetkill);
}

//==============================================================================
void ButtonsSection::addAnalogDevTo (juce::Component& parent, std::function<void()> onClick)
{
    editorkit::addVisible (parent, analogDevButton);
    editorkit::pressEffect (analogDevButton);
    // Has to follow `addVisible`, which would otherwise leave the button showing.
    analogDevButton.setVisible (false);
    analogDevButton.onClick = std::move (onClick);
}

void ButtonsSection::addTo (juce::Component& parent, std::function<void()> toggleHelp)
{
    editorkit::addVisible (parent, helpButton);
    editorkit::addVisible (parent, helpButtonLed);
    editorkit::pressEffect (helpButton);
    helpModeActive = false;
    showHelpButton();
    helpButton.onClick = std::move (toggleHelp);

    editorkit::addVisible (parent, dryKillButton);
    editorkit::addVisible (parent, wetKillButton);
    editorkit::pressEffect (dryKillButton);
    editorkit::pressEffect (wetKillButton);
    wireKillPads();
}

void ButtonsSection::layout (const editorkit::EditorScale& sc)
{
    using editorkit::placeL;

    editorkit::placeR (analogDevButton, sc, "analogDevButton");
    editorkit::identityTransform (analogDevButton);
    placeL (helpButton, sc, "helpButton");
    placeL (helpButtonLed, sc, "helpButtonLed");
    editorkit::identityTransform (helpButton);
    placeL (dryKillButton, sc, "dryKillButton");
    editorkit::identityTransform (dryKillButton);
    placeL (wetKillButton, sc, "wetKillButton");
    editorkit::identityTransform (wetKillButton);
}

void ButtonsSection::reloadTheme()
{
    auto img = [] (const char* file) { return ValdrisAssets::get (file); };
    analogDevImage = img ("AnalogDev_Button.png");
    editorkit::setSingleImageIfValid (analogDevButton, analogDevImage);

    killPadImage = img ("KillPad.png");
    editorkit::setSingleImageIfValid (dryKillButton, killPadImage);
    editorkit::setSingleImageIfValid (wetKillButton, killPadImage);
    dryKillButton.repaint();
    wetKillButton.repaint();

    // `showHelpButton` picks from this array by index, so the order of the four pictures must
    // stay.
    helpButtonImages = { img ("SelectorButton.png"), img ("Exit_SelectorButton.png"), img ("1_LED_Off_Gold.png"), img ("2_LED_On_Gold.png") };
    showHelpButton();
}

void ButtonsSection::showHelpButton()
{
    // Without a valid exit picture, help mode falls back to the plain selector; with neither
    // valid, the button keeps the picture it had.
    if (helpModeActive && helpButtonImages[1].isValid())
        editorkit::setSingleImage (helpButton, helpButtonImages[1]);
    else if (helpButtonImages[0].isValid())
        editorkit::setSingleImage (helpButton, helpButtonImages[0]);
    helpModeShown = helpModeActive;
    editorkit::setLed (helpButtonLed, helpButtonImages[2], helpButtonImages[3], helpModeActive);
    helpButton.setTooltip (helpModeActive ? "Exit Help!" : "Help!");
    helpButton.repaint();
    helpButtonLed.repaint();
}
