/*
 * Feeds EpoxyCompressor known signals block by block and compares its output, its reported
 * reduction and its internal state with values worked out by hand. Rig holds a compressor with its
 * settings and buffers. Its runDc calls beginBlock and then process, which works in place, until a
 * constant level has settled, so output over input is the steady gain. Tests that need tones,
 * their own preparation or the very first samples build a compressor themselves and keep the order
 * prepare, beginBlock, process. StageProbe hands out references to the envelopes, gains and power
 * fade, so a test can put the compressor into a chosen state and read it back.
 */
#include "processor/EpoxyCompressor.h"
#include "support/StageProbe.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>

namespace epoxy_compressor_test
{

namespace
{
constexpr double kFs = 48000.0;

// Amplitude decibels, so -8 dB is about 0.398 and a factor of 2 is 6.02 dB. The inverse below
// needs a positive argument: 0 gives minus infinity and a negative one NaN.
float dbToGain (float dB) { return std::pow (10.0f, dB / 20.0f); }
float gainToDb (float g) { return 20.0f * std::log10 (g); }

/** A compressor fed from a few channel buffers, rendering whole blocks. */
struct Rig
{
    EpoxyCompressor comp;
    EpoxyCompressor::Settings settings;
    // Passed to process as its buffer for the dry copy. No test fills it, yet the power fade test
    // gets its input back through it, so process does the copying.
    juce::AudioBuffer<float> dry { EpoxyCompressor::kMaxChannels, 4096 };
    std::vector<std::vector<float>> channels;
    // Left empty, this makes runDc pass a null sidechain pointer and a count of 0.
    std::vector<std::vector<float>> sidechain;

    explicit Rig (int numChannels)
    {
        // The 512 here, the block size given to prepare and the count passed to process in runDc
        // must stay equal, because process gets bare pointers without a length.
        channels.assign ((size_t) numChannels, std::vector<float> (512, 0.0f));
        // At 48 kHz 0.1 ms is 4.8 samples, so the attack is over early in the first block.
        settings.attackMs = 0.1f;
        settings.releaseMs = 50.0f;
        settings.autoRelease = false;
        settings.linkMode = EpoxyCompressor::LinkMode::multiMono;
        settings.sidechainMode = EpoxyCompressor::SidechainMode::off;
        comp.prepare ({ kFs, 512, numChannels });
        StageProbe::gain (comp).fill (1.0f);   // a compressor that has been running, not a fresh one
    }

    /** Renders one block of constant levels per channel and returns the last output samples. */
    std::vector<float> runDc (const std::vector<float>& levels, int blocks = 20)
    {
        // One output value per channel. `levels` needs exactly one entry per channel of the Rig,
        // since both vectors are indexed by the channel number.
        std::vector<float> last (levels.size());

        // The default 20 blocks are 10240 samples, about 213 ms or four times the 50 ms release,
        // so the returned samples show the settled gain.
        for (int b = 0; b < blocks; ++b)
        {
            std::vector<float*> ptrs;
            for (size_t ch = 0; ch < channels.size(); ++ch)
            {
                // Written afresh for each block because process overwrites its input. Without this
                // the second block would compress the already compressed signal.
                std::fill (channels[ch].begin(), channels[ch].end(), levels[ch]);
                ptrs.push_back (channels[ch].data());
            }

            std::vector<const float*> sc;
            for (auto& s : sidechain)
                sc.push_back (s.data());

            comp.beginBlock (settings);
            comp.process (ptrs.data(), (int) ptrs.size(), 512, sc.empty() ? nullptr : sc.data(), (int) sc.size(), dry, nullptr, nullptr);
        }

        for (size_t ch = 0; ch < channels.size(); ++ch)
            last[ch] = channels[ch].back();

        return last;
    }
};
} // namespace

TEST (EpoxyCompressor, StaticCurveTable)
{
    // The expected reduction is the excess over the threshold times (1 - 1 / ratio). In the first
    // row -8 dB lies 12 dB above -20 dB, and 12 x (1 - 1/4) = 9. In the fifth, 24 dB over at 3:1
    // gives 24 x 2/3 = 16.
    struct Case { float thresholdDb; int ratioIndex; float levelDb; float expectedReductionDb; };
    const Case cases[] = {
        // threshold, ratio, steady level -> reduction
        { -20.0f, 2, -8.0f,  9.0f },    // 4:1, 12 dB over
        { -20.0f, 0, -8.0f,  4.0f },    // 1.5:1
        { -20.0f, 1, -8.0f,  8.0f },    // 3:1
        { -10.0f, 3,  0.0f,  9.0f },    // 10:1
        { -30.0f, 1, -6.0f, 16.0f },
        {   0.0f, 2, -6.0f,  0.0f },    // below the threshold
        { -12.0f, 2, -12.0f, 0.0f },    // at the threshold
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.thresholdDb) + " dB, ratio " + juce::String (c.ratioIndex) + ", level " + juce::String (c.levelDb));
        Rig rig (1);
        rig.settings.thresholdDb = c.thresholdDb;
        rig.settings.ratioIndex = c.ratioIndex;
        const float level = dbToGain (c.levelDb);
        const auto out = rig.runDc ({ level });

