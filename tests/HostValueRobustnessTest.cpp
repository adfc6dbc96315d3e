// What a host can hand the render besides good values: NaN and infinity on any parameter (JUCE
// passes them through unclamped, from a VST3 process queue or an LV2 control port), bursts of
// absurd input, and a thread that writes matrix cells without pause. None of them may leave the
// plug-in silent or broken once they are gone.
#include "support/RenderTestSupport.h"
#include "support/Signals.h"
#include "params/ParameterIds.h"
#include <atomic>
#include <cstring>
#include <limits>
#include <thread>

namespace host_value_robustness_test
{

using namespace testing_support;

namespace
{
constexpr int kChannels = 2;
constexpr int kBlock = 32;
constexpr double kRate = 48000.0;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

/** Every stage on (switchEveryStageOn) with two pitched pads. */
std::unique_ptr<KorvaneDelayAudioProcessor> makeEverythingOn()
{
    auto p = makeRenderProcessor (kChannels, kRate, kBlock);
    switchEveryStageOn (*p);
    setPad (*p, 0, 0, 1);
    setPad (*p, 1, 1, 2);
    setPad (*p, 2, 0, 2);
    return p;
}

/** The same input for every processor that renders a step: noise, a new stretch each step. */
struct InputStream
{
    juce::Random random { 1234 };

    void fill (juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                buffer.setSample (ch, n, 0.25f * (random.nextFloat() * 2.0f - 1.0f));
    }
};

bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

bool finite (const juce::AudioBuffer<float>& x)
{
    for (int ch = 0; ch < x.getNumChannels(); ++ch)
        for (int n = 0; n < x.getNumSamples(); ++n)
            if (! std::isfinite (x.getSample (ch, n)))
                return false;
    return true;
}

double sumOfSquares (const juce::AudioBuffer<float>& x)
{
    double e = 0.0;
    for (int ch = 0; ch < x.getNumChannels(); ++ch)
        for (int n = 0; n < x.getNumSamples(); ++n)
            e += (double) x.getSample (ch, n) * x.getSample (ch, n);
    return e;
}

/** Processors that render the same input block after block. */
struct LockStep
{
    std::vector<std::unique_ptr<KorvaneDelayAudioProcessor>> processors;
    std::vector<juce::AudioBuffer<float>> outputs;
    InputStream input;
    juce::AudioBuffer<float> in { kChannels, kBlock };
    juce::MidiBuffer midi;

    explicit LockStep (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            processors.push_back (makeEverythingOn());
            outputs.emplace_back (kChannels, kBlock);
        }

        preRoll();
    }

    /** Every processor prepared again, from rest, and rolled on to the same state. */
    void restart()
    {
        for (auto& p : processors)
            p->prepareToPlay (kRate, kBlock);

        preRoll();
    }

    void preRoll()
    {
        // Past the pitch shifters' latency and the effects' fades: the sound is fully there.
        for (int b = 0; b < 48; ++b)
            step();
    }

    void step()
    {
        input.fill (in);

        for (size_t i = 0; i < processors.size(); ++i)
        {
            outputs[i].makeCopyOf (in);
            processors[i]->processBlock (outputs[i], midi);
        }
    }
};

/** A host's bad value for a parameter, as it arrives. */
enum class Arrival
{
    raw,    // written into the value the render reads (a wrapper that skips the parameter object)
    host    // JUCE's setValue with the bad normalised value, announced to the listeners
};

void writeBad (KorvaneDelayAudioProcessor& p, juce::RangedAudioParameter& param, Arrival arrival, float bad)
{
    if (arrival == Arrival::raw)
        p.apvts.getRawParameterValue (param.getParameterID())->store (bad);
    else
        param.setValueNotifyingHost (bad);
}

void putBack (KorvaneDelayAudioProcessor& p, juce::RangedAudioParameter& param, Arrival arrival, float real, float normalised)
{
    if (arrival == Arrival::raw)
        p.apvts.getRawParameterValue (param.getParameterID())->store (real);
    else
        param.setValueNotifyingHost (normalised);
}
} // namespace

