/*
 * Runs the effect pedal that opens over the main panel, where three knobs serve four effects.
 * currentPedalEffect decides which parameter each knob stands for, and the handlers look that
 * parameter up when an event arrives instead of when they are wired. addTo builds the components
 * and wires the buttons, while wireKnobs and registerReadouts join the knobs to their handlers and
 * read-outs through shared keys. positionKnobs and showEffect then bring knobs and pictures in
 * line with the parameters. A drag is the exception to the late lookup: it holds on to one
 * parameter through dragOpen until it ends.
 */
#include "editor/sections/PedalSection.h"
#include "ui/ValdrisAssets.h"
#include "editor/sections/SectionKit.h"
#include "editor/ValueTexts.h"
#include "params/ParameterIds.h"

PedalSection::PedalSection (EditorServices& svc) : services (svc)
{
}

const char* PedalSection::backgroundFile (int effect) noexcept
{
    switch (effect)
    {
        case mod:     return "Pedal_BG_Mod.png";
        case tremolo: return "Pedal_BG_Tremolo.png";
        case vibrato: return "Pedal_BG_Vibrato.png";
        default:      return "Pedal_BG_Chorus.png";
    }
}

const char* PedalSection::waveParameter (int effect) noexcept
{
    switch (effect)
    {
        case mod:     return ParameterIds::modWave;
        case tremolo: return ParameterIds::tremWave;
        case vibrato: return ParameterIds::vibWave;
        default:      return ParameterIds::chorusWave;
    }
}

//==============================================================================
using namespace KnobBindings;
using ValueTexts::ValueRange;

const char* PedalSection::slotParameter (int effect, int slot) noexcept
{
    // Rows follow the order of PedalEffect and columns the knob slots, so a change to the enum
    // needs the same change here. Effect 2 with slot 1 gives tremFloorPc: the middle knob is a
    // delay for the other three effects but a floor for the tremolo.
    static const char* const table[4][3] = {
        { ParameterIds::chorusSpreadPc, ParameterIds::chorusDelayMs, ParameterIds::chorusModDepthPc },
        { ParameterIds::modSpreadPc,  ParameterIds::modCentreDelayMs, ParameterIds::modFxDepthPc },
        { ParameterIds::tremSpreadPc, ParameterIds::tremFloorPc, ParameterIds::tremFxDepthPc },
        { ParameterIds::vibSpreadPc,  ParameterIds::vibCentreDelayMs, ParameterIds::vibFxDepthPc },
    };
    // Both indices are brought into range before the table is read: effect 7 uses row 0, and slot
    // 5 is cut to 2.
    const int e = effect >= 1 && effect <= 3 ? effect : chorus;
    return table[e][juce::jlimit (0, 2, slot)];
}

const char* PedalSection::slotKey (int slot) noexcept
{
    // The keys name the slot and not the effect, so one read-out per knob is enough for the four
    // effects. Hover, type-in and registration take their key from here and have to agree on it.
    static const char* const keys[3] = { "PEDAL_SPREAD", "PEDAL_DELAY", "PEDAL_DEPTH" };
    return keys[juce::jlimit (0, 2, slot)];
}

juce::RangedAudioParameter* PedalSection::resolve (int slot) const
{
    // Depends on currentPedalEffect at the moment of the call, so a result kept across an effect
    // change still points at the old effect's parameter. The drag and type-in handlers use exactly
    // that.
    return services.parameter (slotParameter (currentPedalEffect, slot));
}

juce::AudioParameterFloat* PedalSection::resolveFloat (int slot) const
{
    return services.floatParameter (slotParameter (currentPedalEffect, slot));
}

