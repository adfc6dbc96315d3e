#pragma once

// Small helpers every editor section uses: image setting, scaled design rectangles and the two
// shared press-effect listeners of the main window.

#include <juce_gui_basics/juce_gui_basics.h>
#include "ui/ButtonImages.h"
#include "ui/PressEffects.h"
#include "ui/RotatingImageLayer.h"
#include "ui/ValdrisDesign.h"
#include "ui/ValdrisFonts.h"
#include <array>
#include <cmath>
#include <cstddef>

/** Shared press effects of the main window (defined in PluginEditor.cpp). */
extern PressAnimMainUI kPressAnimMainUI;
extern PressAnimNoBounds kPressAnimNoBounds;

namespace editorkit
{
/** Element i of a std::array with an int index (the widgets count with ints). */
template <typename T, std::size_t N>
T& at (std::array<T, N>& a, int i) noexcept { return a[(std::size_t) i]; }

template <typename T, std::size_t N>
const T& at (const std::array<T, N>& a, int i) noexcept { return a[(std::size_t) i]; }

using ::setSingleImage;   // ui/ButtonImages.h

/** The single-image setting, skipped for an empty image (the button keeps what it shows). */
inline void setSingleImageIfValid (juce::ImageButton& b, const juce::Image& img)
{
    if (img.isValid())
        setSingleImage (b, img);
}

/** An image component's picture with a placement; repainted only when something changed. */
inline void setComponentImage (juce::ImageComponent& c, const juce::Image& img, juce::RectanglePlacement placement)
{
    if (c.getImage() == img && c.getImagePlacement().getFlags() == placement.getFlags())
        return;
    c.setImage (img, placement);
    c.repaint();
}

inline void setCentred (juce::ImageComponent& c, const juce::Image& img) { setComponentImage (c, img, juce::RectanglePlacement::centred); }
inline void setStretched (juce::ImageComponent& c, const juce::Image& img) { setComponentImage (c, img, juce::RectanglePlacement::stretchToFit); }

/** An LED from an off/on pair, applied only when both pictures exist. */
inline void setLed (juce::ImageComponent& led, const juce::Image& off, const juce::Image& on, bool lit)
{
    if (off.isValid() && on.isValid())
        setCentred (led, lit ? on : off);
}

/** A knob layer's picture ("layer": also an empty one). */
inline void setLayerImage (RotatingImageLayer& layer, const juce::Image& img)
{
    layer.image = img;
    layer.repaint();
}

/** A knob layer's picture and hit picture, only for a valid picture ("layer+hit"). */
inline void setLayerAndHitImage (RotatingImageLayer& layer, const juce::Image& img)
{
    if (! img.isValid())
        return;
    layer.image = img;
    layer.hitImage = img;
    layer.repaint();
}

/** Controls that only show state take no clicks, neither themselves nor their children. */
inline void clickThrough (juce::Component& c) { c.setInterceptsMouseClicks (false, false); }

/** Design pixels of the 1651-wide canvas to editor pixels. Both roundings multiply in single
    precision: R rounds halves to even, L (lroundf) halves away from zero. */
struct EditorScale
{
    float s = 1.0f;

    static EditorScale forWidth (int width) noexcept
    {
        return { width > 0 ? (float) width / (float) ValdrisDesign::kCanvasWidth : 1.0f };
    }

    int R (int v) const noexcept { return (int) std::nearbyint ((double) ((float) v * s)); }
    int L (int v) const noexcept { return (int) std::lroundf ((float) v * s); }

    juce::Rectangle<int> r (int x, int y, int w, int h) const noexcept { return { R (x), R (y), R (w), R (h) }; }
    juce::Rectangle<int> l (int x, int y, int w, int h) const noexcept { return { L (x), L (y), L (w), L (h) }; }
    juce::Rectangle<int> r (const ValdrisDesign::Rect& d) const noexcept { return r (d.x, d.y, d.w, d.h); }
    juce::Rectangle<int> l (const ValdrisDesign::Rect& d) const noexcept { return l (d.x, d.y, d.w, d.h); }
};

/** A main-window design rectangle by its id in ValdrisDesign::kMainWindow. An unknown id would
    leave its control at 0 x 0: the lookup counts it for the tests and a debug build stops here. */
inline ValdrisDesign::Rect mainRect (const char* id) noexcept
{
    jassert (ValdrisDesign::find (ValdrisDesign::kMainWindow, id) != nullptr);
    return ValdrisDesign::get (ValdrisDesign::kMainWindow, id);
}

/** A control at its main-window rectangle, scaled with R or L rounding (the table says which). */
inline void placeR (juce::Component& c, const EditorScale& sc, const char* id) { c.setBounds (sc.r (mainRect (id))); }
inline void placeL (juce::Component& c, const EditorScale& sc, const char* id) { c.setBounds (sc.l (mainRect (id))); }

/** Buttons whose press effect moves them are reset to no transform at every layout. */
inline void identityTransform (juce::Component& c) { c.setTransform (juce::AffineTransform()); }

/** The timer face at 92 % of the label's height (at least 10), set only when it changes. */
inline void applyReadoutFont (juce::Label& label)
{
    const float height = juce::jmax (0.92f * (float) label.getHeight(), 10.0f);
    auto face = ValdrisFonts::timerTypeface();
    const juce::Font font = face != nullptr ? juce::Font (face).withHeight (height) : juce::Font (height);
    if (label.getFont() != font)
    {
        label.setFont (font);
        label.repaint();
    }
}

//==============================================================================
// Adding to the editor: the order of the add calls is the z-order.
inline void addVisible (juce::Component& parent, juce::Component& child) { parent.addAndMakeVisible (child); }

/** Added visible, then hidden at once: the child exists in the z-order but shows nothing yet. */
inline void addHidden (juce::Component& parent, juce::Component& child)
{
    parent.addAndMakeVisible (child);
    child.setVisible (false);
}

inline void pressEffect (juce::Component& c) { c.addMouseListener (&kPressAnimMainUI, false); }

/** A stacked knob: ring sent to the back, inner knob and cap brought to the front. */
inline void addKnobPairBehind (juce::Component& parent, RotatingImageLayer& ring, juce::Component& inner, juce::Component& cap)
{
    addVisible (parent, ring);
    addVisible (parent, inner);
    addVisible (parent, cap);
    ring.toBack();
    inner.toFront (false);
    cap.toFront (false);
}
} // namespace editorkit
