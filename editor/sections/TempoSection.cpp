/*
 * Drives the tempo knob with its read-out, and the two selector buttons with LEDs for time mode
 * and host sync. addTo adds and wires the controls, reloadTheme supplies the LED pictures, layout
 * places everything, and the tick methods bring parameter changes back to the screen. User input
 * goes the other way: drags, clicks and typed values write the parameters. Remembered shown values
 * let a tick skip work when nothing changed. Host sync blocks the knob drag, but not typed entry.
 */
#include "editor/sections/TempoSection.h"
#include "editor/sections/SectionKit.h"
#include "editor/ValueTexts.h"
#include "ui/ValdrisAssets.h"
#include "params/ParameterIds.h"

TempoSection::TempoSection (EditorServices& svc) : services (svc)
{
}

juce::String TempoSection::tempoText (double bpm)
{
    return ValueTexts::tempoDisplayText (bpm);
}

bool TempoSection::syncedToHost() const
{
    // Exactly 0.5 still counts as off.
    return services.rawValue (ParameterIds::syncToHost, 0.0f) > 0.5f;
}

void TempoSection::positionBpmKnob()
{
    // While synced, the knob keeps its last manual position even though the read-out may show the
    // host's tempo.
    if (syncedToHost())
        return;

    if (auto* p = services.floatParameter (ParameterIds::bpmManual))
    {
        const auto proportion = KnobBindings::normalisedOf (*p);

        // The remembered proportion moves only when the knob is turned, so small changes add up:
        // from 0.5, a step to 0.50005 is ignored, but a further one to 0.5002 turns the knob.
        if (std::abs (proportion - bpmKnobProportionShown) > 1.0e-4f)
        {
            KnobBindings::turnTo (bpmKnob, proportion);
            bpmKnobProportionShown = proportion;
        }
    }
}

