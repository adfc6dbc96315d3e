// Every render stage through its common lifecycle: the properties a host relies on whatever the
// stage does (silence after a reset, finite output for broken input, blocks cut anyhow).
#include "processor/AnalogStage.h"
#include "processor/ChannelStrip.h"
#include "processor/ChorusLfo.h"
#include "processor/DelayCore.h"
#include "processor/EpoxyCompressor.h"
#include "processor/FeedbackGate.h"
#include "processor/GrainPitchShifter.h"
#include "processor/MainBypass.h"
#include "processor/ModLfo.h"
#include "processor/MultiSlopeFilter.h"
#include "processor/PhaseVocoderPitchShifter.h"
#include "processor/PreDelayStage.h"
#include "processor/TremoloLfo.h"
#include "processor/UmbrellaLimiter.h"
#include "processor/VibratoLfo.h"
#include "processor/WetKillFade.h"
#include "support/Signals.h"
#include "support/StageSpecs.h"
#include <gtest/gtest.h>
#include <cmath>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <type_traits>
#include <vector>

namespace stage_lifecycle_test
{

namespace
{
constexpr double kFs = 48000.0;
// The gate rig maps its channels from an LCR layout, which has three speakers, so this count and
// that layout have to change together.
constexpr int kChannels = 3;
// The largest cut used by the tests is 512, which just fits. A longer block would run past buffers
// sized from this constant, such as `raw` in MainBypassRig.
constexpr int kMaxBlock = 512;
constexpr StageSpec kSpec { kFs, kMaxBlock, kChannels };

using Signal = std::vector<std::vector<float>>;

/** Where a stage has per-block set-up: its defaults, which leave many stages passing audio
    through untouched, and below, settings that switch its processing on (the rigs and the
    generic loop both start from them). */
struct NoSettings {};

// The primary template catches stages without a per-block set-up and gives them the empty
// NoSettings, so that the same test code can pass a settings object around for every stage. The
// specialisation below takes over where HasBlockSetUp holds.
template <typename Stage, typename = void> struct DefaultSettings { using type = NoSettings; };
template <typename Stage>
struct DefaultSettings<Stage, std::enable_if_t<StageLifecycle::HasBlockSetUp<Stage>::value>> { using type = typename Stage::Settings; };

template <typename Stage>
struct SwitchedOn
{
    // A stage without a specialisation below gets its plain defaults. In the typed loop that
    // applies to FeedbackGate, MultiSlopeFilter and PhaseVocoderPitchShifter, so both of their
    // tests there run with equal settings.
    static typename DefaultSettings<Stage>::type make() { return {}; }
};

template <> struct SwitchedOn<AnalogStage>
{
    static AnalogStage::Settings make()
    {
        AnalogStage::Settings s;
        s.profile = 1.0f;
        s.bumpDb = 4.0f;
        s.xfmrDb = 2.0f;
        s.lpfHz = 9000.0f;
        s.noiseDb = -60.0f;
        return s;
    }
};

template <> struct SwitchedOn<ChannelStrip>
{
    static ChannelStrip::Settings make()
    {
        ChannelStrip::Settings s;
        s.gateThresholdDb = -20.0f;
        s.gateRangeDb = 40.0f;
        s.expander = 1.0f;
        s.eqGainDb = { 6.0f, -4.0f, 3.0f, -6.0f };
        s.deEssAmountDb = -30.0f;
        s.deEssFreqHz = 4000.0f;
        return s;
    }
};

template <> struct SwitchedOn<EpoxyCompressor>
{
    static EpoxyCompressor::Settings make()
    {
        EpoxyCompressor::Settings s;
        s.thresholdDb = -30.0f;
        s.makeupDb = 6.0f;
        s.attackMs = 1.0f;
        s.linkMode = EpoxyCompressor::LinkMode::groupLink;
        s.sidechainMode = EpoxyCompressor::SidechainMode::off;
        // The first two entries share a number and the third differs, so groupLink is neither one
        // group for everything nor one group per channel. Those two extremes are the linkAll and
        // multiMono cases of the table.
        s.groups = { 1, 1, 0 };
        s.numSamples = 1;   // the generic call renders one sample
        return s;
    }
};

template <> struct SwitchedOn<ChorusLfo>
{
    static ChorusLfo::Settings make()
    {
        ChorusLfo::Settings s;
        s.mixPc = 60.0;
        s.rate = 0.9;
        s.spreadPc = 70.0;
        // One channel, to agree with the generic call, where every int argument is 1. ChorusRig
        // raises it to kChannels after taking these settings.
        s.numChannels = 1;
        return s;
    }
};

template <> struct SwitchedOn<TremoloLfo>
{
    static TremoloLfo::Settings make()
    {
        TremoloLfo::Settings s;
        s.mixPc = 80.0;
        s.spreadPc = 40.0;
        s.floorPc = 10.0;
        s.rate = 1.0;   // 20 Hz: the phase wraps often
        s.numChannels = 1;
        return s;
    }
};

// A template because ModLfo and VibratoLfo have separate Settings types with the same field names.
// It serves both SwitchedOn and TapOffsetRig; the rig replaces `wave` with its own choice.
template <typename Lfo>
typename Lfo::Settings tapOffsetSettings()
{
    typename Lfo::Settings s;
    s.mixPc = 90.0;
    s.spreadPc = 60.0;
    s.centreMs = 2.0;
    s.rate = 0.8;
    s.wave = 1;
    return s;
}

template <> struct SwitchedOn<ModLfo> { static ModLfo::Settings make() { return tapOffsetSettings<ModLfo>(); } };
template <> struct SwitchedOn<VibratoLfo> { static VibratoLfo::Settings make() { return tapOffsetSettings<VibratoLfo>(); } };
template <> struct SwitchedOn<UmbrellaLimiter> { static UmbrellaLimiter::Settings make() { return { true }; } };
template <> struct SwitchedOn<MainBypass> { static MainBypass::Settings make() { return { true }; } };
template <> struct SwitchedOn<WetKillFade> { static WetKillFade::Settings make() { return { true }; } };
template <> struct SwitchedOn<PreDelayStage> { static PreDelayStage::Settings make() { return { 300 }; } };

/** One stage behind the same few calls, so that one table covers them all. */
struct StageRig
{
    // Rigs are held and destroyed as unique_ptr<StageRig>, so the destructor must be virtual for
    // the derived rig's buffers and stage to be released.
    virtual ~StageRig() = default;
    virtual void reset() = 0;
    /** Renders samples [start, start + n) of `io` in place as one block. */
    virtual void render (Signal& io, int start, int n) = 0;
};

// Shifts each channel pointer so that the stage's sample 0 is io[ch][start]: with start 512,
// p[ch][0] is io[ch][512]. The pointers hold only while the channel vectors keep their size, so
// they are made anew for each block.
std::vector<float*> pointersAt (Signal& io, int start)
{
    std::vector<float*> p;
    for (auto& ch : io)
        p.push_back (ch.data() + start);
    return p;
}

struct EpoxyRig : StageRig
{
    EpoxyCompressor stage;
    EpoxyCompressor::Settings settings;
    juce::AudioBuffer<float> dry { kChannels, kMaxBlock };

