/*
 * Checks the A/B slots and the settings clipboard of PresetManager. switchAB saves the live
 * settings in the slot being left and applies the other slot if it holds anything; copy and paste
 * do the same through one clipboard, and locked groups stay as they are. The tests make two
 * clearly different settings, switch between them and compare parameters, matrix cells and pad
 * offsets. The slots are also kept in the "abSlots" child of the processor state, which is how
 * they outlast a manager.
 */
#include "support/PresetTestSupport.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>

namespace preset_slots_test
{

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
        setParam (*p, ParameterIds::numTaps, 24.0f);
        setParam (*p, ParameterIds::delayMs, 250.0f);
        setParam (*p, ParameterIds::inGainDb, -6.0f);
        setParam (*p, ParameterIds::chGainDb (1), -3.0f);
        // The pads use the modes 0, 1 and 2, so the switch has to bring back the exact mode and
        // not just on or off.
        setPads ({ { ParameterIds::padOn (0, 0), 2 }, { ParameterIds::padOn (1, 1), 2 }, { ParameterIds::padOn (3, 1), 1 }, { ParameterIds::padOn (5, 0), 2 }, { ParameterIds::padOn (7, 1), 0 } });
        p->routing.padOffsetMs[0][5] = 12.5f;
    }

    // Differs from A in both directions: three pads go to 0, while pad (7, 1) goes from 0 to 2.
    // Pad (1, 1) and the tap count are left as A set them.
    void makeSettingsB()
    {
        setParam (*p, ParameterIds::delayMs, 900.0f);
        setParam (*p, ParameterIds::inGainDb, -20.0f);
        setParam (*p, ParameterIds::chGainDb (1), -9.0f);
        setPads ({ { ParameterIds::padOn (0, 0), 0 }, { ParameterIds::padOn (3, 1), 0 }, { ParameterIds::padOn (5, 0), 0 }, { ParameterIds::padOn (7, 1), 2 } });
        p->routing.padOffsetMs[0][5] = 40.0f;
    }

    void setPads (std::initializer_list<std::pair<juce::String, int>> pads)
    {
        for (auto& [id, mode] : pads)
            setParam (*p, id, (float) mode);
    }

    // Invalid until slots have been stored.
    juce::ValueTree abSlots() { return p->apvts.state.getChildWithName ("abSlots"); }
};
} // namespace

TEST_F (PresetSlotsTest, FirstPressStoresAAndChangesNothing)
{
    makeSettingsA();
    manager->switchAB();

    // The switch moves on to B although B is empty; with nothing to apply, the live settings stay.
    EXPECT_FALSE (manager->abIsA);
    EXPECT_TRUE (manager->slotA.state.isValid());
    EXPECT_FALSE (manager->slotB.state.isValid());
    EXPECT_NEAR (getReal (*p, ParameterIds::delayMs), 250.0f, 1.0e-3f);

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
    // Taken before the switch, which replaces the live cells.
    const auto cellsB = cells();
    manager->switchAB();               // B stored, A back

    EXPECT_TRUE (manager->abIsA);
    EXPECT_NEAR (getReal (*p, ParameterIds::delayMs), 250.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, ParameterIds::chGainDb (1)), -3.0f, 1.0e-3f);
    EXPECT_EQ (getReal (*p, ParameterIds::padOn (3, 1)), 1.0f);
    EXPECT_EQ (getReal (*p, ParameterIds::padOn (7, 1)), 0.0f);
    // Cells are compared for exact equality, so storing and restoring them may not lose any
    // digits.
    EXPECT_EQ (cells(), cellsA);
    EXPECT_FLOAT_EQ (p->routing.padOffsetMs[0][5].load(), 12.5f);

    manager->switchAB();               // and B again
    EXPECT_NEAR (getReal (*p, ParameterIds::delayMs), 900.0f, 1.0e-3f);
    EXPECT_EQ (cells(), cellsB);
    EXPECT_FLOAT_EQ (p->routing.padOffsetMs[0][5].load(), 40.0f);
}

TEST_F (PresetSlotsTest, GainAndMatrixLocksSurviveTheSwitch)
{
    makeSettingsA();
    manager->switchAB();
    makeSettingsB();
    const auto cellsB = cells();

    // Locks guard what is live at the moment of the switch, which is B, while the unlocked delay
    // returns to 250.
    manager->lockGain = true;
    manager->lockDelayMatrix = true;
    manager->switchAB();               // back to A, but Gain and Delay Matrix stay as B had them

    EXPECT_NEAR (getReal (*p, ParameterIds::delayMs), 250.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, ParameterIds::inGainDb), -20.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, ParameterIds::chGainDb (1)), -9.0f, 1.0e-3f);
    EXPECT_EQ (getReal (*p, ParameterIds::padOn (3, 1)), 0.0f);
    EXPECT_EQ (cells(), cellsB);
    EXPECT_FLOAT_EQ (p->routing.padOffsetMs[0][5].load(), 40.0f);

    // The live state keeps this editor's locks, not the slot's.
    EXPECT_TRUE ((bool) p->apvts.state.getChildWithName ("locks").getProperty ("gain"));
}

TEST_F (PresetSlotsTest, TheChannelMappingStaysWithTheInstance)
{
    manager->switchAB();
    // Changed after slot A was stored, so going back to A must not bring in the older mapping. The
    // sync copies the live values to the state properties, which are checked as well.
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

        // Two switches return to A but store both slots again, which is where nested copies would
        // pile up.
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
        // A slot wraps one state. If that state carried abSlots itself, the slots would be copied
        // into each other on every switch and the saved session would grow.
        const auto holder = slots.getChildWithName (name);
        ASSERT_EQ (holder.getNumChildren(), 1) << name;
        EXPECT_FALSE (holder.getChild (0).getChildWithName ("abSlots").isValid()) << name;
    }

    // After the round trips B still holds its own values.
    manager->switchAB();
    EXPECT_NEAR (getReal (*p, ParameterIds::delayMs), 900.0f, 1.0e-3f);
}

TEST_F (PresetSlotsTest, PasteAppliesTheCopyExceptLockedGroups)
{
    setParam (*p, ParameterIds::delayMs, 300.0f);
    setParam (*p, ParameterIds::chorusRate, 0.2f);
    manager->copyToClipboard();
    // The matrix text is held as its own field and inside the copied state, and the two must
    // agree.
    EXPECT_EQ (manager->clipboard.mxData, manager->clipboard.state.getProperty ("mx_data").toString());

    setParam (*p, ParameterIds::delayMs, 700.0f);
    setParam (*p, ParameterIds::chorusRate, 0.8f);
    // Locked after the copy, so it is the paste that honours it: the chorus rate stays at 0.8
    // while the delay goes back to 300.
    manager->lockFx = true;
    manager->pasteFromClipboard();

    EXPECT_NEAR (getReal (*p, ParameterIds::delayMs), 300.0f, 1.0e-3f);
    EXPECT_NEAR (getReal (*p, ParameterIds::chorusRate), 0.8f, 1.0e-3f);
}
} // namespace preset_slots_test
