// Theme image reload: every picture the editor owns or hands to its widgets is fetched again for
// the current theme (ValdrisAssets applies the theme's rename table), in a fixed order.

#include "editor/PluginEditor.h"
#include "editor/sections/SectionKit.h"
#include "ui/ValdrisAssets.h"
#include "processor/ParameterIds.h"

using editorkit::at;
using editorkit::setCentred;
using editorkit::setLayerAndHitImage;
using editorkit::setLayerImage;
using editorkit::setSingleImage;
using editorkit::setSingleImageIfValid;

namespace
{
juce::Image img (const char* file) { return ValdrisAssets::get (file); }

/** Ring, inner knob and cap of a stacked knob: layer, layer, component. */
void reloadKnobStack (RotatingImageLayer& ring, RotatingImageLayer& inner, juce::ImageComponent& cap,
                      const char* ringFile, const char* innerFile, const char* capFile)
{
    setLayerImage (ring, img (ringFile));
    setLayerImage (inner, img (innerFile));
    setCentred (cap, img (capFile));
}
} // namespace

void KorvaneDelayAudioProcessorEditor::reloadThemeImages()
{
    const int theme = gTheme.load();

    mainBackgroundImage = img ("MainUI_BG.png");                                                        // 1
    matrixBackgroundImage = img ("MatrixUI_BG.png");                                                    // 2
    chStrip.chStripPanel.reloadThemeImages();                                                           // 3
    chStrip.chStripToggleImage = img (ChStripSection::toggleImageFile (theme));                         // 4
    setSingleImageIfValid (chStrip.chStripToggleButton, chStrip.chStripToggleImage);
    meters.meterBarImages = { img ("2_MeterBar_On_Cyan.png"), img ("2_MeterBar_On_Gold.png"), img ("2_MeterBar_On_Red.png") };   // 5
    meters.applyMeterBarImages();

    if (auto in = img ("InputGainKnob_Gold.png"); in.isValid())                                         // 6
        gain.inputGainLookAndFeel.knobImage = in;
    gain.inputGainKnob.repaint();
    if (auto out = img ("OutputGainKnob_Cyan.png"); out.isValid())                                      // 7
        gain.outputGainLookAndFeel.knobImage = out;
    gain.outputGainKnob.repaint();

    reloadKnobStack (mainKnobs.crossfeedKnob, mainKnobs.mixKnob, mainKnobs.mixKnobCap,                  // 8
                     "1_OuterKnob_Gold.png", "2_InnerKnob_Cyan.png", "3_KnobCap_STATIC_Cyan.png");
    reloadKnobStack (mainKnobs.predelayKnob, mainKnobs.delayTimeKnob, mainKnobs.delayKnobCap,           // 9
                     "1_OuterKnob_Gold.png", "2_InnerKnob_Cyan.png", "3_KnobCap_STATIC_Cyan.png");
    setLayerImage (mainKnobs.decayKnob, img ("2_InnerKnob_Cyan.png"));                                  // 10
    setCentred (mainKnobs.decayKnobCap, img ("3_KnobCap_STATIC_Cyan.png"));
    filters.filterKnobImages = { img ("1_OuterKnob_Cyan.png"), img ("2_InnerKnob_Gold.png"), img ("3_KnobCap_STATIC_Gold.png") };   // 11
    setLayerImage (filters.lpfKnob, filters.filterKnobImages[0]);
    setLayerImage (filters.hpfKnob, filters.filterKnobImages[1]);
    setCentred (filters.filterKnobCap, filters.filterKnobImages[2]);

    filters.lpfSlopeButtonImage = img (theme == 1 ? "ResetButton_Green.png" : theme == 2 ? "ResetButton_Cyan_OrangeDenim.png"   // 12
                                                                                         : "MeterSource_Button_Cyan.png");
    for (auto& b : filters.lpfSlopeButtons)
    {
        b.faceImage = filters.lpfSlopeButtonImage;
        setSingleImageIfValid (b, b.faceImage);
    }
    filters.hpfSlopeButtonImage = img (theme == 1 ? "ResetButton_Purple.png" : "ResetButton_Gold.png");   // 13
    for (auto& b : filters.hpfSlopeButtons)
    {
        b.faceImage = filters.hpfSlopeButtonImage;
        setSingleImageIfValid (b, b.faceImage);
    }

    buttons.analogDevImage = img ("AnalogDev_Button.png");                                              // 14
    setSingleImageIfValid (buttons.analogDevButton, buttons.analogDevImage);
    reloadKnobStack (effects.modRateKnob, effects.modDepthKnob, effects.modKnobCap,                     // 15
                     "1_OuterKnob_Cyan.png", "2_InnerKnob_Gold.png", "3_KnobCap_STATIC_Gold.png");

    pedal.pedalImages = { img ("Pedal_BG_Chorus.png"), img ("Pedal_Knob.png"), img ("Stomp_Button.png"), img ("ResetButton_Gold.png") };   // 16
    updatePedalVisuals();
    for (auto& k : pedal.pedalKnobs)                                                                    // 17
        setLayerAndHitImage (k, pedal.pedalImages[1]);
    setSingleImageIfValid (pedal.pedalOpenButton, pedal.pedalImages[3]);                                // 18
    setSingleImageIfValid (pedal.pedalCloseButton, pedal.pedalImages[2]);

    reloadKnobStack (effects.tremRateKnob, effects.tremDepthKnob, effects.tremKnobCap,                  // 19
                     "1_OuterKnob_Cyan.png", "2_InnerKnob_Gold.png", "3_KnobCap_STATIC_Gold.png");
    buttons.killPadImage = img ("KillPad.png");                                                         // 20
    setSingleImageIfValid (buttons.dryKillButton, buttons.killPadImage);
    setSingleImageIfValid (buttons.wetKillButton, buttons.killPadImage);
    buttons.dryKillButton.repaint();
    buttons.wetKillButton.repaint();
    meters.meterSourceImage = img ("MeterSource_Button_Cyan.png");                                      // 21
    setSingleImageIfValid (meters.meterSourceButton, meters.meterSourceImage);
    meters.meterSourceButton.repaint();

    const char* sticker = PgfdSection::stickerFile (theme);                                             // 22
    pgfd.pgfdGlideKnobImage = img (sticker);
    pgfd.pgfdGateCountKnobImage = img (sticker);
    mainKnobs.feedbackKnobImage = img (sticker);
    setLayerAndHitImage (pgfd.pgfdGlideKnob, pgfd.pgfdGlideKnobImage);
    setLayerAndHitImage (pgfd.pgfdGateCountKnob, pgfd.pgfdGateCountKnobImage);
    setLayerAndHitImage (mainKnobs.feedbackKnob, mainKnobs.feedbackKnobImage);

    pgfd.pgfdPresetImages = { img ("2_LED_White_Off.png"), img ("2_LED_White_On.png"), img ("2_LED_On_Gold.png"), img ("2_LED_On_Cyan.png") };   // 23
    pgfd.showPresetMode (juce::jlimit (0, 3, services.choiceIndex (ParameterIds::fbGateMode, 0)));
    pgfd.updatePgfdGateCountDisplay();

    meters.meterClearImage = img ("Reset_Button.png");                                                  // 24
    setSingleImageIfValid (meters.meterClearButton, meters.meterClearImage);
    meters.dynPowerImage = img ("Reset_Button.png");
    setSingleImageIfValid (meters.dynPowerButton, meters.dynPowerImage);

    meters.meterSourceLedImages = { img ("1_LED_Off_Gold.png"), img ("2_LED_On_Gold.png"), img ("1_LED_Off_Cyan.png"), img ("2_LED_On_Cyan.png"),   // 25
                                    img ("1_LED_Red_Off.png"), img ("2_LED_Red_On.png"), img ("2_LED_White_Off.png"), img ("2_LED_White_On.png") };
    meters.showMeterSourceLeds (services.meterSource());
    for (auto& led : meters.meterSourceLeds)
        led.repaint();

    dynamics.epoxyKnobImage = img ("1_KnobSticker_Gold.png");                                           // 26
    if (dynamics.epoxyKnobImage.isValid())
    {
        for (auto& k : dynamics.epoxyKnobs)
            setLayerImage (k, dynamics.epoxyKnobImage);
        tempo.bpmKnobImage = dynamics.epoxyKnobImage;
        setLayerAndHitImage (tempo.bpmKnob, tempo.bpmKnobImage);
    }

    const char* groupLedFiles[13] = { "1_LED_Off_Cyan.png", "2_LED_Blue_On.png", "2_LED_Charcoal_Off.png", "2_LED_White_Off.png",   // 27
                                      "2_LED_White_On.png", "2_LED_Yellow_On.png", "2_LED_Red_On.png",
                                      theme == 1 ? "2_LED_On_Purple.png" : "2_LED_Purple2_On.png", "2_LED_On_Purple.png",
                                      theme == 1 ? "2_LED_On_Green.png" : "2_LED_Green2_On.png", "2_LED_On_Green.png",
                                      "2_LED_Orange_On.png", "2_LED_Peach_On.png" };
    for (int i = 0; i < 13; ++i)
        at (pgfd.pgfdGroupLedImages, i) = img (groupLedFiles[i]);
    pgfd.refreshPgfdCloudAssignmentLeds();

    tempo.syncToHostImages = { img ("SelectorButton.png"), img ("1_LED_Off_Gold.png"), img ("2_LED_On_Gold.png") };   // 28
    tempo.showSyncLed();
    tempo.timeModeImages = { img ("SelectorButton.png"), img ("1_LED_Off_Gold.png"), img ("2_LED_On_Gold.png") };     // 29
    if (services.hasParameter (ParameterIds::timeMode))
        tempo.timeModeMusical = (int) services.rawValue (ParameterIds::timeMode) == 1;
    tempo.timeModeLedMusical = tempo.timeModeMusical;
    tempo.showTimeModeLed();
    buttons.helpButtonImages = { img ("SelectorButton.png"), img ("Exit_SelectorButton.png"), img ("1_LED_Off_Gold.png"), img ("2_LED_On_Gold.png") };   // 30
    updateHelpButtonImage();
    effects.fxSelect1Images = { img ("SelectorButton.png"), img ("1_LED_Off_Cyan.png"), img ("2_LED_On_Cyan.png"),   // 31, 32
                                img ("1_LED_Off_Gold.png"), img ("2_LED_On_Gold.png") };
    effects.fxSelect2Images = effects.fxSelect1Images;
    effects.showEffectSelectorLeds();
    reloadAltClockImages();                                                                             // 33
    meters.dynPowerLedImages = { img ("MatrixLEDCyan_Off.png"), img ("MatrixLEDCyan_On.png") };         // 34
    meters.showDynPowerLed();
    dynamics.epoxyAutoReleaseLedImages = { img ("MatrixLEDGold_Off.png"), img ("MatrixLEDGold_On.png") };   // 35
    dynamics.epoxyScFilterLedImages = { img ("MatrixLEDGold_Off.png"), img ("MatrixLEDGold_On.png") };
    dynamics.umbrellaLedImages = { img ("MatrixLEDRed_Off.png"), img ("MatrixLEDRed_On.png") };
    dynamics.showLeds();
    topBar.reloadThemeImages();                                                                         // 36
    matrix.reloadDockThemeImages();                                                                     // 37

    repaint();                                                                                          // 38
    for (auto* c : getChildren())
        c->repaint();
}