    // The three Epoxy cases of the table differ in the link mode alone; everything else comes from
    // the shared switched-on settings.
    explicit EpoxyRig (EpoxyCompressor::LinkMode link)
    {
        settings = SwitchedOn<EpoxyCompressor>::make();
        settings.linkMode = link;
        stage.prepare (kSpec);
    }

    void reset() override { stage.reset(); }

    void render (Signal& io, int start, int n) override
    {
        // The shared settings carry a length of 1 for the generic call. Here it must be the real
        // block length, set before beginBlock reads it and equal to the `n` given to process.
        settings.numSamples = n;
        stage.beginBlock (settings);
        auto p = pointersAt (io, start);
        stage.process (p.data(), (int) p.size(), n, nullptr, 0, dry, nullptr, nullptr);
    }
};

struct UmbrellaRig : StageRig
{
    UmbrellaLimiter stage;

    UmbrellaRig() { stage.prepare (kSpec); }

    void reset() override { stage.reset(); }

    void render (Signal& io, int start, int n) override
    {
        stage.beginBlock ({ true });
        auto p = pointersAt (io, start);
        stage.process (p.data(), (int) p.size(), n);
    }
};

struct MainBypassRig : StageRig
{
    MainBypass stage;
    Signal raw = Signal ((size_t) kChannels, std::vector<float> ((size_t) kMaxBlock));

    MainBypassRig() { stage.prepare (kSpec); }

    void reset() override { stage.reset(); }

    void render (Signal& io, int start, int n) override
    {
        // The raw input: the signal inverted and halved, so that the crossfade shows.
        std::vector<const float*> r;
        // The copy has to be finished before process runs, because process writes its result over
        // `io`. `raw` is indexed from 0 while `io` is indexed from `start`; an input of 2.0
        // becomes a raw value of -1.0.
        for (int ch = 0; ch < kChannels; ++ch)
        {
            for (int i = 0; i < n; ++i)
                raw[(size_t) ch][(size_t) i] = -0.5f * io[(size_t) ch][(size_t) (start + i)];
            r.push_back (raw[(size_t) ch].data());
        }

        stage.beginBlock ({ true });
        auto p = pointersAt (io, start);
        stage.process (p.data(), r.data(), kChannels, n);
    }
};

struct WetKillRig : StageRig
{
    WetKillFade stage;

    WetKillRig() { stage.prepare (kSpec); }

    void reset() override { stage.reset(); }

    void render (Signal& io, int start, int n) override
    {
        // At 48 kHz 5 ms are 240 samples, so with cuts of 1, 7 or 64 this call comes many times
        // during the fade. Repeating the same setting must let a running fade carry on, otherwise
        // the block cutting would change the output.
        stage.beginBlock ({ true });   // fades out over the first 5 ms, then holds silence

        for (int i = start; i < start + n; ++i)
        {
            // One step per sample frame, outside the channel loop, so that all channels are
            // multiplied by the same level and the fade's length does not depend on the channel
            // count.
            stage.process();
            for (auto& ch : io)
                ch[(size_t) i] *= stage.getWetLevel();
        }
    }
};

struct PreDelayRig : StageRig
{
    PreDelayStage stage { testing_support::secondsFor (4096, kFs) };

    PreDelayRig() { stage.prepare (kSpec); }

    void reset() override { stage.reset(); }

    void render (Signal& io, int start, int n) override
    {
        stage.beginBlock ({ 300 });

        for (int i = start; i < start + n; ++i)
        {
            // All channels of a frame are processed before the single endSample call that closes
            // it. Moving that call into the channel loop would close the frame three times per
            // sample.
            for (int ch = 0; ch < kChannels; ++ch)
                io[(size_t) ch][(size_t) i] = stage.process (ch, io[(size_t) ch][(size_t) i], false);
            stage.endSample();
        }
    }
};

/** The delay memory as a plain delay line: write, read 300 samples back, advance. */
struct DelayCoreRig : StageRig
{
    DelayCore core;

    DelayCoreRig() { testing_support::prepareStore (core, kChannels, 4096, kFs); }

    void reset() override { core.reset(); }

    void render (Signal& io, int start, int n) override
    {
        for (int ch = 0; ch < kChannels; ++ch)
            for (int i = start; i < start + n; ++i)
            {
                // The write position belongs to the channel, which is why a whole channel can be
                // rendered before the next one starts. It is fetched once per sample so that the
                // read and the write refer to the same place.
                const int w = core.getWritePos (ch);
                // The input is saved first because the delayed sample overwrites it in `io`. The
                // read comes before the write at `w`, and advance comes last, once both are done
                // with that position.
                const float x = io[(size_t) ch][(size_t) i];
                io[(size_t) ch][(size_t) i] = core.readBack (ch, w, 300);
                core.write (ch, w, x);
                core.advance (ch);
            }
    }
};

struct FeedbackGateRig : StageRig
{
    FeedbackGate stage;
    FeedbackGate::Settings settings;

    FeedbackGateRig()
    {
        stage.prepare (kSpec);
        stage.mapChannels (juce::AudioChannelSet::createLCR().getChannelTypes(), kChannels);
        settings.mode = (float) FeedbackGate::custom;
        settings.gateCount = 2.0f;   // three positions
        settings.retrace = 1.0f;
        settings.glidePercent = 40.0f;
        // Three different group numbers, so the three channels do not share a group.
        settings.groups = { 1.0f, 2.0f, 3.0f };
    }

    void reset() override { stage.reset(); }

    void render (Signal& io, int start, int n) override
    {
        // Settings, interval and host state are handed over again for every block with unchanged
        // values. The block cutting test relies on such a repeat leaving the running pattern
        // alone: with cuts of 1 these three calls happen before every sample.
        stage.beginBlock (settings);
        stage.setInterval (97);
        stage.syncToHost (false, false, 0);

        for (int i = start; i < start + n; ++i)
        {
            // The gate moves on once per frame; value then only reads the gain for each channel,
            // which scales the input in place.
            stage.process();
            for (int ch = 0; ch < kChannels; ++ch)
                io[(size_t) ch][(size_t) i] *= stage.value (ch);
        }
    }
};

struct TremoloRig : StageRig
{
    TremoloLfo stage;
    TremoloLfo::Settings settings;

    TremoloRig()
    {
        stage.prepare (kSpec);
        settings = SwitchedOn<TremoloLfo>::make();
        // The shared settings say one channel for the generic call. The rig asks process for
        // kChannels, so the two counts are made equal here.
        settings.numChannels = kChannels;
    }

