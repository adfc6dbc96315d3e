/*
 * Connects seven compressor knobs and three LEDs to the processor, in both directions. Four knobs
 * drive float parameters and have read-outs with typed entry; the other three drive choice
 * parameters and move in steps. The knob index ties everything together: `kKnobBindings`,
 * `epoxyKnobs` and `stepMemberOf` must agree on it. Drags write to the parameters, while
 * `positionKnobs` and `showLeds` bring the picture back in line with them. `addTo` sets up the
 * knobs and then calls `wire`, and `reloadTheme` supplies the LED pictures.
 */
#include "editor/sections/DynamicsSection.h"
#include "ui/ValdrisAssets.h"
#include "editor/sections/SectionKit.h"
#include "editor/ValueTexts.h"
#include "params/ParameterIds.h"

using editorkit::at;

DynamicsSection::DynamicsSection (EditorServices& svc) : services (svc)
{
}

void DynamicsSection::showLeds()
{
    editorkit::setCentred (epoxyAutoReleaseLed, epoxyAutoReleaseLedImages[services.isEpoxyAutoReleaseEnabled() ? 1 : 0]);
    // This LED lights for choice 2 alone; a missing parameter reads as 0 and leaves it off.
    editorkit::setCentred (epoxyScFilterLed, epoxyScFilterLedImages[services.choiceIndex (ParameterIds::epoxyScMode, 0) == 2 ? 1 : 0]);
    editorkit::setCentred (umbrellaLed, umbrellaLedImages[services.isUmbrellaEnabled() ? 1 : 0]);
}

// Also serves as the test for a choice knob: a null result means the knob has no steps, and
// `positionKnobs` then treats it as a float knob.
int* DynamicsSection::stepMemberOf (int knob) noexcept
{
    switch (knob)
    {
        case 0: return &epoxyRatioIndexShown;
        case 1: return &epoxyLinkModeIndexShown;
        case 4: return &epoxyScModeIndexShown;
        default: return nullptr;
    }
}

int DynamicsSection::stepForProportion (float proportion, int choices) noexcept
{
    // With 3 choices, 0.2 gives 0.4 and step 0, while 0.25 gives 0.5 and step 1. A count of 0 or
    // less is treated as 1, so the result is then 0 and the upper limit never drops below the
    // lower one.
    const int m = juce::jmax (1, choices);
    return juce::jlimit (0, m - 1, (int) std::lround (ValueTexts::clamp01 (proportion) * (float) (m - 1)));
}

void DynamicsSection::wire (KnobBindings::ReadoutAccess readouts)
{
    // Attack, release, threshold and make-up. A knob whose parameter is missing is passed over and
    // the rest are still wired.
    for (int i : { 2, 3, 5, 6 })
    {
        const auto& b = at (kKnobBindings, i);
        auto* p = services.floatParameter (b.paramID);
        if (p == nullptr)
            continue;
        auto& knob = at (epoxyKnobs, i);
        KnobBindings::bindFloatGestures (knob, *p);
        KnobBindings::turnTo (knob, KnobBindings::normalisedOf (*p));
        const juce::String key (b.readoutKey), paramID (b.paramID);
        KnobBindings::showReadoutOnHover (knob, readouts, key);
        // `readouts` is called at the double-click, not here, so the handler works with whatever
        // manager exists by then.
        auto* svc = &services;
        // A typed value lands inside its own gesture on the knob's parameter.
        knob.onDoubleClick = [readouts, svc, key, paramID]
        {
            KnobBindings::openTypeIn (readouts(), key, [svc, paramID] { svc->beginGesture (paramID); },
                                      [svc, paramID] { svc->endGesture (paramID); });
        };
    }

    for (int i : { 0, 1, 4 })
        bindChoiceKnob (i);

    // The layer calls onClick only for a release without a drag, so a drag never toggles.
    epoxyKnobs[3].onClick = [this] { toggleSwitch (ParameterIds::epoxyAutoRel, services.isEpoxyAutoReleaseEnabled()); };
    // The state is read at the click, so the switch turns over what the processor holds at that
    // moment, even after a change from the host.
    epoxyKnobs[6].onClick = [this] { toggleSwitch (ParameterIds::umbrellaEnable, services.isUmbrellaEnabled()); };
}

