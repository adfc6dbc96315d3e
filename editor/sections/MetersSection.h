#pragma once

#include "ui/PreparedImageComponent.h"
#include "editor/EditorServices.h"
#include "ui/ValdrisDesign.h"
#include <array>

namespace editorkit { struct EditorScale; }

/** The 16-channel LED meter under its glass, the clear and source buttons, the source LEDs and
    the dynamics power switch with its LED. */
class MetersSection
{
public:
    static constexpr int kChannels = ValdrisDesign::kMeterChannels;
    static constexpr int kLeds = ValdrisDesign::kMeterLedsPerChannel;

    explicit MetersSection (EditorServices&);

    /** Bar picture of LED k: in level mode cyan below 27, gold 27..29, red 30 and 31; every LED
        red while the meters show gain reduction. */
    static int barImageIndexForLed (int k, bool gainReduction = false) noexcept
    {
        return gainReduction ? 2 : (k < 27 ? 0 : (k < 30 ? 1 : 2));
    }
    /** Top lit segment (0..30) of a linear level 0..1, -1 for none. */
    static int segmentIndexForLevel (float x) noexcept;
    /** Segments lit from the top (0..31) for a gain reduction in dB. */
    static int gainReductionSegmentCount (float reductionDb) noexcept;

    /** Gives every LED its bar picture for the current meter mode (so a gain-reduction meter
        keeps its colours through a surface refresh), only when all three pictures exist. */
    void applyMeterBarImages();

    /** Clear, source and dynamics-power clicks. */
    void wireButtons();
    void clearClicked();
    void meterSourceClicked();
    void dynPowerClicked();

    /** Hides a channel's LEDs and starts its state again. */
    void resetChannel (int ch);
    /** Resets the active channels and marks them not ready; the clip flags stay. */
    void clearMetersImmediate();
    void tickTransportStop();
    void tickMeters();
    void tickLevelChannel (int ch);
    void tickGainReductionChannel (int ch);

    void showMeterSourceLeds (int source);
    void tickMeterSourceLeds();
    void showDynPowerLed();
    void tickDynPowerLed();

    //==============================================================================
    // Adding, layout and theme, called by the editor in its order.
    /** The 512 meter LEDs, hidden until the first tick. */
    void addLedsTo (juce::Component& parent);
    /** Clear and dynamics-power buttons, the glass, the source button and its LEDs. */
    void addTo (juce::Component& parent);
    /** The LEDs, the glass brought over them, then the buttons and LEDs. */
    void layout (const editorkit::EditorScale&);
    void reloadTheme();

    EditorServices& services;

    std::array<juce::Image, 3> meterBarImages;     // cyan, gold, red
    std::array<std::array<PreparedImageComponent, kLeds>, kChannels> meterLeds;   // [channel][LED], LED 0 lowest
    PreparedImageComponent meterGlass;
    juce::ImageButton meterClearButton;
    juce::Image meterClearImage;
    juce::ImageButton meterSourceButton;
    juce::Image meterSourceImage;
    std::array<juce::ImageComponent, 4> meterSourceLeds;   // output, Epoxy, Umbrella, input
    std::array<juce::Image, 8> meterSourceLedImages;       // off, on per source
    int meterSourceShown = -1;
    juce::ImageButton dynPowerButton;
    juce::Image dynPowerImage;
    PreparedImageComponent dynPowerLed;
    std::array<juce::Image, 2> dynPowerLedImages;          // off, on
    bool dynPowerShown = true;

    std::array<float, kChannels> meterPeakHoldDb;
    std::array<int, kChannels> meterLastLitCount;
    std::array<int, kChannels> meterLastPeakIndex;
    std::array<bool, kChannels> meterLastClip {};
    std::array<bool, kChannels> meterChannelReady {};
    // An inactive column the tick has cleared (dark until the tick lights it again).
    std::array<bool, kChannels> meterColumnDark {};
    std::array<int, kChannels> meterLastGrStartIndex;
    std::array<float, kChannels> meterSmoothedValue {};
    bool meterGainReductionMode = false;
    std::array<float, kChannels> meterSmoothedLevel {};
    bool lastHostPlaying = false;
    std::array<int, kChannels> meterColumnX;
    int meterBottomY = ValdrisDesign::kMeterBottomY;

    JUCE_DECLARE_NON_COPYABLE (MetersSection)
};