//==============================================================================
TEST (HostValueRobustness, EveryParameterReadsANonFiniteValueAsItsLastGoodOne)
{
    // Processor 0 never sees a bad value; processor 1 gets NaN, +inf and -inf on one parameter
    // after another, raw and through the parameter object, each for a block, and then the value
    // put back. A value that is not finite reads as the last good one, so the two outputs stay
    // the same to the bit throughout. (Through the parameter object only a NaN on a float or a
    // switch stays NaN: JUCE rounds a choice's or an integer's NaN to a legal index, and clamps
    // infinity to an end of the range, which the next test covers.)
    auto run = std::make_unique<LockStep> (2);
    const int numParams = run->processors[0]->getParameters().size();
    juce::StringArray failures;

    for (int index = 0; index < numParams; ++index)
    {
        const std::pair<Arrival, float> bads[] = { { Arrival::raw, kNaN }, { Arrival::raw, kInf }, { Arrival::raw, -kInf },
                                                   { Arrival::host, kNaN } };

        for (const auto& [arrival, bad] : bads)
        {
            auto& tested = *run->processors[1];
            auto* param = dynamic_cast<juce::RangedAudioParameter*> (tested.getParameters()[index]);
            ASSERT_NE (param, nullptr);

            if (arrival == Arrival::host && (dynamic_cast<juce::AudioParameterChoice*> (param) != nullptr
                                             || dynamic_cast<juce::AudioParameterInt*> (param) != nullptr))
                continue;

            const float normalised = param->getValue();
            const float real = param->convertFrom0to1 (normalised);

            writeBad (tested, *param, arrival, bad);
            run->step();
            const bool same = sameBits (run->outputs[0], run->outputs[1]) && finite (run->outputs[1]);
            putBack (tested, *param, arrival, real, normalised);
            run->step();
            run->step();
            const bool sameAfter = sameBits (run->outputs[0], run->outputs[1]);

            if (! (same && sameAfter))
            {
                failures.add (param->getParameterID() + (arrival == Arrival::raw ? " raw " : " host ") + juce::String (bad)
                              + (same ? ": differs once put back" : ": differs"));
                // Both start again from one state, so that one fault does not show as many.
                run = std::make_unique<LockStep> (2);
            }
        }
    }

    EXPECT_TRUE (failures.isEmpty()) << failures.size() << " parameter runs did not keep the control's bits:\n"
                                     << failures.joinIntoString ("\n");
}

TEST (HostValueRobustness, EveryParameterComesBackFromABadHostValue)
{
    // Through the parameter object an infinite normalised value is clamped to an end of the
    // control's range, and a choice's NaN rounded to an index: a legal setting, which may change the sound while it lasts. Put back, the
    // sound must come back: finite all along, and within a settling time at the control's level
    // (the states that the extreme setting moved, a delay line's contents or a phase, may differ
    // for good, so the bound is on the level: within 6 dB).
    constexpr int kSettleSteps = 24;    // 16 ms
    constexpr int kMeasureSteps = 16;   // 11 ms
    // An output corner thrown across its whole range and back sends a transient that the
    // compressor answers with its release (up to 1.2 s): those two settle for 1.6 s.
    constexpr int kCornerSettleSteps = 2400;
    LockStep run (2);
    auto& tested = *run.processors[1];
    const auto& params = tested.getParameters();
    juce::StringArray failures;

    for (int index = 0; index < params.size(); ++index)
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (params[index]);
        ASSERT_NE (param, nullptr);
        const float normalised = param->getValue();
        bool allFinite = true;

        for (const float bad : { kNaN, kInf, -kInf })
        {
            param->setValueNotifyingHost (bad);
            run.step();
            allFinite = allFinite && finite (run.outputs[1]);
        }

        param->setValueNotifyingHost (normalised);

        const bool corner = param->getParameterID() == ParameterIds::hpfHz || param->getParameterID() == ParameterIds::lpfHz;

        for (int s = 0; s < (corner ? kCornerSettleSteps : kSettleSteps); ++s)
        {
            run.step();
            allFinite = allFinite && finite (run.outputs[1]);
        }

        double controlEnergy = 0.0, testedEnergy = 0.0;

        for (int s = 0; s < kMeasureSteps; ++s)
        {
            run.step();
            allFinite = allFinite && finite (run.outputs[1]);
            controlEnergy += sumOfSquares (run.outputs[0]);
            testedEnergy += sumOfSquares (run.outputs[1]);
        }

        const double ratioDb = 10.0 * std::log10 ((testedEnergy + 1.0e-30) / (controlEnergy + 1.0e-30));

        if (! allFinite || std::abs (ratioDb) > 6.0)
            failures.add (param->getParameterID() + ": " + (allFinite ? "" : "not finite, ") + "level " + juce::String (ratioDb, 1) + " dB");

        // Where the states still differ, both start again from one state, so that each
        // parameter is measured on its own.
        if (! sameBits (run.outputs[0], run.outputs[1]))
            run.restart();
    }

    EXPECT_TRUE (failures.isEmpty()) << failures.size() << " parameters did not come back:\n" << failures.joinIntoString ("\n");
}

