#include "editor/sections/TempoSection.h"
#include "editor/sections/SectionKit.h"
#include "editor/ValueTexts.h"
#include "ui/ValdrisAssets.h"
#include "processor/ParameterIds.h"

TempoSection::TempoSection (EditorServices& svc) : services (svc)
{
}

juce::String TempoSection::tempoText (double bpm)
{
    return ValueTexts::tempoDisplayText (bpm);
}

bool TempoSection::syncedToHost() const
{
    return services.rawValue (ParameterIds::syncToHost, 0.0f) > 0.5f;
}

void TempoSection::positionBpmKnob()
{
    if (syncedToHost())
        return;

    if (auto* p = services.floatParameter (ParameterIds::bpmManual))
    {
        const auto proportion = KnobBindings::normalisedOf (*p);

        if (std::abs (proportion - bpmKnobProportionShown) > 1.0e-4f)
        {
            KnobBindings::turnTo (bpmKnob, proportion);
            bpmKnobProportionShown = proportion;
        }
    }
}

void TempoSection::wireBpmControls (KnobBindings::OverlayAccess overlays)
{
    bpmKnobImage = ValdrisAssets::get ("1_KnobSticker_Gold.png");
    editorkit::setLayerAndHitImage (bpmKnob, bpmKnobImage);
    bpmKnob.dragPixelsPerTurn = 500.0f;
    bpmKnob.fineDragPixelsPerTurn = 1000.0f;
    bpmLabel.setInterceptsMouseClicks (true, false);

    auto* bpm = services.floatParameter (ParameterIds::bpmManual);

    if (bpm != nullptr)
    {
        const ValueTexts::ValueRange range (bpm->getNormalisableRange());

        // Nothing at all while the host's tempo is in use: no gesture, no value, no flag.
        bpmKnob.onDragStart = [this, bpm]
        {
            bpmDragOpen = ! syncedToHost();

            if (! bpmDragOpen)
                return;

            services.setDelayTimeDragActive (true);
            bpm->beginChangeGesture();
        };
        bpmKnob.onAngleChanged = [this, bpm, range] (double, float p)
        {
            if (! bpmDragOpen || syncedToHost())
                return;

            const auto value = range.fromNormalised (p);
            bpm->setValueNotifyingHost (range.toNormalised (value));
            bpmLabel.setText (ValueTexts::tempoDisplayText (value), juce::dontSendNotification);
        };
        bpmKnob.onDragEnd = [this, bpm]
        {
            if (! bpmDragOpen)
                return;

            bpmDragOpen = false;
            bpm->endChangeGesture();
            services.setDelayTimeDragActive (false);
        };

        const auto proportion = KnobBindings::normalisedOf (*bpm);
        KnobBindings::turnTo (bpmKnob, proportion);
        bpmKnobProportionShown = proportion;
        bpmLabel.setText (ValueTexts::tempoDisplayText (bpm->get()), juce::dontSendNotification);

        if (auto* manager = overlays())
        {
            auto control = KnobBindings::floatReadout (bpmKnob, juce::Colours::black, *bpm,
                                                       [range] (float v) { return ValueTexts::tempoText (range, v); },
                                                       [range] (const juce::String& t) { return ValueTexts::parseTempo (range, t); });
            manager->registerControl ("BPM", control);
            control.component = &bpmLabel;
            manager->registerControl ("BPM_DISPLAY", control);
        }
    }

    // The typed tempo goes to "BPM_MANUAL" also while the host's tempo is in use.
    auto* svc = &services;
    auto typeIn = [overlays, svc] (const char* key)
    {
        auto* manager = overlays();
        auto* p = svc->parameter (ParameterIds::bpmManual);

        if (manager == nullptr || p == nullptr)
            return;

        KnobBindings::openTypeIn (manager, key, [p] { p->beginChangeGesture(); }, [p] { p->endChangeGesture(); });
    };
    bpmKnob.onDoubleClick = [typeIn] { typeIn ("BPM"); };
    bpmLabel.onDoubleClick = [typeIn] { typeIn ("BPM_DISPLAY"); };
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
    const auto* raw = services.rawValuePointer (ParameterIds::timeMode);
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
    auto* manual = services.floatParameter (ParameterIds::bpmManual);
    if (manual == nullptr)
        return;
    const bool synced = services.isOn (ParameterIds::syncToHost);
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
    if (! services.hasParameter (ParameterIds::syncToHost))
        return;
    const bool synced = services.isOn (ParameterIds::syncToHost);
    if (synced != syncToHostShown)
    {
        syncToHostShown = synced;
        showSyncLed();
    }
}
