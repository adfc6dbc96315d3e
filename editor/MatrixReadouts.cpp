/*
 * Converts matrix gains, pitches and pad offsets between their units and a 0..1 read-out scale,
 * and turns scale values into text and typed text back into scale values. Each format function
 * first undoes the scale, except the pad offset one, which takes milliseconds directly. The
 * parsers strip a unit, read a number and clamp it to the range. Nothing here keeps state, so
 * calls may come in any order.
 */
#include "editor/MatrixReadouts.h"
#include <cmath>
#include <cstring>
#include <limits>

namespace MatrixReadouts
{
namespace
{
// The finite test comes first because NaN would pass through the limit unchanged.
float clampUnit (float n) noexcept { return std::isfinite (n) ? juce::jlimit (0.0f, 1.0f, n) : 0.0f; }

/** Trimmed, lower case, a trailing unit dropped. */
juce::String stripUnit (const juce::String& text, const char* unit)
{
    auto s = text.trim().toLowerCase();
    if (s.endsWith (unit))
        s = s.dropLastCharacters ((int) std::strlen (unit)).trim();
    return s;
}

/** The typed number; "inf" clamps to the top like any large number, NaN means no value. */
double numberIn (const juce::String& s)
{
    return s.getDoubleValue();
}

/** x clamped to lo..hi and mapped onto 0..1, NaN kept (the commit then leaves the value alone). */
float toScale (double x, double lo, double hi) noexcept
{
    if (std::isnan (x))
        return std::numeric_limits<float>::quiet_NaN();
    return (float) ((juce::jlimit (lo, hi, x) - lo) / (hi - lo));
}
} // namespace

float gainToScale (float dB) noexcept
{
    // Any non-finite gain, even plus infinity, lands at the bottom, so bad input gives silence
    // rather than a boost.
    if (! std::isfinite (dB) || dB < -100.0f)
        return 0.0f;
    return (juce::jmin (dB, 12.0f) + 100.0f) / 112.0f;
}

float scaleToGain (float n) noexcept { return clampUnit (n) * 112.0f - 100.0f; }

float pitchToScale (float semis) noexcept
{
    if (! std::isfinite (semis) || semis < -24.0f)
        return 0.0f;
    return (juce::jmin (semis, 24.0f) + 24.0f) / 48.0f;
}

float scaleToPitch (float n) noexcept { return clampUnit (n) * 48.0f - 24.0f; }

float offsetToScale (float ms) noexcept
{
    // Non-finite input falls to 0.5, which is 0 ms, not to an end of the range.
    return std::isfinite (ms) ? juce::jlimit (0.0f, 1.0f, (ms + 30000.0f) / 60000.0f) : 0.5f;
}

float scaleToOffset (float n) noexcept { return clampUnit (n) * 60000.0f - 30000.0f; }

juce::String formatGain (float n)
{
    const float x = scaleToGain (n);
    // Everything from -100 to -90 dB reads "-inf dB"; typing that text back gives scale 0, so -95
    // dB returns as -100 dB.
    if (x <= -90.0f)
        return "-inf dB";
    return juce::String (x, std::abs (x) < 10.0f ? 1 : 0) + " dB";
}

float parseGain (const juce::String& text)
{
    const auto s = text.trim().toLowerCase();
    if (s.startsWithChar ('-') && s.contains ("inf"))
        return 0.0f;
    return toScale (numberIn (stripUnit (s, "db")), -100.0, 12.0);
}

juce::String formatPitch (float n)
{
    return juce::String (scaleToPitch (n), 2) + " st";
}

float parsePitch (const juce::String& text)
{
    return toScale (numberIn (stripUnit (text, "st")), -24.0, 24.0);
}

juce::String noteFraction (int steps)
{
    if (steps == 0)
        return {};
    int num = std::abs (steps), den = 64;
    // 96 steps halve from 96/64 to 3/2 and stop at the odd numerator; 128 stop at 2/1 because the
    // denominator is 1.
    while (den > 1 && (num % 2) == 0)
    {
        num /= 2;
        den /= 2;
    }
    return juce::String (steps > 0 ? "+" : "-") + juce::String (num) + "/" + juce::String (den);
}

juce::String formatPadOffset (float ms, float musicalStepMs)
{
    // Smaller offsets would round to zero and could print as "-0.00".
    if (! std::isfinite (ms) || std::abs (ms) < 0.005f)
        return "0.00 ms";

    auto text = juce::String (ms, 2) + " ms";

    if (musicalStepMs > 0.0f)
    {
        const double k = std::round ((double) ms / (double) musicalStepMs);   // halves away from zero
        // With a 31.25 ms step, 187.5 ms gives k = 6 and adds "(+3/32)"; 190 ms is off the grid
        // and stays plain. The size limit keeps the cast to int in range.
        if (k != 0.0 && std::abs ((double) ms - k * (double) musicalStepMs) < 0.02 && std::abs (k) < 1.0e6)
            text << " (" << noteFraction ((int) k) << ")";
    }
    return text;
}

float parsePadOffset (const juce::String& text)
{
    return toScale (numberIn (stripUnit (text, "ms")), -30000.0, 30000.0);
}
} // namespace MatrixReadouts
