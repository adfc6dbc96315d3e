/*
 * Turns one editor layout into the list of regions that HELP! Mode answers to. Constant tables tie
 * a card key and badge label to a place on a panel's design canvas, and buildHelpTargets resolves
 * each place through the design tables, scales it to the editor's width and appends it to the
 * result. The matrix panel's pads, knobs, LEDs and tags have no table rows; their rectangles are
 * computed from the channel and tap counts. Nothing is kept between calls, so the list has to be
 * rebuilt when the layout changes. List order matters throughout, because the overlay gives an
 * overlapped point to the target registered last.
 */
#include "help/HelpTargets.h"

namespace
{
namespace D = ValdrisDesign;
using Zone = HelpModeOverlay::Zone;
constexpr Zone W = Zone::wholeRect, O = Zone::outerRing, I = Zone::innerCircle;

// Selects the design table in which a Place's ids are looked up. The value constants stands for no
// table at all: the rectangle is then carried in the Place itself.
enum class From { mainWindow, topBar, matrixPanel, channelStrip, constants };

/** Where a target lies on its panel's design canvas: a design row by its id, or the union of two
    rows of one table, grown by a margin on each side; or a rectangle made from the design's
    constants where the design has no row for it. */
struct Place
{
    // Decides which of the other fields count: with constants, designRect reads fixed and ignores
    // both ids; with a panel, it reads the ids and ignores fixed.
    From from;
    // Null when from is constants. An id has meaning only together with from, since the same id
    // can occur in more than one table.
    const char* id;
    // Null when the place is a single row. Otherwise it names a second row of the same table, and
    // the place is the smallest rectangle that encloses both.
    const char* unionWith;
    D::Rect fixed;
    // Outward margins in design pixels. They are applied before scaling, so they shrink and grow
    // with the editor like the rest of the rectangle.
    int left, top, right, bottom;