    void reset() override { stage.reset(); }

    void render (Signal& io, int start, int n) override
    {
        stage.beginBlock (settings);

        for (int i = start; i < start + n; ++i)
        {
            // The oscillator advances once per frame, before any channel reads it. Inside the
            // channel loop it would run three times too fast.
            stage.advance();
            for (int ch = 0; ch < kChannels; ++ch)
                io[(size_t) ch][(size_t) i] *= stage.process (ch, kChannels);
        }
    }
};

struct ChorusRig : StageRig
{
    // 2400 samples are 50 ms at 48 kHz.
    static constexpr int kRing = 2400;
    ChorusLfo stage;
    ChorusLfo::Settings settings;
    Signal rings = Signal ((size_t) kChannels, std::vector<float> ((size_t) kRing, 0.0f));
    // The rig sets these only to 0, at construction and in reset. During a render process moves
    // them on, which is why each channel needs its own: a shared one would move three times per
    // frame.
    std::vector<int> writePositions = std::vector<int> ((size_t) kChannels, 0);

    ChorusRig()
    {
        stage.prepare (kSpec);
        settings = SwitchedOn<ChorusLfo>::make();
        settings.numChannels = kChannels;
    }

    // The rings are the caller's: the render empties them with the stage, as here.
    void reset() override
    {
        stage.reset();
        for (auto& ring : rings)
            std::fill (ring.begin(), ring.end(), 0.0f);
        std::fill (writePositions.begin(), writePositions.end(), 0);
    }

    void render (Signal& io, int start, int n) override
    {
        stage.beginBlock (settings);

        for (int i = start; i < start + n; ++i)
        {
            stage.advance();
            for (int ch = 0; ch < kChannels; ++ch)
            {
                // A reference into `io`: process receives the sample's value and its result is
                // then stored in the same slot.
                auto& x = io[(size_t) ch][(size_t) i];
                x = stage.process (rings[(size_t) ch].data(), kRing, writePositions[(size_t) ch], x, stage.oscillator (ch, kChannels, 0));
            }
        }
    }
};

/** MOD and VIB on the delay path: per sample the oscillator moves on and each channel's tap
    read moves by its offset plus the centre, written over the signal. */
template <typename Lfo>
struct TapOffsetRig : StageRig
{
    Lfo stage;
    typename Lfo::Settings settings;

    explicit TapOffsetRig (int wave)
    {
        stage.prepare (kSpec);
        // Only ModLfo is given a starting depth. With `if constexpr` the call is not instantiated
        // for VibratoLfo, which therefore does not need such a method.
        if constexpr (std::is_same_v<Lfo, ModLfo>)
            stage.startDepthAt (20.0);   // the depth glides from 20 % to the block's 90 %

        // The shared settings choose wave 1, so the constructor's choice has to be written after
        // them, not before.
        settings = tapOffsetSettings<Lfo>();
        settings.wave = wave;
    }

    void reset() override { stage.reset(); }

    void render (Signal& io, int start, int n) override
    {
        stage.beginBlock (settings);

        for (int i = start; i < start + n; ++i)
        {
            stage.advance();
            // A plain assignment, not a product: the input never reaches the stage. That is why
            // the table leaves these cases out of the silence and broken input tests and only
            // compares block cuttings.
            for (int ch = 0; ch < kChannels; ++ch)
                io[(size_t) ch][(size_t) i] = (float) (stage.tapOffset (ch, kChannels) + stage.centreSamples());
        }
    }
};

struct ChannelStripRig : StageRig
{
    ChannelStrip stage;
    ChannelStrip::Settings settings;

    ChannelStripRig()
    {
        stage.prepare (kSpec);
        settings = SwitchedOn<ChannelStrip>::make();
    }

    void reset() override { stage.reset(); }

    void render (Signal& io, int start, int n) override
    {
        stage.beginBlock (settings);

        // As the render runs it: one linked detector over the channels, then every channel.
        for (int i = start; i < start + n; ++i)
        {
            // The stage works on one frame at a time, with one sample per channel side by side, so
            // each frame is gathered from `io` here and scattered back after process.
            float column[kChannels];
            float detector = 0.0f;
            for (int ch = 0; ch < kChannels; ++ch)
            {
                column[ch] = io[(size_t) ch][(size_t) i];
                // The detector is the largest magnitude in the frame: -0.8, 0.3 and 0.5 give 0.8.
                // A NaN sample leaves the running maximum as it was, because std::max returns its
                // first argument when the comparison is false; an infinite sample does get
                // through.
                detector = std::max (detector, std::abs (column[ch]));
            }

            // gateStep is evaluated once per frame as an argument, before process runs, so every
            // channel gets the same gate gain.
            stage.process (column, kChannels, stage.gateStep (detector));

            for (int ch = 0; ch < kChannels; ++ch)
                io[(size_t) ch][(size_t) i] = column[ch];
        }

        // Closes the beginBlock above after the last frame, so each block is a complete begin,
        // process, end sequence however short it is.
        stage.endBlock();
    }
};

struct AnalogRig : StageRig
{
    AnalogStage stage;
    AnalogStage::Settings settings;

    AnalogRig()
    {
        stage.prepare (kSpec);
        settings = SwitchedOn<AnalogStage>::make();
    }

    void reset() override { stage.reset(); }

    void render (Signal& io, int start, int n) override
    {
        stage.beginBlock (settings);

        // Each channel is rendered to the end of the block before the next one starts; the stage
        // tells them apart by the channel index. The last argument is the gate gain, held open at
        // 1.
        for (int ch = 0; ch < kChannels; ++ch)
            for (int i = start; i < start + n; ++i)
                io[(size_t) ch][(size_t) i] = stage.process (ch, io[(size_t) ch][(size_t) i], 1.0f);
    }
};

/** One filter per channel; `lanes` runs them side by side as the output stage does. */
struct FilterRig : StageRig
{
    std::array<MultiSlopeFilter, kChannels> filters;
    MultiSlopeFilter::Settings settings;
    bool lanes;

    FilterRig (bool highPass, int slopeIndex, bool sideBySide) : lanes (sideBySide)
    {
        settings.sampleRate = kFs;
        // 0.49 times 48000 is 23520 Hz, just under half the sample rate. Both requested
        // frequencies, 300 Hz and 3000 Hz, lie far below it.
        settings.upperLimitHz = 0.49f * (float) kFs;
        settings.requestedHz = highPass ? 300.0f : 3000.0f;
        settings.slopeIndex = slopeIndex;
        settings.highPass = highPass;

        for (auto& f : filters)
            f.prepare (kSpec);
    }

    void reset() override
    {
        for (auto& f : filters)
            f.reset();
    }

