#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "processor/AnalogStage.h"
#include "processor/ChannelStrip.h"
#include "processor/ChorusLfo.h"
#include "processor/DelayCore.h"
#include "processor/EpoxyCompressor.h"
#include "processor/FeedbackGate.h"
#include "processor/GrainPitchShifter.h"
#include "processor/LastResult.h"
#include "processor/MainBypass.h"
#include "processor/ModLfo.h"
#include "processor/MultiSlopeFilter.h"
#include "processor/PhaseVocoderPitchShifter.h"
#include "processor/PreDelayStage.h"
#include "processor/RealFft.h"
#include "processor/TapPattern.h"
#include "processor/TremoloLfo.h"
#include "processor/UmbrellaLimiter.h"
#include "processor/VibratoLfo.h"
#include "processor/WetKillFade.h"
#include "processor/engine/RenderContext.h"
#include "processor/engine/StageReaders.h"
#include <array>
#include <atomic>
#include <cmath>
#include <vector>

/** The render of the processor: the delay, pitch, modulation, strip and output stages, the
    block frame that calls them in their fixed order, and the state they keep between blocks.
    The processor owns the parameters, the routing matrix, the values it publishes and the saved
    state; the engine reaches those only through the RenderContext it is given and keeps
    everything else to itself.
    Audio thread, except prepare (no block running). */
class RenderEngine
{
public:
    static constexpr int kMaxChannels = 16;
    static constexpr int kMaxTaps = 24;

    /** Made by its processor once the parameter tree exists: the readers look their parameters up. */
    explicit RenderEngine (RenderContext context);

    /** Preparation for a sample rate (already checked), the main output's channel count (0:
        no output bus) and the prepared block size. */
    void prepare (double sampleRate, int numOutputChannels, int samplesPerBlock);
    /** The host's play head for the block about to be rendered (tempo, play state, position). */
    void readHostPosition() noexcept;
    /** Renders a host block in place; a block longer than prepared is cut into pieces. */
    void process (juce::AudioBuffer<float>& buffer);

    /** The editor holds the echoes' interval while the delay-time knob is dragged. */
    void setDelayTimeDragActive (bool active) noexcept { delayStages.delayTimeDragActive.store (active); }
    bool isDelayTimeDragActive() const noexcept { return delayStages.delayTimeDragActive.load(); }

    /** Length in seconds of a note division (index into qFactors) at a tempo. */
    static double divisionToSeconds (int divisionIndex, double bpm);
    /** Length of a "TREM_DIV" / "VIB_DIV" choice in seconds at a tempo. */
    static double tremDivisionToSeconds (int division, double bpm) noexcept;

private:
    // The stage steps: the block frame is their only caller; tests drive one stage at its place
    // through tests/support/EngineProbe.h.
    //------------------------------------------------------------------------------
    // Render engine (RenderPrepare.cpp, BlockFrame.cpp, RenderFeedbackGate.cpp)

    /** Empties the delay, repeat and pre-delay memory (constant time) and stops the pre-delay
        crossfade. */
    void clearDelayBuffers();

    /** Rebuilds the feedback gate masks from the current output layout. */
    void rebuildFeedbackGateMaps();

    //------------------------------------------------------------------------------
    // Pitch shifting (RenderPitch.cpp) and modulation, chorus, tremolo, vibrato
    // (RenderModulation.cpp). Audio thread only, except the preparation.
    using PhaseVocoderPitchState = ::PhaseVocoderPitchState;

    /** Preparation of every shifter: rest states, channel pitch rings (one per output
        channel), channel ratios. */
    void preparePitchShifters (double sampleRate, int numOutputChannels);
    /** Preparation of the oscillators (MOD phase, excursion, smoothed depth). */
    void prepareModulation();

