#include "processor/PhaseVocoderPitchShifter.h"
#include "processor/VocoderMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using VocoderMath::Float4;
using VocoderMath::Int4;
using VocoderMath::splat;
using VocoderMath::kTwoPi;
using VocoderMath::wrapPhase;

inline float kvd_atan2 (float y, float x) noexcept { return VocoderMath::atan2 (y, x); }
inline float kvd_wrapPhase (float x) noexcept { return wrapPhase (x); }

inline Float4 kvd_load (const float* p) noexcept
{
    Float4 v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

inline void kvd_store (float* p, Float4 v) noexcept
{
    std::memcpy (p, &v, sizeof (v));
}

template <typename T, size_t N>
inline void kvd_zero (T (&array)[N]) noexcept
{
    std::memset (array, 0, sizeof (array));
}

constexpr int kFftSize = PhaseVocoderPitchState::fftSize;
// Four bins at a time in the vector loops; the last bin (Nyquist) on its own by the same arithmetic.
constexpr int kVectorBins = (PhaseVocoderPitchState::numBins / 4) * 4; // 512
static_assert (PhaseVocoderPitchState::numBins == kVectorBins + 1, "one bin left over after the vector loops");

/** Bins k..k+3 of an interleaved complex spectrum as real and imaginary lanes. */
inline void kvd_binsAt (const std::complex<float>* spectrum, int k, Float4& re, Float4& im) noexcept
{
    const float* p = reinterpret_cast<const float*> (spectrum) + 2 * k;
    re = Float4 { p[0], p[2], p[4], p[6] };
    im = Float4 { p[1], p[3], p[5], p[7] };
}

inline float kvd_clampedEnergy (double value) noexcept
{
    if (! std::isfinite (value))
        return 0.0f;

    return (float) std::clamp (value, 0.0, 1.0e30);
}
} // namespace

//==============================================================================
void PhaseVocoderPitchState::clear (double sampleRate) noexcept
{
    kvd_zero (inputFifo);
    kvd_zero (outputFifo);
    kvd_zero (outputAccum);

    kvd_zero (lastPhase);
    kvd_zero (prevMagnitude);
    kvd_zero (sumPhase);
    kvd_zero (magnitude);
    kvd_zero (trueFrequency);
    kvd_zero (synthMagnitude);
    kvd_zero (synthFreqSum);
    kvd_zero (synthWeight);
    kvd_zero (outPhase);
    kvd_zero (synthRe);
    kvd_zero (synthIm);
    kvd_zero (outMagnitude);

    // Periodic Hann window, computed once: hundreds of states are reset at a time.
    struct HannTable
    {
        float values[fftSize];

        HannTable()
        {
            for (int n = 0; n < fftSize; ++n)
                values[n] = (float) (0.5 - 0.5 * std::cos (2.0 * 3.14159265358979323846 * n / fftSize));
        }
    };

    static const HannTable hann;
    std::memcpy (window, hann.values, sizeof (window));

    framePhase = std::clamp (framePhase, 0, hopSize - 1);
    fifoIndex = fifoStart + framePhase;
    smoothedRatio = 1.0;
    targetRatio = 1.0;
    ratioArgument = std::numeric_limits<double>::quiet_NaN();
    pendingSmoothingSteps = 0;
    prevFrameEnergy = 0.0f;
    transientHoldFrames = 0;
    ratioInitialised = false;
    prevEnergyValid = false;
    prepared = sampleRate > 0.0;
}

//==============================================================================
void PhaseVocoderPitchShifter::beginBlock (const Settings& settings) noexcept
{
    const double sampleRate = settings.sampleRate;
    fs = sampleRate > 1.0 ? sampleRate : 1.0;
    smoothing = 1.0 - std::exp (-1.0 / std::max (0.02 * fs, 1.0));
}

