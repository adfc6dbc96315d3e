#include "processor/ChannelStrip.h"
#include "processor/BiquadDesign.h"
#include <algorithm>
#include <cmath>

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
constexpr float kGateHysteresisDb = 2.0f;

constexpr float kDeEssDetectorAttackSeconds = 0.0015f;
constexpr float kDeEssDetectorReleaseSeconds = 0.055f;
constexpr float kDeEssReferenceAttackSeconds = 0.1f;
constexpr float kDeEssReferenceReleaseSeconds = 1.2f;
constexpr float kDeEssMaxCutDb = 24.0f;

bool isOn (float raw) noexcept { return raw > 0.5f; }

/** Clamp where the upper limit wins when the two cross (very low sample rates). */
float limitTo (float lo, float hi, float v) noexcept
{
    return std::min (std::max (v, lo), hi);
}

float onePoleCoefficient (float seconds, float sampleRate) noexcept
{
    return std::exp (-1.0f / (seconds * std::max (sampleRate, 1.0f)));
}

float toDb (float linear, float floorLinear) noexcept
{
    return 20.0f * std::log10 (std::max (linear, floorLinear));
}

void follow (float& envelope, float value, float attack, float release) noexcept
{
    const float c = envelope < value ? attack : release;
    envelope = value + (envelope - value) * c;
}
} // namespace

ChannelStrip::ChannelStrip()
{
    for (auto& c : eqBandCoefficients)
    {
        c = new Coefficients();
        *c = BiquadDesign::identity();
    }

    deEssCoefficientsA = new Coefficients();
    *deEssCoefficientsA = BiquadDesign::identity();
    deEssCoefficientsB = deEssCoefficientsA;

    // Every filter is a second-order section from now on, so its state is sized once here.
    for (auto& channel : eqFilters)
        for (size_t band = 0; band < channel.size(); ++band)
            channel[band].coefficients = eqBandCoefficients[band];

    for (auto& f : deEssFiltersA)
        f.coefficients = deEssCoefficientsA;

    for (auto& f : deEssFiltersB)
        f.coefficients = deEssCoefficientsB;

    prepare (44100.0);
}

void ChannelStrip::prepare (double newSampleRate)
{
    sampleRate = (newSampleRate > 0.0 && std::isfinite (newSampleRate)) ? (float) newSampleRate : 44100.0f;

    gateEnvelope = 0.0f;
    gateGain = 1.0f;
    gateOpen = true;
    gateReductionDb = 0.0f;

    for (auto& channel : eqFilters)
        for (auto& f : channel)
            f.reset();

    eqCachedFreq.fill (-1.0f);
    eqCachedGain.fill (999.0f);
    eqCachedQ.fill (-1.0f);
    eqCachedShelf.fill (false);

    for (auto& f : deEssFiltersA)
        f.reset();

    for (auto& f : deEssFiltersB)
        f.reset();

    deEssFastEnvelope.fill (0.0f);
    deEssSlowEnvelope.fill (0.0f);

    deEssSplitFilter.prepare ({ (double) sampleRate, 512, (juce::uint32) kMaxChannels });
    deEssSplitFilter.reset();
    deEssCachedFreq = -1.0f;
    deEssCachedQ = -1.0f;
    deEssCachedSplit = false;
    deEssReductionDb = 0.0f;

    blockMinGateGain = 1.0f;
    blockMaxDeEssReduction = 0.0f;
}

