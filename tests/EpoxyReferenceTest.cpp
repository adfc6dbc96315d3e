// The compressor (targets shared by linked channels, the power approximated) against the direct
// algorithm: per sample, every channel's target from its own level with the library's pow.
#include "processor/EpoxyCompressor.h"
#include "support/Signals.h"
#include <gtest/gtest.h>
#include <cmath>
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace epoxy_reference_test
{

namespace
{
// Runs the same noise block by block through EpoxyCompressor and through a plain per-sample loop
// written out in the test, then keeps the largest difference between the two. Each parameterised
// case picks a link mode, a ratio, a threshold and whether the detector is filtered. Envelopes,
// gains and filter states carry over from one block to the next on both sides, so the blocks must
// run in order from a fresh start.
constexpr double kFs = 48000.0;
constexpr int kChannels = 8;

struct Case
{
    // Becomes the suffix of the generated test name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    EpoxyCompressor::LinkMode link;
    int ratioIndex;
    float thresholdDb;
    // "Internal (HPF)": the detector hears each channel through a high- and a low-pass, sample
    // by sample in the reference; the audio itself stays unfiltered.
    bool internalDetector = false;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the struct's raw bytes.
void PrintTo (const Case& c, std::ostream* os) { *os << c.name; }

class EpoxyAgainstReference : public ::testing::TestWithParam<Case> {};
} // namespace

// Eight channels of noise whose level swells and falls, groups 1, 1, 2, 2, 0, 0, 3, 3; the
// output stays within 1e-5 of the direct algorithm's (signals reach 1).
TEST_P (EpoxyAgainstReference, OutputFollowsTheDirectAlgorithm)
{
    const auto& c = GetParam();
    EpoxyCompressor::Settings settings;
    settings.thresholdDb = c.thresholdDb;
    // Makeup, attack and release appear again as literals in the reference state, so a change here
    // must be made there too. Automatic release stays off because the reference uses one fixed
    // release coefficient.
    settings.makeupDb = 3.0f;
    settings.attackMs = 2.0f;
    settings.releaseMs = 100.0f;
    settings.autoRelease = false;
    settings.ratioIndex = c.ratioIndex;
    settings.linkMode = c.link;
    settings.sidechainMode = c.internalDetector ? EpoxyCompressor::SidechainMode::internalFiltered
                                               : EpoxyCompressor::SidechainMode::off;
    settings.detectorHighPassOn = settings.detectorLowPassOn = c.internalDetector;
    settings.groups = { 1, 1, 2, 2, 0, 0, 3, 3 };

    // The compressor's detector filters and the reference's own, designed alike (96 and 24 dB
    // per octave, so both the section-parallel and the steep paths run).
    std::array<MultiSlopeFilter, 16> highPass, lowPass, referenceHighPass, referenceLowPass;
    // Each side needs filters of its own: a shared one would have its running state advanced twice
    // per sample.
    for (auto* list : { &highPass, &referenceHighPass })
        for (auto& f : *list)
            f.redesign ({ kFs, 0.49f * (float) kFs, 900.0f, 4, true });
    for (auto* list : { &lowPass, &referenceLowPass })
        for (auto& f : *list)
            f.redesign ({ kFs, 0.49f * (float) kFs, 6000.0f, 2, false });

    EpoxyCompressor comp;
    comp.prepare ({ kFs, 512, kChannels });
    juce::AudioBuffer<float> dry (kChannels, 512);

    // The reference state.
    const float attack = (float) std::exp (-1.0 / (2.0 * 0.001 * kFs));
    const float release = (float) std::exp (-1.0 / (100.0 * 0.001 * kFs));
    // Exponent of the gain over threshold. With a ratio of 4 it is -0.75: a level at twice the
    // threshold gets 2^-0.75, about 0.59, and so comes out at 2^0.25, about 1.19 times the
    // threshold.
    const float exponent = 1.0f / EpoxyCompressor::ratioForIndex (c.ratioIndex) - 1.0f;
    const float threshold = std::pow (10.0f, c.thresholdDb / 20.0f);
    const float makeup = std::pow (10.0f, 3.0f / 20.0f);
    // Gains start at 0, not 1, so the output fades in from silence.
    std::array<float, kChannels> envelope {}, gain {};
    // Slot 0 follows the sum of all channels, slot g the sum of group g.
    std::array<float, 17> linked {};
    auto follow = [&] (float& e, float a) { const float k = e < a ? attack : release; e = k * e + (1.0f - k) * a; };

    testing_support::LcgNoise noise (11u);
    double worst = 0.0;
    std::vector<std::vector<float>> block (kChannels, std::vector<float> (512));

    for (int b = 0; b < 60; ++b)
    {
        for (int n = 0; n < 512; ++n)
        {
            // One swell lasts 2 pi / 0.0004, about 15708 samples, so the 30720 samples of the run
            // hold nearly two and use both attack and release. Counting from b * 512 keeps it
            // continuous across blocks.
            const float swell = 0.5f + 0.5f * (float) std::sin (0.0004 * (b * 512 + n));

            for (int ch = 0; ch < kChannels; ++ch)
            {
                block[(size_t) ch][(size_t) n] = swell * (0.4f + 0.08f * (float) ch) * noise.nextBipolar();
            }
        }

        // Copied before process() overwrites the block in place.
        auto expected = block;

        for (int n = 0; n < 512; ++n)
        {
            std::array<float, 17> sums {};

            for (int ch = 0; ch < kChannels; ++ch)
            {
                float d = expected[(size_t) ch][(size_t) n];
                if (c.internalDetector)
                    d = referenceLowPass[(size_t) ch].processSample (referenceHighPass[(size_t) ch].processSample (d));
                const float a = std::abs (d);
                follow (envelope[(size_t) ch], a);
                sums[0] += a;
                // Group 0 means no group: such a channel counts only towards the sum of all.
                if (const int g = settings.groups[(size_t) ch]; g >= 1)
                    sums[(size_t) g] += a;
            }

            for (size_t i = 0; i < linked.size(); ++i)
                follow (linked[i], sums[i]);

            for (int ch = 0; ch < kChannels; ++ch)
            {
                const int g = settings.groups[(size_t) ch];
                // Under group link, a channel in group 0 falls back to its own envelope.
                const float level = c.link == EpoxyCompressor::LinkMode::linkAll ? linked[0]
                                  : c.link == EpoxyCompressor::LinkMode::groupLink && g >= 1 ? linked[(size_t) g]
                                                                                              : envelope[(size_t) ch];
                const float target = level > threshold && level > 1.0e-9f ? std::pow (level / threshold, exponent) : 1.0f;
                // The gain closes 15% of its distance to the target per sample, so about 20% is
                // left after ten samples.
                gain[(size_t) ch] += 0.15f * (target - gain[(size_t) ch]);
                expected[(size_t) ch][(size_t) n] *= gain[(size_t) ch] * makeup;
            }
        }

        std::vector<float*> pointers;
        for (auto& ch : block)
            pointers.push_back (ch.data());

        comp.beginBlock (settings);
        comp.process (pointers.data(), kChannels, 512, nullptr, 0, dry,
                      c.internalDetector ? highPass.data() : nullptr, c.internalDetector ? lowPass.data() : nullptr);

        for (size_t ch = 0; ch < block.size(); ++ch)
            for (size_t n = 0; n < 512; ++n)
                worst = std::max (worst, (double) std::abs (block[ch][n] - expected[ch][n]));

        if (b == 59)
        {
            // Shows that the last block was really being compressed; agreement at unity gain would
            // prove little.
            EXPECT_GT (*std::max_element (comp.reductionDb().begin(), comp.reductionDb().end()), 3.0f) << c.name;
        }
    }

    EXPECT_LT (worst, 1.0e-5) << c.name;
}

INSTANTIATE_TEST_SUITE_P (EpoxyCompressor, EpoxyAgainstReference, ::testing::Values (
    Case { "link_all_4to1", EpoxyCompressor::LinkMode::linkAll, 2, -6.0f },
    Case { "group_link_10to1", EpoxyCompressor::LinkMode::groupLink, 3, -12.0f },
    Case { "multi_mono_1_5to1", EpoxyCompressor::LinkMode::multiMono, 0, -24.0f },
    Case { "group_link_3to1", EpoxyCompressor::LinkMode::groupLink, 1, -18.0f },
    Case { "internal_detector_group_link_4to1", EpoxyCompressor::LinkMode::groupLink, 2, -20.0f, true },
    Case { "internal_detector_multi_mono_10to1", EpoxyCompressor::LinkMode::multiMono, 3, -24.0f, true }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace epoxy_reference_test
