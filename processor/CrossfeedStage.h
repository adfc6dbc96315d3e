#pragma once

#include <cmath>

/** The crossfeed between the delay inputs: a shared signal made of all (pre-delayed, gained)
    input channels, summed so that fully correlated inputs give their average (1/m) and
    uncorrelated ones keep their power (1/sqrt(m)). Channels at or below 1e-5, or not finite,
    are left out of the count.

    A function of one sample's channels with no state, so it has no lifecycle to give. */
struct CrossfeedStage
{
    static float sharedSignal (const float* x, int count) noexcept
    {
        int m = 0;
        double s = 0.0, e = 0.0;

        for (int i = 0; i < count; ++i)
        {
            const float v = x[i];
            const float a = std::abs (v);

            if (std::isfinite (a) && a > 1.0e-5f)
            {
                ++m;
                s += v;
                e += (double) v * v;
            }
        }

        if (m == 0)
            return 0.0f;

        const double invM = 1.0 / m;
        const double invSqrtM = 1.0 / std::sqrt ((double) m);
        double r = (s * s / (m * e + 1.0e-20) - invM) / std::max (1.0 - invM, 1.0e-20);
        r = r < 0.0 ? 0.0 : (r > 1.0 ? 1.0 : r);
        return (float) (s * (invSqrtM + r * (invM - invSqrtM)));
    }
};
