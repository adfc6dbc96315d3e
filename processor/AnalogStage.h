#pragma once

#include "processor/Biquad.h"
#include "processor/FastMath.h"
#include "processor/StageLifecycle.h"
#include <juce_core/juce_core.h>
#include <array>
#include <cstdint>
#include <vector>

/** Per-channel state of the analog colouring stage: the head-bump, transformer and low-pass
    sections in processing order, and the channel's hiss generator. */
struct AnalogCh
{
    static constexpr uint64_t kNoiseSeed = 0x0C0DEB00;

    std::array<Biquad::State, 3> filters;
    uint64_t noiseState = kNoiseSeed;
};

/** The analog colouring stage: a biased soft clipper with trim on the delay input and on the
    feedback, and head bump, transformer presence, low-pass and hiss on the wet signal.

    Use per block: beginBlock with the block's parameter values, then per sample saturateInput,
    saturateFeedback and process (the wet signal's colour) as the render loop reaches them. Each returns its input
    unchanged while its part is off, so an inactive stage is bit-transparent.

    prepare() allocates; nothing else does: the three coefficient sets, shared by all channels,
    are redesigned in place and every channel keeps its section states. The clipper's tanh is
    FastMath's (within 4e-7 of the library's). */
class AnalogStage
{
public:
    /** Raw parameter values as the parameter tree holds them (real units). */
    struct Settings
    {
        float profile = 0.0f;     // "ANA_PROFILE" choice index
        float devMode = 0.0f;     // "ANA_DEV_MODE"
        float driveDb = 0.0f;
        float bias = 0.0f;
        float knee = 0.0f;
        float bumpHz = 80.0f;
        float bumpDb = 2.0f;
        float xfmrDb = 0.0f;
        float lpfHz = 12000.0f;
        float noiseDb = -80.0f;
        float fbDriveDb = 0.0f;
    };

    AnalogStage();

    /** Sizes the channel list to max(1, spec.numChannels) (new channels start from the noise
        seed, existing ones keep their generator), resets every filter and invalidates the design,
        so the next block designs for the new sample rate (<= 0 or not finite is taken as 44100). */
    void prepare (const StageSpec& spec);

    /** Back to the state of a new stage for the prepared channels: filter states cleared, every
        hiss generator back at its seed. The design stays. */
    void reset() noexcept;

    /** Activity flags, linear gains, clipper constants and, when a filter parameter changed or
        after a preparation, the filter design. */
    void beginBlock (const Settings&) noexcept;

    bool isActive() const noexcept                 { return active; }
    bool isHissOn() const noexcept                 { return hissOn; }
    bool isFeedbackSaturationOn() const noexcept   { return feedbackSaturationOn; }

    // The two clippers hold no state: the render loop calls them where it reaches them.
    /** Biased soft clipper on a delay-input sample. */
    float saturateInput (float x) const noexcept
    {
        return active ? clip (x, drive, inputScale) : x;
    }

    /** saturateInput on samples[0 .. count) in place (one channel row of a sample). */
    void saturateInputs (float* samples, int count) const noexcept;

    /** The same clipper with the feedback drive on a feedback sample. */
    float saturateFeedback (float x) const noexcept
    {
        return feedbackSaturationOn ? clip (x, feedbackDrive, feedbackScale) : x;
    }

    /** Bump, transformer and low-pass, then hiss scaled by the gate gain of the sample (1 when
        the gate does not run). A channel without an element (the output grew after the last
        preparation) passes unchanged. */
    float process (int channel, float x, float gateGainOfSample) noexcept;

    int getNumChannels() const noexcept { return (int) analogChannels.size(); }
    double getSampleRate() const noexcept { return analogSampleRate; }
    uint64_t getNoiseState (int channel) const noexcept { return analogChannels[(size_t) channel].noiseState; }

    /** The filter cut-off actually used for a raw "ANA_LPF_HZ" at a sample rate. */
    static float lowPassCutoffFor (float lpfHz, double sampleRate) noexcept;

private:
    /** `scale` is trim / max(driveGain, 1), a block value: one division per sample less. */
    float clip (float x, float driveGain, float scale) const noexcept
    {
        const float u = driveGain * x + bias;
        return (shape (u) - biasOffset) * scale;
    }

    float shape (float u) const noexcept
    {
        return FastMath::tanh (u + 0.65f * knee * u * std::abs (u));
    }

    void designFilters (const Settings&) noexcept;

    std::vector<AnalogCh> analogChannels;
    double analogSampleRate = 44100.0;
    std::array<Biquad::Coefficients, 3> sharedCoefficients {};   // bump, transformer, low-pass

    // The raw values of the current design; -1 forces a design.
    float analogCachedBumpHz = -1.0f, analogCachedBumpDb = -1.0f;
    float analogCachedXfmrDb = -1.0f, analogCachedLpfHz = -1.0f;

    bool active = false, hissOn = false, feedbackSaturationOn = false;
    float drive = 1.0f, feedbackDrive = 1.0f, hissLevel = 0.0f;
    float bias = 0.0f, knee = 0.0f, trim = 0.98f, biasOffset = 0.0f;
    float inputScale = 0.98f, feedbackScale = 0.98f;   // trim over the drive (when above 1)
};

static_assert (StageLifecycle::isStageWithBlockSetUp<AnalogStage, int, float, float>);
