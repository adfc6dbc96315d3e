#pragma once

// Stand-ins for the top bar and the HELP! overlay until those components exist: they take the
// places, sizes and calls the editor gives the real ones, and draw nothing of their own.

#include <juce_gui_basics/juce_gui_basics.h>

class TopBarStandIn : public juce::Component
{
public:
    TopBarStandIn() { setInterceptsMouseClicks (false, false); }

    void setCurrentPresetName (const juce::String& name) { currentPresetName = name.isEmpty() ? juce::String ("Preset") : name; }
    void reloadThemeImages() {}
    /** Tallest natural button height the layout counts (0: no button pictures yet). */
    int tallestButtonHeight() const noexcept { return 0; }

    juce::String currentPresetName;
};

class HelpOverlayStandIn : public juce::Component
{
public:
    HelpOverlayStandIn()
    {
        setInterceptsMouseClicks (true, true);
        setAlwaysOnTop (true);
        setVisible (false);
    }

    bool active = false;
    int hoveredTarget = -1;
    juce::String selectedKey;
};
