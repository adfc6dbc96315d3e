#include "help/HelpTargets.h"

namespace
{
using Zone = HelpModeOverlay::Zone;
constexpr Zone W = Zone::wholeRect, O = Zone::outerRing, I = Zone::innerCircle;

struct Row { const char* key; const char* label; int x, y, w, h; Zone zone; bool pedalOnly; };

// Main panel and top bar, on the 1651-pixel design canvas. A concentric pair registers its outer
// ring first and its inner knob second over one rectangle. The pedal's knobs and its selectors,
// wave shape and close button answer only while the pedal is shown: closed, they would sit over
// the Epoxy knobs and the meter window and explain the wrong control.
const Row mainRows[] {
    { "VALDRIS_POWER", "Valdris Delay Power Switch", 0, 0, 65, 50, W, false },
    { "UNDO_BUTTON", "Undo", 218, 0, 62, 50, W, false },
    { "REDO_BUTTON", "Redo", 280, 0, 62, 50, W, false },
    { "PREV_PRESET", "Previous Preset", 342, 0, 36, 50, W, false },
    { "NEXT_PRESET", "Next Preset", 378, 0, 36, 50, W, false },
    { "PRESET_DISPLAY", "Latest Preset Display", 414, 7, 816, 36, W, false },
    { "PRESET_MENU", "Preset Menu", 1230, 0, 35, 50, W, false },
    { "SAVE_PRESET", "Save Preset", 1265, 0, 60, 50, W, false },
    { "LOCKS_BUTTON", "Locks", 1325, 0, 60, 50, W, false },
    { "AB_BUTTON", "A/B", 1385, 0, 63, 50, W, false },
    { "AB_DISPLAY", "A/B Status", 1449, 6, 46, 38, W, false },
    { "ANALOG_BUTTON", "Analog", 1496, 0, 75, 50, W, false },
    { "MAIN_MENU", "Main Menu", 1571, 0, 75, 50, W, false },
    { "INPUT_GAIN", "Input Gain", 90, 69, 164, 164, W, false },
    { "OUTPUT_GAIN", "Output Gain", 1396, 69, 164, 164, W, false },
    { "CROSSFEED", "Crossfeed", 95, 289, 158, 158, O, false },
    { "WET_DRY_MIX", "Wet/Dry Mix", 95, 289, 158, 158, I, false },
    { "PREDELAY", "Predelay", 313, 74, 158, 158, O, false },
    { "DELAY_TIME", "Delay Time Intervals", 313, 74, 158, 158, I, false },
    { "PREDELAY_ALT_CLOCK", "Predelay Alt Time", 300, 194, 28, 28, W, false },
    { "PREDELAY_ALT_LED", "Predelay Alt Time LED", 329, 195, 20, 20, W, false },
    { "DECAY", "Decay", 489, 78, 158, 158, W, false },
    { "DECAY_DISPLAY", "Decay Display", 523, 208, 89, 33, W, false },
    { "LPF", "LPF", 1183, 74, 158, 158, O, false },
    { "HPF", "HPF", 1183, 74, 158, 158, I, false },
    { "MOD_RATE", "Mod/Chorus Rate", 1183, 256, 158, 158, O, false },
    { "MOD_DEPTH", "Mod/Chorus Depth", 1183, 256, 158, 158, I, false },
    { "MOD_CHORUS_SELECTOR", "Mod/Chorus Selector", 1372, 310, 75, 42, W, false },
    { "MOD_LED", "Mod Assigned LED", 1458, 341, 32, 32, W, false },
    { "CHORUS_LED", "Chorus Assigned LED", 1458, 285, 32, 32, W, false },
    { "CHORUS_PEDAL", "FX Pedal", 1497, 288, 35, 35, W, false },
    { "CHORUS_PEDAL_SPREAD", "FX Pedal Spread", 916, 149, 66, 66, W, true },
    { "CHORUS_PEDAL_DELAY", "FX Pedal Delay", 1082, 149, 66, 66, W, true },
    { "CHORUS_PEDAL_DEPTH", "FX Pedal Depth", 999, 194, 66, 66, W, true },
    { "TREM_RATE", "Tremolo/Vibrato Rate", 1183, 429, 158, 158, O, false },
    { "TREM_DEPTH", "Tremolo/Vibrato Depth", 1183, 429, 158, 158, I, false },
    { "TREM_VIB_SELECTOR", "Tremolo/Vibrato Selector", 1370, 477, 75, 42, W, false },
    { "TREM_LED", "Tremolo Assigned LED", 1458, 453, 32, 32, W, false },
    { "VIB_LED", "Vibrato Assigned LED", 1458, 510, 32, 32, W, false },
    { "TREM_ALT_CLOCK", "Tremolo Alt Time", 1184, 555, 28, 28, W, false },
    { "TREM_ALT_LED", "Tremolo Alt Time LED", 1209, 556, 20, 20, W, false },
    { "VIB_ALT_CLOCK", "Vibrato Alt Time", 1321, 555, 28, 28, W, false },
    { "VIB_ALT_LED", "Vibrato Alt Time LED", 1297, 556, 20, 20, W, false },
    { "MUSIC_TIME_SELECTOR", "Music Time Selector", 322, 249, 75, 42, W, false },
    { "MUSIC_TIME_LED", "Music Time LED", 408, 254, 32, 32, W, false },
    { "HOST_SYNC_SELECTOR", "Host Sync Selector", 322, 319, 75, 42, W, false },
    { "HOST_SYNC_LED", "Host Sync LED", 408, 324, 32, 32, W, false },
    { "HELP_LED", "HELP! Mode LED", 408, 394, 32, 32, W, false },
    { "DRY_KILL", "Dry Kill", 97, 474, 150, 50, W, false },
    { "WET_KILL", "Wet Kill", 308, 474, 150, 50, W, false },
    { "BPM_KNOB", "Manual BPM", 1527, 454, 39, 39, W, false },
    { "TEMPO_DISPLAY", "Tempo Display", 1311, 381, 259, 66, W, false },
    { "METER_WINDOW", "Multichannel Meter Window", 499, 403, 631, 166, W, false },
    { "METER_RESET", "Meter Reset", 501, 576, 38, 36, W, false },
    { "METER_SOURCE", "Meter Source", 1101, 576, 38, 36, W, false },
    { "METER_INPUT_LED", "Input Meter LED", 623, 577, 33, 33, W, false },
    { "METER_OUTPUT_LED", "Output Meter LED", 738, 578, 32, 32, W, false },
    { "METER_COMP_LED", "Compressor Meter LED", 894, 578, 32, 32, W, false },
    { "METER_LIMITER_LED", "Limiter Meter LED", 1048, 577, 33, 33, W, false },
    { "EPOXY_THRESH", "Epoxy Threshold", 1018, 97, 39, 39, W, false },
    { "EPOXY_MAKEUP", "Epoxy Makeup / Limiter", 1096, 97, 39, 39, W, false },
    { "UMBRELLA_LED", "Umbrella Limiter LED", 1135, 106, 20, 20, W, false },
    { "EPOXY_RATIO", "Epoxy Ratio", 1018, 175, 39, 39, W, false },
    { "EPOXY_LINK", "Epoxy Link", 1096, 175, 39, 39, W, false },
    { "EPOXY_ATTACK", "Epoxy Attack", 1018, 253, 39, 39, W, false },
    { "EPOXY_RELEASE", "Epoxy Release", 1096, 253, 39, 39, W, false },
    { "EPOXY_AUTO_REL_LED", "Epoxy Auto Release LED", 1135, 262, 20, 20, W, false },
    { "EPOXY_SC", "Epoxy Sidechain", 1057, 323, 39, 39, W, false },
    { "EPOXY_SCFILTER_LED", "Epoxy Sidechain Filter LED", 1215, 212, 20, 20, W, false },
    { "DYNAMICS_POWER", "Dynamics Power", 985, 352, 38, 36, W, false },
    { "DYNAMICS_LED", "Dynamics Power LED", 1006, 340, 20, 20, W, false },
    { "PGFD_GROUP_COUNT", "Pendulum Group Count", 475, 253, 39, 39, W, false },
    { "PGFD_GROUP_DISPLAY", "Pendulum Group Display", 525, 258, 86, 31, W, false },
    { "PGFD_GLIDE", "Pendulum Glide", 475, 302, 39, 39, W, false },
    { "FEEDBACK", "Feedback", 475, 351, 39, 39, W, false },
    { "PGFD_PRESET_LED", "Pendulum Preset Select LED", 619, 253, 33, 33, W, false },
    { "PGFD_RETRACE_CYCLE", "PGFD Retrace Cycle", 807, 324, 32, 32, W, false },
    { "PEDAL_FX_CHORUS", "Pedal Chorus Select", 913, 264, 35, 35, W, true },
    { "PEDAL_FX_MOD", "Pedal Mod Select", 948, 264, 35, 35, W, true },
    { "PEDAL_FX_TREMOLO", "Pedal Tremolo Select", 1092, 264, 35, 35, W, true },
    { "PEDAL_FX_VIBRATO", "Pedal Vibrato Select", 1127, 264, 35, 35, W, true },
    { "PEDAL_WAVESHAPE", "Pedal Wave Shape", 994, 133, 74, 52, W, true },
    { "PEDAL_CLOSE", "Pedal Close", 1004, 437, 53, 51, W, true },
    { "LED_CLOUD", "Cloud LED: Left", 721, 92, 32, 32, W, false },
    { "LED_CLOUD", "Cloud LED: Right", 892, 92, 32, 32, W, false },
    { "LED_CLOUD", "Cloud LED: Center", 806, 68, 32, 32, W, false },
    { "LED_CLOUD_LFE", "Cloud LED: LFE", 806, 113, 32, 32, W, false },
    { "LED_CLOUD", "Cloud LED: Left Side", 680, 216, 32, 32, W, false },
    { "LED_CLOUD", "Cloud LED: Right Side", 930, 216, 32, 32, W, false },
    { "LED_CLOUD", "Cloud LED: Left Rear Surround", 721, 347, 32, 32, W, false },
    { "LED_CLOUD", "Cloud LED: Right Rear Surround", 891, 347, 32, 32, W, false },
    { "LED_CLOUD", "Cloud LED: Left Wide", 680, 140, 32, 32, W, false },
    { "LED_CLOUD", "Cloud LED: Right Wide", 931, 140, 32, 32, W, false },
    { "LED_CLOUD", "Cloud LED: Left Top Front", 747, 158, 32, 32, W, false },
    { "LED_CLOUD", "Cloud LED: Right Top Front", 864, 158, 32, 32, W, false },
    { "LED_CLOUD", "Cloud LED: Top Side Left", 747, 220, 32, 32, W, false },
    { "LED_CLOUD", "Cloud LED: Top Side Right", 864, 220, 32, 32, W, false },
    { "LED_CLOUD", "Cloud LED: Top Rear Left", 747, 283, 32, 32, W, false },
    { "LED_CLOUD", "Cloud LED: Top Rear Right", 864, 283, 32, 32, W, false },
    { "CHSTRIP_SHOW_HIDE", "Channelstrip Show/Hide", 112, 565, 38, 36, W, false },
    { "SPRING_BUTTON", "Spring Button", 1507, 531, 75, 75, W, false },
};

// Fixed matrix targets; y is relative to the dock's top.
const Row matrixRows[] {
    { "MATRIX_DELAY_POWER", "Delay Power", 390, 8, 48, 48, W, false },
    { "MATRIX_REPEAT", "Repeat", 118, 42, 100, 100, W, false },
    { "MATRIX_REPEAT_DISPLAY", "Repeat Display", 225, 87, 66, 27, W, false },
    { "MATRIX_TAP_TEMPO", "Tap-Tempo Pad", 1402, 147, 150, 170, W, false },
    { "MATRIX_TAP_COUNT", "Tap Count", 1368, 370, 210, 210, W, false },
    { "MATRIX_TAP_COUNT_DISPLAY", "Tap Count Display", 1415, 594, 116, 50, W, false },
    { "MATRIX_ANALOG_PITCH", "Analog Pitch", 1433, 713, 75, 42, W, false },
    { "MATRIX_ANALOG_PITCH_LED", "Analog Pitch LED", 1519, 719, 32, 32, W, false },
    { "MATRIX_SWELL", "Swell", 1434, 790, 75, 42, W, false },
    { "MATRIX_SWELL_LED", "Swell LED", 1519, 796, 32, 32, W, false },
    { "MATRIX_PITCH_QUALITY", "Pitch Quality Fader", 73, 335, 69, 307, W, false },
    { "MATRIX_RESET_PITCH", "Reset Matrix Pitch", 1045, 25, 35, 35, W, false },
    { "MATRIX_RESET_GAIN", "Reset Matrix Gain", 1084, 25, 35, 35, W, false },
    { "MATRIX_RESET_PAD", "Clear Matrix Pads", 1122, 25, 36, 36, W, false },
};

// Channel strip; y is relative to the strip's top.
const Row stripRows[] {
    { "CHSTRIP_MASTER_POWER", "Channelstrip Master Power", 64, 75, 48, 48, W, false },
    { "CH_GATE_POWER", "Gate Power", 134, 39, 38, 36, W, false },
    { "CH_GATE_POWER_LED", "Gate Power LED", 133, 66, 32, 32, W, false },
    { "CH_GATE_RANGE", "Gate Range", 207, 33, 39, 39, W, false },
    { "CH_GATE_THRESHOLD", "Gate Threshold", 289, 82, 39, 39, W, false },
    { "CH_GATE_RELEASE", "Gate Release", 207, 131, 39, 39, W, false },
    { "CH_GATE_EXPANDER", "Expander/Gate", 136, 129, 35, 35, W, false },
    { "CH_GATE_EXPANDER_LED", "Expander/Gate LED", 133, 158, 32, 32, W, false },
    { "CH_GATE_FAST_ATTACK", "Fast Attack", 281, 137, 35, 35, W, false },
    { "CH_GATE_FAST_ATTACK_LED", "Fast Attack LED", 310, 132, 33, 33, W, false },
    { "CH_GATE_METER", "Gate Meter", 364, 25, 32, 152, W, false },
    { "CH_EQ_POWER", "EQ Power", 568, 25, 38, 36, W, false },
    { "CH_EQ_POWER_LED", "EQ Power LED", 568, 52, 32, 32, W, false },
    { "CH_EQ_B1_FREQ", "EQ Band 1 Frequency", 598, 44, 158, 158, O, false },
    { "CH_EQ_B1_GAIN", "EQ Band 1 Gain", 598, 44, 158, 158, I, false },
    { "CH_EQ_B1_Q", "EQ Band 1 Q", 698, 19, 39, 39, W, false },
    { "CH_EQ_B1_BELL", "EQ Band 1 Bell", 577, 130, 35, 35, W, false },
    { "CH_EQ_B1_BELL_LED", "EQ Band 1 Bell LED", 575, 159, 32, 32, W, false },
    { "CH_EQ_B2_FREQ", "EQ Band 2 Frequency", 756, 2, 158, 158, O, false },
    { "CH_EQ_B2_GAIN", "EQ Band 2 Gain", 756, 2, 158, 158, I, false },
    { "CH_EQ_B2_Q", "EQ Band 2 Q", 856, 146, 39, 39, W, false },
    { "CH_EQ_B3_FREQ", "EQ Band 3 Frequency", 914, 44, 158, 158, O, false },
    { "CH_EQ_B3_GAIN", "EQ Band 3 Gain", 914, 44, 158, 158, I, false },
    { "CH_EQ_B3_Q", "EQ Band 3 Q", 1014, 19, 39, 39, W, false },
    { "CH_EQ_B4_FREQ", "EQ Band 4 Frequency", 1072, 2, 158, 158, O, false },
    { "CH_EQ_B4_GAIN", "EQ Band 4 Gain", 1072, 2, 158, 158, I, false },
    { "CH_EQ_B4_Q", "EQ Band 4 Q", 1172, 146, 39, 39, W, false },
    { "CH_EQ_B4_BELL", "EQ Band 4 Bell", 1222, 130, 35, 35, W, false },
    { "CH_EQ_B4_BELL_LED", "EQ Band 4 Bell LED", 1222, 159, 32, 32, W, false },
    { "CH_DEESS_POWER", "De-Esser Power", 1280, 27, 38, 36, W, false },
    { "CH_DEESS_POWER_LED", "De-Esser Power LED", 1280, 54, 32, 32, W, false },
    { "CH_DEESS_FREQ", "De-Esser Frequency", 1368, 44, 158, 158, O, false },
    { "CH_DEESS_AMOUNT", "De-Esser Amount", 1368, 44, 158, 158, I, false },
    { "CH_DEESS_Q", "De-Esser Q", 1327, 33, 39, 39, W, false },
    { "CH_DEESS_SHELF", "De-Esser Split/Shelf", 1319, 121, 35, 35, W, false },
    { "CH_DEESS_SHELF_LED", "De-Esser Split/Shelf LED", 1316, 150, 32, 32, W, false },
    { "CH_DEESS_METER", "De-Esser Gain Reduction Meter", 1527, 25, 32, 152, W, false },
};

juce::Rectangle<int> scaled (const Row& r, float s, int dy)
{
    return { juce::roundToInt ((float) r.x * s), juce::roundToInt ((float) r.y * s) + dy,
             juce::roundToInt ((float) r.w * s), juce::roundToInt ((float) r.h * s) };
}

juce::String channelLabel (int ch) { return "Channel " + juce::String (ch + 1); }
}

