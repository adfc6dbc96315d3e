// The HELP! Mode overlay: hit zones, the click and hover state machine, the card and badge
// geometry, wheel scrolling and the HELP! button's pass-through area. Text is measured with a
// fixed pitch so the geometry follows from the rules, not from a font's glyph widths. Pictures of
// a badge and of an open card go to help/ next to the test binary.

#include "help/HelpCatalogue.h"
#include "help/HelpModeOverlay.h"
#include "support/MouseEvents.h"
#include "support/Snapshots.h"
#include <gtest/gtest.h>

namespace help_mode_overlay_test
{

using testing_support::mouseAt;

namespace
{
constexpr int pitch = 10;   // pixels per character of the injected measurer
int fixedPitch (const juce::String& s, const juce::Font&) { return s.length() * pitch; }

using Zone = HelpModeOverlay::Zone;

class HelpModeOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        overlay.setTextMeasurer (fixedPitch);
        overlay.setBounds (0, 0, 800, 600);
        overlay.setActive (true);
    }

    void move (juce::Point<int> p)  { overlay.mouseMove (mouseAt (overlay, p.toFloat())); }
    void click (juce::Point<int> p) { overlay.mouseDown (mouseAt (overlay, p.toFloat())); }
    void wheel (juce::Point<int> p, float deltaY)
    {
        juce::MouseWheelDetails w {};
        w.deltaY = deltaY;
        overlay.mouseWheelMove (mouseAt (overlay, p.toFloat()), w);
    }

    juce::Image paint()
    {
        juce::Image img (juce::Image::ARGB, overlay.getWidth(), overlay.getHeight(), true);
        juce::Graphics g (img);
        overlay.paintEntireComponent (g, false);
        return img;
    }

    static void save (const juce::Image& img, const char* name)
    {
        ASSERT_TRUE (testing_support::writeSnapshotPng (img, juce::String ("help/") + name));
    }

    HelpModeOverlay overlay;
};
}

TEST (HelpModeOverlayZones, ConcentricPairSplitsTheRectangleAtTheCircle)
{
    // 100 x 100 at the origin: centre (50, 50), radius 32.
    const HelpModeOverlay::Target inner { "DELAY_TIME", "Delay Time", { 0, 0, 100, 100 }, Zone::innerCircle };
    const HelpModeOverlay::Target outer { "PREDELAY", "Predelay", { 0, 0, 100, 100 }, Zone::outerRing };
    const HelpModeOverlay::Target whole { "DECAY", "Decay", { 0, 0, 100, 100 }, Zone::wholeRect };

    struct Case { juce::Point<int> p; bool inInner, inOuter, inWhole; };
    const Case cases[] {
        { { 50, 50 }, true, false, true },    // centre
        { { 82, 50 }, true, false, true },    // exactly on the circle: the inner knob's
        { { 83, 50 }, false, true, true },    // just outside it
        { { 50, 18 }, true, false, true },
        { { 0, 0 }, false, true, true },      // corner
        { { 99, 99 }, false, true, true },
        { { 100, 50 }, false, false, false }, // right edge is outside the rectangle
        { { 50, -1 }, false, false, false },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.p.toString());
        EXPECT_EQ (HelpModeOverlay::targetContains (inner, c.p), c.inInner);
        EXPECT_EQ (HelpModeOverlay::targetContains (outer, c.p), c.inOuter);
        EXPECT_EQ (HelpModeOverlay::targetContains (whole, c.p), c.inWhole);
    }
}

TEST_F (HelpModeOverlayTest, LastRegisteredTargetWins)
{
    overlay.addTarget ("PREDELAY", "Predelay", { 100, 100, 100, 100 }, Zone::outerRing);
    overlay.addTarget ("DELAY_TIME", "Delay Time", { 100, 100, 100, 100 }, Zone::innerCircle);
    overlay.addTarget ("DECAY", "first", { 400, 100, 50, 50 }, Zone::wholeRect);
    overlay.addTarget ("FEEDBACK", "second", { 400, 100, 50, 50 }, Zone::wholeRect);

    EXPECT_EQ (overlay.findTargetAt ({ 150, 150 }), 1);
    EXPECT_EQ (overlay.findTargetAt ({ 105, 105 }), 0);
    EXPECT_EQ (overlay.findTargetAt ({ 410, 110 }), 3);
    EXPECT_EQ (overlay.findTargetAt ({ 10, 10 }), -1);

    move ({ 420, 120 });
    EXPECT_EQ (overlay.getHoveredIndex(), 3);
    click ({ 420, 120 });
    EXPECT_EQ (overlay.getSelectedKey(), "FEEDBACK");
}

