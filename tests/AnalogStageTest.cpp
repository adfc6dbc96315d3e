/*
 * These tests run AnalogStage on its own, without a processor around it. Each one fills a Settings
 * object, passes it in with beginBlock and then checks the two clippers, the per-channel filtering
 * and the hiss sample by sample. Where filters or hiss are measured, prepare comes first, because
 * it sets the sample rate and creates the channels; the clipper-only tests leave it out. Expected
 * values come from closed formulas, from the C library's tanh and erand48, or from a second stage
 * used as a reference.
 */
#include "processor/AnalogStage.h"
#include "support/Signals.h"
#include "support/AllocationCounter.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace analog_stage_test
{

namespace
{
constexpr double kPi = 3.141592653589793;

/** Every analog parameter far from neutral. */
AnalogStage::Settings everythingOn()
{
    // The profile and developer mode are not set here: they decide whether the stage acts at all,
    // so each test chooses them itself.
    AnalogStage::Settings s;
    s.driveDb = 24.0f;
    s.bias = 1.0f;
    s.knee = 1.0f;
    s.bumpHz = 150.0f;
    s.bumpDb = 6.0f;
    s.xfmrDb = 3.0f;
    s.lpfHz = 4000.0f;
    s.noiseDb = -50.0f;
    s.fbDriveDb = 12.0f;
    return s;
}

std::vector<float> noise (int numSamples, unsigned seed = 1)
{
    return testing_support::uniformNoise (numSamples, 0.9f, seed);
}

/** The wet colouring of one channel with silence in: pure hiss once the filters rest. */
std::vector<float> hiss (AnalogStage& stage, int channel, int numSamples, float gateGain = 1.0f)
{
    // Every call advances the channel's noise generator, so two calls on one stage return
    // successive stretches of the sequence, not the same samples twice.
    std::vector<float> v ((size_t) numSamples);

    for (auto& x : v)
        x = stage.process (channel, 0.0f, gateGain);

    return v;
}
} // namespace

//==============================================================================
TEST (AnalogStage, SilenceStaysExactlySilentForAnyBias)
{
    AnalogStage stage;
    stage.prepare ({ 48000.0, 0, 2 });
    auto s = everythingOn();
    s.devMode = 1.0f;

    for (float bias : { -1.0f, -0.37f, 0.0f, 0.5f, 1.0f })
        for (float knee : { 0.0f, 0.6f, 1.0f })
            for (float drive : { -12.0f, 0.0f, 24.0f })
            {
                s.bias = bias;
                s.knee = knee;
                s.driveDb = drive;
                // Bias moves the working point on the curve, and the curve's value at that point
                // is subtracted again. With zero in, both terms are the same number, so the result
                // is exactly 0 and EXPECT_EQ needs no tolerance.
                stage.beginBlock (s);
                // Without this the feedback check could pass trivially, since a switched-off
                // feedback clipper returns its input.
                ASSERT_TRUE (stage.isFeedbackSaturationOn());
                EXPECT_EQ (stage.saturateInput (0.0f), 0.0f) << bias << " " << knee << " " << drive;
                EXPECT_EQ (stage.saturateFeedback (0.0f), 0.0f) << bias << " " << knee << " " << drive;
            }
}

TEST (AnalogStage, DriveBelowZeroDecibelsIsNotMadeUp)
{
    AnalogStage stage;
    auto s = AnalogStage::Settings();
    s.profile = 1.0f;
    s.driveDb = -12.0f;
    stage.beginBlock (s);

    // -12 dB is a factor of 0.251, and the 0.98 trim makes it about 0.246, within the tolerance
    // around 0.25. Dividing by the drive here as well would bring the ratio back to about 1.
    for (float x : { 0.01f, 0.1f, -0.3f })
        EXPECT_NEAR (stage.saturateInput (x) / x, 0.25f, 0.01f) << x;

    // Positive drive is compensated: a small signal comes out at the trim, about unity.
    s.driveDb = 12.0f;
    stage.beginBlock (s);
    EXPECT_NEAR (stage.saturateInput (0.001f) / 0.001f, 0.98f, 0.01f);
    // Worked through with no knee or bias: 12 dB is a factor of 3.98, so 0.5 becomes 1.99, tanh
    // gives 0.963, and trim and compensation leave about 0.237. The limit is 0.294.
    EXPECT_LT (stage.saturateInput (0.5f), 0.5f * 0.98f * 0.6f) << "a loud signal is clipped";
}

TEST (AnalogStage, ZeroFeedbackDriveLeavesTheFeedbackAlone)
{
    AnalogStage stage;
    auto s = everythingOn();
    s.profile = 2.0f;
    s.fbDriveDb = 0.0f;
    stage.beginBlock (s);
    // The stage as a whole must be on, so that the unchanged feedback below can only come from its
    // own drive being zero.
    ASSERT_TRUE (stage.isActive());
    EXPECT_FALSE (stage.isFeedbackSaturationOn());

    // Exact equality requires a real bypass; a nearly linear pass through the clipper would fail.
    for (float x : noise (64))
        EXPECT_EQ (stage.saturateFeedback (x), x);
}

//==============================================================================
struct ActivityCase
{
    const char* name;
    float profile, devMode;
    // The expected answers of isActive and isHissOn for this profile and mode.
    bool active, hiss;
};

// Failure messages and test names show the case's name, never its raw bytes.
void PrintTo (const ActivityCase& c, std::ostream* os) { *os << c.name; }

class AnalogActivity : public ::testing::TestWithParam<ActivityCase> {};

TEST_P (AnalogActivity, ProfileAndDeveloperModeDecideWhatActs)
{
    const auto& c = GetParam();
    AnalogStage stage;
    stage.prepare ({ 44100.0, 0, 2 });
    auto s = everythingOn();
    s.profile = c.profile;
    s.devMode = c.devMode;
    stage.beginBlock (s);

    EXPECT_EQ (stage.isActive(), c.active);
    EXPECT_EQ (stage.isHissOn(), c.hiss);

    const auto in = noise (2048);
    bool inputChanged = false, feedbackChanged = false, outputChanged = false;

    // One differing sample is enough to count as changed, while an inactive stage must return all
    // 2048 bit for bit. The |= on bool does not short-circuit, so process still runs for every
    // sample after the first difference.
    for (float x : in)
    {
        inputChanged |= stage.saturateInput (x) != x;
        feedbackChanged |= stage.saturateFeedback (x) != x;
        outputChanged |= stage.process (1, x, 1.0f) != x;
    }

    EXPECT_EQ (inputChanged, c.active);
    EXPECT_EQ (feedbackChanged, c.active);
    EXPECT_EQ (outputChanged, c.active);

    // Silence through rested filters: anything left is hiss.
    stage.prepare ({ 44100.0, 0, 2 });
    stage.beginBlock (s);
    // Channel 0 is read because the noise above went through channel 1 only.
    const auto rest = hiss (stage, 0, 64);
    EXPECT_EQ (rest != std::vector<float> (64, 0.0f), c.hiss);
}

INSTANTIATE_TEST_SUITE_P (AnalogStage, AnalogActivity, ::testing::Values (
    ActivityCase { "Off",                   0.0f, 0.0f, false, false },   // bit-identical to no stage
    ActivityCase { "Off_DeveloperMode",     0.0f, 1.0f, true,  true  },
    ActivityCase { "Profile3",              3.0f, 0.0f, true,  false },
    ActivityCase { "Profile5_DeveloperMode", 5.0f, 1.0f, true,  true  }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (AnalogStage, HissNeedsALevelAboveSilence)
{
    AnalogStage stage;
    auto s = everythingOn();
    s.devMode = 1.0f;
    // The other settings would allow hiss: developer mode is on, and -50 dB does hiss in the cases
    // above. Only the level turns it off here.
    s.noiseDb = -100.0f;
    stage.beginBlock (s);
    EXPECT_TRUE (stage.isActive());
    EXPECT_FALSE (stage.isHissOn());
}

//==============================================================================
TEST (AnalogStage, LowPassCornerFollowsTheSampleRate)
{
    struct Case { float lpfHz; double fs; float expected; };
    const Case cases[] = {
        { 20000.0f, 32000.0, 15680.0f },
        { 20000.0f, 44100.0, 20000.0f },
        { 12000.0f, 48000.0, 12000.0f },
        {   500.0f, 48000.0,  1000.0f },
    };

    // The corner is held between 1000 Hz and 0.49 of the sample rate. At 32 kHz the ceiling is
    // 15680 Hz, so 20000 is lowered; at 44.1 kHz it is 21609 Hz, so 20000 stands; 500 is raised to
    // 1000.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (AnalogStage::lowPassCutoffFor (c.lpfHz, c.fs), c.expected) << c.lpfHz << " @ " << c.fs;

    // Measured: -3 dB at 15680 Hz at 32 kHz, flat well below it (bump and transformer at 0 dB).
    auto gainDbAt = [] (double f)
    {
        constexpr double fs = 32000.0;
        AnalogStage stage;
        stage.prepare ({ fs, 0, 1 });
        AnalogStage::Settings s;
        s.profile = 1.0f;
        s.bumpDb = 0.0f;
        s.xfmrDb = 0.0f;
        s.lpfHz = 20000.0f;
        stage.beginBlock (s);

        // The first 8000 samples let the filters settle and the last 8000 are measured. That is a
        // quarter of a second, which holds whole periods of both test tones (3920 and 250), so no
        // partial period skews the sums.
        const int n = 16000, m = 8000;
        double a = 0.0, b = 0.0, inA = 0.0, inB = 0.0;

        for (int i = 0; i < n; ++i)
        {
            const double ph = 2.0 * kPi * f * i / fs;
            const float x = 0.1f * (float) std::cos (ph);
            const float y = stage.process (0, x, 1.0f);

            if (i >= n - m)
            {
                // Correlating with cosine and sine captures the tone whatever phase shift the
                // filter adds. The same sums over the input cancel the 0.1 amplitude and the
                // window length.
                a += y * std::cos (ph);
                b += y * std::sin (ph);
                inA += x * std::cos (ph);
                inB += x * std::sin (ph);
            }
        }

        return 20.0 * std::log10 (std::hypot (a, b) / std::hypot (inA, inB));
    };

    EXPECT_NEAR (gainDbAt (15680.0), -3.01, 0.1);
    EXPECT_NEAR (gainDbAt (1000.0), 0.0, 0.1);
}

//==============================================================================
TEST (AnalogStage, HissIsTheDrand48SequenceFromItsSeed)
{
    AnalogStage stage;
    stage.prepare ({ 48000.0, 0, 1 });
    auto s = AnalogStage::Settings();
    s.devMode = 1.0f;
    s.noiseDb = -40.0f;
    s.bumpDb = 0.0f;
    stage.beginBlock (s);

    // With silence in, the filters pass nothing, so the output is noise x level.
    unsigned short state[3] = { 0xEB00, 0x0C0D, 0x0000 };   // the seed 0x0C0DEB00, low word first
    const float level = std::pow (10.0f, -40.0f / 20.0f);

    for (int i = 0; i < 1000; ++i)
    {
        // erand48 yields 0 up to 1 and is stretched to -1 up to 1. It advances the state once per
        // sample, so a single extra or skipped draw in the stage would shift everything after it.
        const double expected = 2.0 * erand48 (state) - 1.0;
        ASSERT_NEAR (stage.process (0, 0.0f, 1.0f) / level, expected, 1.0e-5) << "sample " << i;
    }
}

TEST (AnalogStage, EveryNewChannelStartsFromTheSameSeedAndOldOnesContinue)
{
    auto s = everythingOn();
    s.devMode = 1.0f;

    AnalogStage reference;
    reference.prepare ({ 48000.0, 0, 1 });
    reference.beginBlock (s);
    const auto fresh = hiss (reference, 0, 512);

    AnalogStage stage;
    stage.prepare ({ 48000.0, 0, 2 });
    stage.beginBlock (s);
    EXPECT_EQ (hiss (stage, 0, 512), fresh);
    // Equal output on both channels shows that each has its own generator; with a shared one,
    // channel 1 would continue where channel 0 stopped.
    EXPECT_EQ (hiss (stage, 1, 512), fresh);

    // Growing to three channels: the new one starts at the seed, the old ones keep going.
    const auto stateBefore = stage.getNoiseState (0);
    stage.prepare ({ 48000.0, 0, 3 });
    stage.beginBlock (s);
    EXPECT_EQ (stage.getNumChannels(), 3);
    EXPECT_EQ (stage.getNoiseState (0), stateBefore);
    EXPECT_EQ (stage.getNoiseState (2), AnalogCh::kNoiseSeed);
    EXPECT_EQ (hiss (stage, 2, 512), fresh);
    EXPECT_NE (hiss (stage, 0, 512), fresh);

    // A channel with no element (the output grew since the preparation) passes unchanged.
    EXPECT_EQ (stage.process (3, 0.25f, 1.0f), 0.25f);
}

TEST (AnalogStage, HissFollowsTheGate)
{
    auto s = AnalogStage::Settings();
    s.devMode = 1.0f;
    s.noiseDb = -50.0f;

    auto rmsOfHiss = [&] (float gateGain)
    {
        AnalogStage stage;
        stage.prepare ({ 48000.0, 0, 1 });
        stage.beginBlock (s);
        double sum = 0.0;

        for (float x : hiss (stage, 0, 4800, gateGain))
            sum += (double) x * x;

        return std::sqrt (sum / 4800.0);
    };

    // Each call builds a new stage and so gets the same noise sequence. The level cancels and the
    // ratio is the gate gain alone: 1e-4 is -80 dB, with no statistical spread to allow for.
    EXPECT_NEAR (20.0 * std::log10 (rmsOfHiss (1.0e-4f) / rmsOfHiss (1.0f)), -80.0, 0.01);
}

//==============================================================================
TEST (AnalogStage, BlocksAllocateNothingWhileTheDesignChanges)
{
    AnalogStage stage;
    stage.prepare ({ 48000.0, 0, 4 });
    auto s = everythingOn();
    s.devMode = 1.0f;
    const auto in = noise (256);

    // Counting starts only after prepare and the noise vector, which may allocate.
    testing_support::ScopedAllocationCounter counter;

    for (int block = 0; block < 8; ++block)
    {
        // New corners in every block make the filters change their design while the counter runs.
        s.lpfHz = 8000.0f + 100.0f * (float) block;
        s.bumpHz = 60.0f + (float) block;
        stage.beginBlock (s);

        // Five channels are run on a stage prepared for four, so the path for a channel without an
        // element is counted too.
        for (float x : in)
            for (int ch = 0; ch < 5; ++ch)
                stage.process (ch, stage.saturateFeedback (stage.saturateInput (x)), 0.5f);
    }

    EXPECT_EQ (counter.count(), 0u);
}

// Guards the test above, whose expected count of zero would also be met by a counter that sees
// nothing.
TEST (AllocationCounter, SeesAllocations)
{
    [[maybe_unused]] static void* volatile sink = nullptr;   // keeps the compiler from eliding the allocations

    testing_support::ScopedAllocationCounter counter;
    auto* p = new int (3);
    sink = p;
    delete p;
    EXPECT_GE (counter.count(), 1u);

    if (testing_support::allocationCounterSeesMalloc())
    {
        // The new above has already been counted, so the HeapBlock, which allocates through
        // malloc, must raise the count from here.
        const auto before = counter.count();
        juce::HeapBlock<float> block (64);
        sink = block.get();
        EXPECT_GT (counter.count(), before);
    }
}

// The clipper y = (S(drive x + b) - S(b)) x trim / max(drive, 1), S(u) = tanh(u + 0.65 k u |u|),
// with the cheap tanh stays within 1e-6 of the library's tanh, one sample or a channel row.
TEST (AnalogStage, ClipperFollowsTheExactCurve)
{
    struct Case { float driveDb, bias, knee; };
    const Case cases[] = { { 0.0f, 0.0f, 0.0f }, { 24.0f, 1.0f, 1.0f }, { -12.0f, -1.0f, 0.5f }, { 6.0f, 0.5f, 0.2f } };

    for (const auto& c : cases)
    {
        AnalogStage stage;
        auto s = AnalogStage::Settings();
        s.profile = 1.0f;
        s.driveDb = c.driveDb;
        s.bias = c.bias;
        s.knee = c.knee;
        stage.beginBlock (s);

        const double drive = std::pow (10.0, c.driveDb / 20.0), b = 0.02 * c.bias, k = c.knee;
        auto S = [k] (double u) { return std::tanh (u + 0.65 * k * u * std::abs (u)); };
        double worst = 0.0;
        float row[16];

        for (int i = -20000; i <= 20000; ++i)
        {
            const float x = (float) i * 1.0e-4f;   // -2 .. 2
            const double exact = (S (drive * x + b) - S (b)) * (0.98 / (1.0 + 0.12 * k)) / std::max (drive, 1.0);
            worst = std::max (worst, std::abs ((double) stage.saturateInput (x) - exact));

            // Masking also works for negative i: -20000 is a multiple of 16, so the first row
            // starts at index 0. The final sample, 20000, begins a row that is never filled and is
            // checked singly only.
            row[(size_t) (i & 15)] = x;
            if ((i & 15) == 15)
            {
                float copy[16];
                // saturateInputs overwrites its buffer, so the inputs stay in row for the
                // comparison.
                std::copy (row, row + 16, copy);
                stage.saturateInputs (copy, 16);

                // Row and single-sample results must be identical, not just close, so callers can
                // use either without changing the sound.
                for (int j = 0; j < 16; ++j)
                    ASSERT_EQ (copy[j], stage.saturateInput (row[j]));
            }
        }

        EXPECT_LT (worst, 1.0e-6) << c.driveDb << " dB, bias " << c.bias << ", knee " << c.knee;
        EXPECT_EQ (stage.saturateInput (0.0f), 0.0f);
    }
}
} // namespace analog_stage_test