float PhaseVocoderPitchShifter::process (RealFft& fft, PhaseVocoderPitchState& state,
                                         float input, double ratio, bool hiQ) const noexcept
{
    using S = PhaseVocoderPitchState;

    if (! state.prepared)
        state.clear (fs);

    if (! (ratio == state.ratioArgument))
        retarget (state, ratio);

    ++state.pendingSmoothingSteps;

    int i = state.fifoIndex;

    if (i < S::fifoStart || i >= S::fftSize) // never happens for a state that was reset
        i = S::fifoStart;

    state.inputFifo[i] = input;
    const float out = state.outputFifo[i - S::fifoStart];
    state.outputFifo[i - S::fifoStart] = 0.0f;
    state.fifoIndex = i + 1;

    if (i + 1 < S::fftSize)
        return out;

    applyPendingSmoothing (state);
    processFrame (fft, state, hiQ);
    state.fifoIndex = S::fifoStart;
    return out;
}

void PhaseVocoderPitchShifter::retarget (PhaseVocoderPitchState& state, double ratio) const noexcept
{
    applyPendingSmoothing (state);

    const double requested = (std::isnormal (ratio) && ratio > 0.0) ? std::clamp (ratio, 0.1, 8.0) : 1.0;

    if (! (state.ratioInitialised && std::isnormal (state.smoothedRatio) && state.smoothedRatio > 0.0))
    {
        // A fresh state starts at the requested ratio, without a glide.
        state.smoothedRatio = requested;
        state.ratioInitialised = true;
    }

    state.targetRatio = requested;
    state.ratioArgument = ratio;
}

void PhaseVocoderPitchShifter::applyPendingSmoothing (PhaseVocoderPitchState& state) const noexcept
{
    // n steps of s += a (target - s) towards a fixed target: s = target + (s - target) (1 - a)^n.
    if (state.pendingSmoothingSteps > 0)
        state.smoothedRatio = currentRatio (state);

    state.pendingSmoothingSteps = 0;
}

double PhaseVocoderPitchShifter::currentRatio (const PhaseVocoderPitchState& state) const noexcept
{
    if (state.pendingSmoothingSteps <= 0)
        return state.smoothedRatio;

    return state.targetRatio
         + (state.smoothedRatio - state.targetRatio) * std::pow (1.0 - smoothing, (double) state.pendingSmoothingSteps);
}

// One frame, in the order of its steps: analysis, transient decision, shift, synthesis phases
// (with the HiQ phase reset and peak locking), synthesis and overlap-add.
void PhaseVocoderPitchShifter::processFrame (RealFft& fft, PhaseVocoderPitchState& s,
                                             bool hiQ) const noexcept
{
    const float peak = analyseMagnitudes (fft, s);
    const float threshold = std::max (1.0e-5f * peak, 1.0e-7f);
    double flux = 0.0, energy = 0.0;

    // Only the transient decision (HiQ) uses the spectral flux and the energy; both compare with
    // the previous frame's magnitudes, which the frequency estimate then replaces.
    if (hiQ)
        measureFluxAndEnergy (s, flux, energy);

    estimateTrueFrequencies (fft.getSpectrum(), s, threshold);
    const bool transient = hiQ && detectTransient (s, energy, flux, peak);

    shiftBins (fft.getSpectrum(), s, threshold, (float) std::clamp (s.smoothedRatio, 0.1, 8.0), hiQ);
    const float maxSynth = hiQ ? largestSynthMagnitude (s) : 0.0f;

    advanceSynthesisPhases (s);

    if (transient && maxSynth > 1.0e-7f)
        resetPhasesToInput (s, maxSynth);

    if (hiQ && maxSynth > 1.0e-7f)
        lockPhasesToPeaks (s, maxSynth);

    writeSynthesisSpectrum (fft.getSpectrum(), s);
    fft.inverse();
    overlapAdd (fft.getTimeData(), s);
}

