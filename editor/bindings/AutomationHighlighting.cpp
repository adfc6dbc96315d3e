// Host automation: which parameter a control edits, and the glow around highlighted controls.
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "params/ParameterIds.h"

// Keeps one entry per control: a known control gets the ID appended, a new one goes to the end of
// the list, so the order of calls becomes the search order of getControlParameterIndex.
void KorvaneDelayAudioProcessorEditor::bindAutomationControl (const juce::String& paramID, juce::Component& component)
{
    if (paramID.isEmpty())
        return;

    // Bindings of deleted controls (a closed call-out's row) are dropped here, order kept.
    automationControlBindings.erase (std::remove_if (automationControlBindings.begin(), automationControlBindings.end(),
                                                     [] (const auto& b) { return b == nullptr || b->component.get() == nullptr; }),
                                     automationControlBindings.end());

    // No null check is needed on the entries here, because the erase above has just removed the
    // empty ones.
    for (auto& b : automationControlBindings)
        if (b->component.get() == &component)
        {
            // The comparison ignores case, so binding an ID again, even in other capitals, changes
            // nothing.
            b->parameterIds.addIfNotAlreadyThere (paramID, false);
            return;
        }

    auto b = std::make_unique<AutomationControlBinding>();
    b->component = &component;
    b->parameterIds.add (paramID);
    automationControlBindings.push_back (std::move (b));
}

// A control holds one callback, so a second call replaces the first, while IDs bound by
// bindAutomationControl stay. The callback runs on every read of the binding, so whatever it
// captures must live as long as the entry can be read.
void KorvaneDelayAudioProcessorEditor::bindAutomationControlDynamic (juce::Component& component, std::function<juce::String()> parameterId)
{
    for (auto& b : automationControlBindings)
        if (b != nullptr && b->component.get() == &component)
        {
            b->dynamicParameterId = std::move (parameterId);
            return;
        }

    auto b = std::make_unique<AutomationControlBinding>();
    b->component = &component;
    b->dynamicParameterId = std::move (parameterId);
    automationControlBindings.push_back (std::move (b));
}

// Works on a copy, so the computed ID is never stored and cannot go stale. It comes last, which
// means the fixed IDs win wherever the first match counts.
juce::StringArray KorvaneDelayAudioProcessorEditor::parameterIdsForBinding (const AutomationControlBinding& binding) const
{
    auto ids = binding.parameterIds;
    if (binding.dynamicParameterId)
    {
        const auto extra = binding.dynamicParameterId();
        if (extra.isNotEmpty() && ! ids.contains (extra, false))
            ids.add (extra);
    }
    return ids;
}

int KorvaneDelayAudioProcessorEditor::parameterIndexForId (const juce::String& id) const
{
    auto* p = services.parameter (id);
    return p != nullptr ? p->getParameterIndex() : -1;
}

// Drops the alpha of the suggestion and swaps plain green for a brighter one; red, blue and yellow
// keep their values. colourRank compares against exactly these results, so the two must be changed
// together.
juce::Colour KorvaneDelayAudioProcessorEditor::normaliseHighlightColour (juce::Colour suggested)
{
    const auto c = suggested.withAlpha ((juce::uint8) 255);
    if (c == juce::Colours::green.withAlpha ((juce::uint8) 255))  return juce::Colour (0xff00ff32);
    if (c == juce::Colours::red.withAlpha ((juce::uint8) 255))    return juce::Colour (0xffff0000);
    if (c == juce::Colours::blue.withAlpha ((juce::uint8) 255))   return juce::Colour (0xff0000ff);
    if (c == juce::Colours::yellow.withAlpha ((juce::uint8) 255)) return juce::Colour (0xffffff00);
    return c;
}

// May be called on another thread: it then posts itself to the message thread, since the highlight
// list and the halos are handled there without a lock.
void KorvaneDelayAudioProcessorEditor::setControlHighlight (ParameterControlHighlightInfo info)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && ! mm->isThisTheMessageThread())
    {
        // The token, not a component pointer, decides: the destructor clears it on the message
        // thread, so a call racing with closing the editor finds it cleared and does nothing.
        auto token = editorAliveToken;
        // The info is captured by value because the caller's copy is gone by the time this runs.
        // The second call arrives on the message thread and passes the check above.
        juce::MessageManager::callAsync ([token, editor = this, info]
        {
            if (token->load())
                editor->setControlHighlight (info);
        });
        return;
    }

    // Removing the parameter's old entry first leaves at most one highlight per parameter; for a
    // message that switches the highlight off, this is all that happens to the list.
    activeAutomationHighlights.erase (std::remove_if (activeAutomationHighlights.begin(), activeAutomationHighlights.end(),
                                                      [&] (const auto& h) { return h.parameterIndex == info.parameterIndex; }),
                                      activeAutomationHighlights.end());
    if (info.isHighlighted && info.parameterIndex >= 0)
        activeAutomationHighlights.push_back ({ info.parameterIndex, normaliseHighlightColour (info.suggestedColour) });
    refreshAutomationControlHighlights();
}

namespace
{
// Decides which colour shows when several parameters of one control are highlighted: yellow over
// red over blue over green, with any other colour last.
int colourRank (juce::Colour c)
{
    switch (c.getARGB())
    {
        case 0xffffff00: return 4;
        case 0xffff0000: return 3;
        case 0xff0000ff: return 2;
        case 0xff00ff32: return 1;
        default:         return 0;
    }
}
} // namespace

