// Host automation on a real editor: the binding table, which parameter a control reports, the
// highlight halos (colour ranking, switching off, closing the editor, calls from other threads)
// and the glow itself on small fixtures.

#include "editor/AutomationFixture.h"
#include "support/Snapshots.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace automation_highlight_test
{

using testing_support::pumpPostedMessages;
using testing_support::pumpUntil;
using testing_support::setParam;

namespace
{
using Editor = KorvaneDelayAudioProcessorEditor;
using Info = juce::AudioProcessorEditor::ParameterControlHighlightInfo;

struct AutomationFixture : AutomationEditorFixture
{
    // Each test gets its own open editor, so highlights and bindings changed by one test do not
    // reach the next.
    void SetUp() override { openEditor(); }

    void highlight (const char* id, bool on, juce::Colour colour)
    {
        // Called on the message thread, this takes effect before it returns, which is why the
        // tests read the halo right after it without pumping messages.
        editor->setControlHighlight (Info { index (id), on, colour });
    }
};

// Looks at direct children and does not descend. Hidden halos are counted too, since a halo that
// is switched off stays in its parent.
int haloChildren (juce::Component& parent)
{
    int n = 0;
    for (auto* c : parent.getChildren())
        n += dynamic_cast<AutomationHaloOverlay*> (c) != nullptr ? 1 : 0;
    return n;
}

//==============================================================================
TEST_F (AutomationFixture, TableBindsTheControlsWithTheirIdsInOrder)
{
    struct Row { juce::Component* control; juce::StringArray ids; };
    const Row rows[] = {
        { &editor->topBar.powerButton,        { ParameterIds::bypassMain } },
        { &editor->mainKnobs.mixKnob,         { ParameterIds::mix } },
        { &editor->mainKnobs.delayTimeKnob,   { ParameterIds::delayMs, ParameterIds::noteDivision } },
        { &editor->mainKnobs.predelayKnob,    { ParameterIds::predelayMs, ParameterIds::predelayDiv } },
        { &editor->effects.tremRateKnob,      { ParameterIds::tremRate, ParameterIds::tremDiv, ParameterIds::vibRate, ParameterIds::vibDiv } },
        { &editor->pedal.pedalKnobs[0],       { ParameterIds::chorusSpreadPc } },
        { &editor->pedal.pedalKnobs[1],       { ParameterIds::chorusDelayMs } },
        { &editor->pedal.pedalKnobs[2],       { ParameterIds::chorusModDepthPc } },
        { &editor->dynamics.epoxyKnobs[6],    { ParameterIds::epoxyMakeupDb, ParameterIds::umbrellaEnable } },
        { &editor->chStrip.chStripPanel.eqBands[3].qKnob, { ParameterIds::eqB4Q } },
    };
    for (auto& r : rows)
    {
        auto* b = bindingOf (*r.control);
        ASSERT_NE (b, nullptr) << r.ids[0];
        // StringArray equality is sensitive to order, so this checks the order in which a
        // control's IDs were bound as well as the IDs themselves.
        EXPECT_EQ (b->parameterIds, r.ids);
    }

    // Every bound ID names a real parameter, and no control has two bindings.
    std::set<juce::Component*> seen;
    for (auto& b : editor->automationControlBindings)
    {
        // insert reports false for a pointer already in the set, which is how a second binding of
        // the same control shows up.
        EXPECT_TRUE (seen.insert (b->component.get()).second);
        for (auto& id : b->parameterIds)
            EXPECT_GE (index (id.toRawUTF8()), 0) << id;
    }
    EXPECT_EQ (editor->automationControlBindings.front()->component.get(), &editor->topBar.powerButton);
}

TEST_F (AutomationFixture, BindingOneIdTwiceLeavesOneEntryAndDeletedControlsArePurged)
{
    const auto before = editor->automationControlBindings.size();
    editor->bindAutomationControl (ParameterIds::mix, editor->mainKnobs.mixKnob);
    // An empty ID must be ignored: it neither joins the knob's list nor creates an entry.
    editor->bindAutomationControl ("", editor->mainKnobs.mixKnob);
    EXPECT_EQ (bindingOf (editor->mainKnobs.mixKnob)->parameterIds, juce::StringArray (ParameterIds::mix));
    EXPECT_EQ (editor->automationControlBindings.size(), before);

    {
        // The component dies at the end of this block while its binding is still in the table,
        // leaving an entry whose component pointer has become null.
        juce::Component temporary;
        editor->bindAutomationControl (ParameterIds::feedback, temporary);
        EXPECT_EQ (editor->automationControlBindings.size(), before + 1);
    }
    // Binding is what triggers the purge of dead entries, so a repeated bind that adds nothing
    // itself is enough to bring the table back to its former size.
    editor->bindAutomationControl (ParameterIds::mix, editor->mainKnobs.mixKnob);
    EXPECT_EQ (editor->automationControlBindings.size(), before);
}

TEST_F (AutomationFixture, ControlParameterIndexFollowsTheModes)
{
    auto& k = editor->mainKnobs;
    auto& fx = editor->effects;
    struct Case { const char* timeMode; const char* preAlt; bool fx1; bool fx2; const char* tremAlt;
                  const char* delay; const char* predelay; const char* modRate; const char* tremRate; const char* tremDepth; };
    // The predelay and tremolo alternate switches invert the time mode: mode 0 with the switch on
    // gives the division parameter, mode 1 with it on gives the plain one. The delay knob follows
    // the time mode alone. fx1 moves the modulation rate to the chorus, and fx2 moves the tremolo
    // knobs to the vibrato.
    const Case cases[] = {
        { "0", "0", false, false, "0", ParameterIds::delayMs, ParameterIds::predelayMs, ParameterIds::modRate, ParameterIds::tremRate, ParameterIds::tremMixPc },
        { "1", "0", false, false, "0", ParameterIds::noteDivision, ParameterIds::predelayDiv, ParameterIds::modRate, ParameterIds::tremDiv, ParameterIds::tremMixPc },
        { "0", "1", true,  false, "1", ParameterIds::delayMs, ParameterIds::predelayDiv, ParameterIds::chorusRate, ParameterIds::tremDiv,   ParameterIds::tremMixPc },
        { "1", "1", false, true,  "0", ParameterIds::noteDivision, ParameterIds::predelayMs, ParameterIds::modRate, ParameterIds::vibDiv, ParameterIds::vibMixPc },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.timeMode) + c.preAlt + (c.fx1 ? "1" : "0") + (c.fx2 ? "1" : "0"));
        setParam (*processor, ParameterIds::timeMode, juce::String (c.timeMode).getFloatValue());
        setParam (*processor, ParameterIds::predelayAltClock, juce::String (c.preAlt).getFloatValue());
        setParam (*processor, ParameterIds::tremAltClock, juce::String (c.tremAlt).getFloatValue());
        // These flags live in the effects section and not in the parameters, so they are set
        // directly. The index is worked out at the time of the call, so no refresh is needed in
        // between.
        fx.fxSelect1Shown = c.fx1;
        fx.fxSelect2Shown = c.fx2;
        EXPECT_EQ (editor->getControlParameterIndex (k.delayTimeKnob), index (c.delay));
        EXPECT_EQ (editor->getControlParameterIndex (k.predelayKnob), index (c.predelay));
        EXPECT_EQ (editor->getControlParameterIndex (fx.modRateKnob), index (c.modRate));
        EXPECT_EQ (editor->getControlParameterIndex (fx.tremRateKnob), index (c.tremRate));
        EXPECT_EQ (editor->getControlParameterIndex (fx.tremDepthKnob), index (c.tremDepth));
    }

    // A child of a bound control reports the control; an unbound component reports nothing.
    juce::Component child;
    // The child has no binding of its own, so the lookup has to climb through its parents until it
    // meets the knob.
    k.mixKnob.addChildComponent (child);
    EXPECT_EQ (editor->getControlParameterIndex (child), index (ParameterIds::mix));
    k.mixKnob.removeChildComponent (&child);
    juce::Component loose;
    EXPECT_EQ (editor->getControlParameterIndex (loose), -1);
    EXPECT_EQ (editor->getControlParameterIndex (*editor), -1);
}

