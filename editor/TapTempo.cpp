/*
 * Averages the gaps between up to eight recent taps into a tempo; a pause of more than two seconds
 * starts a new run of taps.
 */
#include "editor/TapTempo.h"
#include <juce_core/juce_core.h>

std::optional<double> TapTempo::tap (double nowMs)
{
    if (! tapTimesMs.empty() && nowMs - tapTimesMs.back() > 2000.0)
        tapTimesMs.clear();

    tapTimesMs.push_back (nowMs);

    if (tapTimesMs.size() < 2)
        return std::nullopt;

    if (tapTimesMs.size() > 8)
        tapTimesMs.erase (tapTimesMs.begin(), tapTimesMs.end() - 8);

    double sum = 0.0;
    int count = 0;
    for (size_t i = 1; i < tapTimesMs.size(); ++i)
    {
        const double d = tapTimesMs[i] - tapTimesMs[i - 1];
        if (d > 80.0 && d < 2000.0)
        {
            sum += d;
            ++count;
        }
    }

    if (count == 0)
        return std::nullopt;

    // Gaps of 500 and 520 ms average 510 ms, giving about 117.6 BPM.
    return juce::jlimit (24.0, 240.0, 60000.0 / (sum / count));
}
