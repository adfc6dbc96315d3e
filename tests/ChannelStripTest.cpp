/*
 * Checks the strip from outside, by feeding it known signals and measuring what comes out or what
 * it reports. A block is always beginBlock with the settings, then gateStep and the channels for
 * each sample, then endBlock, after which the reductions can be read; some gate tests step the
 * gate alone. Filters, followers and gate state live in the strip and carry over between blocks,
 * so tests either start from a new strip or rely on the order of their steps. Sections not under
 * test are bypassed so that a measured level belongs to one section.
 */
#include "processor/ChannelStrip.h"
#include "support/Signals.h"
#include "support/AllocationCounter.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace channel_strip_test
{

namespace
{
constexpr double kPi = 3.141592653589793;

// Leaves the equaliser as the one working section, with its gains at their defaults, which are
// flat: the zero-gain test relies on that.
ChannelStrip::Settings eqOnly()
{
    ChannelStrip::Settings s;
    s.gateBypass = 1.0f;
    s.deEssBypass = 1.0f;
    return s;
}

std::vector<float> noise (int numSamples, unsigned seed = 1)
{
    return testing_support::uniformNoise (numSamples, 0.5f, seed);
}

/** Runs one channel of the strip over the input in blocks, gate detector = |x|. */
std::vector<float> render (ChannelStrip& strip, const ChannelStrip::Settings& s, const std::vector<float>& in,
                           int blockSize = 512, const std::function<void()>& afterBlock = {})
{
    // The strip isn't prepared here, so a second call on the same strip goes on from the state the
    // first one left.
    std::vector<float> out (in.size());

    for (size_t start = 0; start < in.size(); start += (size_t) blockSize)
    {
        strip.beginBlock (s);
        // The last block is shorter when the input isn't a multiple of the block size.
        const size_t end = std::min (in.size(), start + (size_t) blockSize);

        for (size_t i = start; i < end; ++i)
        {
            const float g = strip.gateStep (std::abs (in[i]));
            out[i] = strip.processChannel (0, in[i], g);
        }

        strip.endBlock();

        // Runs after endBlock so the callback sees the values of the block just finished. An empty
        // std::function must not be called, as it would throw.
        if (afterBlock)
            afterBlock();
    }

    return out;
}

/** Level of a cosine at f in a signal, by projection over a whole number of periods near the
    end of it. DC and Nyquist work too; only ratios of two such levels are meaningful. */
double toneLevel (const std::vector<float>& y, double f, double fs, int measureSamples)
{
    const double period = f > 0.0 ? fs / f : 1.0;
    // Whole periods make the projection independent of where the window starts. At 100 Hz and 48
    // kHz a period is 480 samples, so 12000 samples hold 25 of them. At 0 Hz there is no period
    // and the full length is used.
    const int m = f > 0.0 ? (int) (std::floor (measureSamples / period) * period) : measureSamples;
    // Measures the tail, where the filters' start-up has died away; the signal must hold at least
    // m samples.
    const size_t first = y.size() - (size_t) m;
    double a = 0.0, b = 0.0;

    for (size_t i = first; i < y.size(); ++i)
    {
        const double ph = 2.0 * kPi * f * (double) i / fs;
        a += y[i] * std::cos (ph);
        b += y[i] * std::sin (ph);
    }

    // Combining both sums removes the phase shift a filter adds. A cosine of amplitude 0.25 gives
    // 0.125 between the extremes but 0.25 at DC and Nyquist, where the sine part vanishes, hence
    // the ratio in measureGainDb.
    return std::sqrt (a * a + b * b) / m;
}

/** Gain in dB of the strip at f, measured with a steady cosine. */
double measureGainDb (const ChannelStrip::Settings& s, double f, double fs)
{
    ChannelStrip strip;
    strip.prepare ({ fs, 512, 2 });
    const int n = (int) (fs * 0.5);
    std::vector<float> in ((size_t) n);

    // A cosine, because a sine would be zero at every sample at DC and at Nyquist. At DC this is a
    // constant 0.25.
    for (int i = 0; i < n; ++i)
        in[(size_t) i] = 0.25f * (float) std::cos (2.0 * kPi * f * i / fs);

    const auto out = render (strip, s, in);
    // Input and output are measured over the same last quarter of a second, so the scale of
    // toneLevel cancels out.
    return 20.0 * std::log10 (toneLevel (out, f, fs, n / 2) / toneLevel (in, f, fs, n / 2));
}
} // namespace

//==============================================================================
struct EqCase
{
    const char* name;
    int band;             // 0..3
    bool bell;            // for bands 1 and 4: the "bell" switch
    float freq, gainDb, q;
    double probeHz;       // where the gain is measured (0 = DC, fs/2 = Nyquist)
    double expectedDb;
};

// Failure messages and test names show the case's name, never its raw bytes.
void PrintTo (const EqCase& c, std::ostream* os) { *os << c.name; }

class EqResponse : public ::testing::TestWithParam<EqCase> {};

TEST_P (EqResponse, ReachesItsGainWithinATenthOfADecibel)
{
    const auto& c = GetParam();
    constexpr double fs = 48000.0;
    auto s = eqOnly();
    // Both switches are set whichever band is tested; the untested bands have no gain, so their
    // shape makes no difference.
    s.eqB1Bell = c.bell ? 1.0f : 0.0f;
    s.eqB4Bell = c.bell ? 1.0f : 0.0f;
    s.eqFreqHz[(size_t) c.band] = c.freq;
    s.eqGainDb[(size_t) c.band] = c.gainDb;
    s.eqQ[(size_t) c.band] = c.q;

    EXPECT_NEAR (measureGainDb (s, c.probeHz, fs), c.expectedDb, 0.1) << c.name;
}

// A shelf has half its decibels at the corner (10 dB gives 5 dB at 200 Hz) and all of them at the
// far end, DC or Nyquist. The last case asks for 30 kHz, which is held to 0.45 x 48000 = 21600 Hz,
// so the peak is probed there.
INSTANTIATE_TEST_SUITE_P (ChannelStrip, EqResponse, ::testing::Values (
    EqCase { "band1_bell",            0, true,  100.0f,   12.0f,  1.0f,  100.0,   12.0 },
    EqCase { "band2_bell_cut",        1, false, 500.0f,  -9.0f,   2.0f,  500.0,  -9.0 },
    EqCase { "band3_bell_wide",       2, false, 2000.0f,  6.0f,   0.7f,  2000.0,  6.0 },
    EqCase { "band4_bell_narrow",     3, true,  12000.0f, -15.0f, 4.0f,  12000.0, -15.0 },
    EqCase { "band1_lowshelf_corner", 0, false, 200.0f,   10.0f,  0.707f, 200.0,   5.0 },
    EqCase { "band1_lowshelf_dc",     0, false, 200.0f,   10.0f,  0.707f, 0.0,     10.0 },
    EqCase { "band4_highshelf_corner",3, false, 4000.0f, -12.0f,  0.707f, 4000.0, -6.0 },
    EqCase { "band4_highshelf_top",   3, false, 4000.0f, -12.0f,  0.707f, 24000.0, -12.0 },
    EqCase { "band4_above_limit",     3, true,  30000.0f, 8.0f,   1.0f,  21600.0, 8.0 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (ChannelStripEq, ZeroGainsLeaveTheSignalUnchanged)
{
    for (const bool bells : { false, true })
    {
        auto s = eqOnly();
        s.eqB1Bell = s.eqB4Bell = bells ? 1.0f : 0.0f;
        // Extreme widths and frequencies, with 20000 Hz above the 19845 Hz limit at this rate: a
        // band without gain has to be transparent wherever it sits.
        s.eqQ = { 0.1f, 3.0f, 20.0f, 0.5f };
        s.eqFreqHz = { 25.0f, 2500.0f, 450.0f, 20000.0f };

        ChannelStrip strip;
        strip.prepare ({ 44100.0, 512, 2 });
        const auto in = noise (4096);
        const auto out = render (strip, s, in);
        // Without this, an equaliser that was switched off would pass the comparison too.
        ASSERT_TRUE (strip.eqRuns());

        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR (out[i], in[i], 1.0e-6f) << "bells " << bells << " sample " << i;
    }
}

TEST (ChannelStripEq, FrequenciesAboveTheLimitActAsTheLimit)
{
    // 0.45 x 44100 = 19845 Hz for the top EQ band and the de-esser.
    struct Case { const char* what; std::function<void (ChannelStrip::Settings&, float)> set; };
    const Case cases[] = {
        { "eq band 4", [] (auto& s, float f) { s.eqB4Bell = 1.0f; s.eqGainDb[3] = 10.0f; s.eqFreqHz[3] = f; } },
        { "de-esser bell", [] (auto& s, float f) { s.gateBypass = 1.0f; s.eqBypass = 1.0f; s.deEssBypass = 0.0f;
                                                   // eqOnly() has the de-esser bypassed, so these two
                                                   // cases swap the bypasses. An amount of -40 dB puts
                                                   // the threshold far below the noise, so the de-esser
                                                   // works and its frequency shows in the output.
                                                   s.deEssSplit = 0.0f; s.deEssAmountDb = -40.0f; s.deEssFreqHz = f; } },
        { "de-esser split", [] (auto& s, float f) { s.gateBypass = 1.0f; s.eqBypass = 1.0f; s.deEssBypass = 0.0f;
                                                    s.deEssSplit = 1.0f; s.deEssAmountDb = -40.0f; s.deEssFreqHz = f; } },
    };

    const auto in = noise (4096, 7);

    for (const auto& c : cases)
    {
        auto run = [&] (float f)
        {
            // Each run gets new settings and a new strip, since leftover filter state would spoil
            // the exact comparison.
            auto s = eqOnly();
            c.set (s, f);
            ChannelStrip strip;
            strip.prepare ({ 44100.0, 512, 2 });
            return render (strip, s, in);
        };

        const auto atLimit = run (19845.0f);
        EXPECT_EQ (run (29000.0f), atLimit) << c.what;
        // One hertz over the limit must already give the same samples.
        EXPECT_EQ (run (19846.0f), atLimit) << c.what;
        // Shows that the frequency does affect the output, so the equalities above mean something.
        EXPECT_NE (run (18000.0f), atLimit) << c.what;
    }
}

//==============================================================================
class GateFixture : public ::testing::Test
{
protected:
    static constexpr double fs = 48000.0;

    // The fast attack and 1 ms release let envelope and gain settle well within one 50 ms hold,
    // which is 50 release times.
    void SetUp() override
    {
        settings.eqBypass = 1.0f;
        settings.deEssBypass = 1.0f;
        settings.gateThresholdDb = -40.0f;
        settings.gateRangeDb = 80.0f;
        settings.gateReleaseMs = 1.0f;
        settings.gateFastAttack = 1.0f;
        strip.prepare ({ fs, 512, 2 });
    }

    /** Holds the detector at a level (dB, or silence below -500) for 50 ms, in one block. */
    void hold (double levelDb, int samples = (int) (fs * 0.05))
    {
        // Zero can't be written in decibels, so a level such as -1000 stands for true silence.
        const float d = levelDb < -500.0 ? 0.0f : (float) std::pow (10.0, levelDb / 20.0);
        strip.beginBlock (settings);

        for (int i = 0; i < samples; ++i)
            lastGain = strip.gateStep (d);

        strip.endBlock();
    }

    // The floor makes a gain of zero read -240 dB rather than minus infinity.
    double gainDb() const { return 20.0 * std::log10 (std::max (lastGain, 1.0e-12f)); }

    ChannelStrip strip;
    ChannelStrip::Settings settings;
    float lastGain = 1.0f;
};

TEST_F (GateFixture, HysteresisOpensAtTheThresholdAndClosesTwoDecibelsBelow)
{
    // The order matters: -41.5 dB keeps the gate open because it comes after -30 dB, while -41 dB
    // leaves it closed because it comes after -42.5 dB.
    struct Step { double levelDb; bool open; };
    const Step steps[] = {
        { -30.0,  true  },   // well above
        { -41.5,  true  },   // inside the hysteresis band: stays open
        { -42.5,  false },   // more than 2 dB below: closes
        { -41.0,  false },   // inside the band: stays closed
        { -40.1,  false },
        { -39.9,  true  },   // at the threshold: opens
        { -41.9,  true  },
        { -60.0,  false },
        { -45.0,  false },
        { -10.0,  true  },
    };

    for (const auto& st : steps)
    {
        hold (st.levelDb);
        EXPECT_EQ (strip.isGateOpen(), st.open) << "level " << st.levelDb;
        EXPECT_NEAR (gainDb(), st.open ? 0.0 : -80.0, 0.05) << "level " << st.levelDb;
    }
}

TEST_F (GateFixture, ExpanderTargetsHalfADecibelPerDecibelBelowThresholdUpToTheRange)
{
    struct Case { float rangeDb, thresholdDb; double levelDb, expectedDb; };
    // At -80 dB the level is 40 dB under the threshold, giving -20 dB. Silence reads -180 dB, 140
    // dB under, giving -70 dB, which a range of 30 dB cuts to -30 dB.
    const Case cases[] = {
        { 80.0f, -40.0f,  -80.0,  -20.0 },
        { 80.0f, -40.0f, -1000.0, -70.0 },  // silent detector: -180 dB level, not the full range
        { 30.0f, -40.0f, -1000.0, -30.0 },  // the range limits
        { 80.0f, -40.0f,  -30.0,    0.0 },
        { 80.0f, -20.0f,  -30.0,   -5.0 },
        {  0.0f, -40.0f, -1000.0,   0.0 },  // no range: no change
    };

    for (const auto& c : cases)
    {
        strip.prepare ({ fs, 512, 2 });
        settings.expander = 1.0f;
        settings.gateRangeDb = c.rangeDb;
        settings.gateThresholdDb = c.thresholdDb;
        hold (c.levelDb, (int) (fs * 0.2));

        EXPECT_NEAR (gainDb(), c.expectedDb, 0.05) << c.rangeDb << " " << c.thresholdDb << " " << c.levelDb;
        EXPECT_TRUE (strip.isGateOpen()) << "the expander never moves the gate's hysteresis state";
    }
}

TEST_F (GateFixture, ZeroRangeNeverChangesTheSignalOrTheGateState)
{
    settings.gateRangeDb = 0.0f;
    hold (-1000.0);
    // Exactly 1, not merely close, and the gate stays open although silence is far below its
    // threshold.
    EXPECT_EQ (lastGain, 1.0f);
    EXPECT_TRUE (strip.isGateOpen());
    EXPECT_EQ (strip.processChannel (0, 0.3f, lastGain), 0.3f);
    EXPECT_EQ (strip.getGateReductionDb(), 0.0f);
}

TEST_F (GateFixture, SilenceDecaysWithTheReleaseUntilTheGateCloses)
{
    settings.gateReleaseMs = 100.0f;
    hold (-20.0);
    ASSERT_TRUE (strip.isGateOpen());

    // The level falls from -20 dB at the release rate: it passes -42 dB after
    // ln(10^(22/20)) x 100 ms = 253 ms, not at once.
    hold (-1000.0, (int) (fs * 0.24));
    // In 240 ms the envelope loses 2.4 x 8.69 = 20.8 dB and stands near -40.8 dB, still above the
    // closing level. The next 30 ms bring it to about -43.5 dB.
    EXPECT_TRUE (strip.isGateOpen());
    hold (-1000.0, (int) (fs * 0.03));
    EXPECT_FALSE (strip.isGateOpen());
}

TEST_F (GateFixture, PublishesReductionAndZeroWhenTheStripIsBypassed)
{
    settings.deEssBypass = 0.0f;
    settings.deEssSplit = 0.0f;
    settings.deEssAmountDb = -50.0f;

    // A loud tone at the de-esser frequency with the gate threshold above it: both reduce.
    settings.gateThresholdDb = 0.0f;
    // A quarter of the sample rate, where the tone below has magnitude 0.354 in every sample,
    // about -9 dB and so under the gate's 0 dB threshold.
    settings.deEssFreqHz = 12000.0f;
    std::vector<float> in ((size_t) fs / 10);

    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 0.5f * (float) std::cos (kPi / 2.0 * (double) i + kPi / 4.0);

    render (strip, settings, in, (int) in.size());
    EXPECT_NEAR (strip.getGateReductionDb(), 80.0f, 0.5f);
    EXPECT_GT (strip.getDeEssReductionDb(), 20.0f);
    // The de-esser never cuts more than 24 dB, however large the excess.
    EXPECT_LE (strip.getDeEssReductionDb(), 24.0f);

    // Channels beyond 16 are gated but never equalised or de-essed.
    EXPECT_EQ (strip.processChannel (16, 0.5f, 0.25f), 0.125f);

    // The same strip goes on after reducing heavily, so old readings have to be cleared and the
    // samples must come through bit for bit.
    settings.stripBypass = 1.0f;
    const auto out = render (strip, settings, in, 480);
    EXPECT_FALSE (strip.gateRuns());
    EXPECT_FALSE (strip.eqRuns());
    EXPECT_FALSE (strip.deEssRuns());
    EXPECT_EQ (strip.getGateReductionDb(), 0.0f);
    EXPECT_EQ (strip.getDeEssReductionDb(), 0.0f);
    EXPECT_EQ (out, in);
}

//==============================================================================
struct DeEssCase
{
    const char* name;
    bool split;
    // Read in split mode alone; the bell is centred on the 12 kHz tone.
    float splitFreq;
    float amountDb;
    double expectedCutDb;
};

void PrintTo (const DeEssCase& c, std::ostream* os) { *os << c.name; }

class DeEsser : public ::testing::TestWithParam<DeEssCase> {};

// A cosine at a quarter of the sample rate with a 45 degree phase has the same magnitude in
// every sample, and the bell detector passes it at 0 dB and 0 degrees: detector and reference
// settle on the same level, so the excess over the threshold is exactly -amount.
TEST_P (DeEsser, CutsAThirdOfTheExcessNeverMoreThan24Db)
{
    const auto& c = GetParam();
    constexpr double fs = 48000.0;
    ChannelStrip::Settings s;
    s.gateBypass = 1.0f;
    s.eqBypass = 1.0f;
    s.deEssSplit = c.split ? 1.0f : 0.0f;
    s.deEssFreqHz = c.split ? c.splitFreq : 12000.0f;
    s.deEssQ = 2.0f;
    s.deEssAmountDb = c.amountDb;

    ChannelStrip strip;
    strip.prepare ({ fs, 512, 2 });
    // Long enough for the slow reference level to settle: its 100 ms attack fits 15 times into 1.5
    // s.
    std::vector<float> in ((size_t) (fs * 1.5));

    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 0.5f * (float) std::cos (kPi / 2.0 * (double) i + kPi / 4.0);

    float largest = 0.0f;
    // At the onset the detector rises much faster than the reference, so the excess is briefly
    // larger than the final one. Tracking the largest reading checks the cap there too.
    const auto out = render (strip, s, in, 480, [&] { largest = std::max (largest, strip.getDeEssReductionDb()); });

    EXPECT_NEAR (strip.getDeEssReductionDb(), c.expectedCutDb, 0.1) << c.name;
    EXPECT_LE (largest, 24.0f) << c.name;

    auto rmsOfTail = [] (const std::vector<float>& v)
    {
        double sum = 0.0;

        for (size_t i = v.size() - 480; i < v.size(); ++i)
            sum += (double) v[i] * v[i];

        return std::sqrt (sum / 480.0);
    };

    // Compares the audio itself over the last 480 samples, one block, so the reported cut has to
    // be the one applied.
    EXPECT_NEAR (20.0 * std::log10 (rmsOfTail (out) / rmsOfTail (in)), -c.expectedCutDb, 0.1) << c.name;
}

// Two thirds of the excess is cut: 30 dB gives 20 dB, and 50 dB would give 33.3 dB but stops at 24
// dB. The 1 kHz split leaves the 12 kHz tone in the high band.
INSTANTIATE_TEST_SUITE_P (ChannelStrip, DeEsser, ::testing::Values (
    DeEssCase { "bell_at_threshold",  false, 0.0f,     0.0f,  0.0 },
    DeEssCase { "bell_30dB_excess",   false, 0.0f,   -30.0f, 20.0 },
    DeEssCase { "bell_50dB_excess",   false, 0.0f,   -50.0f, 24.0 },
    DeEssCase { "split_50dB_excess",  true,  1000.0f, -50.0f, 24.0 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (ChannelStripDeEsser, SwitchingModeStartsFromAFreshDetector)
{
    ChannelStrip::Settings s;
    s.gateBypass = 1.0f;
    s.eqBypass = 1.0f;
    s.deEssSplit = 0.0f;
    s.deEssAmountDb = -50.0f;
    s.deEssFreqHz = 5000.0f;

    const auto in = noise (4800, 3);
    ChannelStrip warmed;
    warmed.prepare ({ 48000.0, 512, 2 });
    render (warmed, s, in);

    s.deEssSplit = 1.0f;
    ChannelStrip fresh;
    fresh.prepare ({ 48000.0, 512, 2 });

    // With gate and equaliser bypassed, just the de-esser's memory could tell the two strips
    // apart, so exact equality means none of the bell run is left after the switch.
    EXPECT_EQ (render (warmed, s, in), render (fresh, s, in));
}

//==============================================================================
TEST (ChannelStripRealtime, BlocksAllocateNothingWhileEveryDesignChanges)
{
    ChannelStrip strip;
    strip.prepare ({ 48000.0, 512, 2 });
    ChannelStrip::Settings s;
    s.eqGainDb = { 3.0f, -3.0f, 6.0f, -6.0f };
    const auto in = noise (256);

    // Starts after the strip, settings and noise exist, as making those may allocate; from here to
    // the count, nothing may.
    testing_support::ScopedAllocationCounter counter;

    for (int block = 0; block < 8; ++block)
    {
        s.eqFreqHz[0] = 100.0f + (float) block;
        s.eqB4Bell = (float) (block & 1);
        s.deEssFreqHz = 6000.0f + 100.0f * (float) block;
        // Changes every second block while the bell and expander switches flip at each one, so the
        // eight blocks meet both de-esser modes with either setting.
        s.deEssSplit = (float) ((block >> 1) & 1);
        s.expander = (float) (block & 1);
        strip.beginBlock (s);

        for (float x : in)
        {
            const float g = strip.gateStep (std::abs (x));

            // The seventeenth channel takes the path that is gated but not equalised or de-essed.
            for (int ch = 0; ch < 17; ++ch)
                strip.processChannel (ch, x, g);
        }

        strip.endBlock();
    }

    EXPECT_EQ (counter.count(), 0u);
}
} // namespace channel_strip_test
