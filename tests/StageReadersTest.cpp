// The engine's parameter readers: every parameter a stage reads comes from the parameter table,
// so a parameter missing there stops the reader from being made instead of leaving the render a
// made-up value; and the table's defaults are what a fresh instance renders with.
#include "support/RenderTestSupport.h"
#include "support/FakePlayHead.h"
#include "processor/engine/StageReaders.h"
#include "params/ParameterIds.h"
#include <stdexcept>
#include <vector>

namespace stage_readers_test
{

using namespace testing_support;

namespace
{
/** Just enough of a processor to own a parameter tree. */
struct BareProcessor : juce::AudioProcessor
{
    BareProcessor() : juce::AudioProcessor (BusesProperties()) {}
    const juce::String getName() const override { return "bare"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

/** The table of `source`, copied (ranges, choices and defaults) without one ID. */
juce::AudioProcessorValueTreeState::ParameterLayout tableWithout (juce::AudioProcessor& source, const juce::String& droppedId)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (auto* p : source.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (ranged == nullptr || ranged->getParameterID() == droppedId)
            continue;

        const auto id = juce::ParameterID { ranged->getParameterID(), 1 };

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
            layout.add (std::make_unique<juce::AudioParameterChoice> (id, choice->getName (64), choice->choices,
                                                                      (int) std::lround (ranged->convertFrom0to1 (ranged->getDefaultValue()))));
        else
            layout.add (std::make_unique<juce::AudioParameterFloat> (id, ranged->getName (64), ranged->getNormalisableRange(),
                                                                     ranged->convertFrom0to1 (ranged->getDefaultValue())));
    }

    return layout;
}

/** The plug-in's parameter table, copied without one ID. */
juce::AudioProcessorValueTreeState::ParameterLayout tableWithout (const juce::String& droppedId)
{
    const auto source = makeProcessor();
    return tableWithout (*source, droppedId);
}

/** Whether the engine's readers read this parameter: all but the ones the processor reads on its
    own (gains, pitches and pads through its listener, the FX selectors and warp-safe time). */
bool readByTheReaders (const juce::String& id)
{
    for (const char* prefix : { ParameterIds::chGainDbPrefix, ParameterIds::tapGainDbPrefix, ParameterIds::chPitchSemiPrefix,
                                ParameterIds::tapPitchSemiPrefix, ParameterIds::padOnPrefix })
        if (id.startsWith (prefix))
            return false;

    return ! juce::StringArray { ParameterIds::warpSafe, ParameterIds::fxsel1, ParameterIds::fxsel2 }.contains (id);
}
} // namespace

TEST (StageReaders, AParameterMissingFromTheTableStopsTheReaders)
{
    // One parameter of each reader.
    for (const juce::String& id : juce::StringArray { ParameterIds::syncToHost, ParameterIds::chorusWave, ParameterIds::eqB3Q, ParameterIds::anaKnee, ParameterIds::pgfdChGroup (6), ParameterIds::epoxyLinkMode,
                            ParameterIds::hpfSlope, ParameterIds::pitchQuality, ParameterIds::bypassMain })
    {
        SCOPED_TRACE (id);
        BareProcessor owner;
        juce::AudioProcessorValueTreeState state (owner, nullptr, "PARAMS", tableWithout (id));

        try
        {
            StageReaders readers (state);
            ADD_FAILURE() << "made without " << id;
        }
        catch (const std::logic_error& e)
        {
            EXPECT_NE (std::string (e.what()).find (id.toStdString()), std::string::npos) << e.what();
        }
    }
}

TEST (StageReaders, EveryParameterTheyReadIsBound)
{
    // A row dropped from a reader's table leaves its parameter bound by no reader: the readers are
    // then made without complaint from a table that lacks it.
    const auto source = makeProcessor();

    for (auto* p : source->getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter&> (*p).getParameterID();

        if (! readByTheReaders (id))
            continue;

        SCOPED_TRACE (id);
        BareProcessor owner;
        juce::AudioProcessorValueTreeState state (owner, nullptr, "PARAMS", tableWithout (*source, id));
        EXPECT_THROW (StageReaders { state }, std::logic_error) << "made without " << id;
    }
}

TEST (StageReaders, EachRowFillsItsOwnFieldFromItsOwnParameter)
{
    // A host moves the parameters of the readers' tables one at a time, each to the far end of its
    // range: the fields of the rows with that ID follow, and no other row's field moves. A row
    // bound to another row's ID fails both ways.
    auto p = makeProcessor();
    const StageReaders readers (p->apvts);
    const auto fields = StageReaders::rowFields();

    const auto readAll = [&]
    {
        std::vector<double> values;
        for (const auto& field : fields)
            values.push_back (field.read (readers));
        return values;
    };

    juce::StringArray ids;
    for (const auto& field : fields)
        ids.addIfNotAlreadyThere (field.id);

    for (const auto& id : ids)
    {
        SCOPED_TRACE (id);
        auto* param = findParam (*p, id);
        ASSERT_NE (param, nullptr);

        const auto before = readAll();
        param->beginChangeGesture();
        param->setValueNotifyingHost (param->getValue() < 0.5f ? 1.0f : 0.0f);
        param->endChangeGesture();
        const auto after = readAll();

        for (size_t i = 0; i < fields.size(); ++i)
        {
            if (fields[i].id == id)
                EXPECT_NE (after[i], before[i]) << "the field of " << fields[i].id << " did not follow it";
            else
                EXPECT_EQ (after[i], before[i]) << "the field of " << fields[i].id << " moved with " << id;
        }
    }
}

TEST (StageReaders, TheWholeTableGivesItsDefaults)
{
    BareProcessor owner;
    juce::AudioProcessorValueTreeState state (owner, nullptr, "PARAMS", tableWithout ({}));
    const StageReaders readers (state);

    EXPECT_TRUE (readers.frame.syncToHost.on());   // the table's default: follow the host tempo
    EXPECT_FALSE (readers.frame.delayBypass.on());
    EXPECT_EQ (readers.pitch.quality(), 1);
    EXPECT_FALSE (readers.pitch.constTimeOff());
}

TEST (StageReaders, EachEqBandReadsItsOwnParameters)
{
    // A host moves every band's frequency, gain and Q to values of their own: each reaches its band.
    struct Band { const char* freq; const char* gain; const char* q; float hz, db, qValue; };
    const Band bands[] = { { ParameterIds::eqB1Freq, ParameterIds::eqB1Gain, ParameterIds::eqB1Q, 300.0f, -5.0f, 2.0f },
                           { ParameterIds::eqB2Freq, ParameterIds::eqB2Gain, ParameterIds::eqB2Q, 1200.0f, -2.0f, 3.0f },
                           { ParameterIds::eqB3Freq, ParameterIds::eqB3Gain, ParameterIds::eqB3Q, 5000.0f, 1.0f, 4.0f },
                           { ParameterIds::eqB4Freq, ParameterIds::eqB4Gain, ParameterIds::eqB4Q, 20000.0f, 4.0f, 5.0f } };
    auto p = makeProcessor();

    for (const auto& band : bands)
        for (const auto& [id, value] : { std::pair { band.freq, band.hz }, std::pair { band.gain, band.db }, std::pair { band.q, band.qValue } })
        {
            auto* param = findParam (*p, id);
            param->beginChangeGesture();
            param->setValueNotifyingHost (param->convertTo0to1 (value));
            param->endChangeGesture();
        }

    ChannelStrip::Settings s;
    StageReaders (p->apvts).strip.read (s);

    for (size_t b = 0; b < std::size (bands); ++b)
    {
        EXPECT_NEAR (s.eqFreqHz[b], bands[b].hz, 0.02f) << "band " << b + 1;
        EXPECT_NEAR (s.eqGainDb[b], bands[b].db, 0.02f) << "band " << b + 1;
        EXPECT_NEAR (s.eqQ[b], bands[b].qValue, 0.02f) << "band " << b + 1;
    }
}

TEST (StageReaders, AFreshInstanceFollowsTheHostTempo)
{
    // Nothing touches "SYNC_TO_HOST": its default decides whether a musical delay follows the host.
    auto p = makeProcessor();
    p->setRateAndBufferSizeDetails (48000.0, 64);
    p->prepareToPlay (48000.0, 64);
    setParam (*p, ParameterIds::timeMode, 1.0f);
    setParam (*p, ParameterIds::bpmManual, 120.0f);

    FakePlayHead head;
    head.info.setBpm (90.0);
    p->setPlayHead (&head);
    render (*p, impulse (2, 64), 64);
    p->setPlayHead (nullptr);

    EXPECT_FLOAT_EQ (p->published.publishedBpm.load(), 90.0f);
}
} // namespace stage_readers_test
