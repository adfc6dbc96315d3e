#pragma once

// The command line shared by the benchmark programs:
//   --smoke        a few blocks of each scenario, one run (CTest runs it so)
//   --seconds S    seconds of audio per timed run (default 5, at least 0.1)
//   --runs N       timed runs per scenario, the one with the lowest mean shown (default 3, 1 to 100)
//   --only TEXT    only the scenarios whose names contain TEXT (a program without named
//                  scenarios ignores it)
//   --lv2-dir DIR  the peer comparison: our LV2 bundle from another folder (the others ignore it)
// Anything else is passed over, so one command line serves every program.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bench
{
struct Options
{
    bool smoke = false;
    double seconds = 5.0;
    int runs = 3;
    std::string only;
    std::string lv2Dir;

    /** Untimed blocks before a scenario's runs: about a second of audio, one in a smoke run. */
    int warmUpBlocks (double sampleRate, int blockSize) const
    {
        return smoke ? 1 : (int) std::ceil (1.0 * sampleRate / blockSize);
    }

    /** Blocks in one timed run: `seconds` of audio, four in a smoke run. */
    int timedBlocks (double sampleRate, int blockSize) const
    {
        return smoke ? 4 : (int) std::ceil (seconds * sampleRate / blockSize);
    }
};

inline Options parseOptions (int argc, char** argv)
{
    Options options;

    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;

        if (std::strcmp (arg, "--smoke") == 0)
            options.smoke = true;
        else if (std::strcmp (arg, "--seconds") == 0 && hasValue)
            options.seconds = std::max (0.1, std::atof (argv[++i]));
        else if (std::strcmp (arg, "--runs") == 0 && hasValue)
            options.runs = std::clamp (std::atoi (argv[++i]), 1, 100);
        else if (std::strcmp (arg, "--only") == 0 && hasValue)
            options.only = argv[++i];
        else if (std::strcmp (arg, "--lv2-dir") == 0 && hasValue)
            options.lv2Dir = argv[++i];
    }

    // A smoke run only checks that the program runs: one run is enough.
    if (options.smoke)
        options.runs = 1;

    return options;
}
} // namespace bench