    /** Block start: pitch quality, vocoder block constants, and the restart of every tap shifter
        when the const-time setting changed. */
    void beginPitchBlock (bool constTimeOff, bool constTimeChanged);
    /** Channel targets from the channel pitches and their 30 ms smoothing, once per block. */
    void updateChannelPitchSmoothing (int numSamples);
    /** Clears the channel pitch stage when "DELAY_BP" changed (or was never seen). */
    void updateChannelPitchBypassState (bool delayBypass, int numOutputChannels);

    static bool isUnshiftedRatio (double ratio) noexcept { return std::abs (ratio - 1.0) < 1.0e-6; }

    /** Block set-up of the grain shifters of the block's pitched Normal pads (their clamped ratio,
        window and jitter), once the block's tap reads are known. */
    void beginTapPitchBlock() noexcept;

    /** Shifted Normal pad read at `position` (inside 0..L) of a line of L samples read through
        `sampleAt (index)`, with the tap's grain values of this block (beginTapPitchBlock). */
    template <typename SampleAt>
    float readShiftedTap (int channel, int tap, SampleAt&& sampleAt, int L, double position);
    /** A reversed pad's faded sample through the vocoder (bank B for "HiQ", else bank A). */
    float shiftReversedTap (int channel, int tap, float sample, double ratio);
    /** Channel pitch stage of the delay-bypass path. */
    float processChannelPitch (int channel, float x);

    /** Sizes (and clears) the MOD/VIB and chorus rings when the count or the length changed. */
    void ensureEffectRings (int numOutputChannels);
    /** Block values of the four oscillators; `tempo` is the block tempo. */
    void updateModulationBlock (double tempo);
    /** Per sample, before the channels. */
    void advanceModulation() noexcept;
    /** numSamples of advanceModulation() while tremolo and chorus are off and nothing reads
        the oscillators in between. */
    void advanceModulationBy (int numSamples) noexcept;
    /** MOD and VIB swings plus both centres: how far a tap read moves toward the write index. */
    double modulationReadOffset (int channel, int numOutputChannels) const noexcept;
    /** MOD stage, channel pitch stage and VIB stage of the delay-bypass path. */
    float processDelayBypassEffects (int channel, int numOutputChannels, float x);
    float processChorus (int channel, int numOutputChannels, float y) noexcept;
    /** processChorus in two halves, for frames that step the oscillator before the channels:
        the wave of the sample, the oscillator value of a channel, the chorus at that value. */
    int chorusWaveOfSample() const noexcept;
    double chorusOscillator (int channel, int numOutputChannels, int wave) const noexcept;
    float processChorusAt (int channel, float y, double oscillatorValue) noexcept;
    float tremoloGain (int channel, int numOutputChannels) const noexcept;

    //------------------------------------------------------------------------------
    // Channel strip, analog stage (RenderStrip.cpp) and output stages: high/low-pass filters,
    // Epoxy compressor, Umbrella limiter, output gain, main bypass and meters. The stages are
    // their own classes; the filter design check is in OutputFilterDesign.cpp and the calls
    // from the block in RenderOutput.cpp.
    using AnalogCh = ::AnalogCh;
    using MultiSlopeFilter = ::MultiSlopeFilter;

    /** Redesigns the output and detector filters when a corner moved by more than 0.01 Hz or a
        slope changed; only a slope change clears the filter states. Slope indices 0..4. */
    void updateFilterCoeffsIfNeeded (float hpfHz, float lpfHz, int hpfSlope, int lpfSlope);

    // Tests read the stages' state and drive single steps through tests/support/EngineProbe.h.
    friend struct RenderEngineProbe;

    const RenderContext context;
    const StageReaders readers;   // the stages' parameters, read at their places in the block
    StageSpec stageSpec;          // what prepare was given: every stage is prepared with it

    //==============================================================================
    // Delay stages

    // What the gate masks were last checked against, so that the layout key (a new string) is
    // only built when one of these changed.
    struct GateLayoutSignature
    {
        int outCh = -1, standard = -1, layoutOverride = -1, host = -1;
        juce::AudioChannelSet set;
    };

