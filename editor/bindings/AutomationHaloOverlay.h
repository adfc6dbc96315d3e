#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdint>

/** The soft glow drawn directly behind a control the host highlights. It traces the control's
    opaque outline: full strength out to innerRadius, fading linearly to nothing at outerRadius,
    never over the control's own opaque pixels. The glow is rebuilt only when the control's alpha
    mask or the halo's size changes. It keeps to its control when the control's own panel moves
    or shows it (a matrix knob of a tap the host brings on show), between the editor's refreshes. */
class AutomationHaloOverlay : public juce::Component,
                              private juce::ComponentListener
{
public:
    AutomationHaloOverlay();
    ~AutomationHaloOverlay() override;

    void paint (juce::Graphics&) override;

    /** Sets the control the glow belongs to and follows its moves from now on. */
    void follow (juce::Component* control);

    /** Change-detection hash of an image's alpha bytes (255 for every pixel of an RGB image). */
    static std::uint64_t alphaHash (const juce::Image&);

    /** The glow for a control whose look is `snapshot`: an ARGB image `padding` pixels larger on
        every side, the control's own opaque pixels left transparent. */
    static juce::Image buildGlow (const juce::Image& snapshot, juce::Colour colour,
                                  float innerRadius, float outerRadius, int padding);

    juce::WeakReference<juce::Component> target;
    juce::Colour colour { 0x00000000 };
    juce::Image cachedGlow;
    std::uint64_t cacheKey = 0;
    float innerRadius = 1.0f;
    float outerRadius = 10.0f;
    int padding = 10;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component&) override;

    juce::WeakReference<juce::Component> followed;

    JUCE_DECLARE_NON_COPYABLE (AutomationHaloOverlay)
};
