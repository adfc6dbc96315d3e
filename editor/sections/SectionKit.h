#pragma once

// Small helpers every editor section uses: image setting, scaled design rectangles and the two
// shared press-effect listeners of the main window.

#include <juce_gui_basics/juce_gui_basics.h>
#include "ui/PressEffects.h"
#include "ui/RotatingImageLayer.h"
#include "ui/ValdrisDesign.h"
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

/** One image for the normal, over and down states, fitted with proportions kept, no overlays,
    hit-test alpha threshold 0. */
inline void setSingleImage (juce::ImageButton& b, const juce::Image& img)
{
    b.setImages (false, true, true, img, 1.0f, juce::Colours::transparentBlack, img, 1.0f,
                 juce::Colours::transparentBlack, img, 1.0f, juce::Colours::transparentBlack, 0.0f);
}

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

/** A main-window design rectangle by its id in ValdrisDesign::kMainWindow. */
inline ValdrisDesign::Rect mainRect (const char* id) noexcept { return ValdrisDesign::get (ValdrisDesign::kMainWindow, id); }
} // namespace editorkit
