// The small stages of the delay path on their own: the delay lines and their clearing by
// forgetting, the pre-delay rings, the wet-kill fade, the tap pattern and the crossfeed sum.
#include "processor/CrossfeedStage.h"
#include "processor/DelayCore.h"
#include "processor/PreDelayStage.h"
#include "processor/TapPattern.h"
#include "processor/WetKillFade.h"
#include "support/Signals.h"
#include "support/StageSpecs.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>

namespace delay_stages_test
{

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

/** One sample into every line pair of `core` in the processor's order: the delay and repeat
    lines are written at the write index (the repeat line holds the sample negated), then
    `readAll` runs (reads happen after the sample's own write), then the index advances. */
template <typename ReadAll>
void writeSample (DelayCore& core, float x, ReadAll&& readAll)
{
    for (int ch = 0; ch < core.getNumChannels(); ++ch)
    {
        const int w = core.getWritePos (ch);
        core.write (ch, w, x);
        core.writeRepeat (ch, w, -x);
        readAll (ch, w);
        core.advance (ch);
    }
}

void writeSample (DelayCore& core, float x)
{
    writeSample (core, x, [] (int, int) {});
}

/** Every read a stage can make at write index w, compared between two cores. */
void expectSameReads (const DelayCore& forgetting, const DelayCore& zeroed, int ch, int w)
{
    const int L = zeroed.getLineLength();

    for (int i = 0; i < L; ++i)
    {
        ASSERT_EQ (forgetting.sampleAt (ch, w, i), zeroed.sampleAt (ch, w, i)) << "index " << i;
        ASSERT_EQ (forgetting.repeatAt (ch, w, i), zeroed.repeatAt (ch, w, i)) << "index " << i;
        ASSERT_EQ (forgetting.readBack (ch, w, i), zeroed.readBack (ch, w, i)) << "distance " << i;
        ASSERT_EQ (forgetting.readLinear (ch, w, i + 0.25), zeroed.readLinear (ch, w, i + 0.25)) << "position " << i;
        ASSERT_EQ (forgetting.readCubic (ch, w, i + 0.5), zeroed.readCubic (ch, w, i + 0.5)) << "position " << i;
    }

    for (int span = 1; span < L; ++span)
        ASSERT_EQ (forgetting.repeats (ch, w, 16, span, 0.9f), zeroed.repeats (ch, w, 16, span, 0.9f)) << "span " << span;
}
} // namespace

//==============================================================================
TEST (DelayCore, ClearingByForgettingReadsExactlyLikeAZeroedLine)
{
    constexpr int L = 64;
    DelayCore forgetting;
    testing_support::prepareStore (forgetting, 2, L);

    // Fill the lines (and wrap them) with loud material, then clear in constant time.
    for (float x : testing_support::uniformNoise (3 * L + 17, 1.0f, 11))
        writeSample (forgetting, x);

    forgetting.reset();
    EXPECT_EQ (forgetting.getWritePos (0), 0);
    EXPECT_EQ (forgetting.getWritePos (1), 0);

    // The same new material into a truly zeroed core: the old material must never show
    // through, during the first pass over the line, when it completes, and after it wrapped.
    DelayCore zeroed;
    testing_support::prepareStore (zeroed, 2, L);
    const auto after = testing_support::uniformNoise (2 * L + 5, 1.0f, 12);

    for (size_t n = 0; n < after.size(); ++n)
    {
        writeSample (zeroed, after[n]);
        writeSample (forgetting, after[n], [&] (int ch, int w)
        {
            SCOPED_TRACE ("channel " + std::to_string (ch) + ", new sample " + std::to_string (n));
            EXPECT_EQ (zeroed.getWritePos (ch), (w + 1) % L);
            expectSameReads (forgetting, zeroed, ch, w);
        });
    }
}

