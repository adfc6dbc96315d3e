// HELP! Mode in a live editor: the HELP! button opens the dock and the strip, the overlay names
// and explains controls, the button itself stays clickable, and leaving restores the panels.
// Pictures of the editor in HELP! Mode go to help/ next to the test binary.

#include "support/EditorFixture.h"
#include "help/HelpCatalogue.h"
#include "support/Snapshots.h"
#include "support/TestHelpers.h"
#include "ui/ValdrisAssets.h"
#include "support/MouseEvents.h"
#include <gtest/gtest.h>
#include <algorithm>

namespace help_mode_editor_test
{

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

namespace
{
/** A control on screen, found in a live editor. */
using Part = juce::Component& (*) (Editor&);

struct Explained
{
    const char* key;
    const char* label;
    Part part;
};

/** The pedal's own controls: while the pedal is shown each answers for its whole area. */
const Explained kPedalControls[] = {
    { "CHORUS_PEDAL_SPREAD", "FX Pedal Spread", [] (Editor& e) -> juce::Component& { return e.pedal.pedalKnobs[0]; } },
    { "CHORUS_PEDAL_DELAY", "FX Pedal Delay", [] (Editor& e) -> juce::Component& { return e.pedal.pedalKnobs[1]; } },
    { "CHORUS_PEDAL_DEPTH", "FX Pedal Depth", [] (Editor& e) -> juce::Component& { return e.pedal.pedalKnobs[2]; } },
    { "PEDAL_FX_CHORUS", "Pedal Chorus Select", [] (Editor& e) -> juce::Component& { return e.pedal.pedalEffectSelectors[0]; } },
    { "PEDAL_FX_MOD", "Pedal Mod Select", [] (Editor& e) -> juce::Component& { return e.pedal.pedalEffectSelectors[1]; } },
    { "PEDAL_FX_TREMOLO", "Pedal Tremolo Select", [] (Editor& e) -> juce::Component& { return e.pedal.pedalEffectSelectors[2]; } },
    { "PEDAL_FX_VIBRATO", "Pedal Vibrato Select", [] (Editor& e) -> juce::Component& { return e.pedal.pedalEffectSelectors[3]; } },
    { "PEDAL_WAVESHAPE", "Pedal Wave Shape", [] (Editor& e) -> juce::Component& { return e.pedal.pedalWaveDisplay; } },
    { "PEDAL_WAVESHAPE", "Pedal Wave Shape", [] (Editor& e) -> juce::Component& { return e.pedal.pedalWaveButton; } },
    { "PEDAL_CLOSE", "Pedal Close", [] (Editor& e) -> juce::Component& { return e.pedal.pedalCloseButton; } },
};

/** Controls the shown pedal covers (wholly or in part); with the pedal hidden they answer again. */
const Explained kUnderThePedal[] = {
    { "EPOXY_THRESH", "Epoxy Threshold", [] (Editor& e) -> juce::Component& { return e.dynamics.epoxyKnobs[5]; } },
    { "EPOXY_MAKEUP", "Epoxy Makeup / Limiter", [] (Editor& e) -> juce::Component& { return e.dynamics.epoxyKnobs[6]; } },
    { "EPOXY_RATIO", "Epoxy Ratio", [] (Editor& e) -> juce::Component& { return e.dynamics.epoxyKnobs[0]; } },
    { "EPOXY_LINK", "Epoxy Link", [] (Editor& e) -> juce::Component& { return e.dynamics.epoxyKnobs[1]; } },
    { "EPOXY_ATTACK", "Epoxy Attack", [] (Editor& e) -> juce::Component& { return e.dynamics.epoxyKnobs[2]; } },
    { "EPOXY_RELEASE", "Epoxy Release", [] (Editor& e) -> juce::Component& { return e.dynamics.epoxyKnobs[3]; } },
    { "EPOXY_SC", "Epoxy Sidechain", [] (Editor& e) -> juce::Component& { return e.dynamics.epoxyKnobs[4]; } },
    { "UMBRELLA_LED", "Umbrella Limiter LED", [] (Editor& e) -> juce::Component& { return e.dynamics.umbrellaLed; } },
    { "LED_CLOUD", "Cloud LED: Right", [] (Editor& e) -> juce::Component& { return e.pgfd.pgfdCloudButtons[1]; } },
    { "LED_CLOUD", "Cloud LED: Right Wide", [] (Editor& e) -> juce::Component& { return e.pgfd.pgfdCloudButtons[9]; } },
    { "LED_CLOUD", "Cloud LED: Right Side", [] (Editor& e) -> juce::Component& { return e.pgfd.pgfdCloudButtons[5]; } },
};

juce::Point<int> centreOf (Editor& e, juce::Component& c)
{
    return e.getLocalPoint (&c, c.getLocalBounds().getCentre());
}

/** The badge's label after the pointer moves to `p`; empty when no target answers there. */
juce::String badgeAt (HelpModeOverlay& overlay, juce::Point<int> p)
{
    overlay.mouseMove (mouseAt (overlay, p.toFloat()));
    const int i = overlay.getHoveredIndex();
    if (i < 0)
        return {};
    EXPECT_FALSE (overlay.getBadgeBounds().isEmpty()) << "a target answers but shows no badge";
    return overlay.getTargets()[(size_t) i].label;
}

/** The key of the card a click at `p` opens (empty for none), then the card closed again by a
    click outside it where no target answers, as the card tells the user. */
juce::String cardAt (Editor& e, juce::Point<int> p)
{
    auto& overlay = e.helpOverlay;
    overlay.mouseDown (mouseAt (overlay, p.toFloat()));
    const auto key = overlay.getSelectedKey();
    if (key.isEmpty())
        return key;

    // Painting places the card.
    (void) e.createComponentSnapshot (e.getLocalBounds());
    const auto card = overlay.getCardBounds();
    EXPECT_FALSE (card.isEmpty()) << key << ": the card was not drawn";

    for (int y = 2; y < e.getHeight() && overlay.getSelectedKey().isNotEmpty(); y += 7)
        for (int x = 2; x < e.getWidth() && overlay.getSelectedKey().isNotEmpty(); x += 7)
            if (! card.contains (x, y) && overlay.findTargetAt ({ x, y }) < 0)
                overlay.mouseDown (mouseAt (overlay, juce::Point<float> ((float) x, (float) y)));

    EXPECT_TRUE (overlay.getSelectedKey().isEmpty()) << "the card of " << key << " did not close";
    return key;
}
} // namespace

// The pedal, shown, lies over the Epoxy knobs and part of the PGFD cloud and takes the mouse
// there: HELP! Mode must explain what the user sees, the pedal's controls, and never a control
// hidden beneath. With the pedal hidden those controls answer again.
class HelpModeOverThePedal : public ::testing::TestWithParam<double> {};

TEST_P (HelpModeOverThePedal, PedalControlsAnswerForTheirAreaAndNothingBeneathAnswersThroughIt)
{
    ValdrisAssets::chooseTheme (0);
    auto processor = makeProcessor();
    std::unique_ptr<Editor> e (dynamic_cast<Editor*> (processor->createEditor()));
    ASSERT_NE (e, nullptr);
    e->setVisible (true);
    e->setGuiSizePercent (GetParam());

    // The user opens the pedal, then asks for help.
    e->pedal.pedalOpenButton.triggerClick();
    pumpUntil ([&e] { return e->pedal.chorusPedalVisible; });
    ASSERT_TRUE (e->pedal.pedalBackground.isVisible());
    e->buttons.helpButton.triggerClick();
    pumpUntil ([&e] { return e->helpOverlay.isActive(); });
    testing_support::settleDock (*e);
    ASSERT_TRUE (e->helpOverlay.isActive());
    auto& overlay = e->helpOverlay;

    for (const auto& c : kPedalControls)
    {
        auto& part = c.part (*e);
        SCOPED_TRACE (c.label);
        ASSERT_TRUE (part.isVisible());
        const auto centre = centreOf (*e, part);
        EXPECT_EQ (e->getComponentAt (centre), &overlay) << "HELP! Mode takes the mouse over the pedal";
        EXPECT_EQ (badgeAt (overlay, centre), juce::String (c.label));
        EXPECT_EQ (cardAt (*e, centre), juce::String (c.key));
        EXPECT_NE (ValdrisHelp::find (c.key), nullptr);
    }
    savePicture (*e, juce::String ("HelpMode_Pedal_" + juce::String ((int) GetParam()) + ".png").toRawUTF8());

    // Over the pedal's face, where a covered control lies, nothing beneath answers.
    const auto pedalFace = e->pedal.pedalBackground.getBounds();
    for (const auto& c : kUnderThePedal)
    {
        SCOPED_TRACE (c.label);
        const auto centre = centreOf (*e, c.part (*e));
        ASSERT_TRUE (pedalFace.contains (centre));
        const auto badge = badgeAt (overlay, centre);
        EXPECT_NE (badge, juce::String (c.label));
        const bool pedalsOwn = std::any_of (std::begin (kPedalControls), std::end (kPedalControls),
                                            [&badge] (const Explained& p) { return badge == p.label; });
        EXPECT_TRUE (badge.isEmpty() || pedalsOwn) << "\"" << badge << "\" answers over the pedal";
    }

    // Hidden again, the pedal gives its area back.
    e->pedal.pedalCloseButton.triggerClick();
    pumpUntil ([&e] { return ! e->pedal.chorusPedalVisible; });
    for (const auto& c : kUnderThePedal)
    {
        SCOPED_TRACE (c.label);
        const auto centre = centreOf (*e, c.part (*e));
        EXPECT_EQ (badgeAt (overlay, centre), juce::String (c.label));
        EXPECT_EQ (cardAt (*e, centre), juce::String (c.key));
    }
    for (const auto& c : kPedalControls)
        EXPECT_NE (badgeAt (overlay, centreOf (*e, c.part (*e))), juce::String (c.label)) << "answers while the pedal is hidden";

    e.reset();
    processor.reset();
}

INSTANTIATE_TEST_SUITE_P (GuiSizes, HelpModeOverThePedal, ::testing::Values (100.0, 250.0),
                          [] (const ::testing::TestParamInfo<double>& param)
                          { return "Percent" + std::to_string ((int) param.param); });
} // namespace help_mode_editor_test