    // Delay line, pre-delay, wet-kill fade, feedback gate: audio thread (the drag flag: editor).
    struct DelayEngine
    {
        DelayCore delayCore;
        PreDelayStage preDelay;
        WetKillFade wetKillFade;

        FeedbackGate feedbackGate;
        juce::String gateMapLayoutKey;     // layout key when the masks were last built
        int gateMapChannelCount = 0;       // output channels (1..16) when the masks were last built
        GateLayoutSignature gateLayoutSignature;

        std::atomic<bool> delayTimeDragActive { false };
    };

    DelayEngine delayStages;

    //==============================================================================
    // Pitch banks

    // Tap and channel pitch shifters of both qualities and their FFTs: audio thread and preparation.
    struct PitchBanks
    {
        PhaseVocoderPitchState tapPitchStatesA[kMaxChannels][kMaxTaps];
        PhaseVocoderPitchState tapPitchStatesB[kMaxChannels][kMaxTaps];
        PhaseVocoderPitchState channelPitchStatesA[kMaxChannels];
        PhaseVocoderPitchState channelPitchStatesB[kMaxChannels];
        GrainPitchState tapGrainStates[kMaxChannels][kMaxTaps];
        GrainPitchState channelGrainStates[kMaxChannels];
        RealFft pitchFftA { PhaseVocoderPitchState::fftOrder };
        RealFft pitchFftB { PhaseVocoderPitchState::fftOrder };
        PhaseVocoderPitchShifter pitchVocoder;
        int pitchQuality = 1;

        double channelPitchTarget[kMaxChannels] {};
        double channelPitchSmoothed[kMaxChannels] {};
        bool lastConstTimeOff = false;
        bool lastDelayBypass = false;
        bool channelPitchPrimed = false;
        std::vector<juce::AudioBuffer<float>> channelPitchRings;
        std::vector<int> channelPitchRingPos;
        int channelPitchRingLength = 0;
    };

    PitchBanks pitch;

    //==============================================================================
    // Modulation

    // MOD, VIB, tremolo and chorus oscillators and their rings: audio thread and preparation.
    struct Modulation
    {
        ModLfo modLfo;
        VibratoLfo vibLfo;
        TremoloLfo tremLfo;
        ChorusLfo chorusLfo;
        std::vector<juce::AudioBuffer<float>> fxLines, chorusLines;
        std::vector<int> fxLineWritePos, chorusLineWritePos;
        int fxLineLength = 0, chorusLineLength = 0;
    };

    Modulation modulation;

    //==============================================================================
    // Channel strip and analog stage

    // Channel strip (gate, EQ, de-esser) and analog colouring stage: audio thread and preparation.
    struct StripStages
    {
        ChannelStrip channelStrip;
        AnalogStage analogStage;
    };

    StripStages strip;

    //==============================================================================
    // Output stages

    /** What the output stages decided for the block being rendered. */
    struct OutputStageBlock
    {
        bool audibleFilters = true;   // false while the filters shape only the Epoxy detector
        bool highPassOn = false;      // "HPF_HZ" above 1 Hz
        bool lowPassOn = false;       // "LPF_HZ" below 0.49 x sample rate
    };

    // Output filters and their design cache, Epoxy, Umbrella, main bypass: audio thread and preparation.
    struct OutputStages
    {
        std::vector<MultiSlopeFilter> hpfFilters, lpfFilters;   // one per output channel
        std::array<MultiSlopeFilter, kMaxChannels> sidechainHpfFilters, sidechainLpfFilters;   // Epoxy detector
        float lastHpfHz = -1.0f, lastLpfHz = -1.0f;   // raw values of the current designs, -1: none
        int lastHpfSlope = -1, lastLpfSlope = -1;

        EpoxyCompressor epoxy;
        EpoxyCompressor::Settings epoxySettings;      // this block's compressor settings
        juce::AudioBuffer<float> scratchBufferB;      // output before compression, for the power crossfade