    void render (Signal& io, int start, int n) override
    {
        // The filters are redesigned at every block with the same settings. This must not disturb
        // the filters' memory, or cutting the signal into single samples would give another result
        // than blocks of 512.
        for (auto& f : filters)
            f.redesign (settings);

        auto p = pointersAt (io, start);

        // The static call takes all filters and channel pointers at once; the other branch runs
        // one filter sample by sample. In the table the high-pass case uses the first route and
        // both low-pass cases the second, so both are covered, though never compared with each
        // other.
        if (lanes)
            MultiSlopeFilter::process (filters.data(), p.data(), kChannels, n);
        else
            for (int ch = 0; ch < kChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    p[(size_t) ch][i] = filters[(size_t) ch].processSample (p[(size_t) ch][i]);
    }
};

/** The channel stage's grain shifter: each channel writes its own ring and reads it a window back. */
struct GrainRig : StageRig
{
    // 4800 samples are 100 ms at 48 kHz.
    static constexpr int kRing = 4800;
    std::array<GrainPitchState, kChannels> states;
    Signal rings = Signal ((size_t) kChannels, std::vector<float> ((size_t) kRing, 0.0f));
    int writePos = 0;

    // There is no prepare step for the grain states, so the constructor runs the reset to give
    // them their window and seeds before the first render.
    GrainRig() { reset(); }

    void reset() override
    {
        for (int ch = 0; ch < kChannels; ++ch)
        {
            // channelSeeds fills both seeds from the channel number alone. Every reset and every
            // new rig therefore starts from the same seeds, which the block cutting test needs in
            // order to compare separate rigs sample for sample.
            uint32_t seedA, seedB;
            GrainPitchShifter::channelSeeds (ch, seedA, seedB);
            states[(size_t) ch].reset (GrainPitchShifter::restWindowSamples (kFs), seedA, seedB);
            std::fill (rings[(size_t) ch].begin(), rings[(size_t) ch].end(), 0.0f);
        }
        writePos = 0;
    }

    void render (Signal& io, int start, int n) override
    {
        for (auto& state : states)
            GrainPitchShifter::beginBlock (state, 1.5, GrainPitchShifter::noDelayLimit, kFs);

        for (int i = start; i < start + n; ++i)
        {
            for (int ch = 0; ch < kChannels; ++ch)
            {
                auto& state = states[(size_t) ch];
                // The current input goes into the ring before the read, then the output replaces
                // it in `io`. The read position can be negative: at writePos 0 it is minus the
                // window. It is passed on unwrapped, together with the ring length.
                rings[(size_t) ch][(size_t) writePos] = io[(size_t) ch][(size_t) i];
                io[(size_t) ch][(size_t) i] = GrainPitchShifter::step (rings[(size_t) ch].data(), kRing,
                                                                      (double) (writePos - state.blockValues().window), state);
            }
            // One write position serves all rings, so it moves only after every channel has
            // written its sample. It runs from 4799 back to 0.
            writePos = (writePos + 1) % kRing;
        }
    }
};

/** The phase vocoder: one shifter and one transform for every channel's state, as in a bank. */
struct VocoderRig : StageRig
{
    PhaseVocoderPitchShifter shifter;
    // The transform must have the order the states are built for, hence the constant from the
    // state class. One is enough because the channels are processed one after another.
    RealFft fft { PhaseVocoderPitchState::fftOrder };
    std::vector<std::unique_ptr<PhaseVocoderPitchState>> states;
    bool hiQ;

    explicit VocoderRig (bool highQuality) : hiQ (highQuality)
    {
        shifter.prepare (kSpec);
        for (int ch = 0; ch < kChannels; ++ch)
        {
            states.push_back (std::make_unique<PhaseVocoderPitchState>());
            // Each channel's state is prepared with a different value: 0, 97 and 194.
            states.back()->prepare (97 * ch);
        }
    }

    void reset() override
    {
        shifter.reset();
        for (auto& state : states)
            state->reset();
    }

