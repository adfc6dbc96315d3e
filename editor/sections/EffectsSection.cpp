/*
 * Lets two concentric knob pairs serve four effects, and runs the selector buttons, LEDs and ALT
 * clock buttons around them. A selector parameter below 0.5 gives a pair to modulation or tremolo,
 * and from 0.5 up to chorus or vibrato. Each drag fixes its effect at mouse down and lists the
 * gestures it opened, so mouse up closes exactly those. The tremolo and vibrato rate knob also
 * switches between a free rate and note divisions. Clicks write parameters, and the `tick`, `show`
 * and `position` methods then draw from the processor's state.
 */
#include "editor/sections/EffectsSection.h"
#include "editor/sections/SectionKit.h"
#include "editor/ValueTexts.h"
#include "ui/ValdrisAssets.h"
#include "params/ParameterIds.h"

EffectsSection::EffectsSection (EditorServices& svc) : services (svc)
{
}

void EffectsSection::showEffectSelectorLeds()
{
    // `setLed` takes the off picture before the on picture. The first LED of each pair gets them
    // swapped, so it is lit while the flag is false, and the second LED is lit while it is true.
    // One LED of each pair is therefore lit at a time.
    editorkit::setLed (modLed, fxSelect1Images[2], fxSelect1Images[1], fxSelect1Shown);
    editorkit::setLed (chorusLed, fxSelect1Images[3], fxSelect1Images[4], fxSelect1Shown);
    editorkit::setLed (tremLed, fxSelect2Images[2], fxSelect2Images[1], fxSelect2Shown);
    editorkit::setLed (vibLed, fxSelect2Images[3], fxSelect2Images[4], fxSelect2Shown);
}

// Compares the selectors with the flags last drawn and redraws once at most, even if both changed.
// A missing parameter leaves its flag alone. This is also how a click on a selector button reaches
// the LEDs, as the click handler only writes the parameter.
void EffectsSection::tickEffectSelectorLeds()
{
    bool changed = false;
    if (services.hasParameter (ParameterIds::fxsel1) && services.isOn (ParameterIds::fxsel1) != fxSelect1Shown)
    {
        fxSelect1Shown = ! fxSelect1Shown;
        changed = true;
    }
    if (services.hasParameter (ParameterIds::fxsel2) && services.isOn (ParameterIds::fxsel2) != fxSelect2Shown)
    {
        fxSelect2Shown = ! fxSelect2Shown;
        changed = true;
    }
    if (changed)
        showEffectSelectorLeds();
}

// Reports a difference without storing it, so the answer stays true until `showAltClocks` copies
// the new values.
bool EffectsSection::altClocksChanged() const
{
    for (int i = 0; i < 3; ++i)
        if (services.hasParameter (kAltClockIDs[i]) && services.isOn (kAltClockIDs[i]) != editorkit::at (altClockStates, i))
            return true;
    return false;
}

//==============================================================================
using namespace KnobBindings;
using ValueTexts::ValueRange;

namespace
{
// Opens a gesture on each parameter that exists and records it. The list is what `endAll` works
// from, so it must hold just the parameters whose gesture was really begun.
void beginAll (std::vector<juce::RangedAudioParameter*>& open, std::initializer_list<juce::RangedAudioParameter*> params)
{
    open.clear();
    for (auto* p : params)
        if (p != nullptr)
        {
            p->beginChangeGesture();
            open.push_back (p);
        }
}

void endAll (std::vector<juce::RangedAudioParameter*>& open)
{
    for (auto* p : open)
        p->endChangeGesture();
    // Emptying the list makes a second call harmless: no gesture is ended twice.
    open.clear();
}

} // namespace

void EffectsSection::assemblePair (RotatingImageLayer& ring, RotatingImageLayer& inner, juce::ImageComponent& cap)
{
    // The hit pictures are set here only; the theme pass sets the pictures shown.
    setUpKnobLayer (ring, ValdrisAssets::get ("1_OuterKnob_Cyan.png"));
    setUpKnobLayer (inner, ValdrisAssets::get ("2_InnerKnob_Gold.png"));
    // The cap lies over both knobs, so it has to let the mouse through to them.
    editorkit::clickThrough (cap);
    cap.setWantsKeyboardFocus (false);
}

