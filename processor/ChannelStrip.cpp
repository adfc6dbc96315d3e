/*
 * Gates, equalises and de-esses the channels one sample at a time, with the costly maths kept at
 * the block's edges. beginBlock turns the settings into three active flags, filter coefficients
 * and linear levels, which the per-sample code then only reads. gateStep makes one gain from one
 * detector value; process or processChannel applies it, then runs the EQ bands and the de-esser on
 * each channel's own filter states. Meanwhile the block's smallest gate gain and largest de-esser
 * excess build up, and endBlock turns them into decibels. beginBlock also restarts those two
 * extremes, so it has to open each block.
 */
#include "processor/ChannelStrip.h"
#include "processor/CpuFeatures.h"
#include "processor/FastMath.h"
#include "processor/NonFiniteGuard.h"
#include <algorithm>
#include <cmath>

#if defined (__x86_64__) && defined (__GNUC__) && ! defined (__clang__) && defined (__linux__)
 #define VALDRIS_STRIP_AVX2 1
#else
 #define VALDRIS_STRIP_AVX2 0
#endif

namespace
{
// Lower and upper frequency limits of the four EQ bands, Hz. The upper limit is further held
// below 0.45 of the sample rate, which keeps every band's design stable at low sample rates.
constexpr float kBandLimits[ChannelStrip::kNumBands][2] = {
    { 25.0f,   500.0f   },
    { 80.0f,   2500.0f  },
    { 450.0f,  9000.0f  },
    { 1000.0f, 30000.0f },
};

constexpr float kFastAttackSeconds = 0.00025f;
constexpr float kSlowAttackSeconds = 0.002f;
// The gate closes this far below the level at which it opens: with a threshold of -40 dB it opens
// at -40 and closes under -42, so a level hovering around the threshold does not make it chatter.
constexpr float kGateHysteresisDb = 2.0f;

// The detector pair follows quick bursts, while the reference pair follows the overall level
// slowly. A short burst therefore stands out above the reference before the reference has caught
// up with it.
constexpr float kDeEssDetectorAttackSeconds = 0.0015f;
constexpr float kDeEssDetectorReleaseSeconds = 0.055f;
constexpr float kDeEssReferenceAttackSeconds = 0.1f;
constexpr float kDeEssReferenceReleaseSeconds = 1.2f;
constexpr float kDeEssMaxCutDb = 24.0f;

// The de-esser's threshold limits (-90 and +12 dB) and its largest cut (24 dB) as gains.
constexpr float kDeEssLowestThreshold = 3.1622777e-5f;
constexpr float kDeEssHighestThreshold = 3.9810717f;
constexpr float kDeEssLargestCutGain = 0.063095734f;

// Exactly 0.5 reads as off here, while a bypass value of exactly 0.5 in beginBlock does bypass its
// section.
bool isOn (float raw) noexcept { return raw > 0.5f; }

/** Clamp where the upper limit wins when the two cross (very low sample rates). */
float limitTo (float lo, float hi, float v) noexcept
{
    // At a sample rate of 1000 Hz band 4 has the limits 1000 and 450, and the result is 450 for a
    // frequency of 12000.
    return std::min (std::max (v, lo), hi);
}

float onePoleCoefficient (float seconds, float sampleRate) noexcept
{
    // This is the share of the distance to the target that is left after one sample. After the
    // given time 1/e, about 37 %, remains: 2 ms at 48 kHz is 96 samples, so the coefficient is exp
    // (-1/96), about 0.9896.
    return std::exp (-1.0f / (seconds * std::max (sampleRate, 1.0f)));
}

float toDb (float linear, float floorLinear) noexcept
{
    return 20.0f * std::log10 (std::max (linear, floorLinear));
}

float dbToGain (float db) noexcept
{
    return std::pow (10.0f, db / 20.0f);
}

// Moves the envelope towards the value, at the attack pace when rising and the release pace when
// falling. A coefficient nearer 1 moves more slowly.
void follow (float& envelope, float value, float attack, float release) noexcept
{
    const float c = envelope < value ? attack : release;
    envelope = value + (envelope - value) * c;
}

/** One transposed direct form II section on the lane of one channel. */
inline float runSection (const Biquad::Coefficients& c, float& s1, float& s2, float x) noexcept
{
    const float y = (c.b0 * x) + s1;
    // s1 needs the s2 of the previous sample, so s2 may only be overwritten after this line.
    s1 = (c.b1 * x) - (c.a1 * y) + s2;
    s2 = (c.b2 * x) - (c.a2 * y);
    return y;
}
} // namespace