    void render (Signal& io, int start, int n) override
    {
        shifter.beginBlock ({ kFs });

        for (int i = start; i < start + n; ++i)
            for (int ch = 0; ch < kChannels; ++ch)
                io[(size_t) ch][(size_t) i] = shifter.process (fft, *states[(size_t) ch], io[(size_t) ch][(size_t) i], 0.75, hiQ);
    }
};

struct StageCase
{
    // Becomes the last part of the test name through stageName, so it must be unique in the table
    // and contain only characters GoogleTest accepts there, such as letters and digits.
    const char* name;
    // A factory rather than a rig, so that each test, and each cutting within a test, starts from
    // a newly built stage with nothing left over from an earlier run.
    std::function<std::unique_ptr<StageRig>()> make;
    bool silentAfterReset = true;        // false: what it gives is not audio
    // false: the stage keeps what it is given, and the render zeroes every non-finite input
    // sample at the block's start (and clears a broken output filter after its block).
    bool finiteAfterBrokenInput = true;
};

// The two flags follow the factory by position: silentAfterReset, then finiteAfterBrokenInput.
// Leaving them out means true for both, so a new entry joins all three tests by default; `true,
// false` skips only the broken input test, and `false, false` leaves just the block cutting.
const StageCase kStages[] = {
    { "EpoxyLinkAll",   [] { return std::make_unique<EpoxyRig> (EpoxyCompressor::LinkMode::linkAll); } },
    { "EpoxyGroups",    [] { return std::make_unique<EpoxyRig> (EpoxyCompressor::LinkMode::groupLink); } },
    { "EpoxyMultiMono", [] { return std::make_unique<EpoxyRig> (EpoxyCompressor::LinkMode::multiMono); } },
    { "Umbrella",       [] { return std::make_unique<UmbrellaRig>(); } },
    { "MainBypass",     [] { return std::make_unique<MainBypassRig>(); } },
    { "WetKillFade",    [] { return std::make_unique<WetKillRig>(); } },
    { "PreDelay",       [] { return std::make_unique<PreDelayRig>(); }, true, false },
    { "DelayCore",      [] { return std::make_unique<DelayCoreRig>(); } },
    { "FeedbackGate",   [] { return std::make_unique<FeedbackGateRig>(); } },
    { "Tremolo",        [] { return std::make_unique<TremoloRig>(); } },
    { "Chorus",         [] { return std::make_unique<ChorusRig>(); }, true, false },
    // Tap offsets are modulation values, not audio: only the block cutting applies.
    { "ModSine",        [] { return std::make_unique<TapOffsetRig<ModLfo>> (0); }, false, false },
    { "ModTriangle",    [] { return std::make_unique<TapOffsetRig<ModLfo>> (1); }, false, false },
    { "VibratoSine",    [] { return std::make_unique<TapOffsetRig<VibratoLfo>> (0); }, false, false },
    { "ChannelStrip",   [] { return std::make_unique<ChannelStripRig>(); }, true, false },
    { "Analog",         [] { return std::make_unique<AnalogRig>(); }, true, false },
    { "HighPassLanes",  [] { return std::make_unique<FilterRig> (true, 4, true); }, true, false },
    { "LowPassOnePole", [] { return std::make_unique<FilterRig> (false, 0, false); }, true, false },
    { "LowPass",        [] { return std::make_unique<FilterRig> (false, 2, false); }, true, false },
    { "GrainShifter",   [] { return std::make_unique<GrainRig>(); }, true, false },
    { "VocoderMidQ",    [] { return std::make_unique<VocoderRig> (false); } },
    { "VocoderHiQ",     [] { return std::make_unique<VocoderRig> (true); } },
};

/** Loud noise with bursts over the ceiling and the threshold, different per channel. */
Signal loudSignal (int length, uint32_t seed = 7)
{
    Signal s ((size_t) kChannels, std::vector<float> ((size_t) length));
    testing_support::LcgNoise noise (seed);
    // Runs of 700 samples alternate between the factors 2.5 and 0.1, multiplied by the channel
    // number plus one: in channel 2 the noise is scaled by 7.5 at sample 0 and by 0.3 at sample
    // 700. One generator fills the channels in turn, so each holds different noise, and the fixed
    // seed makes every call repeat it.
    for (int ch = 0; ch < kChannels; ++ch)
        for (int n = 0; n < length; ++n)
            s[(size_t) ch][(size_t) n] = ((n / 700) % 2 == 0 ? 2.5f : 0.1f) * noise.nextCentred() * (float) (ch + 1);
    return s;
}

// Walks through `cuts` again and again until the signal is used up, shortening the last block to
// fit: 6000 samples cut by 512 are eleven full blocks and one of 368. The list must not be empty,
// and at least one entry must be positive for the loop to end.
void renderInBlocks (StageRig& rig, Signal& io, const std::vector<int>& cuts)
{
    const int total = (int) io[0].size();
    size_t next = 0;

    for (int start = 0; start < total;)
    {
        const int n = std::min (cuts[next++ % cuts.size()], total - start);
        rig.render (io, start, n);
        start += n;
    }
}

// The derived classes add nothing. GoogleTest ties a value list to a fixture class, so three
// fixtures let the same table be instantiated three times with different filters.
class EveryStage : public ::testing::TestWithParam<StageCase> {};
class SilentStage : public EveryStage {};
class GuardedStage : public EveryStage {};

// Returns copies of the matching cases in table order. `keep` is asked once per case.
template <typename Keep>
std::vector<StageCase> stagesWhere (Keep&& keep)
{
    std::vector<StageCase> kept;
    for (const auto& c : kStages)
        if (keep (c))
            kept.push_back (c);
    return kept;
}
} // namespace

TEST_P (SilentStage, SilenceAfterReset)
{
    auto rig = GetParam().make();
    auto loud = loudSignal (4096);
    renderInBlocks (*rig, loud, { 512 });

    rig->reset();
    // Holds the input and then the output, since the rigs render in place. With 4096 samples it is
    // as long as the loud signal before it, eight blocks of 512.
    Signal silence ((size_t) kChannels, std::vector<float> (4096, 0.0f));
    renderInBlocks (*rig, silence, { 512 });

    // The comparison is exact: a decaying remainder, however small, fails, and so does a NaN. A
    // negative zero passes because it equals 0.0f.
    for (const auto& ch : silence)
        for (float x : ch)
            ASSERT_EQ (x, 0.0f);
}

TEST_P (GuardedStage, NonFiniteInputLeavesTheStageFinite)
{
    auto rig = GetParam().make();
    auto io = loudSignal (8192);
    const float broken[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() };

    // Broken samples early in the second block; everything after them is finite input.
    for (int ch = 0; ch < kChannels; ++ch)
        for (int i = 0; i < 3; ++i)
            io[(size_t) ch][(size_t) (600 + 37 * i + ch)] = broken[i];

    renderInBlocks (*rig, io, { 512 });

    // Checking starts at 700, inside the same block (512 to 1023) that held the broken samples.
    // The stage has to recover within that block rather than at the next beginBlock.
    for (int ch = 0; ch < kChannels; ++ch)
        for (size_t n = 700; n < io[(size_t) ch].size(); ++n)
            ASSERT_TRUE (std::isfinite (io[(size_t) ch][n])) << "channel " << ch << " sample " << n;
}

TEST_P (EveryStage, TheSameOutputForAnyBlockCutting)
{
    const auto input = loudSignal (6000);
    auto whole = input;
    {
        // The reference run gets a scope of its own, so its rig is gone before the cut runs start
        // and only the samples in `whole` remain.
        auto rig = GetParam().make();
        renderInBlocks (*rig, whole, { 512 });
    }

    // Single samples, a length that does not divide 512, one that does, and a mixed list whose
    // lengths add up to 859, so its pattern shifts against the 512 grid of the reference.
    const std::vector<std::vector<int>> cuttings = { { 1 }, { 7 }, { 64 }, { 1, 300, 2, 511, 45 } };

    for (const auto& cuts : cuttings)
    {
        auto cut = input;
        auto rig = GetParam().make();
        renderInBlocks (*rig, cut, cuts);

        // Compared without a tolerance, so block boundaries may not alter even the rounding. A NaN
        // in both runs would also fail, because NaN is not equal to itself.
        for (int ch = 0; ch < kChannels; ++ch)
            for (size_t n = 0; n < cut[(size_t) ch].size(); ++n)
                ASSERT_EQ (cut[(size_t) ch][n], whole[(size_t) ch][n]) << "cut " << cuts[0] << " channel " << ch << " sample " << n;
    }
}

namespace
{
std::string stageName (const ::testing::TestParamInfo<StageCase>& stage)
{
    return stage.param.name;
}
} // namespace

INSTANTIATE_TEST_SUITE_P (Stages, EveryStage, ::testing::ValuesIn (kStages), stageName);
INSTANTIATE_TEST_SUITE_P (Stages, SilentStage,
                          ::testing::ValuesIn (stagesWhere ([] (const StageCase& c) { return c.silentAfterReset; })), stageName);
INSTANTIATE_TEST_SUITE_P (Stages, GuardedStage,
                          ::testing::ValuesIn (stagesWhere ([] (const StageCase& c) { return c.finiteAfterBrokenInput; })), stageName);

// ---------------------------------------------------------------------------------------------
// Every stage type through one loop: the lifecycle alone, with each stage's default Settings and
// its process called with arguments made from its own signature (no per-stage rig).
namespace
{
namespace generic
{
// The typed loop calls process 512 times between two beginBlock calls. Since a sample count
// argument is 1, each call handles one sample, and a block here is a run of calls rather than one
// long call.
constexpr int kCallsPerBlock = kMaxBlock;
constexpr int kBlocks = 4;

/** process's argument and return types, read from its pointer (member or static). */
template <typename F> struct Signature;
// Only the plain member and the static form define Return and Args; the const and noexcept forms
// inherit them. The pointer comes from `&Stage::process`, which must therefore name a single
// function: an overloaded process could not be deduced.
template <typename C, typename R, typename... A> struct Signature<R (C::*) (A...)> { using Return = R; using Args = std::tuple<A...>; };
template <typename C, typename R, typename... A> struct Signature<R (C::*) (A...) noexcept> : Signature<R (C::*) (A...)> {};
template <typename C, typename R, typename... A> struct Signature<R (C::*) (A...) const> : Signature<R (C::*) (A...)> {};
template <typename C, typename R, typename... A> struct Signature<R (C::*) (A...) const noexcept> : Signature<R (C::*) (A...)> {};
template <typename R, typename... A> struct Signature<R (*) (A...)> { using Return = R; using Args = std::tuple<A...>; };
template <typename R, typename... A> struct Signature<R (*) (A...) noexcept> : Signature<R (*) (A...)> {};

// Detects by substitution whether `prepare (const StageSpec&)` can be called. If the expression is
// ill-formed the specialisation drops out and the answer is false. Resets below works the same way
// for reset.
template <typename T, typename = void> struct PreparesWithSpec : std::false_type {};
template <typename T>
struct PreparesWithSpec<T, std::void_t<decltype (std::declval<T&>().prepare (std::declval<const StageSpec&>()))>> : std::true_type {};

template <typename T, typename = void> struct Resets : std::false_type {};
template <typename T>
struct Resets<T, std::void_t<decltype (std::declval<T&>().reset())>> : std::true_type {};

/** A caller-owned object a stage works on, made the way the render makes it. */
template <typename T>
std::unique_ptr<T> makeObject (const StageSpec& spec)
{
    // A transform needs its order and an audio buffer its size; other types only need a default
    // constructor. JUCE does not clear a newly sized AudioBuffer, so the bench's reset after
    // prepare is what makes its contents zero.
    std::unique_ptr<T> object;
    if constexpr (std::is_same_v<T, RealFft>)
        object = std::make_unique<RealFft> (PhaseVocoderPitchState::fftOrder);
    else if constexpr (std::is_same_v<T, juce::AudioBuffer<float>>)
        object = std::make_unique<T> (spec.numChannels, spec.maximumBlockSize);
    else
        object = std::make_unique<T>();

    if constexpr (PreparesWithSpec<T>::value)
        object->prepare (spec);
    return object;
}

template <typename T>
void resetObject (T& object)
{
    // A buffer is cleared because it has no reset method. An object with neither is left as it is.
    if constexpr (std::is_same_v<T, juce::AudioBuffer<float>>)
        object.clear();
    else if constexpr (Resets<T>::value)
        object.reset();
}

/** One argument of a process call. Signal arguments (a sample, a sample buffer, channel
    buffers) are filled with the block's input before every call and read back after it; ints
    are 1 (one channel, one sample, channel 1), other numbers 0 and flags false. */
template <typename A, typename = void> struct Arg
{
    // The condition depends on A, so it fails only when a process signature really uses an
    // unsupported type. A stage with a new kind of parameter then stops the build until an Arg is
    // written for it.
    static_assert (sizeof (A) == 0, "no generic argument for this process parameter type");
};

template <> struct Arg<int>
{
    explicit Arg (const StageSpec&) {}
    static constexpr bool isSignal = false;
    void fill (float) {}
    void reset() {}
    // The same 1 has to work as a count and as an index. As an index it names the second of the
    // three prepared channels; as a count it matches the single channel and sample in the
    // switched-on settings.
    int get() { return 1; }
    template <typename Out> void collect (Out&) const {}
};

template <> struct Arg<int&>
{
    // Kept from call to call, unlike the signal arguments, and set back only by reset.
    int position = 0;   // a write position the stage moves on
    explicit Arg (const StageSpec&) {}
    static constexpr bool isSignal = false;
    void fill (float) {}
    void reset() { position = 0; }
    int& get() { return position; }
    template <typename Out> void collect (Out&) const {}
};

template <typename N>
struct Arg<N, std::enable_if_t<std::is_same_v<N, double> || std::is_same_v<N, bool>>>
{
    explicit Arg (const StageSpec&) {}
    static constexpr bool isSignal = false;
    void fill (float) {}
    void reset() {}
    N get() { return N {}; }
    template <typename Out> void collect (Out&) const {}
};

template <> struct Arg<float>
{
    float value = 0.0f;
    explicit Arg (const StageSpec&) {}
    static constexpr bool isSignal = true;
    void fill (float x) { value = x; }
    void reset() { value = 0.0f; }
    float get() { return value; }
    // Nothing to collect: the sample is passed by value, so the stage can answer only through its
    // return value.
    template <typename Out> void collect (Out&) const {}
};

/** A sample buffer: a ring or one sample per channel. */
template <typename P>
struct Arg<P*, std::enable_if_t<std::is_same_v<std::remove_const_t<P>, float>>>
{
    // Sized channels times block length, 3 x 512 = 1536 values, so it is large enough as a ring or
    // as one sample per channel. fill rewrites all of it and collect appends all of it on each
    // call, so four blocks (2048 calls) put over three million values into the output.
    std::vector<float> samples;
    explicit Arg (const StageSpec& spec) : samples ((size_t) (spec.numChannels * spec.maximumBlockSize), 0.0f) {}
    static constexpr bool isSignal = true;
    void fill (float x) { std::fill (samples.begin(), samples.end(), x); }
    void reset() { fill (0.0f); }
    P* get() { return samples.data(); }
    template <typename Out> void collect (Out& out) const { out.insert (out.end(), samples.begin(), samples.end()); }
};

/** Channel buffers: every channel the stage is prepared for, a block long. */
template <typename P>
struct Arg<P, std::enable_if_t<std::is_pointer_v<P> && std::is_pointer_v<std::remove_pointer_t<P>>
                               && std::is_same_v<std::remove_cv_t<std::remove_pointer_t<std::remove_cv_t<std::remove_pointer_t<P>>>>, float>>>
{
    using Sample = std::remove_pointer_t<std::remove_cv_t<std::remove_pointer_t<P>>>;
    Signal channels;
    // These point into `channels`, so the two must travel together. Moving the holder into the
    // argument tuple keeps the vectors' storage and thus the pointers; a copy would still point at
    // the source's samples.
    std::vector<Sample*> pointers;
    explicit Arg (const StageSpec& spec)
        : channels ((size_t) spec.numChannels, std::vector<float> ((size_t) spec.maximumBlockSize, 0.0f))
    {
        for (auto& ch : channels)
            pointers.push_back (ch.data());
    }
    static constexpr bool isSignal = true;
    void fill (float x)
    {
        for (auto& ch : channels)
            std::fill (ch.begin(), ch.end(), x);
    }
    void reset() { fill (0.0f); }
    P get() { return pointers.data(); }
    template <typename Out> void collect (Out& out) const
    {
        for (const auto& ch : channels)
            out.insert (out.end(), ch.begin(), ch.end());
    }
};

/** Caller-owned objects: one per channel for a pointer, one for a reference. The render resets
    them with the stage, so they are reset with it here. */
template <typename T>
struct Arg<T*, std::enable_if_t<std::is_class_v<T>>>
{
    // An array made with new[] needs only a default constructor, so T may be a type that can be
    // neither copied nor moved. Moving the holder passes on the pointer and leaves the objects
    // where they are.
    std::unique_ptr<T[]> array;
    int count = 0;
    explicit Arg (const StageSpec& spec) : array (new T[(size_t) spec.numChannels]), count (spec.numChannels)
    {
        if constexpr (PreparesWithSpec<T>::value)
            for (int ch = 0; ch < count; ++ch)
                array[(size_t) ch].prepare (spec);
    }
    static constexpr bool isSignal = false;
    void fill (float) {}
    void reset()
    {
        for (int ch = 0; ch < count; ++ch)
            resetObject (array[(size_t) ch]);
    }
    T* get() { return array.get(); }
    template <typename Out> void collect (Out&) const {}
};

template <typename T>
struct Arg<T&, std::enable_if_t<std::is_class_v<T>>>
{
    std::unique_ptr<T> object;
    explicit Arg (const StageSpec& spec) : object (makeObject<T> (spec)) {}
    static constexpr bool isSignal = false;
    void fill (float) {}
    void reset() { resetObject (*object); }
    T& get() { return *object; }
    template <typename Out> void collect (Out&) const {}
};

/** A plain float that is a gain rather than the signal: it is held at 1 (open), so that what
    the stage keeps between samples reaches its output. */
template <typename Stage> struct GainArgument { static constexpr int index = -1; };
// The index counts process's parameters from 0, so it must follow any change in their order.
// Without it the gain would be filled with the input, and during silence a gain of 0 could mute
// leftover state that the reset test is meant to find.
template <> struct GainArgument<AnalogStage> { static constexpr int index = 2; };    // gateGainOfSample
template <> struct GainArgument<ChannelStrip> { static constexpr int index = 2; };   // gateGainOfSample

/** The stage and everything its process call needs. */
template <typename Stage>
struct Bench
{
    using Sig = Signature<decltype (&Stage::process)>;
    using Args = typename Sig::Args;
    using Return = typename Sig::Return;

