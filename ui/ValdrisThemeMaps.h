/*
 * Holds one constant list of file-name pairs for each of two themes and no lookup code of its own.
 * A substitution is a single step, and its result must not be looked up again: the dark list swaps
 * Pad_Cyan.png and Pad_Purple.png, so a second pass would turn each back into itself. The orange
 * list is the shorter one and has no pairs for names such as Pad_Cyan.png, so a reader has to cope
 * with a name that is not found.
 */
#pragma once

// Theme substitution tables: a picture requested by its light-theme file name is shown as the
// "to" picture while the theme is in force. The first pair whose "from" matches (ignoring case) wins.
// Shared by the image cache and the artwork generator's contact sheets.

namespace ValdrisThemeMaps
{
// Two plain pointers to string literals, which lets the tables be compile-time constants with
// nothing to free. The relation runs one way only: in the orange list both
// MeterSource_Button_Cyan.png and ResetButton_Gold.png lead to ResetButton_Gold_OrangeDenim.png,
// so a shown picture does not tell which name was requested.
struct Pair
{
    // The whole file name with its extension, to be compared by its characters and not by pointer.
    // No name occurs twice within a table at present; a repeated one would leave the later pair
    // unreachable.
    const char* from;
    // Spelled out in full because no single rule derives it: KillPad.png gains a suffix, while
    // MatrixLEDCyan_Off.png becomes 1_MatrixLEDPurple_Off.png.
    const char* to;
};

// Used while the theme is 1 ("Dark").
constexpr Pair kDarkMap[] = {
    { "MainUI_BG.png", "MainUI_BG_Dark.png" },
    { "MatrixUI_BG.png", "MatrixUI_BG_Dark.png" },
    { "ChStripUI_BG.png", "ChStripUI_BG_Dark.png" },
    { "AnalogDev_Button.png", "AnalogDev_Button_Dark.png" },
    { "KillPad.png", "KillPad_Dark.png" },
    { "MeterSource_Button_Cyan.png", "MeterSource_Button_Green.png" },
    { "Reset_Button.png", "Reset_Button_Dark.png" },
    { "ResetButton_Cyan.png", "ResetButton_Purple.png" },
    { "ResetButton_Gold.png", "ResetButton_Green.png" },
    { "1_OuterKnob_Gold.png", "1_OuterKnob_Green.png" },
    { "2_InnerKnob_Cyan.png", "2_InnerKnob_Purple.png" },
    { "3_KnobCap_STATIC_Cyan.png", "3_KnobCap_STATIC_Purple.png" },
    { "1_OuterKnob_Cyan.png", "1_OuterKnob_Purple.png" },
    { "2_InnerKnob_Gold.png", "2_InnerKnob_Green.png" },
    { "3_KnobCap_STATIC_Gold.png", "3_KnobCap_STATIC_Green.png" },
    { "InputGainKnob_Gold.png", "InputGainKnob_Green.png" },
    { "OutputGainKnob_Cyan.png", "OutputGainKnob_Purple.png" },
    { "1_LED_Off_Cyan.png", "1_LED_Off_Purple.png" },
    { "2_LED_On_Cyan.png", "2_LED_On_Purple.png" },
    { "1_LED_Off_Gold.png", "1_LED_Off_Green.png" },
    { "2_LED_On_Gold.png", "2_LED_On_Green.png" },
    { "1_MeterBar_Off_Cyan.png", "1_MeterBar_Off_Green.png" },
    { "2_MeterBar_On_Cyan.png", "2_MeterBar_On_Green.png" },
    { "MatrixLEDCyan_Off.png", "1_MatrixLEDPurple_Off.png" },
    { "MatrixLEDCyan_On.png", "1_MatrixLEDPurple_On.png" },
    { "MatrixLEDGold_Off.png", "1_MatrixLEDGreen_Off.png" },
    { "MatrixLEDGold_On.png", "1_MatrixLEDGreen_On.png" },
    { "LCD_ChannelName.png", "LCD_ChannelName_Dark.png" },
    { "LCD_TapNumber.png", "LCD_TapNumber_Dark.png" },
    { "PowerCyan_Off.png", "PowerPurple_Off.png" },
    { "PowerCyan_On.png", "PowerPurple_On.png" },
    { "1_KnobSticker_Cyan.png", "1_KnobSticker_Purple.png" },
    { "1_KnobSticker_Gold.png", "1_KnobSticker_Green.png" },
    { "Pad_Base.png", "Pad_Base_Dark.png" },
    { "Pad_Cyan.png", "Pad_Purple.png" },
    { "Pad_Purple.png", "Pad_Cyan.png" },
    { "Pad_Gold.png", "Pad_Green.png" },
    { "TTPad_Action_Cyan.png", "TTPad_Action_Purple.png" },
    { "TTPad_Rest_Cyan.png", "TTPad_Rest_Purple.png" },
    { "Fader_Cyan.png", "Fader_Purple.png" },
    { "RepeatKnob.png", "RepeatKnob_Dark.png" },
};

// Used while the theme is 2 ("Orange Denim").
constexpr Pair kOrangeDenimMap[] = {
    { "MainUI_BG.png", "MainUI_BG_OrangeDenim.png" },
    { "MatrixUI_BG.png", "MatrixUI_BG_OrangeDenim.png" },
    { "ChStripUI_BG.png", "ChStripUI_BG_OrangeDenim.png" },
    { "InputGainKnob_Gold.png", "InputGainKnob_Gold_OrangeDenim.png" },
    { "1_OuterKnob_Gold.png", "1_OuterKnob_Gold_OrangeDenim.png" },
    { "2_InnerKnob_Gold.png", "2_InnerKnob_Gold_OrangeDenim.png" },
    { "3_KnobCap_STATIC_Gold.png", "3_KnobCap_STATIC_Gold_OrangeDenim.png" },
    { "KillPad.png", "KillPad_OrangeDenim.png" },
    { "AnalogDev_Button.png", "AnalogDev_Button_OrangeDenim.png" },
    { "MeterSource_Button_Cyan.png", "ResetButton_Gold_OrangeDenim.png" },
    { "ResetButton_Cyan.png", "ResetButton_Cyan_OrangeDenim.png" },
    { "ResetButton_Gold.png", "ResetButton_Gold_OrangeDenim.png" },
    { "1_KnobSticker_Gold.png", "1_KnobSticker_Gold_OrangeDenim.png" },
    { "LCD_ChannelName.png", "LCD_ChannelName_OrangeDenim.png" },
    { "LCD_TapNumber.png", "LCD_TapNumber_OrangeDenim.png" },
    { "Fader_Cyan.png", "Fader_OrangeDenim.png" },
    { "RepeatKnob.png", "RepeatKnob_OrangeDenim.png" },
    { "TTPad_Action_Cyan.png", "TTPad_Action_OrangeDenim.png" },
    { "TTPad_Rest_Cyan.png", "TTPad_Rest_OrangeDenim.png" },
};
} // namespace ValdrisThemeMaps
