#pragma once

#include "editor/EditorServices.h"
#include "ui/panels/ChStripPanel.h"
#include <functional>
#include <memory>

namespace editorkit { struct EditorScale; }

class HoverOverlayManager;

/** The channel strip below the main panel and the button that shows and hides it. */
class ChStripSection
{
public:
    explicit ChStripSection (EditorServices&);

    /** Connects the panel to the processor, binds its 18 knobs in table order and brings it in
        line with the processor. The panel is then bound and synchronised whether shown or not. */
    void wirePanel();

    /** The 18 knob read-outs (shown on hover, typed entry); needs the editor's manager. */
    void registerReadouts (const std::unique_ptr<HoverOverlayManager>& manager);

    //==============================================================================
    // Adding, layout and theme, called by the editor in its order.
    /** The strip's toggle button; a click shows or hides the strip, then `resizeToPanels` runs. */
    void addToggleTo (juce::Component& parent, std::function<void()> resizeToPanels);
    /** The strip panel, wired, shown as `chStripVisible` says. */
    void addTo (juce::Component& parent);
    /** The toggle at its rectangle; the panel across the width at `top`, or zero high when hidden. */
    void layout (const editorkit::EditorScale&, int width, int top);
    void reloadTheme();

    /** Channel-strip read-out keys, refreshed by the tick in this order. */
    static constexpr const char* kReadoutKeys[] = {
        "CH_GATE_RANGE", "CH_GATE_THRESHOLD", "CH_GATE_RELEASE",
        "CH_EQ_B1_FREQ", "CH_EQ_B1_GAIN", "CH_EQ_B1_Q", "CH_EQ_B2_FREQ", "CH_EQ_B2_GAIN", "CH_EQ_B2_Q",
        "CH_EQ_B3_FREQ", "CH_EQ_B3_GAIN", "CH_EQ_B3_Q", "CH_EQ_B4_FREQ", "CH_EQ_B4_GAIN", "CH_EQ_B4_Q",
        "CH_DEESS_FREQ", "CH_DEESS_AMOUNT", "CH_DEESS_Q" };

    /** The toggle's picture: chosen by theme here, not by the theme maps. */
    static const char* toggleImageFile (int theme) noexcept { return theme == 1 ? "ResetButton_Purple.png" : "Reset_Button.png"; }

    EditorServices& services;

    ChStripPanel chStripPanel;
    bool chStripVisible = false;
    juce::ImageButton chStripToggleButton;
    juce::Image chStripToggleImage;

    JUCE_DECLARE_NON_COPYABLE (ChStripSection)
};