TEST (DelayCore, ReadsFindWhatWasWrittenAtTheirDistance)
{
    constexpr int L = 32;
    DelayCore core;
    testing_support::prepareStore (core, 1, L);

    for (int n = 1; n <= 40; ++n)
        writeSample (core, (float) n);   // value n; the newest, 40, is at distance 1

    const int w = core.getWritePos (0);
    EXPECT_EQ (w, 40 % L);
    EXPECT_EQ (core.readBack (0, w, 1), 40.0f);
    EXPECT_EQ (core.readBack (0, w, 10), 31.0f);
    EXPECT_EQ (core.readBack (0, w, L - 1), 10.0f);

    // Linear interpolation between two neighbours, and from the last index on to index 0.
    const int newest = (w + L - 1) % L;
    EXPECT_FLOAT_EQ (core.readLinear (0, w, newest - 0.5), 39.5f);
    EXPECT_FLOAT_EQ (core.readLinear (0, w, L - 1 + 0.5),
                     0.5f * (core.sampleAt (0, w, L - 1) + core.sampleAt (0, w, 0)));

    // On a straight ramp Catmull-Rom is exact, also where the position wraps below 0.
    EXPECT_FLOAT_EQ (core.readCubic (0, w, newest - 10.25), 29.75f);
}

TEST (DelayCore, RepeatsSumTheStoredTapSumsAndStopBeforeTheLineEnds)
{
    constexpr int L = 100;
    DelayCore core;
    testing_support::prepareStore (core, 1, L);
    float result[4] {};

    // Tap sums 0, 1, 2, ... (two passes); the repeats are read after the newest one is stored.
    for (int n = 0; n < 2 * L; ++n)
    {
        const int w = core.getWritePos (0);
        core.writeRepeat (0, w, (float) n);

        if (n == 2 * L - 1)
        {
            result[0] = core.repeats (0, w, 1, 10, 0.5f);    // one repeat is the pattern itself
            result[1] = core.repeats (0, w, 5, 0, 0.5f);     // no span, no repeats
            result[2] = core.repeats (0, w, 4, 10, 0.5f);    // r = 1..3 at 10, 20, 30 samples back
            result[3] = core.repeats (0, w, 16, 33, 1.0f);   // 99 is not below L - 1: r = 1, 2 only
        }

        core.advance (0);
    }

    const float newest = 2.0f * L - 1.0f;
    EXPECT_EQ (result[0], 0.0f);
    EXPECT_EQ (result[1], 0.0f);
    EXPECT_FLOAT_EQ (result[2], 0.5f * (newest - 10) + 0.25f * (newest - 20) + 0.125f * (newest - 30));
    EXPECT_FLOAT_EQ (result[3], (newest - 33) + (newest - 66));
}

TEST (DelayCore, PreparedAgainForAnotherChannelCountKeepsTheLengthAndSilence)
{
    DelayCore core { testing_support::secondsFor (48, 48000.0) };
    core.prepare ({ 48000.0, 0, 2 });
    for (int n = 0; n < 30; ++n)
        writeSample (core, 1.0f);

    core.prepare ({ 48000.0, 0, 5 });
    EXPECT_EQ (core.getNumChannels(), 5);
    EXPECT_EQ (core.getLineLength(), 48);

    for (int ch = 0; ch < 5; ++ch)
    {
        EXPECT_EQ (core.getWritePos (ch), 0);
        for (int i = 0; i < 48; ++i)
            EXPECT_EQ (core.sampleAt (ch, 0, i), 0.0f);
    }
}

// All lines share one block of memory: each must keep its own samples over its whole length,
// for lengths that do and do not fill whole cache lines, and for lines of megabytes.
TEST (DelayCore, EveryLineKeepsItsOwnSamplesOverItsWholeLength)
{
    for (int length : { 1, 47, 48, 49, 600001 })
    {
        SCOPED_TRACE ("line length " + std::to_string (length));
        DelayCore core;
        testing_support::prepareStore (core, 3, length);

        for (int n = 0; n < length; ++n)
            for (int ch = 0; ch < 3; ++ch)
            {
                const int w = core.getWritePos (ch);
                core.write (ch, w, (float) (ch + 1) * 1000.0f + (float) (n % 997));
                core.writeRepeat (ch, w, -(float) (ch + 1) * 1000.0f - (float) (n % 997));
                core.advance (ch);
            }

        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < length; ++i)
            {
                const float x = (float) (ch + 1) * 1000.0f + (float) (i % 997);
                ASSERT_EQ (core.sampleAt (ch, 0, i), x) << "channel " << ch << " index " << i;
                ASSERT_EQ (core.repeatAt (ch, 0, i), -x) << "channel " << ch << " index " << i;
            }
    }
}