float PhaseVocoderPitchShifter::analyseMagnitudes (RealFft& fft, PhaseVocoderPitchState& s) noexcept
{
    float* const timeData = fft.getTimeData();
    const std::complex<float>* const spectrum = fft.getSpectrum();

    for (int n = 0; n < kFftSize; ++n)
        timeData[n] = s.inputFifo[n] * s.window[n];

    fft.forward();

    Float4 lanePeaks = splat (0.0f);

    for (int k = 0; k < kVectorBins; k += 4)
    {
        Float4 re, im;
        kvd_binsAt (spectrum, k, re, im);
        const Float4 m = VocoderMath::squareRoot (re * re + im * im);
        kvd_store (s.magnitude + k, m);
        lanePeaks = VocoderMath::select (lanePeaks < m, m, lanePeaks);
    }

    {
        const auto& x = spectrum[kVectorBins];
        s.magnitude[kVectorBins] = std::sqrt (x.real() * x.real() + x.imag() * x.imag());
    }

    // The largest of the lanes is the largest of all bins in any order (no magnitude is NaN-
    // compared into it: a NaN never wins a comparison).
    float peak = 0.0f;

    for (int lane = 0; lane < 4; ++lane)
        peak = std::max (peak, lanePeaks[lane]);

    return std::max (peak, s.magnitude[kVectorBins]);
}

void PhaseVocoderPitchShifter::measureFluxAndEnergy (const PhaseVocoderPitchState& s,
                                                     double& flux, double& energy) noexcept
{
    // In double, in four interleaved partial sums (their order changes only the last bits),
    // without a branch: a falling bin adds +0, which leaves its (non-negative) sum as it is.
    double fluxLanes[4] = {}, energyLanes[4] = {};

    for (int k = 0; k < kVectorBins; k += 4)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            const float m = s.magnitude[k + lane];
            const float old = s.prevMagnitude[k + lane];
            const double rise = m > old ? (double) (m - old) : 0.0;
            fluxLanes[lane] += rise * rise;
            energyLanes[lane] += (double) m * (double) m;
        }
    }

    const float m = s.magnitude[kVectorBins];
    const float old = s.prevMagnitude[kVectorBins];
    const double rise = m > old ? (double) (m - old) : 0.0;
    flux = ((fluxLanes[0] + fluxLanes[1]) + (fluxLanes[2] + fluxLanes[3])) + rise * rise;
    energy = ((energyLanes[0] + energyLanes[1]) + (energyLanes[2] + energyLanes[3])) + (double) m * (double) m;
}

void PhaseVocoderPitchShifter::estimateTrueFrequencies (const std::complex<float>* spectrum,
                                                        PhaseVocoderPitchState& s, float threshold) const noexcept
{
    // Phase deviation from the bin's own advance gives the true frequency. Dividing by N and by
    // the hop (powers of two) is multiplying by their exact reciprocals: the same bits.
    constexpr int N = kFftSize;
    constexpr int hop = PhaseVocoderPitchState::hopSize;
    const auto fsf = (float) fs;
    const Float4 thresholds = splat (threshold);
    const Float4 hopOmegaScale = splat ((float) hop);
    const Float4 perBin = splat (1.0f / (float) N);
    const Float4 perHop = splat (1.0f / (float) hop);
    const Float4 toHz = splat (fsf);

    for (int k = 0; k < kVectorBins; k += 4)
    {
        Float4 re, im;
        kvd_binsAt (spectrum, k, re, im);
        const Float4 phase = VocoderMath::atan2_4 (im, re);
        const Float4 m = kvd_load (s.magnitude + k);
        const Float4 old = kvd_load (s.prevMagnitude + k);
        const Float4 index = Float4 { (float) k, (float) (k + 1), (float) (k + 2), (float) (k + 3) };
        const Float4 binOmega = splat (kTwoPi) * index * perBin;
        const Float4 dev = phase - kvd_load (s.lastPhase + k) - hopOmegaScale * binOmega;
        const Int4 tracked = (m > thresholds) & (old > thresholds);
        const Float4 deviation = VocoderMath::select (tracked, VocoderMath::wrapPhase4 (dev) * perHop, splat (0.0f));
        kvd_store (s.lastPhase + k, phase);
        kvd_store (s.prevMagnitude + k, m);
        kvd_store (s.trueFrequency + k, (binOmega + deviation) * toHz / splat (kTwoPi));
    }

    // The Nyquist bin on its own, by the same arithmetic.
    const auto& nyquist = spectrum[kVectorBins];
    const float phase = kvd_atan2 (nyquist.imag(), nyquist.real());
    const float m = s.magnitude[kVectorBins];
    const float old = s.prevMagnitude[kVectorBins];
    const float binOmega = kTwoPi * (float) kVectorBins * (1.0f / (float) N);
    const float dev = phase - s.lastPhase[kVectorBins] - (float) hop * binOmega;
    s.lastPhase[kVectorBins] = phase;
    s.prevMagnitude[kVectorBins] = m;
    const float deviation = (m > threshold && old > threshold) ? kvd_wrapPhase (dev) * (1.0f / (float) hop) : 0.0f;
    s.trueFrequency[kVectorBins] = (binOmega + deviation) * fsf / kTwoPi;
}

