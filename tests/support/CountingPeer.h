#pragma once

// A window peer with no window, for counting what a component asks to repaint: put the component
// in a CountingWindow, add that to the desktop, and read or flush the peer.
#include <juce_gui_basics/juce_gui_basics.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace testing_support
{
/** The software renderer, counting the pictures drawn through more than a whole-pixel move
    (scaled, turned or moved by a fraction of a pixel while being painted). */
struct CountingRenderer : juce::LowLevelGraphicsSoftwareRenderer
{
    CountingRenderer (const juce::Image& image, juce::Point<int> origin, const juce::RectangleList<int>& area)
        : juce::LowLevelGraphicsSoftwareRenderer (image, origin, area) {}

    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
    {
        if (! (t.isOnlyTranslation() && t.getTranslationX() == std::floor (t.getTranslationX())
               && t.getTranslationY() == std::floor (t.getTranslationY())))
            ++scaledImageDraws;
        else if (! getClipBounds().contains (image.getBounds() + juce::Point<int> ((int) t.getTranslationX(), (int) t.getTranslationY())))
            ++pastClipImageDraws;
        juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, t);
    }

    juce::int64 scaledImageDraws = 0;
    /** Pictures copied whole where only a part of them is being repainted. */
    juce::int64 pastClipImageDraws = 0;
};

/** A window peer with no window: it records the areas asked to repaint and paints them into an
    off-screen picture when flushed. */
class CountingPeer : public juce::ComponentPeer
{
public:
    CountingPeer (juce::Component& c, int windowStyle) : juce::ComponentPeer (c, windowStyle) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& b, bool) override
    {
        const bool resizedNow = b.getWidth() != bounds.getWidth() || b.getHeight() != bounds.getHeight();
        bounds = b;
        if (resizedNow)
            pending.add (bounds.withZeroOrigin());
        handleMovedOrResized();
    }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    using juce::ComponentPeer::localToGlobal;
    using juce::ComponentPeer::globalToLocal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void repaint (const juce::Rectangle<int>& area) override
    {
        pending.add (area.getIntersection (bounds.withZeroOrigin()));
        if (trace)
            if (auto* c = getComponent().getComponentAt (area.getCentre()))
                std::printf ("repaint %s %s (%s)\n", area.toString().toRawUTF8(), typeid (*c).name(), c->getName().toRawUTF8());
    }
    bool trace = std::getenv ("EDITOR_BENCH_TRACE") != nullptr;
    void performAnyPendingRepaintsNow() override { flush(); }
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }

    /** The area asked to repaint since the last flush. */
    juce::RectangleList<int> pendingArea() const { return pending; }

    /** Paints what is pending; returns the pixels painted. */
    juce::int64 flush()
    {
        pending.consolidate();
        juce::int64 area = 0;
        for (auto r : pending)
            area += (juce::int64) r.getWidth() * r.getHeight();
        if (area > 0 && bounds.getWidth() > 0 && bounds.getHeight() > 0)
        {
            if (canvas.getWidth() != bounds.getWidth() || canvas.getHeight() != bounds.getHeight())
                canvas = juce::Image (juce::Image::RGB, bounds.getWidth(), bounds.getHeight(), true);
            CountingRenderer context (canvas, {}, pending);
            handlePaint (context);
            scaledImageDraws += context.scaledImageDraws;
            pastClipImageDraws += context.pastClipImageDraws;
        }
        pending.clear();
        painted += area;
        return area;
    }

    /** What the peer has painted so far. */
    const juce::Image& picture() const { return canvas; }

    juce::int64 painted = 0;
    /** Pictures drawn through more than a whole-pixel move since the peer was made. */
    juce::int64 scaledImageDraws = 0;
    /** Pictures copied whole (by whole-pixel moves) over more than the area being repainted. */
    juce::int64 pastClipImageDraws = 0;

private:
    juce::Rectangle<int> bounds;
    juce::RectangleList<int> pending;
    juce::Image canvas;
};

/** The top-level holder of a component (an editor), following its size. */
struct CountingWindow : juce::Component
{
    explicit CountingWindow (juce::Component& e) : editor (e)
    {
        addAndMakeVisible (editor);
        setSize (editor.getWidth(), editor.getHeight());
    }
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new CountingPeer (*this, styleFlags); }
    void childBoundsChanged (juce::Component*) override { setSize (editor.getWidth(), editor.getHeight()); }
    CountingPeer* peer() { return dynamic_cast<CountingPeer*> (getPeer()); }
    juce::Component& editor;
};

} // namespace testing_support