juce::String tapHelpLabel (int t)
{
    return "Tap " + juce::String (t + 1).paddedLeft ('0', 2);
}

std::vector<HelpModeOverlay::Target> buildHelpTargets (const HelpTargetLayout& l)
{
    std::vector<HelpModeOverlay::Target> out;
    const float s = (float) l.width / 1651.0f;
    auto add = [&out] (juce::String key, juce::String label, juce::Rectangle<int> r, Zone z = Zone::wholeRect)
    { out.push_back ({ std::move (key), std::move (label), r, z }); };

    for (auto& r : mainRows)
        if (! r.pedalOnly || l.pedalShown)
            add (r.key, r.label, scaled (r, s, 0), r.zone);

    if (l.dockShown)
    {
        const int dy = l.dockTop;
        for (auto& r : matrixRows)
            add (r.key, r.label, scaled (r, s, dy));

        // The matrix panel's grid, recomputed from the same width and counts the panel uses.
        const int nc = juce::jlimit (1, 16, l.channels), nt = juce::jlimit (1, 24, l.taps);
        const int cell = juce::jmax (1, juce::roundToInt (39.0f * s));
        const int margin = juce::jmax (0, juce::roundToInt (13.0f * s));
        const int aw = juce::jmax (0, l.width - 32);
        const int ah = juce::jmax (0, juce::roundToInt (978.0f * s) - 32);
        const int left = (aw - (nt * cell + 2 * (cell + margin))) / 2;
        const int top = (ah - 2 * (cell + margin) - nc * cell) / 2;
        const int gx = left + cell + margin + 16, gy = top + cell + margin + 16;

        const float k = (float) cell / 39.0f;
        const int knob = juce::roundToInt (39.0f * k), led = juce::roundToInt (20.0f * k);
        const int gap = juce::roundToInt (12.0f * k), disp = juce::roundToInt (35.0f * k);
        const int tagW = juce::roundToInt (82.0f * k), tagH = juce::roundToInt (36.0f * k);
        const int kOff = (cell - knob) / 2, ledOff = (knob - led) / 2;

        for (int ch = 0; ch < nc; ++ch)
            for (int t = 0; t < nt; ++t)
                add ("MATRIX_PAD", tapHelpLabel (t) + " / " + channelLabel (ch) + " Pad",
                     { gx + t * cell, dy + gy + ch * cell, cell, cell });

        for (int t = 0; t < nt; ++t)
        {
            add ("MATRIX_GAIN_KNOB", tapHelpLabel (t) + " Gain", { gx + kOff + t * cell, dy + gy - gap - knob, knob, knob });
            add ("MATRIX_KNOB_LED", tapHelpLabel (t) + " Gain LED",
                 { gx + kOff + t * cell + ledOff, dy + gy - gap - knob - led, led, led });
        }
        for (int ch = 0; ch < nc; ++ch)
        {
            add ("MATRIX_GAIN_KNOB", channelLabel (ch) + " Gain", { gx - gap - knob, dy + gy + kOff + ch * cell, knob, knob });
            add ("MATRIX_KNOB_LED", channelLabel (ch) + " Gain LED",
                 { gx - gap - knob - led, dy + gy + kOff + ch * cell + ledOff, led, led });
        }
        for (int ch = 0; ch < nc; ++ch)
        {
            add ("MATRIX_PITCH_KNOB", channelLabel (ch) + " Pitch",
                 { gx + nt * cell + gap, dy + gy + kOff + ch * cell, knob, knob });
            add ("MATRIX_KNOB_LED", channelLabel (ch) + " Pitch LED",
                 { gx + nt * cell + gap + knob, dy + gy + kOff + ch * cell + ledOff, led, led });
        }
        for (int t = 0; t < nt; ++t)
        {
            add ("MATRIX_PITCH_KNOB", tapHelpLabel (t) + " Pitch",
                 { gx + kOff + t * cell, dy + gy + nc * cell + gap, knob, knob });
            add ("MATRIX_KNOB_LED", tapHelpLabel (t) + " Pitch LED",
                 { gx + kOff + t * cell + ledOff, dy + gy + nc * cell + gap + knob, led, led });
        }
        for (int t = 0; t < nt; ++t)
        {
            const int ledX = gx + kOff + t * cell + ledOff, ledY = gy - gap - knob - led;
            add ("MATRIX_TAP_DISPLAY", tapHelpLabel (t) + " Display",
                 { ledX + led / 2 - disp / 2, dy + ledY - disp, disp, disp });
        }
        for (int ch = 0; ch < nc; ++ch)
            add ("MATRIX_CHANNEL_DISPLAY", channelLabel (ch) + " Nametag",
                 { gx - gap - knob - led - tagW, dy + gy + kOff + ledOff + ch * cell + led / 2 - tagH / 2, tagW, tagH });
    }

    if (l.stripShown)
        for (auto& r : stripRows)
            add (r.key, r.label, scaled (r, s, l.stripTop), r.zone);

    return out;
}
