#pragma once

#include "processor/LastResult.h"
#include "processor/Biquad.h"
#include "processor/StageLifecycle.h"
#include <juce_core/juce_core.h>
#include <array>

/** The channel strip on each channel's delay input: a linked noise gate or downward expander,
    a four-band EQ and a de-esser, in that order.

    Use per block: beginBlock with the block's parameter values, then per sample one gateStep
    (one detector for all channels) followed by process for the channels (or processChannel for
    one), then endBlock, which computes the gain reductions to publish.

    Everything here runs on the audio thread and nothing allocates: coefficients and filter
    states are plain values, redesigned in place. The per-sample work is inline sections and
    level comparisons in the linear domain; the one power per de-essed sample goes through the
    cheap approximation of FastMath.h, and decibels are taken once per block for the meters. */
class ChannelStrip
{
public:
    static constexpr int kMaxChannels = 16;
    static constexpr int kNumBands = 4;

    /** Raw parameter values as the parameter tree holds them (real units). Switches count as on
        above 0.5. The defaults are the catalogue's, with the strip switched on. */
    struct Settings
    {
        float stripBypass = 0.0f;
        float gateBypass = 0.0f;
        float gateRangeDb = 80.0f;
        float gateThresholdDb = -40.0f;
        float gateReleaseMs = 100.0f;
        float expander = 0.0f;
        float gateFastAttack = 1.0f;
        float eqBypass = 0.0f;
        std::array<float, kNumBands> eqFreqHz { 100.0f, 500.0f, 2000.0f, 12000.0f };
        std::array<float, kNumBands> eqGainDb { 0.0f, 0.0f, 0.0f, 0.0f };
        std::array<float, kNumBands> eqQ { 1.0f, 1.0f, 1.0f, 1.0f };
        float eqB1Bell = 0.0f;   // "EQ_B1_SHELF": off makes band 1 a low shelf
        float eqB4Bell = 0.0f;   // "EQ_B4_SHELF": off makes band 4 a high shelf
        float deEssBypass = 0.0f;
        float deEssFreqHz = 10000.0f;
        float deEssAmountDb = -20.0f;
        float deEssQ = 2.0f;
        float deEssSplit = 1.0f; // "DEESS_SHELF": on is split mode
    };

    ChannelStrip();

    /** Rest state for a sample rate (<= 0 or not finite is taken as 44100). */
    void prepare (const StageSpec& spec);

    /** Back to the rest state at the prepared sample rate. */
    void reset() noexcept;

    /** Activation, ballistics and EQ / de-esser designs for the coming block. */
    void beginBlock (const Settings&) noexcept;

    bool gateRuns() const noexcept  { return gateActive; }
    bool eqRuns() const noexcept    { return eqActive; }
    bool deEssRuns() const noexcept { return deEssActive; }

    /** Once per sample, before the channels: detector is the largest delay-input magnitude
        over the channels (0 while the dry kill is on). Returns the gate gain of this sample,
        1 while the gate does not run. */
    float gateStep (float detector) noexcept;

    /** Once per sample and channel: gate gain, then EQ and de-esser (channels 0..15 only). */
    float processChannel (int channel, float x, float gateGainOfSample) noexcept;

    /** processChannel for channels 0 .. numChannels - 1 of one sample at once, in place, after
        that sample's gateStep: the same results, with the channels side by side so their work
        overlaps. The render's detector is the delay input before the analog stage (silent while
        the dry kill is on), so it runs gateStep and this itself, sample by sample. */
    void process (float* samples, int numChannels, float gateGainOfSample) noexcept;

    /** Closes the block; afterwards the reductions below hold what the block publishes. */
    void endBlock() noexcept;

    float getGateReductionDb() const noexcept  { return gateReductionDb; }   // 0..80
    float getDeEssReductionDb() const noexcept { return deEssReductionDb; }  // 0..50

