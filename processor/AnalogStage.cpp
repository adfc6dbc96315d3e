#include "processor/AnalogStage.h"
#include "processor/Decibels.h"
#include "processor/NonFiniteGuard.h"
#include <algorithm>
#include <cmath>

namespace
{
constexpr float kBumpQ = 0.7f;
constexpr float kTransformerHz = 3200.0f;
constexpr float kTransformerQ = 0.6f;

// Peaking sections are kept below this share of the sample rate: above Nyquist the cookbook
// design turns unstable, which only very low sample rates would reach.
constexpr float kMaxPeakingShareOfRate = 0.49f;

constexpr uint64_t kLcgMultiplier = 25214903917ull;   // the POSIX drand48 generator
constexpr uint64_t kLcgIncrement = 11ull;
constexpr uint64_t kLcgMask = (1ull << 48) - 1ull;
constexpr float kLargestUnitBelowOne = 0.99999988f;

} // namespace

AnalogStage::AnalogStage()
{
    prepare ({ 44100.0, 0, 1 });
}

void AnalogStage::prepare (const StageSpec& spec)
{
    const double sampleRate = spec.sampleRate;
    analogSampleRate = (sampleRate > 0.0 && std::isfinite (sampleRate)) ? sampleRate : 44100.0;

    analogChannels.resize ((size_t) std::max (1, spec.numChannels));

    for (auto& ch : analogChannels)
    {
        for (auto& f : ch.filters)
            f.reset();
    }

    analogCachedBumpHz = analogCachedBumpDb = analogCachedXfmrDb = analogCachedLpfHz = -1.0f;
}

void AnalogStage::reset() noexcept
{
    for (auto& ch : analogChannels)
    {
        for (auto& f : ch.filters)
            f.reset();

        ch.noiseState = AnalogCh::kNoiseSeed;
    }
}

float AnalogStage::lowPassCutoffFor (float lpfHz, double sampleRate) noexcept
{
    if (! (lpfHz >= 1000.0f))   // NaN too
        return 1000.0f;

    return std::min (lpfHz, (float) (0.49 * sampleRate));
}

void AnalogStage::beginBlock (const Settings& s) noexcept
{
    // A channel whose filter state is not finite or has overflowed (a burst near the float limit
    // through the bump) would stay silent: it starts again from rest.
    for (auto& ch : analogChannels)
    {
        bool sound = true;

        for (const auto& f : ch.filters)
            sound = sound && NonFiniteGuard::stateSound (f.s1) && NonFiniteGuard::stateSound (f.s2);

        if (! sound)
            for (auto& f : ch.filters)
                f.reset();
    }

    // The profile index truncates toward zero: any profile at or beyond 1 either way is one.
    const bool profileOn = std::abs (s.profile) >= 1.0f;
    const bool devMode = s.devMode > 0.5f;

    // Levels far outside their controls' ranges are held where their gains stay finite.
    drive = dbToGainFloored (juce::jlimit (-100.0f, 60.0f, s.driveDb));
    feedbackDrive = dbToGainFloored (juce::jlimit (-100.0f, 60.0f, s.fbDriveDb));
    hissLevel = dbToGainFloored (juce::jlimit (-100.0f, 0.0f, s.noiseDb));

    active = profileOn || devMode;
    hissOn = devMode && hissLevel > 0.0f;
    feedbackSaturationOn = active && feedbackDrive != 1.0f;

    bias = 0.02f * juce::jlimit (-10.0f, 10.0f, s.bias);
    knee = juce::jlimit (0.0f, 1.0f, s.knee);
    trim = 0.98f / (1.0f + 0.12f * knee);
    biasOffset = shape (bias);
    inputScale = trim / std::max (drive, 1.0f);
    feedbackScale = trim / std::max (feedbackDrive, 1.0f);

    if (s.bumpHz != analogCachedBumpHz || s.bumpDb != analogCachedBumpDb
        || s.xfmrDb != analogCachedXfmrDb || s.lpfHz != analogCachedLpfHz)
        designFilters (s);
}

void AnalogStage::designFilters (const Settings& s) noexcept
{
    const auto fs = (float) analogSampleRate;
    const float peakLimit = kMaxPeakingShareOfRate * fs;

    const float bumpHz = std::min (juce::jlimit (20.0f, 200.0f, s.bumpHz), peakLimit);
    const float bumpDb = juce::jlimit (0.0f, 12.0f, s.bumpDb);
    const float xfmrDb = juce::jlimit (0.0f, 3.0f, s.xfmrDb);

    sharedCoefficients[0] = Biquad::Coefficients::fromRaw (BiquadDesign::peaking (fs, bumpHz, bumpDb, kBumpQ));
    sharedCoefficients[1] = Biquad::Coefficients::fromRaw (
        BiquadDesign::peaking (fs, std::min (kTransformerHz, peakLimit), xfmrDb, kTransformerQ));
    sharedCoefficients[2] = Biquad::Coefficients::fromRaw (
        BiquadDesign::butterworthLowPass (fs, lowPassCutoffFor (s.lpfHz, analogSampleRate)));

    analogCachedBumpHz = s.bumpHz;
    analogCachedBumpDb = s.bumpDb;
    analogCachedXfmrDb = s.xfmrDb;
    analogCachedLpfHz = s.lpfHz;
}

void AnalogStage::saturateInputs (float* samples, int count) const noexcept
{
    if (! active)
        return;

    // No branches: the channels run side by side in vector registers.
    for (int i = 0; i < count; ++i)
        samples[i] = clip (samples[i], drive, inputScale);
}

float AnalogStage::process (int channel, float x, float gateGainOfSample) noexcept
{
    if (! active || channel < 0 || channel >= (int) analogChannels.size())
        return x;

    auto& ch = analogChannels[(size_t) channel];
    float y = x;

    for (size_t i = 0; i < ch.filters.size(); ++i)
        y = ch.filters[i].process (sharedCoefficients[i], y);

    if (hissOn)
    {
        ch.noiseState = (ch.noiseState * kLcgMultiplier + kLcgIncrement) & kLcgMask;
        const auto bits = (uint32_t) (ch.noiseState >> 16);
        const float u = std::min ((float) bits * (1.0f / 4294967296.0f), kLargestUnitBelowOne);
        y += (2.0f * u - 1.0f) * hissLevel * gateGainOfSample;
    }

    return y;
}