ChannelStrip::ChannelStrip()
{
    reset();
}

void ChannelStrip::prepare (const StageSpec& spec)
{
    sampleRate = (spec.sampleRate > 0.0 && std::isfinite (spec.sampleRate)) ? (float) spec.sampleRate : 44100.0f;
    // Has to follow the new rate: reset designs the crossover with it and voids the cached
    // designs, which were made for the old rate.
    reset();
}

void ChannelStrip::reset() noexcept
{
    gateEnvelope = 0.0f;
    gateGain = 1.0f;
    gateOpen = true;
    gateReductionDb = 0.0f;

    for (auto& band : eqStates)
        band.reset();

    // These values lie outside the ranges beginBlock clamps to, so no setting can match them and
    // each band is designed afresh the next time the EQ runs.
    eqCachedFreq.fill (-1.0f);
    eqCachedGain.fill (999.0f);
    eqCachedQ.fill (-1.0f);
    eqCachedShelf.fill (false);

    deEssStatesA.reset();
    deEssStatesB.reset();

    deEssFastEnvelope.fill (0.0f);
    deEssSlowEnvelope.fill (0.0f);

    deEssSplitFilter.setCutoff (2000.0f, (double) sampleRate);
    deEssSplitFilter.reset();
    // Forces a design when the de-esser next runs, which replaces the 2000 Hz set above with the
    // requested frequency.
    deEssCachedFreq = -1.0f;
    deEssCachedQ = -1.0f;
    deEssCachedSplit = false;
    deEssReductionDb = 0.0f;

    blockMinGateGain = 1.0f;
    blockMaxDeEssExcess = 1.0f;
}