// Gives every bound control its strongest highlight, or hides its halo. The chosen pointer refers
// into activeAutomationHighlights, so that list must not change inside the loop.
void KorvaneDelayAudioProcessorEditor::refreshAutomationControlHighlights()
{
    for (auto& binding : automationControlBindings)
    {
        auto* control = binding != nullptr ? binding->component.get() : nullptr;
        if (control == nullptr)
            continue;

        const ActiveAutomationHighlight* chosen = nullptr;
        for (auto& id : parameterIdsForBinding (*binding))
        {
            const int index = parameterIndexForId (id);
            if (index < 0)
                continue;
            // The strict comparison keeps the first match on a tie. With delayMs in green (rank 1)
            // and noteDivision in red (rank 3), the delay knob glows red.
            for (auto& h : activeAutomationHighlights)
                if (h.parameterIndex == index && (chosen == nullptr || colourRank (h.colour) > colourRank (chosen->colour)))
                    chosen = &h;
        }

        if (chosen == nullptr)
        {
            // The halo is hidden, not destroyed, so the next highlight can use it again.
            if (binding->halo != nullptr)
                binding->halo->setVisible (false);
            continue;
        }

        if (binding->halo == nullptr)
            binding->halo = std::make_unique<AutomationHaloOverlay>();
        auto& halo = *binding->halo;
        halo.follow (control);
        halo.colour = chosen->colour;

        // One design pixel of full glow and ten of fade, whatever the GUI size.
        const float s = juce::jmax (0.01f, (float) getWidth() / 1651.0f);
        // At a width of 1651 the radii are 1 and 10 with padding 10; at 826 the outer radius is
        // about 5.003, which rounds up to a padding of 6.
        halo.innerRadius = s;
        halo.outerRadius = 10.0f * s;
        const int r = (int) std::ceil (halo.outerRadius);
        halo.padding = r >= 2 ? r : 1;

        if (auto* parent = control->getParentComponent())
        {
            // The halo has to be a sibling of its control: the bounds below are in the parent's
            // coordinates, and toBehind orders children of one parent.
            if (halo.getParentComponent() != parent)
            {
                halo.setVisible (true);
                parent->addChildComponent (halo);
            }
            const auto cb = control->getBounds();
            const int p = halo.padding;
            // The same box that componentMovedOrResized computes; if the two differed, the halo
            // would jump when the control moves.
            halo.setBounds (cb.getX() - p, cb.getY() - p, juce::jmax (0, cb.getWidth() + 2 * p), juce::jmax (0, cb.getHeight() + 2 * p));
            halo.toBehind (control);
        }
        // The paint test looks only at size and alpha mask, so without this a new colour on an
        // unchanged control would show the old glow.
        halo.cachedGlow = {};
        halo.cacheKey = 0;
        halo.repaint();
        halo.setVisible (true);
    }
}

// Climbs from the given component through its parents to the nearest bound one, so a click on a
// label inside a knob reports the knob's parameter. Returns -1 when nothing on the way is bound or
// no ID resolves.
int KorvaneDelayAudioProcessorEditor::getControlParameterIndex (juce::Component& component)
{
    if (automationControlBindings.empty())
        return -1;

    const AutomationControlBinding* binding = nullptr;
    // The break leaves only the inner loop; the test for a null binding in the outer condition is
    // what stops the climb.
    for (auto* c = &component; c != nullptr && binding == nullptr; c = c->getParentComponent())
        for (auto& b : automationControlBindings)
            if (b != nullptr && b->component.get() == c)
            {
                binding = b.get();
                break;
            }
    if (binding == nullptr)
        return -1;

    // The controls whose parameter depends on the editor's modes report the one they edit now.
    auto* control = binding->component.get();
    const bool musical = services.isMusicalTimeMode (tempo.timeModeMusical);
    // A parameter that does not exist counts as switched off.
    auto alt = [this] (const char* id) { return services.hasParameter (id) && services.rawValue (id) >= 0.5f; };
    juce::String preferred;
    // For the clocked knobs the alt clock inverts the time mode: when both are on or both off the
    // free value is reported (predelayMs), and when just one is on, the division (predelayDiv).
    if (control == &mainKnobs.delayTimeKnob)
        preferred = musical ? ParameterIds::noteDivision : ParameterIds::delayMs;
    else if (control == &mainKnobs.predelayKnob)
        preferred = musical == alt (ParameterIds::predelayAltClock) ? ParameterIds::predelayMs : ParameterIds::predelayDiv;
    else if (control == &effects.modRateKnob)
        preferred = effects.fxSelect1Shown ? ParameterIds::chorusRate : ParameterIds::modRate;
    else if (control == &effects.modDepthKnob)
        preferred = effects.fxSelect1Shown ? ParameterIds::chorusMixPc : ParameterIds::modMixPc;
    else if (control == &effects.tremRateKnob)
        preferred = effects.fxSelect2Shown ? (musical == alt (ParameterIds::vibAltClock) ? ParameterIds::vibRate : ParameterIds::vibDiv)
                                           : (musical == alt (ParameterIds::tremAltClock) ? ParameterIds::tremRate : ParameterIds::tremDiv);
    else if (control == &effects.tremDepthKnob)
        preferred = effects.fxSelect2Shown ? ParameterIds::vibMixPc : ParameterIds::tremMixPc;

    // A preferred ID without a parameter is not an error; the search then goes on through the
    // control's own list.
    if (preferred.isNotEmpty())
        if (const int index = parameterIndexForId (preferred); index >= 0)
            return index;

    for (auto& id : parameterIdsForBinding (*binding))
        if (const int index = parameterIndexForId (id); index >= 0)
            return index;
    return -1;
}
