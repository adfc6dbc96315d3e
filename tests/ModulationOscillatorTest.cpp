// The four modulation oscillators on their own, and their block values through the processor.

#include "support/TestHelpers.h"
#include "support/EngineProbe.h"
#include "processor/ChorusLfo.h"
#include "processor/LfoShape.h"
#include "processor/ModLfo.h"
#include "processor/TremoloLfo.h"
#include "processor/VibratoLfo.h"
#include "support/StageProbe.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace modulation_oscillator_test
{

namespace
{
constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.283185307179586;

constexpr StageSpec kSpec { kRate, 512, 2 };

/** Stages prepared at the test rate. */
template <typename... Stages>
void prepareAtRate (Stages&... stages)
{
    (stages.prepare (kSpec), ...);
}
} // namespace

// Checks the ends of each rate curve and the default settings. TREM and VIB share the top of 20 Hz
// but not the curve: the same 0.925062 gives 10 Hz for one and about 13.4 Hz for the other.
TEST (ModulationRates, CurvesGiveTheirNamedRates)
{
    struct Case { const char* what; double got, expected, tolerance; };
    // The tolerance follows how exactly the expected rate is given: ends of a curve are held
    // tightly, while rounded figures such as 0.32 Hz get room for their missing digits.
    const Case cases[] = {
        { "MOD at 0",            ModLfo::rateHz (0.0),              0.1,    1e-12 },
        { "MOD at default",      ModLfo::rateHz (0.36),             0.32,   0.005 },
        { "MOD at 1 (audio)",    ModLfo::rateHz (1.0),              6500.0, 1e-6 },
        { "TREM at 0",           TremoloLfo::freeRateHz (0.0),      0.1,    1e-12 },
        { "TREM at default",     TremoloLfo::freeRateHz (0.925062), 10.0,   1e-3 },
        { "TREM at 1",           TremoloLfo::freeRateHz (1.0),      20.0,   1e-9 },
        { "VIB at default",      VibratoLfo::freeRateHz (0.925062), 13.4,   0.05 },
        { "VIB at 1",            VibratoLfo::freeRateHz (1.0),      20.0,   1e-9 },
        { "CHORUS at 0",         ChorusLfo::rateHz (0.0),           0.05,   1e-12 },
        { "CHORUS at 1",         ChorusLfo::rateHz (1.0),           5.0,    1e-9 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (c.got, c.expected, c.tolerance) << c.what;
}

TEST (ModulationRates, MusicalDivisions)
{
    using P = RenderEngine;
    // One beat at 120 bpm is 60 / 120 = 0.5 s, and a bar is four beats, so 2 s.
    EXPECT_DOUBLE_EQ (P::tremDivisionToSeconds (13, 120.0), 0.5);       // "1/4"
    EXPECT_DOUBLE_EQ (P::tremDivisionToSeconds (19, 120.0), 2.0);       // "1 Bar"
    EXPECT_DOUBLE_EQ (P::tremDivisionToSeconds (0, 120.0), 0.5 / 24.0); // "1/64T"
    // An index outside the table is held to its ends: -4 acts as 0 and 99 as 19, the longest
    // division used here.
    EXPECT_DOUBLE_EQ (P::tremDivisionToSeconds (-4, 120.0), 0.5 / 24.0);
    EXPECT_DOUBLE_EQ (P::tremDivisionToSeconds (99, 120.0), 2.0);
    EXPECT_DOUBLE_EQ (P::tremDivisionToSeconds (13, 0.2), 60.0);        // tempo at least 1

    TremoloLfo::Settings trem;
    trem.musical = true;
    trem.periodSeconds = P::tremDivisionToSeconds (13, 120.0);
    // The rate is the inverse of the period, so 0.5 s gives 2 Hz.
    EXPECT_DOUBLE_EQ (TremoloLfo::rateHz (trem), 2.0);
    trem.periodSeconds = 0.0001;
    EXPECT_EQ (TremoloLfo::rateHz (trem), 0.0); // too short: stopped
    // Brings back a usable period, so that the zero below can only come from the depth.
    trem.periodSeconds = 0.5;
    trem.depthPc = 0.0;
    EXPECT_EQ (TremoloLfo::rateHz (trem), 0.0); // no depth: stopped

    VibratoLfo::Settings vib;
    vib.musical = true;
    vib.periodSeconds = 0.5;
    EXPECT_DOUBLE_EQ (VibratoLfo::rateHz (vib), 2.0);
    vib.periodSeconds = 0.0;
    // Vibrato differs from tremolo here: a period of 0 falls back to 1 Hz and does not stop the
    // oscillator, and the division by zero is avoided.
    EXPECT_DOUBLE_EQ (VibratoLfo::rateHz (vib), 1.0);
}

TEST (Tremolo, GainSwingsBetweenTheFloorAndOne)
{
    // All but the last two fields are percentages. With full depth the lowest gain is 1 - mix * (1
    // - floor): mix 50 % and floor 0 give 0.5, mix 100 % and floor 30 % give 0.3.
    struct Case { double mix, depth, floor, lowest; };
    const Case cases[] = {
        { 100, 100, 0, 0.0 },    // reaches silence
        { 100, 100, 30, 0.3 },   // the floor is the lowest gain
        { 50, 100, 0, 0.5 },     // 1 - A (1 - F)
        { 100, 100, 100, 1.0 },  // floor 100: no tremolo at all
    };

    for (const auto& c : cases)
    {
        TremoloLfo trem;
        prepareAtRate (trem);
        TremoloLfo::Settings s;
        s.mixPc = c.mix;
        s.depthPc = c.depth;
        s.floorPc = c.floor;
        trem.beginBlock (s);

        // Both start outside the gain range of 0 to 1, on the far side, so the first sample
        // replaces them.
        double lo = 2.0, hi = -1.0;
        for (int n = 0; n < 4800; ++n) // one 10 Hz cycle
        {
            // Only advance moves the phase. That is why process can be asked twice for the same
            // sample below and give the same gain.
            trem.advance();
            lo = std::min (lo, (double) trem.process (0, 2));
            hi = std::max (hi, (double) trem.process (0, 2));
        }

        EXPECT_NEAR (lo, c.lowest, 1e-4) << c.floor;
        EXPECT_NEAR (hi, 1.0, 1e-4) << c.floor;
    }
}

// With full spread a channel's phase offset is its index times a whole turn divided by the channel
// count, so channel 1 of 2 sits half a turn from channel 0.
TEST (Oscillators, FullSpreadPutsTwoChannelsInAntiPhase)
{
    TremoloLfo trem;
    prepareAtRate (trem);
    TremoloLfo::Settings t;
    t.mixPc = 100;
    t.spreadPc = 100;
    trem.beginBlock (t);

    ModLfo mod;
    prepareAtRate (mod);
    // Starts the smoothed depth at its target, so the offsets compared below have their full size
    // from the first sample and are not still gliding up from nothing.
    mod.startDepthAt (100);
    ModLfo::Settings m;
    m.mixPc = 100;
    m.spreadPc = 100;
    mod.beginBlock (m);

    VibratoLfo vib;
    prepareAtRate (vib);
    VibratoLfo::Settings v;
    v.mixPc = 100;
    v.spreadPc = 100;
    // Uses the triangle here while the other two keep their default wave, as half a turn must flip
    // the sign of this wave too.
    v.wave = 1;
    vib.beginBlock (v);

    for (int n = 0; n < 3000; ++n)
    {
        trem.advance();
        mod.advance();
        vib.advance();

        // Gains u and 1 - u; offsets s and -s.
        ASSERT_NEAR (trem.process (0, 2) + trem.process (1, 2), 1.0f, 1e-5f);
        ASSERT_NEAR (mod.tapOffset (0, 2), -mod.tapOffset (1, 2), 1e-9);
        ASSERT_NEAR (vib.tapOffset (0, 2), -vib.tapOffset (1, 2), 1e-9);
        // One channel still divides the spread by 2.
        ASSERT_NEAR (trem.process (1, 1), trem.process (1, 2), 1e-7f);
    }

    // Channel 3 of 4 with a full turn of spread sits at three quarters of a turn, about 4.712
    // radians.
    EXPECT_DOUBLE_EQ (LfoShape::channelOffset (3, kTwoPi, 4), 3.0 * kTwoPi / 4.0);
}

TEST (Oscillators, TriangleSharesTheSinesPeaksAndZeroCrossings)
{
    // The four quarter points of a turn, where both waves give 0, 1, 0 and -1.
    for (double p : { 0.0, kTwoPi / 4, kTwoPi / 2, 3 * kTwoPi / 4 })
        EXPECT_NEAR (LfoShape::osc (p, 1), LfoShape::osc (p, 0), 1e-12) << p;

    // An eighth of a turn tells the waves apart: the triangle is at 0.5, the sine at about 0.707.
    EXPECT_NEAR (LfoShape::osc (kTwoPi / 8, 1), 0.5, 1e-12);
}

// The comparisons are exact on purpose. A stage at its defaults has to hand back the very same
// sample, not one that went through a mix with a zero amount and picked up rounding.
TEST (Oscillators, DefaultsLeaveEverySignalExactlyAlone)
{
    ModLfo mod;
    prepareAtRate (mod);
    mod.startDepthAt (0.0);
    mod.beginBlock (ModLfo::Settings {});
    VibratoLfo vib;
    prepareAtRate (vib);
    vib.beginBlock (VibratoLfo::Settings {});
    TremoloLfo trem;
    prepareAtRate (trem);
    trem.beginBlock (TremoloLfo::Settings {});
    ChorusLfo chorus;
    prepareAtRate (chorus);
    chorus.beginBlock (ChorusLfo::Settings {});

    // The MOD ring starts at 0.25 and not at silence, so any part of the delayed signal leaking
    // into the output would change it.
    std::vector<float> ring (2400, 0.25f), chorusRing (2400, 0.0f);
    int writePos = 0, chorusPos = 0;

    for (int n = 0; n < 4800; ++n)
    {
        mod.advance();
        vib.advance();
        trem.advance();
        chorus.advance();

        const float x = (float) std::sin (n * 0.37) * 0.9f;
        // Both the swing and the centre must be zero, since the two together would shift a tap's
        // read position.
        ASSERT_EQ (mod.tapOffset (n % 3, 3) + vib.tapOffset (n % 3, 3) + mod.centreSamples() + vib.centreSamples(), 0.0);
        ASSERT_EQ (mod.process (ring.data(), 2400, writePos, 0, 2, x), x);
        ASSERT_EQ (trem.process (1, 2), 1.0f);
        ASSERT_EQ (chorus.process (chorusRing.data(), 2400, chorusPos, x, chorus.oscillator (0, 2, 0)), x);
    }

    // Being inactive concerns vibrato's effect on the tap offsets and not its clock, which is
    // expected to have moved below.
    EXPECT_FALSE (vib.isActive());
    // MOD and VIB keep running; TREM and CHORUS stand still while off.
    EXPECT_GT (mod.getPhase(), 0.0);
    EXPECT_GT (vib.getPhase(), 0.0);
    EXPECT_EQ (trem.getPhase(), 0.0);
    EXPECT_EQ (chorus.getPhase(), 0.0);
    EXPECT_EQ (chorusPos, 0); // the chorus ring is not written while off
}

TEST (Chorus, DelayBelowFiveMillisecondsActsAsFive)
{
    // Feeds a single 1 followed by zeros through a new chorus and returns the output, so the delay
    // can be read off as the index of the echo.
    auto impulseResponse = [] (double delayMs)
    {
        ChorusLfo chorus;
        prepareAtRate (chorus);
        ChorusLfo::Settings s;
        s.mixPc = 100;
        // No depth means no sweep, so the read position stays fixed for the whole run.
        s.depthPc = 0;
        s.delayMs = delayMs;
        chorus.beginBlock (s);

        // 2400 samples are 50 ms at 48 kHz, enough for the 240-sample delay, and the ring starts
        // silent so that the impulse is the only thing that can come out.
        std::vector<float> ring (2400, 0.0f), out;
        int pos = 0;
        for (int n = 0; n < 600; ++n)
        {
            chorus.advance();
            out.push_back (chorus.process (ring.data(), 2400, pos, n == 0 ? 1.0f : 0.0f, chorus.oscillator (0, 1, 0)));
        }
        return out;
    };

    const auto at2 = impulseResponse (2.0);
    // The whole output is compared for equality, so 2 ms has to behave as 5 ms at every sample and
    // not just have its echo in the same place.
    EXPECT_EQ (at2, impulseResponse (5.0));
    EXPECT_FLOAT_EQ (at2[240], 1.0f); // 5 ms at 48 kHz
}

TEST (ModStage, DelayBypassReadsAroundTenMillisecondsPlusCentre)
{
    ModLfo mod;
    prepareAtRate (mod);
    mod.startDepthAt (100.0);
    ModLfo::Settings s;
    s.mixPc = 100;
    s.depthPc = 100;
    s.centreMs = 5;
    mod.beginBlock (s);
    // This has to come after beginBlock, which takes the increment from the rate setting and would
    // start the oscillator moving again.
    StageProbe::phaseIncrement (mod) = 0.0; // held at phase 0: no swing, a plain delay of 10 ms plus the centre

    std::vector<float> ring (2400, 0.0f);
    int pos = 0;
    int found = -1;
    for (int n = 0; n < 1200; ++n)
    {
        mod.advance();
        const float y = mod.process (ring.data(), 2400, pos, 0, 1, n == 0 ? 1.0f : 0.0f);
        // Sample 0 is left out because the impulse itself enters there. The threshold of 0.5
        // ignores small residue, and the last match is kept.
        if (n > 0 && y > 0.5f)
            found = n;
    }
    // (10 + 5) ms * 48 samples per ms = 720.
    EXPECT_EQ (found, 720); // 15 ms
}

//==============================================================================
TEST (ModulationBlock, ClocksFollowTimeModeAndAltClock)
{
    using testing_support::setParam;
    auto p = testing_support::makeProcessor();
    p->prepareToPlay (kRate, 512);

    // Tremolo stands still while its mix is 0 and its increment would read as zero. Vibrato keeps
    // its clock running when off, so it needs no mix here.
    setParam (*p, ParameterIds::tremMixPc, 100.0f);
    setParam (*p, ParameterIds::tremDiv, 13.0f); // "1/4"
    setParam (*p, ParameterIds::vibDiv, 13.0f);

    struct Case { bool musicalTime, tremAlt, vibAlt; double tremHz, vibHz; };
    // The default goes through float first, as a parameter value does. Using the double literal
    // would give a slightly different rate from the one the processor works out.
    const double vibFree = VibratoLfo::freeRateHz ((double) 0.92506224f);
    const double tremFree = TremoloLfo::freeRateHz ((double) 0.92506224f);
    // An oscillator follows the tempo when exactly one of musical time and its own ALT switch is
    // on. In the last case time is free but both ALT switches are set, so both run at the quarter
    // note's 2 Hz.
    const Case cases[] = {
        { false, false, false, tremFree, vibFree },
        { true,  false, false, 2.0,      2.0 },
        { true,  true,  false, tremFree, 2.0 },     // ALT picks the other time base
        { false, true,  true,  2.0,      2.0 },
    };

    for (const auto& c : cases)
    {
        setParam (*p, ParameterIds::timeMode, c.musicalTime ? 1.0f : 0.0f);
        setParam (*p, ParameterIds::tremAltClock, c.tremAlt ? 1.0f : 0.0f);
        setParam (*p, ParameterIds::vibAltClock, c.vibAlt ? 1.0f : 0.0f);
        // At 120 bpm the quarter note lasts 0.5 s, which gives the 2 Hz in the table.
        RenderEngineProbe::updateModulationBlock (*p, 120.0);

        // The increment is in radians per sample: 2 Hz at 48 kHz is 2 * pi * 2 / 48000, about
        // 0.000262.
        EXPECT_NEAR (RenderEngineProbe::modulation (*p).tremLfo.getPhaseIncrement(), kTwoPi * c.tremHz / kRate, 1e-9) << c.musicalTime << c.tremAlt;
        EXPECT_NEAR (RenderEngineProbe::modulation (*p).vibLfo.getPhaseIncrement(), kTwoPi * c.vibHz / kRate, 1e-9) << c.musicalTime << c.vibAlt;
    }
}

TEST (ModulationBlock, PreparationSeedsModDepthAndTheRingsFollowTheRate)
{
    using testing_support::setParam;
    auto p = testing_support::makeProcessor();
    // Set before preparation, because preparing is what copies the mix into the smoothed depth.
    // The first block then starts at 0.4 and does not glide there from another value.
    setParam (*p, ParameterIds::modMixPc, 40.0f);
    p->prepareToPlay (44100.0, 512);

    EXPECT_DOUBLE_EQ (RenderEngineProbe::modulation (*p).modLfo.getSmoothedDepth(), 0.4);
    // 10 ms at 44.1 kHz.
    EXPECT_DOUBLE_EQ (RenderEngineProbe::modulation (*p).modLfo.getMaxDepthSamples(), 441.0);
    EXPECT_EQ (RenderEngineProbe::modulation (*p).modLfo.getPhase(), 0.0);

    RenderEngineProbe::ensureEffectRings (*p, 3);
    ASSERT_EQ (RenderEngineProbe::modulation (*p).fxLines.size(), 3u);
    // The rings hold 50 ms: 2205 samples at 44.1 kHz and 2400 at 48 kHz.
    EXPECT_EQ (RenderEngineProbe::modulation (*p).fxLineLength, 2205);
    EXPECT_EQ (RenderEngineProbe::modulation (*p).chorusLines[2].getNumSamples(), 2205);

    // Leaves a mark in the ring and moves the write position, to tell a kept ring from one that
    // was made or cleared again.
    RenderEngineProbe::modulation (*p).fxLines[1].setSample (0, 5, 1.0f);
    RenderEngineProbe::modulation (*p).fxLineWritePos[1] = 9;
    // A repeated call with the same channel count and rate must keep the sound still held in the
    // rings.
    RenderEngineProbe::ensureEffectRings (*p, 3); // unchanged: nothing is cleared
    EXPECT_EQ (RenderEngineProbe::modulation (*p).fxLines[1].getSample (0, 5), 1.0f);

    // Changes only the published rate, without preparing again, so the ring check itself has to
    // notice that the length no longer fits.
    p->published.currentSampleRate = 48000.0;
    RenderEngineProbe::ensureEffectRings (*p, 3);
    EXPECT_EQ (RenderEngineProbe::modulation (*p).fxLineLength, 2400);
    EXPECT_EQ (RenderEngineProbe::modulation (*p).fxLines[1].getSample (0, 5), 0.0f);
    // The position goes back to 0 together with the cleared content, so writing starts at the
    // front of the resized ring.
    EXPECT_EQ (RenderEngineProbe::modulation (*p).fxLineWritePos[1], 0);
}

TEST (Oscillators, SineAndTriangleFollowTheLibraryOverEveryPhaseTheyMeet)
{
    // Phases as the oscillators form them: a wrapped phase plus a channel offset of up to a
    // turn, and negative ones; the triangle's reference loses digits near its peaks.
    struct Range { double from, to; };
    // The second range ends beyond two whole turns, past the largest sum of a wrapped phase and a
    // channel offset, and the last one covers a full negative turn.
    const Range ranges[] = { { 0.0, kTwoPi }, { kTwoPi, 2.0 * kTwoPi + 0.9 }, { -kTwoPi, 0.0 } };

    for (const auto& r : ranges)
        for (double p = r.from; p <= r.to; p += 1.0e-4)
        {
            ASSERT_NEAR (LfoShape::sine (p), std::sin (p), 1.0e-15) << p;
            ASSERT_NEAR (LfoShape::osc (p, 0), std::sin (p), 1.0e-15) << p;
            // The arcsine of a sine is a triangle between -pi/2 and pi/2, and the factor 2/pi
            // scales it to -1..1. Near the peaks the arcsine is so steep that a rounding error of
            // about 1e-16 in the sine grows to about 1e-8, hence the wider tolerance.
            ASSERT_NEAR (LfoShape::osc (p, 1), std::asin (std::sin (p)) * (2.0 / 3.141592653589793), 1.0e-7) << p;
        }
}

TEST (Oscillators, BlockOffsetsMatchTheOscillatorsSteppedSampleBySample)
{
    // addTapOffsets looks ahead without moving the oscillator; the sample loop then advances it
    // and asks per sample. Both must give the same offsets, at low and audio rates, both waves,
    // with depth smoothing under way and with the phase wrapping.
    struct Case
    {
        // The smoothed depth starts at mixBefore while the block asks for mixNow, so a case with
        // two different values compares offsets during the glide.
        const char* what;
        double rate, spreadPc, centreMs, mixBefore, mixNow;
        int wave, channels, samples;
    };
    const Case cases[] = {
        { "slow sine, two channels",          0.36, 100.0,  0.0, 50.0,  50.0, 0,  2, 256 },
        { "audio rate, 16 channels",          0.97,  40.0,  3.0, 50.0,  50.0, 0, 16, 256 },
        { "depth gliding, triangle",          0.70,  75.0, 12.0,  0.0, 100.0, 1,  6, 200 },
        { "one channel, odd length",          0.55,  10.0,  0.5, 80.0,  20.0, 0,  1, 77 },
        { "long span over several chunks",    0.90, 100.0,  1.0, 30.0,  60.0, 1,  3, 1000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ModLfo mod;
        prepareAtRate (mod);
        mod.startDepthAt (c.mixBefore);
        ModLfo::Settings ms;
        ms.mixPc = c.mixNow;
        ms.spreadPc = c.spreadPc;
        ms.centreMs = c.centreMs;
        ms.rate = c.rate;
        ms.wave = c.wave;
        mod.beginBlock (ms);

        VibratoLfo vib;
        prepareAtRate (vib);
        VibratoLfo::Settings vs;
        vs.mixPc = c.mixNow;
        vs.spreadPc = c.spreadPc;
        vs.centreMs = c.centreMs;
        vs.rate = c.rate;
        // Vibrato gets the opposite wave of MOD, so each case covers both the sine and the
        // triangle.
        vs.wave = 1 - c.wave;
        vib.beginBlock (vs);

        // A block in, so the phases are not at 0.
        for (int n = 0; n < 333; ++n)
        {
            mod.advance();
            vib.advance();
        }

        const auto stride = (size_t) c.samples;
        // Starting at 0.5 shows that the offsets are added to what the buffer already holds:
        // overwriting it would come out 0.5 too low.
        std::vector<double> modOffsets (stride * (size_t) c.channels, 0.5), vibOffsets (modOffsets);
        // Taken before the look-ahead, to show afterwards that neither the phases nor the smoothed
        // depth have moved. The sample loop below depends on that, as it has to start from the
        // same state.
        const double modPhase = mod.getPhase(), vibPhase = vib.getPhase(), depth = mod.getSmoothedDepth();
        mod.addTapOffsets (c.channels, c.samples, modOffsets.data(), stride);
        vib.addTapOffsets (c.channels, c.samples, vibOffsets.data(), stride);
        EXPECT_EQ (mod.getPhase(), modPhase);
        EXPECT_EQ (vib.getPhase(), vibPhase);
        EXPECT_EQ (mod.getSmoothedDepth(), depth);

        for (int j = 0; j < c.samples; ++j)
        {
            // Advance comes before the reading, so entry 0 of the block holds the offset after one
            // step and not the one at the current phase.
            mod.advance();
            vib.advance();

            for (int ch = 0; ch < c.channels; ++ch)
            {
                // The channels lie one after another, each stride samples long: with 256 samples,
                // sample 10 of channel 2 is at 2 * 256 + 10 = 522.
                const size_t at = (size_t) ch * stride + (size_t) j;
                // addTapOffsets includes the centre delay, while tapOffset gives the swing alone,
                // so the centre is added on this side.
                ASSERT_NEAR (modOffsets[at], 0.5 + mod.tapOffset (ch, c.channels) + mod.centreSamples(), 1.0e-9)
                    << "sample " << j << ", channel " << ch;
                ASSERT_NEAR (vibOffsets[at], 0.5 + vib.tapOffset (ch, c.channels) + vib.centreSamples(), 1.0e-9)
                    << "sample " << j << ", channel " << ch;
            }
        }
    }
}

TEST (Oscillators, TremoloAndChorusGiveTheSameWavesWithTheirChannelCountTurnedPerBlock)
{
    // Told the channel count at the block's start, tremolo and chorus turn each channel's phase
    // offset once and share one sine per sample; asked for another count they work it out per
    // call. Both ways must agree, in every wave and spread, across the phase's wrap.
    struct Case { int wave, channels; double spreadPc; };
    const Case cases[] = { { 0, 2, 100.0 }, { 0, 16, 37.0 }, { 1, 6, 80.0 }, { 0, 1, 0.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "wave " << c.wave << ", " << c.channels << " channels");
        TremoloLfo::Settings t;
        t.mixPc = 70;
        t.spreadPc = c.spreadPc;
        t.rate = 1.0;   // 20 Hz: several wraps
        t.wave = c.wave;
        ChorusLfo::Settings k;
        k.mixPc = 60;
        k.spreadPc = c.spreadPc;
        k.rate = 1.0;

        // Each pair runs in step with the same settings apart from the channel count, so a
        // difference in the output comes from the way the phase offset was worked out.
        TremoloLfo tremTurned, tremPlain;
        prepareAtRate (tremTurned, tremPlain);
        ChorusLfo chorusTurned, chorusPlain;
        prepareAtRate (chorusTurned, chorusPlain);
        auto tTurned = t;
        auto kTurned = k;
        // Only the copies are told the channel count. The plain pair keeps the default in its
        // settings and gets the count with each call.
        tTurned.numChannels = kTurned.numChannels = c.channels;
        tremTurned.beginBlock (tTurned);
        tremPlain.beginBlock (t);
        chorusTurned.beginBlock (kTurned);
        chorusPlain.beginBlock (k);

        const int ringLength = 2400;
        // Every channel needs its own ring and write position in each pair, because process writes
        // the input there and moves the position. Sharing them would mix the channels or the two
        // ways of working.
        std::vector<std::vector<float>> ringsTurned ((size_t) c.channels, std::vector<float> ((size_t) ringLength, 0.0f));
        auto ringsPlain = ringsTurned;
        std::vector<int> posTurned ((size_t) c.channels, 0), posPlain ((size_t) c.channels, 0);

        // At 20 Hz a tremolo cycle is 2400 samples, so 6000 samples take its phase through two and
        // a half turns.
        for (int n = 0; n < 6000; ++n)
        {
            tremTurned.advance();
            tremPlain.advance();
            chorusTurned.advance();
            chorusPlain.advance();

            for (int ch = 0; ch < c.channels; ++ch)
            {
                ASSERT_NEAR (tremTurned.process (ch, c.channels), tremPlain.process (ch, c.channels), 1e-6f) << n;

                // The channel number shifts the input's phase, so the rings hold different signals
                // and a mix-up between channels would show.
                const float x = (float) std::sin (0.05 * n + ch);
                const float yTurned = chorusTurned.process (ringsTurned[(size_t) ch].data(), ringLength, posTurned[(size_t) ch],
                                                              x, chorusTurned.oscillator (ch, c.channels, c.wave));
                // The chorus takes its wave with each oscillator call, whereas the tremolo got its
                // wave in the block settings.
                const float yPlain = chorusPlain.process (ringsPlain[(size_t) ch].data(), ringLength, posPlain[(size_t) ch],
                                                            x, chorusPlain.oscillator (ch, c.channels, c.wave));
                ASSERT_NEAR (yTurned, yPlain, 1e-5f) << n;
            }
        }
    }
}
} // namespace modulation_oscillator_test