//==============================================================================
void ChannelStrip::beginBlock (const Settings& s) noexcept
{
    // Comes first, so a state that broke during the last block is cleared before this block
    // filters with it.
    recoverBrokenStates();

    const bool stripOn = s.stripBypass < 0.5f;   // a bypass lets its section run only below 0.5
    gateActive = stripOn && s.gateBypass < 0.5f;
    eqActive = stripOn && s.eqBypass < 0.5f;
    deEssActive = stripOn && s.deEssBypass < 0.5f;

    blockMinGateGain = 1.0f;
    blockMaxDeEssExcess = 1.0f;

    // Gate ballistics: the same two coefficients serve the level envelope and the gain smoothing.
    const float attackSeconds = isOn (s.gateFastAttack) ? kFastAttackSeconds : kSlowAttackSeconds;
    const float releaseSeconds = juce::jlimit (1.0f, 5000.0f, s.gateReleaseMs) * 0.001f;
    auto& m = blockMemo;
    // Each coefficient has a memo slot of its own, so different inputs for one do not force
    // another to be worked out again.
    gateAttackCoeff = m.gateAttack (onePoleCoefficient, attackSeconds, sampleRate);
    gateReleaseCoeff = m.gateRelease (onePoleCoefficient, releaseSeconds, sampleRate);
    gateThreshold = juce::jlimit (-50.0f, 25.0f, s.gateThresholdDb);
    gateRange = juce::jlimit (0.0f, 80.0f, s.gateRangeDb);
    gateThresholdLinear = m.gateThreshold (dbToGain, gateThreshold);
    gateCloseLinear = m.gateClose (dbToGain, gateThreshold - kGateHysteresisDb);
    // The range is a cut, hence the minus sign: 80 dB becomes a gain of 0.0001, the lowest the
    // closed gate heads for.
    gateRangeLinear = m.gateRange (dbToGain, -gateRange);
    expanderMode = isOn (s.expander);

    if (! gateActive)
    {
        // A gate that is off rests open at unity gain, so switching it on again starts from the
        // unchanged signal and not from an old reduction.
        gateEnvelope = 0.0f;
        gateGain = 1.0f;
        gateOpen = true;
    }

    // While the EQ is off its designs and cached values stay as they were. A setting moved in the
    // meantime differs from its cached value and is picked up when the EQ runs again.
    if (eqActive)
    {
        for (int band = 0; band < kNumBands; ++band)
        {
            const auto b = (size_t) band;
            // At 44.1 kHz 0.45 of the rate is 19845 Hz, which replaces band 4's upper limit of
            // 30000.
            const float hi = std::min (kBandLimits[band][1], 0.45f * sampleRate);
            const float f = limitTo (kBandLimits[band][0], hi, s.eqFreqHz[b]);
            const float g = juce::jlimit (-20.0f, 20.0f, s.eqGainDb[b]);
            const float q = juce::jlimit (0.1f, 20.0f, s.eqQ[b]);
            const bool shelf = (band == 0 && ! isOn (s.eqB1Bell)) || (band == 3 && ! isOn (s.eqB4Bell));

            // The comparison is with the values last designed, not those of the last block, so a
            // slow drift of tiny steps still adds up to a redesign once it passes 0.001.
            if (std::abs (f - eqCachedFreq[b]) <= 0.001f && std::abs (g - eqCachedGain[b]) <= 0.001f
                && std::abs (q - eqCachedQ[b]) <= 0.001f && shelf == eqCachedShelf[b])
                continue;

            designEqBand (band, f, g, q, shelf);
        }
    }

    deEssDetAttack = m.deEssDetAttack (onePoleCoefficient, kDeEssDetectorAttackSeconds, sampleRate);
    deEssDetRelease = m.deEssDetRelease (onePoleCoefficient, kDeEssDetectorReleaseSeconds, sampleRate);
    deEssRefAttack = m.deEssRefAttack (onePoleCoefficient, kDeEssReferenceAttackSeconds, sampleRate);
    deEssRefRelease = m.deEssRefRelease (onePoleCoefficient, kDeEssReferenceReleaseSeconds, sampleRate);
    deEssAmountLinear = m.deEssAmount (dbToGain, juce::jlimit (-50.0f, 0.0f, s.deEssAmountDb));

    if (deEssActive)
    {
        const float f = limitTo (20.0f, std::min (0.45f * sampleRate, 20000.0f), s.deEssFreqHz);
        const float q = juce::jlimit (0.1f, 20.0f, s.deEssQ);
        const bool split = isOn (s.deEssSplit);

        // Q counts in split mode too, although the crossover does not use it; a change there
        // merely sets the same cutoff again.
        if (std::abs (f - deEssCachedFreq) > 0.001f || std::abs (q - deEssCachedQ) > 0.001f
            || split != deEssCachedSplit)
            designDeEsser (f, q, split);
    }
    else
    {
        deEssFastEnvelope.fill (0.0f);
        deEssSlowEnvelope.fill (0.0f);
        deEssReductionDb = 0.0f;
    }
}

void ChannelStrip::recoverBrokenStates() noexcept
{
    // A state that overflowed (an input near the float limit through a boost) or went NaN would
    // keep its section silent for good: each part that holds one starts again from rest.
    using NonFiniteGuard::statesSound;

    // A band is judged over all its channels at once, so one broken channel restarts that band for
    // the others as well, while the other bands keep their states.
    for (auto& band : eqStates)
        if (! (statesSound (band.s1) && statesSound (band.s2)))
            band.reset();

    // The de-esser is judged as one part because its filters feed the envelopes, so a bad value in
    // one may already have reached the other.
    bool deEssSound = statesSound (deEssStatesA.s1) && statesSound (deEssStatesA.s2) && statesSound (deEssStatesB.s1)
                      && statesSound (deEssStatesB.s2) && statesSound (deEssFastEnvelope) && statesSound (deEssSlowEnvelope);

    for (const auto& lane : deEssSplitFilter.states)
        deEssSound = deEssSound && statesSound (lane);

    if (! deEssSound)
    {
        deEssStatesA.reset();
        deEssStatesB.reset();
        deEssSplitFilter.reset();
        deEssFastEnvelope.fill (0.0f);
        deEssSlowEnvelope.fill (0.0f);
    }

    if (! (NonFiniteGuard::stateSound (gateEnvelope) && NonFiniteGuard::stateSound (gateGain)))
    {
        gateEnvelope = 0.0f;
        gateGain = 1.0f;
        gateOpen = true;
    }
}