// True when exactly one of the two is on. In musical time the rate is in divisions until the
// effect's ALT clock is turned on; outside musical time it is a free rate until the ALT clock is
// turned on. Each effect has its own ALT clock, so tremolo and vibrato can differ at the same
// moment.
bool EffectsSection::rateInDivisions (bool vibrato) const
{
    return services.isMusicalTimeMode() != services.isOn (vibrato ? ParameterIds::vibAltClock : ParameterIds::tremAltClock);
}

// Makes one knob serve two float parameters, `off` while the selector is below 0.5 and `on` from
// there up. The handlers keep the addresses of `open` and `dragOn`, so both must live as long as
// the knob's handlers, and each knob needs its own pair. The caller must have checked that the
// selector exists, since its pointer is used without a test.
void EffectsSection::wireSharedFloatKnob (RotatingImageLayer& knob, juce::AudioParameterFloat& off, juce::AudioParameterFloat& on,
                                          const char* selectorID, std::vector<juce::RangedAudioParameter*>& open, bool& dragOn,
                                          std::function<juce::String()> key, ReadoutAccess readouts)
{
    const auto* selector = services.rawValuePointer (selectorID);
    auto* offP = &off;
    auto* onP = &on;
    auto* openP = &open;
    auto* dragOnP = &dragOn;
    // Taken from the first parameter but used for both, so the two must have equal ranges.
    const ValueRange range (off.getNormalisableRange());

    // The side is taken at mouse down and kept to mouse up, so the gesture begun is the one ended
    // and every step of the drag lies inside it, even if the selector flips meanwhile.
    knob.onDragStart = [selector, offP, onP, openP, dragOnP]
    {
        *dragOnP = selector->load() >= 0.5f;
        beginAll (*openP, { *dragOnP ? onP : offP });
    };
    knob.onAngleChanged = [offP, onP, dragOnP, range] (double, float p)
    {
        (*dragOnP ? onP : offP)->setValueNotifyingHost (range.roundTrip (p));
    };
    knob.onDragEnd = [openP] { endAll (*openP); };
    // `key` is a function because the read-out depends on the effect selected at the time of the
    // hover, not at wiring.
    knob.onHoverEnter = [readouts, key] { showReadout (readouts(), key()); };
    knob.onHoverExit = [readouts, key] { hideReadout (readouts(), key()); };

    auto* svc = &services;
    const juce::String offID = off.paramID, onID = on.paramID, selID = selectorID;
    knob.onDoubleClick = [readouts, key, svc, offID, onID, selID]
    {
        auto* manager = readouts();
        if (manager == nullptr)
            return;
        // Typed entry goes by the selector as it is now, not by the side of the last drag. The
        // parameter found here is held by both callbacks, so the gesture closes on the one it
        // opened, even if the selector flips while the text is being typed.
        auto* p = svc->parameter (svc->isOn (selID) ? onID : offID);
        if (p == nullptr)
            return;
        openTypeIn (manager, key(), [p] { p->beginChangeGesture(); }, [p] { p->endChangeGesture(); });
    };
}

void EffectsSection::wireModPair (ReadoutAccess readouts)
{
    auto* modRate = services.floatParameter (ParameterIds::modRate);
    auto* chorusRate = services.floatParameter (ParameterIds::chorusRate);
    const bool haveSelector = services.hasParameter (ParameterIds::fxsel1);

    // Rate and depth are checked separately, so a missing rate parameter still leaves the depth
    // knob working, and the other way round. Without the selector neither is wired.
    if (modRate != nullptr && chorusRate != nullptr && haveSelector)
    {
        wireSharedFloatKnob (modRateKnob, *modRate, *chorusRate, ParameterIds::fxsel1, modRateOpen, modRateDragChorus,
                             [this] { return modRateKey(); }, readouts);
        // Both rate ranges are equal; the modulation range converts for either.
        const ValueRange range (modRate->getNormalisableRange());
        turnTo (modRateKnob, range.toNormalised ((chorusSelected() ? chorusRate : modRate)->get()));
    }

    auto* modDepth = services.floatParameter (ParameterIds::modMixPc);
    auto* chorusDepth = services.floatParameter (ParameterIds::chorusMixPc);

    if (modDepth != nullptr && chorusDepth != nullptr && haveSelector)
    {
        wireSharedFloatKnob (modDepthKnob, *modDepth, *chorusDepth, ParameterIds::fxsel1, modDepthOpen, modDepthDragChorus,
                             [this] { return modDepthKey(); }, readouts);
        const ValueRange range (modDepth->getNormalisableRange());
        turnTo (modDepthKnob, range.toNormalised ((chorusSelected() ? chorusDepth : modDepth)->get()));
    }
}

