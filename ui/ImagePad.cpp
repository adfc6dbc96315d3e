/*
 * Turns the pad's toggle state and flags into one picture, used alike for normal, over and down.
 */
#include "ImagePad.h"

namespace kvdui
{
void ImagePad::buttonStateChanged()
{
    juce::ImageButton::buttonStateChanged();
    chooseImage();
}

void ImagePad::chooseImage()
{
    // Both base pictures must be set, since chosen falls back to them and is dereferenced below.
    if (offImage == nullptr || onImage == nullptr)
        return;

    auto usable = [] (const juce::Image* img) { return img != nullptr && img->isValid(); };
    const juce::Image* chosen = offImage;
    if (getToggleState())
    {
        // First match wins: with reversed, reverseAllowed and hasOffset set but no valid
        // reversedImage, onImage shows, because reverseAllowed rules out both offset pictures.
        if (reversed && usable (reversedImage)) chosen = reversedImage;
        else if (reverseAllowed) chosen = onImage;
        else if (offsetOutOfRange && usable (offsetOutOfRangeImage)) chosen = offsetOutOfRangeImage;
        else if (hasOffset && usable (offsetImage)) chosen = offsetImage;
        else chosen = onImage;
    }

    // Only when the picture changes: setImages repaints, and buttonStateChanged runs on hover too.
    if (getNormalImage().getPixelData() == chosen->getPixelData() && getNormalImage().isValid() == chosen->isValid())
        return;
    setImages (false, true, true, *chosen, 1.0f, juce::Colours::transparentBlack, *chosen, 1.0f,
               juce::Colours::transparentBlack, *chosen, 1.0f, juce::Colours::transparentBlack, 0.0f);
}
} // namespace kvdui