// Designs one band from values already limited by beginBlock and records them for its comparison.
// The filter states are left alone, so the sound continues through a parameter change instead of
// restarting from silence.
void ChannelStrip::designEqBand (int band, float freq, float gainDb, float q, bool shelf) noexcept
{
    const auto b = (size_t) band;

    if (! shelf)
        eqBandCoefficients[b] = Biquad::Coefficients::fromRaw (BiquadDesign::peaking (sampleRate, freq, gainDb, q));
    else if (band == 0)
        eqBandCoefficients[b] = Biquad::Coefficients::fromRaw (BiquadDesign::lowShelf (sampleRate, freq, gainDb, q));
    else
        eqBandCoefficients[b] = Biquad::Coefficients::fromRaw (BiquadDesign::highShelf (sampleRate, freq, gainDb, q));

    eqCachedFreq[b] = freq;
    eqCachedGain[b] = gainDb;
    eqCachedQ[b] = q;
    eqCachedShelf[b] = shelf;
}

void ChannelStrip::designDeEsser (float freq, float q, bool split) noexcept
{
    // Only the chosen mode is designed. The other may hold an older frequency, but changing mode
    // makes beginBlock call this again, so it is refreshed before use.
    if (split)
        deEssSplitFilter.setCutoff (limitTo (20.0f, 0.45f * sampleRate, freq), (double) sampleRate);
    else
        deEssCoefficients = Biquad::Coefficients::fromRaw (BiquadDesign::bandPass (sampleRate, freq, q));

    // The filters of the mode being entered stood still while the other ran, and the envelopes
    // followed a different detector, so both start from rest.
    if (split != deEssCachedSplit)
    {
        deEssStatesA.reset();
        deEssStatesB.reset();
        deEssSplitFilter.reset();
        deEssFastEnvelope.fill (0.0f);
        deEssSlowEnvelope.fill (0.0f);
    }

    deEssCachedFreq = freq;
    deEssCachedQ = q;
    deEssCachedSplit = split;
}

void ChannelStrip::SplitCrossover::setCutoff (float cutoffHz, double rate) noexcept
{
    // As juce::dsp::LinkwitzRileyFilter designs it, so the split mode sounds as it always has.
    g = (float) std::tan (juce::MathConstants<double>::pi * cutoffHz / rate);
    r2 = (float) std::sqrt (2.0);
    // Solves the filter's delay-free feedback once per design, sparing each sample a division.
    // With the cutoff at a quarter of the rate g is 1, so h is 1 / (2 + 1.4142), about 0.293.
    h = (float) (1.0 / (1.0 + r2 * g + g * g));
}

void ChannelStrip::SplitCrossover::reset() noexcept
{
    for (auto& s : states)
        s.fill (0.0f);
}

//==============================================================================
float ChannelStrip::gateStep (float detector) noexcept
{
    if (! gateActive)
        return 1.0f;

    follow (gateEnvelope, detector, gateAttackCoeff, gateReleaseCoeff);

    // The level L = 20 log10 (envelope) against the threshold T, in amplitudes: the expander's
    // -0.5 dB per dB below T is the gain sqrt (envelope / T).
    const float envelope = std::max (gateEnvelope, 1.0e-9f);
    float target = 1.0f;

    // With no range there is nothing to cut: the target stays 1 and the open flag keeps its last
    // value.
    if (gateRange > 0.001f)
    {
        if (expanderMode)
        {
            // With the threshold at 0.01 (-40 dB) an envelope of 0.001 (-60 dB) gives sqrt (0.1) =
            // 0.316, a cut of 10 dB for 20 dB below. The range gain is the floor.
            if (envelope < gateThresholdLinear)
                target = std::max (std::sqrt (envelope / gateThresholdLinear), gateRangeLinear);
        }
        else if (gateOpen)
        {
            // Between the two levels the gate keeps its state: at a threshold of 0.01 an envelope
            // of 0.009 leaves an open gate open and a closed one closed.
            if (envelope < gateCloseLinear)
            {
                gateOpen = false;
                target = gateRangeLinear;
            }
        }
        else if (envelope >= gateThresholdLinear)
        {
            gateOpen = true;
        }
        else
        {
            target = gateRangeLinear;
        }
    }

    // The gain is smoothed as well, so the switched target does not click: it rises with the
    // attack when the gate opens and falls with the release when it closes.
    follow (gateGain, target, gateAttackCoeff, gateReleaseCoeff);
    gateGain = juce::jlimit (0.0f, 1.0f, gateGain);

    blockMinGateGain = std::min (blockMinGateGain, gateGain);
    return gateGain;
}