// The depth knob uses the shared wiring, but the rate knob needs handlers of its own: it chooses
// among four parameters, first by effect and then by free rate or divisions.
void EffectsSection::wireTremPair (ReadoutAccess readouts)
{
    auto* tremRate = services.floatParameter (ParameterIds::tremRate);
    auto* vibRate = services.floatParameter (ParameterIds::vibRate);
    auto* tremDiv = services.choiceParameter (ParameterIds::tremDiv);
    auto* vibDiv = services.choiceParameter (ParameterIds::vibDiv);
    const auto* selector = services.rawValuePointer (ParameterIds::fxsel2);
    auto* svc = &services;

    if (tremRate != nullptr && vibRate != nullptr && tremDiv != nullptr && vibDiv != nullptr && selector != nullptr)
    {
        const ValueRange range (tremRate->getNormalisableRange());

        // The gesture spans both rate parameters of the effect taken at mouse down; each step
        // writes the one its mode selects at that step (both are inside the gesture).
        tremRateKnob.onDragStart = [this, selector, tremRate, vibRate, tremDiv, vibDiv]
        {
            tremRateDragVibrato = selector->load() >= 0.5f;
            if (tremRateDragVibrato)
                beginAll (tremRateOpen, { vibRate, vibDiv });
            else
                beginAll (tremRateOpen, { tremRate, tremDiv });
        };
        tremRateKnob.onAngleChanged = [this, tremRate, vibRate, tremDiv, vibDiv, range] (double, float p)
        {
            // The effect stays as it was at mouse down, while the mode is asked for again at each
            // step. Turning an ALT clock on in mid-drag therefore moves the writing from the rate
            // to the division, or back, without leaving the open gestures.
            const bool vib = tremRateDragVibrato;
            p = ValueTexts::clamp01 (p);

            if (rateInDivisions (vib))
            {
                auto* div = vib ? vibDiv : tremDiv;
                const int n = div->choices.size();
                const int index = ValueTexts::choiceIndexForProportion (p, n);
                // A negative index means there is no choice to write, so the step is dropped.
                if (index >= 0)
                    div->setValueNotifyingHost (ValueTexts::choiceProportion (index, n));
            }
            else
                (vib ? vibRate : tremRate)->setValueNotifyingHost (range.roundTrip (p));
        };
        tremRateKnob.onDragEnd = [this] { endAll (tremRateOpen); };
        tremRateKnob.onHoverEnter = [this, readouts] { showReadout (readouts(), tremRateKey()); };
        tremRateKnob.onHoverExit = [this, readouts] { hideReadout (readouts(), tremRateKey()); };
        tremRateKnob.onDoubleClick = [this, readouts, svc]
        {
            auto* manager = readouts();
            const bool vib = vibratoSelected();
            if (manager == nullptr || rateInDivisions (vib))
                return;   // divisions are set by turning the knob only
            auto* p = svc->parameter (vib ? ParameterIds::vibRate : ParameterIds::tremRate);
            if (p == nullptr)
                return;
            openTypeIn (manager, tremRateKey(), [p] { p->beginChangeGesture(); }, [p] { p->endChangeGesture(); });
        };

        // Starting angle by the same rule; a missing mode parameter counts as 0.
        const bool vib = selector->load() >= 0.5f;
        if (rateInDivisions (vib))
            turnTo (tremRateKnob, choicePosition (*(vib ? vibDiv : tremDiv)));
        else
            turnTo (tremRateKnob, range.toNormalised ((vib ? vibRate : tremRate)->get()));
    }

    auto* tremDepth = services.floatParameter (ParameterIds::tremMixPc);
    auto* vibDepth = services.floatParameter (ParameterIds::vibMixPc);

    // The depth knob does not need the division parameters, so it is wired even when the rate knob
    // could not be.
    if (tremDepth != nullptr && vibDepth != nullptr && selector != nullptr)
    {
        wireSharedFloatKnob (tremDepthKnob, *tremDepth, *vibDepth, ParameterIds::fxsel2, tremDepthOpen, tremDepthDragVibrato,
                             [this] { return tremDepthKey(); }, readouts);
        const ValueRange range (tremDepth->getNormalisableRange());
        turnTo (tremDepthKnob, range.toNormalised ((vibratoSelected() ? vibDepth : tremDepth)->get()));
    }
}