bool PhaseVocoderPitchShifter::detectTransient (PhaseVocoderPitchState& s, double energy, double flux,
                                                float peak) noexcept
{
    bool holding = false;

    if (s.transientHoldFrames > 0)
    {
        holding = s.transientHoldFrames >= 2;
        --s.transientHoldFrames;
    }

    const float E = kvd_clampedEnergy (energy);
    const float fluxEnergy = kvd_clampedEnergy (flux);
    const bool active = E > 1.0e-12f && peak > 1.0e-7f;
    const float P = s.prevFrameEnergy;
    const float q = P > 1.0e-12f ? E / P : (active ? 100.0f : 1.0f);
    const float fluxShare = fluxEnergy / (E + 1.0e-12f);
    bool transient = false;

    if (! holding && active
        && (! s.prevEnergyValid || 0.04f * E > P || (q > 3.0f && fluxShare > 0.1f)
            || (q > 1.5f && fluxShare > 0.24f)))
    {
        transient = true;
        s.transientHoldFrames = 4;
    }

    s.prevFrameEnergy = active ? E : 0.0f;
    s.prevEnergyValid = true;
    return transient;
}

void PhaseVocoderPitchShifter::shiftBins (const std::complex<float>* spectrum, PhaseVocoderPitchState& s,
                                          float threshold, float R, bool hiQ) const noexcept
{
    // Every analysis bin hands its magnitude to the bin of its shifted frequency.
    constexpr int bins = PhaseVocoderPitchState::numBins;
    std::fill (std::begin (s.synthMagnitude), std::end (s.synthMagnitude), 0.0f);
    std::fill (std::begin (s.synthFreqSum), std::end (s.synthFreqSum), 0.0f);
    std::fill (std::begin (s.synthWeight), std::end (s.synthWeight), 0.0f);

    if (hiQ)
    {
        std::fill (std::begin (s.synthRe), std::end (s.synthRe), 0.0f);
        std::fill (std::begin (s.synthIm), std::end (s.synthIm), 0.0f);
    }

    const float binHz = (float) fs / (float) kFftSize;

    for (int k = 1; k < bins - 1; ++k)
    {
        const float m = s.magnitude[k];

        if (! (m > threshold))
            continue;

        const float d = s.trueFrequency[k] * R;
        const float position = d / binHz;

        if (! (position >= 1.0f && position < 512.0f))
            continue;

        // position + 0.5 is positive here: truncation is its floor.
        const int j = std::clamp ((int) (position + 0.5f), 1, bins - 2);
        s.synthMagnitude[j] += m;
        s.synthFreqSum[j] += d * m;
        s.synthWeight[j] += m;

        if (hiQ)
        {
            // m (cos, sin) of the phase just analysed is the bin itself: no trigonometry needed.
            s.synthRe[j] += spectrum[k].real();
            s.synthIm[j] += spectrum[k].imag();
        }
    }
}

float PhaseVocoderPitchShifter::largestSynthMagnitude (const PhaseVocoderPitchState& s) noexcept
{
    float maxSynth = 0.0f;

    for (int j = 1; j < PhaseVocoderPitchState::numBins; ++j)
        maxSynth = std::max (maxSynth, s.synthMagnitude[j]);

    return maxSynth;
}