        UmbrellaLimiter umbrella;
        MainBypass mainBypass;

        OutputStageBlock outputStageBlock;
    };

    OutputStages outputStages;

    //==============================================================================
    // Render frame: preparation (RenderPrepare.cpp), the block frame (BlockFrame.cpp) and the
    // slots through which it calls the stages of other concerns; each slot is one call at its
    // fixed place in the block.

    /** Values of the block being rendered, shared by every stage of that block. Written by the
        frame before the stage that first needs them; read by the stages. */
    struct BlockValues
    {
        juce::AudioBuffer<float>* buffer = nullptr;   // the host buffer of this block (in place)
        int outCh = 0;                 // main output channels (at most 16 and the buffer's count)
        int inCh = 0;                  // main input channels
        int numSamples = 0;
        int sidechainStart = 0;        // first buffer channel of the sidechain bus
        int sidechainChannels = 0;     // 0 when the sidechain is absent or disabled
        double sampleRate = 44100.0;
        float inGain = 1.0f;           // linear input gain
        float outGain = 1.0f;          // linear output gain (applied by the output stage)
        std::array<float, kMaxChannels> inputPeaks {};   // input peak x input gain per output channel
        float meterSource = 0.0f;      // "METER_SRC" at block start: the input peaks are taken only for "Input"
        bool mainBypassOn = false;     // "bypass_main" at block start
        bool keepsRawInput = true;     // the main bypass reads the raw input copy this block
        float tempo = 120.0f;          // host or manual tempo of the block
        bool constTimeOff = false;     // "PITCH_CONST_TIME" is off
        bool delayBypass = false;      // "DELAY_BP" at block start (the sample loop re-reads it)
        bool wetKill = false, dryKill = false;
        float mix = 1.0f, crossfeed = 1.0f, feedback = 0.0f;
        int interval = 1;              // delay interval I in samples
        int preDelaySamples = 0;       // pre-delay P in samples
        int taps = 1, repeats = 1;
        long long renderPositionBase = 0;   // position of sample 0 (host or own counter)
        int hostBlockOffset = 0;            // samples of the host block before this piece
        bool hostDriven = false;
        double pitchSampleRate = 44100.0;   // max(sample rate, 1), for the pitch shifters
        double pitchSmoothingCoeff = 0.0;   // 20 ms one-pole per sample, for the pitch shifters
    };

    /** One sounding pad of a channel for the block: its tap, time and gain. */
    struct TapRead
    {
        int tap = 0;
        int offset = 0;        // pad offset in samples (0 while const-time is off)
        int delay = 1;         // tap delay with the block's interval
        bool sounds = false;   // delay fits the line and the span of the tap pattern
        bool reversed = false;
        bool shifted = false;  // the pitch ratio is not 1
        bool bySpan = false;   // a Normal read without pitch, made for a sub-block at once
        float gain = 0.0f;     // decay x channel x cell x tap gain x share
        double ratio = 1.0;    // pitch ratio of channel and tap
    };

    // Longest sub-block, and the shortest delay read by span (shorter ones stay per sample).
    static constexpr int kMaxSpan = 256;
    static constexpr int kMinSpanDelay = 16;

    /** What the sample loop of a block works with: block constants, the span reads of the
        current sub-block and the values of the current sample shared by its channels. */
    struct SampleLoop
    {
        const float* in[kMaxChannels] {};
        float* out[kMaxChannels] {};
        int inputs = 0;                // input channels read (at most 16)
        int lineLength = 1;
        int span = 0;                  // I x T: one whole tap pattern
        bool gateOn = false;           // the feedback gate is active
        double reverseEdge = 1.0;      // 2 ms edge fade of reversed pads, in samples
        bool tapsBySpan = false;       // some tap of the block is read by span
        bool repeatsBySpan = false;
        bool modulatedSpans = false;   // the span reads follow the modulation offsets
        int spanLimit = kMaxSpan;      // longest sub-block the span reads allow

