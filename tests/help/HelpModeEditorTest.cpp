// HELP! Mode in a live editor: the HELP! button opens the dock and the strip, the overlay names
// and explains controls, the button itself stays clickable, and leaving restores the panels.
// Pictures of the editor in HELP! Mode go to help/ next to the test binary.

#include "support/EditorFixture.h"
#include "support/Snapshots.h"
#include "support/TestHelpers.h"
#include "ui/ValdrisAssets.h"
#include "support/MouseEvents.h"
#include <gtest/gtest.h>

using testing_support::makeProcessor;
using testing_support::pumpUntil;

using testing_support::mouseAt;

namespace
{
using Editor = KorvaneDelayAudioProcessorEditor;

const HelpModeOverlay::Target* find (const HelpModeOverlay& o, const char* key)
{
    for (auto& t : o.getTargets())
        if (t.key == key)
            return &t;
    return nullptr;
}

const HelpModeOverlay::Target* findLabel (const HelpModeOverlay& o, const juce::String& label)
{
    for (auto& t : o.getTargets())
        if (t.label == label)
            return &t;
    return nullptr;
}

/** An editor of `processor` on screen in HELP! Mode, its dock opened by the mode and settled. */
std::unique_ptr<Editor> openInHelpMode (KorvaneDelayAudioProcessor& processor)
{
    std::unique_ptr<Editor> e (dynamic_cast<Editor*> (processor.createEditor()));
    if (e == nullptr)
        return e;

    e->setVisible (true);
    e->buttons.helpButton.triggerClick();
    pumpUntil ([&e] { return e->helpOverlay.isActive(); });
    testing_support::settleDock (*e);
    return e;
}

void savePicture (juce::Component& c, const char* name)
{
    EXPECT_TRUE (testing_support::writeSnapshotPng (c.createComponentSnapshot (c.getLocalBounds()), juce::String ("help/") + name));
}
}

TEST (HelpModeEditor, HelpButtonOpensExplainsAndRestores)
{
    ValdrisAssets::chooseTheme (0);
    auto processor = makeProcessor();
    std::unique_ptr<Editor> e (dynamic_cast<Editor*> (processor->createEditor()));
    ASSERT_NE (e, nullptr);
    auto settle = [&] { testing_support::settleDock (*e); };

    e->setVisible (true);   // hit testing walks visible components only
    auto& overlay = e->helpOverlay;
    EXPECT_FALSE (overlay.isActive());
    EXPECT_EQ (find (overlay, "MATRIX_PAD"), nullptr);

    e->buttons.helpButton.triggerClick();
    pumpUntil ([&] { return overlay.isActive(); });
    settle();
    ASSERT_TRUE (overlay.isActive());
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (e->chStrip.chStripPanel.isVisible());
    EXPECT_TRUE (e->matrix.matrixDock.isVisible());
    EXPECT_EQ (overlay.getBounds(), e->getLocalBounds());
    ASSERT_NE (find (overlay, "MATRIX_PAD"), nullptr);
    ASSERT_NE (find (overlay, "CH_GATE_RANGE"), nullptr);
    EXPECT_GE (find (overlay, "MATRIX_PAD")->bounds.getY(), e->matrix.matrixDock.getY());

    // The HELP! button passes through: the editor routes a click there to the button.
    const auto helpCentre = e->buttons.helpButton.getBounds().getCentre();
    EXPECT_EQ (e->getComponentAt (helpCentre), &e->buttons.helpButton);
    // Elsewhere the overlay takes the mouse.
    const auto decay = find (overlay, "DECAY")->bounds.getCentre();
    EXPECT_EQ (e->getComponentAt (decay), &overlay);

    overlay.mouseMove (mouseAt (overlay, decay.toFloat()));
    EXPECT_FALSE (overlay.getBadgeBounds().isEmpty());
    savePicture (*e, "HelpMode_Editor_Badge.png");

    overlay.mouseDown (mouseAt (overlay, decay.toFloat()));
    EXPECT_EQ (overlay.getSelectedKey(), "DECAY");
    savePicture (*e, "HelpMode_Editor_Card.png");
    EXPECT_FALSE (overlay.getCardBounds().isEmpty());

    // A layout keeps the open card.
    e->resized();
    EXPECT_EQ (overlay.getSelectedKey(), "DECAY");

    e->buttons.helpButton.triggerClick();
    pumpUntil ([&] { return ! overlay.isActive(); });
    settle();
    EXPECT_FALSE (overlay.isActive());
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (e->chStrip.chStripPanel.isVisible());
    EXPECT_FALSE (e->matrix.matrixDock.isVisible());
    EXPECT_EQ (find (overlay, "MATRIX_PAD"), nullptr);
    EXPECT_EQ (e->getHeight(), 420);

    e.reset();
    processor.reset();
}

