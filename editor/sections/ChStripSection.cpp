/*
 * Shows, hides and places the channel strip panel, and connects it to the processor.
 * `chStripVisible` is the one record of whether the strip shows: the toggle flips it, and `addTo`
 * and `layout` apply it to the panel. Wiring does not depend on it, so a hidden strip is already
 * bound when first opened.
 */
#include "editor/sections/ChStripSection.h"
#include "ui/ValdrisAssets.h"
#include "editor/sections/SectionKit.h"
#include "editor/bindings/ChStripReadouts.h"

ChStripSection::ChStripSection (EditorServices& svc) : services (svc)
{
}

void ChStripSection::wirePanel()
{
    auto& panel = chStripPanel;
    // The hooks are set before the knobs are bound and the panel is synchronised, so both steps
    // can already reach the processor through them.
    panel.hooks.findParameter = [this] (const juce::String& id) { return services.parameter (id); };
    panel.hooks.gateReductionDb = [this] { return services.gateReductionDb(); };
    panel.hooks.deEssReductionDb = [this] { return services.deEssReductionDb(); };

    for (auto& k : panel.knobBindings())
        panel.bindFloatKnob (*k.knob, k.paramID);

    panel.syncFromProcessor();
}

void ChStripSection::registerReadouts (const std::unique_ptr<HoverOverlayManager>& manager)
{
    ChStripReadouts::registerAll ({ services, manager }, chStripPanel);
}

//==============================================================================
void ChStripSection::addToggleTo (juce::Component& parent, std::function<void()> resizeToPanels)
{
    editorkit::addVisible (parent, chStripToggleButton);
    editorkit::pressEffect (chStripToggleButton);
    chStripToggleButton.onClick = [this, resizeToPanels]
    {
        // The flag changes before `resizeToPanels` runs, so a layout started from there already
        // gives the panel its new height.
        chStripVisible = ! chStripVisible;
        chStripPanel.setVisible (chStripVisible);
        resizeToPanels();
    };
}

void ChStripSection::addTo (juce::Component& parent)
{
    editorkit::addVisible (parent, chStripPanel);
    wirePanel();
    chStripPanel.setVisible (chStripVisible);
}

void ChStripSection::layout (const editorkit::EditorScale& sc, int width, int top)
{
    editorkit::placeR (chStripToggleButton, sc, "chStripToggleButton");
    editorkit::identityTransform (chStripToggleButton);
    chStripPanel.setVisible (chStripVisible);
    chStripPanel.setBounds (0, top, width, chStripVisible ? sc.L (ValdrisDesign::kChannelStripHeight) : 0);
}

void ChStripSection::reloadTheme()
{
    chStripPanel.reloadThemeImages();
    // Theme 1 takes the purple picture and every other value the standard one.
    chStripToggleImage = ValdrisAssets::get (toggleImageFile (gTheme.load()));
    editorkit::setSingleImageIfValid (chStripToggleButton, chStripToggleImage);
}
