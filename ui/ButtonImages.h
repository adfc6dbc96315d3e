#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One image for the normal, over and down states, fitted with proportions kept, no overlays,
    hit-test alpha threshold 0. */
inline void setSingleImage (juce::ImageButton& b, const juce::Image& img)
{
    b.setImages (false, true, true, img, 1.0f, juce::Colours::transparentBlack, img, 1.0f,
                 juce::Colours::transparentBlack, img, 1.0f, juce::Colours::transparentBlack, 0.0f);
}
