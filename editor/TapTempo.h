#pragma once

#include <optional>
#include <vector>

/** The tap-tempo pad's memory: a pure function of the tap times it is given. */
class TapTempo
{
public:
    /** Records a tap at nowMs; returns the tempo of the recent taps (24..240 BPM) when at least
        one interval between them counts (80 ms < interval < 2000 ms). */
    std::optional<double> tap (double nowMs);

    const std::vector<double>& times() const noexcept { return tapTimesMs; }

private:
    std::vector<double> tapTimesMs;   // oldest first, at most 8 after a tap
};
