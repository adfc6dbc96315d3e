#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

/** A read-out label that reports double-clicks instead of opening its own editor. */
class BpmLabel : public juce::Label
{
public:
    BpmLabel() = default;
    ~BpmLabel() override = default;

    void mouseDoubleClick (const juce::MouseEvent&) override;

    std::function<void()> onDoubleClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BpmLabel)
};