TEST (HelpModeEditor, MatrixTargetsFollowAHostsTapCountOnTheNextTick)
{
    // HELP! Mode stays on while the host automates the tap count: the pads it explains must be
    // the ones the dock shows, with no new layout in between.
    ValdrisAssets::chooseTheme (0);
    auto processor = makeProcessor();
    processor->prepareToPlay (48000.0, 512);
    auto e = openInHelpMode (*processor);
    ASSERT_NE (e, nullptr);
    ASSERT_TRUE (e->helpOverlay.isActive());
    auto& panel = e->matrix.matrixDock.panel;

    for (int taps : { 12, 3, 24 })
    {
        SCOPED_TRACE ("taps " + std::to_string (taps));
        auto* param = testing_support::findParam (*processor, ParameterIds::numTaps);
        ASSERT_NE (param, nullptr);
        param->beginChangeGesture();
        param->setValueNotifyingHost (param->convertTo0to1 ((float) taps));
        param->endChangeGesture();
        e->timerCallback();

        ASSERT_EQ (panel.numTaps, taps);
        const auto last = juce::String ("Tap ") + juce::String (taps).paddedLeft ('0', 2) + " / Channel 1 Pad";
        const auto beyond = juce::String ("Tap ") + juce::String (taps + 1).paddedLeft ('0', 2) + " / Channel 1 Pad";
        EXPECT_NE (findLabel (e->helpOverlay, last), nullptr) << last;
        EXPECT_EQ (findLabel (e->helpOverlay, beyond), nullptr) << beyond;
    }
}

TEST (HelpModeEditor, MatrixTargetsFollowTheChannelsTheDockShowsBeforePreparation)
{
    // Not prepared, as in a host that opens the editor before it plays: the matrix store has no
    // rows yet, but the dock shows both channels of the stereo layout, and so must HELP! Mode.
    ValdrisAssets::chooseTheme (0);
    auto processor = makeProcessor();
    auto e = openInHelpMode (*processor);
    ASSERT_NE (e, nullptr);
    ASSERT_TRUE (e->helpOverlay.isActive());

    auto& panel = e->matrix.matrixDock.panel;
    ASSERT_EQ (panel.numActiveChannels, 2);

    struct Case { const char* label; juce::Component* shown; };
    const Case cases[] = {
        { "Tap 01 / Channel 2 Pad", panel.pads[0][1].get() },
        { "Channel 2 Gain", &panel.channelGainStickers[1] },
        { "Channel 2 Gain LED", &panel.channelGainLeds[1] },
        { "Channel 2 Pitch", &panel.channelPitchStickers[1] },
        { "Channel 2 Pitch LED", &panel.channelPitchLeds[1] },
        { "Channel 2 Nametag", panel.channelLcds[1] },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ASSERT_NE (c.shown, nullptr);
        EXPECT_TRUE (c.shown->isVisible());
        const auto* target = findLabel (e->helpOverlay, c.label);
        if (target == nullptr)
        {
            ADD_FAILURE() << "no HELP! target";
            continue;
        }
        const auto centre = e->getLocalPoint (c.shown, c.shown->getLocalBounds().getCentre());
        EXPECT_TRUE (target->bounds.contains (centre))
            << target->bounds.toString() << " does not cover " << centre.toString();
    }

    e.reset();
    processor.reset();
}
