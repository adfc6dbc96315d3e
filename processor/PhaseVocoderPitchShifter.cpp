#include "processor/PhaseVocoderPitchShifter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;

// Brings a phase into -pi..pi.
inline float kvd_wrapPhase (float x) noexcept
{
    return x - kTwoPi * std::floor (x / kTwoPi + 0.5f);
}

// atan2 to within 3.2e-7 rad (about a float's step at pi), two to three times as fast as the
// library's: a frame takes up to two angles per bin, and the library call was most of its cost.
// Odd polynomial for atan on 0..1 (Abramowitz and Stegun 4.4.49), then the octant; signs of zero
// follow std::atan2.
inline float kvd_atan2 (float y, float x) noexcept
{
    const float ax = std::abs (x), ay = std::abs (y);
    const bool steep = ay > ax;
    const float larger = steep ? ay : ax, smaller = steep ? ax : ay;
    const float a = larger > 0.0f ? smaller / larger : 0.0f;
    const float z = a * a;
    float r = a * (0.9999993329f + z * (-0.3332985605f + z * (0.1994653599f + z * (-0.1390853351f
                  + z * (0.0964200441f + z * (-0.0559098861f + z * (0.0218612288f + z * -0.0040540580f)))))));
    r = steep ? 1.57079632679489662f - r : r;
    r = std::signbit (x) ? 3.14159265358979324f - r : r;
    return std::copysign (r, y);
}

template <typename T, size_t N>
inline void kvd_zero (T (&array)[N]) noexcept
{
    std::memset (array, 0, sizeof (array));
}

inline float kvd_clampedEnergy (double value) noexcept
{
    if (! std::isfinite (value))
        return 0.0f;

    return (float) std::clamp (value, 0.0, 1.0e30);
}
} // namespace

//==============================================================================
void PhaseVocoderPitchState::reset (double sampleRate) noexcept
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
void PhaseVocoderPitchShifter::beginBlock (double sampleRate) noexcept
{
    fs = sampleRate > 1.0 ? sampleRate : 1.0;
    smoothing = 1.0 - std::exp (-1.0 / std::max (0.02 * fs, 1.0));
}