// Makes a knob move in equal steps over its parameter's choices. The handlers keep a pointer to
// the step member, which `positionKnobs` also writes, so both compare against and update the same
// number.
void DynamicsSection::bindChoiceKnob (int knobIndex)
{
    auto* p = services.choiceParameter (at (kKnobBindings, knobIndex).paramID);
    auto* step = stepMemberOf (knobIndex);
    if (p == nullptr || step == nullptr)
        return;
    auto& knob = at (epoxyKnobs, knobIndex);
    // With fewer than two choices there is nothing to divide by, so the count becomes 1 and the
    // knob rests at 0.
    const int m = p->choices.size() >= 2 ? p->choices.size() : 1;
    auto* layer = &knob;

    knob.onDragStart = [p] { p->beginChangeGesture(); };
    knob.onDragEnd = [p] { p->endChangeGesture(); };
    // Only detents show, and a value goes out only when the step under the mouse changes.
    knob.onAngleChanged = [layer, p, m, step] (double, float proportion)
    {
        // With 3 choices, a proportion of 0.6 gives step 1, and the knob is turned to 0.5. Moving
        // on to 0.7 still gives step 1, so nothing is sent; 0.8 gives step 2 and sends 1.0.
        const int k = stepForProportion (proportion, m);
        const float s = m >= 2 ? (float) k / (float) (m - 1) : 0.0f;
        KnobBindings::turnTo (*layer, s);
        if (k != *step)
        {
            *step = k;
            p->setValueNotifyingHost (s);
        }
    };

    *step = p->getIndex();
    KnobBindings::turnTo (knob, m >= 2 ? (float) *step / (float) (m - 1) : 0.0f);
}

void DynamicsSection::toggleSwitch (const char* paramID, bool currentlyOn)
{
    if (services.boolParameter (paramID) == nullptr)
        return;
    services.setNormalisedInGesture (paramID, currentlyOn ? 0.0f : 1.0f);
}

void DynamicsSection::registerReadouts (HoverOverlayManager& manager)
{
    // Threshold first, then attack, release and make-up.
    for (int i : { 5, 2, 3, 6 })
    {
        // The four rows used here are the ones with texts filled in. `unitText` has a leading
        // space for display, while `suffix` is the bare form handed to the parser. Range and texts
        // are copied into the closures, which stay in use after this function returns.
        const auto& b = at (kKnobBindings, i);
        auto* p = services.floatParameter (b.paramID);
        if (p == nullptr)
            continue;
        const ValueTexts::ValueRange range (p->getNormalisableRange());
        const juce::String unit (b.unitText), suffix (b.suffix);
        manager.registerControl (b.readoutKey,
                                 KnobBindings::floatReadout (at (epoxyKnobs, i), juce::Colours::gold, *p,
                                                             [range, unit] (float v) { return ValueTexts::epoxyText (range, v, unit); },
                                                             [range, suffix] (const juce::String& t) { return ValueTexts::parseEpoxy (range, t, suffix); }));
    }
}

void DynamicsSection::positionKnobs()
{
    for (int i = 0; i < kKnobs; ++i)
    {
        auto& knob = at (epoxyKnobs, i);
        const char* id = at (kKnobBindings, i).paramID;
        if (auto* step = stepMemberOf (i))
        {
            auto* p = services.choiceParameter (id);
            if (p == nullptr)
                continue;
            const int m = juce::jmax (1, p->choices.size());
            const int idx = juce::jlimit (0, m - 1, p->getIndex());
            // A held knob keeps the position its drag gave it. The step below is still updated, so
            // the next mouse move is compared with the parameter's real index.
            if (! knob.isMouseButtonDown())
                KnobBindings::follow (knob, m >= 2 ? (float) idx / (float) (m - 1) : 0.0f);
            *step = idx;
        }
        else if (auto* p = services.floatParameter (id))
        {
            if (! knob.isMouseButtonDown())
                KnobBindings::follow (knob, KnobBindings::normalisedOf (*p));
        }
    }
}

