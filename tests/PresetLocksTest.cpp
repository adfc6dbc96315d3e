/*
 * Checks the eight lock groups that keep parameters from being overwritten: how their flags are
 * stored and which parameters belong to which group. The fixture tests prepare the "locks" child
 * of the processor state, build a manager, which reads the flags as it is constructed, and compare
 * both the flags and what was written back. The other tests look at the group tables and walk the
 * processor's parameter list to show that groups do not overlap. Flags, keys, labels and tables
 * share the group numbers 0 to 7.
 */
#include "support/PresetTestSupport.h"
#include "presets/PresetLockGroups.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>

namespace preset_locks_test
{

using namespace testing_support;

namespace
{
class PresetLocksTest : public PresetFixture
{
protected:
    PresetLocksTest() : PresetFixture (false) {}   // each test builds its own managers

    std::unique_ptr<PresetManager> makeManager() { return std::make_unique<PresetManager> (*p); }

    juce::ValueTree locksChild() { return p->apvts.state.getChildWithName ("locks"); }

    // Puts a locks child with just the given keys into the state. An existing one is removed
    // first, because getChildWithName returns the first match and would hide the new one. Call it
    // before the manager is built.
    void setLegacyLocks (std::initializer_list<std::pair<const char*, bool>> props)
    {
        auto old = locksChild();
        if (old.isValid())
            p->apvts.state.removeChild (old, nullptr);

        juce::ValueTree locks ("locks");
        for (auto& [key, value] : props)
            locks.setProperty (key, value, nullptr);
        p->apvts.state.appendChild (locks, nullptr);
    }
};

// Reads the flags in group order, so that they compare with an expected array in one step.
std::array<bool, 8> flagsOf (PresetManager& m)
{
    std::array<bool, 8> flags {};
    for (int g = 0; g < 8; ++g)
        flags[(size_t) g] = m.isLockGroupLocked (g);
    return flags;
}
} // namespace

TEST_F (PresetLocksTest, AStateWithoutLocksGetsEightUnlockedFlags)
{
    // Pins the starting point: the child found afterwards was added by the manager's constructor.
    ASSERT_FALSE (locksChild().isValid());
    auto m = makeManager();

    auto locks = locksChild();
    ASSERT_TRUE (locks.isValid());
    EXPECT_EQ (locks.getNumProperties(), 8);
    for (int g = 0; g < 8; ++g)
    {
        EXPECT_TRUE (locks.hasProperty (PresetManager::getLockGroupKey (g)));
        EXPECT_FALSE ((bool) locks.getProperty (PresetManager::getLockGroupKey (g)));
    }
}

TEST_F (PresetLocksTest, LegacyKeysAreFoldedAndTheCurrentSetWins)
{
    // A stored set of keys, the flags it must give, and whether the constructor rewrites it under
    // the eight current keys. A key such as gain or delayMatrix marks the set as current, so
    // feedback beside gain is ignored. The key fx does not decide this, so alone it is read as
    // legacy. Legacy feedback sets two flags, 3 and 4.
    struct Case
    {
        const char* name;
        std::initializer_list<std::pair<const char*, bool>> props;
        std::array<bool, 8> expected;   // Gain, Mix, Time, Fade, Pendulum, Matrix, Dyn, FX
        bool rewritten;
    };

    const Case cases[] = {
        { "feedback locks fade and pendulum", { { "feedback", true } },                  { 0, 0, 0, 1, 1, 0, 0, 0 }, true },
        { "current set ignores legacy keys",  { { "gain", false }, { "feedback", true } }, { 0, 0, 0, 0, 0, 0, 0, 0 }, false },
        { "fx alone is read as legacy",       { { "fx", true } },                        { 0, 0, 0, 0, 0, 0, 0, 1 }, true },
        { "ioGain",                           { { "ioGain", true } },                    { 1, 0, 0, 0, 0, 0, 0, 0 }, true },
        { "wetDry and crossfeed",             { { "wetDry", true } },                    { 0, 1, 0, 0, 0, 0, 0, 0 }, true },
        { "delayInterval",                    { { "delayInterval", true } },             { 0, 0, 1, 0, 0, 0, 0, 0 }, true },
        { "pendulum",                         { { "pendulum", true } },                  { 0, 0, 0, 0, 1, 0, 0, 0 }, true },
        { "delayOnOff",                       { { "delayOnOff", true } },                { 0, 0, 0, 0, 0, 1, 0, 0 }, true },
        { "hpfLpf",                           { { "hpfLpf", true } },                    { 0, 0, 0, 0, 0, 0, 1, 0 }, true },
        { "current set read as stored",       { { "delayMatrix", true }, { "fx", true } }, { 0, 0, 0, 0, 0, 1, 0, 1 }, false },
    };

    for (const auto& c : cases)
    {
        setLegacyLocks (c.props);
        auto m = makeManager();
        EXPECT_EQ (flagsOf (*m), c.expected) << c.name;

        auto locks = locksChild();
        // The property count shows whether missing keys were filled in: delayMatrix with fx must
        // still be two properties.
        if (! c.rewritten)
            EXPECT_EQ (locks.getNumProperties(), (int) c.props.size()) << c.name;   // nothing written back
        else
            for (int g = 0; g < 8; ++g)
                EXPECT_EQ ((bool) locks.getProperty (PresetManager::getLockGroupKey (g)), c.expected[(size_t) g]) << c.name;

        // The next editor reads the current set and gets the same flags.
        m.reset();
        auto again = makeManager();
        EXPECT_EQ (flagsOf (*again), c.expected) << c.name;
    }
}

TEST_F (PresetLocksTest, StoredFlagsFollowChanges)
{
    auto m = makeManager();
    // One flag is set by group number and one by member; both have to land under their own keys,
    // with gain left false.
    m->lockFlag (5) = true;
    m->lockFx = true;
    m->storeLocksToState();

    EXPECT_TRUE ((bool) locksChild().getProperty ("delayMatrix"));
    EXPECT_TRUE ((bool) locksChild().getProperty ("fx"));
    EXPECT_FALSE ((bool) locksChild().getProperty ("gain"));
}

TEST (PresetLockGroups, MembershipOfListedAndFamilyIds)
{
    // Several indexed ids use the far end of their range, such as channel 15 or tap 23. A
    // parameter in no group gives -1.
    const std::pair<juce::String, int> cases[] = {
        { ParameterIds::chGainDb (15), 0 }, { ParameterIds::inGainDb, 0 }, { ParameterIds::outGainDb, 0 },
        { ParameterIds::mix, 1 }, { ParameterIds::crossfeed, 1 },
        { ParameterIds::predelayAltClock, 2 }, { ParameterIds::noteDivision, 2 },
        { ParameterIds::feedback, 3 },
        { ParameterIds::pgfdChGroup (6), 4 }, { ParameterIds::fbGateMode, 4 },
        { ParameterIds::padOn (23, 15), 5 }, { ParameterIds::tapGainDb (0), 5 }, { ParameterIds::tapPitchSemi (23), 5 }, { ParameterIds::numTaps, 5 },
        { ParameterIds::hpfSlope, 6 }, { ParameterIds::deessShelf, 6 }, { ParameterIds::umbrellaEnable, 6 },
        { ParameterIds::chPitchSemi (0), 7 }, { ParameterIds::pitchQuality, 7 }, { ParameterIds::vibWave, 7 },
        { ParameterIds::anaDriveDb, -1 }, { ParameterIds::meterSrc, -1 }, { ParameterIds::bypassMain, -1 }, { ParameterIds::wetkill, -1 },
    };

    for (auto& [id, group] : cases)
        EXPECT_EQ (PresetManager::lockGroupOf (id), group) << id;

    EXPECT_EQ (PresetManager::getLockGroupLabel (1), "Wet/Dry Mix & Crossfeed");
    EXPECT_EQ (PresetManager::getLockGroupLabel (6), "Dynamics/EQ/Filter");
}

TEST (PresetLockGroups, EveryCatalogueParameterIsInExactlyOneGroupButTheUngrouped)
{
    // A new parameter has to join one group or this list, otherwise its membership count is off by
    // one and the test fails.
    const juce::StringArray ungrouped { ParameterIds::warpSafe, ParameterIds::meterSrc, ParameterIds::wetkill, ParameterIds::drykill, ParameterIds::bypassMain,
                                        ParameterIds::anaProfile, ParameterIds::anaDevMode, ParameterIds::anaDriveDb, ParameterIds::anaBias, ParameterIds::anaKnee,
                                        ParameterIds::anaBumpDb, ParameterIds::anaXfmrDb, ParameterIds::anaBumpHz, ParameterIds::anaLpfHz, ParameterIds::anaNoiseDb,
                                        ParameterIds::anaFbDrive };
    auto p = makeProcessor();
    int channelStrip = 0;

    for (auto* param : p->getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (param)->getParameterID();
        // Exact ids and prefixes are added up over all groups. An id that is listed and also
        // matches a prefix would score 2 and fail, so a family covered by a prefix must not be
        // listed again.
        int memberships = 0;

        for (int g = 0; g < 8; ++g)
        {
            const auto& def = getLockGroupDefinition (g);
            for (auto* listed : def.ids)
                memberships += (id == listed) ? 1 : 0;
            for (auto* prefix : def.prefixes)
                memberships += id.startsWith (prefix) ? 1 : 0;
        }

        EXPECT_EQ (memberships, ungrouped.contains (id) ? 0 : 1) << id;
        channelStrip += isChannelStripParam (*p, id) ? 1 : 0;
    }

    // Fixed counts make a dropped or added id show up. The 41 and 31 cover listed ids and leave
    // prefixes out.
    EXPECT_EQ (channelStrip, 27);
    EXPECT_EQ (getLockGroupDefinition (6).ids.size(), 41u);
    EXPECT_EQ (getLockGroupDefinition (7).ids.size(), 31u);
}
} // namespace preset_locks_test
