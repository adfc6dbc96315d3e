#pragma once

#include <cmath>

/** Block values of the tap pattern: how many taps, how many repeats of the whole pattern, and
    the decay (or, reversed, the swell) spread evenly in dB over all R x T echoes. Echo j
    (0-based over all echoes) carries startGain x stepGain^j; a repeat of the whole pattern is
    scaled by repeatGain = stepGain^T. */
struct TapPattern
{
    int taps = 1;
    int repeats = 1;
    float startGain = 1.0f;
    float stepGain = 1.0f;
    float repeatGain = 1.0f;

    static TapPattern make (float numTapsRaw, float repeaterRaw, float decayEndDb, bool reverse) noexcept
    {
        TapPattern p;
        p.taps = clampInt ((int) numTapsRaw, 1, 24);
        p.repeats = clampInt ((int) repeaterRaw, 1, 16);

        const float db = decayEndDb < -80.0f ? -80.0f : (decayEndDb > 0.0f ? 0.0f : decayEndDb);
        const double endGain = std::pow (10.0, db / 20.0);
        const int k = p.repeats * p.taps;
        const double step = k >= 2 ? std::pow (endGain, 1.0 / (k - 1)) : 1.0;

        if (reverse)
        {
            p.startGain = (float) endGain;
            p.stepGain = step == 0.0 ? 1.0f : (float) (1.0 / step);
        }
        else
        {
            p.startGain = 1.0f;
            p.stepGain = (float) step;
        }

        p.repeatGain = (float) std::pow ((double) p.stepGain, p.taps);
        return p;
    }

private:
    static int clampInt (int v, int lo, int hi) noexcept { return v < lo ? lo : (v > hi ? hi : v); }
};