//==============================================================================
namespace
{
constexpr double kRate = 48000.0;

/** Runs ring 0 of the stage over `in`, one block start at the first sample. */
std::vector<float> runPreDelay (PreDelayStage& stage, const std::vector<float>& in, int amount, bool bypass = false)
{
    stage.beginBlock ({ amount });
    std::vector<float> out;

    for (float x : in)
    {
        out.push_back (stage.process (0, x, bypass));
        stage.endSample();
    }

    return out;
}

std::vector<float> ramp (int n, float from = 1.0f)
{
    std::vector<float> v;
    for (int i = 0; i < n; ++i)
        v.push_back (from + (float) i);
    return v;
}
} // namespace

TEST (PreDelayStage, AmountForSecondsClampsRoundsAndFitsTheRing)
{
    struct Case
    {
        double seconds;
        int ringLength;
        int expected;
    };

    const Case cases[] = {
        { 0.0,        4800, 0 },
        { 0.01,       4800, 480 },
        { 0.0100105,  4800, 481 },   // 480.504 samples
        { -1.0,       4800, 0 },
        { 45.0,       4800, 4799 },   // 30 s at most, then the ring
        { 0.5,        4800, 4799 },
        { (double) kNaN, 4800, 0 },
        { (double) kInf, 4800, 0 },   // not a time: none
        { 0.01,       1,    0 },      // a ring too short for any amount
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.seconds) + " s, ring " + std::to_string (c.ringLength));
        PreDelayStage stage;
        testing_support::prepareStore (stage, 1, c.ringLength, kRate);
        EXPECT_EQ (stage.amountForSeconds (c.seconds), c.expected);
    }
}

TEST (PreDelayStage, DelaysByTheAmountAndCrossfadesFiveMillisecondsToANewOne)
{
    PreDelayStage stage;
    testing_support::prepareStore (stage, 2, 4096, kRate);

    // The first amount applies at once: silence for 100 samples, then the input.
    const auto in = ramp (1000);
    const auto first = runPreDelay (stage, in, 100);
    EXPECT_EQ (stage.getFadeRemaining(), 0);

    for (int n = 0; n < 100; ++n)
        ASSERT_EQ (first[(size_t) n], 0.0f) << n;
    for (int n = 100; n < 1000; ++n)
        ASSERT_EQ (first[(size_t) n], in[(size_t) (n - 100)]) << n;

    // 100 -> 300 samples: a linear 240-sample crossfade between the two reads.
    const auto next = ramp (400, 1001.0f);
    const auto faded = runPreDelay (stage, next, 300);
    EXPECT_EQ (stage.getAppliedSamples(), 300);
    EXPECT_EQ (stage.getFadeFromSamples(), 100);

    for (int n = 0; n < 400; ++n)
    {
        const float oldRead = 1001.0f + (float) n - 100.0f;
        const float newRead = 1001.0f + (float) n - 300.0f;
        const float t = std::min ((float) n / 240.0f, 1.0f);
        ASSERT_NEAR (faded[(size_t) n], oldRead + t * (newRead - oldRead), 1e-3f) << n;
    }

    // The same amount again starts nothing.
    runPreDelay (stage, ramp (10), 300);
    EXPECT_EQ (stage.getFadeRemaining(), 0);
}

TEST (PreDelayStage, ClearForgetsTheRingsAndBypassStillRecords)
{
    PreDelayStage stage;
    testing_support::prepareStore (stage, 1, 512, kRate);
    runPreDelay (stage, ramp (600), 50);

    // After a clear the old ring content never comes out, exactly like a new stage's.
    stage.clearMemory();
    PreDelayStage fresh;
    testing_support::prepareStore (fresh, 1, 512, kRate);
    fresh.beginBlock ({ 50 });   // amount in force, as the cleared stage has it
    const auto in = ramp (120, 5000.0f);
    std::vector<float> a, b;

    for (float x : in)
    {
        a.push_back (stage.process (0, x, false));
        stage.endSample();
        b.push_back (fresh.process (0, x, false));
        fresh.endSample();
    }

    EXPECT_EQ (a, b);

    // The const-time-off bypass passes the input through undelayed but keeps writing the ring,
    // so the delayed signal is there the moment the bypass ends.
    const auto bypassed = runPreDelay (stage, ramp (60, 9000.0f), 50, true);
    EXPECT_EQ (bypassed, ramp (60, 9000.0f));
    const auto resumed = runPreDelay (stage, ramp (1, 0.0f), 50);
    EXPECT_EQ (resumed[0], 9000.0f + 60.0f - 50.0f);

    // A ring that does not exist passes the sample through.
    EXPECT_EQ (stage.process (3, 0.25f, false), 0.25f);
    EXPECT_EQ (stage.process (-1, 0.25f, false), 0.25f);
}