        // Output over input is a negative number of decibels while reductionDb reports the same
        // amount as a positive one, hence the minus sign on just one of the two checks.
        EXPECT_NEAR (gainToDb (out[0] / level), -c.expectedReductionDb, 0.02f);
        EXPECT_NEAR (rig.comp.reductionDb()[0], c.expectedReductionDb, 0.02f);
    }
}

TEST (EpoxyCompressor, MakeUpIsAppliedAfterTheGainAndTheReportedReductionStopsAt20dB)
{
    Rig rig (1);
    rig.settings.thresholdDb = -20.0f;
    rig.settings.ratioIndex = 2;
    rig.settings.makeupDb = 6.0f;
    auto out = rig.runDc ({ dbToGain (-8.0f) });
    EXPECT_NEAR (gainToDb (out[0] / dbToGain (-8.0f)), -9.0f + 6.0f, 0.02f);
    EXPECT_NEAR (rig.comp.reductionDb()[0], 9.0f, 0.02f);   // make-up is not reduction

    // 10:1 at -40 dB with a full-scale input: 36 dB of gain reduction, reported as 20.
    Rig deep (1);
    // The input is 40 dB over the threshold, and 40 x (1 - 1/10) = 36. The audio must get all of
    // it; the limit of 20 concerns the reported value alone.
    deep.settings.thresholdDb = -40.0f;
    deep.settings.ratioIndex = 3;
    out = deep.runDc ({ 1.0f });
    EXPECT_NEAR (gainToDb (out[0]), -36.0f, 0.05f);
    EXPECT_FLOAT_EQ (deep.comp.reductionDb()[0], 20.0f);
}

TEST (EpoxyCompressor, LinkAllHearsTwoIdenticalChannels6dBLouder)
{
    const float level = dbToGain (-8.0f);

    // ratioIndex keeps its default here and in the tests below. The factor 0.75 in their expected
    // values is 1 - 1/4, so a default other than 4:1 would break them.
    Rig linked (2);
    linked.settings.thresholdDb = -20.0f;
    linked.settings.linkMode = EpoxyCompressor::LinkMode::linkAll;
    const auto out = linked.runDc ({ level, level });

    Rig single (1);
    single.settings.thresholdDb = -20.0f;
    // Linking adds the channels' levels, so two equal channels must be treated like one of twice
    // the amplitude. The gains are compared, not the outputs, because the inputs differ by that
    // factor of 2.
    const auto ref = single.runDc ({ level * 2.0f });   // +6.02 dB

    EXPECT_NEAR (gainToDb (out[0] / level), gainToDb (ref[0] / (2.0f * level)), 0.01f);
    EXPECT_NEAR (out[0], out[1], 1.0e-6f);
    // The linked detector sees -8 + 6.02 = -1.98 dB, which is 18.02 dB over the threshold and
    // gives 13.5 dB of reduction instead of the 9 dB of a single channel.
    EXPECT_NEAR (linked.comp.reductionDb()[0], (20.0f - 8.0f + 6.0206f) * 0.75f, 0.02f);
}

