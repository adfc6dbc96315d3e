// The pitch shifters on their own: the phase vocoder on one PhaseVocoderPitchState and the
// two-head grain shifter on a ring that is written like a delay line.

#include "processor/GrainPitchShifter.h"
#include "support/Spectrum.h"
#include "processor/PhaseVocoderPitchShifter.h"
#include "support/StageProbe.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace pitch_shifter_test
{

namespace
{
constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.283185307179586;

/** Frequency of the strongest bin of a Hann-windowed 4096-point spectrum of the signal's tail. */
struct PeakFinder
{
    static constexpr int size = testing_support::kPeakFftSize;

    static double binHz() { return kRate / size; }

    static double peakHz (const std::vector<float>& signal)
    {
        return testing_support::peakFrequencyHz (signal, kRate);
    }
};

std::vector<float> sine (double hz, int length, double amplitude = 0.5)
{
    std::vector<float> x ((size_t) length);
    for (int n = 0; n < length; ++n)
        x[(size_t) n] = (float) (amplitude * std::sin (kTwoPi * hz * n / kRate));
    return x;
}

/** Runs a signal through one vocoder state at a fixed requested ratio. */
std::vector<float> runVocoder (const std::vector<float>& input, double ratio, bool hiQ, int framePhase = 0)
{
    RealFft fft (PhaseVocoderPitchState::fftOrder);
    auto state = std::make_unique<PhaseVocoderPitchState>();
    state->prepare (framePhase);
    StageProbe::clear (*state, kRate);

    PhaseVocoderPitchShifter shifter;
    shifter.beginBlock ({ kRate });

    std::vector<float> out (input.size());
    for (size_t n = 0; n < input.size(); ++n)
        out[n] = shifter.process (fft, *state, input[n], ratio, hiQ);
    return out;
}

/** Runs a signal into a delay-line ring and reads it through the grain shifter at delay D. */
std::vector<float> runGrainTap (const std::vector<float>& input, double ratio, int delay,
                                std::vector<int>* restartSamples = nullptr)
{
    const int length = 48000;
    std::vector<float> ring ((size_t) length, 0.0f);
    GrainPitchState state;
    uint32_t seedA, seedB;
    GrainPitchShifter::tapSeeds (0, 0, seedA, seedB);
    state.reset (GrainPitchShifter::restWindowSamples (kRate), seedA, seedB);

    const double rc = std::clamp (ratio, 0.1, 8.0);
    const int window = GrainPitchShifter::tapWindowSamples (rc, kRate, delay);
    const double jitter = GrainPitchShifter::grainFor (rc).jitterMs;

    std::vector<float> out (input.size());
    int w = 0;

    for (size_t n = 0; n < input.size(); ++n)
    {
        ring[(size_t) w] = input[n];
        double position = (double) w + length - delay;
        if (position >= length)
            position -= length;

        if (restartSamples != nullptr && StageProbe::initialised (state) && (StageProbe::phaseA (state) == 0 || StageProbe::phaseB (state) == 0))
            restartSamples->push_back ((int) n);

        out[n] = GrainPitchShifter::step (ring.data(), length, position, rc, window, jitter, kRate, state);
        w = (w + 1) % length;
    }
    return out;
}

double centroid (const std::vector<float>& x)
{
    double sum = 0.0, weighted = 0.0;
    for (size_t n = 0; n < x.size(); ++n)
    {
        sum += std::abs (x[n]);
        weighted += (double) n * std::abs (x[n]);
    }
    return weighted / sum;
}
} // namespace

//==============================================================================
struct OctaveCase
{
    const char* name;
    int quality; // 0 LoQ, 1 MidQ, 2 HiQ
    double ratio;
    double expectedHz;
};

// Failure messages and test names show the case's name, never its raw bytes.
void PrintTo (const OctaveCase& c, std::ostream* os) { *os << c.name; }

class PitchShifterOctaves : public ::testing::TestWithParam<OctaveCase> {};

TEST_P (PitchShifterOctaves, OneKilohertzSineLandsOnTheShiftedFrequency)
{
    const auto& c = GetParam();
    const auto input = sine (1000.0, 12288);
    const auto out = c.quality == 0 ? runGrainTap (input, c.ratio, 4800)
                                    : runVocoder (input, c.ratio, c.quality == 2);

    EXPECT_NEAR (PeakFinder::peakHz (out), c.expectedHz, PeakFinder::binHz()) << c.name;
}

INSTANTIATE_TEST_SUITE_P (AllQualities, PitchShifterOctaves,
                          ::testing::Values (OctaveCase { "LoQ_up", 0, 2.0, 2000.0 },
                                             OctaveCase { "LoQ_down", 0, 0.5, 500.0 },
                                             OctaveCase { "MidQ_up", 1, 2.0, 2000.0 },
                                             OctaveCase { "MidQ_down", 1, 0.5, 500.0 },
                                             OctaveCase { "HiQ_up", 2, 2.0, 2000.0 },
                                             OctaveCase { "HiQ_down", 2, 0.5, 500.0 }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (PhaseVocoder, RatiosAreClampedAndNonsenseCountsAsOne)
{
    const auto input = sine (200.0, 12288);

    // 16 (two +24 semitone pitches) is held at 8: 200 Hz goes to 1600 Hz, not 3200 Hz.
    EXPECT_NEAR (PeakFinder::peakHz (runVocoder (input, 16.0, false)), 1600.0, PeakFinder::binHz());
    // 0.01 is held at 0.1 (a 2 kHz input lands on 200 Hz).
    EXPECT_NEAR (PeakFinder::peakHz (runVocoder (sine (2000.0, 12288), 0.01, false)), 200.0, PeakFinder::binHz());
    // Not a positive normal number: ratio 1.
    for (double bad : { std::nan (""), -2.0, 0.0, std::numeric_limits<double>::infinity() })
        EXPECT_NEAR (PeakFinder::peakHz (runVocoder (input, bad, true)), 200.0, PeakFinder::binHz()) << bad;
}

TEST (PhaseVocoder, LagsByOneFrame)
{
    // A 1.5 kHz tone under a slow Hann-shaped envelope: the vocoder keeps the envelope's shape,
    // so the envelope's centre moves by exactly the vocoder's latency.
    const int length = 12288;
    std::vector<float> input ((size_t) length, 0.0f);
    for (int n = 0; n < 4096; ++n)
        input[(size_t) (2048 + n)] = (float) ((0.5 - 0.5 * std::cos (kTwoPi * n / 4096)) * std::sin (kTwoPi * 1500.0 * n / kRate));

    // Wherever in the hop a state's frames fall, the lag is the same.
    for (int framePhase : { 0, 1, 100, 255 })
    {
        for (bool hiQ : { false, true })
        {
            const auto out = runVocoder (input, 1.0, hiQ, framePhase);
            EXPECT_NEAR (centroid (out) - centroid (input), (double) PhaseVocoderPitchShifter::latencySamples, 2.0)
                << hiQ << " " << framePhase;
        }
    }
}

TEST (PhaseVocoder, FramePhaseBringsTheFirstFrameForwardAndKeepsTheLevel)
{
    // A state with frame phase p does its first frame after 256 - p samples: its silent start is
    // up to that much shorter, never longer, and the shifted tone comes out at the same level.
    const auto input = sine (700.0, 8192);
    const auto reference = runVocoder (input, 1.5, true);
    const auto firstSoundIn = [] (const std::vector<float>& x)
    {
        return (int) (std::find_if (x.begin(), x.end(), [] (float v) { return v != 0.0f; }) - x.begin());
    };
    const int unstaggeredStart = firstSoundIn (reference);
    ASSERT_GE (unstaggeredStart, PhaseVocoderPitchState::hopSize);
    const auto level = [] (const std::vector<float>& x)
    {
        double sum = 0.0;
        for (size_t n = 4096; n < x.size(); ++n)
            sum += (double) x[n] * x[n];
        return std::sqrt (sum / (double) (x.size() - 4096));
    };

    for (int framePhase : { 0, 1, 100, 255 })
    {
        const auto out = runVocoder (input, 1.5, true, framePhase);
        const int firstSound = firstSoundIn (out);

        EXPECT_GE (firstSound, PhaseVocoderPitchState::hopSize - framePhase) << framePhase;
        EXPECT_LE (firstSound, unstaggeredStart + 1) << framePhase;
        EXPECT_NEAR (level (out), level (reference), 0.02 * level (reference)) << framePhase;
        EXPECT_NEAR (PeakFinder::peakHz (out), 1050.0, PeakFinder::binHz()) << framePhase;
    }

    // The phase survives a reset; nonsense is held inside the hop.
    auto state = std::make_unique<PhaseVocoderPitchState>();
    state->prepare (40);
    StageProbe::clear (*state, kRate);
    EXPECT_EQ (state->getFifoIndex(), PhaseVocoderPitchState::fifoStart + 40);
    state->prepare (9999);
    StageProbe::clear (*state, kRate);
    EXPECT_EQ (state->getFifoIndex(), PhaseVocoderPitchState::fftSize - 1);
}

TEST (PhaseVocoder, StartsWithOneSilentHopThenFadesIn)
{
    // A reset state holds 768 samples of silence in flight: the first hop comes out as exact
    // zeros, the next ones carry the first frames, which still see mostly silence.
    const auto out = runVocoder (sine (700.0, 4096), 1.5, false);
    const auto peak = [&] (int from, int to) { return *std::max_element (out.begin() + from, out.begin() + to, [] (float a, float b) { return std::abs (a) < std::abs (b); }); };

    EXPECT_EQ (peak (0, 256), 0.0f);
    EXPECT_NE (peak (256, 512), 0.0f);
    EXPECT_LT (std::abs (peak (256, 512)), 0.5f * std::abs (peak (3000, 4096)));
}

TEST (PhaseVocoder, ResetRestoresTheRestStateAndAStateResetsOnFirstUse)
{
    RealFft fft (PhaseVocoderPitchState::fftOrder);
    auto state = std::make_unique<PhaseVocoderPitchState>();
    PhaseVocoderPitchShifter shifter;
    shifter.beginBlock ({ kRate });

    // Never reset: the first call resets it (and sees silence from the reset FIFO).
    state->reset();
    StageProbe::fifoIndex (*state) = 900;
    EXPECT_EQ (shifter.process (fft, *state, 0.7f, 2.0, true), 0.0f);
    EXPECT_TRUE (state->isPrepared());
    EXPECT_EQ (state->getFifoIndex(), PhaseVocoderPitchState::fifoStart + 1);
    EXPECT_TRUE (state->isRatioInitialised());
    EXPECT_DOUBLE_EQ (StageProbe::smoothedRatio (*state), 2.0);

    for (int n = 0; n < 3000; ++n)
        shifter.process (fft, *state, (float) std::sin (n * 0.1), 0.5, true);

    StageProbe::clear (*state, kRate);
    EXPECT_EQ (state->getFifoIndex(), 768);
    EXPECT_EQ (StageProbe::smoothedRatio (*state), 1.0);
    EXPECT_FALSE (state->isRatioInitialised());
    EXPECT_FALSE (StageProbe::prevEnergyValid (*state));
    EXPECT_EQ (StageProbe::transientHoldFrames (*state), 0);
    EXPECT_EQ (StageProbe::prevFrameEnergy (*state), 0.0f);
    EXPECT_FLOAT_EQ (StageProbe::window (*state)[0], 0.0f);
    EXPECT_FLOAT_EQ (StageProbe::window (*state)[512], 1.0f);
    EXPECT_FLOAT_EQ (StageProbe::window (*state)[256], 0.5f);
    for (int n = 0; n < 1024; ++n)
        ASSERT_TRUE (StageProbe::inputFifo (*state)[n] == 0.0f && StageProbe::outputAccum (*state)[n] == 0.0f && StageProbe::outputFifo (*state)[n] == 0.0f);

    StageProbe::clear (*state, 0.0);
    EXPECT_FALSE (state->isPrepared());
}

TEST (PhaseVocoder, RatioGlidesWithTwentyMillisecondSmoothing)
{
    RealFft fft (PhaseVocoderPitchState::fftOrder);
    auto state = std::make_unique<PhaseVocoderPitchState>();
    StageProbe::clear (*state, kRate);
    PhaseVocoderPitchShifter shifter;
    shifter.beginBlock ({ kRate });

    shifter.process (fft, *state, 0.0f, 1.0, false);
    for (int n = 0; n < 960; ++n) // 20 ms: one time constant
        shifter.process (fft, *state, 0.0f, 2.0, false);

    EXPECT_NEAR (shifter.currentRatio (*state), 2.0 - std::exp (-1.0), 1.0e-3);

    // Ratio changes at block-like steps, across frames: the same glide as stepping every sample,
    // and a frame sees the glide as of its own sample.
    const double a = shifter.getSmoothingCoefficient();
    double expected = shifter.currentRatio (*state);
    const double requests[] = { 0.5, 0.5, 3.0, std::nan (""), 1.25, 9.0, 9.0, 0.7 };
    int n = 0;

    for (double request : requests)
    {
        const double target = std::isnan (request) ? 1.0 : std::clamp (request, 0.1, 8.0);
        for (int k = 0; k < 333; ++k, ++n)
        {
            shifter.process (fft, *state, 0.0f, request, false);
            expected += a * (target - expected);

            if (state->getFifoIndex() == PhaseVocoderPitchState::fifoStart) // a frame just ran
            {
                ASSERT_NEAR (StageProbe::smoothedRatio (*state), expected, 1.0e-9) << n;
            }
        }
        EXPECT_NEAR (shifter.currentRatio (*state), expected, 1.0e-9) << request;
    }
}

TEST (PhaseVocoder, HiQHoldsTransientsForFourFramesAndResetsPhase)
{
    RealFft fft (PhaseVocoderPitchState::fftOrder);
    auto state = std::make_unique<PhaseVocoderPitchState>();
    StageProbe::clear (*state, kRate);
    PhaseVocoderPitchShifter shifter;
    shifter.beginBlock ({ kRate });

    auto runFrame = [&] (float amplitude)
    {
        for (int n = 0; n < PhaseVocoderPitchState::hopSize; ++n)
            shifter.process (fft, *state, amplitude * (float) std::sin (kTwoPi * 1500.0 * n / kRate), 1.5, true);
    };

    runFrame (0.0f); // silent first frame: not active, no transient
    EXPECT_EQ (StageProbe::transientHoldFrames (*state), 0);
    EXPECT_TRUE (StageProbe::prevEnergyValid (*state));

    runFrame (0.5f); // onset
    EXPECT_EQ (StageProbe::transientHoldFrames (*state), 4);

    runFrame (1.0f); // still rising, but held
    EXPECT_EQ (StageProbe::transientHoldFrames (*state), 3);

    // MidQ never touches the transient fields.
    auto midQ = std::make_unique<PhaseVocoderPitchState>();
    StageProbe::clear (*midQ, kRate);
    for (int n = 0; n < 2048; ++n)
        shifter.process (fft, *midQ, (float) std::sin (n * 0.2), 1.5, false);
    EXPECT_EQ (StageProbe::transientHoldFrames (*midQ), 0);
    EXPECT_FALSE (StageProbe::prevEnergyValid (*midQ));
}

TEST (PhaseVocoder, HiQPeakLockingKeepsPeakPhaseAndAlignsNeighbours)
{
    RealFft fft (PhaseVocoderPitchState::fftOrder);
    auto state = std::make_unique<PhaseVocoderPitchState>();
    StageProbe::clear (*state, kRate);
    PhaseVocoderPitchShifter shifter;
    shifter.beginBlock ({ kRate });

    // A tone over a little noise: the noise fills the synthesis bins next to the tone's peak.
    juce::Random random (1234);
    for (int n = 0; n < 8192; ++n)
        shifter.process (fft, *state, (float) std::sin (kTwoPi * 1013.7 * n / kRate) + 0.05f * (random.nextFloat() - 0.5f), 1.3, true);

    const auto* m = StageProbe::synthMagnitude (*state);
    float mx = 0.0f;
    for (int j = 1; j < 513; ++j)
        mx = std::max (mx, m[j]);

    std::vector<int> peaks;
    for (int j = 1; j < 512; ++j)
        if (m[j] > std::max (0.004f * mx, 1e-7f) && m[j] > m[j + 1] && m[j] >= m[j - 1]
            && (m[j] > 0.03f * mx || m[j] > 1.006f * std::max (m[j - 1], m[j + 1])))
            peaks.push_back (j);
    ASSERT_FALSE (peaks.empty());

    auto length = [&] (int j) { return std::hypot (StageProbe::synthRe (*state)[j], StageProbe::synthIm (*state)[j]); };
    auto angle = [&] (int j) { return std::atan2 (StageProbe::synthIm (*state)[j], StageProbe::synthRe (*state)[j]); };
    int checked = 0;

    for (int j = 1; j < 512; ++j)
    {
        if (m[j] <= std::max (4e-4f * mx, 1e-7f))
            continue;

        int p = peaks.front();
        for (int candidate : peaks)
            if (std::abs (candidate - j) <= std::abs (p - j))
                p = candidate;

        if (p == j)
        {
            // A bin exactly at a peak keeps its own running synthesis phase.
            EXPECT_FLOAT_EQ (StageProbe::outPhase (*state)[j], StageProbe::sumPhase (*state)[j]) << j;
        }
        else if (std::abs (j - p) <= 6 && m[j] <= 0.92f * m[p] && length (j) > 1e-7f && length (p) > 1e-7f)
        {
            // Its neighbours keep the input's phase relation to it.
            const float expected = angle (j) - angle (p) + StageProbe::outPhase (*state)[p];
            EXPECT_NEAR (std::remainder (StageProbe::outPhase (*state)[j] - expected, (float) kTwoPi), 0.0f, 1.0e-4f) << j;
            ++checked;
        }
        else
        {
            EXPECT_FLOAT_EQ (StageProbe::outPhase (*state)[j], StageProbe::sumPhase (*state)[j]) << j;
        }
    }
    EXPECT_GT (checked, 0);
}

//==============================================================================
TEST (GrainShifter, WindowAndJitterTable)
{
    struct Row { double ratio, windowMs, jitterMs; };
    const Row rows[] = {
        { 1.0,                    40, 0.12 }, { 0.9999995, 40, 0.22 },
        { std::pow (2.0, 1.0 / 12), 56, 0.12 }, { std::pow (2.0, -1.0 / 12), 56, 0.22 },
        { std::pow (2.0, 1.75 / 12), 44, 0.12 }, { std::pow (2.0, -1.75 / 12), 52, 0.38 },
        { std::pow (2.0, 3.0 / 12), 56, 0.25 }, { std::pow (2.0, -3.0 / 12), 52, 0.38 },
        { std::pow (2.0, 5.0 / 12), 68, 0.45 }, { std::pow (2.0, -5.0 / 12), 56, 0.58 },
        { std::pow (2.0, 9.0 / 12), 80, 0.70 }, { std::pow (2.0, -9.0 / 12), 64, 0.78 },
        { 2.0,                    80, 0.70 }, { 0.5,      72, 0.95 },
        { 16.0,                   80, 0.70 }, { 0.01,     72, 0.95 }, // clamped to 8 and 0.1
    };

    for (const auto& row : rows)
    {
        const auto grain = GrainPitchShifter::grainFor (row.ratio);
        EXPECT_DOUBLE_EQ (grain.windowMs, row.windowMs) << row.ratio;
        EXPECT_DOUBLE_EQ (grain.jitterMs, row.jitterMs) << row.ratio;
    }
}

TEST (GrainShifter, WindowLengthRules)
{
    // +12 semitones on a tap 10 ms deep at 48 kHz: 80 ms would be 3840 samples, but a head moving
    // at twice the writer's speed must stay behind it: floor(0.75 x 480 / 1) = 360.
    EXPECT_EQ (GrainPitchShifter::tapWindowSamples (2.0, 48000.0, 480.0), 360);
    EXPECT_EQ (GrainPitchShifter::tapWindowSamples (2.0, 48000.0, 48000.0), 3840);
    EXPECT_EQ (GrainPitchShifter::tapWindowSamples (8.0, 48000.0, 100.0), 64);  // never below 64
    EXPECT_EQ (GrainPitchShifter::tapWindowSamples (0.5, 48000.0, 10.0), 3456); // no limit going down
    EXPECT_EQ (GrainPitchShifter::windowSamples (80.0, 192000.0), 4096);

    // Rest window: 40 ms, kept to 64..4096.
    EXPECT_EQ (GrainPitchShifter::restWindowSamples (44100.0), 1764);
    EXPECT_EQ (GrainPitchShifter::restWindowSamples (48000.0), 1920);
    EXPECT_EQ (GrainPitchShifter::restWindowSamples (192000.0), 4096);
    EXPECT_EQ (GrainPitchShifter::restWindowSamples (1000.0), 64);
}

TEST (GrainShifter, HeadWeightsReturnToZeroAtTheWindowEnds)
{
    for (int window : { 2, 64, 360, 1920, 4096 })
    {
        EXPECT_EQ (GrainPitchShifter::weight (0, window), 0.0f) << window;
        EXPECT_NEAR (GrainPitchShifter::weight (window - 1, window), 0.0f, 1.0e-6f) << window;

        if (window > 2)
        {
            EXPECT_NEAR (GrainPitchShifter::weight ((window - 1) / 2, window), 1.0f, 1.0e-3f) << window;
            // The two heads, half a window apart, always share the output between them.
            for (int phase = 0; phase < window; phase += std::max (1, window / 37))
            {
                const float sum = GrainPitchShifter::weight (phase, window)
                                + GrainPitchShifter::weight ((phase + window / 2) % window, window);
                EXPECT_NEAR (sum, 1.0f, 0.03f) << window << " " << phase;
            }
        }
    }
}

TEST (GrainShifter, RestartsDoNotClick)
{
    // 200 Hz raised an octave on a 10 ms tap: W = 360, so the heads restart every 180 samples.
    const auto input = sine (200.0, 9600, 1.0);
    std::vector<int> restarts;
    const auto out = runGrainTap (input, 2.0, 480, &restarts);

    const double ownSlope = kTwoPi * 400.0 / kRate; // the output tone's largest step per sample
    int checked = 0;

    for (int n : restarts)
    {
        if (n < 960)
            continue; // the line fills during the first tap delay

        for (int m : { n, n + 1 })
        {
            EXPECT_LE (std::abs (out[(size_t) m] - out[(size_t) m - 1]), 1.05 * ownSlope) << m;
            ++checked;
        }
    }

    EXPECT_GT (checked, 80);
}

TEST (GrainShifter, StepFollowsItsStateRules)
{
    std::vector<float> ring (1000);
    for (size_t i = 0; i < ring.size(); ++i)
        ring[i] = (float) i;

    GrainPitchState state;
    state.reset (200, 11u, 22u);
    EXPECT_EQ (StageProbe::phaseB (state), 100);
    EXPECT_FALSE (StageProbe::initialised (state));

    // First step: heads start at the given position (with jitter 0) and move by the ratio.
    GrainPitchShifter::step (ring.data(), 1000, 500.0, 1.5, 200, 0.0, kRate, state);
    EXPECT_TRUE (StageProbe::initialised (state));
    EXPECT_EQ (StageProbe::phaseA (state), 1);
    EXPECT_EQ (StageProbe::phaseB (state), 101);
    EXPECT_DOUBLE_EQ (StageProbe::posA (state), 501.5);
    EXPECT_DOUBLE_EQ (StageProbe::posB (state), 501.5);
    EXPECT_NE (StageProbe::rngA (state), 11u); // head A drew its start jitter

    // A new window length rescales the phases.
    GrainPitchShifter::step (ring.data(), 1000, 500.0, 1.5, 400, 0.0, kRate, state);
    EXPECT_EQ (StageProbe::windowLength (state), 400);
    EXPECT_EQ (StageProbe::halfWindow (state), 200);
    EXPECT_EQ (StageProbe::phaseA (state), 3);   // round(1 x 2) + 1
    EXPECT_EQ (StageProbe::phaseB (state), 203); // round(101 x 2) + 1

    // A broken window length starts over.
    StageProbe::windowLength (state) = 0;
    GrainPitchShifter::step (ring.data(), 1000, 100.0, 1.0, 64, 0.0, kRate, state);
    EXPECT_EQ (StageProbe::windowLength (state), 64);
    EXPECT_EQ (StageProbe::phaseA (state), 1);
    EXPECT_EQ (StageProbe::phaseB (state), 33);

    // Reads wrap around the ring at both ends.
    EXPECT_FLOAT_EQ (GrainPitchShifter::readCubic (ring.data(), 1000, 1500.0), 500.0f);
    EXPECT_FLOAT_EQ (GrainPitchShifter::readCubic (ring.data(), 1000, -10.0), 990.0f);
    EXPECT_TRUE (std::isfinite (GrainPitchShifter::readCubic (ring.data(), 1000, std::nan (""))));
}

TEST (GrainShifter, SeedsFollowTheHashRules)
{
    uint32_t a, b;
    GrainPitchShifter::tapSeeds (0, 0, a, b);
    EXPECT_EQ (a, 0x3B26900Au);
    EXPECT_EQ (b, 0xFDEF4C2Cu);
    GrainPitchShifter::tapSeeds (3, 5, a, b);
    EXPECT_EQ (a, ((3u * 0x85EBCA6Bu) ^ (5u * 0xC2B2AE35u)) ^ 0x3B26900Au);
    GrainPitchShifter::channelSeeds (7, a, b);
    EXPECT_EQ (a, (7u * 0x9E3779B9u) ^ 0x74A4A386u);
    EXPECT_EQ (b, (7u * 0x9E3779B9u) ^ 0xB26D7FA0u);
}

TEST (GrainShifter, WindowWeightsStayWithinTheLastBitsOfTheRationalCosine)
{
    // The weight's argument is the phase times a per-window step instead of 2 pi x phase / (W - 1)
    // each sample: the two may part in the last bits of the argument, never by more.
    auto firstFormula = [] (int phase, int window)
    {
        constexpr float pi = juce::MathConstants<float>::pi;
        float x = 2.0f * pi * (float) phase / (float) std::max (window - 1, 1);
        if (x > pi)
            x -= 2.0f * pi;
        return 0.5f - 0.5f * juce::dsp::FastMathApproximations::cos (x);
    };

    for (int window : { 2, 3, 64, 360, 1445, 1920, 2891, 3456, 3840, 4096 })
    {
        const float step = GrainPitchShifter::angleStep (window);
        float worst = 0.0f;

        for (int phase = 0; phase < window; ++phase)
        {
            const float w = GrainPitchShifter::weightAt (phase, step);
            ASSERT_EQ (w, GrainPitchShifter::weight (phase, window)) << window << " " << phase;
            worst = std::max (worst, std::abs (w - firstFormula (phase, window)));
        }

        EXPECT_LE (worst, 1.0e-6f) << window;
        EXPECT_EQ (GrainPitchShifter::weightAt (0, step), 0.0f) << window;
    }
}

TEST (GrainShifter, CubicReadsWrapAsTheRemainderDoes)
{
    // The reads wrap a position by one subtraction where it lies within one ring length past the
    // end, and by the remainder elsewhere: every position gives the points the remainder gives.
    auto remainderRead = [] (const std::vector<float>& ring, double position)
    {
        const int length = (int) ring.size();
        double p = std::fmod (position, (double) length);
        if (p < 0.0)
            p += length;
        if (! (p < (double) length))
            p = 0.0;
        const int i1 = std::min ((int) p, length - 1);
        const float t = (float) (p - i1);
        const float y0 = ring[(size_t) ((i1 + length - 1) % length)], y1 = ring[(size_t) i1];
        const float y2 = ring[(size_t) ((i1 + 1) % length)], y3 = ring[(size_t) ((i1 + 2) % length)];
        const float c1 = 0.5f * (y2 - y0);
        const float c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
        const float c3 = 0.5f * (y3 - y0) + 1.5f * (y1 - y2);
        return ((c3 * t + c2) * t + c1) * t + y1;
    };

    const double inf = std::numeric_limits<double>::infinity();

    for (int length : { 1, 2, 3, 4, 1000 })
    {
        std::vector<float> ring ((size_t) length);
        for (int i = 0; i < length; ++i)
            ring[(size_t) i] = (float) ((i * 7919) % 1009) - 500.0f;

        const double l = length;
        for (double position : { 0.0, 0.25, l - 1.0, l - 0.001, l - 1.0e-13, l, l + 0.5, 2.0 * l - 0.75,
                                 2.0 * l, 2.0 * l + 0.5, 7.5 * l, -1.0e-300, -0.25, -l, -l - 0.5, -9.25 * l,
                                 1.0e12 + 0.5, -1.0e12, inf, -inf, std::nan ("") })
        {
            const float expected = remainderRead (ring, position);
            EXPECT_EQ (GrainPitchShifter::readCubic (ring.data(), length, position), expected)
                << length << " at " << position;
        }
    }
}

TEST (GrainShifter, BlockValuesFollowEachChangeOfRatioDelayOrRate)
{
    // Each row changes one thing the values depend on; they must come out as worked out afresh.
    struct Row { double ratio, delay, rate; };
    const double inf = GrainPitchShifter::noDelayLimit;
    const Row rows[] = {
        { 2.0, 480.0, 48000.0 },    // W limited to 360 by the delay
        { 2.0, 4800.0, 48000.0 },   // delay: 3600
        { 0.5, 4800.0, 48000.0 },   // ratio: no limit going down
        { 0.5, 4800.0, 96000.0 },   // rate
        { 1.5, inf, 96000.0 },      // a channel read: no delay limit
        { 16.0, 480.0, 96000.0 },   // clamped to 8
        { std::nan (""), 480.0, 96000.0 },
        { 2.0, 480.0, 48000.0 },    // back to the first row
    };

    GrainPitchState state;
    state.reset (1920, 1u, 2u);

    for (const auto& row : rows)
    {
        GrainPitchShifter::beginBlock (state, row.ratio, row.delay, row.rate);
        const double rc = std::isfinite (row.ratio) ? std::clamp (row.ratio, 0.1, 8.0) : 1.0;
        const int window = GrainPitchShifter::tapWindowSamples (rc, row.rate, row.delay);

        EXPECT_EQ (state.blockValues().rc, rc) << row.ratio << " " << row.delay << " " << row.rate;
        EXPECT_EQ (state.blockValues().window, window) << row.ratio << " " << row.delay << " " << row.rate;
        EXPECT_EQ (state.blockValues().jitterMs, GrainPitchShifter::grainFor (rc).jitterMs) << row.ratio;
        EXPECT_EQ (state.blockValues().angleStep, GrainPitchShifter::angleStep (window)) << row.ratio;
        EXPECT_EQ (state.blockValues().sampleRate, row.rate) << row.ratio;
    }

    EXPECT_EQ (state.blockValues().window, 360);

    // Values given directly are forgotten as a read's: the next read works its own out again.
    GrainPitchShifter::beginBlock (state, 1.5, 1000, 0.0, 48000.0);
    GrainPitchShifter::beginBlock (state, 2.0, 480.0, 48000.0);
    EXPECT_EQ (state.blockValues().window, 360);
    EXPECT_EQ (state.blockValues().rc, 2.0);
}
} // namespace pitch_shifter_test