float PhaseVocoderPitchShifter::process (RealFft& fft, PhaseVocoderPitchState& state,
                                         float input, double ratio, bool hiQ) const noexcept
{
    using S = PhaseVocoderPitchState;

    if (! state.prepared)
        state.reset (fs);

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

void PhaseVocoderPitchShifter::processFrame (RealFft& fft, PhaseVocoderPitchState& s,
                                             bool hiQ) const noexcept
{
    using S = PhaseVocoderPitchState;
    constexpr int N = S::fftSize;
    constexpr int hop = S::hopSize;
    constexpr int bins = S::numBins;

    const auto fsf = (float) fs;
    const auto R = (float) std::clamp (s.smoothedRatio, 0.1, 8.0);

    // Analysis.
    float* const timeData = fft.getTimeData();
    std::complex<float>* const spectrum = fft.getSpectrum();

    for (int n = 0; n < N; ++n)
        timeData[n] = s.inputFifo[n] * s.window[n];

    fft.forward();

    float peak = 0.0f;

    for (int k = 0; k < bins; ++k)
    {
        const auto& x = spectrum[k];
        s.magnitude[k] = std::sqrt (x.real() * x.real() + x.imag() * x.imag());
        peak = std::max (peak, s.magnitude[k]);
    }

    const float threshold = std::max (1.0e-5f * peak, 1.0e-7f);
    double flux = 0.0, energy = 0.0;

    for (int k = 0; k < bins; ++k)
    {
        const auto& x = spectrum[k];
        const float phase = kvd_atan2 (x.imag(), x.real());
        const float m = s.magnitude[k];
        const float old = s.prevMagnitude[k];

        if (m > old)
            flux += (double) (m - old) * (double) (m - old);

        energy += (double) m * (double) m;

        const float binOmega = kTwoPi * (float) k / (float) N;
        const float dev = phase - s.lastPhase[k] - (float) hop * binOmega;
        s.lastPhase[k] = phase;
        s.prevMagnitude[k] = m;

        const float deviation = (m > threshold && old > threshold) ? kvd_wrapPhase (dev) / (float) hop : 0.0f;
        s.trueFrequency[k] = (binOmega + deviation) * fsf / kTwoPi;
    }

    // Transient decision (HiQ only).
    bool transient = false;

    if (hiQ)
    {
        bool holding = false;

        if (s.transientHoldFrames > 0)
        {
            holding = s.transientHoldFrames >= 2;
            --s.transientHoldFrames;
        }

        const float E = kvd_clampedEnergy (energy);
        const float F = kvd_clampedEnergy (flux);
        const bool active = E > 1.0e-12f && peak > 1.0e-7f;
        const float P = s.prevFrameEnergy;
        const float q = P > 1.0e-12f ? E / P : (active ? 100.0f : 1.0f);
        const float fluxShare = F / (E + 1.0e-12f);

        if (! holding && active
            && (! s.prevEnergyValid || 0.04f * E > P || (q > 3.0f && fluxShare > 0.1f)
                || (q > 1.5f && fluxShare > 0.24f)))
        {
            transient = true;
            s.transientHoldFrames = 4;
        }

        s.prevFrameEnergy = active ? E : 0.0f;
        s.prevEnergyValid = true;
    }

    // Shift: every analysis bin hands its magnitude to the bin of its shifted frequency.
    std::fill (std::begin (s.synthMagnitude), std::end (s.synthMagnitude), 0.0f);
    std::fill (std::begin (s.synthFreqSum), std::end (s.synthFreqSum), 0.0f);
    std::fill (std::begin (s.synthWeight), std::end (s.synthWeight), 0.0f);

    if (hiQ)
    {
        std::fill (std::begin (s.synthRe), std::end (s.synthRe), 0.0f);
        std::fill (std::begin (s.synthIm), std::end (s.synthIm), 0.0f);
    }

    const float binHz = fsf / (float) N;

    for (int k = 1; k < bins - 1; ++k)
    {
        const float m = s.magnitude[k];

        if (! (m > threshold))
            continue;

        const float d = s.trueFrequency[k] * R;
        const float position = d / binHz;

        if (! (position >= 1.0f && position < 512.0f))
            continue;

        const int j = std::clamp ((int) std::floor (position + 0.5f), 1, bins - 2);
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

    std::fill (spectrum, spectrum + bins, std::complex<float> {});

    float maxSynth = 0.0f;

    if (hiQ)
        for (int j = 1; j < bins; ++j)
            maxSynth = std::max (maxSynth, s.synthMagnitude[j]);

    // Synthesis phases.
    for (int j = 0; j < bins; ++j)
    {
        if (s.synthMagnitude[j] <= 1.0e-7f)
        {
            s.outMagnitude[j] = 0.0f;
            continue;
        }

        const float f = s.synthWeight[j] > 1.0e-9f ? s.synthFreqSum[j] / s.synthWeight[j] : (float) j * binHz;
        float advance = f * kTwoPi * (float) hop / fsf;

        if (! std::isfinite (advance))
            advance = (float) j * kTwoPi * (float) hop / (float) N;

        s.sumPhase[j] = kvd_wrapPhase (s.sumPhase[j] + advance);

        if (transient && hiQ && maxSynth > 1.0e-7f
            && s.synthMagnitude[j] > std::max (1.0e-4f * maxSynth, 1.0e-7f)
            && std::sqrt (s.synthRe[j] * s.synthRe[j] + s.synthIm[j] * s.synthIm[j]) > 1.0e-7f)
        {
            // Phase reset: a transient takes the input's own phase.
            s.sumPhase[j] = kvd_wrapPhase (kvd_atan2 (s.synthIm[j], s.synthRe[j]));
        }

        s.outPhase[j] = s.sumPhase[j];
    }

    // Peak phase locking: bins near a spectral peak keep their phase relation to it.
    if (hiQ && maxSynth > 1.0e-7f)
    {
        int peaks[bins];
        int numPeaks = 0;
        const float peakFloor = std::max (0.004f * maxSynth, 1.0e-7f);

        for (int j = 1; j < bins - 1; ++j)
        {
            const float m = s.synthMagnitude[j];
            const float left = s.synthMagnitude[j - 1];
            const float right = s.synthMagnitude[j + 1];

            if (m > peakFloor && m > right && m >= left
                && (m > 0.03f * maxSynth || m > 1.006f * std::max (left, right)))
                peaks[numPeaks++] = j;
        }

        if (numPeaks > 0)
        {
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
    }

    // Synthesis spectrum: the lower half of a Hermitian spectrum, so the inverse is real.
    for (int j = 0; j < bins; ++j)
    {
        const float m = s.synthMagnitude[j];

        if (m <= 1.0e-7f)
            continue;

        const float re = m * std::cos (s.outPhase[j]);
        const float im = m * std::sin (s.outPhase[j]);
        spectrum[j] = { re, (j == 0 || j == bins - 1) ? 0.0f : im };
        s.outMagnitude[j] = m;
    }

    fft.inverse();

    // Overlap-add; 2/3 normalises the Hann-squared overlap at a quarter-frame hop, and the 1/N
    // of the inverse transform rides on it (a power of two, so the product rounds the same).
    constexpr float overlapGain = 0.6666667f / (float) N;

    for (int n = 0; n < N; ++n)
        s.outputAccum[n] += s.window[n] * timeData[n] * overlapGain;

    std::memcpy (s.outputFifo, s.outputAccum, sizeof (float) * hop);
    std::memmove (s.outputAccum, s.outputAccum + hop, sizeof (float) * (N - hop));
    std::memset (s.outputAccum + (N - hop), 0, sizeof (float) * hop);
    std::memmove (s.inputFifo, s.inputFifo + hop, sizeof (float) * (N - hop));
}
