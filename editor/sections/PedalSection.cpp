#include "editor/sections/PedalSection.h"
#include "editor/ValueTexts.h"
#include "processor/ParameterIds.h"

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
    static const char* const table[4][3] = {
        { ParameterIds::chorusSpreadPc, ParameterIds::chorusDelayMs, ParameterIds::chorusModDepthPc },
        { ParameterIds::modSpreadPc,  ParameterIds::modCentreDelayMs, ParameterIds::modFxDepthPc },
        { ParameterIds::tremSpreadPc, ParameterIds::tremFloorPc, ParameterIds::tremFxDepthPc },
        { ParameterIds::vibSpreadPc,  ParameterIds::vibCentreDelayMs, ParameterIds::vibFxDepthPc },
    };
    const int e = effect >= 1 && effect <= 3 ? effect : chorus;
    return table[e][juce::jlimit (0, 2, slot)];
}

const char* PedalSection::slotKey (int slot) noexcept
{
    static const char* const keys[3] = { "PEDAL_SPREAD", "PEDAL_DELAY", "PEDAL_DEPTH" };
    return keys[juce::jlimit (0, 2, slot)];
}

juce::RangedAudioParameter* PedalSection::resolve (int slot) const
{
    return services.parameter (slotParameter (currentPedalEffect, slot));
}

juce::AudioParameterFloat* PedalSection::resolveFloat (int slot) const
{
    return services.floatParameter (slotParameter (currentPedalEffect, slot));
}

void PedalSection::bindPedalKnob (RotatingImageLayer& knob, int slot, OverlayAccess overlays)
{
    auto* open = &dragOpen[(size_t) slot];

    knob.onDragStart = [this, slot, open]
    {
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
        if (param != nullptr)
            param->setValueNotifyingHost (ValueRange (param->getNormalisableRange()).roundTrip (p));
    };
    knob.onDragEnd = [open]
    {
        if (*open != nullptr)
            (*open)->endChangeGesture();
        *open = nullptr;
    };
    const juce::String key = slotKey (slot);
    bindHover (knob, overlays, key);
    knob.onDoubleClick = [this, slot, overlays, key]
    {
        auto* p = resolve (slot);
        if (p == nullptr)
            return;
        openTypeIn (overlays(), key, [p] { p->beginChangeGesture(); }, [p] { p->endChangeGesture(); });
    };
}

void PedalSection::registerPedalKnobOverlay (HoverOverlayManager& manager, const char* key, RotatingImageLayer& knob, int slot)
{
    HoverOverlayManager::Control c;
    c.component = &knob;
    c.colour = juce::Colours::gold;
    c.getter = [this, slot]
    {
        auto* p = resolveFloat (slot);
        return p != nullptr ? normalisedOf (*p) : 0.0f;
    };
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
            currentPedalEffect = k;
            if (visuals) visuals();
        };
    }

    pedalWaveButton.setClickingTogglesState (false);
    pedalWaveButton.onSelect = [this, visuals]
    {
        const int shown = currentPedalEffect >= 1 && currentPedalEffect <= 3 ? currentPedalEffect : chorus;
        if (auto* wave = services.choiceParameter (waveParameter (shown)))
        {
            wave->beginChangeGesture();
            wave->setValueNotifyingHost (wave->getIndex() != 0 ? 0.0f : 1.0f);
            wave->endChangeGesture();
        }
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
        if (knob.isMouseButtonDown())
            continue;
        if (auto* p = resolveFloat (slot))
            turnTo (knob, normalisedOf (*p));
    }
}