TEST_F (AutomationFixture, ColourNormalisation)
{
    // Plain green, 0xff008000 in JUCE, is swapped for a brighter 0xff00ff32. The other colours
    // here keep their red, green and blue, and alpha is forced to full: 0x80123456 becomes
    // 0xff123456.
    EXPECT_EQ (Editor::normaliseHighlightColour (juce::Colours::green).getARGB(), 0xff00ff32u);
    EXPECT_EQ (Editor::normaliseHighlightColour (juce::Colours::red.withAlpha (0.5f)).getARGB(), 0xffff0000u);
    EXPECT_EQ (Editor::normaliseHighlightColour (juce::Colours::blue).getARGB(), 0xff0000ffu);
    EXPECT_EQ (Editor::normaliseHighlightColour (juce::Colours::yellow).getARGB(), 0xffffff00u);
    EXPECT_EQ (Editor::normaliseHighlightColour (juce::Colour (0x80123456)).getARGB(), 0xff123456u);
}

TEST_F (AutomationFixture, TheStrongestColourWinsAndSwitchingOffRemovesTheHalo)
{
    auto& knob = editor->mainKnobs.delayTimeKnob;
    // Both parameters belong to this one knob, so their highlights compete for a single halo. Red
    // outranks green.
    highlight (ParameterIds::delayMs, true, juce::Colours::green);
    highlight (ParameterIds::noteDivision, true, juce::Colours::red);
    auto* halo = haloOf (knob);
    ASSERT_NE (halo, nullptr);
    EXPECT_TRUE (halo->isVisible());
    EXPECT_EQ (halo->colour.getARGB(), 0xffff0000u);
    EXPECT_EQ (halo->getParentComponent(), knob.getParentComponent());
    // Directly behind the knob, a padding larger on every side, never taking a click.
    auto& siblings = knob.getParentComponent()->getChildren();
    // JUCE paints children in list order, so the place just before the knob puts the halo behind
    // it but above the siblings that come earlier.
    EXPECT_EQ (siblings.indexOf (halo) + 1, siblings.indexOf (&knob));
    EXPECT_EQ (halo->getBounds(), knob.getBounds().expanded (halo->padding));
    // Both flags start as true so that the call has to clear them for the check to pass.
    bool selfClicks = true, childClicks = true;
    halo->getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_FALSE (selfClicks || childClicks);

    highlight (ParameterIds::noteDivision, false, {});
    // The green highlight was kept while red was showing, so switching red off brings it back
    // without a new call from the host.
    EXPECT_EQ (halo->colour.getARGB(), 0xff00ff32u);
    EXPECT_TRUE (halo->isVisible());
    highlight (ParameterIds::delayMs, false, {});
    // The halo is hidden and not deleted, so the pointer fetched earlier can still be used here.
    EXPECT_FALSE (halo->isVisible());
    EXPECT_TRUE (editor->activeAutomationHighlights.empty());

    // A negative index only refreshes.
    editor->setControlHighlight (Info { -1, true, juce::Colours::red });
    EXPECT_TRUE (editor->activeAutomationHighlights.empty());
}

