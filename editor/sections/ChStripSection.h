#pragma once

#include "editor/EditorServices.h"

class KorvaneDelayAudioProcessor;

/** Stands in for the channel-strip panel until it exists: an opaque component that paints the
    strip's background and answers the calls the editor makes. */
class ChStripPanelStandIn : public juce::Component
{
public:
    ChStripPanelStandIn();
    void paint (juce::Graphics&) override;

    void reloadThemeImages();
    void syncFromProcessor() {}

    KorvaneDelayAudioProcessor* processor = nullptr;
    juce::Image backgroundImage;
};

/** The channel strip below the main panel and the button that shows and hides it. */
class ChStripSection
{
public:
    explicit ChStripSection (EditorServices&);

    /** Channel-strip read-out keys, refreshed by the tick in this order. */
    static constexpr const char* kReadoutKeys[] = {
        "CH_GATE_RANGE", "CH_GATE_THRESHOLD", "CH_GATE_RELEASE",
        "CH_EQ_B1_FREQ", "CH_EQ_B1_GAIN", "CH_EQ_B1_Q", "CH_EQ_B2_FREQ", "CH_EQ_B2_GAIN", "CH_EQ_B2_Q",
        "CH_EQ_B3_FREQ", "CH_EQ_B3_GAIN", "CH_EQ_B3_Q", "CH_EQ_B4_FREQ", "CH_EQ_B4_GAIN", "CH_EQ_B4_Q",
        "CH_DEESS_FREQ", "CH_DEESS_AMOUNT", "CH_DEESS_Q" };

    /** The toggle's picture: chosen by theme here, not by the theme maps. */
    static const char* toggleImageFile (int theme) noexcept { return theme == 1 ? "ResetButton_Purple.png" : "Reset_Button.png"; }

    EditorServices& services;

    ChStripPanelStandIn chStripPanel;
    bool chStripVisible = false;
    juce::ImageButton chStripToggleButton;
    juce::Image chStripToggleImage;

    JUCE_DECLARE_NON_COPYABLE (ChStripSection)
};