//==============================================================================
TEST (HostValueRobustness, EveryStageComesBackAfterAnInputBurst)
{
    // 10 ms of NaN, infinity or absurdly loud input with one stage after another switched on
    // (a boost first: the largest float through +10 dB overflows a filter state). The output
    // stays finite, and 100 ms later the wet signal is back at the level of a run that never
    // heard the burst, within 3 dB.
    constexpr int kLength = 24000;                 // 500 ms at 48 kHz
    constexpr int kBurstStart = 960, kBurstLength = 480;
    constexpr int kMeasureFrom = 19200;            // the last 100 ms
    using Settings = std::vector<std::pair<const char*, float>>;
    const std::pair<const char*, Settings> stages[] = {
        { "EQ +10 dB", { { ParameterIds::chstripBypass, 0.0f }, { ParameterIds::gateBypass, 1.0f }, { ParameterIds::deessBypass, 1.0f },
                         { ParameterIds::eqBypass, 0.0f }, { ParameterIds::eqB2Gain, 10.0f }, { ParameterIds::eqB3Gain, 10.0f } } },
        { "gate", { { ParameterIds::chstripBypass, 0.0f }, { ParameterIds::gateBypass, 0.0f }, { ParameterIds::gateThreshold, -50.0f },
                    { ParameterIds::eqBypass, 1.0f }, { ParameterIds::deessBypass, 1.0f } } },
        { "de-esser bell", { { ParameterIds::chstripBypass, 0.0f }, { ParameterIds::gateBypass, 1.0f }, { ParameterIds::eqBypass, 1.0f },
                             { ParameterIds::deessBypass, 0.0f }, { ParameterIds::deessShelf, 0.0f } } },
        { "de-esser split", { { ParameterIds::chstripBypass, 0.0f }, { ParameterIds::gateBypass, 1.0f }, { ParameterIds::eqBypass, 1.0f },
                              { ParameterIds::deessBypass, 0.0f }, { ParameterIds::deessShelf, 1.0f } } },
        { "analog", { { ParameterIds::anaProfile, 1.0f }, { ParameterIds::anaDevMode, 1.0f }, { ParameterIds::anaBumpDb, 6.0f },
                      { ParameterIds::anaXfmrDb, 3.0f }, { ParameterIds::anaFbDrive, 6.0f }, { ParameterIds::feedback, 0.3f } } },
        { "feedback and crossfeed", { { ParameterIds::feedback, 0.6f }, { ParameterIds::crossfeed, 50.0f } } },
        { "feedback gate", { { ParameterIds::feedback, 0.5f }, { ParameterIds::fbGateMode, 1.0f } } },
        { "compressor", { { ParameterIds::dynPower, 1.0f }, { ParameterIds::epoxyThreshDb, -20.0f } } },
        { "limiter", { { ParameterIds::umbrellaEnable, 1.0f }, { ParameterIds::outGainDb, 12.0f } } },
        { "output filters", { { ParameterIds::hpfHz, 100.0f }, { ParameterIds::lpfHz, 5000.0f }, { ParameterIds::hpfSlope, 4.0f },
                              { ParameterIds::lpfSlope, 4.0f } } },
        { "modulation", { { ParameterIds::modMixPc, 60.0f }, { ParameterIds::tremMixPc, 60.0f }, { ParameterIds::vibMixPc, 60.0f },
                          { ParameterIds::chorusMixPc, 60.0f } } },
        { "pitch", { { "pitch pads", 1.0f } } },
    };
    const std::pair<const char*, float> bursts[] = {
        { "NaN", kNaN }, { "+inf", kInf }, { "-inf", -kInf }, { "1e30", 1.0e30f }, { "largest float", std::numeric_limits<float>::max() }
    };

    std::vector<std::vector<float>> input;
    for (int ch = 0; ch < kChannels; ++ch)
        input.push_back (uniformNoise (kLength, 0.25f, (unsigned) ch + 7));

    auto renderStage = [&] (const Settings& settings, float burst, bool withBurst)
    {
        auto p = makeRenderProcessor (kChannels, kRate, 256);
        setParam (*p, ParameterIds::delayMs, 2.0f);
        setPad (*p, 0, 0, 1);
        setPad (*p, 0, 1, 1);

        for (const auto& [id, value] : settings)
        {
            if (juce::String (id) == "pitch pads")
            {
                setParam (*p, ParameterIds::tapPitchSemi (0), 5.0f);
                setPad (*p, 0, 0, 2);
                setPad (*p, 0, 1, 2);
            }
            else
            {
                setParam (*p, id, value);
            }
        }


        auto in = input;
        if (withBurst)
            for (auto& channel : in)
                std::fill (channel.begin() + kBurstStart, channel.begin() + kBurstStart + kBurstLength, burst);

        return render (*p, in, 256);
    };

    auto levelOf = [] (const std::vector<std::vector<float>>& out)
    {
        double e = 0.0;
        for (const auto& channel : out)
            for (size_t n = kMeasureFrom; n < channel.size(); ++n)
                e += (double) channel[n] * channel[n];
        return e;
    };

    for (const auto& [stageName, settings] : stages)
    {
        const double controlLevel = levelOf (renderStage (settings, 0.0f, false));
        ASSERT_GT (controlLevel, 0.0) << stageName;

        for (const auto& [burstName, burst] : bursts)
        {
            const auto out = renderStage (settings, burst, true);
            bool allFinite = true;
            for (const auto& channel : out)
                for (float v : channel)
                    allFinite = allFinite && std::isfinite (v);

            const double ratioDb = 10.0 * std::log10 ((levelOf (out) + 1.0e-30) / controlLevel);
            EXPECT_TRUE (allFinite) << stageName << ", " << burstName;
            EXPECT_LT (std::abs (ratioDb), 3.0) << stageName << ", " << burstName << ": " << ratioDb << " dB against the run without the burst";
        }
    }
}

