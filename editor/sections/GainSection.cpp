#include "editor/sections/GainSection.h"

GainSection::GainSection (EditorServices& svc) : services (svc)
{
    // Until the attachments take over, the knobs show the parameters' values on their dB scale.
    for (auto pair : { std::make_pair (&inputGainKnob, "IN_GAIN_DB"), std::make_pair (&outputGainKnob, "OUT_GAIN_DB") })
    {
        pair.first->setRange (-100.0, 12.0);
        pair.first->setValue (services.rawValue (pair.second, 0.0f), juce::dontSendNotification);
    }
    inputGainKnob.setLookAndFeel (&inputGainLookAndFeel);
    outputGainKnob.setLookAndFeel (&outputGainLookAndFeel);
}

GainSection::~GainSection()
{
    detachLookAndFeels();
}

void GainSection::detachLookAndFeels()
{
    inputGainKnob.setLookAndFeel (nullptr);
    outputGainKnob.setLookAndFeel (nullptr);
}
