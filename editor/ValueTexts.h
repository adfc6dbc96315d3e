#pragma once

#include <juce_core/juce_core.h>

/*  The value texts of the editor's knobs: what a value read-out shows for a normalised value and what a
    typed text means, plus the stepped-choice and display helpers the knob handlers share.

    Everything here is a pure function of its arguments (no parameter objects, no editor), so the
    read-out closures can hold a copy of a range and nothing else, and the texts can be checked in
    isolation. Formatters take the normalised value (0..1, clamped first) and the parameter's range;
    parsers return the normalised value of a typed text, already clamped to 0..1.

    Typed numbers are read as juce::String::getDoubleValue reads them: the leading number, anything
    after it ignored, 0 when there is none. Out-of-range numbers are clamped, never refused: "inf" and
    "1e999" give the top of the range, "-inf" the bottom. A parser whose number is NaN returns NaN,
    which the type-in takes as "no value": the parameter stays as it was.
*/
namespace ValueTexts
{
//==============================================================================
/** A float parameter's range as the read-outs need it: a plain copy of its NormalisableRange
    (the catalogue's ranges have no conversion functions of their own). */
struct ValueRange
{
    float start = 0.0f, end = 1.0f, interval = 0.0f, skew = 1.0f;
    bool symmetricSkew = false;

    ValueRange() = default;
    ValueRange (float startIn, float endIn, float intervalIn = 0.0f, float skewIn = 1.0f, bool symmetric = false) noexcept;
    ValueRange (const juce::NormalisableRange<float>& r) noexcept;   // implicit: pass getNormalisableRange() as it is

    juce::NormalisableRange<float> toJuce() const;