//==============================================================================
void ChannelStrip::beginBlock (const Settings& s) noexcept
{
    const bool stripOn = s.stripBypass < 0.5f;   // a bypass lets its section run only below 0.5
    gateActive = stripOn && s.gateBypass < 0.5f;
    eqActive = stripOn && s.eqBypass < 0.5f;
    deEssActive = stripOn && s.deEssBypass < 0.5f;

    blockMinGateGain = 1.0f;
    blockMaxDeEssReduction = 0.0f;

    // Gate ballistics: the same two coefficients serve the level envelope and the gain smoothing.
    const float attackSeconds = isOn (s.gateFastAttack) ? kFastAttackSeconds : kSlowAttackSeconds;
    const float releaseSeconds = juce::jlimit (1.0f, 5000.0f, s.gateReleaseMs) * 0.001f;
    gateAttackCoeff = onePoleCoefficient (attackSeconds, sampleRate);
    gateReleaseCoeff = onePoleCoefficient (releaseSeconds, sampleRate);
    gateThreshold = juce::jlimit (-50.0f, 25.0f, s.gateThresholdDb);
    gateCloseLevel = gateThreshold - kGateHysteresisDb;
    gateRange = juce::jlimit (0.0f, 80.0f, s.gateRangeDb);
    expanderMode = isOn (s.expander);

    if (! gateActive)
    {
        gateEnvelope = 0.0f;
        gateGain = 1.0f;
        gateOpen = true;
    }

    if (eqActive)
    {
        for (int band = 0; band < kNumBands; ++band)
        {
            const auto b = (size_t) band;
            const float hi = std::min (kBandLimits[band][1], 0.45f * sampleRate);
            const float f = limitTo (kBandLimits[band][0], hi, s.eqFreqHz[b]);
            const float g = juce::jlimit (-20.0f, 20.0f, s.eqGainDb[b]);
            const float q = juce::jlimit (0.1f, 20.0f, s.eqQ[b]);
            const bool shelf = (band == 0 && ! isOn (s.eqB1Bell)) || (band == 3 && ! isOn (s.eqB4Bell));

            if (std::abs (f - eqCachedFreq[b]) <= 0.001f && std::abs (g - eqCachedGain[b]) <= 0.001f
                && std::abs (q - eqCachedQ[b]) <= 0.001f && shelf == eqCachedShelf[b])
                continue;

            designEqBand (band, f, g, q, shelf);
        }
    }

    deEssDetAttack = onePoleCoefficient (kDeEssDetectorAttackSeconds, sampleRate);
    deEssDetRelease = onePoleCoefficient (kDeEssDetectorReleaseSeconds, sampleRate);
    deEssRefAttack = onePoleCoefficient (kDeEssReferenceAttackSeconds, sampleRate);
    deEssRefRelease = onePoleCoefficient (kDeEssReferenceReleaseSeconds, sampleRate);
    deEssAmount = juce::jlimit (-50.0f, 0.0f, s.deEssAmountDb);

    if (deEssActive)
    {
        const float f = limitTo (20.0f, std::min (0.45f * sampleRate, 20000.0f), s.deEssFreqHz);
        const float q = juce::jlimit (0.1f, 20.0f, s.deEssQ);
        const bool split = isOn (s.deEssSplit);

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

void ChannelStrip::designEqBand (int band, float freq, float gainDb, float q, bool shelf) noexcept
{
    const auto b = (size_t) band;

    if (! shelf)
        *eqBandCoefficients[b] = BiquadDesign::peaking (sampleRate, freq, gainDb, q);
    else if (band == 0)
        *eqBandCoefficients[b] = BiquadDesign::lowShelf (sampleRate, freq, gainDb, q);
    else
        *eqBandCoefficients[b] = BiquadDesign::highShelf (sampleRate, freq, gainDb, q);

    eqCachedFreq[b] = freq;
    eqCachedGain[b] = gainDb;
    eqCachedQ[b] = q;
    eqCachedShelf[b] = shelf;
}

void ChannelStrip::designDeEsser (float freq, float q, bool split) noexcept
{
    if (split)
        deEssSplitFilter.setCutoffFrequency (limitTo (20.0f, 0.45f * sampleRate, freq));
    else
        *deEssCoefficientsA = BiquadDesign::bandPass (sampleRate, freq, q);   // B holds the same object

    if (split != deEssCachedSplit)
    {
        for (auto& f : deEssFiltersA)
            f.reset();

        for (auto& f : deEssFiltersB)
            f.reset();

        deEssSplitFilter.reset();
        deEssFastEnvelope.fill (0.0f);
        deEssSlowEnvelope.fill (0.0f);
    }

    deEssCachedFreq = freq;
    deEssCachedQ = q;
    deEssCachedSplit = split;
}

//==============================================================================
float ChannelStrip::gateStep (float detector) noexcept
{
    if (! gateActive)
        return 1.0f;

    follow (gateEnvelope, detector, gateAttackCoeff, gateReleaseCoeff);
    const float level = std::max (toDb (gateEnvelope, 1.0e-9f), -180.0f);

    float targetDb = 0.0f;

    if (gateRange > 0.001f)
    {
        if (expanderMode)
        {
            targetDb = -std::min (0.5f * std::max (gateThreshold - level, 0.0f), gateRange);
        }
        else if (gateOpen)
        {
            if (level < gateCloseLevel)
            {
                gateOpen = false;
                targetDb = -gateRange;
            }
        }
        else if (level >= gateThreshold)
        {
            gateOpen = true;
        }
        else
        {
            targetDb = -gateRange;
        }
    }

    const float target = targetDb < 0.0f ? std::pow (10.0f, targetDb / 20.0f) : 1.0f;
    follow (gateGain, target, gateAttackCoeff, gateReleaseCoeff);
    gateGain = juce::jlimit (0.0f, 1.0f, gateGain);

    blockMinGateGain = std::min (blockMinGateGain, gateGain);
    return gateGain;
}

float ChannelStrip::processChannel (int channel, float x, float gateGainOfSample) noexcept
{
    float y = gateActive ? x * gateGainOfSample : x;

    if (channel < 0 || channel >= kMaxChannels)
        return y;

    if (eqActive)
        for (auto& f : eqFilters[(size_t) channel])
            y = f.processSample (y);

    if (deEssActive)
        y = deEss (channel, y);

    return y;
}

float ChannelStrip::deEss (int channel, float x) noexcept
{
    const auto c = (size_t) channel;
    float low = 0.0f, high = 0.0f, detector;

    if (deEssCachedSplit)
    {
        deEssSplitFilter.processSample (channel, x, low, high);
        detector = high;
    }
    else
    {
        detector = deEssFiltersA[c].processSample (x);
    }

    follow (deEssSlowEnvelope[c], std::abs (x), deEssRefAttack, deEssRefRelease);
    follow (deEssFastEnvelope[c], std::abs (detector), deEssDetAttack, deEssDetRelease);

    const float detectorDb = std::max (toDb (deEssFastEnvelope[c], 1.0e-9f), -180.0f);
    const float referenceDb = std::max (toDb (deEssSlowEnvelope[c], 1.0e-7f), -140.0f);
    const float threshold = juce::jlimit (-90.0f, 12.0f, referenceDb + deEssAmount);

    float gain = 1.0f;

    if (detectorDb > threshold)
    {
        // 3:1 on the excess, never more than the cut limit.
        const float cutDb = std::min ((2.0f / 3.0f) * (detectorDb - threshold), kDeEssMaxCutDb);
        gain = std::pow (10.0f, -cutDb / 20.0f);
        blockMaxDeEssReduction = std::max (blockMaxDeEssReduction, cutDb);
    }

    if (deEssCachedSplit)
        return high * gain + low;

    const float band = deEssFiltersB[c].processSample (x);
    return x + (gain - 1.0f) * band;
}

void ChannelStrip::endBlock() noexcept
{
    gateReductionDb = gateActive ? juce::jlimit (0.0f, 80.0f, -toDb (blockMinGateGain, 1.0e-9f)) : 0.0f;
    deEssReductionDb = deEssActive ? juce::jlimit (0.0f, 50.0f, blockMaxDeEssReduction) : 0.0f;
}