    // Turns the tuple of parameter types into a tuple with one Arg holder per parameter, in the
    // same order, so that the holders can later be expanded straight into the call.
    template <typename Tuple> struct Holders;
    template <typename... A> struct Holders<std::tuple<A...>> { using type = std::tuple<Arg<A>...>; };
    using ArgHolders = typename Holders<Args>::type;

    template <typename Tuple> struct AnySignal;
    template <typename... A> struct AnySignal<std::tuple<A...>> { static constexpr bool value = (Arg<A>::isSignal || ...); };

    /** Audio in, audio out: silence must give silence. Otherwise it gives control values. */
    static constexpr bool takesSignal = AnySignal<Args>::value;
    // When process returns anything else, including void, no return value is recorded and the
    // results come only from the buffers that collect reads.
    static constexpr bool returnsNumber = std::is_same_v<Return, float> || std::is_same_v<Return, double>;

    std::unique_ptr<Stage> stage;
    std::unique_ptr<ArgHolders> args;

    void prepare (const StageSpec& spec)
    {
        // The stage is built once and kept, so a second prepare acts on the object that has
        // already been used. The arguments are rebuilt each time, because their sizes follow the
        // spec.
        if (stage == nullptr)
            stage = makeStage();
        stage->prepare (spec);
        args = makeHolders (spec, std::make_index_sequence<std::tuple_size_v<Args>>());
    }