void TempoSection::wireBpmControls (KnobBindings::ReadoutAccess readouts)
{
    bpmKnob.dragPixelsPerTurn = 500.0f;
    bpmKnob.fineDragPixelsPerTurn = 1000.0f;
    bpmLabel.setInterceptsMouseClicks (true, false);

    auto* bpm = services.floatParameter (ParameterIds::bpmManual);

    if (bpm != nullptr)
    {
        // Captured by value in the handlers below, so dragging, display text and text parsing
        // share one range.
        const ValueTexts::ValueRange range (bpm->getNormalisableRange());

        // Nothing at all while the host's tempo is in use: no gesture, no value, no flag.
        bpmKnob.onDragStart = [this, bpm]
        {
            // Decided once per drag and kept until its end, so the end handler knows whether a
            // gesture was really begun.
            bpmDragOpen = ! syncedToHost();

            if (! bpmDragOpen)
                return;

            // Raised before the gesture begins and lowered after it ends, so the whole gesture
            // lies inside the flagged time.
            services.setDelayTimeDragActive (true);
            bpm->beginChangeGesture();
        };
        bpmKnob.onAngleChanged = [this, bpm, range] (double, float p)
        {
            // Sync can be switched on in mid-drag: from then on no values are written, while the
            // open gesture is still closed at drag end.
            if (! bpmDragOpen || syncedToHost())
                return;

            // The parameter and the label are both fed from this one value, so the text matches
            // what was written without waiting for a tick.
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

        // Sets the starting position directly, without positionBpmKnob, so the knob shows the
        // manual tempo even if sync is already on.
        const auto proportion = KnobBindings::normalisedOf (*bpm);
        KnobBindings::turnTo (bpmKnob, proportion);
        bpmKnobProportionShown = proportion;
        bpmLabel.setText (ValueTexts::tempoDisplayText (bpm->get()), juce::dontSendNotification);

        if (auto* manager = readouts())
        {
            auto control = KnobBindings::floatReadout (bpmKnob, juce::Colours::black, *bpm,
                                                       [range] (float v) { return ValueTexts::tempoText (range, v); },
                                                       [range] (const juce::String& t) { return ValueTexts::parseTempo (range, t); });
            manager->registerControl ("BPM", control);
            // The same read-out is registered a second time for the label, sharing the knob's
            // formatting and parsing under its own key.
            control.component = &bpmLabel;
            manager->registerControl ("BPM_DISPLAY", control);
        }
    }

    // The typed tempo goes to "BPM_MANUAL" also while the host's tempo is in use.
    auto* svc = &services;
    auto typeIn = [readouts, svc] (const char* key)
    {
        // Looked up at each double-click instead of being captured, so a manager that did not
        // exist during wiring is still found later.
        auto* manager = readouts();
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
    if (! services.hasParameter (ParameterIds::timeMode))
        return;
    const bool musical = services.isMusicalTimeMode();
    // Both flags are compared because either one lagging behind the parameter must cause a redraw.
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
    // The host's tempo needs both sync and a valid value: with host 128 and manual 120, sync shows
    // 128, but 120 while the host tempo is invalid.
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

//==============================================================================
void TempoSection::addTo (juce::Component& parent, KnobBindings::ReadoutAccess readouts)
{
    bpmLabel.setInterceptsMouseClicks (true, false);
    bpmLabel.setJustificationType (juce::Justification::centred);
    bpmLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    bpmLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    bpmLabel.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);

    editorkit::addVisible (parent, timeModeButton);
    editorkit::addVisible (parent, timeModeLed);
    // The faces only: the theme pass sets the LEDs, not the faces.
    timeModeImages[0] = ValdrisAssets::get ("SelectorButton.png");
    editorkit::setSingleImage (timeModeButton, timeModeImages[0]);
    editorkit::pressEffect (timeModeButton);
    timeModeMusical = timeModeLedMusical = services.isMusicalTimeMode();
    // Has no visible effect until reloadTheme has loaded both LED pictures, since setLed ignores
    // an incomplete pair.
    showTimeModeLed();
    timeModeButton.onClick = [this] { toggleTimeMode(); };

    editorkit::addVisible (parent, bpmKnob);
    editorkit::addVisible (parent, bpmLabel);
    wireBpmControls (readouts);

    editorkit::addVisible (parent, syncToHostButton);
    editorkit::addVisible (parent, syncToHostLed);
    syncToHostImages[0] = ValdrisAssets::get ("SelectorButton.png");
    editorkit::setSingleImage (syncToHostButton, syncToHostImages[0]);
    editorkit::pressEffect (syncToHostButton);
    syncToHostShown = services.isOn (ParameterIds::syncToHost);
    showSyncLed();
    syncToHostButton.onClick = [this]
    {
        // The LED follows the parameter at the next tick.
        if (services.hasParameter (ParameterIds::syncToHost))
            services.setNormalisedInGesture (ParameterIds::syncToHost, services.rawValue (ParameterIds::syncToHost) < 0.5f ? 1.0f : 0.0f);
    };
}

void TempoSection::layout (const editorkit::EditorScale& sc)
{
    using editorkit::placeL;

    placeL (timeModeButton, sc, "timeModeButton");
    placeL (timeModeLed, sc, "timeModeLed");
    editorkit::identityTransform (timeModeButton);
    placeL (bpmKnob, sc, "bpmKnob");
    placeL (bpmLabel, sc, "bpmLabel");
    // Must follow the placement of the label, because the font size comes from its new height: 20
    // pixels give 18.4, while 10 pixels give the minimum of 10.
    editorkit::applyReadoutFont (bpmLabel);
    placeL (syncToHostButton, sc, "syncToHostButton");
    placeL (syncToHostLed, sc, "syncToHostLed");
    editorkit::identityTransform (syncToHostButton);
}

void TempoSection::reloadTheme()
{
    auto img = [] (const char* file) { return ValdrisAssets::get (file); };
    // A missing sticker leaves the previous knob picture and hit area in place.
    if (auto sticker = img ("1_KnobSticker_Gold.png"); sticker.isValid())
    {
        bpmKnobImage = sticker;
        editorkit::setLayerAndHitImage (bpmKnob, bpmKnobImage);
    }

    syncToHostImages = { img ("SelectorButton.png"), img ("1_LED_Off_Gold.png"), img ("2_LED_On_Gold.png") };
    // Redraws from the remembered state, which also catches up a change that came while the
    // pictures were missing.
    showSyncLed();
    timeModeImages = { img ("SelectorButton.png"), img ("1_LED_Off_Gold.png"), img ("2_LED_On_Gold.png") };
    timeModeMusical = services.isMusicalTimeMode (timeModeMusical);
    timeModeLedMusical = timeModeMusical;
    showTimeModeLed();
}

void TempoSection::toggleTimeMode()
{
    // The LED flips before the parameter is written, so the click shows at once; the next tick
    // then compares it with the parameter.
    timeModeMusical = ! timeModeMusical;
    timeModeLedMusical = timeModeMusical;
    showTimeModeLed();

    if (auto* mode = services.choiceParameter (ParameterIds::timeMode))
    {
        const int n = mode->choices.size();
        // Normalised position of choice 1 or 0: with two choices musical gives 1 / 1 = 1.0, with
        // three 1 / 2 = 0.5. Fewer than two choices would divide by zero or less, hence the fixed
        // 0.
        const float value = n < 2 ? 0.0f : (timeModeMusical ? 1.0f : 0.0f) / (float) (n - 1);
        EditorServices::setNormalisedInGesture (*mode, value);
    }
}
