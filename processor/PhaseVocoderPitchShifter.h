#pragma once

#include "processor/RealFft.h"
#include "processor/StageLifecycle.h"

#include <cmath>

/** The whole state of one phase-vocoder pitch shifter: 1024-point frames, hop 256, Hann window.

    A plain fixed-size record so that the processor can hold hundreds of them inside itself and
    the audio thread never allocates. The arrays carry no initialisers on purpose: a state is
    filled by the shifter before its first use (`prepared` is false until then), so a new
    processor does not have to touch tens of megabytes it may never use.

    The state lives outside PhaseVocoderPitchShifter because one shifter (its block constants)
    and one FFT serve every state of a bank, one call at a time: hundreds of voices share them. */
class PhaseVocoderPitchState
{
public:
    static constexpr int fftOrder = 10;
    static constexpr int fftSize = 1 << fftOrder;     // 1024
    static constexpr int hopSize = fftSize / 4;       // 256
    static constexpr int numBins = fftSize / 2 + 1;   // 513
    static constexpr int fifoStart = fftSize - hopSize; // 768: samples in flight after a reset

    /** Where in its hop this state's frames fall (kept to 0..hopSize - 1), then reset(). */
    void prepare (int newFramePhase) noexcept
    {
        framePhase = newFramePhase;
        reset();
    }

    /** Back to silence on the next sample the shifter feeds it: marking is as good as clearing,
        and spares the audio thread a sweep over every state when many reset at once. */
    void reset() noexcept { prepared = false; }

    bool isPrepared() const noexcept { return prepared; }
    int getFramePhase() const noexcept { return framePhase; }
    int getFifoIndex() const noexcept { return fifoIndex; }
    bool isRatioInitialised() const noexcept { return ratioInitialised; }

private:
    friend class PhaseVocoderPitchShifter;
    friend struct StageProbe;   // tests plant and read states through it

    float inputFifo[fftSize];
    float outputFifo[fftSize];
    float outputAccum[fftSize];
    float window[fftSize];

    float lastPhase[numBins];      // analysis phase of the previous frame
    float prevMagnitude[numBins];  // analysis magnitude of the previous frame
    float sumPhase[numBins];       // running synthesis phase
    float magnitude[numBins];      // analysis magnitude of this frame
    float trueFrequency[numBins];  // estimated frequency in Hz
    float synthMagnitude[numBins]; // magnitude collected into a synthesis bin
    float synthFreqSum[numBins];   // magnitude-weighted sum of the shifted frequencies
    float synthWeight[numBins];    // sum of the collected magnitudes
    float outPhase[numBins];       // synthesis phase of this frame
    float synthRe[numBins];        // sum of m cos(analysis phase) collected into a bin (HiQ)
    float synthIm[numBins];        // sum of m sin(analysis phase) collected into a bin (HiQ)
    float outMagnitude[numBins];   // synthesis magnitude of this frame (0 for silent bins)

    int fifoIndex = fifoStart;
    // Where in its hop this state's frames fall (0..hopSize - 1), kept across resets: a reset
    // starts the FIFO this many samples further on, so the first frame comes that much sooner.
    // Shifters of one processor get different values, so their frames fall on different samples
    // and no short block has to transform every frame at once. The latency stays fftSize.
    int framePhase = 0;
    // The 20 ms ratio smoothing steps once per sample, but its value only matters at a frame:
    // the steps are counted per sample and applied together (in closed form) at the next frame or
    // ratio change, so the per-sample path does no arithmetic on the ratio.
    double smoothedRatio = 1.0;       // as of the last applied step
    double targetRatio = 1.0;         // the requested ratio, validated, that it heads for
    double ratioArgument = 0.0;       // the caller's ratio that gave targetRatio (NaN: none yet)
    int pendingSmoothingSteps = 0;    // steps counted since smoothedRatio was brought up to date
    float prevFrameEnergy = 0.0f;
    int transientHoldFrames = 0;
    bool ratioInitialised = false;
    bool prevEnergyValid = false;
    bool prepared = false;

    /** Back to silence now: clears every buffer, fills the window and rewinds the FIFO to
        fifoStart + framePhase. */
    void clear (double sampleRate) noexcept;
};