    void reset()
    {
        // The stage and its caller-owned arguments go back together. Resetting only the stage
        // would leave old samples in rings and states, and the silence check would then hear
        // those.
        stage->reset();
        std::apply ([] (auto&... a) { (a.reset(), ...); }, *args);
    }

    /** Blocks of calls with `input` in every signal argument; what came out is appended. */
    template <typename Settings>
    void render (const Settings& settings, int numBlocks, const std::function<float (int)>& input, std::vector<float>& out)
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            // A stage without a block set-up has no beginBlock to call; the branch is dropped at
            // compile time and its NoSettings object goes unused.
            if constexpr (StageLifecycle::HasBlockSetUp<Stage>::value)
                stage->beginBlock (settings);

            for (int i = 0; i < kCallsPerBlock; ++i)
            {
                // The sample number runs on across the blocks of one render but starts at 0 again
                // with the next render, so a caller continuing a signal must add the offset
                // itself.
                const float x = input (b * kCallsPerBlock + i);
                // All signal arguments are refilled before every call. Stages write in place, so
                // otherwise the previous output would be fed back as the next input.
                fillArgs (x, std::make_index_sequence<std::tuple_size_v<Args>>());
                callProcess (out);
                std::apply ([&out] (const auto&... a) { (a.collect (out), ...); }, *args);
            }
        }
    }

private:
    // Default construction suits every stage in the list but PreDelayStage, which has its own
    // specialisation further down.
    static std::unique_ptr<Stage> makeStage() { return std::make_unique<Stage>(); }

    template <size_t... I>
    void fillArgs ([[maybe_unused]] float x, std::index_sequence<I...>)
    {
        (std::get<I> (*args).fill ((int) I == GainArgument<Stage>::index ? 1.0f : x), ...);
    }

    // Builds every holder from the same spec and moves it into the tuple. The index sequence
    // supplies one holder type per parameter.
    template <size_t... I>
    static std::unique_ptr<ArgHolders> makeHolders (const StageSpec& spec, std::index_sequence<I...>)
    {
        return std::make_unique<ArgHolders> (std::tuple_element_t<I, ArgHolders> (spec)...);
    }

