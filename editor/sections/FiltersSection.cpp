/*
 * Drives two stacked filter knobs, low-pass and high-pass, and a row of five slope buttons for
 * each filter. The parameters hold the real state: user input is written to them, while
 * positionKnobs and showSlopes read them back and touch the controls only when the value differs
 * from the one last shown. Those last shown values are the state shared between the handlers and
 * the refresh methods. Knob handlers are attached by wireKnobs, whereas addTo attaches the slope
 * handlers itself. Layout and theme passes can be repeated, since they replace only rectangles and
 * pictures.
 */
#include "editor/sections/FiltersSection.h"
#include "editor/ValueTexts.h"
#include "editor/sections/SectionKit.h"
#include "ui/ValdrisAssets.h"
#include "params/ParameterIds.h"

using namespace KnobBindings;
using editorkit::at;

// Only the reference is kept, so the services must outlive this section and its button handlers.
FiltersSection::FiltersSection (EditorServices& svc) : services (svc)
{
}

void FiltersSection::assembleKnobs()
{
    // The hit pictures are set here only; the theme pass sets the pictures shown.
    filterKnobImages[0] = ValdrisAssets::get ("1_OuterKnob_Cyan.png");
    filterKnobImages[1] = ValdrisAssets::get ("2_InnerKnob_Gold.png");
    lpfKnob.image = filterKnobImages[0];
    lpfKnob.hitImage = filterKnobImages[0];
    // A full turn takes 500 pixels, or 1000 in fine mode, so a 250 pixel drag gives half a turn
    // normally and a quarter turn when fine. Both knobs use the same distances and so feel alike.
    lpfKnob.dragPixelsPerTurn = 500.0f;
    lpfKnob.fineDragPixelsPerTurn = 1000.0f;
    hpfKnob.image = filterKnobImages[1];
    hpfKnob.hitImage = filterKnobImages[1];
    hpfKnob.dragPixelsPerTurn = 500.0f;
    hpfKnob.fineDragPixelsPerTurn = 1000.0f;
    // The cap lies over both knobs in the same rectangle, so it has to let the mouse through or it
    // would take their drags.
    editorkit::clickThrough (filterKnobCap);
    filterKnobCap.setWantsKeyboardFocus (false);
}

void FiltersSection::wireKnobs (ReadoutAccess readouts)
{
    readoutAccess = readouts;
    // Clearing the flag makes the call at the end of this method build the double-click handlers
    // again with the new access.
    doubleClickHandlersInstalled = false;

    // High-pass first, then low-pass, each turned to its parameter right after its handlers.
    auto wireOne = [this, readouts] (RotatingImageLayer& knob, const char* paramID, const char* key, float& shown)
    {
        // A missing parameter leaves just this knob without handlers; the other one is still
        // wired.
        auto* p = services.floatParameter (paramID);
        if (p == nullptr)
            return;

        // The handlers outlive this call, so they keep a pointer to the member that positionKnobs
        // also reads.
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
        showReadoutOnHover (knob, readouts, key);

        const float n = normalisedOf (*p);
        turnTo (knob, n);
        // Recording the starting value keeps the next tick from turning the knob again to where it
        // already is.
        shown = n;
    };

    wireOne (hpfKnob, ParameterIds::hpfHz, "HPF", hpfKnobProportionShown);
    wireOne (lpfKnob, ParameterIds::lpfHz, "LPF", lpfKnobProportionShown);
    installDoubleClickHandlers();
}

void FiltersSection::installDoubleClickHandlers()
{
    // The tick calls this 30 times a second; the handlers stay as they are until the read-out
    // access is wired again.
    if (doubleClickHandlersInstalled)
        return;
    auto install = [this] (RotatingImageLayer& knob, const char* paramID, const char* key)
    {
        auto* p = services.parameter (paramID);
        // Returning false leaves the installed flag unset, so a later call tries again.
        if (p == nullptr || readoutAccess == nullptr)
            return false;
        // The handler owns a copy of the access and calls it at the time of the click, so it gets
        // the read-outs current then.
        auto readouts = readoutAccess;
        const juce::String k (key);
        knob.onDoubleClick = [readouts, p, k]
        {
            openTypeIn (readouts(), k, [p] { p->beginChangeGesture(); }, [p] { p->endChangeGesture(); });
        };
        return true;
    };
    const bool hpf = install (hpfKnob, ParameterIds::hpfHz, "HPF");
    const bool lpf = install (lpfKnob, ParameterIds::lpfHz, "LPF");
    // Both must succeed. If one fails, the next call installs both again, which merely replaces
    // the handler that was already there.
    doubleClickHandlersInstalled = hpf && lpf;
}