void PhaseVocoderPitchShifter::advanceSynthesisPhases (PhaseVocoderPitchState& s) const noexcept
{
    // Each sounding bin advances by its frequency, four bins at a time (silent bins keep their
    // phases).
    constexpr int N = kFftSize;
    constexpr int hop = PhaseVocoderPitchState::hopSize;
    const auto fsf = (float) fs;
    const float binHz = fsf / (float) N;
    const Float4 hopf = splat ((float) hop), fsv = splat (fsf), binHzv = splat (binHz);

    for (int j = 0; j < kVectorBins; j += 4)
    {
        const Float4 magnitude = kvd_load (s.synthMagnitude + j);
        const Int4 sounding = ~(magnitude <= splat (1.0e-7f));
        const Float4 weight = kvd_load (s.synthWeight + j);
        const Float4 index = Float4 { (float) j, (float) (j + 1), (float) (j + 2), (float) (j + 3) };
        const Float4 f = VocoderMath::select (weight > splat (1.0e-9f), kvd_load (s.synthFreqSum + j) / weight, index * binHzv);
        Float4 advance = f * splat (kTwoPi) * hopf / fsv;
        const Int4 finite = VocoderMath::absolute (advance) <= splat (std::numeric_limits<float>::max());
        advance = VocoderMath::select (finite, advance, index * splat (kTwoPi) * hopf / splat ((float) N));

        const Float4 previous = kvd_load (s.sumPhase + j);
        const Float4 sum = VocoderMath::select (sounding, VocoderMath::wrapPhase4 (previous + advance), previous);
        kvd_store (s.sumPhase + j, sum);
        kvd_store (s.outPhase + j, VocoderMath::select (sounding, sum, kvd_load (s.outPhase + j)));
    }

    for (int j = kVectorBins; j < PhaseVocoderPitchState::numBins; ++j)
    {
        if (s.synthMagnitude[j] <= 1.0e-7f)
            continue;

        const float f = s.synthWeight[j] > 1.0e-9f ? s.synthFreqSum[j] / s.synthWeight[j] : (float) j * binHz;
        float advance = f * kTwoPi * (float) hop / fsf;

        if (! std::isfinite (advance))
            advance = (float) j * kTwoPi * (float) hop / (float) N;

        s.sumPhase[j] = kvd_wrapPhase (s.sumPhase[j] + advance);
        s.outPhase[j] = s.sumPhase[j];
    }
}

void PhaseVocoderPitchShifter::resetPhasesToInput (PhaseVocoderPitchState& s, float maxSynth) noexcept
{
    // On a transient, strong bins take the input's own phase.
    const float resetFloor = std::max (1.0e-4f * maxSynth, 1.0e-7f);

    for (int j = 0; j < PhaseVocoderPitchState::numBins; ++j)
    {
        if (s.synthMagnitude[j] > resetFloor
            && std::sqrt (s.synthRe[j] * s.synthRe[j] + s.synthIm[j] * s.synthIm[j]) > 1.0e-7f)
        {
            s.sumPhase[j] = kvd_wrapPhase (kvd_atan2 (s.synthIm[j], s.synthRe[j]));
            s.outPhase[j] = s.sumPhase[j];
        }
    }
}

