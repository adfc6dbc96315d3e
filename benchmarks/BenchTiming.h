#pragma once

// Block timing shared by the benchmark programs. Time is the calling thread's own CPU time
// (CLOCK_THREAD_CPUTIME_ID): on a busy machine, time the thread spends preempted does not
// count, so figures from a loaded machine stay comparable with those from a quiet one.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace bench
{
/** The calling thread's CPU time in seconds. */
inline double threadCpuSeconds() noexcept
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + 1.0e-9 * (double) ts.tv_nsec;
}

/** CPU time of the blocks of one scenario. */
struct BlockStats
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    int blocks = 0;
    double totalSeconds = 0.0;
    double worstSeconds = 0.0;
    std::vector<double> times; // every block, for the percentile (reserve before timing)

    void add (double seconds)
    {
        ++blocks;
        totalSeconds += seconds;
        worstSeconds = std::max (worstSeconds, seconds);
        times.push_back (seconds);
    }

    double blockPeriod() const noexcept { return blockSize / sampleRate; }
    double audioSeconds() const noexcept { return blocks * blockPeriod(); }
    double meanBlockSeconds() const noexcept { return blocks > 0 ? totalSeconds / blocks : 0.0; }

    /** CPU seconds per second of audio (mean over the blocks). */
    double cpuPerAudioSecond() const noexcept { return blocks > 0 ? totalSeconds / audioSeconds() : 0.0; }

    /** The worst block as a share of the block period (1 = the whole period). */
    double worstShareOfPeriod() const noexcept { return worstSeconds / blockPeriod(); }

    /** The worst block over the mean block. */
    double worstOverMean() const noexcept
    {
        const double mean = meanBlockSeconds();
        return mean > 0.0 ? worstSeconds / mean : 0.0;
    }

    /** The 99th-percentile block over the mean block: a worst block far above it is a single
        event (often the machine's, such as a cold cache after preemption), not the render's
        shape. */
    /** The median block's time in seconds: steadier than the mean on a busy machine, which a
        few blocks preempted or slowed by a neighbour move. */
    double medianBlockSeconds() const
    {
        if (times.empty())
            return 0.0;

        auto sorted = times;
        const auto middle = sorted.size() / 2;
        std::nth_element (sorted.begin(), sorted.begin() + (long) middle, sorted.end());
        return sorted[middle];
    }

    double p99OverMean() const
    {
        const double mean = meanBlockSeconds();

        if (times.empty() || mean <= 0.0)
            return 0.0;

        auto sorted = times;
        const auto index = (size_t) ((double) (sorted.size() - 1) * 0.99);
        std::nth_element (sorted.begin(), sorted.begin() + (long) index, sorted.end());
        return sorted[index] / mean;
    }
};

/** Several timed runs of one scenario: the figures shown are the run with the lowest mean,
    the least disturbed by the rest of the machine (shared caches and cores still cost a
    thread CPU time on a busy machine); the spread is the highest run mean over the lowest. */
struct BestOfRuns
{
    BlockStats best;
    double spread = 1.0;
};

inline BestOfRuns bestOf (const std::vector<BlockStats>& runs)
{
    BestOfRuns result;

    if (runs.empty())
        return result;

    const BlockStats* lowest = &runs.front();
    double highestMean = 0.0;

    for (const auto& r : runs)
    {
        if (r.cpuPerAudioSecond() < lowest->cpuPerAudioSecond())
            lowest = &r;

        highestMean = std::max (highestMean, r.cpuPerAudioSecond());
    }

    result.best = *lowest;
    result.spread = lowest->cpuPerAudioSecond() > 0.0 ? highestMean / lowest->cpuPerAudioSecond() : 1.0;
    return result;
}

/** Times one call on the thread's CPU clock. */
template <typename Fn>
double timeThreadCpu (Fn&& fn)
{
    const double t0 = threadCpuSeconds();
    fn();
    return threadCpuSeconds() - t0;
}

// One table for every program: the row layout below, under the header printed by the first.
constexpr int kNameWidth = 58;

inline void printTableHeader()
{
    std::printf ("%-*s  %10s  %11s  %10s  %8s  %6s  %s\n", kNameWidth, "scenario", "CPU s/s", "worst/period",
                 "worst/mean", "p99/mean", "spread", "notes");
    std::printf ("%s\n", std::string ((size_t) kNameWidth + 70, '-').c_str());
}

inline void printSection (const char* title)
{
    std::printf ("\n%s\n", title);
}

/** One row, from the best of the runs: CPU seconds per second of audio, the worst block in per
    cent of the block period, the worst and the 99th-percentile block over the mean block, the
    spread of the runs' means, then free notes. */
inline void printRow (const std::string& name, const BestOfRuns& r, const std::string& notes = {})
{
    const auto& s = r.best;
    std::printf ("%-*s  %10.4f  %10.1f%%  %10.2f  %8.2f  %6.2f  %s\n", kNameWidth, name.c_str(),
                 s.cpuPerAudioSecond(), 100.0 * s.worstShareOfPeriod(), s.worstOverMean(), s.p99OverMean(),
                 r.spread, notes.c_str());
}
} // namespace bench