TEST_F (AutomationFixture, HaloPaddingFollowsTheGuiSize)
{
    editor->setGuiSizePercent (50.0);
    highlight (ParameterIds::mix, true, juce::Colours::red);
    auto* halo = haloOf (editor->mainKnobs.mixKnob);
    ASSERT_NE (halo, nullptr);
    // The scale comes from the width the editor actually took, not from the requested 50 percent.
    // At 550 it is about 0.333, so the outer radius is 3.33 and the padding rounds up to 4;
    // rounding down would cut off the edge of the fade.
    const float s = (float) editor->getWidth() / 1651.0f;
    EXPECT_FLOAT_EQ (halo->innerRadius, s);
    EXPECT_FLOAT_EQ (halo->outerRadius, 10.0f * s);
    EXPECT_EQ (halo->padding, (int) std::ceil (10.0f * s));
    if (editor->getWidth() == 550)
    {
        EXPECT_EQ (halo->padding, 4);
    }
}

TEST_F (AutomationFixture, ClosingTheEditorWithHalosLeavesNoHaloChild)
{
    highlight (ParameterIds::mix, true, juce::Colours::red);
    highlight (ParameterIds::gateRange, true, juce::Colours::blue);
    // A halo is a sibling of its control, so these two sit in different parents: the editor for
    // the mix knob and the strip panel for the gate range knob.
    ASSERT_EQ (haloChildren (*editor), 1);
    ASSERT_EQ (haloChildren (editor->chStrip.chStripPanel), 1);

    // Both halos go before their parents do, and nothing is left behind.
    juce::Component::SafePointer<juce::Component> mixHalo (haloOf (editor->mainKnobs.mixKnob));
    juce::Component::SafePointer<juce::Component> stripHalo (haloOf (editor->chStrip.chStripPanel.gateRangeKnob));
    editor.reset();
    EXPECT_EQ (mixHalo.getComponent(), nullptr);
    EXPECT_EQ (stripHalo.getComponent(), nullptr);
}