TEST (EpoxyCompressor, GroupLinkSumsWithinAGroupAndLeavesUngroupedChannelsOnTheirOwn)
{
    const float level = dbToGain (-8.0f);
    Rig rig (3);
    rig.settings.thresholdDb = -20.0f;
    rig.settings.linkMode = EpoxyCompressor::LinkMode::groupLink;
    // Channels 0 and 1 share group 3, and 0 means no group. The third channel is still compressed,
    // but from its own level: 12 x 0.75 = 9 dB against 13.5 dB for the pair.
    rig.settings.groups = { 3, 3, 0 };
    const auto out = rig.runDc ({ level, level, level });

    EXPECT_NEAR (rig.comp.reductionDb()[0], (12.0f + 6.0206f) * 0.75f, 0.02f);
    EXPECT_NEAR (rig.comp.reductionDb()[1], (12.0f + 6.0206f) * 0.75f, 0.02f);
    EXPECT_NEAR (rig.comp.reductionDb()[2], 9.0f, 0.02f);
    EXPECT_NEAR (gainToDb (out[2] / level), -9.0f, 0.02f);

    // Multi-mono ignores the groups.
    Rig mono (3);
    mono.settings.thresholdDb = -20.0f;
    mono.settings.groups = { 3, 3, 0 };
    mono.runDc ({ level, level, level });
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR (mono.comp.reductionDb()[(size_t) ch], 9.0f, 0.02f);
}

TEST (EpoxyCompressor, ExternalSidechainDrivesTheDetectorOnlyWithAMatchingChannelCount)
{
    const float loud = dbToGain (-8.0f);
    // 20 dB below the threshold, so any reduction in the matching case can come from the sidechain
    // alone.
    const float quiet = dbToGain (-40.0f);

    // Matching: the quiet programme is compressed by the loud sidechain.
    Rig matching (2);
    matching.settings.thresholdDb = -20.0f;
    matching.settings.sidechainMode = EpoxyCompressor::SidechainMode::external;
    matching.sidechain.assign (2, std::vector<float> (512, loud));
    auto out = matching.runDc ({ quiet, quiet });
    EXPECT_NEAR (gainToDb (out[0] / quiet), -9.0f, 0.02f);

    // One sidechain channel for two outputs, or none at all: nothing is compressed.
    for (int scChannels : { 1, 0 })
    {
        SCOPED_TRACE (scChannels);
        // The programme is 12 dB over the threshold and the single sidechain channel is at full
        // scale. Falling back to either of them would show up as reduction, so a result of 0 rules
        // out both.
        Rig other (2);
        other.settings.thresholdDb = -20.0f;
        other.settings.sidechainMode = EpoxyCompressor::SidechainMode::external;
        other.sidechain.assign ((size_t) scChannels, std::vector<float> (512, 1.0f));
        out = other.runDc ({ loud, loud });
        EXPECT_FLOAT_EQ (out[0], loud);
        EXPECT_FLOAT_EQ (out[1], loud);
        EXPECT_EQ (other.comp.reductionDb()[0], 0.0f);
    }
}