    /** convertTo0to1 of the real value (clamped into 0..1 as JUCE's range does). */
    float toNormalised (float real) const;
    /** convertFrom0to1 of v clamped to 0..1; no snapping. */
    float fromNormalised (float v) const;
    /** snapToLegalValue: onto the interval grid, within start..end. */
    float snap (float real) const;
    /** What a float knob sends for a proportion: convertTo0to1 (convertFrom0to1 (p)). */
    float roundTrip (float v) const;
};

//==============================================================================
// Shared pieces

/** v clamped to 0..1; NaN gives 0. */
float clamp01 (float v) noexcept;

/** x with the given decimals as juce::String writes it: fixed notation for 1 or more, the stream's
    general form (six significant digits, no trailing zeros) for 0. */
juce::String number (double x, int decimals);

/** The leading number of a text, as juce::String::getDoubleValue reads it; may be non-finite. */
double readNumber (const juce::String& text);

/** x clamped to start..end: +inf gives end, -inf start; NaN stays NaN. */
double clampToRange (double x, double start, double end) noexcept;

/** Reads the leading number, multiplies by factor and clamps it into the range's real bounds
    (+inf the end, -inf the start); returns the normalised value, clamped to 0..1, or NaN when the
    number is NaN. */
float readIntoRange (const ValueRange& range, const juce::String& text, double factor = 1.0);

//==============================================================================
// Choices: a knob over n choices steps between n evenly spaced values.

/** x rounded to the nearest whole number, halves away from zero (juce::roundToInt rounds halves to even). */
int roundHalfAway (double x) noexcept;

/** The choice index for a knob proportion: round (p (n - 1)) clamped to 0..n-1; 0 for n = 1 and
    -1 for n <= 0 (nothing to set). Index i holds from (i - 0.5)/(n - 1) up to (i + 0.5)/(n - 1). */
int choiceIndexForProportion (float p, int n) noexcept;

/** The normalised value of choice index i of n: i / (n - 1), i clamped into the list; 0 when n < 2. */
float choiceProportion (int index, int n) noexcept;

/** The index a choice parameter's value stands for (its value rounded and clamped to 0..n-1). */
int choiceIndexForValue (float value, int n) noexcept;

/** The choice text at index; empty outside the list. */
juce::String choiceText (const juce::StringArray& choices, int index);

/** The choice text a knob proportion selects; empty when there are no choices. */
juce::String choiceTextForProportion (const juce::StringArray& choices, float v);

//==============================================================================
// Delay time and pre-delay ("TIME", "PREDELAY"), feedback and every "percent of knob travel" read-out

/** Milliseconds: "1.50 s" from 1000 on, "250.37 ms" from 100, "12.5 ms" from 10, "1.00 ms" below. */
juce::String millisecondsText (double ms);
juce::String delayTimeText (const ValueRange& range, float v);
/** "ms" (factor 1) or "s" (factor 1000) at the end, else milliseconds. */
float parseDelayTime (const ValueRange& range, const juce::String& text);

/** The knob position as a percentage with two decimals ("57.43 %"): feedback, crossfeed, mix, glide. */
juce::String knobPercentText (float v);
/** Trailing "%" removed; negative gives 0, above 100 gives 1; the range is not used. */
float parseKnobPercent (const juce::String& text);

/** The hidden time slider: the division name (musical) or "500.0 ms". */
juce::String timeSliderText (double x, bool musical, const juce::StringArray& divisionNames);
/** Milliseconds typed into the time slider: only digits, "." and "," count; 0 when nothing is left. */
double timeSliderMilliseconds (const juce::String& text);
/** A division typed into the time slider ("2 BARS", "2bar" ...), matched without case and spaces;
    fallbackIndex when no division matches. */
int timeSliderDivisionIndex (const juce::String& text, const juce::StringArray& divisionNames, int fallbackIndex);

//==============================================================================
// Gains ("IN_GAIN", "OUT_GAIN") and decay ("DECAY")

/** "-inf dB" at or below -90, one decimal below 10 dB in magnitude, the general form from there. */
juce::String gainText (const ValueRange& range, float v);
/** "-..inf.." gives the bottom of the range; "db" at the end is dropped. */
float parseGain (const ValueRange& range, const juce::String& text);

/** "-inf dB" at or below -79.95, else one decimal and " dB". */
juce::String decayText (const ValueRange& range, float v);
/** "inf" anywhere gives the bottom of the range; "db" at the end is dropped. */
float parseDecay (const ValueRange& range, const juce::String& text);
/** The decay label beside the knob: "-inf" at or below -79.95, else one decimal without unit. */
juce::String decayLabelText (float dB);

//==============================================================================
// Tempo ("BPM", "BPM_DISPLAY", the tempo display)

/** Two decimals, padded on the left with 0 to six characters: "024.00", "095.50", "120.00". */
juce::String tempoDisplayText (double bpm);
juce::String tempoText (const ValueRange& range, float v);
/** Digits and the first "." only (so "-90" reads 90 and "12/8" reads 128); clamped to the range. */
float parseTempo (const ValueRange& range, const juce::String& text);

//==============================================================================
// Filters ("LPF", "HPF")

/** "24.00 kHz" from 1000 on, "150 Hz" from 100, "55.3 Hz" from 10, "9.50 Hz" below. */
juce::String filterFrequencyText (const ValueRange& range, float v);
/** "khz" (factor 1000) or "hz" at the end; a lone "k" is no unit. */
float parseFilterFrequency (const ValueRange& range, const juce::String& text);
/** What a filter knob sends for a proportion: the value snapped to the interval grid, normalised. */
float filterKnobValue (const ValueRange& range, float p);

//==============================================================================
// Modulation and chorus ("MOD_RATE", "CHORUS_RATE", "MOD_DEPTH", "CHORUS_DEPTH")

/** The modulation oscillator's rate for a rate value 0..1: 0.1 to 6500 Hz. */
double modulationRateHz (double r);
juce::String modulationRateText (const ValueRange& range, float v);
float parseModulationRate (const ValueRange& range, const juce::String& text);

/** The chorus oscillator's rate for a rate value 0..1: 0.05 to 5 Hz. */
double chorusRateHz (double r);
juce::String chorusRateText (float v);
float parseChorusRate (const juce::String& text);

/** Effect mix: "OFF" below 0.005 %, else one decimal and " %" (modulation, chorus, tremolo, vibrato). */
juce::String effectDepthText (const ValueRange& range, float v);
float parseEffectDepth (const ValueRange& range, const juce::String& text);

//==============================================================================
// Tremolo and vibrato rate ("TREM_RATE", "VIB_RATE")

/** The tremolo/vibrato rate in hertz mode for a rate value 0..1: 0.1 to 20 Hz. */
double tremoloRateHz (double r);
/** Hertz mode: one decimal from 10 Hz on, else two (the stored default shows "10.00 Hz"). */
juce::String tremoloRateText (float v);
/** Hertz, in either mode: "khz" or "hz" suffix, clamped to 0.1..20 Hz, back through the curve. */
float parseTremoloRate (const juce::String& text);

//==============================================================================
// Pedal knobs ("PEDAL_SPREAD", "PEDAL_DELAY", "PEDAL_DEPTH")

/** Milliseconds with two decimals when the ID contains "DELAY", else percent with one decimal. */
juce::String pedalText (const juce::String& paramID, const ValueRange& range, float v);
/** Trailing "%" dropped, the text cut before its last "m"; the number is in the parameter's own unit. */
float parsePedal (const ValueRange& range, const juce::String& text);

//==============================================================================
// Epoxy ("EPOXY_THRESH", "EPOXY_ATTACK", "EPOXY_RELEASE", "EPOXY_MAKEUP") and PGFD

/** One decimal and the unit text (" dB" or " ms"); times stay in milliseconds at any length. */
juce::String epoxyText (const ValueRange& range, float v, const juce::String& unitText);
/** The one suffix ("db" or "ms") dropped when present; no factor, no "inf". */
float parseEpoxy (const ValueRange& range, const juce::String& text, const juce::String& suffix);

/** The PGFD gate-count label: "LR", "FB", "DU" for the preset gate modes 1..3, else the gate-count
    choice text, empty for index 0. */
juce::String pgfdGateCountText (float gateModeValue, float gateCountValue, const juce::StringArray& gateCountChoices);

//==============================================================================
// Channel strip (the 18 "CH_..." read-outs)

/** Kinds of the EQ and de-esser read-outs: 0 frequency, 1 level, anything else Q. */
enum StripKind { stripFrequency = 0, stripLevel = 1, stripQ = 2 };

juce::String stripLevelText (float dB);          // "-40.0 dB"
juce::String stripTimeText (float ms);           // "5.00 s", "150 ms", "24.7 ms", "1.00 ms"
juce::String stripFrequencyText (float hz);      // "12.00 kHz", "500 Hz", "25.0 Hz"
juce::String stripQText (float q);               // "0.70"

/** The gate's formatters over a normalised value. */
juce::String gateLevelText (const ValueRange& range, float v);
juce::String gateTimeText (const ValueRange& range, float v);
/** The EQ and de-esser formatter of a kind. */
juce::String stripBandText (const ValueRange& range, float v, int kind);

/** Gate range and threshold: "db" at the end dropped. */
float parseGateLevel (const ValueRange& range, const juce::String& text);
/** Gate release: "ms" or "s" (factor 1000) at the end. */
float parseGateTime (const ValueRange& range, const juce::String& text);
/** EQ and de-esser: cut at the first "k" or "h", keep digits and ".-+"; only a frequency takes
    the factor 1000 for "khz" or a final "k". */
float parseStripBand (const ValueRange& range, const juce::String& text, int kind);
} // namespace ValueTexts