        std::array<bool, kMaxChannels> spanReady {};   // the spans below hold this sub-block
        std::array<std::array<float, kMaxSpan>, kMaxChannels> spanTaps {};
        std::array<std::array<float, kMaxSpan>, kMaxChannels> spanRepeats {};
        std::array<std::array<double, kMaxSpan>, kMaxChannels> spanOffsets {};   // modulation of each sample

        // What the channels of each sample of the sub-block share (index j within it), filled
        // sample by sample before the channels run through the sub-block one after another.
        std::array<std::array<float, kMaxSpan>, kMaxChannels> spanGained {};     // per input: pre-delayed x input gain
        std::array<std::array<float, kMaxSpan>, kMaxChannels> spanDry {};        // per input: dry input
        std::array<std::array<float, kMaxSpan>, kMaxChannels> spanDelayIn {};    // per channel: delay input (see delayInReady)
        std::array<std::array<float, kMaxSpan>, kMaxChannels> spanTrem {};       // tremolo gain
        std::array<std::array<float, kMaxSpan>, kMaxChannels> spanGateValue {};  // feedback gate value
        std::array<std::array<double, kMaxSpan>, kMaxChannels> spanChorusOsc {}; // chorus oscillator
        std::array<std::array<double, kMaxSpan>, kMaxChannels> spanModOffset {}; // read offset of per-sample taps
        std::array<float, kMaxSpan> spanCrossTerm {}, spanGateGain {}, spanWetLevel {}, spanFadeT {};
        std::array<float, kMaxSpan> spanFeedback {};                             // the plain channel loop's feedback copy
        const std::array<float, kMaxSpan> spanSilence {};                        // never written: a row of +0
        const float* dryRow[kMaxChannels] {};   // per input: inGain x raw input (spanDry, or spanGained where that is the same)
        const float* crossTermRow = nullptr;    // spanCrossTerm, or spanSilence while the crossfeed is off
        bool delayInReady = false;              // spanDelayIn holds every channel's delay input (the strip ran)
        std::array<bool, kMaxSpan> spanWetActive {};
        std::array<bool, kMaxChannels> needsModOffset {};
        bool tremRuns = false, chorusRuns = false, wetSteady = true;
        bool anyWarpFading = false;    // the sub-block lies in the warp-safe crossfade

        // The current sample (the per-sample frame of delay-bypass sub-blocks).
        int phase = 0;                 // render position mod I
        bool wetActive = true, delayBypass = false, warpFading = false;
        float fadeT = 1.0f, gateGain = 1.0f;
        float raw[kMaxChannels] {}, pre[kMaxChannels] {}, gained[kMaxChannels] {};
        float dryIn[kMaxChannels] {}, delayIn[kMaxChannels] {};
    };

    /** A linear gain, worked out again only when its dB value changed. */
    using GainOfDb = LastResult<float, float>;

    // Block values, host position, interval and warp fade, per-block copies: audio thread and preparation.
    struct RenderFrame
    {
        BlockValues render;

        uint64_t renderSampleCounter = 0;
        std::atomic<long long> hostTimeInSamples { 0 };
        std::atomic<bool> hostTimeInSamplesValid { false };

        int appliedDelaySamples = -1;
        int warpFadeFromSamples = -1, warpFadeRemaining = 0, warpFadeLength = 0;

        // An interval change that arrives while a fade runs fades out what was sounding then: the
        // reads at warpFadeFromSamples weighted warpFadeFromWeight, plus up to kMaxWarpEarlier
        // earlier intervals with their weights (none when the fade left a settled interval).
        static constexpr int kMaxWarpEarlier = 3;
        float warpFadeFromWeight = 1.0f;
        int warpEarlierCount = 0;
        std::array<int, kMaxWarpEarlier> warpEarlierSamples {};
        std::array<float, kMaxWarpEarlier> warpEarlierWeights {};
        bool delayIntervalHeld = false;
        int heldDelaySamples = -1;

