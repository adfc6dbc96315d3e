#pragma once

#include "editor/EditorServices.h"
#include "editor/KnobBindings.h"
#include "ui/RotatingImageLayer.h"
#include "ui/panels/PgfdPalettes.h"
#include <array>
#include <atomic>
#include <optional>
#include <memory>

namespace editorkit { struct EditorScale; }

/** PGFD controls: the cloud of 16 speaker LEDs with its group palette, the preset LED with its
    palette, the retrace button, the glide and gate-count knobs and the gate-count read-out.
    The section listens to the mouse on the cloud LEDs and the preset LED itself. */
class PgfdSection : private juce::MouseListener
{
public:
    static constexpr int kCloudButtons = 16;   // L R C LFE LS RS LRS RRS LW RW LTF RTF LTM RTM LTR RTR
    static constexpr int kLfeButton = 3;
    static constexpr int kLongPressMs = 260;

    /** Value read-out key of each cloud LED, in button order. */
    static constexpr std::array<const char*, kCloudButtons> kCloudKeys {
        "PGFD_CLOUD_L", "PGFD_CLOUD_R", "PGFD_CLOUD_C", "PGFD_CLOUD_LFE", "PGFD_CLOUD_LS", "PGFD_CLOUD_RS",
        "PGFD_CLOUD_LRS", "PGFD_CLOUD_RRS", "PGFD_CLOUD_LW", "PGFD_CLOUD_RW", "PGFD_CLOUD_LTF", "PGFD_CLOUD_RTF",
        "PGFD_CLOUD_LTM", "PGFD_CLOUD_RTM", "PGFD_CLOUD_LTR", "PGFD_CLOUD_RTR"
    };

    /** Slot of `pgfdGroupLedImages` for group 1..16 (White, Yellow, Blue, Red, Green, Violet, Pink,
        Orange, RoyalBlue, Maize, Pussy, Turquoise, Purple, Lime, Peach, Spearmint). */
    static constexpr std::array<int, 16> kGroupImageSlots { 4, 5, 1, 6, 9, 13, 14, 11, 15, 16, 17, 18, 7, 19, 12, 20 };
    static constexpr int kUnavailableSlot = 2, kNotAssignedSlot = 3;

    explicit PgfdSection (EditorServices&);
    ~PgfdSection() override;

    /** Retrace LED pictures by theme, shown for the parameter's state. */
    void updatePgfdRetraceCycleButton();
    /** "LR", "FB" or "DU" for the gate presets, else the gate-count choice text. */
    void updatePgfdGateCountDisplay();

    //==============================================================================
    // The cloud
    /** Active group count of a gate-count index: 0 for "00" (index 0), else min(i, 15) + 1. */
    static int activeGroupsForIndex (int gateCountIndex) noexcept { return gateCountIndex <= 0 ? 0 : juce::jmin (gateCountIndex, 15) + 1; }
    int activeGroupCount() const;
    int groupOfChannel (int channel) const;
    /** Slot of `pgfdGroupLedImages` an LED shows: unavailable, not assigned / inactive, or the group's colour. */
    static int ledImageSlot (int channel, int group, int activeGroups) noexcept;

    int resolveCloudChannel (int button) const;
    int resolvePgfdCloudChannelForButton (const juce::Component*) const;
    int cloudButtonIndex (const juce::Component*) const;
    juce::String getPgfdCloudHoverTextForChannel (int channel) const;
    juce::String getPgfdCloudHoverOverlayIdForButton (const juce::Component*) const;
    void refreshPgfdCloudAssignmentLeds();
    /** The same with the channel labels the caller has already read (the tick). */
    void refreshPgfdCloudAssignmentLeds (const EditorServices::ChannelLabels&);
    void refreshPgfdCloudHoverOverlay (juce::ImageButton&);
    void registerPgfdCloudHoverOverlays (HoverOverlayManager&);
    void assignPgfdPresetMode (int mode);
    void resetPgfdCloudAssignments();
    void writeGroup (int channel, int group);

    //==============================================================================
    // Knobs, buttons and the tick
    void wire (KnobBindings::ReadoutAccess);
    void registerReadouts (HoverOverlayManager&);
    void positionKnobs();
    void tickRetraceLed();
    void tickPresetButton();
    /** Tooltip and picture of the preset LED for a gate mode (0..3). */
    void showPresetMode (int mode);

