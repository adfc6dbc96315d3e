#include "support/PresetTestSupport.h"
#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
class PresetSlotsTest : public PresetFixture
{
protected:
    std::vector<std::array<float, 24>> cells() const { return matrixRows(); }

    /** Settings "A": a few parameters, pads with their cells, and pad offsets. Every tap is
        active, so the whole width of the matrix takes part. */
    void makeSettingsA()
    {
        setParam (*p, "NUM_TAPS", 24.0f);
        setParam (*p, "DELAY_MS", 250.0f);
        setParam (*p, "IN_GAIN_DB", -6.0f);
        setParam (*p, "CH_GAIN_DB_1", -3.0f);
        setPads ({ { "PAD_ON_T0_C0", 2 }, { "PAD_ON_T1_C1", 2 }, { "PAD_ON_T3_C1", 1 }, { "PAD_ON_T5_C0", 2 }, { "PAD_ON_T7_C1", 0 } });
        p->routing.padOffsetMs[0][5] = 12.5f;
    }

    void makeSettingsB()
    {
        setParam (*p, "DELAY_MS", 900.0f);
        setParam (*p, "IN_GAIN_DB", -20.0f);
        setParam (*p, "CH_GAIN_DB_1", -9.0f);
        setPads ({ { "PAD_ON_T0_C0", 0 }, { "PAD_ON_T3_C1", 0 }, { "PAD_ON_T5_C0", 0 }, { "PAD_ON_T7_C1", 2 } });
        p->routing.padOffsetMs[0][5] = 40.0f;
    }

    void setPads (std::initializer_list<std::pair<const char*, int>> pads)
    {
        for (auto& [id, mode] : pads)
            setParam (*p, id, (float) mode);
    }

    juce::ValueTree abSlots() { return p->apvts.state.getChildWithName ("abSlots"); }
};
} // namespace

TEST_F (PresetSlotsTest, FirstPressStoresAAndChangesNothing)
{
    makeSettingsA();
    manager->switchAB();

    EXPECT_FALSE (manager->abIsA);
    EXPECT_TRUE (manager->slotA.state.isValid());
    EXPECT_FALSE (manager->slotB.state.isValid());
    EXPECT_NEAR (getReal (*p, "DELAY_MS"), 250.0f, 1.0e-3f);

    // Written at once, so a host saving with the editor open keeps them.
    ASSERT_TRUE (abSlots().isValid());
    EXPECT_FALSE ((bool) abSlots().getProperty ("abIsA"));
    EXPECT_TRUE (abSlots().getChildWithName ("slotA").isValid());
}

TEST_F (PresetSlotsTest, AToBToARestoresParametersCellsAndOffsetsExactly)
{
    makeSettingsA();
    const auto cellsA = cells();
    manager->switchAB();               // A stored, now on B
    makeSettingsB();
    const auto cellsB = cells();
    manager->switchAB();               // B stored, A back

    EXPECT_TRUE (manager->abIsA);
    EXPECT_NEAR (getReal (*p, "DELAY_MS"), 250.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, "CH_GAIN_DB_1"), -3.0f, 1.0e-3f);
    EXPECT_EQ (getReal (*p, "PAD_ON_T3_C1"), 1.0f);
    EXPECT_EQ (getReal (*p, "PAD_ON_T7_C1"), 0.0f);
    EXPECT_EQ (cells(), cellsA);
    EXPECT_FLOAT_EQ (p->routing.padOffsetMs[0][5].load(), 12.5f);

    manager->switchAB();               // and B again
    EXPECT_NEAR (getReal (*p, "DELAY_MS"), 900.0f, 1.0e-3f);
    EXPECT_EQ (cells(), cellsB);
    EXPECT_FLOAT_EQ (p->routing.padOffsetMs[0][5].load(), 40.0f);
}