TEST (EpoxyCompressor, InternalModeListensThroughTheDetectorFiltersOnly)
{
    std::array<MultiSlopeFilter, 16> hpf;
    for (auto& f : hpf)
        f.redesign ({ kFs, 0.49f * (float) kFs, 500.0f, 4, true });

    // Plays a sine of `hz` through a new compressor and returns the reduction reported for the
    // last block. Given a vector, it also collects that block's output to input ratios. The sine
    // peaks at 0.5, about 14 dB over the threshold, so an unfiltered detector would compress it
    // clearly at any frequency.
    auto reductionFor = [&] (double hz, std::vector<float>* lastBlockOut)
    {
        EpoxyCompressor comp;
        comp.prepare ({ kFs, 512, 1 });
        StageProbe::gain (comp).fill (1.0f);
        EpoxyCompressor::Settings s;
        s.thresholdDb = -20.0f;
        s.attackMs = 0.1f;
        s.autoRelease = false;
        // Much longer than the 16.7 ms period of the 60 Hz tone, which keeps the gain from
        // following the waveform.
        s.releaseMs = 200.0f;
        s.linkMode = EpoxyCompressor::LinkMode::multiMono;
        s.sidechainMode = EpoxyCompressor::SidechainMode::internalFiltered;
        s.detectorHighPassOn = true;
        juce::AudioBuffer<float> dry (1, 512);
        std::vector<float> block (512);
        std::vector<float> input (512);

        // The filters are shared by both calls of the lambda, so the second tone must not start
        // with what the first one left in them.
        for (auto& f : hpf)
            f.reset();

        for (int b = 0; b < 40; ++b)
        {
            // The phase runs on across blocks, because a jump at each block start would send high
            // frequencies through the detector's high-pass. `input` keeps the samples that process
            // overwrites in `block`.
            for (int n = 0; n < 512; ++n)
                input[(size_t) n] = block[(size_t) n] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (b * 512 + n) / kFs);

            float* ptr = block.data();
            comp.beginBlock (s);
            comp.process (&ptr, 1, 512, nullptr, 0, dry, hpf.data(), nullptr);
        }

        // Samples near the zero crossings are left out, where dividing by a tiny input would
        // magnify rounding errors.
        if (lastBlockOut != nullptr)
        {
            // The audio is only scaled, never filtered: output / input is the (slowly moving) gain.
            for (int n = 0; n < 512; ++n)
                if (std::abs (input[(size_t) n]) > 0.1f)
                    lastBlockOut->push_back (block[(size_t) n] / input[(size_t) n]);
        }

        return comp.reductionDb()[0];
    };

    std::vector<float> ratios;
    EXPECT_LT (reductionFor (60.0, &ratios), 0.5f);   // far below the detector's corner
    EXPECT_GT (reductionFor (5000.0, nullptr), 5.0f);

    // An empty vector would let the loop below pass without checking anything. A high-pass in the
    // audio path would shift the sine's phase, and the ratio would then vary widely within a cycle
    // instead of staying within 0.02.
    ASSERT_FALSE (ratios.empty());
    for (float r : ratios)
        EXPECT_NEAR (r, ratios.front(), 0.02f);
}

TEST (EpoxyCompressor, PowerOffLeavesTheSignalAndReportsNothing)
{
    Rig rig (2);
    rig.settings.thresholdDb = -40.0f;
    rig.settings.powerOn = false;
    // 0.9 is about 39 dB over the threshold, so a compressor still at work could not go unnoticed.
    // The outputs are compared exactly: with the power off each sample has to come back unchanged.
    const auto out = rig.runDc ({ 0.9f, -0.7f });
    EXPECT_EQ (out[0], 0.9f);
    EXPECT_EQ (out[1], -0.7f);
    EXPECT_EQ (rig.comp.reductionDb()[0], 0.0f);
    EXPECT_EQ (rig.comp.reductionDb()[1], 0.0f);
}

TEST (EpoxyCompressor, PowerFadeCrossfadesTowardsTheDryCopy)
{
    // The fade moves once per block set-up, by the block's length.
    auto fadeAfterBlock = [] (float fadeBefore, bool powerOn, int numSamples, double rate)
    {
        EpoxyCompressor comp;
        comp.prepare ({ rate, 512, 1 });
        // The fade is the share of the dry copy: 1 is all dry, 0 all compressed. Only beginBlock
        // runs in this lambda, so the change it returns comes from the block set-up alone.
        StageProbe::powerFade (comp) = fadeBefore;
        EpoxyCompressor::Settings s;
        s.powerOn = powerOn;
        s.numSamples = numSamples;
        comp.beginBlock (s);
        return StageProbe::powerFade (comp);
    };
    // With the power on the fade decays towards 0 by exp (-numSamples / 240). At 44.1 kHz the same
    // 5 ms would be 220.5 samples and leave 0.337 instead of 0.368, which is how the second check
    // tells the lower limit from a plain time in milliseconds.
    const float oneTimeConstant = fadeAfterBlock (1.0f, true, 240, 48000.0);   // one time constant at 48 kHz
    EXPECT_NEAR (oneTimeConstant, std::exp (-1.0f), 1.0e-5f);
    // The time constant never drops below 240 samples.
    EXPECT_NEAR (fadeAfterBlock (1.0f, true, 240, 44100.0), std::exp (-1.0f), 1.0e-5f);
    // With the power off the fade heads for 1, and a block of over a million samples gets it
    // there.
    EXPECT_FLOAT_EQ (fadeAfterBlock (oneTimeConstant, false, 1 << 20, 48000.0), 1.0f);

    // Fully faded: the compressed block is replaced by the dry copy.
    Rig rig (1);
    rig.settings.thresholdDb = -40.0f;
    // The checks below need the fade to stay at this value through beginBlock, so numSamples is
    // left at its default. Setting it to the real 512 would take the fade from 1 to about 0.12
    // before any audio is rendered.
    StageProbe::powerFade (rig.comp) = 1.0f;
    auto out = rig.runDc ({ 0.8f }, 1);
    EXPECT_FLOAT_EQ (out[0], 0.8f);
    EXPECT_GT (rig.comp.reductionDb()[0], 10.0f);   // it still compressed underneath

    StageProbe::powerFade (rig.comp) = 0.5f;
    out = rig.runDc ({ 0.8f }, 1);
    // Half of the dry 0.8 plus half of the compressed 0.8 x gain. The gain is read after the
    // block, which matches the last sample that runDc returns.
    EXPECT_NEAR (out[0], 0.4f + 0.4f * StageProbe::gain (rig.comp)[0], 1.0e-5f);
}