    // Returns a changed copy, which lets a table entry chain it onto a row helper. Margins are
    // set, not added up: grown (1).grown (2) leaves a margin of 2, not 3.
    constexpr Place grown (int px) const noexcept { return grown (px, px, px, px); }
    constexpr Place grown (int l, int t, int r, int b) const noexcept
    {
        auto p = *this;
        p.left = l;
        p.top = t;
        p.right = r;
        p.bottom = b;
        return p;
    }
};

// Compile-time lookup used for checking ids. It returns the standard design tables, whereas
// designRect reads the tables its caller hands over.
constexpr D::Table panelTable (From from) noexcept
{
    // There is no default case, so a compiler with switch warnings on can point out a From value
    // added without a table here.
    switch (from)
    {
        case From::mainWindow:   return D::kMainWindow;
        case From::topBar:       return D::kTopBar;
        case From::matrixPanel:  return D::kMatrixPanel;
        case From::channelStrip: return D::kChannelStrip;
        case From::constants:    break;
    }
    // Reached for constants, which gives an empty table.
    return {};
}

// A null id counts as present. That lets rows() run the same check on unionWith when a place has
// no second row.
constexpr bool inTable (From from, const char* id) noexcept
{
    return id == nullptr || D::find (panelTable (from), id) != nullptr;
}

// The target tables below are constexpr, so an id that is not in its table reaches the throw
// while they are compiled and the build stops at that row.
constexpr Place rows (From from, const char* id, const char* unionWith = nullptr)
{
    // Both ids must pass before a Place is made, with zero margins and an empty fixed rectangle.
    // The check is a single conditional expression because a throw that is not reached is allowed
    // in a constant expression.
    return inTable (from, id) && inTable (from, unionWith) ? Place { from, id, unionWith, {}, 0, 0, 0, 0 }
                                                           : throw "design id not in its table";
}

// Each helper from here to stripRow binds one table, so an id is checked against the panel it
// belongs to. The choice matters: "powerButton" exists in both the top bar and the matrix panel,
// and topBarRow and matrixRow resolve it to different rows.
constexpr Place topBarRow (const char* id) { return rows (From::topBar, id); }
constexpr Place mainRow (const char* id) { return rows (From::mainWindow, id); }
constexpr Place mainUnion (const char* a, const char* b) { return rows (From::mainWindow, a, b); }
constexpr Place matrixRow (const char* id) { return rows (From::matrixPanel, id); }
constexpr Place matrixUnion (const char* a, const char* b) { return rows (From::matrixPanel, a, b); }
constexpr Place stripRow (const char* id) { return rows (From::channelStrip, id); }
// Bypasses the id check because there is no id. The rectangle does not follow a changed
// HelpDesignTables either, since it is fixed when this code is compiled.
constexpr Place designed (D::Rect r) noexcept { return { From::constants, nullptr, nullptr, r, 0, 0, 0, 0 }; }

// One table entry. Keys may repeat, as LED_CLOUD does for many cloud LEDs that share a card, while
// the label tells them apart in the badge. The pedalOnly column is read for mainTargets alone; the
// matrix and strip loops do not look at it.
struct Row { const char* key; const char* label; Place place; Zone zone; bool pedalOnly; };

// Main panel and top bar, on the 1651-pixel design canvas. A concentric pair registers its outer
// ring first and its inner knob second over one rectangle. The pedal's knobs and its selectors,
// wave shape and close button answer only while the pedal is shown: closed, they would sit over
// the Epoxy knobs and the meter window and explain the wrong control. Shown, the pedal covers
// those (see kPedalArea).
constexpr Row mainTargets[] {
    { "VALDRIS_POWER", "Valdris Delay Power Switch", topBarRow ("powerButton"), W, false },
    { "UNDO_BUTTON", "Undo", topBarRow ("undoButton"), W, false },
    { "REDO_BUTTON", "Redo", topBarRow ("redoButton"), W, false },
    { "PREV_PRESET", "Previous Preset", topBarRow ("prevPresetButton"), W, false },
    { "NEXT_PRESET", "Next Preset", topBarRow ("nextPresetButton"), W, false },
    { "PRESET_DISPLAY", "Latest Preset Display", topBarRow ("nameDisplay").grown (1), W, false },   // 1 px round the read-out
    { "PRESET_MENU", "Preset Menu", topBarRow ("selectPresetButton"), W, false },
    { "SAVE_PRESET", "Save Preset", topBarRow ("savePresetButton"), W, false },
    { "LOCKS_BUTTON", "Locks", topBarRow ("lockButton"), W, false },
    { "AB_BUTTON", "A/B", topBarRow ("abButton"), W, false },
    { "AB_DISPLAY", "A/B Status", topBarRow ("abLabel").grown (2), W, false },   // 2 px round the read-out
    { "ANALOG_BUTTON", "Analog", topBarRow ("analogButton"), W, false },
    { "MAIN_MENU", "Main Menu", topBarRow ("menuButton"), W, false },
    { "INPUT_GAIN", "Input Gain", mainRow ("inputGainKnob"), W, false },
    { "OUTPUT_GAIN", "Output Gain", mainRow ("outputGainKnob"), W, false },
    { "CROSSFEED", "Crossfeed", mainRow ("crossfeedMixKnob"), O, false },
    { "WET_DRY_MIX", "Wet/Dry Mix", mainRow ("crossfeedMixKnob"), I, false },
    { "PREDELAY", "Predelay", mainRow ("predelayDelayKnob"), O, false },
    { "DELAY_TIME", "Delay Time Intervals", mainRow ("predelayDelayKnob"), I, false },
    { "PREDELAY_ALT_CLOCK", "Predelay Alt Time", mainRow ("altClock.predelay"), W, false },
    { "PREDELAY_ALT_LED", "Predelay Alt Time LED", mainRow ("altClockLed.predelay"), W, false },
    { "DECAY", "Decay", mainRow ("decayKnob"), W, false },
    { "DECAY_DISPLAY", "Decay Display", mainRow ("decayLabel"), W, false },
    { "LPF", "LPF", mainRow ("filterKnob"), O, false },
    { "HPF", "HPF", mainRow ("filterKnob"), I, false },
    { "MOD_RATE", "Mod/Chorus Rate", mainRow ("modKnob"), O, false },
    { "MOD_DEPTH", "Mod/Chorus Depth", mainRow ("modKnob"), I, false },
    { "MOD_CHORUS_SELECTOR", "Mod/Chorus Selector", mainRow ("fxSelect1Button"), W, false },
    { "MOD_LED", "Mod Assigned LED", mainRow ("modLed"), W, false },
    { "CHORUS_LED", "Chorus Assigned LED", mainRow ("chorusLed"), W, false },
    { "CHORUS_PEDAL", "FX Pedal", mainRow ("pedalOpenButton"), W, false },
    { "CHORUS_PEDAL_SPREAD", "FX Pedal Spread", mainRow ("pedalKnob.spread"), W, true },
    { "CHORUS_PEDAL_DELAY", "FX Pedal Delay", mainRow ("pedalKnob.delay"), W, true },
    { "CHORUS_PEDAL_DEPTH", "FX Pedal Depth", mainRow ("pedalKnob.depth"), W, true },
    { "TREM_RATE", "Tremolo/Vibrato Rate", mainRow ("tremKnob"), O, false },
    { "TREM_DEPTH", "Tremolo/Vibrato Depth", mainRow ("tremKnob"), I, false },
    { "TREM_VIB_SELECTOR", "Tremolo/Vibrato Selector", mainRow ("fxSelect2Button"), W, false },
    { "TREM_LED", "Tremolo Assigned LED", mainRow ("tremLed"), W, false },
    { "VIB_LED", "Vibrato Assigned LED", mainRow ("vibLed"), W, false },
    { "TREM_ALT_CLOCK", "Tremolo Alt Time", mainRow ("altClock.tremolo"), W, false },
    { "TREM_ALT_LED", "Tremolo Alt Time LED", mainRow ("altClockLed.tremolo"), W, false },
    { "VIB_ALT_CLOCK", "Vibrato Alt Time", mainRow ("altClock.vibrato"), W, false },
    { "VIB_ALT_LED", "Vibrato Alt Time LED", mainRow ("altClockLed.vibrato"), W, false },
    { "MUSIC_TIME_SELECTOR", "Music Time Selector", mainRow ("timeModeButton"), W, false },
    { "MUSIC_TIME_LED", "Music Time LED", mainRow ("timeModeLed"), W, false },
    { "HOST_SYNC_SELECTOR", "Host Sync Selector", mainRow ("syncToHostButton"), W, false },
    { "HOST_SYNC_LED", "Host Sync LED", mainRow ("syncToHostLed"), W, false },
    { "HELP_LED", "HELP! Mode LED", mainRow ("helpButtonLed"), W, false },
    { "DRY_KILL", "Dry Kill", mainRow ("dryKillButton"), W, false },
    { "WET_KILL", "Wet Kill", mainRow ("wetKillButton"), W, false },
    { "BPM_KNOB", "Manual BPM", mainRow ("bpmKnob"), W, false },
    { "TEMPO_DISPLAY", "Tempo Display", mainRow ("bpmLabel"), W, false },
    { "METER_WINDOW", "Multichannel Meter Window", mainRow ("meterGlass"), W, false },
    { "METER_RESET", "Meter Reset", mainRow ("meterClearButton"), W, false },
    { "METER_SOURCE", "Meter Source", mainRow ("meterSourceButton"), W, false },
    { "METER_INPUT_LED", "Input Meter LED", mainRow ("meterSourceLed.input"), W, false },
    { "METER_OUTPUT_LED", "Output Meter LED", mainRow ("meterSourceLed.output"), W, false },
    { "METER_COMP_LED", "Compressor Meter LED", mainRow ("meterSourceLed.compressor"), W, false },
    { "METER_LIMITER_LED", "Limiter Meter LED", mainRow ("meterSourceLed.limiter"), W, false },
    { "EPOXY_THRESH", "Epoxy Threshold", mainRow ("epoxyKnob.threshold"), W, false },
    { "EPOXY_MAKEUP", "Epoxy Makeup / Limiter", mainRow ("epoxyKnob.makeup"), W, false },
    { "UMBRELLA_LED", "Umbrella Limiter LED", mainRow ("umbrellaLed"), W, false },
    { "EPOXY_RATIO", "Epoxy Ratio", mainRow ("epoxyKnob.ratio"), W, false },
    { "EPOXY_LINK", "Epoxy Link", mainRow ("epoxyKnob.link"), W, false },
    { "EPOXY_ATTACK", "Epoxy Attack", mainRow ("epoxyKnob.attack"), W, false },
    { "EPOXY_RELEASE", "Epoxy Release", mainRow ("epoxyKnob.release"), W, false },
    { "EPOXY_AUTO_REL_LED", "Epoxy Auto Release LED", mainRow ("epoxyAutoReleaseLed"), W, false },
    { "EPOXY_SC", "Epoxy Sidechain", mainRow ("epoxyKnob.sidechain"), W, false },
    { "EPOXY_SCFILTER_LED", "Epoxy Sidechain Filter LED", mainRow ("epoxyScFilterLed"), W, false },
    { "DYNAMICS_POWER", "Dynamics Power", mainRow ("dynPowerButton"), W, false },
    { "DYNAMICS_LED", "Dynamics Power LED", mainRow ("dynPowerLed"), W, false },
    { "PGFD_GROUP_COUNT", "Pendulum Group Count", mainRow ("pgfdGateCountKnob"), W, false },
    { "PGFD_GROUP_DISPLAY", "Pendulum Group Display", mainRow ("pgfdGateCountLabel"), W, false },
    { "PGFD_GLIDE", "Pendulum Glide", mainRow ("pgfdGlideKnob"), W, false },
    { "FEEDBACK", "Feedback", mainRow ("feedbackKnob"), W, false },
    { "PGFD_PRESET_LED", "Pendulum Preset Select LED", mainRow ("pgfdPresetButton"), W, false },
    { "PGFD_RETRACE_CYCLE", "PGFD Retrace Cycle", mainRow ("pgfdRetraceButton"), W, false },
    { "PEDAL_FX_CHORUS", "Pedal Chorus Select", mainRow ("pedalEffectSelector.chorus"), W, true },
    { "PEDAL_FX_MOD", "Pedal Mod Select", mainRow ("pedalEffectSelector.mod"), W, true },
    { "PEDAL_FX_TREMOLO", "Pedal Tremolo Select", mainRow ("pedalEffectSelector.tremolo"), W, true },
    { "PEDAL_FX_VIBRATO", "Pedal Vibrato Select", mainRow ("pedalEffectSelector.vibrato"), W, true },
    // The wave display and the shape button under it answer as one target.
    { "PEDAL_WAVESHAPE", "Pedal Wave Shape", mainUnion ("pedalWaveDisplay", "pedalWaveButton"), W, true },
    { "PEDAL_CLOSE", "Pedal Close", mainRow ("pedalCloseButton"), W, true },
    { "LED_CLOUD", "Cloud LED: Left", mainRow ("pgfdCloud.L"), W, false },
    { "LED_CLOUD", "Cloud LED: Right", mainRow ("pgfdCloud.R"), W, false },
    { "LED_CLOUD", "Cloud LED: Center", mainRow ("pgfdCloud.C"), W, false },
    { "LED_CLOUD_LFE", "Cloud LED: LFE", mainRow ("pgfdCloud.LFE"), W, false },
    { "LED_CLOUD", "Cloud LED: Left Side", mainRow ("pgfdCloud.LS"), W, false },
    { "LED_CLOUD", "Cloud LED: Right Side", mainRow ("pgfdCloud.RS"), W, false },
    { "LED_CLOUD", "Cloud LED: Left Rear Surround", mainRow ("pgfdCloud.LRS"), W, false },
    { "LED_CLOUD", "Cloud LED: Right Rear Surround", mainRow ("pgfdCloud.RRS"), W, false },
    { "LED_CLOUD", "Cloud LED: Left Wide", mainRow ("pgfdCloud.LW"), W, false },
    { "LED_CLOUD", "Cloud LED: Right Wide", mainRow ("pgfdCloud.RW"), W, false },
    { "LED_CLOUD", "Cloud LED: Left Top Front", mainRow ("pgfdCloud.LTF"), W, false },
    { "LED_CLOUD", "Cloud LED: Right Top Front", mainRow ("pgfdCloud.RTF"), W, false },
    { "LED_CLOUD", "Cloud LED: Top Side Left", mainRow ("pgfdCloud.LTM"), W, false },
    { "LED_CLOUD", "Cloud LED: Top Side Right", mainRow ("pgfdCloud.RTM"), W, false },
    { "LED_CLOUD", "Cloud LED: Top Rear Left", mainRow ("pgfdCloud.LTR"), W, false },
    { "LED_CLOUD", "Cloud LED: Top Rear Right", mainRow ("pgfdCloud.RTR"), W, false },
    { "CHSTRIP_SHOW_HIDE", "Channelstrip Show/Hide", mainRow ("chStripToggleButton"), W, false },
    { "SPRING_BUTTON", "Spring Button", mainRow ("matrixDockButton"), W, false },
};

// The pedal's face: shown, it covers the main panel's controls beneath it.
constexpr Place kPedalArea = mainRow ("pedalBackground");

// Fixed matrix targets; y is relative to the dock's top.
constexpr Row matrixTargets[] {
    { "MATRIX_DELAY_POWER", "Delay Power", matrixRow ("powerButton"), W, false },
    { "MATRIX_REPEAT", "Repeat", matrixRow ("repeatKnob"), W, false },
    { "MATRIX_REPEAT_DISPLAY", "Repeat Display", matrixRow ("repeatLabel"), W, false },
    { "MATRIX_TAP_TEMPO", "Tap-Tempo Pad", matrixRow ("tapTempoPad"), W, false },
    { "MATRIX_TAP_COUNT", "Tap Count", matrixRow ("jogWheel"), W, false },
    { "MATRIX_TAP_COUNT_DISPLAY", "Tap Count Display", matrixRow ("tapCountLabel"), W, false },
    { "MATRIX_ANALOG_PITCH", "Analog Pitch", matrixRow ("constTimeSwitch"), W, false },
    { "MATRIX_ANALOG_PITCH_LED", "Analog Pitch LED", matrixRow ("constTimeLed"), W, false },
    { "MATRIX_SWELL", "Swell", matrixRow ("reverseSwitch"), W, false },
    { "MATRIX_SWELL_LED", "Swell LED", matrixRow ("reverseLed"), W, false },
    // The fader's travel: its top stop to its bottom stop, 15 px above and 16 px below.
    { "MATRIX_PITCH_QUALITY", "Pitch Quality Fader", matrixUnion ("pitchQualityFader.HiQ", "pitchQualityFader.LoQ").grown (0, 15, 0, 16), W, false },
    { "MATRIX_RESET_PITCH", "Reset Matrix Pitch", matrixRow ("resetPitchKnobsButton"), W, false },
    { "MATRIX_RESET_GAIN", "Reset Matrix Gain", matrixRow ("resetGainKnobsButton"), W, false },
    { "MATRIX_RESET_PAD", "Clear Matrix Pads", matrixRow ("clearPadsButton"), W, false },
};

// Channel strip; y is relative to the strip's top.
constexpr Row stripTargets[] {
    { "CHSTRIP_MASTER_POWER", "Channelstrip Master Power", stripRow ("masterPowerButton"), W, false },
    { "CH_GATE_POWER", "Gate Power", stripRow ("gatePowerButton"), W, false },
    { "CH_GATE_POWER_LED", "Gate Power LED", stripRow ("gatePowerLed"), W, false },
    { "CH_GATE_RANGE", "Gate Range", stripRow ("gateRangeKnob"), W, false },
    { "CH_GATE_THRESHOLD", "Gate Threshold", stripRow ("gateThresholdKnob"), W, false },
    { "CH_GATE_RELEASE", "Gate Release", stripRow ("gateReleaseKnob"), W, false },
    { "CH_GATE_EXPANDER", "Expander/Gate", stripRow ("expanderButton"), W, false },
    { "CH_GATE_EXPANDER_LED", "Expander/Gate LED", stripRow ("expanderLed"), W, false },
    { "CH_GATE_FAST_ATTACK", "Fast Attack", stripRow ("fastAttackButton"), W, false },
    { "CH_GATE_FAST_ATTACK_LED", "Fast Attack LED", stripRow ("fastAttackLed"), W, false },
    // Each gain-reduction meter answers as one target over its column of elements, which the
    // design places by constants rather than by rows.
    { "CH_GATE_METER", "Gate Meter", designed (D::chStripMeterColumn (D::kGateMeterX)), W, false },
    { "CH_EQ_POWER", "EQ Power", stripRow ("eqPowerButton"), W, false },
    { "CH_EQ_POWER_LED", "EQ Power LED", stripRow ("eqPowerLed"), W, false },
    { "CH_EQ_B1_FREQ", "EQ Band 1 Frequency", stripRow ("eqBand1"), O, false },
    { "CH_EQ_B1_GAIN", "EQ Band 1 Gain", stripRow ("eqBand1"), I, false },
    { "CH_EQ_B1_Q", "EQ Band 1 Q", stripRow ("eqBand1Q"), W, false },
    { "CH_EQ_B1_BELL", "EQ Band 1 Bell", stripRow ("band1BellButton"), W, false },
    { "CH_EQ_B1_BELL_LED", "EQ Band 1 Bell LED", stripRow ("band1BellLed"), W, false },
    { "CH_EQ_B2_FREQ", "EQ Band 2 Frequency", stripRow ("eqBand2"), O, false },
    { "CH_EQ_B2_GAIN", "EQ Band 2 Gain", stripRow ("eqBand2"), I, false },
    { "CH_EQ_B2_Q", "EQ Band 2 Q", stripRow ("eqBand2Q"), W, false },
    { "CH_EQ_B3_FREQ", "EQ Band 3 Frequency", stripRow ("eqBand3"), O, false },
    { "CH_EQ_B3_GAIN", "EQ Band 3 Gain", stripRow ("eqBand3"), I, false },
    { "CH_EQ_B3_Q", "EQ Band 3 Q", stripRow ("eqBand3Q"), W, false },
    { "CH_EQ_B4_FREQ", "EQ Band 4 Frequency", stripRow ("eqBand4"), O, false },
    { "CH_EQ_B4_GAIN", "EQ Band 4 Gain", stripRow ("eqBand4"), I, false },
    { "CH_EQ_B4_Q", "EQ Band 4 Q", stripRow ("eqBand4Q"), W, false },
    { "CH_EQ_B4_BELL", "EQ Band 4 Bell", stripRow ("band4BellButton"), W, false },
    { "CH_EQ_B4_BELL_LED", "EQ Band 4 Bell LED", stripRow ("band4BellLed"), W, false },
    { "CH_DEESS_POWER", "De-Esser Power", stripRow ("deEssPowerButton"), W, false },
    { "CH_DEESS_POWER_LED", "De-Esser Power LED", stripRow ("deEssPowerLed"), W, false },
    { "CH_DEESS_FREQ", "De-Esser Frequency", stripRow ("deEssKnob"), O, false },
    { "CH_DEESS_AMOUNT", "De-Esser Amount", stripRow ("deEssKnob"), I, false },
    { "CH_DEESS_Q", "De-Esser Q", stripRow ("deEssQKnob"), W, false },
    { "CH_DEESS_SHELF", "De-Esser Split/Shelf", stripRow ("deEssSplitButton"), W, false },
    { "CH_DEESS_SHELF_LED", "De-Esser Split/Shelf LED", stripRow ("deEssSplitLed"), W, false },
    { "CH_DEESS_METER", "De-Esser Gain Reduction Meter", designed (D::chStripMeterColumn (D::kDeEssMeterX)), W, false },
};

juce::Rectangle<int> rect (const D::Rect& r) { return { r.x, r.y, r.w, r.h }; }

/** A target's rectangle on the design canvas, read from the tables given. */
juce::Rectangle<int> designRect (const Place& p, const HelpDesignTables& tables)
{
    // Stays empty only until one of the two branches below fills it; the margins are then applied
    // to either kind of place.
    juce::Rectangle<int> r;
    if (p.from == From::constants)
    {
        r = rect (p.fixed);
    }
    else
    {
        // The last arm needs no test of its own: constants was handled above, so channelStrip is
        // the one value left. A new From value would fall into that arm unless it gets a case
        // here.
        const auto table = p.from == From::mainWindow    ? tables.mainWindow
                         : p.from == From::topBar        ? tables.topBar
                         : p.from == From::matrixPanel   ? tables.matrixPanel
                                                         : tables.channelStrip;
        // The ids were checked at compile time against the standard tables. Tables passed by a
        // caller must therefore hold the same ids, because that check does not cover them.
        r = rect (D::get (table, p.id));
        if (p.unionWith != nullptr)
            r = r.getUnion (rect (D::get (table, p.unionWith)));
    }
    // Moving the origin out by the left and top margins means the size must grow by both sides.
    // With a margin of 2, a row at x 100 and width 50 becomes x 98 and width 54. The pitch fader's
    // 15 above and 16 below add 31 to its height.
    return { r.getX() - p.left, r.getY() - p.top, r.getWidth() + p.left + p.right, r.getHeight() + p.top + p.bottom };
}

// Converts design pixels to editor pixels. Position and size are rounded separately: at a scale of
// 0.75, x 101 and width 39 become 76 and 29. The offset dy is added after rounding and is not
// scaled, so it has to be in editor pixels already, as dockTop and stripTop are.
juce::Rectangle<int> scaled (juce::Rectangle<int> r, float s, int dy)
{
    return { juce::roundToInt ((float) r.getX() * s), juce::roundToInt ((float) r.getY() * s) + dy,
             juce::roundToInt ((float) r.getWidth() * s), juce::roundToInt ((float) r.getHeight() * s) };
}

// Takes a 0-based channel and shows it 1-based without padding: 0 gives "Channel 1" and 15 gives
// "Channel 16".
juce::String channelLabel (int ch) { return "Channel " + juce::String (ch + 1); }
}