        juce::AudioBuffer<float> scratchBufferA;   // raw input copy of the block, per output channel
        int preparedBlockSize = 0;
        juce::AudioBuffer<float> pieceBuffer;   // one piece of a host block longer than prepared
        int pieceChannelCapacity = 0;           // channels pieceBuffer holds without allocating
        TapPattern tapPattern;
        std::array<float, kMaxChannels> chGain {};
        std::array<float, kMaxTaps> tapGain {};
        std::array<GainOfDb, kMaxChannels> chGainCache {};
        GainOfDb inGainCache, outGainCache;
        LastResult<TapPattern, float, float, float, bool> tapPatternMemo;
        LastResult<double, double> pitchSmoothingMemo;              // per sample rate
        LastResult<double, double, double> channelPitchCoeffMemo;    // per block length and rate
        std::array<LastResult<double, float>, kMaxChannels> channelPitchTargetMemo {};   // per semitones
        std::array<GainOfDb, kMaxTaps> tapGainCache {};
        std::array<std::array<float, kMaxTaps>, kMaxChannels> matrixCopy {};
        int matrixCopyRows = 0;
        std::array<bool, kMaxChannels> channelActive {};
        std::array<float, kMaxTaps> tapShare {};
        std::array<std::array<TapRead, kMaxTaps>, kMaxChannels> tapReads {};
        std::array<int, kMaxChannels> tapReadCount {};
        std::array<int, kMaxChannels> sampleTapCount {};   // sounding taps not read by span
        std::array<int, kMaxChannels> soundingTapCount {};
        SampleLoop sampleLoop;
    };

    RenderFrame frame;

    /** Renders one piece of at most the prepared block size that starts hostBlockOffset
        samples into the host's block. */
    void renderPiece (juce::AudioBuffer<float>& buffer, int hostBlockOffset);
    void beginPitchAndConstTime();
    bool beginBuffers (juce::AudioBuffer<float>& buffer, int hostBlockOffset);   // false: nothing to render
    void readBlockValues();
    void computeMatrixShares();
    void startCrossfades();
    void buildTapReads();
    void renderSamples();
    void readSpans (int length);
    void renderSample (int n, int j);
    float renderChannelSample (int ch, int j);
    int renderSharedSamples (int length);   // returns the sub-block's length, which it may shorten
    void renderSharedSpans (int n0, int length);
    void renderChannelSpan (int ch, int n0, int length);
    void renderPlainChannelSpan (int ch, int n0, int length);
    void makeDelayInRow (int ch, int length);   // spanDelayIn of one channel when the strip left it unmade
    int inputOf (int ch) const noexcept { return juce::jmin (ch % frame.render.inCh, kMaxChannels - 1); }
    void endBlock();
    int computeDelayInterval (float tempo);
    int computePreDelaySamples (float tempo);
    bool modulationLeavesTapsInPlace() const noexcept;
    int modulationReach() const noexcept;
    float renderTaps (int ch, int w, bool skipSpanReads, int phase, const double* modOffset);
    float renderTapsCrossfade (int ch, int w, float t);

    // The interval crossfade's outgoing side (RenderWarpFade.cpp).
    void startWarpFade (int interval);
    float warpOutgoingFeedback (int ch, int w) const noexcept;
    float tapSumAtInterval (int ch, int w, int interval) const noexcept;
    float renderRepeats (int ch, int w, bool fading, float t) const noexcept;

    /** The outgoing side of the interval crossfade from readAt (interval): the read at the
        interval faded from, or while earlier intervals still sound, the reads of all of them
        weighted and summed (the feedback, taps and repeats fade out alike). */
    template <typename ReadAt>
    float warpOutgoing (ReadAt&& readAt) const noexcept
    {
        float old = readAt (frame.warpFadeFromSamples);

        if (frame.warpEarlierCount > 0)
        {
            old *= frame.warpFadeFromWeight;
            for (int e = 0; e < frame.warpEarlierCount; ++e)
                old += frame.warpEarlierWeights[(size_t) e] * readAt (frame.warpEarlierSamples[(size_t) e]);
        }

        return old;
    }

