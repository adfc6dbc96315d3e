#include "editor/sections/ButtonsSection.h"
#include "processor/ParameterIds.h"

ButtonsSection::ButtonsSection (EditorServices& svc) : services (svc)
{
}

void ButtonsSection::wireKillPads()
{
    auto* svc = &services;
    auto follow = [svc] (juce::ImageButton& pad, const char* id)
    {
        auto* b = &pad;
        const juce::String paramID (id);
        // One full gesture per state change, as the pad's state is the parameter.
        pad.onStateChange = [svc, b, paramID]
        {
            svc->setNormalisedInGesture (paramID, b->getState() == juce::Button::buttonDown ? 1.0f : 0.0f);
        };
    };
    follow (dryKillButton, ParameterIds::drykill);
    follow (wetKillButton, ParameterIds::wetkill);
}