void PhaseVocoderPitchShifter::lockPhasesToPeaks (PhaseVocoderPitchState& s, float maxSynth) noexcept
{
    // Bins near a spectral peak keep their phase relation to it.
    constexpr int bins = PhaseVocoderPitchState::numBins;
    int peaks[bins];
    int numPeaks = 0;
    const float peakFloor = std::max (0.004f * maxSynth, 1.0e-7f);

    for (int j = 1; j < bins - 1; ++j)
    {
        const float m = s.synthMagnitude[j];
        const float left = s.synthMagnitude[j - 1];
        const float right = s.synthMagnitude[j + 1];

        // Without branches (noise makes them unpredictable): the index is always written and
        // kept only when it is a peak.
        const bool isPeak = (m > peakFloor) & (m > right) & (m >= left)
                          & ((m > 0.03f * maxSynth) | (m > 1.006f * std::max (left, right)));
        peaks[numPeaks] = j;
        numPeaks += isPeak ? 1 : 0;
    }

    if (numPeaks == 0)
        return;

    const float binFloor = std::max (4.0e-4f * maxSynth, 1.0e-7f);
    auto vectorLength = [&s] (int j) { return std::sqrt (s.synthRe[j] * s.synthRe[j] + s.synthIm[j] * s.synthIm[j]); };
    int current = 0;

    for (int j = 1; j < bins - 1; ++j)
    {
        if (! (s.synthMagnitude[j] > binFloor))
            continue;

        while (current + 1 < numPeaks && std::abs (peaks[current + 1] - j) <= std::abs (peaks[current] - j))
            ++current;

        const int p = peaks[current];

        if (std::abs (j - p) <= 6
            && (j == p || s.synthMagnitude[j] <= 0.92f * s.synthMagnitude[p])
            && vectorLength (j) > 1.0e-7f && vectorLength (p) > 1.0e-7f)
        {
            // The angle of j less the angle of p, as the angle of z_j times conj (z_p).
            const float re = s.synthRe[j] * s.synthRe[p] + s.synthIm[j] * s.synthIm[p];
            const float im = s.synthIm[j] * s.synthRe[p] - s.synthRe[j] * s.synthIm[p];
            const float relative = kvd_atan2 (im, re);
            s.outPhase[j] = kvd_wrapPhase (relative + s.outPhase[p]);
        }
    }
}

void PhaseVocoderPitchShifter::writeSynthesisSpectrum (std::complex<float>* spectrum, PhaseVocoderPitchState& s) noexcept
{
    // The lower half of a Hermitian spectrum, so the inverse is real. Every bin is written
    // (silent ones as zero), four at a time.
    auto* spectrumOut = reinterpret_cast<float*> (spectrum);

    auto synthesise = [] (Float4 m, Float4 phase)
    {
        Float4 sine, cosine;
        VocoderMath::sinCos4 (phase, sine, cosine);
        const Int4 sounding = ~(m <= splat (1.0e-7f));
        const Float4 re = VocoderMath::select (sounding, m * cosine, splat (0.0f));
        const Float4 im = VocoderMath::select (sounding, m * sine, splat (0.0f));
        return std::array<Float4, 3> { re, im, VocoderMath::select (sounding, m, splat (0.0f)) };
    };

    for (int j = 0; j < kVectorBins; j += 4)
    {
        const auto r = synthesise (kvd_load (s.synthMagnitude + j), kvd_load (s.outPhase + j));
        kvd_store (s.outMagnitude + j, r[2]);

        for (int lane = 0; lane < 4; ++lane)
        {
            spectrumOut[2 * (j + lane)] = r[0][lane];
            spectrumOut[2 * (j + lane) + 1] = r[1][lane];
        }
    }

    const auto r = synthesise (splat (s.synthMagnitude[kVectorBins]), splat (s.outPhase[kVectorBins]));
    s.outMagnitude[kVectorBins] = r[2][0];
    spectrum[kVectorBins] = { r[0][0], 0.0f };
    spectrum[0].imag (0.0f);
}

void PhaseVocoderPitchShifter::overlapAdd (const float* timeData, PhaseVocoderPitchState& s) noexcept
{
    // 2/3 normalises the Hann-squared overlap at a quarter-frame hop, and the 1/N of the inverse
    // transform rides on it (a power of two, so the product rounds the same).
    constexpr int N = kFftSize;
    constexpr int hop = PhaseVocoderPitchState::hopSize;
    constexpr float overlapGain = 0.6666667f / (float) N;

    for (int n = 0; n < N; ++n)
        s.outputAccum[n] += s.window[n] * timeData[n] * overlapGain;

    std::memcpy (s.outputFifo, s.outputAccum, sizeof (float) * hop);
    std::memmove (s.outputAccum, s.outputAccum + hop, sizeof (float) * (N - hop));
    std::memset (s.outputAccum + (N - hop), 0, sizeof (float) * hop);
    std::memmove (s.inputFifo, s.inputFifo + hop, sizeof (float) * (N - hop));
}
