#pragma once

#include "processor/LastResult.h"
#include "processor/MultiSlopeFilter.h"
#include "processor/StageLifecycle.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <array>

/** The "Epoxy" bus compressor: a feed-forward peak compressor with a hard knee, one gain per
    output channel, run once per block on the whole output buffer.

    The object holds the compressor's state (detector envelopes, linked envelopes, smoothed gains
    and the power crossfade) privately; the processor drives it through prepare, reset, beginBlock
    and process and reads the published reductions. Nothing here allocates. */
class EpoxyCompressor
{
public:
    static constexpr int kMaxChannels = 16;
    static constexpr int kNumLinked = 17;   // 0: all channels, 1..16: channel groups

    enum class LinkMode { groupLink = 0, linkAll = 1, multiMono = 2 };
    enum class SidechainMode { external = 0, off = 1, internalFiltered = 2 };

    /** The parameter values of one block, already decoded, with the block's rate and length. */
    struct Settings
    {
        bool powerOn = true;
        float thresholdDb = 0.0f;
        float makeupDb = 0.0f;
        float attackMs = 6.0f;
        float releaseMs = 313.0f;
        bool autoRelease = true;
        int ratioIndex = 2;                      // "1.5:1", "3:1", "4:1", "10:1"
        LinkMode linkMode = LinkMode::linkAll;
        SidechainMode sidechainMode = SidechainMode::off;
        std::array<int, kMaxChannels> groups {}; // 0: no group, 1..16: group number
        bool detectorHighPassOn = false;          // "Internal (HPF)": run the detector high-pass
        bool detectorLowPassOn = false;          // "Internal (HPF)": run the detector low-pass
        int numSamples = 0;                      // the block's length: how far the power fade moves
    };

    /** Ratio of a "EPOXY_RATIO" index (clamped to the list). */
    static float ratioForIndex (int index) noexcept;

    /** Release time in ms actually used: with auto release, release + 10 x attack within 80..1200 ms. */
    static float effectiveReleaseMs (float attackMs, float releaseMs, bool autoRelease) noexcept;

    /** Reduction shown for a gain: -20 log10 of the gain within 0.1..1, so 0..20 dB. */
    static float reductionDbForGain (float gain) noexcept;

    /** Preparation for the sample rate: clears the linked envelopes and the power fade; channel
        envelopes and gains persist, except that a non-finite one is put back to rest. */
    void prepare (const StageSpec& spec) noexcept;

    /** Back to the state of a new compressor (every envelope, gain and fade 0). */
    void reset() noexcept;

    /** Block set-up: decodes the settings into coefficients for this block and moves the power
        crossfade one block (settings.numSamples) towards "on" (0) or "off" (1). */
    void beginBlock (const Settings& settings) noexcept;

    /** Compresses the first numChannels channels of `output` in place. `sidechain` holds
        sidechainChannels channels (may be null with 0). `dryCopy` receives a copy of the input
        for the power crossfade; it must already hold numChannels x numSamples without growing.
        Detector filters are used only in the "Internal (HPF)" mode. Writes each channel's block
        maximum reduction into blockReductionDb (0 everywhere when the power is off). */
    void process (float* const* output, int numChannels, int numSamples,
                  const float* const* sidechain, int sidechainChannels,
                  juce::AudioBuffer<float>& dryCopy,
                  MultiSlopeFilter* detectorHighPass, MultiSlopeFilter* detectorLowPass) noexcept;

    /** Each channel's maximum reduction in the last block, dB (0 when the power was off). */
    const std::array<float, kMaxChannels>& reductionDb() const noexcept { return blockReductionDb; }

private:
    friend struct StageProbe;   // tests plant and read states through it

    double sampleRate = 44100.0;   // the prepared rate

    /** Puts every envelope or gain that is not finite (NaN or infinity) back to rest (envelopes
        0, gains 1), and clears the states of the first numChannels detector filters (either list
        may be null) when they are not finite. A compressor never keeps a non-finite state:
        process calls this before and after each block. */
    void resetNonFiniteState (MultiSlopeFilter* detectorHighPass, MultiSlopeFilter* detectorLowPass, int numChannels) noexcept;

