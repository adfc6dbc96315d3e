// The benchmark programs' shared command line: what each option sets, its limits, and what a
// smoke run forces.
#include "benchmarks/BenchOptions.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bench_options_test
{

namespace
{
// Builds the argument list a program's main would get. The arguments come in by value because a
// program name is put in front and parseOptions is handed pointers to writable characters.
bench::Options parse (std::vector<std::string> args)
{
    // The insertion comes before any pointer is taken, since inserting can move the strings and
    // leave earlier pointers dangling.
    args.insert (args.begin(), "ValdrisBench");
    std::vector<char*> argv;

    for (auto& a : args)
        argv.push_back (a.data());

    // The pointers refer to strings in args, which live until this function returns. No null
    // pointer ends the list, so the count is its only bound.
    return bench::parseOptions ((int) argv.size(), argv.data());
}
} // namespace

TEST (BenchOptions, EachOptionWithinItsLimits)
{
    const struct
    {
        std::vector<std::string> args;
        bool smoke;
        double seconds;
        int runs;
        std::string only;
        // The default lets rows that expect no directory leave this field out.
        std::string lv2Dir = {};
    } cases[] = {
        { {},                                            false, 5.0,  3,   "" },
        { { "--seconds", "2.5", "--runs", "7" },         false, 2.5,  7,   "" },
        { { "--only", "pitched taps" },                  false, 5.0,  3,   "pitched taps" },
        { { "--seconds", "0" },                          false, 0.1,  3,   "" },   // at least 0.1 s
        { { "--seconds", "soon" },                       false, 0.1,  3,   "" },
        { { "--runs", "0" },                             false, 5.0,  1,   "" },   // 1 to 100 runs
        { { "--runs", "1000" },                          false, 5.0,  100, "" },
        { { "--smoke", "--runs", "5" },                  true,  5.0,  1,   "" },   // a smoke run is one run
        { { "--runs", "5", "--smoke" },                  true,  5.0,  1,   "" },
        { { "--runs" },                                  false, 5.0,  3,   "" },   // no value: passed over
        { { "--verbose", "--only", "x", "extra" },       false, 5.0,  3,   "x" },  // unknown words passed over
        { { "--lv2-dir", "old/bundle", "--runs", "2" },  false, 5.0,  2,   "",  "old/bundle" },
    };

    for (const auto& c : cases)
    {
        // The joined arguments name the failing row in the test output.
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        SCOPED_TRACE (line);

        const auto o = parse (c.args);
        EXPECT_EQ (o.smoke, c.smoke);
        EXPECT_DOUBLE_EQ (o.seconds, c.seconds);
        EXPECT_EQ (o.runs, c.runs);
        EXPECT_EQ (o.only, c.only);
        EXPECT_EQ (o.lv2Dir, c.lv2Dir);
    }
}

TEST (BenchOptions, BlocksFollowTheSecondsOrTheSmokeRun)
{
    const auto full = parse ({ "--seconds", "2" });
    // One second is 48000 / 512 = 93.75 blocks, so 94. Two timed seconds are 187.5, so 188, and at
    // 44100 Hz with 256 samples 344.5, so 345.
    EXPECT_EQ (full.warmUpBlocks (48000.0, 512), 94);     // a second of audio, rounded up
    EXPECT_EQ (full.timedBlocks (48000.0, 512), 188);
    EXPECT_EQ (full.timedBlocks (44100.0, 256), 345);

    const auto smoke = parse ({ "--smoke", "--seconds", "60" });
    // A smoke run has fixed counts: the 60 seconds asked for change neither.
    EXPECT_EQ (smoke.warmUpBlocks (48000.0, 512), 1);
    EXPECT_EQ (smoke.timedBlocks (48000.0, 512), 4);
}
} // namespace bench_options_test
