#pragma once

#include "support/EditorFixture.h"

/** An open editor and what the automation tests ask of it: a parameter's index and the binding
    and halo of a control. */
struct AutomationEditorFixture : testing_support::OpenEditorFixture
{
    int index (const juce::String& id) const { return editor->parameterIndexForId (id); }

    const Editor::AutomationControlBinding* bindingOf (juce::Component& c) const
    {
        for (auto& b : editor->automationControlBindings)
            if (b->component.get() == &c)
                return b.get();
        return nullptr;
    }

    AutomationHaloOverlay* haloOf (juce::Component& c) const
    {
        auto* b = bindingOf (c);
        return b != nullptr ? b->halo.get() : nullptr;
    }
};
