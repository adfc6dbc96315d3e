#include "processor/ParameterTexts.h"
#include <cmath>

juce::String numberedParamName (const juce::String& base, int index)
{
    return base + " " + juce::String (index + 1);
}

juce::String decayStringFromValue (float value, int /*maximumLength: the text is never shortened*/)
{
    if (value <= -79.995f)
        return "-inf";

    return juce::String (value, 1) + " dB";
}

float decayValueFromString (const juce::String& text)
{
    auto t = text.trim().toLowerCase();

    if (t.contains ("inf"))
        return -80.0f;

    if (t.endsWith ("db"))
        t = t.dropLastCharacters (2).trim();

    // JUCE reads "nan" and huge exponents as non-finite numbers; those count as no number.
    const double parsed = t.getDoubleValue();
    auto v = std::isfinite (parsed) ? (float) parsed : 0.0f;

    if (! std::isfinite (v))   // finite double beyond float range
        v = parsed < 0 ? -80.0f : 0.0f;

    return v < -80.0f ? -80.0f : std::min (v, 0.0f);
}