TEST_F (AutomationFixture, CallsFromOtherThreadsArePostedAndDroppedOnceTheEditorIsGone)
{
    const int mix = index (ParameterIds::mix);
    std::thread ([&] { editor->setControlHighlight (Info { mix, true, juce::Colours::red }); }).join();
    // The thread has finished, but no messages have been pumped yet. An entry here would mean that
    // the call had touched editor state from the wrong thread.
    EXPECT_TRUE (editor->activeAutomationHighlights.empty());
    pumpUntil ([&] { return editor->activeAutomationHighlights.size() == 1 && haloOf (editor->mainKnobs.mixKnob) != nullptr; });
    ASSERT_EQ (editor->activeAutomationHighlights.size(), 1u);
    ASSERT_NE (haloOf (editor->mainKnobs.mixKnob), nullptr);
    EXPECT_TRUE (haloOf (editor->mainKnobs.mixKnob)->isVisible());

    std::thread ([&] { editor->setControlHighlight (Info { mix, false, {} }); }).join();
    // The editor goes while the switch-off call is still queued; pumping before this line would
    // let the call find a live editor and test nothing.
    editor.reset();
    pumpPostedMessages();   // the posted call runs now and must find the editor gone
    // There is no value to check: getting here without a crash is the result.
    SUCCEED();
}

//==============================================================================
// The glow on small fixtures: a 10 x 10 opaque square inside a 30 x 30 transparent control.
TEST (AutomationGlow, FullStrengthToTheInnerRadiusThenALinearFade)
{
    juce::Image snapshot (juce::Image::ARGB, 30, 30, true);
    { juce::Graphics g (snapshot); g.setColour (juce::Colours::white); g.fillRect (10, 10, 10, 10); }
    // The padding is smaller than the outer radius, which is allowed: it sets the image size, 30 +
    // 2 * 4 = 38, while the radii alone set the fade.
    const int pad = 4;
    const auto glow = AutomationHaloOverlay::buildGlow (snapshot, juce::Colour (0xffff0000), 1.0f, 10.0f, pad);
    ASSERT_EQ (glow.getWidth(), 38);
    ASSERT_EQ (glow.getHeight(), 38);

    // The square's last opaque column is 19 and row 15 crosses its middle, so the nearest opaque
    // pixel lies straight to the left and d is the exact distance.
    auto alphaAtDistance = [&] (int d) { return glow.getPixelAt (pad + 19 + d, pad + 15).getAlpha(); };
    EXPECT_EQ (glow.getPixelAt (pad + 15, pad + 15).getAlpha(), 0);       // inside the control
    EXPECT_EQ (glow.getPixelAt (pad + 10, pad + 10).getAlpha(), 0);
    EXPECT_EQ (alphaAtDistance (1), 255);                                 // full up to innerRadius
    // The fade runs over outer minus inner radius, 10 - 1 = 9. At d = 2 the alpha is 255 * 8 / 9,
    // about 227, and at d = 5 about 142. The tolerance of 1 covers rounding to a byte.
    for (int d = 2; d < 10; ++d)
        EXPECT_NEAR (alphaAtDistance (d), 255.0 * (10.0 - d) / 9.0, 1.0) << d;
    EXPECT_EQ (alphaAtDistance (10), 0);                                  // outer radius: nothing
    EXPECT_EQ (glow.getPixelAt (0, 0).getAlpha(), 0);                     // far corner: nothing
    // Premultiplied red: green and blue stay zero.
    EXPECT_EQ (glow.getPixelAt (pad + 21, pad + 15).getGreen(), 0);
}

