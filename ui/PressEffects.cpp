/*
 * Gives pressed buttons a smaller, fainter look by one of two routes. The shrinking listeners
 * change the real bounds, so a press must first leave the old ones in the component's properties,
 * where restoreBounds looks for them. PressAnimNoBounds sets a transform instead and leaves the
 * bounds alone, so its release needs nothing stored.
 */
#include "PressEffects.h"

const juce::Identifier PressAnimMainUI::kOrigBoundsID { "selector_recess_mainui" };
const juce::Identifier PressAnim::kOrigBoundsID { "valdris_press_orig_bounds" };
// Same string as PressAnim's key: on a component with both listeners, the first restore would take
// the entry and the second find none.
const juce::Identifier kvdui::PressAnimMatrix::kOrigBoundsID { "valdris_press_orig_bounds" };

namespace kvdpress
{
void setAlphaIfChanged (juce::Component& c, float alpha)
{
    if (c.getAlpha() != alpha)
        c.setAlpha (alpha);
}

void pressByShrinking (juce::Component& c, const juce::Identifier& key)
{
    auto& props = c.getProperties();
    // A second press before a restore keeps the first entry, because the current bounds are by
    // then the shrunken ones.
    const auto b = c.getBounds();
    if (! props.contains (key))
        props.set (key, b.toString());

    // Whole pixels, offset by integer halves to hold the centre: 200 x 40 at (10, 10) becomes 193
    // x 39 at (14, 11).
    const int w = (int) std::lround (0.965f * (float) b.getWidth());
    const int h = (int) std::lround (0.965f * (float) b.getHeight());
    c.setBounds (b.getX() + b.getWidth() / 2 - w / 2, b.getY() + b.getHeight() / 2 - h / 2, w, h);
    setAlphaIfChanged (c, 0.98f);
}

void restoreBounds (juce::Component& c, const juce::Identifier& key)
{
    auto& props = c.getProperties();
    if (props.contains (key))
    {
        const auto stored = juce::Rectangle<int>::fromString (props[key].toString());
        // Removed so that the next press records the bounds of that moment, not these.
        props.remove (key);
        c.setBounds (stored);
    }
    setAlphaIfChanged (c, 1.0f);
}

void pressByTransform (juce::Component& c)
{
    // getBounds leaves out the transform, so a repeated press does not shrink further.
    const auto b = c.getBounds();
    c.setTransform (juce::AffineTransform::scale (0.965f, 0.965f, (float) b.getX() + 0.5f * (float) b.getWidth(),
                                                  (float) b.getY() + 0.5f * (float) b.getHeight()));
    setAlphaIfChanged (c, 0.98f);
}

void releaseTransform (juce::Component& c)
{
    c.setTransform (juce::AffineTransform());
    setAlphaIfChanged (c, 1.0f);
}
} // namespace kvdpress

namespace
{
bool noButtonDownNow() { return ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown(); }
} // namespace

// ---- PressAnimMainUI ----
void PressAnimMainUI::restoreOrig (juce::Component& c) { kvdpress::restoreBounds (c, kOrigBoundsID); }
void PressAnimMainUI::mouseDown (const juce::MouseEvent& e) { if (e.eventComponent != nullptr) kvdpress::pressByShrinking (*e.eventComponent, kOrigBoundsID); }
void PressAnimMainUI::mouseUp (const juce::MouseEvent& e) { if (e.eventComponent != nullptr) restoreOrig (*e.eventComponent); }
// Restores even with the button held; the later mouseUp finds no entry and leaves the bounds
// alone.
void PressAnimMainUI::mouseExit (const juce::MouseEvent& e) { if (e.eventComponent != nullptr) restoreOrig (*e.eventComponent); }

// ---- PressAnimNoBounds ----
void PressAnimNoBounds::mouseDown (const juce::MouseEvent& e) { if (e.eventComponent != nullptr) kvdpress::pressByTransform (*e.eventComponent); }
void PressAnimNoBounds::mouseUp (const juce::MouseEvent& e) { if (e.eventComponent != nullptr) kvdpress::releaseTransform (*e.eventComponent); }
void PressAnimNoBounds::mouseExit (const juce::MouseEvent& e)
{
    // Leaving with the button held keeps the pressed look until mouseUp, which JUCE still sends to
    // the component where the press began.
    if (e.eventComponent != nullptr && noButtonDownNow())
        kvdpress::releaseTransform (*e.eventComponent);
}

// ---- PressAnim ----
void PressAnim::restoreOrig (juce::Component& c) { kvdpress::restoreBounds (c, kOrigBoundsID); }
void PressAnim::mouseDown (const juce::MouseEvent& e) { if (e.eventComponent != nullptr) kvdpress::pressByShrinking (*e.eventComponent, kOrigBoundsID); }
void PressAnim::mouseUp (const juce::MouseEvent& e) { if (e.eventComponent != nullptr) restoreOrig (*e.eventComponent); }
void PressAnim::mouseExit (const juce::MouseEvent& e) { if (e.eventComponent != nullptr) restoreOrig (*e.eventComponent); }

// ---- kvdui::PressAnimMatrix ----
void kvdui::PressAnimMatrix::mouseDown (const juce::MouseEvent& e) { if (e.eventComponent != nullptr) kvdpress::pressByShrinking (*e.eventComponent, kOrigBoundsID); }
void kvdui::PressAnimMatrix::mouseUp (const juce::MouseEvent& e) { if (e.eventComponent != nullptr) kvdpress::restoreBounds (*e.eventComponent, kOrigBoundsID); }