    //------------------------------------------------------------------------------
    // Feedback gating (RenderFeedbackGate.cpp) and the constant-time switch (RenderPitch.cpp)
    GateLayoutSignature currentGateLayoutSignature (int outCh) const;
    void updateFeedbackGateLayout (int outCh);        // masks when the layout or count changed
    void beginFeedbackGateBlock();                    // gate block values
    bool feedbackGateActive() const noexcept;
    bool feedbackGateSingleTap() const noexcept;      // one tap: the gate shares the tap's level
    void computeFeedbackGateShares (int rows);        // shares per gate position on the matrix copy
    void resetFeedbackGateCounters() noexcept;
    void syncFeedbackGateToHost() noexcept;
    void advanceFeedbackGate() noexcept;              // step counter, once per sample
    float feedbackGateValue (int ch) const noexcept;  // 0..1 on the delay input of a channel
    bool updateConstTimeState();                      // const-time-off flag, pad-reversal hand-off

    //------------------------------------------------------------------------------
    // Slots of the channel strip and analog stage (RenderStrip.cpp)
    void prepareChannelStrip();                                    // gate, EQ, de-esser rest state
    void prepareAnalogStage();                                     // analog channels and design cache
    void beginChannelStripBlock();                                 // strip coefficients of the block
    void beginAnalogBlock();                                       // analog block values and filter design
    float channelStripGateStep (const float* delayInputs, int numChannels);   // linked gate: gate gain of the sample
    void channelStripChannels (float* delayInputs, int numChannels, float gateGain, bool delayBypass); // gate gain, EQ, de-esser, input saturation
    float channelStripBypassPath (int ch, float x, float gateGain);            // strip on the delay-bypass dry signal
    float analogFeedbackSaturation (int ch, float x);
    float analogOutputColour (int ch, float wet, float gateGain);   // analog output filters and noise
    void publishChannelStripReduction();                           // gate and de-esser reduction for the editor

    //------------------------------------------------------------------------------
    // Slots of pitch shifting (RenderPitch.cpp); the other pitch and modulation stages are
    // called by their own names from the frame.
    float pitchShiftTapRead (int ch, int tap, double position, int delay, double ratio);   // Normal pad read with pitch
    float shiftTapWithVocoder (int channel, int tap, float sample, double rc);

    //------------------------------------------------------------------------------
    // Slots of the output stages (RenderOutput.cpp)
    void prepareOutputFilters();                                   // high/low-pass and sidechain filters, design cache
    void prepareEpoxy();                                           // linked compressor envelopes
    void prepareOutputStage();                                     // main-bypass and dynamics fades
    void beginDynamicsBlock();                                     // dynamics switches, fade, Epoxy block values
    void updateOutputFilterDesign();                               // high/low-pass redesign when needed
    void applyOutputFilters();                                     // high/low-pass on the output
    void applyEpoxyCompressor();                                   // bus compressor on the output
    void applyUmbrellaOutputAndMeters();                           // limiter, output gain, bypass, meters

    JUCE_DECLARE_NON_COPYABLE (RenderEngine)
};

template <typename SampleAt>
float RenderEngine::readShiftedTap (int channel, int tap, SampleAt&& sampleAt, int L, double position)
{
    if (channel < 0 || channel >= kMaxChannels)
        return GrainPitchShifter::readCubicWith (sampleAt, L, position);

    // The clamped ratio and the grain window are the block's (beginTapPitchBlock).
    auto& grain = pitch.tapGrainStates[channel][tap];

    if (pitch.pitchQuality != 0)
        return shiftTapWithVocoder (channel, tap, GrainPitchShifter::readCubicWith (sampleAt, L, position), grain.blockValues().rc);

    return GrainPitchShifter::stepWith (sampleAt, L, position, grain);
}