//==============================================================================
namespace
{
/** Runs `blocks` blocks of `size` samples with the switch in `killOn`; returns the wet levels and
    counts the moments the memory had to be emptied. */
std::vector<float> runKill (WetKillFade& fade, bool killOn, int size, int& empties, int blocks = 1)
{
    std::vector<float> levels;

    for (int b = 0; b < blocks; ++b)
    {
        fade.beginBlock ({ killOn });
        for (int i = 0; i < size; ++i)
        {
            empties += fade.process() ? 1 : 0;
            levels.push_back (fade.getWetLevel());
        }
    }

    return levels;
}
} // namespace

TEST (WetKillFade, FadesOutInFiveMillisecondsEmptiesOnceAndFadesBackIn)
{
    WetKillFade fade;
    fade.prepare ({ kRate, 512, 2 });
    EXPECT_EQ (fade.getWetLevel(), 1.0f);
    EXPECT_TRUE (fade.isWetActive (false));

    int empties = 0;
    const auto out = runKill (fade, true, 512, empties);

    // 5 ms at 48 kHz = 240 samples, falling linearly to silence.
    EXPECT_NEAR (out[0], 1.0f - 1.0f / 240.0f, 1e-5f);
    EXPECT_NEAR (out[119], 0.5f, 1e-5f);
    EXPECT_EQ (out[239], 0.0f);
    EXPECT_EQ (empties, 1) << "the memory is emptied once, when the wet is silent";
    EXPECT_FALSE (fade.isWetActive (true));
    EXPECT_FALSE (fade.isFadingOut());

    // Held: silent, nothing more to empty.
    runKill (fade, true, 512, empties, 3);
    EXPECT_EQ (empties, 1);
    EXPECT_EQ (fade.getWetLevel(), 0.0f);

    // Released: back to full wet over 240 samples.
    const auto back = runKill (fade, false, 512, empties);
    EXPECT_TRUE (fade.isWetActive (false));
    EXPECT_NEAR (back[119], 0.5f, 1e-5f);
    EXPECT_EQ (back[239], 1.0f);
    EXPECT_EQ (back[511], 1.0f);
    EXPECT_EQ (empties, 1);
}

TEST (WetKillFade, ReleasedDuringTheFadeOutStillEmptiesThenFadesIn)
{
    WetKillFade fade;
    fade.prepare ({ kRate, 512, 2 });
    int empties = 0;
    runKill (fade, true, 100, empties);   // 100 of the 240 samples
    ASSERT_TRUE (fade.isFadingOut());

    // The release cannot cut the fade-out short: the memory still holds what the kill drops.
    const auto out = runKill (fade, false, 600, empties);
    EXPECT_EQ (empties, 1);
    EXPECT_EQ (out[139], 0.0f);           // the fade-out ends where it would have
    EXPECT_LT (out[140], out[200]);       // then the wet comes back from silence
    EXPECT_EQ (out[599], 1.0f);
}

TEST (WetKillFade, PreparedWhileKilledStartsSilentAndTinyRatesStillFade)
{
    WetKillFade fade;
    fade.prepare ({ 50.0, 512, 2 });   // a rate where 5 ms is less than a sample
    fade.startAt (true);
    EXPECT_EQ (fade.getWetLevel(), 0.0f);
    EXPECT_FALSE (fade.isWetActive (true));

    // The fade then takes one sample.
    fade.beginBlock ({ false });
    EXPECT_FALSE (fade.process());
    EXPECT_EQ (fade.getWetLevel(), 1.0f);
}

