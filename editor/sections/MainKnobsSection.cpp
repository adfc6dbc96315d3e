#include "editor/sections/MainKnobsSection.h"

MainKnobsSection::MainKnobsSection (EditorServices& svc) : services (svc)
{
}

juce::String MainKnobsSection::decayText (float decayDb)
{
    return decayDb <= -79.95f ? juce::String ("-inf") : juce::String (decayDb, 1);
}

void MainKnobsSection::tickDecayReadout()
{
    auto* p = services.floatParameter ("DECAY_END_DB");
    if (p == nullptr)
        return;
    const auto text = decayText (p->get());
    if (text != decayTextShown)
    {
        decayTextShown = text;
        decayLabel.setText (text, juce::dontSendNotification);
    }
}
