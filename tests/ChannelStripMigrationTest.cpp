// A state written before the channel strip (or one of its sections) existed reaches the instance
// by three paths: the host's restore, the first-run default preset and a preset load. All three
// must leave the strip exactly alike, whichever of the four bypass switches the state holds.
#include "support/PresetTestSupport.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>

namespace channel_strip_migration_test
{

using namespace testing_support;

namespace
{
// Every channel-strip parameter, with two values away from both its default and its safe value:
// one the older state stores, one the instance holds before the state arrives.
struct StripValue
{
    const char* id;
    float stored, before;
};

const StripValue kStripValues[] = {
    { ParameterIds::chstripBypass, 0, 0 },
    { ParameterIds::gateBypass, 0, 0 },      { ParameterIds::gateRange, 33, 55 },       { ParameterIds::gateThreshold, -30, -10 },
    { ParameterIds::gateRelease, 100, 400 }, { ParameterIds::expander, 1, 1 },           { ParameterIds::gateFastattk, 1, 1 },
    { ParameterIds::eqBypass, 0, 0 },
    { ParameterIds::eqB1Freq, 60, 180 },    { ParameterIds::eqB1Gain, 4, -3 },        { ParameterIds::eqB1Q, 1.5f, 0.4f },  { ParameterIds::eqB1Bell, 1, 1 },
    { ParameterIds::eqB2Freq, 1000, 300 },  { ParameterIds::eqB2Gain, -5, 2 },        { ParameterIds::eqB2Q, 2, 3 },
    { ParameterIds::eqB3Freq, 3500, 1800 }, { ParameterIds::eqB3Gain, 6, -6 },        { ParameterIds::eqB3Q, 0.5f, 4 },
    { ParameterIds::eqB4Freq, 11000, 5000 },{ ParameterIds::eqB4Gain, -2, 3 },        { ParameterIds::eqB4Q, 1.2f, 0.9f },  { ParameterIds::eqB4Bell, 1, 1 },
    { ParameterIds::deessBypass, 0, 0 },
    { ParameterIds::deessFreq, 9000, 4000 }, { ParameterIds::deessAmount, -10, -30 },   { ParameterIds::deessQ, 3, 1 },        { ParameterIds::deessShelf, 1, 1 },
};

/** Which of the four bypass switches the older state holds. */
struct Presence
{
    bool master, gate, eq, deEss;
};

juce::String describe (const Presence& c)
{
    return juce::String ("master ") + (c.master ? "kept" : "absent") + ", gate " + (c.gate ? "kept" : "absent")
         + ", EQ " + (c.eq ? "kept" : "absent") + ", de-esser " + (c.deEss ? "kept" : "absent");
}

/** A whole state of this version holding the stored strip values, with the absent switches
    removed, as an older version would have written it. */
juce::ValueTree olderState (const Presence& c)
{
    auto source = makeProcessor();

    for (const auto& v : kStripValues)
        setParam (*source, v.id, v.stored);

    juce::MemoryBlock blob;
    source->getStateInformation (blob);
    auto tree = juce::ValueTree::readFromData (blob.getData(), blob.getSize());

    auto drop = [&tree] (bool kept, const char* id)
    {
        if (! kept)
            removeStateValue (tree, id);
    };

    drop (c.master, ParameterIds::chstripBypass);
    drop (c.gate, ParameterIds::gateBypass);
    drop (c.eq, ParameterIds::eqBypass);
    drop (c.deEss, ParameterIds::deessBypass);
    return tree;
}

enum class Path { hostRestore, defaultPreset, presetLoad };

/** The strip of a fresh instance (holding the "before" values) after the state took the path. */
std::vector<float> stripAfter (Path path, const juce::ValueTree& state)
{
    auto p = makeProcessor();

    for (const auto& v : kStripValues)
        setParam (*p, v.id, v.before);

    switch (path)
    {
        case Path::hostRestore:
        {
            juce::MemoryOutputStream out;
            state.writeToStream (out);
            p->setStateInformation (out.getData(), (int) out.getDataSize());
            break;
        }
        case Path::defaultPreset:
            p->applyDefaultPresetState (state);
            break;
        case Path::presetLoad:
        {
            PresetManager manager (*p);
            manager.applyStateWithLocks (state);
            break;
        }
    }

    std::vector<float> values;

    for (const auto& v : kStripValues)
        values.push_back (getReal (*p, v.id));

    return values;
}

/** Where a parameter's value stands in what stripAfter returns. */
size_t slot (const char* id)
{
    for (size_t i = 0; i < std::size (kStripValues); ++i)
        if (juce::String (kStripValues[i].id) == id)
            return i;

    ADD_FAILURE() << "not a strip parameter: " << id;
    return 0;
}

class ChannelStripMigration : public ::testing::TestWithParam<int>
{
protected:
    ScopedTempHome home;   // the preset manager reads its settings from the product folder
    RecordingSeams seams;
};
} // namespace

// The sixteen combinations of present and absent switches.
TEST_P (ChannelStripMigration, EveryPathLeavesTheSameStrip)
{
    const int bits = GetParam();
    const Presence c { (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0 };
    SCOPED_TRACE (describe (c));

    const auto state = olderState (c);
    const auto restored = stripAfter (Path::hostRestore, state);
    const auto asDefault = stripAfter (Path::defaultPreset, state);
    const auto loaded = stripAfter (Path::presetLoad, state);

    for (size_t i = 0; i < std::size (kStripValues); ++i)
    {
        SCOPED_TRACE (kStripValues[i].id);
        EXPECT_NEAR (asDefault[i], restored[i], 1.0e-3f);
        EXPECT_NEAR (loaded[i], restored[i], 1.0e-3f);
    }

    // And what they agree on is the migration: the master switch on exactly when some section
    // was stored, stored sections as stored, absent ones bypassed.
    const bool anySection = c.gate || c.eq || c.deEss;
    EXPECT_EQ (restored[slot (ParameterIds::chstripBypass)], c.master || anySection ? 0.0f : 1.0f);
    EXPECT_EQ (restored[slot (ParameterIds::gateBypass)], c.gate ? 0.0f : 1.0f);
    EXPECT_NEAR (restored[slot (ParameterIds::gateRange)], c.gate ? 33.0f : 80.0f, 1.0e-3f);
    EXPECT_EQ (restored[slot (ParameterIds::eqBypass)], c.eq ? 0.0f : 1.0f);
    EXPECT_NEAR (restored[slot (ParameterIds::eqB2Freq)], c.eq ? 1000.0f : 500.0f, 0.5f);
    EXPECT_EQ (restored[slot (ParameterIds::deessBypass)], c.deEss ? 0.0f : 1.0f);
    EXPECT_NEAR (restored[slot (ParameterIds::deessAmount)], c.deEss ? -10.0f : -20.0f, 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (PresenceOfTheFourSwitches, ChannelStripMigration, ::testing::Range (0, 16));
} // namespace channel_strip_migration_test
