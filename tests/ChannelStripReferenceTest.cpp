// The channel strip's fast path (sections inline, all channels of a sample at once, levels
// compared as amplitudes, the de-esser's power approximated) against a plain reference: the same
// algorithm sample by sample and channel by channel with JUCE's filter objects and the library's
// log10 and pow in decibels.
#include "processor/BiquadDesign.h"
#include "processor/ChannelStrip.h"
#include "support/Signals.h"
#include <juce_dsp/juce_dsp.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace channel_strip_reference_test
{

namespace
{
// Matches the number of channels the strip equalises and de-esses; those beyond are merely gated.
constexpr int kChannels = 16;

/** The strip, written the direct way. */
class ReferenceStrip
{
public:
    // Coefficients and filter designs are worked out once, here, so the reference can't follow
    // changing settings; the test gives the strip the same ones at every block.
    ReferenceStrip (const ChannelStrip::Settings& s, float rate) : fs (rate), settings (s)
    {
        // One-pole factor: the distance to the target shrinks to 1/e in the given time. At 48 kHz
        // a 2 ms attack spans 96 samples and gives exp(-1/96), about 0.99; 0.25 ms spans 12 and
        // gives about 0.92.
        auto coefficient = [this] (float seconds) { return std::exp (-1.0f / (seconds * fs)); };
        attack = coefficient (s.gateFastAttack > 0.5f ? 0.00025f : 0.002f);
        release = coefficient (s.gateReleaseMs * 0.001f);
        detAttack = coefficient (0.0015f);
        detRelease = coefficient (0.055f);
        refAttack = coefficient (0.1f);
        refRelease = coefficient (1.2f);

        for (int band = 0; band < 4; ++band)
        {
            const auto b = (size_t) band;
            // The two middle bands are peaking whatever the bell switches say.
            const bool shelf = (band == 0 && s.eqB1Bell < 0.5f) || (band == 3 && s.eqB4Bell < 0.5f);
            const auto raw = ! shelf ? BiquadDesign::peaking (fs, s.eqFreqHz[b], s.eqGainDb[b], s.eqQ[b])
                           : band == 0 ? BiquadDesign::lowShelf (fs, s.eqFreqHz[b], s.eqGainDb[b], s.eqQ[b])
                                       : BiquadDesign::highShelf (fs, s.eqFreqHz[b], s.eqGainDb[b], s.eqQ[b]);
            auto c = juce::dsp::IIR::Coefficients<float>::Ptr (new juce::dsp::IIR::Coefficients<float> (raw));

            for (auto& ch : eq)
                ch[b].coefficients = c;
        }

        auto bandPass = juce::dsp::IIR::Coefficients<float>::Ptr (
            new juce::dsp::IIR::Coefficients<float> (BiquadDesign::bandPass (fs, s.deEssFreqHz, s.deEssQ)));

        for (int ch = 0; ch < kChannels; ++ch)
        {
            // Same design, separate histories: a filter moves on one sample per call, so the
            // detector and the band taken out of the signal can't share one.
            bellA[(size_t) ch].coefficients = bandPass;
            bellB[(size_t) ch].coefficients = bandPass;
        }

        split.prepare ({ (double) fs, 512, (juce::uint32) kChannels });
        split.setCutoffFrequency (s.deEssFreqHz);
    }

    float gateStep (float d)
    {
        follow (envelope, d, attack, release);
        // The 1e-9 floor keeps log10 away from zero: a silent detector reads -180 dB, not minus
        // infinity.
        const float level = std::max (20.0f * std::log10 (std::max (envelope, 1.0e-9f)), -180.0f);
        float targetDb = 0.0f;

        // The expander asks for half a decibel per decibel below the threshold: -50 dB against -30
        // dB gives -10 dB, bounded by the range, and `open` stays as it was. The gate closes below
        // -32 dB, reopens at -30 dB and keeps its state in between.
        if (settings.expander > 0.5f)
            targetDb = -std::min (0.5f * std::max (settings.gateThresholdDb - level, 0.0f), settings.gateRangeDb);
        else if (open && level < settings.gateThresholdDb - 2.0f)
            open = false;
        else if (! open && level >= settings.gateThresholdDb)
            open = true;

        if (settings.expander < 0.5f && ! open)
            targetDb = -settings.gateRangeDb;

        // Smooths a second time, after the envelope: a rising gain uses the attack factor, a
        // falling one the release.
        follow (gain, targetDb < 0.0f ? std::pow (10.0f, targetDb / 20.0f) : 1.0f, attack, release);
        gain = juce::jlimit (0.0f, 1.0f, gain);
        return gain;
    }

    // Call once per sample for a channel, after gateStep, since it advances that channel's filters
    // and followers.
    float channel (int ch, float x, float gateGain)
    {
        const auto c = (size_t) ch;
        float y = x * gateGain;

        for (auto& f : eq[c])
            y = f.processSample (y);

        float low = 0.0f, high = 0.0f, detector;
        const bool splitMode = settings.deEssSplit > 0.5f;

        if (splitMode)
        {
            split.processSample (ch, y, low, high);
            detector = high;
        }
        else
        {
            detector = bellA[c].processSample (y);
        }

        // The slow follower tracks the whole equalised signal in both modes, the fast one just the
        // detector band, so the threshold moves with the overall level.
        follow (slow[c], std::abs (y), refAttack, refRelease);
        follow (fast[c], std::abs (detector), detAttack, detRelease);
        const float D = std::max (20.0f * std::log10 (std::max (fast[c], 1.0e-9f)), -180.0f);
        const float R = std::max (20.0f * std::log10 (std::max (slow[c], 1.0e-7f)), -140.0f);
        const float T = juce::jlimit (-90.0f, 12.0f, R + settings.deEssAmountDb);
        // Cuts two thirds of the excess. With R at -20 dB and an amount of -20 dB, T is -40 dB; a
        // detector at -25 dB is 15 dB over and is cut by 10 dB. The 24 dB cap is reached at 36 dB
        // over.
        const float g = D > T ? std::pow (10.0f, -std::min ((2.0f / 3.0f) * (D - T), 24.0f) / 20.0f) : 1.0f;

        // Bell mode takes away a share of the band-pass output, so sound far from its centre
        // passes nearly unchanged, and with g at 1 the result is y itself.
        return splitMode ? high * g + low : y + (g - 1.0f) * bellB[c].processSample (y);
    }

private:
    // `a` applies while the input is above the state, `r` otherwise; a factor of 0.92 takes the
    // state from 0 to 0.08 on an input of 1.
    static void follow (float& e, float v, float a, float r) { e = v + (e - v) * (e < v ? a : r); }

    float fs;
    ChannelStrip::Settings settings;
    float attack, release, detAttack, detRelease, refAttack, refRelease;
    float envelope = 0.0f, gain = 1.0f;
    // The start state has to agree with the strip's, because the gains are compared from the first
    // sample.
    bool open = true;
    std::array<std::array<juce::dsp::IIR::Filter<float>, 4>, kChannels> eq;
    std::array<juce::dsp::IIR::Filter<float>, kChannels> bellA, bellB;
    juce::dsp::LinkwitzRileyFilter<float> split;
    std::array<float, kChannels> slow {}, fast {};
};

struct Case
{
    const char* name;
    bool expander;
    bool split;
    float amountDb;
};

void PrintTo (const Case& c, std::ostream* os) { *os << c.name; }

class StripAgainstReference : public ::testing::TestWithParam<Case> {};
} // namespace

// Sixteen channels of noise bursts with a bright edge, so the gate opens and closes and the
// de-esser cuts; the strip's output stays within 2e-5 of the reference's (signals reach 0.9).
TEST_P (StripAgainstReference, EveryChannelFollowsTheDirectAlgorithm)
{
    const auto& c = GetParam();
    constexpr float fs = 48000.0f;

    ChannelStrip::Settings s;
    s.gateThresholdDb = -30.0f;
    s.gateRangeDb = 60.0f;
    s.gateReleaseMs = 40.0f;
    s.expander = c.expander ? 1.0f : 0.0f;
    s.eqGainDb = { 6.0f, -4.0f, 3.0f, 5.0f };
    s.eqQ = { 0.7f, 2.0f, 1.5f, 0.7f };
    s.deEssSplit = c.split ? 1.0f : 0.0f;
    s.deEssFreqHz = 6000.0f;
    s.deEssAmountDb = c.amountDb;

    ChannelStrip strip;
    strip.prepare ({ fs, 512, 2 });
    ReferenceStrip reference (s, fs);

    testing_support::LcgNoise noise (7u);
    double worst = 0.0;
    float samples[kChannels], inputs[kChannels];
    float largestDeEssCut = 0.0f;

    for (int n = 0; n < (int) fs; ++n)
    {
        // endBlock comes first so the reduction of the finished block is read before the next
        // begins; at n = 0 it runs ahead of any beginBlock.
        if (n % 512 == 0)
        {
            strip.endBlock();
            largestDeEssCut = std::max (largestDeEssCut, strip.getDeEssReductionDb());
            strip.beginBlock (s);
        }

        // 60 ms bursts, 40 ms gaps at -50 dB; each channel a different level and brightness.
        const bool burst = (n % 4800) < 2880;
        float detector = 0.0f;

        for (int ch = 0; ch < kChannels; ++ch)
        {
            const float white = noise.nextCentred();
            const float level = burst ? 0.3f + 0.04f * (float) ch : 0.003f;
            // process() overwrites `samples`, so the reference needs its own copy of the input.
            inputs[ch] = samples[ch] = level * (ch % 2 == 0 ? white : white * (n % 2 == 0 ? 1.0f : -1.0f));
            detector = std::max (detector, std::abs (inputs[ch]));
        }

        const float gateGain = strip.gateStep (detector);
        const float referenceGain = reference.gateStep (detector);
        // Stops at the first difference, which the followers would otherwise carry into later
        // samples.
        ASSERT_NEAR (gateGain, referenceGain, 1.0e-5f) << "sample " << n;

        strip.process (samples, kChannels, gateGain);

        for (int ch = 0; ch < kChannels; ++ch)
            worst = std::max (worst, (double) std::abs (samples[ch] - reference.channel (ch, inputs[ch], referenceGain)));
    }

    EXPECT_LT (worst, 2.0e-5) << c.name;
    EXPECT_GT (largestDeEssCut, 0.5f) << c.name;   // the de-esser did work
}

INSTANTIATE_TEST_SUITE_P (ChannelStrip, StripAgainstReference, ::testing::Values (
    Case { "gate_split", false, true, -20.0f },
    Case { "gate_bell", false, false, -10.0f },
    Case { "expander_split", true, true, -30.0f },
    Case { "expander_bell", true, false, -3.0f }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

// Channels beyond the sixteenth are only gated; the batch gives what one channel at a time gives.
TEST (ChannelStripChannels, AllChannelsAtOnceEqualOneAtATime)
{
    ChannelStrip::Settings s;
    s.eqGainDb = { 3.0f, 0.0f, -6.0f, 2.0f };
    s.deEssAmountDb = -25.0f;

    ChannelStrip batch, single;
    batch.prepare ({ 44100.0, 512, 2 });
    single.prepare ({ 44100.0, 512, 2 });
    constexpr int channels = 20;
    testing_support::LcgNoise noise (3u);

    for (int n = 0; n < 2048; ++n)
    {
        if (n % 256 == 0)
        {
            batch.beginBlock (s);
            single.beginBlock (s);
        }

        float samples[channels], expected[channels];

        for (int ch = 0; ch < channels; ++ch)
        {
            samples[ch] = noise.nextCentred();
        }

        const float gain = batch.gateStep (0.2f);
        ASSERT_EQ (single.gateStep (0.2f), gain);

        // Must run before the batch call, which replaces the inputs in `samples`.
        for (int ch = 0; ch < channels; ++ch)
            expected[ch] = single.processChannel (ch, samples[ch], gain);

        batch.process (samples, channels, gain);

        // Equality is exact here, with no tolerance: both ways have to do the same arithmetic,
        // also for channels 16 to 19.
        for (int ch = 0; ch < channels; ++ch)
            ASSERT_EQ (samples[ch], expected[ch]) << "sample " << n << ", channel " << ch;
    }
}
} // namespace channel_strip_reference_test