float ChannelStrip::processChannel (int channel, float x, float gateGainOfSample) noexcept
{
    float y = gateActive ? x * gateGainOfSample : x;

    // The address of y serves as an array of one sample, with channel choosing the states. A
    // channel outside the range gets the gate gain alone.
    if (channel >= 0 && channel < kMaxChannels)
        filterChannels (&y, channel, 1);

    return y;
}

void ChannelStrip::process (float* samples, int numChannels, float gateGainOfSample) noexcept
{
    if (gateActive)
        for (int ch = 0; ch < numChannels; ++ch)
            samples[ch] *= gateGainOfSample;

    // The gate above reaches every channel, but filter states exist for only kMaxChannels, so
    // further channels skip the EQ and de-esser.
    const int count = juce::jmin (numChannels, kMaxChannels);

#if VALDRIS_STRIP_AVX2
    // Asked at run time because the program may run on a processor without AVX2, where these
    // instructions would stop it.
    if (CpuFeatures::avx2)
    {
        filterChannelsAvx2 (samples, 0, count);
        return;
    }
#endif

    filterChannels (samples, 0, count);
}

#if VALDRIS_STRIP_AVX2
// The same loops over channels, eight lanes per instruction instead of four. AVX2 brings no fused
// multiply-add (that is the FMA extension, not asked for here), so every product and sum rounds
// as in the baseline code: the same bits.
__attribute__ ((target ("avx2"))) void ChannelStrip::filterChannelsAvx2 (float* samples, int first, int count) noexcept
{
    // filterChannels is forced inline, so its loops are compiled under this function's target; an
    // ordinary call would run the baseline code.
    filterChannels (samples, first, count);
}
#else
void ChannelStrip::filterChannelsAvx2 (float* samples, int first, int count) noexcept
{
    filterChannels (samples, first, count);
}
#endif

void ChannelStrip::filterChannels (float* samples, int first, int count) noexcept
{
    if (eqActive)
    {
        // The bands run one after another, each over all channels. A band needs the previous
        // band's output but channels do not need each other, which lets the inner loop work on
        // several at once.
        for (size_t band = 0; band < (size_t) kNumBands; ++band)
        {
            const auto c = eqBandCoefficients[band];
            auto& lanes = eqStates[band];

            for (int i = 0; i < count; ++i)
            {
                const auto ch = (size_t) (first + i);
                samples[i] = runSection (c, lanes.s1[ch], lanes.s2[ch], samples[i]);
            }
        }
    }

    if (deEssActive)
        deEssChannels (samples, first, count);
}