    // State.
    float powerFade = 0.0f;                              // 1 = fully uncompressed
    std::array<float, kMaxChannels> envelope {};         // per-channel detector envelope
    std::array<float, kNumLinked> groupEnvelope {};      // linked envelopes
    std::array<float, kMaxChannels> gain {};             // smoothed gain per channel
    std::array<float, kMaxChannels> blockReductionDb {}; // this block's maximum reduction

    // Samples whose detector levels and target gains are taken at once: 16 channels of them are
    // 4 kB on the stack each.
    static constexpr int kDetectorChunk = 64;

    /** Where each channel's level comes from this block. */
    struct LinkPlan
    {
        std::array<int, kMaxChannels> group {};   // 0: none, 1..16
        std::array<int, kMaxChannels> level {};   // linked envelope 0..16, or -1: its own
        std::array<bool, kNumLinked> used {};     // linked envelopes some channel listens to
    };

    /** What the detector listens to besides the output. */
    struct Detector
    {
        const float* const* sidechain;
        int sidechainChannels;                    // 0 when the external sidechain is not usable
        MultiSlopeFilter* highPass;
        MultiSlopeFilter* lowPass;
    };

    // The steps of one block, in order.
    static void keepDryCopy (const float* const* output, int channels, int numSamples,
                             juce::AudioBuffer<float>& dryCopy) noexcept;
    LinkPlan planLinks (int channels) const noexcept;
    /** The magnitudes the detector hears for one chunk (silence for a non-finite sample). */
    void takeDetectorLevels (const float* const* output, int n0, int length, int channels,
                             const Detector& detector, float (&levels)[kMaxChannels][kDetectorChunk]) const noexcept;
    /** Channel and linked envelopes follow the levels; each channel's target gain per sample. */
    void followLevels (const float (&levels)[kMaxChannels][kDetectorChunk], int length, int channels,
                       const LinkPlan& links, float (&targets)[kDetectorChunk][kMaxChannels]) noexcept;
    /** Smooths the gains towards their targets and applies them with the make-up gain. */
    void applyGains (float* const* output, int n0, int length, int channels,
                     const float (&targets)[kDetectorChunk][kMaxChannels],
                     float (&gains)[kMaxChannels], float (&lowest)[kMaxChannels]) const noexcept;
    /** The chunks of a block, each through the three steps above; built twice, for the plain
        instruction set and for AVX2 (the same arithmetic, so the same bits). */
    void processChunks (float* const* output, int channels, int numSamples, const Detector& detector,
                        const LinkPlan& links, float (&gains)[kMaxChannels], float (&lowest)[kMaxChannels]) noexcept;
    void processChunksPlain (float* const* output, int channels, int numSamples, const Detector& detector,
                             const LinkPlan& links, float (&gains)[kMaxChannels], float (&lowest)[kMaxChannels]) noexcept;
    void processChunksAvx2 (float* const* output, int channels, int numSamples, const Detector& detector,
                            const LinkPlan& links, float (&gains)[kMaxChannels], float (&lowest)[kMaxChannels]) noexcept;
    /** Mixes the dry copy back in by the power fade. */
    void crossfadeWithDry (float* const* output, int channels, int numSamples,
                           const juce::AudioBuffer<float>& dryCopy) const noexcept;

    /** The power crossfade of this block mixes the dry copy in. */
    bool readsDryCopy() const noexcept { return juce::jlimit (0.0f, 1.0f, powerFade) > 1.0e-4f; }

    Settings current;

    struct BlockMemo
    {
        LastResult<float, double> attack, release;
        LastResult<float, float> threshold, makeup;
        LastResult<float, double, double> fadeStep;
    } blockMemo;

    float attackCoeff = 0.0f;
    float releaseCoeff = 0.0f;
    float gainExponent = 0.0f;
    float thresholdLinear = 1.0f;
    float makeupLinear = 1.0f;
};

static_assert (StageLifecycle::isStageWithBlockSetUp<EpoxyCompressor, float* const*, int, int, const float* const*, int,
                                                    juce::AudioBuffer<float>&, MultiSlopeFilter*, MultiSlopeFilter*>);