TEST_F (PresetSlotsTest, GainAndMatrixLocksSurviveTheSwitch)
{
    makeSettingsA();
    manager->switchAB();
    makeSettingsB();
    const auto cellsB = cells();

    manager->lockGain = true;
    manager->lockDelayMatrix = true;
    manager->switchAB();               // back to A, but Gain and Delay Matrix stay as B had them

    EXPECT_NEAR (getReal (*p, "DELAY_MS"), 250.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, "IN_GAIN_DB"), -20.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, "CH_GAIN_DB_1"), -9.0f, 1.0e-3f);
    EXPECT_EQ (getReal (*p, "PAD_ON_T3_C1"), 0.0f);
    EXPECT_EQ (cells(), cellsB);
    EXPECT_FLOAT_EQ (p->routing.padOffsetMs[0][5].load(), 40.0f);

    // The live state keeps this editor's locks, not the slot's.
    EXPECT_TRUE ((bool) p->apvts.state.getChildWithName ("locks").getProperty ("gain"));
}

TEST_F (PresetSlotsTest, TheChannelMappingStaysWithTheInstance)
{
    manager->switchAB();
    p->channelMapping.channelMappingStandard = 4;
    p->channelMapping.channelLayoutOverride = 3;
    p->syncChannelMapperPropertiesToState();
    manager->switchAB();

    EXPECT_EQ (p->channelMapping.channelMappingStandard.load(), 4);
    EXPECT_EQ (p->channelMapping.channelLayoutOverride.load(), 3);
    EXPECT_EQ ((int) p->apvts.state.getProperty ("channel_mapping_standard"), 4);
    EXPECT_EQ ((int) p->apvts.state.getProperty ("channel_layout_override"), 3);
}

TEST_F (PresetSlotsTest, SlotsSurviveRebuildingTheManagerWithoutGrowing)
{
    makeSettingsA();
    manager->switchAB();
    makeSettingsB();
    manager->switchAB();

    juce::MemoryBlock first;
    std::vector<size_t> sizes;

    for (int cycle = 0; cycle < 10; ++cycle)
    {
        manager.reset();                         // the editor closes
        manager = std::make_unique<PresetManager> (*p);

        EXPECT_TRUE (manager->abIsA);
        ASSERT_TRUE (manager->slotA.state.isValid());
        ASSERT_TRUE (manager->slotB.state.isValid());

        manager->switchAB();                     // some A/B use in between
        manager->switchAB();

        juce::MemoryBlock blob;
        p->getStateInformation (blob);
        sizes.push_back (blob.getSize());
    }

    for (auto s : sizes)
        EXPECT_EQ (s, sizes.front());

    const auto slots = abSlots();
    ASSERT_EQ (slots.getNumChildren(), 2);
    for (auto& name : { "slotA", "slotB" })
    {
        const auto holder = slots.getChildWithName (name);
        ASSERT_EQ (holder.getNumChildren(), 1) << name;
        EXPECT_FALSE (holder.getChild (0).getChildWithName ("abSlots").isValid()) << name;
    }

    // After the round trips B still holds its own values.
    manager->switchAB();
    EXPECT_NEAR (getReal (*p, "DELAY_MS"), 900.0f, 1.0e-3f);
}

TEST_F (PresetSlotsTest, PasteAppliesTheCopyExceptLockedGroups)
{
    setParam (*p, "DELAY_MS", 300.0f);
    setParam (*p, "CHORUS_RATE_HZ", 0.2f);
    manager->copyToClipboard();
    EXPECT_EQ (manager->clipboard.mxData, manager->clipboard.state.getProperty ("mx_data").toString());

    setParam (*p, "DELAY_MS", 700.0f);
    setParam (*p, "CHORUS_RATE_HZ", 0.8f);
    manager->lockFx = true;
    manager->pasteFromClipboard();

    EXPECT_NEAR (getReal (*p, "DELAY_MS"), 300.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, "CHORUS_RATE_HZ"), 0.8f, 1.0e-3f);
}