// Registers two read-outs on each knob of the pair, one per effect, under different keys. The key
// functions used in the wiring decide which of them a hover or double-click opens.
void EffectsSection::registerModReadouts (HoverOverlayManager& manager)
{
    const auto cyan = juce::Colours::cyan, gold = juce::Colours::gold;

    if (auto* p = services.floatParameter (ParameterIds::modRate))
    {
        const ValueRange range (p->getNormalisableRange());
        manager.registerControl ("MOD_RATE", floatReadout (modRateKnob, cyan, *p,
                                                           [range] (float v) { return ValueTexts::modulationRateText (range, v); },
                                                           [range] (const juce::String& t) { return ValueTexts::parseModulationRate (range, t); }));
    }
    // The helper captures by reference because it is used only within this function. The formatter
    // and parser inside it are kept by the manager, so they copy the range.
    auto depth = [&] (const char* id, const char* key)
    {
        if (auto* p = services.floatParameter (id))
        {
            const ValueRange range (p->getNormalisableRange());
            manager.registerControl (key, floatReadout (modDepthKnob, gold, *p,
                                                        [range] (float v) { return ValueTexts::effectDepthText (range, v); },
                                                        [range] (const juce::String& t) { return ValueTexts::parseEffectDepth (range, t); }));
        }
    };
    depth (ParameterIds::modMixPc, "MOD_DEPTH");
    if (auto* p = services.floatParameter (ParameterIds::chorusRate))
        manager.registerControl ("CHORUS_RATE", floatReadout (modRateKnob, cyan, *p, ValueTexts::chorusRateText, ValueTexts::parseChorusRate));
    depth (ParameterIds::chorusMixPc, "CHORUS_DEPTH");
}

void EffectsSection::registerTremReadouts (HoverOverlayManager& manager)
{
    // Builds the control by hand, since the ready-made float read-out stands for a single
    // parameter. Here the getter, setter and formatter each ask for the mode when called, so one
    // read-out shows either a division or a rate. Both parameters must exist, or the read-out is
    // left out.
    auto rate = [&] (bool vib)
    {
        auto* hz = services.floatParameter (vib ? ParameterIds::vibRate : ParameterIds::tremRate);
        auto* div = services.choiceParameter (vib ? ParameterIds::vibDiv : ParameterIds::tremDiv);
        if (hz == nullptr || div == nullptr)
            return;

        HoverOverlayManager::Control c;
        c.component = &tremRateKnob;
        c.colour = juce::Colours::cyan;
        c.getter = [this, vib, hz, div] { return rateInDivisions (vib) ? choicePosition (*div) : ValueTexts::clamp01 (hz->get()); };
        c.setter = [this, vib, hz] (float v)
        {
            // In division mode a value from the read-out is ignored, in line with the double-click
            // handler, which does not open typed entry then.
            if (! rateInDivisions (vib))
                hz->setValueNotifyingHost (ValueTexts::clamp01 (v));
        };
        c.formatter = [this, vib, div] (float v)
        {
            // `v` is a position among the choices in division mode and a rate otherwise, matching
            // what the getter returns.
            return rateInDivisions (vib) ? ValueTexts::choiceTextForProportion (div->choices, v) : ValueTexts::tremoloRateText (v);
        };
        c.parser = ValueTexts::parseTremoloRate;
        c.minWidth = 80;
        manager.registerControl (vib ? "VIB_RATE" : "TREM_RATE", std::move (c));
    };
    auto depth = [&] (const char* id, const char* key)
    {
        if (auto* p = services.floatParameter (id))
        {
            const ValueRange range (p->getNormalisableRange());
            manager.registerControl (key, floatReadout (tremDepthKnob, juce::Colours::gold, *p,
                                                        [range] (float v) { return ValueTexts::effectDepthText (range, v); },
                                                        [range] (const juce::String& t) { return ValueTexts::parseEffectDepth (range, t); }));
        }
    };
    // Both calls attach to the same rate knob; `vib` is copied into the closures, so each read-out
    // keeps to its own effect.
    rate (false);
    depth (ParameterIds::tremMixPc, "TREM_DEPTH");
    rate (true);
    depth (ParameterIds::vibMixPc, "VIB_DEPTH");
}

