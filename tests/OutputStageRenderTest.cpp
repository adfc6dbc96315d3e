// The output stages rendered through the processor: the dry path (MIX 0, no pads) carries the
// input straight to them, so what comes out is what they did.
#include "support/RenderTestSupport.h"
#include "support/EngineProbe.h"
#include "support/StageProbe.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <cmath>

namespace output_stage_render_test
{

using namespace testing_support;

namespace
{
// The channels are identical and start at phase zero.
std::vector<std::vector<float>> sine (int channels, int length, double hz, float amplitude, double fs = 48000.0)
{
    std::vector<std::vector<float>> in ((size_t) channels, std::vector<float> ((size_t) length));
    for (auto& ch : in)
        for (int n = 0; n < length; ++n)
            ch[(size_t) n] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * n / fs);
    return in;
}

std::vector<std::vector<float>> constant (int channels, int length, float value)
{
    return std::vector<std::vector<float>> ((size_t) channels, std::vector<float> ((size_t) length, value));
}

/** Level in dB of `out` against `in` over the second half of the signal. */
double levelChangeDb (const std::vector<float>& in, const std::vector<float>& out)
{
    // Skipping the first half leaves out the time in which filters and fades settle. `out` must be
    // at least as long as `in`, and `in` must not be silent, or the division has no meaning.
    double sumIn = 0.0, sumOut = 0.0;
    for (size_t n = in.size() / 2; n < in.size(); ++n)
    {
        sumIn += (double) in[n] * in[n];
        sumOut += (double) out[n] * out[n];
    }
    return 10.0 * std::log10 (sumOut / sumIn);
}

/** A processor whose output is its input, ready for the output stages. */
std::unique_ptr<KorvaneDelayAudioProcessor> makeDryProcessor (int channels = 2, double rate = 48000.0)
{
    auto p = makeRenderProcessor (channels, rate);
    setParam (*p, ParameterIds::mix, 0.0f);
    return p;
}
} // namespace

