#pragma once

// Stand-in for the HELP! overlay until that component exists: it takes the place, size and calls
// the editor gives the real one, and draws nothing of its own.

#include <juce_gui_basics/juce_gui_basics.h>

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