//==============================================================================
void DynamicsSection::addTo (juce::Component& parent, KnobBindings::ReadoutAccess readouts)
{
    epoxyKnobImage = ValdrisAssets::get ("1_KnobSticker_Gold.png");
    for (auto& k : epoxyKnobs)
    {
        editorkit::addVisible (parent, k);
        k.image = epoxyKnobImage;
        k.hitImage = epoxyKnobImage;
        // A fine drag needs twice the mouse travel of a normal one for the same rotation.
        k.dragPixelsPerTurn = 500.0f;
        k.fineDragPixelsPerTurn = 1000.0f;
        k.repaint();
    }
    // These two knobs are also switches, with click handlers set in `wire`, so they get the press
    // effect as buttons do.
    editorkit::pressEffect (epoxyKnobs[3]);
    editorkit::pressEffect (epoxyKnobs[6]);

    for (juce::ImageComponent* led : { &epoxyAutoReleaseLed, &epoxyScFilterLed, &umbrellaLed })
    {
        editorkit::addVisible (parent, *led);
        editorkit::clickThrough (*led);
    }

    // Half-turn sweep of the link and sidechain knobs.
    for (int i : { 1, 4 })
    {
        auto& k = at (epoxyKnobs, i);
        k.minAngle = -juce::MathConstants<double>::halfPi;
        k.maxAngle = juce::MathConstants<double>::halfPi;
        // Applies the present angle again now that the limits have changed.
        k.setAngle (k.angle);
    }
    // Comes after the sweep limits, because wiring turns the knobs to their starting positions.
    wire (std::move (readouts));
}

void DynamicsSection::layout (const editorkit::EditorScale& sc)
{
    using editorkit::placeR;

    // The indices here follow the order of `kKnobBindings`, and each must be paired with the
    // rectangle of the same control.
    placeR (at (epoxyKnobs, 5), sc, "epoxyKnob.threshold");
    placeR (at (epoxyKnobs, 6), sc, "epoxyKnob.makeup");
    placeR (umbrellaLed, sc, "umbrellaLed");
    placeR (at (epoxyKnobs, 0), sc, "epoxyKnob.ratio");
    placeR (at (epoxyKnobs, 1), sc, "epoxyKnob.link");
    placeR (epoxyScFilterLed, sc, "epoxyScFilterLed");
    placeR (at (epoxyKnobs, 2), sc, "epoxyKnob.attack");
    placeR (at (epoxyKnobs, 3), sc, "epoxyKnob.release");
    placeR (epoxyAutoReleaseLed, sc, "epoxyAutoReleaseLed");
    placeR (at (epoxyKnobs, 4), sc, "epoxyKnob.sidechain");
}

void DynamicsSection::reloadTheme()
{
    auto img = [] (const char* file) { return ValdrisAssets::get (file); };
    epoxyKnobImage = img ("1_KnobSticker_Gold.png");
    // If the picture cannot be loaded, the knobs keep the one they already show.
    if (epoxyKnobImage.isValid())
        for (auto& k : epoxyKnobs)
            editorkit::setLayerImage (k, epoxyKnobImage);

    epoxyAutoReleaseLedImages = { img ("MatrixLEDGold_Off.png"), img ("MatrixLEDGold_On.png") };
    epoxyScFilterLedImages = { img ("MatrixLEDGold_Off.png"), img ("MatrixLEDGold_On.png") };
    umbrellaLedImages = { img ("MatrixLEDRed_Off.png"), img ("MatrixLEDRed_On.png") };
    showLeds();
}