void PedalSection::bindPedalKnob (RotatingImageLayer& knob, int slot, ReadoutAccess readouts)
{
    // Points into the member array, so the three drag handlers of this slot share one entry. The
    // section cannot be copied, which keeps the address good for as long as the section lives.
    auto* open = &dragOpen[(size_t) slot];

    knob.onDragStart = [this, slot, open]
    {
        // A gesture still open from a drag whose end never arrived is ended first; otherwise the
        // host would see a begin without its matching end.
        if (*open != nullptr)
            (*open)->endChangeGesture();
        *open = resolve (slot);
        if (*open != nullptr)
            (*open)->beginChangeGesture();
    };
    knob.onAngleChanged = [this, slot, open] (double, float p)
    {
        // The drag stays on the parameter it began on.
        auto* param = dynamic_cast<juce::AudioParameterFloat*> (*open != nullptr ? *open : resolve (slot));
        // The cast gives null for a parameter that is missing or is not a float parameter, and the
        // movement is then ignored.
        if (param != nullptr)
            param->setValueNotifyingHost (ValueRange (param->getNormalisableRange()).roundTrip (p));
    };
    knob.onDragEnd = [open]
    {
        // Ends the gesture on the stored parameter. Resolving again here could, after an effect
        // change in mid-drag, end a gesture on a parameter that never began one and leave the
        // first one open.
        if (*open != nullptr)
            (*open)->endChangeGesture();
        *open = nullptr;
    };
    const juce::String key = slotKey (slot);
    showReadoutOnHover (knob, readouts, key);
    knob.onDoubleClick = [this, slot, readouts, key]
    {
        // Resolved once per double-click and captured by both callbacks, so a typed entry begins
        // and ends its gesture on the same parameter even if the effect changes in between.
        auto* p = resolve (slot);
        if (p == nullptr)
            return;
        openTypeIn (readouts(), key, [p] { p->beginChangeGesture(); }, [p] { p->endChangeGesture(); });
    };
}

void PedalSection::registerPedalKnobOverlay (HoverOverlayManager& manager, const char* key, RotatingImageLayer& knob, int slot)
{
    HoverOverlayManager::Control c;
    c.component = &knob;
    c.colour = juce::Colours::gold;
    // The four callbacks resolve the parameter on each call, so the read-out follows the effect on
    // show without being registered again. With the parameter missing, the number reads as 0 and
    // the text is empty.
    c.getter = [this, slot]
    {
        auto* p = resolveFloat (slot);
        return p != nullptr ? normalisedOf (*p) : 0.0f;
    };
    // Opens no gesture of its own; for a typed value the double-click handler in bindPedalKnob
    // supplies the begin and end.
    c.setter = [this, slot] (float v)
    {
        if (auto* p = resolveFloat (slot))
            p->setValueNotifyingHost (ValueRange (p->getNormalisableRange()).roundTrip (v));
    };
    c.formatter = [this, slot] (float v)
    {
        auto* p = resolveFloat (slot);
        return p != nullptr ? ValueTexts::pedalText (p->paramID, p->getNormalisableRange(), v) : juce::String();
    };
    c.parser = [this, slot] (const juce::String& text)
    {
        auto* p = resolveFloat (slot);
        return p != nullptr ? ValueTexts::parsePedal (p->getNormalisableRange(), text) : 0.0f;
    };
    manager.registerControl (key, std::move (c));
}

void PedalSection::wireButtons (std::function<void()> visuals, std::function<void (bool)> showPedal)
{
    for (int k = 0; k < 4; ++k)
    {
        auto& s = pedalEffectSelectors[(size_t) k];
        s.setClickingTogglesState (false);
        s.onSelect = [this, k, visuals]
        {
            // Set before the redraw, because showEffect reads it to choose the picture, the
            // selector and the wave. It is editor state, and no parameter is written.
            currentPedalEffect = k;
            if (visuals) visuals();
        };
    }

    pedalWaveButton.setClickingTogglesState (false);
    pedalWaveButton.onSelect = [this, visuals]
    {
        const int shown = currentPedalEffect >= 1 && currentPedalEffect <= 3 ? currentPedalEffect : chorus;
        // Index 0 goes to 1.0, the last choice, and any other index goes to 0.0, the first, so
        // with a sine and a triangle each click swaps the two.
        if (auto* wave = services.choiceParameter (waveParameter (shown)))
            EditorServices::setNormalisedInGesture (*wave, wave->getIndex() != 0 ? 0.0f : 1.0f);
        if (visuals) visuals();
    };

    // The footswitch vanishes while held and shows what lies beneath it.
    pedalCloseButton.onStateChange = [this]
    {
        const float alpha = pedalCloseButton.getState() == juce::Button::buttonDown ? 0.0f : 1.0f;
        if (pedalCloseButton.getAlpha() != alpha)
        {
            pedalCloseButton.setAlpha (alpha);
            pedalCloseButton.repaint();
        }
    };
    pedalOpenButton.onClick = [showPedal] { if (showPedal) showPedal (true); };
    pedalCloseButton.onClick = [this, showPedal]
    {
        // Full alpha is restored before the pedal is hidden, so it cannot open next time with an
        // invisible footswitch.
        if (pedalCloseButton.getAlpha() != 1.0f)
        {
            pedalCloseButton.setAlpha (1.0f);
            pedalCloseButton.repaint();
        }
        if (showPedal) showPedal (false);
    };
}