//==============================================================================
struct TapPatternCase
{
    const char* name;
    float taps, repeats, decayEndDb;
    bool reverse;
    int expectedTaps, expectedRepeats;
    double firstGain, lastGain;   // of echo 0 and echo R x T - 1
};

void PrintTo (const TapPatternCase& c, std::ostream* os) { *os << c.name; }

class TapPatternGains : public ::testing::TestWithParam<TapPatternCase> {};

TEST_P (TapPatternGains, SpreadTheDecayEvenlyOverAllEchoes)
{
    const auto& c = GetParam();
    const auto p = TapPattern::make (c.taps, c.repeats, c.decayEndDb, c.reverse);

    EXPECT_EQ (p.taps, c.expectedTaps);
    EXPECT_EQ (p.repeats, c.expectedRepeats);

    const int k = p.taps * p.repeats;
    EXPECT_NEAR (p.startGain, c.firstGain, 1e-6);
    EXPECT_NEAR (p.startGain * std::pow ((double) p.stepGain, k - 1), c.lastGain, 1e-4 * std::max (c.lastGain, 1e-3));

    // A repeat of the whole pattern is one pattern's worth of steps.
    EXPECT_NEAR (p.repeatGain, std::pow ((double) p.stepGain, p.taps), 1e-6);
}

INSTANTIATE_TEST_SUITE_P (TapPattern, TapPatternGains, ::testing::Values (
    TapPatternCase { "FourTapsTwoRepeatsTo24dB",  4.0f, 2.0f, -24.0f, false, 4, 2, 1.0, 0.0630957 },
    TapPatternCase { "ReversedSwellsUpToUnity",   4.0f, 2.0f, -24.0f, true,  4, 2, 0.0630957, 1.0 },
    TapPatternCase { "NoDecay",                   8.0f, 1.0f,   0.0f, false, 8, 1, 1.0, 1.0 },
    TapPatternCase { "OneEchoIsUnity",            1.0f, 1.0f, -40.0f, false, 1, 1, 1.0, 1.0 },
    TapPatternCase { "CountsClampedDecayAt80dB", 99.0f, 40.0f, -200.0f, false, 24, 16, 1.0, 1.0e-4 },
    TapPatternCase { "CountsBelowOneAreOne",      0.0f, -3.0f, -12.0f, false, 1, 1, 1.0, 1.0 },
    TapPatternCase { "PositiveDecayIsNone",       3.0f, 1.5f,  12.0f, true,  3, 1, 1.0, 1.0 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
TEST (CrossfeedStage, CorrelatedInputsAverageUncorrelatedOnesKeepTheirPower)
{
    struct Case
    {
        const char* what;
        std::vector<float> in;
        float expected;
    };

    const Case cases[] = {
        { "one channel passes",                     { 0.5f },                       0.5f },
        { "identical channels give their average",  { 0.3f, 0.3f, 0.3f, 0.3f },     0.3f },
        { "uncorrelated channels keep their power", { 1.0f, 1.0f, 1.0f, -1.0f },    1.0f },   // sum 2 over sqrt 4
        { "opposite channels cancel",               { 0.7f, -0.7f },                0.0f },
        { "silent and broken channels do not count", { 0.4f, 0.0f, 1.0e-6f, kNaN, kInf, -kInf }, 0.4f },
        { "nothing to share",                       { 0.0f, 1.0e-5f },              0.0f },
        { "no channels",                            {},                             0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const float out = CrossfeedStage::sharedSignal (c.in.data(), (int) c.in.size());
        EXPECT_TRUE (std::isfinite (out));
        EXPECT_NEAR (out, c.expected, 1e-6f);
    }
}

TEST (CrossfeedStage, PartlyCorrelatedInputsLieBetweenAverageAndPowerSum)
{
    // Two equal channels and one half as loud: more than their average, less than sum / sqrt(m).
    const float x[] = { 0.6f, 0.6f, 0.3f };
    const float out = CrossfeedStage::sharedSignal (x, 3);
    EXPECT_GT (out, 1.5f / 3.0f);
    EXPECT_LT (out, 1.5f / std::sqrt (3.0f));
}
} // namespace delay_stages_test
