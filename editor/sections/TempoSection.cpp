#include "editor/sections/TempoSection.h"
#include "editor/sections/SectionKit.h"

TempoSection::TempoSection (EditorServices& svc) : services (svc)
{
}

juce::String TempoSection::tempoText (double bpm)
{
    return juce::String (bpm, 2).paddedLeft ('0', 6);
}

void TempoSection::showTimeModeLed()
{
    editorkit::setLed (timeModeLed, timeModeImages[1], timeModeImages[2], timeModeLedMusical);
}

void TempoSection::showSyncLed()
{
    editorkit::setLed (syncToHostLed, syncToHostImages[1], syncToHostImages[2], syncToHostShown);
}

void TempoSection::tickTimeModeLed()
{
    const auto* raw = services.rawValuePointer ("TIME_MODE");
    if (raw == nullptr)
        return;
    const bool musical = (int) raw->load() == 1;
    if (musical != timeModeMusical || musical != timeModeLedMusical)
    {
        timeModeMusical = timeModeLedMusical = musical;
        showTimeModeLed();
    }
}

void TempoSection::tickTempoReadout()
{
    auto* manual = services.floatParameter ("BPM_MANUAL");
    if (manual == nullptr)
        return;
    const bool synced = services.isOn ("SYNC_TO_HOST");
    const double shown = synced && services.hostTempoValid() ? (double) services.hostTempo() : (double) manual->get();
    if (std::abs (shown - bpmShown) > 0.01)
    {
        bpmShown = shown;
        bpmLabel.setText (tempoText (shown), juce::dontSendNotification);
    }
    if (! synced)
        positionBpmKnob();
}

void TempoSection::tickSyncLed()
{
    if (! services.hasParameter ("SYNC_TO_HOST"))
        return;
    const bool synced = services.isOn ("SYNC_TO_HOST");
    if (synced != syncToHostShown)
    {
        syncToHostShown = synced;
        showSyncLed();
    }
}