void PedalSection::positionKnobs()
{
    for (int slot = 0; slot < 3; ++slot)
    {
        auto& knob = pedalKnobs[(size_t) slot];
        // A held knob is skipped because its own handler is writing the parameter, and turning it
        // from here would fight the mouse. After an effect change this loop also moves the knobs
        // to the new effect's values.
        if (knob.isMouseButtonDown())
            continue;
        if (auto* p = resolveFloat (slot))
            turnTo (knob, normalisedOf (*p));
    }
}

//==============================================================================
void PedalSection::addTo (juce::Component& parent, std::function<void (bool)> showPedal)
{
    // The faces and the wave pictures are not part of the theme pass.
    pedalWaveImages = { ValdrisAssets::get ("Sinewave01.png"), ValdrisAssets::get ("Trianglewave01.png") };
    const char* selectorFiles[4] = { "ResetButton_Gold_OrangeDenim.png", "ResetButton_Cyan.png", "ResetButton_Cyan.png", "ResetButton_Gold_OrangeDenim.png" };
    for (int i = 0; i < 4; ++i)
    {
        auto& s = pedalEffectSelectors[(size_t) i];
        editorkit::addVisible (parent, s);
        s.setClickingTogglesState (false);
        s.faceImage = ValdrisAssets::get (selectorFiles[i]);
        editorkit::setSingleImageIfValid (s, s.faceImage);
    }
    pedalWaveButton.setClickingTogglesState (false);
    pedalWaveButton.faceImage = ValdrisAssets::get ("Reset_Button.png");
    editorkit::setSingleImageIfValid (pedalWaveButton, pedalWaveButton.faceImage);
    editorkit::addVisible (parent, pedalWaveButton);
    editorkit::addVisible (parent, pedalWaveDisplay);
    editorkit::clickThrough (pedalWaveDisplay);
    editorkit::addVisible (parent, pedalOpenButton);
    editorkit::pressEffect (pedalOpenButton);
    editorkit::addVisible (parent, pedalBackground);
    // Clicks on the pedal's face stop at the background and do not reach the panel controls
    // underneath.
    pedalBackground.setInterceptsMouseClicks (true, true);
    for (auto& k : pedalKnobs)
    {
        editorkit::addVisible (parent, k);
        k.dragPixelsPerTurn = 500.0f;
        k.fineDragPixelsPerTurn = 1000.0f;
        // The knobs rest at mid-travel until positionKnobs turns them to their parameters.
        k.setAngle ((k.minAngle + k.maxAngle) * 0.5);
    }
    editorkit::addVisible (parent, pedalCloseButton);
    editorkit::pressEffect (pedalCloseButton);
    wireButtons ([this] { showEffect(); }, showPedal);
    // Called without the empty check that the button handlers make, so addTo needs a callable
    // showPedal.
    showPedal (false);
    // Not part of the saved state: every editor opens on the chorus (the theme pass shows it).
    currentPedalEffect = chorus;
}

void PedalSection::wireKnobs (KnobBindings::ReadoutAccess readouts)
{
    for (int slot = 0; slot < 3; ++slot)
        bindPedalKnob (pedalKnobs[(size_t) slot], slot, readouts);
}

void PedalSection::registerReadouts (HoverOverlayManager& manager)
{
    for (int slot = 0; slot < 3; ++slot)
        registerPedalKnobOverlay (manager, slotKey (slot), pedalKnobs[(size_t) slot], slot);
}