void ChannelStrip::deEssChannels (float* samples, int first, int count) noexcept
{
    // Sized for kMaxChannels, so count must not exceed it; both callers see to that. low and high
    // are filled in split mode only.
    float detector[kMaxChannels], low[kMaxChannels], high[kMaxChannels];
    const bool split = deEssCachedSplit;

    // Detector signal: the high output of the crossover, or the bell band-pass (A).
    if (split)
    {
        auto& x = deEssSplitFilter;
        const float g = x.g, r2 = x.r2, h = x.h;
        auto& s = x.states;

        // juce::dsp::LinkwitzRileyFilter::processSample (low and high), lane by lane.
        for (int i = 0; i < count; ++i)
        {
            const auto ch = (size_t) (first + i);
            const float in = samples[i];

            const auto yH = (in - (r2 + g) * s[0][ch] - s[1][ch]) * h;
            const auto yB = g * yH + s[0][ch];
            s[0][ch] = g * yH + yB;
            const auto yL = g * yB + s[1][ch];
            s[1][ch] = g * yB + yL;

            const auto yH2 = (yL - (r2 + g) * s[2][ch] - s[3][ch]) * h;
            const auto yB2 = g * yH2 + s[2][ch];
            s[2][ch] = g * yH2 + yB2;
            const auto yL2 = g * yB2 + s[3][ch];
            s[3][ch] = g * yB2 + yL2;

            low[i] = yL2;
            // The first three terms are the first section's all-pass output, and taking away the
            // low output leaves the matching high one. With no cut low and high therefore add up
            // to that all-pass, which has a flat level.
            high[i] = yL - r2 * yB + yH - yL2;
            detector[i] = high[i];
        }
    }
    else
    {
        const auto c = deEssCoefficients;

        for (int i = 0; i < count; ++i)
        {
            const auto ch = (size_t) (first + i);
            detector[i] = runSection (c, deEssStatesA.s1[ch], deEssStatesA.s2[ch], samples[i]);
        }
    }

    // Envelopes, then the detector level D against the threshold T = reference level + amount
    // (within -90..12 dB), as amplitudes: a cut of 2/3 of the excess in dB is the gain
    // (D / T)^(-2/3), by FastMath's power (within 3e-6, 0.00003 dB, of the exact gain).
    // The loop has no branches, so the channels run side by side in vector registers.
    float gain[kMaxChannels], excess[kMaxChannels];
    float* slow = deEssSlowEnvelope.data() + first;
    float* fast = deEssFastEnvelope.data() + first;
    const float refAttack = deEssRefAttack, refRelease = deEssRefRelease;
    const float detAttack = deEssDetAttack, detRelease = deEssDetRelease;
    const float amount = deEssAmountLinear;

    for (int i = 0; i < count; ++i)
    {
        // The reference follows the full-band input in both modes; only the detector is limited to
        // the de-esser's band.
        const float in = std::abs (samples[i]);
        const float det = std::abs (detector[i]);
        const float s = in + (slow[i] - in) * (slow[i] < in ? refAttack : refRelease);
        const float f = det + (fast[i] - det) * (fast[i] < det ? detAttack : detRelease);
        slow[i] = s;
        fast[i] = f;

        const float level = std::max (f, 1.0e-9f);
        // A reference of 0.1 (-20 dB) with an amount of 0.1 (-20 dB) puts the threshold at 0.01
        // (-40 dB). In near silence the -90 dB limit takes over, so faint noise is not cut.
        const float threshold = std::min (std::max (std::max (s, 1.0e-7f) * amount, kDeEssLowestThreshold),
                                          kDeEssHighestThreshold);
        excess[i] = std::max (level / threshold, 1.0f);   // 1: no cut
        // A detector at 0.08 over a threshold of 0.01 is an excess of 8, so the gain is 8^(-2/3) =
        // 0.25, a 12 dB cut. The floor is reached at 36 dB of excess, a ratio of about 63.
        gain[i] = std::max (FastMath::pow (excess[i], -2.0f / 3.0f), kDeEssLargestCutGain);
    }

    // Gathered in a loop of its own because a running maximum ties the channels together, which
    // the loop above avoids.
    for (int i = 0; i < count; ++i)
        blockMaxDeEssExcess = std::max (blockMaxDeEssExcess, excess[i]);

    if (split)
    {
        for (int i = 0; i < count; ++i)
            samples[i] = high[i] * gain[i] + low[i];
    }
    else
    {
        const auto c = deEssCoefficients;

        for (int i = 0; i < count; ++i)
        {
            const auto ch = (size_t) (first + i);
            // Runs even when there is no cut, so its states follow the signal and are ready when a
            // cut begins.
            const float band = runSection (c, deEssStatesB.s1[ch], deEssStatesB.s2[ch], samples[i]);
            // Adds back a negative share of the band: a gain of 0.25 removes three quarters of the
            // band-pass output, and a gain of 1 leaves the sample as it was.
            samples[i] = samples[i] + (gain[i] - 1.0f) * band;
        }
    }
}

void ChannelStrip::endBlock() noexcept
{
    gateReductionDb = gateActive ? juce::jlimit (0.0f, 80.0f, -toDb (blockMinGateGain, 1.0e-9f)) : 0.0f;

    // The 2/3 has to match the exponent in deEssChannels, or the meter would not show the cut
    // applied: an excess of 8 is 18 dB and reads as 12. The excess is stored uncapped, so the 24
    // dB limit is repeated here.
    const float largestCutDb = std::min ((2.0f / 3.0f) * toDb (blockMaxDeEssExcess, 1.0f), kDeEssMaxCutDb);
    deEssReductionDb = deEssActive ? juce::jlimit (0.0f, 50.0f, largestCutDb) : 0.0f;
}
