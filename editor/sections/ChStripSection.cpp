#include "editor/sections/ChStripSection.h"
#include "editor/bindings/ChStripReadouts.h"

ChStripSection::ChStripSection (EditorServices& svc) : services (svc)
{
}

void ChStripSection::wirePanel()
{
    auto& panel = chStripPanel;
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