void EffectsSection::wireSelectors (std::function<void()> altClockVisuals)
{
    auto* svc = &services;
    auto toggle = [svc] (const char* id)
    {
        // A raw value of 0.3 becomes 1, and 0.5 becomes 0, which is the same threshold the drag
        // handlers use.
        if (svc->hasParameter (id))
            svc->setNormalisedInGesture (id, svc->rawValue (id) < 0.5f ? 1.0f : 0.0f);
    };
    fxSelect1Button.onClick = [toggle] { toggle (ParameterIds::fxsel1); };
    fxSelect2Button.onClick = [toggle] { toggle (ParameterIds::fxsel2); };

    for (int k = 0; k < 3; ++k)
    {
        const juce::String id = kAltClockIDs[k];
        // The parameter is written before the redraw, because `showAltClocks` reads it back.
        // Storing `on` as well matters when the parameter is missing: the button and LED then
        // still follow the click.
        editorkit::at (altClockButtons, k).onToggle = [this, svc, id, k, altClockVisuals] (bool on)
        {
            if (svc->hasParameter (id))
                svc->setNormalisedInGesture (id, on ? 1.0f : 0.0f);
            editorkit::at (altClockStates, k) = on;
            // Calling an empty `std::function` would throw, so a caller may leave the callback
            // out.
            if (altClockVisuals)
                altClockVisuals();
        };
    }
}

void EffectsSection::positionModPair()
{
    const bool chorus = chorusSelected();
    // A knob held by the mouse is left alone, so the drag is not disturbed by the value coming
    // back from the parameter.
    if (! modRateKnob.isMouseButtonDown())
        if (auto* p = services.floatParameter (chorus ? ParameterIds::chorusRate : ParameterIds::modRate))
            turnTo (modRateKnob, normalisedOf (*p));
    if (! modDepthKnob.isMouseButtonDown())
        if (auto* p = services.floatParameter (chorus ? ParameterIds::chorusMixPc : ParameterIds::modMixPc))
            turnTo (modDepthKnob, normalisedOf (*p));
}

// Follows the same choice of effect and mode as the drag handler. A change of selector, time mode
// or ALT clock thus moves the rate knob to the position of the parameter that now applies, even if
// no value changed.
void EffectsSection::positionTremPair()
{
    const bool vib = vibratoSelected();
    if (rateInDivisions (vib))
    {
        if (auto* div = services.choiceParameter (vib ? ParameterIds::vibDiv : ParameterIds::tremDiv))
            turnTo (tremRateKnob, choicePosition (*div));
    }
    else if (auto* p = services.floatParameter (vib ? ParameterIds::vibRate : ParameterIds::tremRate))
        turnTo (tremRateKnob, normalisedOf (*p));

    if (auto* p = services.floatParameter (vib ? ParameterIds::vibMixPc : ParameterIds::tremMixPc))
        turnTo (tremDepthKnob, normalisedOf (*p));
}

//==============================================================================
namespace
{
std::array<juce::Image, 5> selectorLedImages()
{
    // The order is face, first LED colour off and on, then second colour off and on.
    // `showEffectSelectorLeds` relies on these indices: the first effect of each pair has the cyan
    // LED and the second the gold one.
    return { ValdrisAssets::get ("SelectorButton.png"), ValdrisAssets::get ("1_LED_Off_Cyan.png"), ValdrisAssets::get ("2_LED_On_Cyan.png"),
             ValdrisAssets::get ("1_LED_Off_Gold.png"), ValdrisAssets::get ("2_LED_On_Gold.png") };
}
} // namespace