void PedalSection::layout (const editorkit::EditorScale& sc)
{
    using editorkit::placeR;

    placeR (pedalBackground, sc, "pedalBackground");
    placeR (pedalKnobs[0], sc, "pedalKnob.spread");
    placeR (pedalKnobs[1], sc, "pedalKnob.delay");
    placeR (pedalKnobs[2], sc, "pedalKnob.depth");
    placeR (pedalCloseButton, sc, "pedalCloseButton");
    placeR (pedalOpenButton, sc, "pedalOpenButton");
    static const char* const selectorIds[4] = { "pedalEffectSelector.chorus", "pedalEffectSelector.mod",
                                                "pedalEffectSelector.tremolo", "pedalEffectSelector.vibrato" };
    for (int i = 0; i < 4; ++i)
    {
        auto& s = pedalEffectSelectors[(size_t) i];
        const auto d = editorkit::mainRect (selectorIds[i]);
        s.normalBounds = sc.r (d);
        // Shifted by 2 design units up and left at the same size, before scaling: a selector at
        // 10, 20 is pressed at 8, 18.
        s.pressedBounds = sc.r (d.x - 2, d.y - 2, d.w, d.h);
        s.setSelected (s.selected);
    }
    {
        const auto d = editorkit::mainRect ("pedalWaveButton");
        pedalWaveButton.normalBounds = sc.r (d);
        // Inset by 2 on each side: 20 by 20 at 10, 10 becomes 16 by 16 at 12, 12, so the pressed
        // button shrinks around its centre.
        pedalWaveButton.pressedBounds = sc.r (d.x + 2, d.y + 2, d.w - 4, d.h - 4);
        pedalWaveButton.setSelected (pedalWaveButton.selected);
    }
    placeR (pedalWaveDisplay, sc, "pedalWaveDisplay");
    editorkit::identityTransform (pedalOpenButton);
    editorkit::identityTransform (pedalCloseButton);
    if (chorusPedalVisible)
        bringToFront();
}

void PedalSection::reloadTheme()
{
    pedalImages = { ValdrisAssets::get ("Pedal_BG_Chorus.png"), ValdrisAssets::get ("Pedal_Knob.png"),
                    ValdrisAssets::get ("Stomp_Button.png"), ValdrisAssets::get ("ResetButton_Gold.png") };
    showEffect();
    for (auto& k : pedalKnobs)
        editorkit::setLayerAndHitImage (k, pedalImages[1]);
    editorkit::setSingleImageIfValid (pedalOpenButton, pedalImages[3]);
    editorkit::setSingleImageIfValid (pedalCloseButton, pedalImages[2]);
}

void PedalSection::showEffect()
{
    const int shown = currentPedalEffect >= 1 && currentPedalEffect <= 3 ? currentPedalEffect : chorus;
    // The tick shows the effect 30 times a second: its picture is looked up again only for another
    // effect or theme.
    const int themeGeneration = gThemeGen.load();
    if (shown != backgroundShown.effect || themeGeneration != backgroundShown.themeGeneration)
    {
        backgroundShown.image = ValdrisAssets::get (backgroundFile (shown));
        const bool found = backgroundShown.image.isValid();
        // A failed lookup is stored as -1, which no shown effect equals, so the next call tries
        // again. Until one succeeds the background keeps its earlier picture.
        backgroundShown.effect = found ? shown : -1;
        backgroundShown.themeGeneration = themeGeneration;
    }
    if (backgroundShown.image.isValid())
        editorkit::setStretched (pedalBackground, backgroundShown.image);
    for (int k = 0; k < 4; ++k)
        pedalEffectSelectors[(size_t) k].setSelected (k == shown);
    // Choice 1 is the triangle. A missing parameter falls back to index 0 and shows the sine.
    const bool triangle = services.choiceIndex (waveParameter (shown), 0) == 1;
    editorkit::setStretched (pedalWaveDisplay, pedalWaveImages[triangle ? 1 : 0]);
    // The wave button is a push button: it goes back to unselected after each redraw, and the wave
    // display carries the state.
    pedalWaveButton.setSelected (false);
}

void PedalSection::setPedalVisible (bool visible)
{
    // layout reads this flag to decide whether to raise the pedal again, so the pedal has to be
    // shown and hidden through this method.
    chorusPedalVisible = visible;
    pedalBackground.setVisible (visible);
    for (auto& k : pedalKnobs) k.setVisible (visible);
    pedalCloseButton.setVisible (visible);
    for (auto& s : pedalEffectSelectors) s.setVisible (visible);
    pedalWaveButton.setVisible (visible);
    pedalWaveDisplay.setVisible (visible);
    pedalOpenButton.setVisible (! visible);
    if (visible)
        bringToFront();
}

void PedalSection::bringToFront()
{
    // The component raised last ends on top, so the background must go first or it would cover the
    // controls. The false argument leaves the keyboard focus where it is.
    pedalBackground.toFront (false);
    for (auto& k : pedalKnobs) k.toFront (false);
    for (auto& s : pedalEffectSelectors) s.toFront (false);
    pedalWaveButton.toFront (false);
    pedalWaveDisplay.toFront (false);
    pedalCloseButton.toFront (false);
}