TEST (OutputStageRender, FiltersActOnlyWithinTheirLimits)
{
    // `filtered` says whether the output may differ from the input at all.
    struct Case { const char* what; double rate; float hpfHz; float lpfHz; double toneHz; bool filtered; };
    const Case cases[] = {
        { "defaults at 48 kHz",           48000.0, 0.0f,  24000.0f, 50.0,    false },
        { "HPF at 1 Hz is off",           48000.0, 1.0f,  24000.0f, 50.0,    false },
        { "HPF at 1.5 Hz is on",          48000.0, 1.5f,  24000.0f, 50.0,    true },
        { "LPF 24 kHz off at 44.1 kHz",   44100.0, 0.0f,  24000.0f, 15000.0, false },
        { "LPF 24 kHz on at 96 kHz",      96000.0, 0.0f,  24000.0f, 30000.0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = makeDryProcessor (2, c.rate);
        setParam (*p, ParameterIds::hpfHz, c.hpfHz);
        setParam (*p, ParameterIds::lpfHz, c.lpfHz);
        const auto in = sine (2, 4096, c.toneHz, 0.5f, c.rate);
        const auto out = render (*p, in);

        // Exact comparison is what reveals a running filter: a 1.5 Hz high-pass hardly changes the
        // level of a 50 Hz tone, but it does change the samples. For the low-pass, 24 kHz lies
        // above 0.49 x 44100 = 21609 Hz and below 0.49 x 96000 = 47040 Hz.
        bool identical = true;
        for (size_t n = 0; n < in[0].size(); ++n)
            identical = identical && out[0][n] == in[0][n];

        EXPECT_EQ (identical, ! c.filtered);
    }
}

TEST (OutputStageRender, HighPassSlopeOnARenderedSine)
{
    auto p = makeDryProcessor();
    setParam (*p, ParameterIds::hpfHz, 1000.0f);
    setParam (*p, ParameterIds::hpfSlope, 2.0f);   // 24 dB/oct
    // Half a second of signal, of which the level is taken over the last 125 periods.
    const auto in = sine (2, 24000, 500.0, 0.5f);
    const auto out = render (*p, in);

    const double wc = std::tan (juce::MathConstants<double>::pi * 1000.0 / 48000.0);
    const double w = std::tan (juce::MathConstants<double>::pi * 500.0 / 48000.0);
    // Slope 2 is order 4, hence the exponent 8. The ratio is about 2.002, which gives close to
    // -24.1 dB.
    const double expected = -10.0 * std::log10 (1.0 + std::pow (wc / w, 8.0));

    EXPECT_NEAR (levelChangeDb (in[0], out[0]), expected, 0.3);
    EXPECT_NEAR (levelChangeDb (in[1], out[1]), expected, 0.3);
}

TEST (OutputStageRender, InternalDetectorModeLeavesTheAudioUnfiltered)
{
    // The sidechain mode is the same in both runs, so the compressor's power switch alone decides
    // where the filters act.
    for (bool dynPower : { true, false })
    {
        SCOPED_TRACE (dynPower ? "compressor on" : "compressor off");
        auto p = makeDryProcessor();
        setParam (*p, ParameterIds::dynPower, dynPower ? 1.0f : 0.0f);
        setParam (*p, ParameterIds::epoxyScMode, 2.0f);
        setParam (*p, ParameterIds::epoxyThreshDb, 6.0f);   // nothing gets compressed
        setParam (*p, ParameterIds::hpfHz, 500.0f);
        setParam (*p, ParameterIds::hpfSlope, 4.0f);
        // At 100 Hz a 16th-order high-pass at 500 Hz would remove over 200 dB, so an audible
        // filter cannot be mistaken for the unfiltered case.
        const auto in = sine (2, 9600, 100.0, 0.5f);
        const auto out = render (*p, in);

        if (dynPower)
            EXPECT_NEAR (levelChangeDb (in[0], out[0]), 0.0, 0.01);    // only the detector was filtered
        else
            EXPECT_LT (levelChangeDb (in[0], out[0]), -60.0);         // the audible filters are back
    }
}

TEST (OutputStageRender, LinkedCompressionIsPublishedAndMetered)
{
    auto p = makeDryProcessor();
    setParam (*p, ParameterIds::dynPower, 1.0f);
    setParam (*p, ParameterIds::epoxyScMode, 1.0f);      // listens to itself
    // Linking is what makes the channels add up. On its own, each would be 12 dB over the
    // threshold and lose only 9 dB.
    setParam (*p, ParameterIds::epoxyLinkMode, 1.0f);    // link all
    setParam (*p, ParameterIds::epoxyThreshDb, -20.0f);
    setParam (*p, ParameterIds::epoxyRatio, 2.0f);        // 4:1
    setParam (*p, ParameterIds::epoxyAttackMs, 1.0f);
    setParam (*p, ParameterIds::meterSrc, 1.0f);          // "Epoxy GR"
    const float level = dbToGain (-8.0);
    // 200 ms of constant level against a 1 ms attack, so the last sample shows the settled gain.
    const auto out = render (*p, constant (2, 9600, level));

    // Two equal channels sum to a level 6.02 dB higher: 18.02 dB over at 4:1.
    const float expectedDb = (12.0f + 6.0206f) * 0.75f;
    // 4:1 removes three quarters of the excess: 18.02 x 0.75 = 13.5 dB, which takes -8 dB down to
    // about -21.5 dB.
    EXPECT_NEAR (20.0f * std::log10 (out[0].back() / level), -expectedDb, 0.05f);
    // The reduction is published as a positive number of dB, and the meter shows the same number
    // when this source is selected.
    EXPECT_NEAR (p->published.epoxyGainReductionDb[0].load(), expectedDb, 0.05f);
    EXPECT_NEAR (p->published.meterLevels[1].load(), expectedDb, 0.05f);
    EXPECT_FALSE (p->published.meterClipFlags[0].load());
}

TEST (OutputStageRender, LimiterOutputGainAndMetersBySource)
{
    auto p = makeDryProcessor();
    setParam (*p, ParameterIds::umbrellaEnable, 1.0f);
    setParam (*p, ParameterIds::meterSrc, 2.0f);   // "Umbrella GR"
    std::vector<std::vector<float>> square (2, std::vector<float> (24000));
    // The sign flips every 48 samples, which makes a full-scale 500 Hz square.
    for (int n = 0; n < 24000; ++n)
        square[0][(size_t) n] = square[1][(size_t) n] = (n / 48) % 2 == 0 ? 1.0f : -1.0f;

    auto out = render (*p, square);
    // With a full-scale input the gain rests at the ceiling, and one release step moves it towards
    // 1 by (1 - ceiling) x step. The product written here equals ceiling + (1 - ceiling) x step,
    // the most a sample may reach between two corrections.
    const float over = UmbrellaLimiter::ceiling * (1.0f + (1.0f / UmbrellaLimiter::ceiling - 1.0f) * UmbrellaLimiter::releaseStep (48000.0));
    // The first half is left for the limiter to settle.
    for (size_t n = 12000; n < 24000; ++n)
        ASSERT_LE (std::abs (out[0][n]), over + 1.0e-6f) << n;
    EXPECT_NEAR (std::abs (out[0].back()), UmbrellaLimiter::ceiling, 3.0e-5f);
    EXPECT_NEAR (p->published.meterLevels[0].load(), 1.0f, 0.01f);   // 1 dB of limiting
    EXPECT_NEAR (p->published.umbrellaGainReductionDb[1].load(), 1.0f, 0.01f);
    EXPECT_FALSE (p->published.meterClipFlags[0].load());

    // The output gain comes after the limiter and can push the output into clipping.
    setParam (*p, ParameterIds::outGainDb, 6.0f);
    setParam (*p, ParameterIds::meterSrc, 0.0f);   // "Output"
    out = render (*p, square);
    // About 0.891 x 1.995 = 1.78, well over full scale, since no limiting follows the output gain.
    EXPECT_NEAR (std::abs (out[0].back()), UmbrellaLimiter::ceiling * dbToGain (6.0), 1.0e-3f);
    // The level reading stops at 1 although the output peak is near 1.78; the clip flag carries
    // the rest of the information.
    EXPECT_FLOAT_EQ (p->published.meterLevels[0].load(), 1.0f);
    EXPECT_TRUE (p->published.meterClipFlags[0].load());

    // "Input": the input peak with the input gain.
    setParam (*p, ParameterIds::inGainDb, -6.0f);
    setParam (*p, ParameterIds::meterSrc, 3.0f);
    render (*p, sine (2, 512, 1000.0, 0.5f));
    // The limiter and the +6 dB output gain are still set, so a reading of about 0.25 also shows
    // that this source is taken ahead of both. A period is 48 samples, so the tone reaches its
    // full 0.5 within the block.
    EXPECT_NEAR (p->published.meterLevels[1].load(), 0.5f * dbToGain (-6.0), 1.0e-3f);
}

TEST (OutputStageRender, MainBypassReachesTheRawInputWithoutGains)
{
    auto p = makeDryProcessor();
    setParam (*p, ParameterIds::inGainDb, -6.0f);
    // With the processed path silent, whatever is heard can only come from the bypass.
    setParam (*p, ParameterIds::outGainDb, -100.0f);   // the processed signal is silence
    setParam (*p, ParameterIds::bypassMain, 1.0f);
    const auto in = constant (2, 4800, 0.5f);
    const auto out = render (*p, in);

    // 46.05 ms at 48 kHz is 2210.4 samples: from there the processed part is under 1 %.
    EXPECT_LT (out[0][2200], 0.99f * 0.5f);
    for (size_t n = 2215; n < in[0].size(); ++n)
        ASSERT_GE (out[0][n], 0.99f * 0.5f) << n;
    // After 4800 samples, ten time constants, the remainder is far below the tolerance, while the
    // -6 dB input gain would have left about 0.25.
    EXPECT_NEAR (out[1].back(), 0.5f, 1.0e-4f);   // neither input nor output gain
}

TEST (OutputStageRender, PreparationSizesAndRestsTheOutputStages)
{
    auto p = makeDryProcessor (4);
    EXPECT_EQ (RenderEngineProbe::outputStages (*p).hpfFilters.size(), 4u);
    EXPECT_EQ (RenderEngineProbe::outputStages (*p).lpfFilters.size(), 4u);
    // -1 is no slope index, so the first update after a preparation finds a difference and designs
    // the filters.
    EXPECT_EQ (RenderEngineProbe::outputStages (*p).lastHpfSlope, -1);

    setParam (*p, ParameterIds::dynPower, 1.0f);
    setParam (*p, ParameterIds::bypassMain, 1.0f);
    // This run moves the fade, the filter cache and the envelope away from their resting values;
    // otherwise the checks after the second preparation would prove nothing.
    render (*p, constant (4, 2048, 0.5f));
    EXPECT_GT (RenderEngineProbe::outputStages (*p).mainBypass.getMix(), 0.5f);
    EXPECT_NE (RenderEngineProbe::outputStages (*p).lastHpfSlope, -1);
    const float envelope = StageProbe::envelope (RenderEngineProbe::outputStages (*p).epoxy)[0];
    // A fatal check, since comparing the envelope later means little if it is zero now.
    ASSERT_GT (envelope, 0.1f);

    p->prepareToPlay (48000.0, 256);
    EXPECT_EQ (RenderEngineProbe::outputStages (*p).mainBypass.getMix(), 0.0f);
    EXPECT_EQ (StageProbe::powerFade (RenderEngineProbe::outputStages (*p).epoxy), 0.0f);
    // No corner is negative, so this value forces a redesign in the same way as the slope's -1.
    EXPECT_EQ (RenderEngineProbe::outputStages (*p).lastHpfHz, -1.0f);
    EXPECT_EQ (StageProbe::groupEnvelope (RenderEngineProbe::outputStages (*p).epoxy)[0], 0.0f);
    EXPECT_EQ (StageProbe::envelope (RenderEngineProbe::outputStages (*p).epoxy)[0], envelope);   // channel envelopes survive a preparation
}

TEST (OutputStageRender, EveryOutputStageRunsWithoutAllocating)
{
    auto p = makeDryProcessor (2, 48000.0);
    setParam (*p, ParameterIds::dynPower, 1.0f);
    setParam (*p, ParameterIds::epoxyScMode, 2.0f);
    setParam (*p, ParameterIds::epoxyThreshDb, -30.0f);
    setParam (*p, ParameterIds::hpfSlope, 4.0f);
    setParam (*p, ParameterIds::lpfSlope, 4.0f);
    setParam (*p, ParameterIds::lpfHz, 8000.0f);
    setParam (*p, ParameterIds::umbrellaEnable, 1.0f);
    setParam (*p, ParameterIds::bypassMain, 1.0f);
    setParam (*p, ParameterIds::outGainDb, 3.0f);

    juce::AudioBuffer<float> buffer (2, 256);
    // The sine's phase runs on from block to block through `i`, and the buffer is refilled each
    // time because rendering overwrites it.
    auto fill = [&] (int i)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 256; ++n)
                buffer.setSample (ch, n, 0.9f * std::sin (0.03f * (float) (i * 256 + n)));
    };

    // Four blocks run first with their count dropped, so work done once at the start is not
    // measured.
    renderHostBlocks (*p, buffer, 0, 4, fill);

    // The corner moves by 10 Hz per block, far beyond the 0.01 Hz that the update ignores, so each
    // block has a new design to make.
    const auto allocations = renderHostBlocks (*p, buffer, 0, 8, [&] (int i)
    {
        // Moving corners and slopes redesign the filters inside the block.
        setParam (*p, ParameterIds::hpfHz, 100.0f + 10.0f * (float) i);
        // Cycling through the five slopes changes the order with each block, which exercises the
        // clearing of states as well as the redesign.
        setParam (*p, ParameterIds::lpfSlope, (float) (i % 5));
        // Eight blocks visit each of the four meter sources twice.
        setParam (*p, ParameterIds::meterSrc, (float) (i % 4));
        fill (i);
    });
    EXPECT_EQ (allocations, 0u);
}
} // namespace output_stage_render_test