    static const char* presetTooltip (int mode) noexcept;
    /** The knob sticker of the PGFD and feedback knobs, chosen by theme. */
    static const char* stickerFile (int theme) noexcept { return theme == 1 ? "1_KnobSticker_Purple.png" : "1_KnobSticker_Cyan.png"; }

    //==============================================================================
    // Press-and-hold on the cloud and the preset LED
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void cloudLongPress (int token);
    void presetLongPress (int token);
    void closeCloudPalette();
    void closePresetPalette();
    void hideReadout (const juce::String& key, bool whateverItShows = false);
    void listenTo (juce::Component&);

    //==============================================================================
    // Adding, layout and theme, called by the editor in its order.
    /** The 16 cloud LEDs, then the hidden group palette. */
    void addCloudTo (juce::Component& parent);
    /** Glide knob, preset LED, retrace button, gate-count knob and its read-out label. */
    void addTo (juce::Component& parent);
    /** The hidden preset palette, then the knobs' and LEDs' handlers; `helpMode` tells whether
        HELP! Mode is on (no read-outs then). */
    void addPresetPaletteTo (juce::Component& parent, KnobBindings::ReadoutAccess, std::function<bool()> helpMode);
    void layout (const editorkit::EditorScale&);
    void reloadTheme();

    EditorServices& services;
    KnobBindings::ReadoutAccess readouts = [] { return (HoverOverlayManager*) nullptr; };
    /** The name the matrix shows for a channel (empty when it has none). */
    std::function<juce::String (int)> channelNameFor;
    std::function<bool()> helpModeActive;

    std::array<juce::Image, 21> pgfdGroupLedImages;
    std::array<juce::ImageButton, kCloudButtons> pgfdCloudButtons;
    std::unique_ptr<PgfdCloudPaletteComponent> pgfdCloudPalette;
    RotatingImageLayer pgfdGlideKnob;
    juce::Image pgfdGlideKnobImage;
    juce::ImageButton pgfdPresetButton;
    std::array<juce::Image, 4> pgfdPresetImages;
    int pgfdPresetModeShown = -1;
    juce::ImageButton pgfdRetraceButton;
    std::array<juce::Image, 2> pgfdRetraceLedImages;   // off, on
    bool pgfdRetraceShown = false;
    std::unique_ptr<PgfdPresetPaletteComponent> pgfdPresetPalette;
    RotatingImageLayer pgfdGateCountKnob;
    juce::Image pgfdGateCountKnobImage;
    juce::Label pgfdGateCountLabel;
    int pgfdGateCountIndexShown = -1;

    bool pgfdCloudPressActive = false;
    bool pgfdCloudPaletteShown = false;
    int pgfdCloudPressChannel = -1;
    juce::Point<int> pgfdCloudPressScreenPosition;
    int pgfdCloudPressToken = 0;
    bool pgfdPresetPressActive = false;
    bool pgfdPresetPaletteShown = false;
    juce::Point<int> pgfdPresetPressScreenPosition;
    int pgfdPresetPressToken = 0;

private:
    /** Everything the cloud LEDs and their tooltips are worked out from. */
    struct CloudInputs
    {
        int channels = 0, lfe = -1, activeGroups = 0;
        std::array<float, 16> groups {};
        std::array<const juce::ImagePixelData*, 21> pictures {};
        bool operator== (const CloudInputs& o) const
        {
            return channels == o.channels && lfe == o.lfe && activeGroups == o.activeGroups && groups == o.groups
                   && pictures == o.pictures;
        }
    };
    /** True when an input changed since the LEDs were last worked out (and remembers it). */
    bool cloudInputsChanged (const EditorServices::ChannelLabels&);

    std::vector<juce::Component*> listenedTo;
    std::optional<CloudInputs> cloudInputsShown;
    juce::uint32 cloudLabelsShown = 0;   // the labels' generation
    std::array<std::atomic<float>*, 16> groupValues {};
    bool groupValuesFound = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PgfdSection)
    JUCE_DECLARE_NON_COPYABLE (PgfdSection)
};