TEST (AutomationGlow, TransparentControlGivesNoGlowAndOpaqueRectangleGlowsOnlyOutside)
{
    juce::Image clear (juce::Image::ARGB, 12, 12, true);
    const auto none = AutomationHaloOverlay::buildGlow (clear, juce::Colours::red, 1.0f, 10.0f, 10);
    for (int y = 0; y < none.getHeight(); ++y)
        for (int x = 0; x < none.getWidth(); ++x)
            ASSERT_EQ (none.getPixelAt (x, y).getAlpha(), 0);

    // An RGB image has no alpha channel, so its pixels count as opaque even though they are
    // cleared to black.
    juce::Image solid (juce::Image::RGB, 12, 12, true);
    const auto ring = AutomationHaloOverlay::buildGlow (solid, juce::Colours::red, 1.0f, 3.0f, 3);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ (ring.getPixelAt (x + 3, y + 3).getAlpha(), 0);
    // With a padding of 3 the control starts at x = 3, so x = 2 is at distance 1, equal to the
    // inner radius, and still has full strength.
    EXPECT_EQ (ring.getPixelAt (2, 8).getAlpha(), 255);
    // Both images are 12 x 12 and black, and differ in opacity alone, so the hash must react to
    // alpha.
    EXPECT_NE (AutomationHaloOverlay::alphaHash (clear), AutomationHaloOverlay::alphaHash (solid));
}

//==============================================================================
TEST_F (AutomationFixture, PictureOfARedHaloOnTheMixKnob)
{
    editor->setGuiSizePercent (100.0);
    pumpPostedMessages();
    auto& knob = editor->mainKnobs.mixKnob;
    const auto area = knob.getBounds().expanded (40);
    // Taken after the resize has settled and before the highlight, so the halo should be what
    // differs between the two pictures.
    const auto before = editor->createComponentSnapshot (area, true, 1.0f);
    highlight (ParameterIds::mix, true, juce::Colours::red);
    const auto image = editor->createComponentSnapshot (area, true, 1.0f);
    ASSERT_TRUE (testing_support::writeSnapshotPng (image, "editor-snapshots/automation-halo-mix.png", 3));

    // The glow turns pixels around the knob's outline red, and nothing far from the knob changes.
    int reddened = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto a = before.getPixelAt (x, y), b = image.getPixelAt (x, y);
            // Counts pixels that became red: red must exceed green by more than 100 now and must
            // not have done so before. Artwork that was already red is therefore left out.
            reddened += (b.getRed() > b.getGreen() + 100 && a.getRed() <= a.getGreen() + 100) ? 1 : 0;
        }
    EXPECT_GT (reddened, 0);
    // The margin of 40 puts pixel (2, 2) 38 pixels outside the knob's bounds in both directions,
    // so it must stay as it was.
    EXPECT_EQ (image.getPixelAt (2, 2), before.getPixelAt (2, 2));
}
} // namespace
} // namespace automation_highlight_test