void KorvaneDelayAudioProcessorEditor::reloadAltClockImages()
{
    const bool dark = gTheme.load() == 1;
    effects.altClockButtonImages = { img (dark ? "ResetButton_Green.png" : "ResetButton_Gold.png"),
                                     img (dark ? "ResetButton_Purple.png" : "ResetButton_Cyan.png"),
                                     img (dark ? "ResetButton_Green.png" : "ResetButton_Gold.png") };
    effects.altClockLedImages = { img (dark ? "1_MatrixLEDGreen_Off.png" : "MatrixLEDGold_Off.png"),
                                  img (dark ? "1_MatrixLEDGreen_On.png" : "MatrixLEDGold_On.png"),
                                  img (dark ? "1_MatrixLEDPurple_Off.png" : "MatrixLEDCyan_Off.png"),
                                  img (dark ? "1_MatrixLEDPurple_On.png" : "MatrixLEDCyan_On.png"),
                                  img (dark ? "1_MatrixLEDGreen_Off.png" : "MatrixLEDGold_Off.png"),
                                  img (dark ? "1_MatrixLEDGreen_On.png" : "MatrixLEDGold_On.png") };
    for (int i = 0; i < 3; ++i)
    {
        auto& b = at (effects.altClockButtons, i);
        b.faceImage = at (effects.altClockButtonImages, i);
        setSingleImageIfValid (b, b.faceImage);
    }
    updateAltClockUiVisuals();
}
