#include "editor/sections/FiltersSection.h"
#include "editor/ValueTexts.h"
#include "editor/sections/SectionKit.h"
#include "ui/ValdrisAssets.h"
#include "processor/ParameterIds.h"

using namespace KnobBindings;
using editorkit::at;

FiltersSection::FiltersSection (EditorServices& svc) : services (svc)
{
}

void FiltersSection::assembleKnobs()
{
    filterKnobImages = { ValdrisAssets::get ("1_OuterKnob_Cyan.png"), ValdrisAssets::get ("2_InnerKnob_Gold.png"),
                         ValdrisAssets::get ("3_KnobCap_STATIC_Gold.png") };
    lpfKnob.image = filterKnobImages[0];
    lpfKnob.hitImage = filterKnobImages[0];
    lpfKnob.dragPixelsPerTurn = 500.0f;
    lpfKnob.fineDragPixelsPerTurn = 1000.0f;
    hpfKnob.image = filterKnobImages[1];
    hpfKnob.hitImage = filterKnobImages[1];
    hpfKnob.dragPixelsPerTurn = 500.0f;
    hpfKnob.fineDragPixelsPerTurn = 1000.0f;
    editorkit::setCentred (filterKnobCap, filterKnobImages[2]);
    editorkit::clickThrough (filterKnobCap);
    filterKnobCap.setWantsKeyboardFocus (false);
}

void FiltersSection::wireKnobs (OverlayAccess overlays)
{
    overlayAccess = overlays;

    // High-pass first, then low-pass, each turned to its parameter right after its handlers.
    auto wireOne = [this, overlays] (RotatingImageLayer& knob, const char* paramID, const char* key, float& shown)
    {
        auto* p = services.floatParameter (paramID);
        if (p == nullptr)
            return;

        auto* shownPtr = &shown;
        knob.onDragStart = [p] { p->beginChangeGesture(); };
        knob.onAngleChanged = [p, shownPtr] (double, float proportion)
        {
            // Every step lands on the 0.01 Hz grid; the tick compares against what was sent.
            const float n = ValueTexts::filterKnobValue (p->getNormalisableRange(), proportion);
            p->setValueNotifyingHost (n);
            *shownPtr = n;
        };
        knob.onDragEnd = [p] { p->endChangeGesture(); };
        bindHover (knob, overlays, key);

        const float n = normalisedOf (*p);
        turnTo (knob, n);
        shown = n;
    };

    wireOne (hpfKnob, ParameterIds::hpfHz, "HPF", hpfKnobProportionShown);
    wireOne (lpfKnob, ParameterIds::lpfHz, "LPF", lpfKnobProportionShown);
    installDoubleClickHandlers();
}

void FiltersSection::installDoubleClickHandlers()
{
    auto install = [this] (RotatingImageLayer& knob, const char* paramID, const char* key)
    {
        auto* p = services.parameter (paramID);
        if (p == nullptr || overlayAccess == nullptr)
            return;
        auto overlays = overlayAccess;
        const juce::String k (key);
        knob.onDoubleClick = [overlays, p, k]
        {
            openTypeIn (overlays(), k, [p] { p->beginChangeGesture(); }, [p] { p->endChangeGesture(); });
        };
    };
    install (hpfKnob, ParameterIds::hpfHz, "HPF");
    install (lpfKnob, ParameterIds::lpfHz, "LPF");
}

void FiltersSection::registerReadouts (HoverOverlayManager& manager)
{
    auto registerOne = [this, &manager] (const char* paramID, const char* key, RotatingImageLayer& knob, juce::Colour colour)
    {
        auto* p = services.floatParameter (paramID);
        if (p == nullptr)
            return;
        const ValueTexts::ValueRange range (p->getNormalisableRange());
        auto c = floatReadout (knob, colour, *p,
                               [range] (float v) { return ValueTexts::filterFrequencyText (range, v); },
                               [range] (const juce::String& t) { return ValueTexts::parseFilterFrequency (range, t); });
        // Typed values snap to the 0.01 Hz grid like the knob does.
        c.setter = [p, range] (float v) { p->setValueNotifyingHost (range.toNormalised (range.snap (range.fromNormalised (v)))); };
        manager.registerControl (key, std::move (c));
    };
    registerOne (ParameterIds::lpfHz, "LPF", lpfKnob, juce::Colours::cyan);
    registerOne (ParameterIds::hpfHz, "HPF", hpfKnob, juce::Colours::gold);
}

void FiltersSection::wireSlopeSelectors (std::function<void()> afterSelect)
{
    const int slopes[kSlopeCount] = { 6, 12, 24, 48, 96 };

    auto install = [this, &afterSelect, &slopes] (StickySelectorButton& b, const juce::String& paramID, const juce::String& prefix, int i)
    {
        b.setClickingTogglesState (false);
        b.setTooltip (prefix + " -" + juce::String (slopes[i]) + " dB/oct");
        auto* svc = &services;
        b.onSelect = [svc, paramID, i, afterSelect]
        {
            svc->setNormalisedInGesture (paramID, (float) i * 0.25f);
            if (afterSelect)
                afterSelect();
        };
    };

    for (int i = 0; i < kSlopeCount; ++i)
    {
        install (at (lpfSlopeButtons, i), ParameterIds::lpfSlope, "LPF", i);
        install (at (hpfSlopeButtons, i), ParameterIds::hpfSlope, "HPF", i);
    }
}

void FiltersSection::positionKnobs()
{
    auto follow = [] (RotatingImageLayer& knob, juce::AudioParameterFloat* p, float& shown)
    {
        if (p == nullptr)
            return;
        const float n = normalisedOf (*p);
        if (std::abs (n - shown) > 1.0e-4f)
        {
            turnTo (knob, n);
            shown = n;
        }
    };
    follow (lpfKnob, services.floatParameter (ParameterIds::lpfHz), lpfKnobProportionShown);
    follow (hpfKnob, services.floatParameter (ParameterIds::hpfHz), hpfKnobProportionShown);
}