//==============================================================================
TEST (HostValueRobustness, APadSwitchedOnSoundsWhileAnotherThreadWritesCellsWithoutPause)
{
    // Another thread brackets cell writes without a pause (a row the render does not use, so
    // that its writes change nothing heard): the block's copy of the matrix overlaps a write at
    // nearly every try. A pad switched on must still sound within a couple of blocks, not after
    // the writes happen to leave a gap.
    constexpr int kBlockSize = 256;
    auto p = makeRenderProcessor (kChannels, kRate, kBlockSize);
    setParam (*p, ParameterIds::delayMs, 1.0f);

    juce::AudioBuffer<float> buffer (kChannels, kBlockSize);
    const auto noiseBlock = uniformNoise (kBlockSize, 0.25f, 3);
    auto fillInput = [&] (int)
    {
        for (int ch = 0; ch < kChannels; ++ch)
            buffer.copyFrom (ch, 0, noiseBlock.data(), kBlockSize);
    };

    // Silent with no pad on.
    renderHostBlocks (*p, buffer, 0, 4, fillInput);
    ASSERT_EQ (buffer.getMagnitude (0, kBlockSize), 0.0f);

    std::atomic<bool> stop { false }, writing { false };
    std::thread writer ([&]
    {
        auto& matrix = p->routing.matrix;
        float v = 0.0f;

        while (! stop.load (std::memory_order_relaxed))
        {
            matrix.setCell (15, 23, v);   // beyond the two rows in use: no audible change
            v = 1.0f - v;
            writing.store (true, std::memory_order_relaxed);
        }
    });

    while (! writing.load())
        std::this_thread::yield();

    setPad (*p, 0, 0, 1);

    int blocksUntilHeard = -1;
    renderHostBlocks (*p, buffer, 0, 400, fillInput, [&] (int block)
    {
        if (buffer.getMagnitude (0, 0, kBlockSize) > 0.0f)
        {
            blocksUntilHeard = block + 1;
            return false;
        }
        return true;
    });

    stop = true;
    writer.join();

    EXPECT_GE (blocksUntilHeard, 1) << "the pad was not heard within 400 blocks";
    EXPECT_LE (blocksUntilHeard, 2) << "blocks until the pad was heard";
}
} // namespace host_value_robustness_test
