/*
 * Converts between a knob's normalised position and the text shown or typed for it. A formatter
 * takes the position through the range to a real value, for the rate knobs on through an
 * exponential curve, and then picks decimals and a unit. The matching parser folds the text,
 * strips the unit, reads the number and walks the same path backwards. Stepped choices take a
 * separate path that rounds a position to a list index. No state is kept between calls, but a
 * formatter and its parser share units, constants and limits, so they have to change together.
 */
#include "editor/ValueTexts.h"
#include <cmath>
#include <limits>

namespace ValueTexts
{
namespace
{
// Each curve constant is the logarithm of top rate over bottom rate and serves both the forward
// formula and its inverse. Changing a rate limit means changing the constant and the literal
// limits in both functions.
constexpr double kModCurve = 11.082142548877775;      // ln 65000: 0.1 Hz .. 6500 Hz
constexpr double kModExponent = 2.2;
constexpr double kTremCurve = 5.298317366548036;      // ln 200: 0.1 Hz .. 20 Hz
constexpr double kTremExponent = 1.8;
constexpr double kLn100 = 4.605170185988092;

/** Trimmed and lower-cased: every parser starts here. */
juce::String folded (const juce::String& text)
{
    return text.trim().toLowerCase();
}

/** Removes a trailing unit, trimming what is left. Returns true when the unit was there. */
bool dropSuffix (juce::String& t, const char* suffix)
{
    if (! t.endsWith (suffix))
        return false;

    // The second trim removes the space between number and unit, so "-6 db" leaves "-6".
    t = t.dropLastCharacters ((int) std::strlen (suffix)).trim();
    return true;
}

/** True from `point` on, and also a hair below it: a value set to exactly the point comes back
    from the normalised float a few ulps under it (99.99999 for 100), and must still read in the
    form that starts there ("100 Hz", not "100.0 Hz"). The tolerance is where the general form
    with six significant digits would already write the point itself. */
bool reaches (double x, double point)
{
    // For 100 the margin is 0.00005, so 99.99999 passes and 99.99 does not. std::abs keeps the
    // margin on the lower side for a negative point too.
    return x >= point - std::abs (point) * 5.0e-7;
}

/** The same from above: true up to `point` and a hair over it. */
bool reachesDown (double x, double point)
{
    return x <= point + std::abs (point) * 5.0e-7;
}

/** About three significant figures in `unit`, in `thousandsUnit` from 1000 on. */
juce::String scaledUnitText (double x, const char* unit, const char* thousandsUnit, int decimalsBelowTen = 2)
{
    // The largest threshold is tested first, since a value that reaches 1000 also reaches 100 and
    // 10. 1500 ms becomes 1.5 and prints as "1.50 s".
    if (reaches (x, 1000.0))
        return number (x / 1000.0, 2) + thousandsUnit;

    if (reaches (x, 100.0))
        return number (x, 0) + unit;

    return number (x, reaches (x, 10.0) ? 1 : decimalsBelowTen) + unit;
}

/** A number from 0 to 100 that the knob travel shows: negative gives 0, NaN no value. */
float percentToProportion (double d)
{
    // NaN needs its own exit so that the caller can tell "no value" from a typed 0.
    if (std::isnan (d))
        return std::numeric_limits<float>::quiet_NaN();

    if (d < 0.0)
        return 0.0f;

    return (float) (juce::jmin (d, 100.0) / 100.0);
}
} // namespace

//==============================================================================
ValueRange::ValueRange (float startIn, float endIn, float intervalIn, float skewIn, bool symmetric) noexcept
    : start (startIn), end (endIn), interval (intervalIn), skew (skewIn), symmetricSkew (symmetric)
{
}

// Only these five fields survive the copy: a range built with its own conversion functions would
// lose them here and convert linearly or by skew instead.
ValueRange::ValueRange (const juce::NormalisableRange<float>& r) noexcept
    : start (r.start), end (r.end), interval (r.interval), skew (r.skew), symmetricSkew (r.symmetricSkew)
{
}

juce::NormalisableRange<float> ValueRange::toJuce() const
{
    juce::NormalisableRange<float> r (start, end, interval);
    r.skew = skew;
    r.symmetricSkew = symmetricSkew;
    return r;
}

float ValueRange::toNormalised (float real) const
{
    // Every non-finite value lands on start here, +inf included. Code that wants +inf to mean the
    // top must clamp before calling, as readIntoRange does.
    if (! std::isfinite (real))
        real = start;

    return clamp01 (toJuce().convertTo0to1 (real));
}

float ValueRange::fromNormalised (float v) const
{
    // clamp01 turns NaN into 0, so a formatter given NaN shows the start of the range.
    return toJuce().convertFrom0to1 (clamp01 (v));
}

float ValueRange::snap (float real) const
{
    return toJuce().snapToLegalValue (real);
}

float ValueRange::roundTrip (float v) const
{
    // The detour through the real float value can change the last bits of v, so the result may
    // differ slightly from the input.
    return toNormalised (fromNormalised (v));
}

//==============================================================================
float clamp01 (float v) noexcept
{
    // The negated comparison is deliberate: NaN fails every comparison, so writing v <= 0 would
    // let it through.
    if (! (v > 0.0f))      // also NaN
        return 0.0f;

    return v < 1.0f ? v : 1.0f;
}

juce::String number (double x, int decimals)
{
    // A negative count is treated as 0, which selects the general form rather than rounding to a
    // whole number: 250.37 stays "250.37".
    return juce::String (x, juce::jmax (0, decimals));
}

double readNumber (const juce::String& text)
{
    return text.getDoubleValue();
}

double clampToRange (double x, double start, double end) noexcept
{
    // Written so that NaN passes through: it must not turn into either end.
    return x < start ? start : (x > end ? end : x);
}

float readIntoRange (const ValueRange& range, const juce::String& text, double factor)
{
    // The factor is applied before clamping, because the bounds are in the range's own unit: "1.5"
    // with factor 1000 is checked as 1500. Clamping also replaces an infinity with a finite bound
    // before toNormalised could send it to start.
    const auto x = clampToRange (readNumber (text) * factor, range.start, range.end);

    if (std::isnan (x))
        return std::numeric_limits<float>::quiet_NaN();

    return range.toNormalised ((float) x);
}

//==============================================================================
int roundHalfAway (double x) noexcept
{
    // Converting NaN or an infinity to int is undefined, so the callers here clamp or test for
    // finite values first.
    return (int) std::round (x);
}

int choiceIndexForProportion (float p, int n) noexcept
{
    // An empty list has no index to select; choiceText turns the -1 into an empty string.
    if (n <= 0)
        return -1;

    if (n == 1)
        return 0;

    const auto last = n - 1;
    // With five choices, p = 0.375 gives 0.375 * 4 = 1.5, which rounds to index 2.
    return juce::jlimit (0, last, roundHalfAway ((double) clamp01 (p) * last));
}

float choiceProportion (int index, int n) noexcept
{
    // Fewer than two choices would make the divisor n - 1 zero or negative. With five choices
    // index 3 gives 0.75, which choiceIndexForProportion maps back to 3.
    if (n < 2)
        return 0.0f;

    return (float) juce::jlimit (0, n - 1, index) / (float) (n - 1);
}

int choiceIndexForValue (float value, int n) noexcept
{
    // Unlike choiceIndexForProportion this gives 0 for an empty list, so a caller still has to
    // check the index against the list, as choiceText does.
    if (n < 1 || ! std::isfinite (value))
        return 0;

    return juce::jlimit (0, n - 1, roundHalfAway (value));
}

juce::String choiceText (const juce::StringArray& choices, int index)
{
    return juce::isPositiveAndBelow (index, choices.size()) ? choices[index] : juce::String();
}

juce::String choiceTextForProportion (const juce::StringArray& choices, float v)
{
    return choiceText (choices, choiceIndexForProportion (v, choices.size()));
}

//==============================================================================
juce::String millisecondsText (double ms)
{
    return scaledUnitText (ms, " ms", " s");
}

juce::String delayTimeText (const ValueRange& range, float v)
{
    return millisecondsText (range.fromNormalised (v));
}

float parseDelayTime (const ValueRange& range, const juce::String& text)
{
    auto t = folded (text);
    double factor = 1.0;

    // "ms" has to be tested before "s", since it also ends in "s" and would otherwise be
    // multiplied by 1000.
    if (t.endsWith ("ms"))
        t = t.upToLastOccurrenceOf ("m", false, false).trim();
    else if (t.endsWith ("s"))
    {
        t = t.upToLastOccurrenceOf ("s", false, false).trim();
        factor = 1000.0;
    }

    return readIntoRange (range, t, factor);
}

juce::String knobPercentText (float v)
{
    return number (clamp01 (v) * 100.0, 2) + " %";
}

float parseKnobPercent (const juce::String& text)
{
    // "57.43 %" becomes "57.43" and then 0.5743.
    const auto t = folded (text).trimCharactersAtEnd ("%").trim();
    return percentToProportion (readNumber (t));
}

juce::String timeSliderText (double x, bool musical, const juce::StringArray& divisionNames)
{
    if (! musical)
        return number (x, 1) + " ms";

    // The finite test protects the rounding below, and the empty test keeps the upper limit from
    // becoming -1.
    if (divisionNames.isEmpty() || ! std::isfinite (x))
        return {};

    return divisionNames[juce::jlimit (0, divisionNames.size() - 1, roundHalfAway (x))];
}

double timeSliderMilliseconds (const juce::String& text)
{
    // Signs and letters vanish before the number is read, so "-250 ms" gives 250 and "1e3" is read
    // as 13.
    const auto kept = text.trim().retainCharacters ("0123456789.,");

    if (kept.isEmpty())
        return 0.0;

    const auto x = readNumber (kept);
    return std::isfinite (x) ? x : 0.0;
}

int timeSliderDivisionIndex (const juce::String& text, const juce::StringArray& divisionNames, int fallbackIndex)
{
    auto normalise = [] (const juce::String& s)
    {
        // Lower-casing comes first because replace is case-sensitive. "2 BARS" becomes "2 bars",
        // "2 bar" and finally "2bar".
        return s.trim().toLowerCase().replace ("bars", "bar").removeCharacters (" ");
    };

    const auto wanted = normalise (text);

    // Both sides are normalised alike, and the first match wins if two names normalise to the same
    // text.
    for (int i = 0; i < divisionNames.size(); ++i)
        if (normalise (divisionNames[i]) == wanted)
            return i;

    return fallbackIndex;
}

//==============================================================================
juce::String gainText (const ValueRange& range, float v)
{
    const auto g = range.fromNormalised (v);

    if (reachesDown (g, -90.0))
        return "-inf dB";

    // From 10 dB on the general form keeps a typed fraction: -12.5 prints as "-12.5 dB".
    return number (g, reaches (std::abs (g), 10.0) ? 0 : 1) + " dB";
}

float parseGain (const ValueRange& range, const juce::String& text)
{
    auto t = folded (text);

    // The minus sign is required here, so a plain "inf" goes on to the number reader instead of
    // giving the bottom.
    if (t.startsWith ("-") && t.contains ("inf"))
        return range.toNormalised (range.start);

    dropSuffix (t, "db");
    return readIntoRange (range, t);
}

juce::String decayText (const ValueRange& range, float v)
{
    const auto g = range.fromNormalised (v);

    // -79.95 lies half a display step above -80.0, so the floor text takes over about where one
    // decimal would start to print "-80.0".
    if (reachesDown (g, -79.95))
        return "-inf dB";

    return number (g, 1) + " dB";
}

float parseDecay (const ValueRange& range, const juce::String& text)
{
    auto t = folded (text);

    // No minus sign is needed, unlike in parseGain: "inf", "-inf" and "-inf db" all give the start
    // of the range.
    if (t.contains ("inf"))
        return range.toNormalised (range.start);

    dropSuffix (t, "db");
    return readIntoRange (range, t);
}

juce::String decayLabelText (float dB)
{
    if (! (dB > -79.95f))      // NaN reads as the floor too
        return "-inf";

    return number (dB, 1);
}

//==============================================================================
juce::String tempoDisplayText (double bpm)
{
    return number (bpm, 2).paddedLeft ('0', 6);
}

juce::String tempoText (const ValueRange& range, float v)
{
    return tempoDisplayText (range.fromNormalised (v));
}

float parseTempo (const ValueRange& range, const juce::String& text)
{
    juce::String kept;
    bool seenPoint = false;

    // A second point is skipped but the digits after it are kept, so "120.5.3" reads as 120.53.
    // Letters are dropped as well, so typed words cannot yield NaN or an infinity.
    for (auto c : text.trim())
    {
        if (juce::CharacterFunctions::isDigit (c))
            kept << juce::String::charToString (c);
        else if (c == '.' && ! seenPoint)
        {
            kept << ".";
            seenPoint = true;
        }
    }

    // With no digits the number is 0, which the clamp moves to the nearest bound of the range.
    return readIntoRange (range, kept);
}

//==============================================================================
juce::String filterFrequencyText (const ValueRange& range, float v)
{
    return scaledUnitText (range.fromNormalised (v), " Hz", " kHz");
}

namespace
{
/** The hertz parsers' suffix rule: "khz" (factor 1000) or "hz", else the text as it is. */
juce::String stripHertzSuffix (const juce::String& text, double& factor)
{
    auto t = folded (text);
    factor = 1.0;

    // "khz" also ends in "hz", so it is tested first; otherwise "2 khz" would be read as 2 Hz.
    if (t.endsWith ("khz"))
    {
        factor = 1000.0;
        return t.upToLastOccurrenceOf ("k", false, false).trim();
    }

    if (t.endsWith ("hz"))
        return t.upToLastOccurrenceOf ("h", false, false).trim();

    return t;
}

/** Hertz typed into a rate read-out; may be infinite (the top of the curve) or NaN (no value). */
double readHertz (const juce::String& text)
{
    double factor = 1.0;
    const auto t = stripHertzSuffix (text, factor);
    // The result is left unclamped because each rate curve has its own limits.
    return readNumber (t) * factor;
}
} // namespace

float parseFilterFrequency (const ValueRange& range, const juce::String& text)
{
    double factor = 1.0;
    const auto t = stripHertzSuffix (text, factor);
    return readIntoRange (range, t, factor);
}

float filterKnobValue (const ValueRange& range, float p)
{
    // On a linear range 0..100 with interval 10, p = 0.57 gives 57, snaps to 60 and returns 0.6.
    return range.toNormalised (range.snap (range.fromNormalised (p)));
}

//==============================================================================
double modulationRateHz (double r)
{
    // A non-finite rate value counts as 0, the slowest rate.
    r = juce::jlimit (0.0, 1.0, std::isfinite (r) ? r : 0.0);
    // At r = 0 the exponential is 1 and the rate 0.1 Hz. At r = 0.5 the power is about 0.218 and
    // the rate about 1.12 Hz, so the exponent above 1 gives slow rates more of the travel.
    return 0.1 * std::exp (kModCurve * std::pow (r, kModExponent));
}

juce::String modulationRateText (const ValueRange& range, float v)
{
    return scaledUnitText (modulationRateHz (range.fromNormalised (v)), " Hz", " kHz");
}

float parseModulationRate (const ValueRange& range, const juce::String& text)
{
    const auto f = readHertz (text);

    if (std::isnan (f))
        return std::numeric_limits<float>::quiet_NaN();

    double r = 0.0;

    // Inverts modulationRateHz: logarithm first, then the root. Below 0.1 Hz r stays 0, which also
    // keeps zero and negative numbers out of the logarithm. 1 Hz gives ln 10 / kModCurve, about
    // 0.208, and r about 0.49.
    if (f >= 0.1)
        r = std::pow (juce::jlimit (0.0, 1.0, std::log (juce::jmin (f, 6500.0) / 0.1) / kModCurve), 1.0 / kModExponent);

    // The curve works on the parameter's real value, so r still has to pass through the range.
    return range.toNormalised ((float) r);
}

double chorusRateHz (double r)
{
    r = juce::jlimit (0.0, 1.0, std::isfinite (r) ? r : 0.0);
    // Equal steps of r multiply the rate equally: r = 0.5 gives 0.05 * 10 = 0.5 Hz.
    return 0.05 * std::pow (100.0, r);
}

juce::String chorusRateText (float v)
{
    return number (chorusRateHz (clamp01 (v)), 2) + " Hz";
}

float parseChorusRate (const juce::String& text)
{
    const auto f = readHertz (text);

    if (std::isnan (f))
        return std::numeric_limits<float>::quiet_NaN();

    if (f < 0.05)
        return 0.0f;

    // 0.5 Hz gives ln 10 / ln 100 = 0.5. The cap at 5 handles an infinite input, and the outer
    // limit absorbs rounding at the ends.
    return (float) juce::jlimit (0.0, 1.0, std::log (juce::jmin (f, 5.0) / 0.05) / kLn100);
}

juce::String effectDepthText (const ValueRange& range, float v)
{
    const auto d = range.fromNormalised (v);

    if (std::abs (d) < 0.005f)
        return "OFF";

    return number (d, 1) + " %";
}

float parseEffectDepth (const ValueRange& range, const juce::String& text)
{
    const auto t = folded (text).trimCharactersAtEnd ("%");
    // "OFF" needs no case of its own: a text without a number reads as 0.
    return readIntoRange (range, t);
}

//==============================================================================
double tremoloRateHz (double r)
{
    r = juce::jlimit (0.0, 1.0, std::isfinite (r) ? r : 0.0);
    return 0.1 * std::exp (kTremCurve * std::pow (r, kTremExponent));
}

juce::String tremoloRateText (float v)
{
    const auto f = tremoloRateHz (clamp01 (v));
    return number (f, reaches (f, 10.0) ? 1 : 2) + " Hz";
}

float parseTremoloRate (const juce::String& text)
{
    const auto typed = readHertz (text);

    if (std::isnan (typed))
        return std::numeric_limits<float>::quiet_NaN();

    const auto f = juce::jlimit (0.1, 20.0, typed);
    // The limit keeps rounding from producing a slightly negative base, for which the fractional
    // power below would be NaN. 10 Hz gives ln 100 / ln 200, about 0.869, and a position of about
    // 0.925.
    const auto r = juce::jlimit (0.0, 1.0, std::log (f / 0.1) / kTremCurve);
    return (float) juce::jlimit (0.0, 1.0, std::pow (r, 1.0 / kTremExponent));
}

//==============================================================================
juce::String pedalText (const juce::String& paramID, const ValueRange& range, float v)
{
    const double x = range.fromNormalised (v);

    if (paramID.containsIgnoreCase ("DELAY"))
        return number (x, 2) + " ms";

    return number (x, 1) + " %";
}

float parsePedal (const ValueRange& range, const juce::String& text)
{
    // No unit factor: the number is taken in the parameter's own unit, whatever was typed after it.
    const auto t = folded (text).trimCharactersAtEnd ("%")
                                .upToLastOccurrenceOf ("m", false, false)
                                .trim();
    return readIntoRange (range, t);
}

//==============================================================================
juce::String epoxyText (const ValueRange& range, float v, const juce::String& unitText)
{
    return number (range.fromNormalised (v), 1) + unitText;
}

float parseEpoxy (const ValueRange& range, const juce::String& text, const juce::String& suffix)
{
    auto t = folded (text);

    // The text is already lower-cased, so the suffix has to be lower-cased too or "dB" would not
    // match.
    if (suffix.isNotEmpty() && t.endsWith (suffix.toLowerCase()))
        t = t.dropLastCharacters (suffix.length()).trim();

    return readIntoRange (range, t);
}

juce::String pgfdGateCountText (float gateModeValue, float gateCountValue, const juce::StringArray& gateCountChoices)
{
    static const char* const presetLetters[] = { "", "LR", "FB", "DU" };

    // The 4 is the length of presetLetters and keeps the index inside it; a new preset mode must
    // change both.
    const auto mode = choiceIndexForValue (gateModeValue, 4);

    if (mode > 0)
        return presetLetters[mode];

    const auto index = choiceIndexForValue (gateCountValue, gateCountChoices.size());

    if (index == 0)
        return {};

    return choiceText (gateCountChoices, index);
}

//==============================================================================
juce::String stripLevelText (float dB)
{
    return number (dB, 1) + " dB";
}

juce::String stripTimeText (float ms)
{
    return scaledUnitText (ms, " ms", " s");
}

juce::String stripFrequencyText (float hz)
{
    // One decimal below 10 Hz instead of the default two: 8.5 prints as "8.5 Hz".
    return scaledUnitText (hz, " Hz", " kHz", 1);
}

juce::String stripQText (float q)
{
    return number (q, 2);
}

juce::String gateLevelText (const ValueRange& range, float v)
{
    return stripLevelText (range.fromNormalised (v));
}

juce::String gateTimeText (const ValueRange& range, float v)
{
    return stripTimeText (range.fromNormalised (v));
}

juce::String stripBandText (const ValueRange& range, float v, int kind)
{
    const auto x = range.fromNormalised (v);

    if (kind == stripFrequency)
        return stripFrequencyText (x);

    if (kind == stripLevel)
        return stripLevelText (x);

    return stripQText (x);
}

float parseGateLevel (const ValueRange& range, const juce::String& text)
{
    auto t = folded (text);
    dropSuffix (t, "db");
    return readIntoRange (range, t);
}

float parseGateTime (const ValueRange& range, const juce::String& text)
{
    auto t = folded (text);
    double factor = 1.0;

    // The order and the short circuit matter: "s" is tried only when "ms" was absent. "250 ms"
    // stays 250, and "1.5 s" becomes 1500.
    if (! dropSuffix (t, "ms") && dropSuffix (t, "s"))
        factor = 1000.0;

    return readIntoRange (range, t, factor);
}

float parseStripBand (const ValueRange& range, const juce::String& text, int kind)
{
    auto t = folded (text).replace (" khz", "khz").replace (" hz", "hz");
    double factor = 1.0;

    // The factor must be settled before the cut below removes the "k". For a frequency, "12 khz"
    // gives factor 1000 and the text "12", so 12000; for other kinds the factor stays 1.
    if (kind == stripFrequency && (t.contains ("khz") || t.endsWith ("k")))
        factor = 1000.0;

    if (t.contains ("k"))
        t = t.upToFirstOccurrenceOf ("k", false, false);
    else if (t.contains ("h"))
        t = t.upToFirstOccurrenceOf ("h", false, false);

    // Removes other units and words, so "3 db" leaves "3"; a text with nothing left reads as 0.
    t = t.retainCharacters ("0123456789.-+");
    return readIntoRange (range, t, factor);
}
} // namespace ValueTexts
