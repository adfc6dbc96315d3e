/*
 * Passes a double-click on to the owner's callback, if one is set.
 */
#include "BpmLabel.h"

void BpmLabel::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick) onDoubleClick();
}