TEST_F (HelpModeOverlayTest, ClicksSelectCloseAndAreIgnoredInsideTheCard)
{
    overlay.addTarget ("DECAY", "Decay", { 20, 20, 60, 60 }, Zone::wholeRect);
    overlay.addTarget ("FEEDBACK", "Feedback", { 380, 280, 40, 40 }, Zone::wholeRect);   // under the card

    move ({ 40, 40 });
    EXPECT_FALSE (overlay.getBadgeBounds().isEmpty());

    click ({ 40, 40 });
    EXPECT_EQ (overlay.getSelectedKey(), "DECAY");
    EXPECT_TRUE (overlay.getBadgeBounds().isEmpty());
    EXPECT_EQ (overlay.getHoveredIndex(), 0) << "a click leaves the hovered target alone";
    paint();
    const auto card = overlay.getCardBounds();
    ASSERT_TRUE (card.contains (400, 300));

    move ({ 40, 40 });
    EXPECT_TRUE (overlay.getBadgeBounds().isEmpty()) << "no badge while a card is open";

    click ({ 400, 300 });   // a target, but inside the open card
    EXPECT_EQ (overlay.getSelectedKey(), "DECAY");

    click ({ 40, 40 });     // another target outside the card opens at once
    EXPECT_EQ (overlay.getSelectedKey(), "DECAY");
    click ({ card.getX() - 5, 300 });   // nothing there: closes
    EXPECT_TRUE (overlay.getSelectedKey().isEmpty());

    click ({ 400, 300 });   // with no card open the same point reaches the target
    EXPECT_EQ (overlay.getSelectedKey(), "FEEDBACK");
}

TEST_F (HelpModeOverlayTest, RebuildingKeepsTheSelectionAndDeactivatingForgetsIt)
{
    overlay.addTarget ("DECAY", "Decay", { 20, 20, 60, 60 }, Zone::wholeRect);
    move ({ 40, 40 });
    click ({ 40, 40 });
    ASSERT_EQ (overlay.getSelectedKey(), "DECAY");

    overlay.clearTargets();
    overlay.addTarget ("DECAY", "Decay", { 30, 30, 60, 60 }, Zone::wholeRect);
    EXPECT_EQ (overlay.getSelectedKey(), "DECAY");
    EXPECT_EQ (overlay.getHoveredIndex(), -1);
    EXPECT_TRUE (overlay.isVisible());

    overlay.setActive (false);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (overlay.getSelectedKey().isEmpty());
    EXPECT_EQ (overlay.getHoveredIndex(), -1);
    EXPECT_EQ (overlay.getScrollOffset(), 0);
    EXPECT_EQ (overlay.getTargets().size(), 1u) << "targets survive switching off";

    // Inactive, the overlay ignores the pointer entirely.
    move ({ 40, 40 });
    click ({ 40, 40 });
    EXPECT_EQ (overlay.getHoveredIndex(), -1);
    EXPECT_TRUE (overlay.getSelectedKey().isEmpty());

    overlay.setActive (true);
    EXPECT_TRUE (overlay.getSelectedKey().isEmpty());
}