    bool isGateOpen() const noexcept      { return gateOpen; }
    float getGateGain() const noexcept    { return gateGain; }
    float getSampleRate() const noexcept  { return sampleRate; }

private:
    /** The states of one filter section for every channel, side by side. */
    struct Lanes
    {
        std::array<float, kMaxChannels> s1 {}, s2 {};
        void reset() noexcept { s1.fill (0.0f); s2.fill (0.0f); }
    };

    /** The 4th-order Linkwitz-Riley crossover of the split mode with a state per channel: the
        arithmetic of juce::dsp::LinkwitzRileyFilter<float> (low and high outputs), inline. */
    struct SplitCrossover
    {
        void setCutoff (float cutoffHz, double rate) noexcept;
        void reset() noexcept;

        float g = 0.0f, r2 = 0.0f, h = 0.0f;
        std::array<std::array<float, kMaxChannels>, 4> states {};
    };

    /** EQ and de-esser of channels first .. first + count - 1 (all below 16); samples[i] holds
        channel first + i, gated. Inline in each copy below. */
    __attribute__ ((always_inline)) inline void filterChannels (float* samples, int first, int count) noexcept;
    __attribute__ ((always_inline)) inline void deEssChannels (float* samples, int first, int count) noexcept;

    /** filterChannels, compiled for processors with AVX2 (eight channels per instruction). */
    void filterChannelsAvx2 (float* samples, int first, int count) noexcept;

    /** Puts any part whose state is not finite or has overflowed back to rest; once per block. */
    void recoverBrokenStates() noexcept;

    void designEqBand (int band, float freq, float gainDb, float q, bool shelf) noexcept;
    void designDeEsser (float freq, float q, bool split) noexcept;

    float sampleRate = 44100.0f;

    // Block state.
    bool gateActive = false, eqActive = false, deEssActive = false;
    bool expanderMode = false;
    float gateAttackCoeff = 0.0f, gateReleaseCoeff = 0.0f;
    float gateThreshold = -40.0f, gateRange = 80.0f;
    // The gate's levels as linear amplitudes, so a sample compares envelopes without a logarithm.
    float gateThresholdLinear = 0.01f, gateCloseLinear = 0.0079f, gateRangeLinear = 1.0e-4f;
    float deEssAmountLinear = 0.1f;

    // The block set-up's exponentials and powers, worked out again only when their inputs change.
    struct BlockMemo
    {
        LastResult<float, float, float> gateAttack, gateRelease, deEssDetAttack, deEssDetRelease, deEssRefAttack, deEssRefRelease;
        LastResult<float, float> gateThreshold, gateClose, gateRange, deEssAmount;
    } blockMemo;
    float deEssDetAttack = 0.0f, deEssDetRelease = 0.0f, deEssRefAttack = 0.0f, deEssRefRelease = 0.0f;
    float blockMinGateGain = 1.0f;     // the block's largest gate reduction, as the smallest gain
    float blockMaxDeEssExcess = 1.0f;  // the block's largest detector / threshold ratio

    // Gate.
    float gateEnvelope = 0.0f;
    float gateGain = 1.0f;
    bool gateOpen = true;

    // EQ: four sections per channel; all channels of a band share one coefficient set.
    std::array<Lanes, kNumBands> eqStates {};
    std::array<Biquad::Coefficients, kNumBands> eqBandCoefficients {};
    std::array<float, kNumBands> eqCachedFreq {}, eqCachedGain {}, eqCachedQ {};
    std::array<bool, kNumBands> eqCachedShelf {};

    // De-esser: the bell mode's detector (A) and cut-path (B) band-passes share one design.
    Lanes deEssStatesA {}, deEssStatesB {};
    Biquad::Coefficients deEssCoefficients {};
    SplitCrossover deEssSplitFilter;
    std::array<float, kMaxChannels> deEssFastEnvelope {}, deEssSlowEnvelope {};
    float deEssCachedFreq = -1.0f, deEssCachedQ = -1.0f;
    bool deEssCachedSplit = false;

    float gateReductionDb = 0.0f;
    float deEssReductionDb = 0.0f;
};

static_assert (StageLifecycle::isStageWithBlockSetUp<ChannelStrip, float*, int, float>);
