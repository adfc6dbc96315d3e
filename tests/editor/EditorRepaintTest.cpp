// What the editor's tick asks to repaint, counted by a window peer with no window: nothing when
// nothing changed, a turned knob its own bounds, moving meters their LEDs.

#include "support/CountingPeer.h"
#include "support/EditorFixture.h"
#include "support/TestHelpers.h"
#include "ui/ValdrisAssets.h"
#include "params/ParameterIds.h"
#include <gtest/gtest.h>
#include <cmath>

namespace editor_repaint_test
{

namespace
{
using Editor = KorvaneDelayAudioProcessorEditor;

struct EditorOnDesktop : testing_support::OpenEditorFixture
{
    /** The editor at a GUI size, dock and strip open, settled, with the peer's backlog painted. */
    void show (double percent)
    {
        openEditor (juce::AudioChannelSet::create7point1());
        editor->setGuiSizePercent (percent);
        window = std::make_unique<testing_support::CountingWindow> (*editor);
        window->addToDesktop (0);
        window->setVisible (true);
        editor->chStrip.chStripToggleButton.triggerClick();
        editor->matrix.throwLever();
        testing_support::pumpUntil ([this] { return editor->chStrip.chStripVisible && ! editor->matrix.isDockAnimating(); });
        for (int i = 0; i < 3; ++i)
            editor->timerCallback();
        testing_support::pumpPostedMessages();
        peer().flush();
    }

    testing_support::CountingPeer& peer() { return *dynamic_cast<testing_support::CountingPeer*> (window->getPeer()); }

    void TearDown() override
    {
        if (window != nullptr)
        {
            window->removeFromDesktop();
            window->removeChildComponent (editor.get());
            window.reset();
        }
        OpenEditorFixture::TearDown();
    }

    std::unique_ptr<testing_support::CountingWindow> window;
};

juce::String describe (const juce::RectangleList<int>& area)
{
    juce::String s;
    for (auto r : area)
        s << r.toString() << "; ";
    return s;
}

TEST_F (EditorOnDesktop, ATickThatChangesNothingRepaintsNothing)
{
    for (double percent : { 50.0, 100.0, 250.0 })
    {
        show (percent);
        for (int i = 0; i < 5; ++i)
            editor->timerCallback();
        EXPECT_TRUE (peer().pendingArea().isEmpty()) << percent << " %: " << describe (peer().pendingArea());
        TearDown();
    }
}

TEST_F (EditorOnDesktop, AKnobTurnedByTheHostRepaintsOnlyItsOwnBounds)
{
    show (100.0);
    auto* p = processor->apvts.getParameter (ParameterIds::feedback);
    ASSERT_NE (p, nullptr);
    p->beginChangeGesture();
    p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.2f : 0.8f);
    p->endChangeGesture();
    editor->timerCallback();

    const auto area = peer().pendingArea();
    EXPECT_FALSE (area.isEmpty()) << "the knob shows the new value";
    const auto knob = editor->mainKnobs.feedbackKnob.getBoundsInParent();
    for (auto r : area)
        EXPECT_TRUE (knob.contains (r)) << r.toString() << " outside the knob's " << knob.toString();
}
// A moving meter repaints the LEDs that changed and nothing else, and paints them by copying
// pictures prepared at their size: nothing is scaled while the meters move, and the pictures
// under and over the LEDs (background, glass) are copied over the repainted LEDs only, not whole.
TEST_F (EditorOnDesktop, MovingMetersRepaintOnlyTheirChangedLedsWithoutScaling)
{
    for (double percent : { 100.0, 250.0 })
    {
        show (percent);
        const int channels = juce::jmin (8, (int) MetersSection::kChannels);
        juce::Rectangle<int> columns;
        for (int ch = 0; ch < channels; ++ch)
            for (auto& led : editor->meters.meterLeds[(size_t) ch])
                columns = columns.getUnion (led.getBoundsInParent());

        const auto scaledBefore = peer().scaledImageDraws;
        const auto pastClipBefore = peer().pastClipImageDraws;
        juce::int64 painted = 0;
        for (int tick = 0; tick < 12; ++tick)
        {
            for (int ch = 0; ch < channels; ++ch)
                processor->published.meterLevels[(size_t) ch].store (0.5f + 0.45f * std::sin (0.37f * (float) tick + 0.4f * (float) ch));
            editor->timerCallback();
            for (auto r : peer().pendingArea())
                EXPECT_TRUE (columns.contains (r)) << percent << " %: " << r.toString() << " outside the meter columns " << columns.toString();
            painted += peer().flush();
        }
        EXPECT_GT (painted, 0) << percent << " %: the meters move";
        EXPECT_EQ (peer().scaledImageDraws - scaledBefore, 0) << percent << " %: pictures scaled while painting the meters";
        EXPECT_EQ (peer().pastClipImageDraws - pastClipBefore, 0) << percent << " %: whole pictures copied to repaint a few LEDs";
        TearDown();
    }
}

// Painting only what changed leaves on the main surface the very pixels a whole repaint gives:
// the pictures copied over the repainted areas only line up with those drawn whole.
TEST_F (EditorOnDesktop, RepaintingChangedLedsLeavesThePixelsOfAWholeRepaint)
{
    for (double percent : { 50.0, 100.0, 250.0 })
    {
        show (percent);
        window->repaint();
        peer().flush();
        for (int tick = 0; tick < 8; ++tick)
        {
            for (size_t ch = 0; ch < 8; ++ch)
                processor->published.meterLevels[ch].store (0.5f + 0.45f * std::sin (0.37f * (float) tick + 0.4f * (float) ch));
            editor->timerCallback();
            peer().flush();
        }
        const auto partly = peer().picture().createCopy();
        window->repaint();
        peer().flush();
        const auto& whole = peer().picture();
        ASSERT_EQ (partly.getBounds(), whole.getBounds());
        const auto surface = whole.getBounds().withBottom (editor->matrix.matrixDock.getY());
        int differing = 0;
        juce::Rectangle<int> where;
        for (int y = surface.getY(); y < surface.getBottom(); ++y)
            for (int x = surface.getX(); x < surface.getRight(); ++x)
                if (partly.getPixelAt (x, y) != whole.getPixelAt (x, y))
                {
                    ++differing;
                    where = where.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : where.getUnion ({ x, y, 1, 1 });
                }
        EXPECT_EQ (differing, 0) << percent << " %: within " << where.toString();
        TearDown();
    }
}
} // namespace
} // namespace editor_repaint_test
