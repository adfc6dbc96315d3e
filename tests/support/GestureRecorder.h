#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace testing_support
{
/** Records every gesture and value change of a processor's parameters, as a host sees them:
    "ID begin", "ID 0.2500" (the normalised value sent), "ID end". */
class GestureRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureRecorder (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* param : processor.getParameters())
            param->addListener (this);
    }

    ~GestureRecorder() override
    {
        for (auto* param : processor.getParameters())
            param->removeListener (this);
    }

    /** The events joined by " | ". */
    juce::String text() const { return events.joinIntoString (" | "); }
    void clear() { events.clear(); }

    juce::StringArray events;

private:
    juce::String idOf (int index) const
    {
        if (auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]))
            return p->paramID;
        return "?";
    }

    void parameterValueChanged (int index, float v) override { events.add (idOf (index) + " " + juce::String (v, 4)); }
    void parameterGestureChanged (int index, bool starting) override { events.add (idOf (index) + (starting ? " begin" : " end")); }

    juce::AudioProcessor& processor;
};

/** One parameter's events as the host saw them: "begin", "set" (repeats folded) and "end". */
inline juce::String eventsOf (const GestureRecorder& recorder, const juce::String& id)
{
    juce::StringArray out;
    for (auto& e : recorder.events)
    {
        if (e.upToLastOccurrenceOf (" ", false, false) != id)
            continue;
        auto kind = e.fromLastOccurrenceOf (" ", false, false);
        if (kind != "begin" && kind != "end")
            kind = "set";
        if (! (kind == "set" && out.size() > 0 && out[out.size() - 1] == "set"))
            out.add (kind);
    }
    return out.joinIntoString ("|");
}

/** The values a parameter was sent, in order. */
inline juce::StringArray valuesOf (const GestureRecorder& recorder, const juce::String& id)
{
    juce::StringArray out;
    for (auto& e : recorder.events)
        if (e.upToLastOccurrenceOf (" ", false, false) == id)
        {
            const auto kind = e.fromLastOccurrenceOf (" ", false, false);
            if (kind != "begin" && kind != "end")
                out.add (kind);
        }
    return out;
}
} // namespace testing_support