void EffectsSection::addKnobPairsTo (juce::Component& parent)
{
    editorkit::addKnobPairBehind (parent, modRateKnob, modDepthKnob, modKnobCap);
    editorkit::addKnobPairBehind (parent, tremRateKnob, tremDepthKnob, tremKnobCap);
    assemblePair (modRateKnob, modDepthKnob, modKnobCap);
    assemblePair (tremRateKnob, tremDepthKnob, tremKnobCap);
    editorkit::clickThrough (modKnobCap);
    editorkit::clickThrough (tremKnobCap);
}

void EffectsSection::addModSelectorTo (juce::Component& parent)
{
    editorkit::addVisible (parent, fxSelect1Button);
    editorkit::addVisible (parent, modLed);
    editorkit::addVisible (parent, chorusLed);
    // The face only: the theme pass sets the LEDs, not the face.
    fxSelect1Images[0] = ValdrisAssets::get ("SelectorButton.png");
    editorkit::setSingleImage (fxSelect1Button, fxSelect1Images[0]);
    editorkit::pressEffect (fxSelect1Button);
    // Starts the flag from the processor, so the first drawing is right and the tick sees no
    // change until the selector really moves.
    fxSelect1Shown = services.isOn (ParameterIds::fxsel1);
}

void EffectsSection::addTremSelectorTo (juce::Component& parent)
{
    editorkit::addVisible (parent, fxSelect2Button);
    editorkit::addVisible (parent, tremLed);
    editorkit::addVisible (parent, vibLed);
    fxSelect2Images[0] = ValdrisAssets::get ("SelectorButton.png");
    editorkit::setSingleImage (fxSelect2Button, fxSelect2Images[0]);
    editorkit::pressEffect (fxSelect2Button);
    fxSelect2Shown = services.isOn (ParameterIds::fxsel2);
}

void EffectsSection::addAltClocksTo (juce::Component& parent)
{
    // Index 0 is the pre-delay, 1 the tremolo and 2 the vibrato. The buttons, LEDs, states,
    // pictures and rectangle names all use this order, and `kAltClockIDs` must match it.
    const char* altTooltips[3] = { "Pre-Delay ALT Clock", "Tremolo ALT Clock", "Vibrato ALT Clock" };
    for (int i = 0; i < 3; ++i)
    {
        editorkit::addVisible (parent, editorkit::at (altClockLeds, i));
        editorkit::clickThrough (editorkit::at (altClockLeds, i));
        editorkit::addVisible (parent, editorkit::at (altClockButtons, i));
        editorkit::at (altClockButtons, i).setTooltip (altTooltips[i]);
    }
    wireSelectors ([this] { showAltClocks(); });
}

void EffectsSection::layout (const editorkit::EditorScale& sc)
{
    using editorkit::placeL;
    using editorkit::placeR;

    // All three layers get the same rectangle, which keeps them concentric. The casts give the
    // list a single element type, as the knobs and the cap are of different classes.
    for (juce::Component* c : { (juce::Component*) &modRateKnob, (juce::Component*) &modDepthKnob, (juce::Component*) &modKnobCap })
        placeR (*c, sc, "modKnob");
    for (juce::Component* c : { (juce::Component*) &tremRateKnob, (juce::Component*) &tremDepthKnob, (juce::Component*) &tremKnobCap })
        placeR (*c, sc, "tremKnob");

    // ALT clocks: normal 28 x 28 and on 23 x 23 at the same origin, each before its LED.
    static const char* const altIds[3][2] = { { "altClock.predelay", "altClockLed.predelay" },
                                              { "altClock.tremolo", "altClockLed.tremolo" },
                                              { "altClock.vibrato", "altClockLed.vibrato" } };
    for (int i = 0; i < 3; ++i)
    {
        auto& b = editorkit::at (altClockButtons, i);
        const auto d = editorkit::mainRect (altIds[i][0]);
        b.offBounds = sc.l (d);
        b.onBounds = sc.l (d.x, d.y, 23, 23);
        // Applies the present state again, so that the button takes up the bounds just set for it.
        b.setOn (b.on);
        placeL (editorkit::at (altClockLeds, i), sc, altIds[i][1]);
    }
    showAltClocks();

    placeL (fxSelect1Button, sc, "fxSelect1Button");
    placeL (chorusLed, sc, "chorusLed");
    placeL (modLed, sc, "modLed");
    editorkit::identityTransform (fxSelect1Button);
    placeL (fxSelect2Button, sc, "fxSelect2Button");
    placeL (tremLed, sc, "tremLed");
    placeL (vibLed, sc, "vibLed");
    editorkit::identityTransform (fxSelect2Button);
}

