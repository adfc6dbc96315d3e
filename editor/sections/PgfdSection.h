#pragma once

#include "editor/EditorServices.h"
#include "ui/RotatingImageLayer.h"
#include <array>
#include <memory>

/** PGFD controls: the cloud of 16 speaker LEDs with its group palette, the preset LED with its
    palette, the retrace button, the glide and gate-count knobs and the gate-count read-out. */
class PgfdSection
{
public:
    static constexpr int kCloudButtons = 16;   // L R C LFE LS RS LRS RRS LW RW LTF RTF LTM RTM LTR RTR

    explicit PgfdSection (EditorServices&);

    /** Retrace LED pictures by theme, shown for the parameter's state. */
    void updatePgfdRetraceCycleButton();
    /** "LR", "FB" or "DU" for the gate presets, else the gate-count choice text. */
    void updatePgfdGateCountDisplay();
    /** The cloud LEDs' group pictures come with the cloud's channel resolution. */
    void refreshPgfdCloudAssignmentLeds() {}
    void positionKnobs() {}   // installed with the PGFD knob bindings

    void tickRetraceLed();
    void tickPresetButton();
    /** Tooltip and picture of the preset LED for a gate mode (0..3). */
    void showPresetMode (int mode);

    static const char* presetTooltip (int mode) noexcept;
    /** The knob sticker of the PGFD and feedback knobs, chosen by theme. */
    static const char* stickerFile (int theme) noexcept { return theme == 1 ? "1_KnobSticker_Purple.png" : "1_KnobSticker_Cyan.png"; }

    EditorServices& services;

    std::array<juce::Image, 21> pgfdGroupLedImages;
    std::array<juce::ImageButton, kCloudButtons> pgfdCloudButtons;
    std::unique_ptr<juce::Component> pgfdCloudPalette;
    RotatingImageLayer pgfdGlideKnob;
    juce::Image pgfdGlideKnobImage;
    juce::ImageButton pgfdPresetButton;
    std::array<juce::Image, 4> pgfdPresetImages;
    int pgfdPresetModeShown = -1;
    juce::ImageButton pgfdRetraceButton;
    std::array<juce::Image, 2> pgfdRetraceLedImages;   // off, on
    bool pgfdRetraceShown = false;
    std::unique_ptr<juce::Component> pgfdPresetPalette;
    RotatingImageLayer pgfdGateCountKnob;
    juce::Image pgfdGateCountKnobImage;
    juce::Label pgfdGateCountLabel;
    int pgfdGateCountIndexShown = -1;

    JUCE_DECLARE_NON_COPYABLE (PgfdSection)
};
