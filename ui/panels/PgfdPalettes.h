#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <array>

/*  The two press-and-hold palettes of the PGFD section: 16 group swatches and "NA" for a cloud
    LED, four gate-mode swatches for the preset LED. They only paint and hit-test; the editor's
    PGFD section opens, tracks and closes them.
*/
namespace PgfdPalettes
{
struct Swatch { int x, y, w, h; };

constexpr int kCloudWidth = 188, kCloudHeight = 76;
constexpr int kPresetWidth = 136, kPresetHeight = 42;

/** Swatch of group 1..16; group 0 is the "NA" swatch in the eighth place of the second row. */
constexpr Swatch groupSwatch (int group) noexcept
{
    return group == 0 ? Swatch { 146, 40, 16, 30 }
                      : (group <= 9 ? Swatch { 6 + 20 * (group - 1), 6, 16, 30 } : Swatch { 6 + 20 * (group - 10), 40, 16, 30 });
}

constexpr Swatch presetSwatch (int mode) noexcept { return { 6 + 32 * mode, 6, 28, 30 }; }

/** Group swatch colours, group 1 first (the cloud LEDs use the same order of colours). */
constexpr std::array<juce::uint32, 16> kGroupColours { 0xFFFFFFFF, 0xFFFFFF00, 0xFF00BBF8, 0xFFFF0000, 0xFF00FF24, 0xFF480070,
                                                      0xFFFF00AE, 0xFFFF6C00, 0xFF0D00FF, 0xFFFFBD00, 0xFFFF89FF, 0xFF00F9FF,
                                                      0xFF6900FF, 0xFFB4FF43, 0xFFFFCD64, 0xFF00FB92 };
constexpr juce::uint32 kNaColour = 0xFF828282;

struct PresetSwatchStyle { const char* label; juce::uint32 colour; juce::uint32 text; };
constexpr std::array<PresetSwatchStyle, 4> kPresetStyles { { { "C", 0xFF828282, 0xFFFFFFFF },
                                                             { "LR", 0xFFFFFFFF, 0xFF000000 },
                                                             { "FB", 0xFFFFFF00, 0xFF000000 },
                                                             { "DU", 0xFF0D49FF, 0xFFFFFFFF } } };

/** Black numbers on light swatches, white on dark ones (perceived luminance above 0.62). */
bool numberIsBlack (juce::Colour swatch) noexcept;

/** 1..activeGroups for a group swatch, 0 for "NA", -1 for nothing; groups above the active count
    are never hit. */
int groupAt (int x, int y, int activeGroups) noexcept;
/** 0..3 for a preset swatch, -1 for nothing (the gaps between swatches included). */
int presetAt (int x, int y) noexcept;
} // namespace PgfdPalettes

class PgfdCloudPaletteComponent : public juce::Component
{
public:
    PgfdCloudPaletteComponent() { setSize (PgfdPalettes::kCloudWidth, PgfdPalettes::kCloudHeight); }
    ~PgfdCloudPaletteComponent() override = default;
    void paint (juce::Graphics&) override;

    /** Sets the hovered swatch; repaints only when it changed. */
    void setHoveredGroup (int group);

    int activeGroupCount = 8;
    int hoveredGroup = -1;
};

class PgfdPresetPaletteComponent : public juce::Component
{
public:
    PgfdPresetPaletteComponent() { setSize (PgfdPalettes::kPresetWidth, PgfdPalettes::kPresetHeight); }
    ~PgfdPresetPaletteComponent() override = default;
    void paint (juce::Graphics&) override;

    void setHoveredMode (int mode);

    int hoveredMode = -1;
};
