#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvdui
{
/** One routing pad: an image button whose picture follows its toggle state and four flags. */
class ImagePad : public juce::ImageButton
{
public:
    ImagePad() : juce::ImageButton (juce::String()) {}
    void buttonStateChanged() override;

    /** The picture rule; also for owners that change flags or pointers. */
    void chooseImage();

    const juce::Image* offImage = nullptr;
    const juce::Image* onImage = nullptr;
    const juce::Image* offsetImage = nullptr;
    const juce::Image* offsetOutOfRangeImage = nullptr;
    const juce::Image* reversedImage = nullptr;
    bool hasOffset = false;
    bool offsetOutOfRange = false;
    bool reversed = false;
    bool reverseAllowed = false;
};
} // namespace kvdui