    void callProcess (std::vector<float>& out)
    {
        // Expands the holders into the argument list of process. A member function is called on
        // the bench's stage, while a static one gets no stage and works only on the objects in its
        // arguments.
        std::apply ([&] (auto&... a) {
            if constexpr (std::is_member_function_pointer_v<decltype (&Stage::process)>)
            {
                if constexpr (returnsNumber)
                    out.push_back ((float) stage->process (a.get()...));
                else
                    stage->process (a.get()...);
            }
            else
            {
                if constexpr (returnsNumber)
                    out.push_back ((float) Stage::process (a.get()...));
                else
                    Stage::process (a.get()...);
            }
        }, *args);
    }
};

float silenceInput (int) { return 0.0f; }

/** Loud noise over the ceilings with every kind of broken sample in the second block, then loud
    finite blocks: a stage that scrubs broken state at a block's start must still be reset. */
float loudThenBrokenInput (int n)
{
    static const float broken[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity() };
    // Numbers 512 to 1023 hold five multiples of 97, from 582 to 970. Each starts a run of NaN,
    // infinity and minus infinity, so 582, 583 and 584 are the first three and there are 15 broken
    // samples in all.
    if (n >= kCallsPerBlock && n < 2 * kCallsPerBlock && n % 97 < 3)
        return broken[n % 97];
    // The noise is computed from `n` alone, with no generator state, so any part of the signal can
    // be produced on its own. The unsigned product wraps by definition, and its upper 24 bits
    // divided by 2^24 give a fraction from 0 to below 1. The result lies from -1.5 to below 1.5; n
    // = 0 gives -1.5.
    const uint32_t h = (uint32_t) n * 2654435761u;
    return 3.0f * ((float) (h >> 8) / 16777216.0f - 0.5f);
}

/** Stages that keep what they are given: the render zeroes every non-finite input sample at
    the block's start (and clears a broken output filter after its block). */
template <typename Stage> struct KeepsBrokenInput : std::false_type {};
// An entry here skips only the finiteness check on the loud blocks after the broken ones. The
// stage still has to be quiet after the reset that follows.
template <> struct KeepsBrokenInput<PreDelayStage> : std::true_type {};
template <> struct KeepsBrokenInput<ChorusLfo> : std::true_type {};
template <> struct KeepsBrokenInput<ModLfo> : std::true_type {};
template <> struct KeepsBrokenInput<VibratoLfo> : std::true_type {};
template <> struct KeepsBrokenInput<ChannelStrip> : std::true_type {};
template <> struct KeepsBrokenInput<AnalogStage> : std::true_type {};
template <> struct KeepsBrokenInput<MultiSlopeFilter> : std::true_type {};

// A failed ASSERT leaves only this helper. runLifecycle goes on with its next step, so one run can
// report failures from several of the three silence checks.
template <typename Stage>
void expectQuietOutput (const std::vector<float>& out, const char* when)
{
    for (size_t n = 0; n < out.size(); ++n)
    {
        ASSERT_TRUE (std::isfinite (out[n])) << when << ", value " << n;
        // For a stage with no signal argument a nonzero output in silence is legitimate, so only
        // the finiteness check above applies to it.
        if constexpr (Bench<Stage>::takesSignal)
        {
            ASSERT_EQ (out[n], 0.0f) << when << ", value " << n;
        }
    }
}

/** The lifecycle every stage shares: fresh silence is silent, a reset after loud and broken
    input is silent again, and a second prepare at another rate works. A stage that takes no
    signal gives control values: those must stay finite. */
template <typename Stage, typename Settings>
void runLifecycle (Bench<Stage>& bench, const Settings& settings)
{
    std::vector<float> out;
    bench.prepare (kSpec);
    // Reset follows prepare each time because it also clears the holders' objects, which prepare
    // has just rebuilt.
    bench.reset();
    bench.render (settings, kBlocks, silenceInput, out);
    expectQuietOutput<Stage> (out, "silence after the first prepare");

    // Two blocks, the second with broken samples, then loud finite blocks.
    out.clear();
    bench.render (settings, 2, loudThenBrokenInput, out);
    // The output of the first two blocks is thrown away unchecked: buffers processed in place may
    // still hold the broken samples themselves.
    out.clear();
    // Each render counts from 0, so the lambda adds 1024 to continue where the previous one ended.
    // That lies past the broken range, which makes these two blocks loud but finite.
    bench.render (settings, kBlocks - 2, [] (int n) { return loudThenBrokenInput (n + 2 * kCallsPerBlock); }, out);
    if constexpr (! KeepsBrokenInput<Stage>::value)
    {
        for (size_t n = 0; n < out.size(); ++n)
            ASSERT_TRUE (std::isfinite (out[n])) << "loud input after broken input, value " << n;
    }

    bench.reset();
    out.clear();
    bench.render (settings, kBlocks, silenceInput, out);
    expectQuietOutput<Stage> (out, "silence after a reset that followed loud and broken input");

    out.clear();
    // Fills the stage with loud and broken input once more, so that the prepare that follows meets
    // a used stage rather than one just reset.
    bench.render (settings, kBlocks, loudThenBrokenInput, out);
    // Doubles the rate to 96 kHz and halves the block to 256 samples on the same stage object,
    // with no reset in between. The argument buffers are rebuilt for the new spec.
    bench.prepare ({ 2.0 * kFs, kMaxBlock / 2, kChannels });
    bench.reset();
    out.clear();
    bench.render (settings, kBlocks, silenceInput, out);
    expectQuietOutput<Stage> (out, "silence after a prepare at another rate");
}


// This specialisation has to be declared before anything instantiates makeStage for PreDelayStage,
// so it must stay above the typed tests.
template <> std::unique_ptr<PreDelayStage> Bench<PreDelayStage>::makeStage()
{
    // The length is worked out at twice kFs, the higher of the two rates the lifecycle prepares
    // the stage for.
    return std::make_unique<PreDelayStage> (testing_support::secondsFor (4096, 2.0 * kFs));
}
} // namespace generic

template <typename Stage>
class StageLifecycleLoop : public ::testing::Test {};

using LifecycleStages = ::testing::Types<AnalogStage, ChannelStrip, ChorusLfo, EpoxyCompressor, FeedbackGate, MainBypass,
                                         ModLfo, MultiSlopeFilter, PhaseVocoderPitchShifter, PreDelayStage, TremoloLfo,
                                         UmbrellaLimiter, VibratoLfo, WetKillFade>;

// Passed to TYPED_TEST_SUITE so that test names contain the stage's type; without it GoogleTest
// would number the types 0, 1, 2 and so on.
struct StageTypeName
{
    template <typename T>
    static std::string GetName (int)
    {
        return testing::internal::GetTypeName<T>();
    }
};

TYPED_TEST_SUITE (StageLifecycleLoop, LifecycleStages, StageTypeName);
} // namespace

// With defaults many stages pass audio through, so this mainly covers the bare sequence of
// prepare, reset, render and prepare again.
TYPED_TEST (StageLifecycleLoop, DefaultSettings)
{
    generic::Bench<TypeParam> bench;
    generic::runLifecycle (bench, typename DefaultSettings<TypeParam>::type {});
}

// Runs the same lifecycle with the processing active, where stages have internal memory for the
// reset to clear.
TYPED_TEST (StageLifecycleLoop, SwitchedOn)
{
    generic::Bench<TypeParam> bench;
    generic::runLifecycle (bench, SwitchedOn<TypeParam>::make());
}
} // namespace stage_lifecycle_test
