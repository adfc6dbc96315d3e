#pragma once

// Design rectangles of the editor's panels, in design pixels of the 1651-pixel-wide canvas.
// The layout code places the controls from these tables and the artwork generator prints every
// caption, scale and read-out window around the same rectangles, so a control and its printing
// cannot drift apart. Plain data only: the generator includes this without the plug-in.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace ValdrisDesign
{
struct Rect
{
    const char* id;
    int x, y, w, h;

    constexpr int right() const noexcept { return x + w; }
    constexpr int bottom() const noexcept { return y + h; }
    constexpr float centreX() const noexcept { return (float) x + (float) w * 0.5f; }
    constexpr float centreY() const noexcept { return (float) y + (float) h * 0.5f; }
};

constexpr int kCanvasWidth = 1651;
constexpr int kMainPanelHeight = 630;
constexpr int kMatrixPanelHeight = 978;
constexpr int kChannelStripHeight = 205;
constexpr int kTopBarHeight = 50;   // tallest top-bar button picture

// ---- Main window (editor children; rectangles as the editor lays them out) ----
constexpr Rect kMainWindow[] = {
    { "pgfdCloud.L",     721,  92,  32,  32 },
    { "pgfdCloud.R",     892,  92,  32,  32 },
    { "pgfdCloud.C",     806,  68,  32,  32 },
    { "pgfdCloud.LFE",   806, 113,  32,  32 },
    { "pgfdCloud.LS",    680, 216,  32,  32 },
    { "pgfdCloud.RS",    930, 216,  32,  32 },
    { "pgfdCloud.LRS",   721, 347,  32,  32 },
    { "pgfdCloud.RRS",   891, 347,  32,  32 },
    { "pgfdCloud.LW",    680, 140,  32,  32 },
    { "pgfdCloud.RW",    931, 140,  32,  32 },
    { "pgfdCloud.LTF",   747, 158,  32,  32 },
    { "pgfdCloud.RTF",   864, 158,  32,  32 },
    { "pgfdCloud.LTM",   747, 220,  32,  32 },
    { "pgfdCloud.RTM",   864, 220,  32,  32 },
    { "pgfdCloud.LTR",   747, 283,  32,  32 },
    { "pgfdCloud.RTR",   864, 283,  32,  32 },
    { "inputGainKnob",    90,  69, 164, 164 },
    { "outputGainKnob", 1396,  69, 164, 164 },
    { "pgfdGateCountKnob", 475, 253, 39, 39 },
    { "pgfdGateCountLabel", 525, 258, 86, 31 },
    { "pgfdGlideKnob",   475, 302,  39,  39 },
    { "feedbackKnob",    475, 351,  39,  39 },
    { "pgfdPresetButton", 619, 253, 33,  33 },
    { "pgfdRetraceButton", 807, 324, 32, 32 },
    { "meterClearButton", 501, 576,  38,  36 },
    { "chStripToggleButton", 112, 565, 38, 36 },
    { "meterGlass",      499, 403, 631, 166 },
    { "meterSourceButton", 1101, 576, 38, 36 },
    { "meterSourceLed.output", 738, 578, 32, 32 },
    { "meterSourceLed.compressor", 894, 578, 32, 32 },
    { "meterSourceLed.limiter", 1048, 577, 33, 33 },
    { "meterSourceLed.input", 623, 577, 33, 33 },
    { "dynPowerButton",  985, 352,  38,  36 },
    { "dynPowerLed",    1006, 340,  20,  20 },
    { "epoxyKnob.threshold", 1018, 97, 39, 39 },
    { "epoxyKnob.makeup", 1096,  97,  39,  39 },
    { "umbrellaLed",    1135, 106,  20,  20 },
    { "epoxyKnob.ratio", 1018, 175,  39,  39 },
    { "epoxyKnob.link",  1096, 175,  39,  39 },
    { "epoxyScFilterLed", 1215, 212, 20,  20 },
    { "epoxyKnob.attack", 1018, 253,  39,  39 },
    { "epoxyKnob.release", 1096, 253, 39,  39 },
    { "epoxyAutoReleaseLed", 1135, 262, 20, 20 },
    { "epoxyKnob.sidechain", 1057, 323, 39, 39 },
    { "analogDevButton", 306, 550, 150,  50 },
    { "crossfeedMixKnob",  95, 289, 158, 158 },
    { "predelayDelayKnob", 313, 74, 158, 158 },
    { "decayKnob",       489,  78, 158, 158 },
    { "decayLabel",      523, 208,  89,  33 },
    { "filterKnob",     1183,  74, 158, 158 },
    { "modKnob",        1183, 256, 158, 158 },
    { "tremKnob",       1183, 429, 158, 158 },
    { "timeModeButton",  322, 249,  75,  42 },
    { "timeModeLed",     408, 254,  32,  32 },
    { "bpmKnob",        1527, 454,  39,  39 },
    { "bpmLabel",       1311, 381, 259,  66 },
    { "syncToHostButton", 322, 319, 75,  42 },
    { "syncToHostLed",   408, 324,  32,  32 },
    { "helpButton",      322, 389,  75,  42 },
    { "helpButtonLed",   408, 394,  32,  32 },
    { "dryKillButton",    97, 474, 150,  50 },
    { "wetKillButton",   308, 474, 150,  50 },
    { "matrixDockButton", 1507, 531, 75,  75 },
    { "fxSelect1Button", 1372, 310,  75,  42 },
    { "chorusLed",      1458, 285,  32,  32 },
    { "modLed",         1458, 341,  32,  32 },
    { "pedalBackground", 884,  47, 296, 471 },
    { "pedalKnob.spread", 916, 149,  66,  66 },
    { "pedalKnob.delay", 1082, 149,  66,  66 },
    { "pedalKnob.depth",  999, 194,  66,  66 },
    { "pedalCloseButton", 1004, 437, 53,  51 },
    { "pedalOpenButton", 1497, 288,  35,  35 },
    { "pedalWaveDisplay", 994, 133,  74,  31 },
    { "pedalEffectSelector.chorus",  913, 264, 35, 35 },
    { "pedalEffectSelector.mod",     948, 264, 35, 35 },
    { "pedalEffectSelector.tremolo", 1092, 264, 35, 35 },
    { "pedalEffectSelector.vibrato", 1127, 264, 35, 35 },
    { "pedalWaveButton", 1043, 167,  20,  18 },
    { "fxSelect2Button", 1370, 477,  75,  42 },
    { "tremLed",        1458, 453,  32,  32 },
    { "vibLed",         1458, 510,  32,  32 },
    { "altClock.predelay", 300, 194, 28,  28 },
    { "altClockLed.predelay", 329, 195, 20, 20 },
    { "altClock.tremolo", 1184, 555, 28,  28 },
    { "altClockLed.tremolo", 1209, 556, 20, 20 },
    { "altClock.vibrato", 1321, 555, 28,  28 },
    { "altClockLed.vibrato", 1297, 556, 20, 20 },
};

// Slope selectors: element i (0 = top, 6 dB per octave) of each column, normal rectangle.
constexpr int kSlopeSelectorCount = 5;
constexpr Rect hpfSlopeSelector (int i) noexcept { return { "hpfSlope", 1339, 92 + 24 * i, 24, 24 }; }
constexpr Rect lpfSlopeSelector (int i) noexcept { return { "lpfSlope", 1381, 92 + 24 * i, 24, 24 }; }
constexpr Rect hpfSlopeSelectorPressed (int i) noexcept { return { "hpfSlope", 1342, 95 + 24 * i, 16, 16 }; }
constexpr Rect lpfSlopeSelectorPressed (int i) noexcept { return { "lpfSlope", 1384, 95 + 24 * i, 16, 16 }; }

// Meter LEDs: channel column x = 503 + 39 * channel, LED k (0 lowest) at y = 562 - 5 * k, 36 x 5.
constexpr int kMeterChannels = 16;
constexpr int kMeterLedsPerChannel = 32;
constexpr int meterColumnX (int channel) noexcept { return 503 + 39 * channel; }
constexpr int kMeterBottomY = 562;
constexpr int kMeterLedWidth = 36;
constexpr int kMeterLedHeight = 5;

// ---- Top bar (x of each button; buttons sit at y 0 at their picture's natural size) ----
constexpr Rect kTopBar[] = {
    { "powerButton",           0, 0, 65, 50 },
    { "undoButton",          218, 0, 62, 50 },
    { "redoButton",          280, 0, 62, 50 },
    { "prevPresetButton",    342, 0, 36, 50 },
    { "nextPresetButton",    378, 0, 36, 50 },
    { "nameDisplay",         415, 8, 814, 34 },
    { "selectPresetButton", 1230, 0, 35, 50 },
    { "savePresetButton",   1265, 0, 60, 50 },
    { "lockButton",         1325, 0, 60, 50 },
    { "abButton",           1385, 0, 63, 50 },
    { "abLabel",            1451, 8, 42, 34 },
    { "analogButton",       1496, 0, 75, 50 },
    { "menuButton",         1571, 0, 75, 50 },
};

// ---- Matrix panel: fixed controls on the 1651 x 978 canvas ----
constexpr Rect kMatrixPanel[] = {
    { "jogWheel",          1368, 370, 210, 210 },
    { "tapCountLabel",     1415, 594, 116,  50 },
    { "tapTempoPad",       1402, 147, 150, 170 },
    { "repeatKnob",         118,  42, 100, 100 },
    { "repeatLabel",        225,  87,  66,  27 },
    { "constTimeSwitch",   1433, 713,  75,  42 },
    { "constTimeLed",      1519, 719,  32,  32 },
    { "reverseSwitch",     1434, 790,  75,  42 },
    { "reverseLed",        1519, 796,  32,  32 },
    { "powerButton",        390,   8,  48,  48 },
    { "pitchQualityFader.LoQ",  73, 580, 69, 46 },
    { "pitchQualityFader.MidQ", 73, 464, 69, 46 },
    { "pitchQualityFader.HiQ",  73, 350, 69, 46 },
    { "resetPitchKnobsButton", 1045, 25, 35, 35 },
    { "resetGainKnobsButton",  1084, 25, 35, 35 },
    { "clearPadsButton",       1122, 25, 36, 36 },
};

// The grid, its knob strips, stickers and LCDs re-centre with the tap and channel counts; at the
// full 24 x 16 they reach exactly these two areas (the tap-number row on top, the channel-name
// column and the grid below it), which the background therefore leaves unprinted.
constexpr Rect kMatrixGridAreas[] = {
    { "tapHeaderRow", 355,  66,  942, 111 },
    { "matrixGrid",   200, 176, 1168, 700 },
};

// ---- Channel strip (1651 x 205 canvas) ----
constexpr Rect kChannelStrip[] = {
    { "masterPowerButton",  64,  75,  48,  48 },
    { "gatePowerButton",   134,  39,  38,  36 },
    { "gatePowerLed",      133,  66,  32,  32 },
    { "gateRangeKnob",     207,  33,  39,  39 },
    { "gateThresholdKnob", 289,  82,  39,  39 },
    { "gateReleaseKnob",   207, 131,  39,  39 },
    { "expanderButton",    136, 129,  35,  35 },
    { "expanderLed",       133, 158,  32,  32 },
    { "fastAttackButton",  281, 137,  35,  35 },
    { "fastAttackLed",     310, 132,  33,  33 },
    { "eqPowerButton",     568,  25,  38,  36 },
    { "eqPowerLed",        568,  52,  32,  32 },
    { "eqBand1",           598,  44, 158, 158 },
    { "eqBand1Q",          698,  19,  39,  39 },
    { "band1BellButton",   577, 130,  35,  35 },
    { "band1BellLed",      575, 159,  32,  32 },
    { "eqBand2",           756,   2, 158, 158 },
    { "eqBand2Q",          856, 146,  39,  39 },
    { "eqBand3",           914,  44, 158, 158 },
    { "eqBand3Q",         1014,  19,  39,  39 },
    { "eqBand4",          1072,   2, 158, 158 },
    { "eqBand4Q",         1172, 146,  39,  39 },
    { "band4BellButton",  1222, 130,  35,  35 },
    { "band4BellLed",     1222, 159,  32,  32 },
    { "deEssPowerButton", 1280,  27,  38,  36 },
    { "deEssPowerLed",    1280,  54,  32,  32 },
    { "deEssKnob",        1368,  44, 158, 158 },
    { "deEssQKnob",       1327,  33,  39,  39 },
    { "deEssSplitButton", 1319, 121,  35,  35 },
    { "deEssSplitLed",    1316, 150,  32,  32 },
};

// Gain-reduction meters of the strip: element i (0 topmost) at (x, 25 + 24 i, 32, 32).
constexpr int kChStripMeterCount = 6;
constexpr int kGateMeterX = 364;
constexpr int kDeEssMeterX = 1527;
constexpr int chStripMeterY (int i) noexcept { return 25 + 24 * i; }
constexpr int kChStripMeterElementSize = 32;

/** The whole column of one strip meter (kGateMeterX or kDeEssMeterX), top element to bottom. */
constexpr Rect chStripMeterColumn (int x) noexcept
{
    return { "chStripMeter", x, chStripMeterY (0), kChStripMeterElementSize,
             chStripMeterY (kChStripMeterCount - 1) + kChStripMeterElementSize - chStripMeterY (0) };
}

// ---- PGFD channel groups: swatch colour of the palette and the LED picture of the cloud ----
struct GroupColour
{
    int group;              // 1..16
    std::uint32_t rgb;      // opaque swatch colour
    bool blackNumber;       // colour of the number drawn on the swatch
    const char* ledFile;    // cloud LED picture in the light and orange-denim themes
    const char* ledFileDark;// cloud LED picture in the dark theme
};

constexpr GroupColour kPgfdGroups[] = {
    {  1, 0xFFFFFF, true,  "2_LED_White_On.png",     "2_LED_White_On.png" },
    {  2, 0xFFFF00, true,  "2_LED_Yellow_On.png",    "2_LED_Yellow_On.png" },
    {  3, 0x00BBF8, true,  "2_LED_Blue_On.png",      "2_LED_Blue_On.png" },
    {  4, 0xFF0000, false, "2_LED_Red_On.png",       "2_LED_Red_On.png" },
    {  5, 0x00FF24, true,  "2_LED_Green2_On.png",    "2_LED_On_Green.png" },
    {  6, 0x480070, false, "2_LED_Violet_On.png",    "2_LED_Violet_On.png" },
    {  7, 0xFF00AE, false, "2_LED_Pink_On.png",      "2_LED_Pink_On.png" },
    {  8, 0xFF6C00, false, "2_LED_Orange_On.png",    "2_LED_Orange_On.png" },
    {  9, 0x0D00FF, false, "2_LED_RoyalBlue_On.png", "2_LED_RoyalBlue_On.png" },
    { 10, 0xFFBD00, true,  "2_LED_Maize_On.png",     "2_LED_Maize_On.png" },
    { 11, 0xFF89FF, true,  "2_LED_Pussy_On.png",     "2_LED_Pussy_On.png" },
    { 12, 0x00F9FF, true,  "2_LED_Turquoise_On.png", "2_LED_Turquoise_On.png" },
    { 13, 0x6900FF, false, "2_LED_Purple2_On.png",   "2_LED_On_Purple.png" },
    { 14, 0xB4FF43, true,  "2_LED_Lime_On.png",      "2_LED_Lime_On.png" },
    { 15, 0xFFCD64, true,  "2_LED_Peach_On.png",     "2_LED_Peach_On.png" },
    { 16, 0x00FB92, true,  "2_LED_Spearmint_On.png", "2_LED_Spearmint_On.png" },
};

constexpr const char* kPgfdUnavailableLed = "2_LED_Charcoal_Off.png";
constexpr const char* kPgfdUnassignedLed = "2_LED_White_Off.png";

// ---- Knob pictures (radii in pixels of the 158 x 158 stacked-knob layers) ----
// Outer ring, inner disc and static cap nest so that each layer stays visible and clickable where
// the one above leaves it free: the ring shows between the disc and its outer edge, the disc's
// pointer between the cap and the disc's edge.
constexpr float kKnobLayerSize = 158.0f;
constexpr float kRingOuterRadius = 72.0f;
constexpr float kRingInnerRadius = 44.0f;
constexpr float kDiscRadius = 48.0f;
constexpr float kCapRadius = 22.0f;
constexpr float kGainKnobRadius = 72.0f;   // of the 164 x 164 gain knobs

// ---- Lookup ----
/** One of the tables above, or a copy of one, by its rows: for code that reads the table it is given. */
struct Table
{
    const Rect* rows = nullptr;
    std::size_t size = 0;

    constexpr Table() noexcept = default;
    constexpr Table (const Rect* r, std::size_t n) noexcept : rows (r), size (n) {}
    template <std::size_t N>
    constexpr Table (const Rect (&table)[N]) noexcept : rows (table), size (N) {}
};

// Compared character by character rather than with strcmp so that a lookup can run at compile
// time: a table of ids evaluated there does not build when one of them is missing.
constexpr bool sameId (const char* a, const char* b) noexcept
{
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}

constexpr const Rect* find (Table table, const char* id) noexcept
{
    for (std::size_t i = 0; i < table.size; ++i)
        if (sameId (table.rows[i].id, id))
            return table.rows + i;
    return nullptr;
}

template <std::size_t N>
constexpr const Rect* find (const Rect (&table)[N], const char* id) noexcept
{
    return find (Table (table), id);
}

/** Lookups at run time of an id that no table holds, and the last such id. Each one gets an empty
    rectangle, which would leave its control at 0 x 0 where nobody sees it, so tests lay out every
    panel and expect this count not to move. */
inline std::atomic<int>& unknownIdLookups() noexcept
{
    static std::atomic<int> count { 0 };
    return count;
}

inline std::atomic<const char*>& lastUnknownId() noexcept
{
    static std::atomic<const char*> id { "" };
    return id;
}

// Not constexpr on purpose: a lookup evaluated at compile time that reaches it does not build.
inline Rect unknownId (const char* id) noexcept
{
    lastUnknownId().store (id);
    unknownIdLookups().fetch_add (1);
    return { "", 0, 0, 0, 0 };
}

constexpr Rect get (Table table, const char* id) noexcept
{
    const auto* r = find (table, id);
    return r != nullptr ? *r : unknownId (id);
}

template <std::size_t N>
constexpr Rect get (const Rect (&table)[N], const char* id) noexcept
{
    return get (Table (table), id);
}
} // namespace ValdrisDesign