/** One sample step of the phase vocoder on a PhaseVocoderPitchState.

    Holds the per-block constants (the 20 ms ratio smoothing coefficient and the sample rate) that
    every call of a block shares. The FFT object (with its buffers, where every frame is
    transformed) is shared by all states of a bank, one call at a time. "MidQ" is the plain
    vocoder; "HiQ" adds transient detection with phase reset and peak phase locking.

    Latency: an input sample leaves the shifter fftSize (1024) samples later. */
class PhaseVocoderPitchShifter
{
public:
    static constexpr int latencySamples = PhaseVocoderPitchState::fftSize;

    struct Settings
    {
        double sampleRate = 44100.0;
    };

    /** The block constants for a sample rate, until the first block. */
    void prepare (const StageSpec& spec) noexcept { beginBlock ({ spec.sampleRate }); }

    /** Nothing to do: a voice's memory is its PhaseVocoderPitchState, reset there. */
    void reset() noexcept {}

    /** Per-block set-up: the block constants from the current sample rate (a rate of 1 or less
        counts as 1). */
    void beginBlock (const Settings& settings) noexcept;

    double getSmoothingCoefficient() const noexcept { return smoothing; }
    double getSampleRate() const noexcept { return fs; }

    /** Feeds one sample and returns one; `ratio` is the requested pitch ratio. A ratio that
        stays the same from call to call (the processor's are per-block values) costs one
        comparison per sample. */
    float process (RealFft& fft, PhaseVocoderPitchState& state,
                  float input, double ratio, bool hiQ) const noexcept;

    /** The smoothed ratio of a state as of its last sample, with every counted step applied. */
    double currentRatio (const PhaseVocoderPitchState& state) const noexcept;

private:
    void processFrame (RealFft& fft, PhaseVocoderPitchState& state, bool hiQ) const noexcept;

    // The steps of one frame, in order.
    /** Windows the input FIFO, transforms it and fills `magnitude`; returns the largest. */
    static float analyseMagnitudes (RealFft& fft, PhaseVocoderPitchState& state) noexcept;
    /** Spectral flux (rises only) and energy against the previous frame's magnitudes (HiQ). */
    static void measureFluxAndEnergy (const PhaseVocoderPitchState& state, double& flux, double& energy) noexcept;
    /** Phases, the previous frame's magnitudes and each bin's true frequency. */
    void estimateTrueFrequencies (const std::complex<float>* spectrum, PhaseVocoderPitchState& state,
                                  float threshold) const noexcept;
    /** The HiQ transient decision with its hold count; true on a transient. */
    static bool detectTransient (PhaseVocoderPitchState& state, double energy, double flux, float peak) noexcept;
    /** Collects every analysis bin into the synthesis bin of its shifted frequency. */
    void shiftBins (const std::complex<float>* spectrum, PhaseVocoderPitchState& state,
                    float threshold, float ratio, bool hiQ) const noexcept;
    static float largestSynthMagnitude (const PhaseVocoderPitchState& state) noexcept;
    /** Advances each sounding synthesis bin's running phase by its frequency. */
    void advanceSynthesisPhases (PhaseVocoderPitchState& state) const noexcept;
    /** On a transient, strong bins take the input's phase (HiQ). */
    static void resetPhasesToInput (PhaseVocoderPitchState& state, float maxSynth) noexcept;
    /** Bins near a spectral peak keep their phase relation to it (HiQ). */
    static void lockPhasesToPeaks (PhaseVocoderPitchState& state, float maxSynth) noexcept;
    /** Magnitudes and phases into the spectrum the inverse transform reads. */
    static void writeSynthesisSpectrum (std::complex<float>* spectrum, PhaseVocoderPitchState& state) noexcept;
    /** Adds the windowed frame to the output and moves both FIFOs on by one hop. */
    static void overlapAdd (const float* timeData, PhaseVocoderPitchState& state) noexcept;
    void retarget (PhaseVocoderPitchState& state, double ratio) const noexcept;
    void applyPendingSmoothing (PhaseVocoderPitchState& state) const noexcept;

    double smoothing = 1.0 - std::exp (-1.0 / (0.02 * 44100.0));
    double fs = 44100.0;
};

static_assert (StageLifecycle::isStageWithBlockSetUp<PhaseVocoderPitchShifter, RealFft&, PhaseVocoderPitchState&, float, double, bool>);