void FiltersSection::registerReadouts (HoverOverlayManager& manager)
{
    auto registerOne = [this, &manager] (const char* paramID, const char* key, RotatingImageLayer& knob, juce::Colour colour)
    {
        auto* p = services.floatParameter (paramID);
        if (p == nullptr)
            return;
        // The range is copied into the text, parse and set functions, so they don't depend on this
        // local variable.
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
    // The position in this list is also the parameter's choice index, so 24 dB/oct is choice 2.
    const int slopes[kSlopeCount] = { 6, 12, 24, 48, 96 };

    auto install = [this, &afterSelect, &slopes] (StickySelectorButton& b, const juce::String& paramID, const juce::String& prefix, int i)
    {
        // A click must not flip the button by itself; the selected look comes from the parameter
        // through showSlopes.
        b.setClickingTogglesState (false);
        b.setTooltip (prefix + " -" + juce::String (slopes[i]) + " dB/oct");
        auto* svc = &services;
        b.onSelect = [svc, paramID, i, afterSelect]
        {
            // Five choices spread evenly over 0..1 lie 0.25 apart: button 3 (48 dB/oct) sends
            // 0.75. The parameter is set before afterSelect runs, so a redraw there reads the new
            // choice.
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
        // Differences up to 0.0001 count as rounding: with 0.5 shown, 0.50005 leaves the knob
        // alone and 0.5002 turns it.
        if (std::abs (n - shown) > 1.0e-4f)
        {
            turnTo (knob, n);
            shown = n;
        }
    };
    follow (lpfKnob, services.floatParameter (ParameterIds::lpfHz), lpfKnobProportionShown);
    follow (hpfKnob, services.floatParameter (ParameterIds::hpfHz), hpfKnobProportionShown);
}

//==============================================================================
namespace
{
/** Slope choice 0..4 of a slope parameter; 1 when it is missing or not a choice parameter. */
int slopeIndex (const EditorServices& services, const char* id)
{
    // The fallback -1 tells a failed lookup apart from the real choice 0. A failed lookup selects
    // button 1 (12 dB/oct), and an index of 7 would be held to 4.
    const int i = services.choiceIndex (id, -1);
    return i < 0 ? 1 : juce::jlimit (0, 4, i);
}

/** The slope selectors' faces, by theme. */
const char* lpfSlopeFile (int theme) { return theme == 1 ? "ResetButton_Green.png" : theme == 2 ? "ResetButton_Cyan_OrangeDenim.png" : "MeterSource_Button_Cyan.png"; }
const char* hpfSlopeFile (int theme) { return theme == 1 ? "ResetButton_Purple.png" : "ResetButton_Gold.png"; }
} // namespace

void FiltersSection::addTo (juce::Component& parent)
{
    for (juce::Component* c : { (juce::Component*) &lpfKnob, (juce::Component*) &hpfKnob, (juce::Component*) &filterKnobCap })
        editorkit::addVisible (parent, *c);
    assembleKnobs();
    for (int i = 0; i < kSlopeCount; ++i)
    {
        editorkit::addVisible (parent, at (lpfSlopeButtons, i));
        editorkit::addVisible (parent, at (hpfSlopeButtons, i));
    }
    editorkit::clickThrough (filterKnobCap);

    wireSlopeSelectors ([this]
    {
        // Redrawn in any case, so a selector of a missing parameter falls back to the shown choice.
        lpfSlopeIndexShown = hpfSlopeIndexShown = -1;
        showSlopes();
    });
    showSlopes();
}

void FiltersSection::layout (const editorkit::EditorScale& sc)
{
    editorkit::placeL (lpfKnob, sc, "filterKnob");
    // The inner knob and the cap copy the ring's rectangle, so the ring has to be placed first.
    hpfKnob.setBounds (lpfKnob.getBounds());
    filterKnobCap.setBounds (lpfKnob.getBounds());

    // Both rectangles stored, then the one the state asks for.
    for (int i = 0; i < kSlopeCount; ++i)
    {
        auto& h = at (hpfSlopeButtons, i);
        h.normalBounds = sc.r (ValdrisDesign::hpfSlopeSelector (i));
        h.pressedBounds = sc.r (ValdrisDesign::hpfSlopeSelectorPressed (i));
        h.setSelected (h.selected);
        auto& l = at (lpfSlopeButtons, i);
        l.normalBounds = sc.r (ValdrisDesign::lpfSlopeSelector (i));
        l.pressedBounds = sc.r (ValdrisDesign::lpfSlopeSelectorPressed (i));
        l.setSelected (l.selected);
    }
}

void FiltersSection::reloadTheme()
{
    auto img = [] (const char* file) { return ValdrisAssets::get (file); };
    // Read once, so both button rows get faces of the same theme even if it changes meanwhile. The
    // knob and cap pictures don't depend on it.
    const int theme = gTheme.load();
    filterKnobImages = { img ("1_OuterKnob_Cyan.png"), img ("2_InnerKnob_Gold.png"), img ("3_KnobCap_STATIC_Gold.png") };
    editorkit::setLayerImage (lpfKnob, filterKnobImages[0]);
    editorkit::setLayerImage (hpfKnob, filterKnobImages[1]);
    editorkit::setCentred (filterKnobCap, filterKnobImages[2]);

    lpfSlopeButtonImage = img (lpfSlopeFile (theme));
    for (auto& b : lpfSlopeButtons)
    {
        b.faceImage = lpfSlopeButtonImage;
        editorkit::setSingleImageIfValid (b, b.faceImage);
    }
    hpfSlopeButtonImage = img (hpfSlopeFile (theme));
    for (auto& b : hpfSlopeButtons)
    {
        b.faceImage = hpfSlopeButtonImage;
        editorkit::setSingleImageIfValid (b, b.faceImage);
    }
}

void FiltersSection::showSlopes()
{
    const int l = slopeIndex (services, ParameterIds::lpfSlope);
    const int h = slopeIndex (services, ParameterIds::hpfSlope);
    // Both rows are compared together, so a change in either one refreshes all ten buttons. An
    // index of -1 never matches here, because slopeIndex returns 0..4, and therefore forces a
    // redraw.
    if (l == lpfSlopeIndexShown && h == hpfSlopeIndexShown)
        return;
    for (int i = 0; i < kSlopeCount; ++i)
    {
        at (lpfSlopeButtons, i).setSelected (i == l);
        at (hpfSlopeButtons, i).setSelected (i == h);
    }
    lpfSlopeIndexShown = l;
    hpfSlopeIndexShown = h;
}
