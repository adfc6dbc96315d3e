#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Pressed look of buttons: while the mouse is down the button shrinks to 96.5 % about its centre
// and turns slightly transparent. The listeners keep no state: the bounds before the press live in
// the pressed component's properties, so one shared listener serves any number of buttons.
// Attach with addMouseListener (&listener, false).

namespace kvdpress
{
/** Stores the bounds under the key (unless already stored), shrinks about the centre, alpha 0.98. */
void pressByShrinking (juce::Component&, const juce::Identifier& key);

/** Restores the stored bounds (if any) and removes the entry; alpha 1. */
void restoreBounds (juce::Component&, const juce::Identifier& key);

/** Scales about the centre with a transform, alpha 0.98; stores nothing. */
void pressByTransform (juce::Component&);

/** Identity transform, alpha 1. */
void releaseTransform (juce::Component&);

/** Changes the alpha only when it differs, so a repaint happens only on a real change. */
void setAlphaIfChanged (juce::Component&, float alpha);
} // namespace kvdpress

/** Main window: shrinks; restores on release and on every exit. */
class PressAnimMainUI : public juce::MouseListener
{
public:
    static const juce::Identifier kOrigBoundsID; // "selector_recess_mainui"
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void restoreOrig (juce::Component&);
};

/** Main window, one control: scales with a transform instead of changing bounds. */
class PressAnimNoBounds : public juce::MouseListener
{
public:
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
};

/** Top bar: shrinks; restores on release and on every exit. */
class PressAnim : public juce::MouseListener
{
public:
    static const juce::Identifier kOrigBoundsID; // "valdris_press_orig_bounds"
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void restoreOrig (juce::Component&);
};

namespace kvdui
{
/** Matrix panel: shrinks; restores on release only. */
class PressAnimMatrix : public juce::MouseListener
{
public:
    static const juce::Identifier kOrigBoundsID; // "valdris_press_orig_bounds"
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
};
} // namespace kvdui