TEST (EpoxyCompressor, AutoReleaseAndRatioTables)
{
    // The automatic rows fit the release plus ten times the attack, held between 80 and 1200 ms:
    // 313 + 10 x 6 = 373, 5 + 1 = 6 is raised to 80, and 1200 + 440 is cut to 1200. Without auto
    // release the set value passes unchanged, even below 80.
    struct Case { float attack, release; bool autoRel; float expected; };
    const Case cases[] = {
        { 0.1f, 5.0f, true, 80.0f },
        { 44.0f, 1200.0f, true, 1200.0f },
        { 6.0f, 313.0f, true, 373.0f },
        { 6.0f, 313.0f, false, 313.0f },
        { 0.1f, 5.0f, false, 5.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (EpoxyCompressor::effectiveReleaseMs (c.attack, c.release, c.autoRel), c.expected);

    // Entry i + 1 belongs to index i. The first and last entries stand for the indices -1 and 4,
    // which lie outside the table and take the nearest valid ratio.
    const float ratios[] = { 1.5f, 1.5f, 3.0f, 4.0f, 10.0f, 10.0f };
    for (int i = -1; i <= 4; ++i)
        EXPECT_FLOAT_EQ (EpoxyCompressor::ratioForIndex (i), ratios[i + 1]) << i;
}

TEST (EpoxyCompressor, FreshCompressorRisesFromSilenceByTheFixedSmoothing)
{
    EpoxyCompressor comp;   // gains start at 0
    comp.prepare ({ kFs, 64, 1 });
    EpoxyCompressor::Settings s;
    s.sidechainMode = EpoxyCompressor::SidechainMode::off;
    // The 0.1 input is 20 dB below this threshold, so the target gain is 1 and only the smoothing
    // shapes the output.
    s.thresholdDb = 0.0f;
    juce::AudioBuffer<float> dry (1, 64);
    std::vector<float> x (64, 0.1f);
    float* ptr = x.data();
    comp.beginBlock (s);
    comp.process (&ptr, 1, 64, nullptr, 0, dry, nullptr, nullptr);

    // Each sample moves the gain 15 % of the way to its target: 0.15, then 0.15 + 0.85 x 0.15 =
    // 0.2775, and 1 - 0.85^29 = 0.991 at the 29th sample.
    EXPECT_FLOAT_EQ (x[0], 0.1f * 0.15f);
    EXPECT_FLOAT_EQ (x[1], 0.1f * (0.15f + 0.85f * 0.15f));
    EXPECT_NEAR (x[28] / 0.1f, 1.0f - std::pow (0.85f, 29.0f), 1.0e-5f);
    EXPECT_GT (x[28], 0.099f);   // about 28 samples to 99 %
    // The report matches the first sample's gain, the lowest of the block, about 16.5 dB down,
    // although the block ends close to unity gain.
    EXPECT_NEAR (comp.reductionDb()[0], EpoxyCompressor::reductionDbForGain (0.15f), 1.0e-4f);
}

TEST (EpoxyCompressor, NonFiniteStateIsResetNotKept)
{
    // A compressor whose envelopes, gain and detector filter once took a NaN or an infinity
    // must come back to what a clean one does with the same signal.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    for (auto mode : { EpoxyCompressor::LinkMode::multiMono, EpoxyCompressor::LinkMode::linkAll })
    {
        SCOPED_TRACE (mode == EpoxyCompressor::LinkMode::linkAll ? "link all" : "multi-mono");

        // Renders 40 blocks of a 1 kHz sine and returns all output, with the state spoiled first
        // if `corrupt` is set. Both runs are otherwise identical, so the clean one serves as the
        // reference.
        auto run = [mode, nan, inf] (bool corrupt)
        {
            EpoxyCompressor comp;
            comp.prepare ({ kFs, 512, 2 });
            StageProbe::gain (comp).fill (1.0f);
            std::array<MultiSlopeFilter, 16> hpf;
            for (auto& f : hpf)
                f.redesign ({ kFs, 0.49f * (float) kFs, 100.0f, 4, true });

            EpoxyCompressor::Settings s;
            s.thresholdDb = -20.0f;
            s.attackMs = 0.1f;
            s.autoRelease = false;
            s.releaseMs = 50.0f;
            s.linkMode = mode;
            s.sidechainMode = EpoxyCompressor::SidechainMode::internalFiltered;
            s.detectorHighPassOn = true;

            if (corrupt)
            {
                // Done after prepare, which would itself clear non-finite values. From here on it
                // is the processing that has to get rid of them.
                StageProbe::envelope (comp)[0] = nan;
                StageProbe::envelope (comp)[1] = inf;
                StageProbe::groupEnvelope (comp)[0] = inf;
                StageProbe::gain (comp)[0] = nan;
                hpf[1].processSample (inf);
            }

            juce::AudioBuffer<float> dry (2, 512);
            std::vector<std::vector<float>> x (2, std::vector<float> (512));
            std::vector<float> out;

            for (int b = 0; b < 40; ++b)
            {
                for (auto& ch : x)
                    for (int n = 0; n < 512; ++n)
                        ch[(size_t) n] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (b * 512 + n) / kFs);

                float* ptrs[] = { x[0].data(), x[1].data() };
                comp.beginBlock (s);
                comp.process (ptrs, 2, 512, nullptr, 0, dry, hpf.data(), nullptr);
                // Each block adds 512 samples of channel 0 and then 512 of channel 1, so the final
                // 1024 values are one whole block of both channels. By then about 427 ms have
                // passed, more than eight times the release.
                for (auto& ch : x)
                    out.insert (out.end(), ch.begin(), ch.end());
            }

            // Whole arrays are checked in both link modes, so a bad value left in state that the
            // current mode does not depend on fails too.
            for (float e : StageProbe::envelope (comp))
                EXPECT_TRUE (std::isfinite (e));
            for (float e : StageProbe::groupEnvelope (comp))
                EXPECT_TRUE (std::isfinite (e));
            for (float g : StageProbe::gain (comp))
                EXPECT_TRUE (std::isfinite (g));

            return out;
        };

        const auto expected = run (false);
        const auto out = run (true);

        for (float v : out)
            ASSERT_TRUE (std::isfinite (v));

        // The last block of both channels matches the clean compressor.
        for (size_t n = out.size() - 1024; n < out.size(); ++n)
            ASSERT_NEAR (out[n], expected[n], 1.0e-4f) << n;
    }

    // A preparation keeps finite channel envelopes and gains but never a non-finite one.
    EpoxyCompressor comp;
    // Set before the preparation, the reverse of the order above, because here prepare itself is
    // tested. Three channels are prepared so that index 2 is among those in use.
    StageProbe::envelope (comp)[0] = 0.3f;
    StageProbe::envelope (comp)[1] = nan;
    StageProbe::gain (comp)[2] = inf;
    comp.prepare ({ kFs, 512, 3 });
    EXPECT_EQ (StageProbe::envelope (comp)[0], 0.3f);
    EXPECT_TRUE (std::isfinite (StageProbe::envelope (comp)[1]));
    EXPECT_TRUE (std::isfinite (StageProbe::gain (comp)[2]));
}
} // namespace epoxy_compressor_test