TEST_F (HelpModeOverlayTest, KeyWithoutACardDrawsNothingAndFreesTheOldCardArea)
{
    overlay.addTarget ("FEEDBACK", "Feedback", { 380, 280, 40, 40 }, Zone::wholeRect);
    overlay.addTarget ("PGFD_RETRACE_CYCLE", "Retrace", { 20, 20, 60, 60 }, Zone::wholeRect);

    click ({ 400, 300 });
    paint();
    ASSERT_TRUE (overlay.getCardBounds().contains (400, 300));

    click ({ 40, 40 });
    EXPECT_EQ (overlay.getSelectedKey(), "PGFD_RETRACE_CYCLE");
    EXPECT_TRUE (overlay.getCardBounds().isEmpty());
    const auto img = paint();
    EXPECT_EQ (img.getPixelAt (400, 300).getAlpha(), 0) << "no card drawn";
    EXPECT_TRUE (overlay.getCardBounds().isEmpty());

    move ({ 40, 40 });
    EXPECT_TRUE (overlay.getBadgeBounds().isEmpty()) << "no badge while the key stays selected";

    click ({ 400, 300 });   // where the earlier card stood: not swallowed
    EXPECT_EQ (overlay.getSelectedKey(), "FEEDBACK");
}

TEST_F (HelpModeOverlayTest, BadgeWidthFollowsTheLabelAndStaysInside)
{
    overlay.addTarget ("DECAY", "x", { 0, 0, 800, 600 }, Zone::wholeRect);
    move ({ 100, 100 });

    struct Case { int chars; int width; };
    const Case cases[] { { 1, 80 }, { 5, 80 }, { 6, 82 }, { 10, 122 }, { 33, 352 }, { 34, 360 }, { 60, 360 } };
    for (auto& c : cases)
    {
        const auto b = overlay.getHoverBadgeBounds (juce::String::repeatedString ("m", c.chars));
        EXPECT_EQ (b.getWidth(), c.width) << c.chars;
        EXPECT_EQ (b.getHeight(), 28);
        EXPECT_EQ (b.getPosition(), juce::Point<int> (116, 60));
    }
    EXPECT_TRUE (overlay.getHoverBadgeBounds ({}).isEmpty());

    move ({ 790, 595 });   // pushed in from the right and kept above the bottom
    auto b = overlay.getHoverBadgeBounds ("Feedback");
    EXPECT_EQ (b.getRight(), 800 - 4);
    EXPECT_EQ (b.getY(), 555);

    move ({ 790, 700 });
    EXPECT_EQ (overlay.getHoverBadgeBounds ("Feedback").getY(), 600 - 32);

    move ({ -50, 10 });
    b = overlay.getHoverBadgeBounds ("Feedback");
    EXPECT_EQ (b.getPosition(), juce::Point<int> (4, 4));
}

TEST (HelpModeOverlayWrap, LinesBreakAtSpacesAndKeepBlankLines)
{
    juce::StringArray lines;
    HelpModeOverlay::appendWrappedLines (lines, "aa bb cc\r\n\r\n  dd  ee \rverylongword x", juce::Font(), 60,
                                         fixedPitch);
    const juce::StringArray expected { "aa bb", "cc", "", "dd  ee", "verylongword", "x" };
    EXPECT_EQ (lines, expected);
}

TEST_F (HelpModeOverlayTest, CardIsCentredCutToTheEditorAndScrolls)
{
    overlay.setBounds (0, 0, 400, 400);
    overlay.addTarget ("DELAY_TIME", "Delay Time", { 0, 0, 40, 40 }, Zone::wholeRect);
    click ({ 10, 10 });
    paint();

    // 400 wide: a 320-pixel card; the long text is cut to 400 - 80 high and scrolls.
    const auto card = overlay.getCardBounds();
    EXPECT_EQ (card, juce::Rectangle<int> (40, 40, 320, 320));
    const int maxScroll = overlay.getMaxScroll();
    ASSERT_GT (maxScroll, 0);

    wheel ({ 200, 200 }, 0.001f);   // rounds to no movement
    EXPECT_EQ (overlay.getScrollOffset(), 0);
    wheel ({ 10, 10 }, -1.0f);      // outside the card
    EXPECT_EQ (overlay.getScrollOffset(), 0);
    wheel ({ 200, 200 }, -0.05f);
    EXPECT_EQ (overlay.getScrollOffset(), juce::jmin (5, maxScroll));
    wheel ({ 200, 200 }, -100.0f);
    EXPECT_EQ (overlay.getScrollOffset(), maxScroll);
    wheel ({ 200, 200 }, 100.0f);
    EXPECT_EQ (overlay.getScrollOffset(), 0);

    // A narrow editor: the card keeps its 320 pixels and hangs over the left edge.
    overlay.setBounds (0, 0, 300, 700);
    paint();
    EXPECT_EQ (overlay.getCardBounds().getX(), -10);
    EXPECT_EQ (overlay.getCardBounds().getWidth(), 320);
}