// Takes a 0-based tap, so 0 gives "Tap 01" and 23 gives "Tap 24". The number is padded to two
// digits, unlike the channel labels.
juce::String tapHelpLabel (int t)
{
    return "Tap " + juce::String (t + 1).paddedLeft ('0', 2);
}

// Appends in a fixed order: main panel and top bar, then the dock if shown, then the channel strip
// if shown. Where regions of two groups overlap, the later group therefore wins. The tables
// argument affects places given by id; the matrix grid and the meter columns do not read it.
std::vector<HelpModeOverlay::Target> buildHelpTargets (const HelpTargetLayout& l, const HelpDesignTables& tables)
{
    std::vector<HelpModeOverlay::Target> out;
    // Width alone sets the scale, and heights use the same factor. At width 1651 it is exactly 1,
    // so design coordinates come out unchanged.
    const float s = (float) l.width / 1651.0f;
    // Captures out by reference and moves the strings into the new target. The zone defaults to
    // wholeRect for the many callers below that register plain rectangles.
    auto add = [&out] (juce::String key, juce::String label, juce::Rectangle<int> r, Zone z = Zone::wholeRect)
    { out.push_back ({ std::move (key), std::move (label), r, z }); };

    // The shown pedal lies over part of the main panel and takes the mouse there: what it covers
    // answers only outside it, so over the pedal only the pedal's own controls answer.
    const auto pedalArea = scaled (designRect (kPedalArea, tables), s, 0);

    for (auto& r : mainTargets)
    {
        // With the pedal closed its controls are left out completely, so the targets beneath them
        // keep the mouse.
        if (r.pedalOnly && ! l.pedalShown)
            continue;

        const auto bounds = scaled (designRect (r.place, tables), s, 0);

        // Registers the rectangle uncut if it belongs to the pedal, if the pedal is closed, or if
        // the two do not touch. Cutting is needed because registration order would not settle it:
        // the pedal's Spread knob comes before the Epoxy knobs in the table, so an uncut Epoxy
        // target would win over it.
        if (r.pedalOnly || ! l.pedalShown || ! bounds.intersects (pedalArea))
        {
            add (r.key, r.label, bounds, r.zone);
            continue;
        }

        // A ring or an inner knob is one shape over its whole rectangle and cannot be cut; the
        // design keeps those clear of the pedal.
        jassert (r.zone == Zone::wholeRect);
        // Subtracting one rectangle from another leaves between zero and four pieces. A target 100
        // wide whose right 40 pixels lie under the pedal leaves one piece 60 wide; a target
        // completely under the pedal leaves none and is not registered. The pieces share key and
        // label, so each opens the same card.
        juce::RectangleList<int> uncovered (bounds);
        uncovered.subtract (pedalArea);
        for (auto& piece : uncovered)
            add (r.key, r.label, piece, r.zone);
    }

    if (l.dockShown)
    {
        // The dock's top edge in editor pixels, added to each y below. The grid arithmetic itself
        // works relative to the dock.
        const int dy = l.dockTop;
        // The zone is not passed on, so these targets take the default wholeRect, which matches
        // the W in each row of this table. A ring and knob pair added to the table would need
        // r.zone here, as the strip loop has it.
        for (auto& r : matrixTargets)
            add (r.key, r.label, scaled (designRect (r.place, tables), s, dy));

        // The matrix panel's grid, recomputed from the same width and counts the panel uses.
        const int nc = juce::jlimit (1, 16, l.channels), nt = juce::jlimit (1, 24, l.taps);
        // The floor of 1 keeps pads from vanishing at very small widths. At width 1651 the cell is
        // 39 pixels and the margin 13.
        const int cell = juce::jmax (1, juce::roundToInt (39.0f * s));
        const int margin = juce::jmax (0, juce::roundToInt (13.0f * s));
        // The 32 taken off here and from the height is 16 on each side; the 16 at the near side is
        // added back in gx and gy.
        const int aw = juce::jmax (0, l.width - 32);
        const int ah = juce::jmax (0, juce::roundToInt (978.0f * s) - 32);
        // Centres a block made of the pad grid plus one cell and one margin on either side. At
        // width 1651 with 24 taps this is (1619 - (936 + 104)) / 2 = 289, the integer division
        // dropping the half. Fewer taps make the block narrower and push it right: 8 taps give
        // 601.
        const int left = (aw - (nt * cell + 2 * (cell + margin))) / 2;
        const int top = (ah - 2 * (cell + margin) - nc * cell) / 2;
        // The top left corner of the first pad, from which everything below is measured. At width
        // 1651 with 24 taps and 16 channels, gx is 289 + 39 + 13 + 16 = 357 and gy is 109 + 39 +
        // 13 + 16 = 177.
        const int gx = left + cell + margin + 16, gy = top + cell + margin + 16;

        // A second scale taken from the rounded cell rather than from the width, so the parts
        // around the grid keep step with the pads. At width 1238 the cell rounds to 29, k is about
        // 0.744, and knob and LED come out at 29 and 15.
        const float k = (float) cell / 39.0f;
        const int knob = juce::roundToInt (39.0f * k), led = juce::roundToInt (20.0f * k);
        const int gap = juce::roundToInt (12.0f * k), disp = juce::roundToInt (35.0f * k);
        const int tagW = juce::roundToInt (82.0f * k), tagH = juce::roundToInt (36.0f * k);
        // Offsets that centre a knob in its cell and an LED on its knob. At full size they are 0
        // and (39 - 20) / 2 = 9.
        const int kOff = (cell - knob) / 2, ledOff = (knob - led) / 2;

        // Taps run across and channels run down. The counts were clamped to 1..24 and 1..16, so
        // there is at least one pad and at most 384. At full size the pad for tap index 3 and
        // channel index 2 starts at x 357 + 117 = 474 and y 177 + 78 = 255 below the dock's top.
        for (int ch = 0; ch < nc; ++ch)
            for (int t = 0; t < nt; ++t)
                add ("MATRIX_PAD", tapHelpLabel (t) + " / " + channelLabel (ch) + " Pad",
                     { gx + t * cell, dy + gy + ch * cell, cell, cell });

        // Above the grid, one gain knob per tap, with its LED stacked directly on top. At full
        // size the knobs start at y 177 - 12 - 39 = 126 and the LEDs at 106.
        for (int t = 0; t < nt; ++t)
        {
            add ("MATRIX_GAIN_KNOB", tapHelpLabel (t) + " Gain", { gx + kOff + t * cell, dy + gy - gap - knob, knob, knob });
            add ("MATRIX_KNOB_LED", tapHelpLabel (t) + " Gain LED",
                 { gx + kOff + t * cell + ledOff, dy + gy - gap - knob - led, led, led });
        }
        // Left of the grid, one gain knob per channel, with the LED on its outer side: x 306 for
        // the knob and 286 for the LED at full size.
        for (int ch = 0; ch < nc; ++ch)
        {
            add ("MATRIX_GAIN_KNOB", channelLabel (ch) + " Gain", { gx - gap - knob, dy + gy + kOff + ch * cell, knob, knob });
            add ("MATRIX_KNOB_LED", channelLabel (ch) + " Gain LED",
                 { gx - gap - knob - led, dy + gy + kOff + ch * cell + ledOff, led, led });
        }
        // Right of the grid, mirroring the gain side: the gap is counted from the last pad's right
        // edge, and the LED again sits outside the knob.
        for (int ch = 0; ch < nc; ++ch)
        {
            add ("MATRIX_PITCH_KNOB", channelLabel (ch) + " Pitch",
                 { gx + nt * cell + gap, dy + gy + kOff + ch * cell, knob, knob });
            add ("MATRIX_KNOB_LED", channelLabel (ch) + " Pitch LED",
                 { gx + nt * cell + gap + knob, dy + gy + kOff + ch * cell + ledOff, led, led });
        }
        // Below the grid, one pitch knob per tap, with the LED beneath it. The start depends on
        // nc, so this row moves up when there are fewer channels.
        for (int t = 0; t < nt; ++t)
        {
            add ("MATRIX_PITCH_KNOB", tapHelpLabel (t) + " Pitch",
                 { gx + kOff + t * cell, dy + gy + nc * cell + gap, knob, knob });
            add ("MATRIX_KNOB_LED", tapHelpLabel (t) + " Pitch LED",
                 { gx + kOff + t * cell + ledOff, dy + gy + nc * cell + gap + knob, led, led });
        }
        for (int t = 0; t < nt; ++t)
        {
            // Recomputes the position of this tap's gain LED, because the display stands on that
            // LED. It must change together with the LED rectangle above.
            const int ledX = gx + kOff + t * cell + ledOff, ledY = gy - gap - knob - led;
            // Centred on the LED across and ending at its top edge. For the first tap at full
            // size, x is 366 + 10 - 17 = 359 and y is 106 - 35 = 71.
            add ("MATRIX_TAP_DISPLAY", tapHelpLabel (t) + " Display",
                 { ledX + led / 2 - disp / 2, dy + ledY - disp, disp, disp });
        }
        // Nametags lie left of the channel gain LEDs and are centred on them vertically. Their
        // right edge meets the LED's left edge, so at full size they run from x 204 to 286.
        for (int ch = 0; ch < nc; ++ch)
            add ("MATRIX_CHANNEL_DISPLAY", channelLabel (ch) + " Nametag",
                 { gx - gap - knob - led - tagW, dy + gy + kOff + ledOff + ch * cell + led / 2 - tagH / 2, tagW, tagH });
    }

    // The zone is passed on here because the EQ bands and the de-esser have concentric knobs,
    // whose ring and inner knob share one rectangle.
    if (l.stripShown)
        for (auto& r : stripTargets)
            add (r.key, r.label, scaled (designRect (r.place, tables), s, l.stripTop), r.zone);

    return out;
}