void EffectsSection::reloadTheme()
{
    auto img = [] (const char* file) { return ValdrisAssets::get (file); };
    auto stack = [&img] (RotatingImageLayer& ring, RotatingImageLayer& inner, juce::ImageComponent& cap)
    {
        editorkit::setLayerImage (ring, img ("1_OuterKnob_Cyan.png"));
        editorkit::setLayerImage (inner, img ("2_InnerKnob_Gold.png"));
        editorkit::setCentred (cap, img ("3_KnobCap_STATIC_Gold.png"));
    };
    stack (modRateKnob, modDepthKnob, modKnobCap);
    stack (tremRateKnob, tremDepthKnob, tremKnobCap);

    fxSelect1Images = selectorLedImages();
    // Both selectors use the same five pictures, so one loaded set serves for both.
    fxSelect2Images = fxSelect1Images;
    showEffectSelectorLeds();
    reloadAltClockImages();
}

void EffectsSection::reloadAltClockImages()
{
    auto img = [] (const char* file) { return ValdrisAssets::get (file); };
    // Theme 1 uses green and purple, every other theme gold and cyan. The pre-delay and vibrato
    // clocks share a colour and the tremolo clock has the other.
    const bool dark = gTheme.load() == 1;
    altClockButtonImages = { img (dark ? "ResetButton_Green.png" : "ResetButton_Gold.png"),
                             img (dark ? "ResetButton_Purple.png" : "ResetButton_Cyan.png"),
                             img (dark ? "ResetButton_Green.png" : "ResetButton_Gold.png") };
    // Stored as off and on pairs, two per clock, so clock `i` uses entries 2 * i and 2 * i + 1.
    // The tremolo clock, index 1, has entries 2 and 3.
    altClockLedImages = { img (dark ? "1_MatrixLEDGreen_Off.png" : "MatrixLEDGold_Off.png"),
                          img (dark ? "1_MatrixLEDGreen_On.png" : "MatrixLEDGold_On.png"),
                          img (dark ? "1_MatrixLEDPurple_Off.png" : "MatrixLEDCyan_Off.png"),
                          img (dark ? "1_MatrixLEDPurple_On.png" : "MatrixLEDCyan_On.png"),
                          img (dark ? "1_MatrixLEDGreen_Off.png" : "MatrixLEDGold_Off.png"),
                          img (dark ? "1_MatrixLEDGreen_On.png" : "MatrixLEDGold_On.png") };
    for (int i = 0; i < 3; ++i)
    {
        auto& b = editorkit::at (altClockButtons, i);
        b.faceImage = editorkit::at (altClockButtonImages, i);
        editorkit::setSingleImageIfValid (b, b.faceImage);
    }
    // The new LED pictures appear only once they are set again for the present states.
    showAltClocks();
}

// Brings the stored states in line with the processor, then draws buttons and LEDs from them. A
// clock without a parameter keeps its stored state, which is the one its last click left.
void EffectsSection::showAltClocks()
{
    for (int i = 0; i < 3; ++i)
        if (services.hasParameter (kAltClockIDs[i]))
            editorkit::at (altClockStates, i) = services.isOn (kAltClockIDs[i]);
    for (int i = 0; i < 3; ++i)
        editorkit::at (altClockButtons, i).setOn (editorkit::at (altClockStates, i));
    for (int i = 0; i < 3; ++i)
        editorkit::setLed (editorkit::at (altClockLeds, i), editorkit::at (altClockLedImages, 2 * i), editorkit::at (altClockLedImages, 2 * i + 1),
                           editorkit::at (altClockStates, i));
}