TEST_F (HelpModeOverlayTest, CardHeightFollowsItsText)
{
    // Fixed pitch on a 1000-pixel card: 91 characters per line, so every block of "UNDO_BUTTON"
    // fits one line: description, blank, operation, blank; and two footer lines.
    overlay.setBounds (0, 0, 1200, 900);
    overlay.addTarget ("UNDO_BUTTON", "Undo", { 0, 0, 40, 40 }, Zone::wholeRect);
    click ({ 10, 10 });
    paint();
    const int expectedHeight = 4 * 24 + 2 * 25 + 142;
    EXPECT_EQ (overlay.getCardBounds(), juce::Rectangle<int> (100, (900 - expectedHeight) / 2, 1000, expectedHeight));
    EXPECT_EQ (overlay.getMaxScroll(), 0);
}

TEST_F (HelpModeOverlayTest, PassThroughAreaLeavesTheHelpButtonOperable)
{
    overlay.setPassThroughBounds ({ 700, 10, 75, 42 });
    EXPECT_TRUE (overlay.hitTest (10, 10));
    EXPECT_FALSE (overlay.hitTest (700, 10));
    EXPECT_FALSE (overlay.hitTest (774, 51));
    EXPECT_TRUE (overlay.hitTest (775, 51));
    EXPECT_TRUE (overlay.hitTest (774, 52));

    overlay.setActive (false);
    EXPECT_FALSE (overlay.hitTest (10, 10));
}

TEST_F (HelpModeOverlayTest, PicturesOfBadgeAndCard)
{
    overlay.setTextMeasurer ({});   // real text measurement for the pictures
    overlay.setBounds (0, 0, 1000, 700);
    overlay.addTarget ("DELAY_TIME", "Delay Time Intervals", { 100, 100, 120, 120 }, Zone::innerCircle);
    move ({ 160, 160 });
    auto badge = paint();
    EXPECT_GT (badge.getPixelAt (overlay.getBadgeBounds().getCentreX(), overlay.getBadgeBounds().getY() + 2).getAlpha(), 0);
    save (badge, "HelpMode_Badge.png");

    click ({ 160, 160 });
    auto card = paint();
    EXPECT_GT (card.getPixelAt (500, 350).getAlpha(), 0);
    save (card, "HelpMode_Card.png");
}

TEST_F (HelpModeOverlayTest, ScrollingCardWrapsToTheWidthItDrawsAt)
{
    // Small editors (400 square, and the main window at 50 %): the delay-time card scrolls, its
    // scroll bar takes 12 pixels, and every body line must still fit the width it is drawn at.
    for (auto size : { juce::Point<int> (400, 400), juce::Point<int> (550, 210) })
    {
        SCOPED_TRACE (size.toString());
        overlay.setBounds (0, 0, size.x, size.y);
        overlay.addTarget ("DELAY_TIME", "Delay Time", { 0, 0, 40, 40 }, Zone::wholeRect);
        click ({ 10, 10 });
        paint();
        ASSERT_GT (overlay.getMaxScroll(), 0);
        ASSERT_GT (overlay.getBodyLines().size(), 0);
        for (auto& line : overlay.getBodyLines())
            EXPECT_LE (fixedPitch (line, {}), overlay.getBodyLineWidth()) << line;
        overlay.setActive (false);   // closes the card for the next size
        overlay.setActive (true);
    }

    // The same card with the real font at 50 %, for a person to look at.
    overlay.setTextMeasurer ({});
    overlay.setBounds (0, 0, 550, 400);
    overlay.addTarget ("DELAY_TIME", "Delay Time", { 0, 0, 40, 40 }, Zone::wholeRect);
    click ({ 10, 10 });
    paint();
    ASSERT_GT (overlay.getMaxScroll(), 0);
    save (paint(), "HelpMode_Card_Scrolling.png");
}
} // namespace help_mode_overlay_test
