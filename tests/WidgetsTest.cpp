// The widget toolkit: gain knob, rotating layer, sticky buttons, lever, press effects, value overlay,
// matrix widgets.

#include "support/MouseEvents.h"
#include "support/TestHelpers.h"
#include "ui/BpmLabel.h"
#include "ui/ImageKnobSlider.h"
#include "ui/ImagePad.h"
#include "ui/LedDot.h"
#include "ui/PreparedPicture.h"
#include "ui/PressEffects.h"
#include "ui/QuenloToggle.h"
#include "ui/RotatingImageLayer.h"
#include "ui/SmallKnob.h"
#include "ui/StickyButtons.h"
#include "ui/ValdrisAssets.h"
#include "ui/ValueOverlay.h"
#include <gtest/gtest.h>

namespace widgets_test
{

namespace
{
using juce::ModifierKeys;
using testing_support::kLeft;
using testing_support::kLeftFine;
using testing_support::mouseAt;

// No button is down in such an event, which tells a plain hover leaving a widget from a drag that
// strays outside it.
const ModifierKeys kNone {};

juce::Image solid (int w, int h, juce::Colour c)
{
    juce::Image img (juce::Image::ARGB, w, h, true);
    img.clear (img.getBounds(), c);
    return img;
}
} // namespace

// ---- image knob slider and its look-and-feel --------------------------------------------------
TEST (ImageKnobSlider, ScaleMapsBothWays)
{
    // The scale bends at 0 dB, which sits at half travel. Below it the proportion is 0.5 * ((dB +
    // 100) / 100) ^ 1.8, so -50 dB gives about 0.144; above it 0.5 + 0.5 * (dB / 12) ^ 0.8, so 6
    // dB gives about 0.787.
    const struct { double db, p; } table[] = {
        { -100.0, 0.0 }, { -50.0, 0.5 * std::pow (0.5, 1.8) }, { 0.0, 0.5 }, { 6.0, 0.5 + 0.5 * std::pow (0.5, 0.8) }, { 12.0, 1.0 },
    };
    for (auto& row : table)
    {
        EXPECT_NEAR (kvGainDbToProportion (row.db), row.p, 1e-12) << row.db;
        EXPECT_NEAR (kvProportionToGainDb (row.p), row.db, 1e-9) << row.p;
    }
    // Values beyond either end clamp instead of extrapolating, where the power curve would get a
    // negative base.
    EXPECT_DOUBLE_EQ (kvGainDbToProportion (-300.0), 0.0);
    EXPECT_DOUBLE_EQ (kvGainDbToProportion (40.0), 1.0);
    // The step is 1/32, exact in binary, so the loop really reaches 1.0 and covers both ends as
    // well as the bend at 0.5.
    for (double p = 0.0; p <= 1.0; p += 0.03125)
        EXPECT_NEAR (kvGainDbToProportion (kvProportionToGainDb (p)), p, 1e-9);
}

TEST (ImageKnobSlider, DragFollowsTheKnobScaleWithSnapping)
{
    // The drag works on the proportion, 1/500 per pixel or 1/1000 in fine mode, and then converts
    // and snaps. From 0 dB, 100 pixels up give p 0.7, which is 3.82 dB and snaps to 4.0 on the 0.5
    // dB grid; 100 down give p 0.3, which is -24.7 dB and snaps to -24.5.
    const struct { double start; float dy; ModifierKeys mods; double expected; } table[] = {
        { 0.0, -100.0f, kLeft, 4.0 },      // p 0.7
        { 0.0, 100.0f, kLeft, -24.5 },     // p 0.3
        { 0.0, -100.0f, kLeftFine, 1.6 },  // p 0.6, 0.1 dB steps
        { 0.0, -250.0f, kLeft, 12.0 },
        { 0.0, 250.0f, kLeft, -100.0 },
        { 0.0, -400.0f, kLeft, 12.0 },     // clamped at the top
        { -6.37, 0.0f, kLeft, -6.5 },      // off-grid automation value snaps on the first drag event
    };
    for (auto& row : table)
    {
        ImageKnobSlider knob;
        knob.setRange (-100.0, 12.0);
        knob.setSize (164, 164);
        knob.setValue (row.start, juce::dontSendNotification);
        int shown = 0;
        knob.onShowValue = [&] { ++shown; };
        knob.mouseDown (mouseAt (knob, { 80.0f, 80.0f }));
        // The modifiers of the row go into the drag event, so fine mode is decided while dragging
        // and not at the press.
        knob.mouseDrag (mouseAt (knob, { 80.0f, 80.0f + row.dy }, row.mods));
        EXPECT_NEAR (knob.getValue(), row.expected, 1e-9) << row.start << " by " << row.dy;
        EXPECT_EQ (shown, 2); // after the press and after the drag event
        knob.mouseUp (mouseAt (knob, { 80.0f, 80.0f + row.dy }));
    }
}

// An owner hides its read-out on onHoverExit, so a leave during a drag must stay silent and be
// made up for at the release.
TEST (ImageKnobSlider, HoverExitAndDoubleClickRules)
{
    ImageKnobSlider knob;
    knob.setRange (-100.0, 12.0);
    knob.setSize (164, 164);
    knob.setValue (-3.0, juce::dontSendNotification);
    int exits = 0, doubles = 0;
    knob.onHoverExit = [&] { ++exits; };
    knob.onDoubleClick = [&] { ++doubles; };

    knob.mouseExit (mouseAt (knob, { 200.0f, 10.0f }, kLeft)); // leaving while held: nothing
    EXPECT_EQ (exits, 0);
    knob.mouseExit (mouseAt (knob, { 200.0f, 10.0f }, kNone));
    EXPECT_EQ (exits, 1);
    // The earlier leave with the button down was swallowed; without a report here the owner would
    // not learn that the mouse is gone.
    knob.mouseUp (mouseAt (knob, { 200.0f, 10.0f }, kNone)); // released away from the knob
    EXPECT_EQ (exits, 2);

    knob.mouseDoubleClick (mouseAt (knob, { 80.0f, 80.0f }, kLeft, 2));
    EXPECT_EQ (doubles, 1);
    // A double-click is passed to the owner and must not move the knob, as a slider's own
    // return-to-default would.
    EXPECT_DOUBLE_EQ (knob.getValue(), -3.0);
}

TEST (ImageRotaryLF, PictureTurnsByTheKnobScale)
{
    // A picture with a red mark at 12 o'clock shows where the knob points.
    juce::Image pic (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (pic);
        g.setColour (juce::Colours::red);
        // The mark is centred on 50, 10, which is 40 pixels above the middle of the picture; the
        // same radius is used to look for it after the turn.
        g.fillEllipse (44.0f, 4.0f, 12.0f, 12.0f);
    }
    ImageRotaryLF lf;
    lf.knobImage = pic;
    ImageKnobSlider knob;
    knob.setRange (-100.0, 12.0);
    knob.setSize (100, 100);

    // The sweep is 270 degrees, from 225 to 495, spread over the gain scale: 0 dB is half of it,
    // 225 + 135 = 360, so the picture stands upright. The 40 dB row is clamped to 12 and ends at
    // the same angle.
    const struct { double db; float degrees; } table[] = { { -100.0, 225.0f }, { 0.0, 360.0f }, { 12.0, 495.0f }, { 40.0, 495.0f } };
    for (auto& row : table)
    {
        knob.setValue (row.db, juce::dontSendNotification);
        juce::Image out (juce::Image::ARGB, 100, 100, true);
        {
            juce::Graphics g (out);
            // The position argument is 0 in each row, so the turn can come only from the knob's
            // own value. An implementation that used the argument would draw the same angle each
            // time.
            lf.drawRotarySlider (g, 0, 0, 100, 100, 0.0f, 0.0f, 1.0f, knob);
        }
        const float a = juce::degreesToRadians (row.degrees);
        // Angles count clockwise from 12 o'clock, hence sine for x and minus cosine for y. At 225
        // degrees the mark is expected at 22, 78, in the lower left.
        const int x = (int) std::lround (50.0f + 40.0f * std::sin (a)), y = (int) std::lround (50.0f - 40.0f * std::cos (a));
        // The limit of 200 leaves room for the softening that a rotated picture gets from
        // resampling.
        EXPECT_GT (out.getPixelAt (x, y).getRed(), 200) << row.db;
        EXPECT_GT (out.getPixelAt (x, y).getAlpha(), 200) << row.db;
    }

    // Without a picture nothing at all is drawn, so the spot where the mark would be stays
    // transparent.
    ImageRotaryLF empty;
    juce::Image out (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (out);
        empty.drawRotarySlider (g, 0, 0, 100, 100, 0.0f, 0.0f, 1.0f, knob);
    }
    EXPECT_EQ (out.getPixelAt (50, 10).getAlpha(), 0);
}

// ---- rotating image layer ---------------------------------------------------------------------
TEST (RotatingImageLayer, AnglePerPixelAndClamps)
{
    // In radians this is 150 degrees, the furthest the layer turns to either side of upright.
    const double max = 2.6179938779914944;
    // 500 pixels make a full turn, or 1000 in fine mode, so 100 pixels up give 1.257 or 0.628
    // radians. 300 pixels would give 3.77 and stop at the limit. In the horizontal row the 40
    // pixels of vertical travel are ignored.
    const struct { float dx, dy; ModifierKeys mods; bool horizontal; double expected; } table[] = {
        { 0.0f, -100.0f, kLeft, false, 100.0 * juce::MathConstants<double>::twoPi / 500.0 },
        { 0.0f, -300.0f, kLeft, false, max },
        { 0.0f, 300.0f, kLeft, false, -max },
        { 0.0f, -100.0f, kLeftFine, false, 100.0 * juce::MathConstants<double>::twoPi / 1000.0 },
        { 100.0f, 40.0f, kLeft, true, 100.0 * juce::MathConstants<double>::twoPi / 500.0 },
    };
    for (auto& row : table)
    {
        RotatingImageLayer layer;
        layer.setSize (100, 100);
        layer.horizontalDrag = row.horizontal;
        double reported = -99.0;
        float proportion = -1.0f;
        layer.onAngleChanged = [&] (double a, float p) { reported = a; proportion = p; };
        layer.mouseDown (mouseAt (layer, { 50.0f, 50.0f }));
        layer.mouseDrag (mouseAt (layer, { 50.0f + row.dx, 50.0f + row.dy }, row.mods));
        EXPECT_NEAR (layer.angle, row.expected, 1e-9);
        EXPECT_DOUBLE_EQ (reported, layer.angle);
        // The proportion runs from 0 at the left limit to 1 at the right one: 1.257 radians give
        // (1.257 + 2.618) / 5.236, or 0.74.
        EXPECT_NEAR (proportion, (layer.angle + max) / (2.0 * max), 1e-6);
    }

    RotatingImageLayer layer;
    bool fired = false;
    layer.onAngleChanged = [&] (double, float) { fired = true; };
    layer.setAngle (10.0);
    EXPECT_DOUBLE_EQ (layer.angle, max);
    EXPECT_FLOAT_EQ (layer.getProportion(), 1.0f);
    layer.setAngle (-10.0);
    EXPECT_FLOAT_EQ (layer.getProportion(), 0.0f);
    layer.setAngle (0.0);
    EXPECT_FLOAT_EQ (layer.getProportion(), 0.5f);
    // setAngle clamps like a drag but stays silent, so an owner can push a value into the layer
    // without getting it back as a user change.
    EXPECT_FALSE (fired);
}

TEST (RotatingImageLayer, ClickVersusDragAndCallbackOrder)
{
    // dx*dx + dy*dy below 10 is a click: a 1-pixel wobble, 2 by 2 (8); 1 by 3 (10) is a drag.
    const struct { float dx, dy; bool click; } table[] = { { 0, -1, true }, { 2, 2, true }, { 1, 3, false }, { 0, -40, false } };
    for (auto& row : table)
    {
        RotatingImageLayer layer;
        layer.setSize (100, 100);
        // The log fixes the order the owner sees: start opens the gesture before the first angle,
        // and a click is reported before end closes it.
        juce::StringArray log;
        layer.onDragStart = [&] { log.add ("start"); };
        layer.onHoverEnter = [&] { log.add ("enter"); };
        layer.onAngleChanged = [&] (double, float) { log.add ("angle"); };
        layer.onClick = [&] { log.add ("click"); };
        layer.onDragEnd = [&] { log.add ("end"); };
        layer.onHoverExit = [&] { log.add ("exit"); };

        layer.mouseDown (mouseAt (layer, { 50, 50 }));
        layer.mouseDrag (mouseAt (layer, { 50 + row.dx, 50 + row.dy }));
        // There is no dead zone: even a wobble that ends as a click has already changed the angle
        // and reported it, so a click handler cannot assume an untouched value.
        EXPECT_DOUBLE_EQ (layer.angle, -row.dy * juce::MathConstants<double>::twoPi / 500.0); // moves from the first pixel
        layer.mouseUp (mouseAt (layer, { 50 + row.dx, 50 + row.dy }));
        // The real pointer is not over the layer, so the release also reports the exit.
        const auto expected = row.click ? "start enter angle enter click end exit" : "start enter angle enter end exit";
        EXPECT_EQ (log.joinIntoString (" "), expected) << row.dx << "," << row.dy;
    }
}

TEST (RotatingImageLayer, HitTestFollowsTheTurnedPicturesAlpha)
{
    RotatingImageLayer layer;
    // Layer and pictures are both 100 by 100 here, so layer coordinates and picture pixels match
    // one to one while the angle is 0.
    layer.setSize (100, 100);
    EXPECT_FALSE (layer.hitTest (50, 50)); // no picture: no mouse

    juce::Image disc (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (disc);
        g.setColour (juce::Colours::white);
        g.fillEllipse (10.0f, 10.0f, 80.0f, 80.0f);
    }
    // Both single pixels lie below the disc, which ends at y 90, so nothing else contributes to
    // the alpha read there. They pin the threshold between 15 and 16.
    disc.setPixelAt (50, 95, juce::Colours::white.withAlpha ((juce::uint8) 15));
    disc.setPixelAt (50, 97, juce::Colours::white.withAlpha ((juce::uint8) 16));
    layer.image = disc;
    EXPECT_TRUE (layer.hitTest (50, 50));
    EXPECT_FALSE (layer.hitTest (2, 2));   // transparent corner
    EXPECT_FALSE (layer.hitTest (50, 95)); // alpha 15 lets the mouse through
    EXPECT_TRUE (layer.hitTest (50, 97));  // alpha 16 takes it

    // A fully opaque square turned by 45 degrees: a corner point of the layer maps outside it.
    layer.image = solid (100, 100, juce::Colours::white);
    layer.setAngle (juce::MathConstants<double>::pi / 4.0);
    // The point 1, 1 is 69.3 pixels from the centre. Turned back by 45 degrees it falls on an axis
    // at that distance, beyond the picture's half width of 50.
    EXPECT_FALSE (layer.hitTest (1, 1));
    // This point is 47 pixels from the centre and turns back to about 33 pixels off in x and in y,
    // still inside the square.
    EXPECT_TRUE (layer.hitTest (50, 3));

    // The hit picture decides when present.
    layer.hitImage = juce::Image (juce::Image::ARGB, 10, 10, true);
    // The layer's own picture is opaque at this point, so the refusal comes from the empty hit
    // picture, which replaces the drawn one and is not combined with it.
    EXPECT_FALSE (layer.hitTest (50, 50));
}

// ---- sticky buttons, lever, label -------------------------------------------------------------
TEST (StickySelectorButton, PressedWhileHeldOrSelected)
{
    juce::Component parent;
    parent.setBounds (0, 0, 400, 300);
    StickySelectorButton b;
    parent.addAndMakeVisible (b);
    b.normalBounds = { 100, 100, 40, 20 };
    b.pressedBounds = { 101, 101, 38, 18 };
    b.setSelected (false);
    // setSelected applies the matching rectangle even when the button was not selected before, so
    // owners can use it for the first placement.
    EXPECT_EQ (b.getBounds(), b.normalBounds);

    int selects = 0;
    bool selectOnClick = false;
    // The flag lets one callback play both kinds of owner: one that ignores the click and one that
    // selects the button from within it.
    b.onSelect = [&] { ++selects; if (selectOnClick) b.setSelected (true); };

    // Released inside without being selected: back to normal.
    b.mouseDown (mouseAt (b, { 5, 5 }));
    EXPECT_EQ (b.getBounds(), b.pressedBounds);
    // The point counts against the button's current size, here the pressed 38 by 18, so 30, 10 is
    // inside while 60, 10 below is not.
    b.mouseUp (mouseAt (b, { 30, 10 }));
    EXPECT_EQ (selects, 1);
    EXPECT_EQ (b.getBounds(), b.normalBounds);

    // Released outside: no select.
    b.mouseDown (mouseAt (b, { 5, 5 }));
    b.mouseUp (mouseAt (b, { 60, 10 }));
    EXPECT_EQ (selects, 1);
    EXPECT_EQ (b.getBounds(), b.normalBounds);

    // Leaving while held keeps the pressed look; leaving without a button resets it.
    b.mouseDown (mouseAt (b, { 5, 5 }));
    b.mouseExit (mouseAt (b, { 90, 90 }, kLeft));
    EXPECT_EQ (b.getBounds(), b.pressedBounds);
    b.mouseExit (mouseAt (b, { 90, 90 }, kNone));
    // The held state has to be cleared along with the bounds, or the next refresh would press the
    // button in again.
    EXPECT_FALSE (b.pressed);
    EXPECT_EQ (b.getBounds(), b.normalBounds);

    // The callback selects it: it stays pressed in.
    selectOnClick = true;
    b.mouseDown (mouseAt (b, { 5, 5 }));
    b.mouseUp (mouseAt (b, { 5, 5 }));
    // A selection made inside onSelect must survive the rest of mouseUp; the fall back to
    // normalBounds applies only to a button that is still unselected.
    EXPECT_EQ (b.getBounds(), b.pressedBounds);

    // Rectangles never set: the owner keeps control.
    StickySelectorButton free;
    free.setBounds (7, 8, 9, 10);
    free.setSelected (true);
    // An empty rectangle counts as not set. Applying it would shrink the button to nothing.
    EXPECT_EQ (free.getBounds(), juce::Rectangle<int> (7, 8, 9, 10));
}

TEST (StickyAltClockButton, FlipsOnAClickInsideAndShowsItsStateByBounds)
{
    juce::Component parent;
    parent.setBounds (0, 0, 200, 200);
    StickyAltClockButton b;
    parent.addAndMakeVisible (b);
    b.offBounds = { 10, 10, 30, 30 };
    b.onBounds = { 11, 11, 28, 28 };
    b.setOn (false);
    juce::Array<bool> toggles;
    b.onToggle = [&] (bool on) { toggles.add (on); };

    b.mouseDown (mouseAt (b, { 5, 5 }));
    // While held, the button sits 3 pixels inside its resting rectangle on each side: 30 by 30 at
    // 10, 10 becomes 24 by 24 at 13, 13.
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (13, 13, 24, 24));
    b.mouseUp (mouseAt (b, { 5, 5 }));
    EXPECT_TRUE (b.on);
    EXPECT_EQ (b.getBounds(), b.onBounds);
    b.mouseDown (mouseAt (b, { 5, 5 }));
    b.mouseUp (mouseAt (b, { 5, 5 }));
    EXPECT_FALSE (b.on);
    EXPECT_EQ (b.getBounds(), b.offBounds);
    // One report per click, carrying the new state and not the one before it.
    EXPECT_EQ (toggles, juce::Array<bool> ({ true, false }));

    StickyAltClockButton tiny;
    tiny.onBounds = { 0, 0, 4, 4 };
    tiny.setBounds (50, 50, 4, 4);
    tiny.mouseDown (mouseAt (tiny, { 1, 1 }));
    // Taking 3 pixels off both sides of a width of 4 leaves nothing, so the press skips the change
    // of bounds.
    EXPECT_EQ (tiny.getBounds(), juce::Rectangle<int> (50, 50, 4, 4)); // the reduced rectangle is empty
}

TEST (QuenloToggle, SwingsInTwentyFourStepsAndReportsOncePerFlip)
{
    QuenloToggle lever;
    EXPECT_EQ (lever.getWidth(), 34);
    juce::Array<bool> changes;
    lever.onChange = [&] (bool on) { changes.add (on); };

    // The release alone starts the swing; it moves the target at once, while the position follows
    // with the timer. The test calls timerCallback by hand and so needs no waiting.
    lever.mouseUp (mouseAt (lever, { 17, 17 }));
    EXPECT_FLOAT_EQ (lever.target, 1.0f);
    for (int i = 0; i < 23; ++i)
        lever.timerCallback();
    EXPECT_LT (lever.position, 1.0f);
    EXPECT_TRUE (changes.isEmpty());
    lever.timerCallback();
    // Compared exactly: the last step has to land on the target itself, since arrival is what ends
    // the swing and triggers the report.
    EXPECT_EQ (lever.position, 1.0f);
    EXPECT_EQ (changes, juce::Array<bool> ({ true }));

    // Reversed mid-swing: only the final state is reported.
    changes.clear();
    // The jump to off sends its own report, which is why the list is cleared again right after it.
    lever.setOn (false);
    changes.clear();
    lever.mouseUp (mouseAt (lever, { 17, 17 }));
    for (int i = 0; i < 5; ++i)
        lever.timerCallback();
    // Even steps would reach only 5/24, about 0.21. Having 0.63 by now shows that the lever moves
    // fastest at the start of a swing.
    EXPECT_NEAR (lever.position, 0.63f, 0.01f);
    lever.mouseUp (mouseAt (lever, { 17, 17 }));
    EXPECT_FLOAT_EQ (lever.target, 0.0f);
    // The limit of 40 keeps a lever that never arrives from hanging the test.
    for (int i = 0; i < 40 && lever.position != 0.0f; ++i)
        lever.timerCallback();
    // The swing towards on never arrived, so it left no report. Arriving back at off does report,
    // although the lever was off before the first click.
    EXPECT_EQ (changes, juce::Array<bool> ({ false }));

    // setOn jumps and reports at once; the running animation reports again when it stops.
    changes.clear();
    lever.mouseUp (mouseAt (lever, { 17, 17 })); // towards 1
    lever.timerCallback();
    lever.mouseUp (mouseAt (lever, { 17, 17 })); // back towards 0
    lever.setOn (true);
    EXPECT_EQ (lever.position, 1.0f);
    lever.timerCallback();
    // Owners must accept the same state twice in a row, as setOn does not swallow the report of a
    // swing already under way.
    EXPECT_EQ (changes, juce::Array<bool> ({ true, true }));
}

TEST (BpmLabel, DoubleClickOnlyReports)
{
    BpmLabel label;
    // This allows editing on a double-click, so a label that passed the event on to juce::Label
    // would open an editor.
    label.setEditable (false, true, false);
    int doubles = 0;
    label.onDoubleClick = [&] { ++doubles; };
    label.mouseDoubleClick (mouseAt (label, { 1, 1 }, kLeft, 2));
    EXPECT_EQ (doubles, 1);
    EXPECT_FALSE (label.isBeingEdited());
}

// ---- press effects ----------------------------------------------------------------------------
TEST (PressEffects, ShrinkAboutTheCentreAndRestore)
{
    // The scale is 0.965 about the centre, then rounded to whole pixels. For 10, 10, 100, 40 the
    // width is 96.5 and the left edge 60 - 48.25 = 11.75, giving 97 and 12. The third row checks
    // rounding at a negative position.
    const struct { juce::Rectangle<int> before, pressed; } table[] = {
        { { 10, 10, 100, 40 }, { 12, 11, 97, 39 } },
        { { 0, 0, 34, 34 }, { 1, 1, 33, 33 } },
        { { -20, 5, 75, 42 }, { -19, 6, 72, 41 } },
    };
    PressAnimMainUI mainUI;
    for (auto& row : table)
    {
        juce::Component c;
        c.setBounds (row.before);
        c.addMouseListener (&mainUI, false);
        mainUI.mouseDown (mouseAt (c, { 1, 1 }));
        EXPECT_EQ (c.getBounds(), row.pressed);
        EXPECT_NEAR (c.getAlpha(), 250.0f / 255.0f, 1e-6f); // transparency byte 5
        // The first bounds are kept as text in the component's own properties, so one listener can
        // serve many components without a table of its own.
        EXPECT_EQ (c.getProperties()[PressAnimMainUI::kOrigBoundsID].toString(), row.before.toString());
        mainUI.mouseUp (mouseAt (c, { 1, 1 }));
        EXPECT_EQ (c.getBounds(), row.before);
        EXPECT_FLOAT_EQ (c.getAlpha(), 1.0f);
        // The entry must be gone after the release, or the next press would take these old bounds
        // for the current ones.
        EXPECT_FALSE (c.getProperties().contains (PressAnimMainUI::kOrigBoundsID));
        c.removeMouseListener (&mainUI);
    }

    // A second press before a restore, and a move while pressed: the first bounds come back.
    juce::Component c;
    c.setBounds (10, 10, 100, 40);
    mainUI.mouseDown (mouseAt (c, { 1, 1 }));
    // If this press saved the bounds again it would store the shrunken 12, 11, 97, 39, and the
    // component would stay small after the release.
    mainUI.mouseDown (mouseAt (c, { 1, 1 }));
    // A move during the press is lost, because the release restores the whole saved rectangle and
    // not just its size.
    c.setTopLeftPosition (300, 300);
    mainUI.mouseUp (mouseAt (c, { 1, 1 }));
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (10, 10, 100, 40));
}

TEST (PressEffects, ExitRulesPerListener)
{
    PressAnimMainUI mainUI;
    PressAnim topBar;
    kvdui::PressAnimMatrix matrix;
    const juce::Rectangle<int> start (10, 10, 100, 40);

    // Each call uses a new component, so no saved bounds carry over from one listener to the next.
    // The handlers are called directly and need no registration.
    auto pressThenExit = [&] (juce::MouseListener& l)
    {
        juce::Component c;
        c.setBounds (start);
        l.mouseDown (mouseAt (c, { 1, 1 }));
        l.mouseExit (mouseAt (c, { 200, 1 }, kNone));
        return c.getBounds();
    };
    EXPECT_EQ (pressThenExit (mainUI), start);
    EXPECT_EQ (pressThenExit (topBar), start);
    EXPECT_NE (pressThenExit (matrix), start); // the matrix restores on release only
    // These two listeners share one property name while the main UI listener has its own, so a
    // component should not carry both of the sharing pair.
    EXPECT_EQ (PressAnim::kOrigBoundsID, kvdui::PressAnimMatrix::kOrigBoundsID);
    EXPECT_EQ (PressAnimMainUI::kOrigBoundsID.toString(), "selector_recess_mainui");
    EXPECT_EQ (PressAnim::kOrigBoundsID.toString(), "valdris_press_orig_bounds");
}

TEST (PressEffects, TransformPressStoresNothingAndDropsOtherTransforms)
{
    PressAnimNoBounds noBounds;
    juce::Component c;
    c.setBounds (100, 50, 75, 75);
    // The press replaces this rotation and the release leaves the identity, not the rotation. A
    // component that needs a transform of its own cannot use this listener.
    c.setTransform (juce::AffineTransform::rotation (0.3f));
    noBounds.mouseDown (mouseAt (c, { 1, 1 }));
    // The pivot is the component's centre in its parent, 100 + 75 / 2 and 50 + 75 / 2. Scaling
    // about it shows up as a shift of 137.5 * 0.035, about 4.81, in mat02.
    const auto t = c.getTransform(), expected = juce::AffineTransform::scale (0.965f, 0.965f, 137.5f, 87.5f);
    for (auto [a, b] : { std::pair<float, float> { t.mat00, expected.mat00 }, { t.mat02, expected.mat02 }, { t.mat11, expected.mat11 },
                         { t.mat12, expected.mat12 }, { t.mat01, 0.0f }, { t.mat10, 0.0f } })
        EXPECT_NEAR (a, b, 1e-4f);
    // A transform leaves getBounds unchanged, so layout code that reads the bounds during a press
    // still sees the resting rectangle.
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (100, 50, 75, 75));
    EXPECT_EQ (c.getProperties().size(), 0);
    EXPECT_NEAR (c.getAlpha(), 250.0f / 255.0f, 1e-6f); // transparency byte 5
    noBounds.mouseUp (mouseAt (c, { 1, 1 }));
    EXPECT_TRUE (c.getTransform().isIdentity());
    EXPECT_FLOAT_EQ (c.getAlpha(), 1.0f);
}

// ---- value overlay and read-out registry ------------------------------------------------------
namespace
{
// The fixture registers one control with a component (MIX) and one without (AREA), both reading
// and writing the same value. Setter and edit callbacks write to one log, so the tests can compare
// the order of begin, set and end as a single string.
struct ValueOverlayFixture : public ::testing::Test
{
    juce::Component parent;
    std::unique_ptr<HoverOverlayManager> manager;
    juce::Component knob;
    float value = 0.25f;
    juce::StringArray log;

    void SetUp() override
    {
        parent.setBounds (0, 0, 1651, 978);
        parent.addAndMakeVisible (knob);
        knob.setBounds (200, 100, 40, 40);
        manager = std::make_unique<HoverOverlayManager> (parent);
        HoverOverlayManager::Control c;
        c.component = &knob;
        c.colour = juce::Colours::gold;
        c.getter = [this] { return value; };
        c.setter = [this] (float v) { log.add ("set " + juce::String (v, 2)); value = v; };
        // Formatter and parser are inverse to each other: 0.25 shows as 25.0 % and the text 60
        // becomes 0.6. Neither clamps, so limits have to come from the manager.
        c.formatter = [] (float v) { return juce::String (v * 100.0f, 1) + " %"; };
        c.parser = [] (const juce::String& t) { return (float) t.getDoubleValue() / 100.0f; };
        manager->registerControl ("MIX", c);
        c.component = nullptr;
        manager->registerControl ("AREA", c);
    }

    // The knob is declared after the manager and would be destroyed before it, leaving the manager
    // with a pointer to a dead component. Resetting it here avoids that order.
    void TearDown() override { manager.reset(); }

    // Null unless an edit is open, so tests check it before use.
    juce::TextEditor* field() { return manager->overlay.label.getCurrentTextEditor(); }

    void press (int keyCode)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on and meets its own
        // checks.
        ASSERT_NE (field(), nullptr);
        field()->keyPressed (juce::KeyPress (keyCode));
        // Lets messages posted by the key press run, so the edit has finished closing before the
        // caller looks at the result.
        testing_support::pumpPostedMessages();
    }

    void openEdit()
    {
        manager->onDoubleClick ("MIX", [this] { log.add ("begin"); }, [this] { log.add ("end"); });
    }
};
} // namespace

TEST_F (ValueOverlayFixture, PlacementBesideTheArea)
{
    auto& overlay = manager->overlay;
    overlay.label.setText ("x", juce::dontSendNotification);
    overlay.showAt ({ 1600, 100, 30, 30 }, 96);
    // On the right the overlay would span 1638 to 1734, past the parent's width of 1651, so it
    // flips to the left: 1600 - 8 - 96 = 1496. Vertically it is centred on the area, 115 - 11 =
    // 104.
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (1496, 104, 96, 22));
    overlay.showAt ({ 0, 0, 20, 20 }, 96);
    // With room on the right it starts 8 pixels past the area. Centring would put it at 10 - 11 =
    // -1, so the top is held at 0.
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (28, 0, 96, 22));
    overlay.label.setText ("1", juce::dontSendNotification);
    // A width of 0 asks the overlay to size itself. The label then sits 6 pixels in from the sides
    // and 2 from top and bottom: 34 - 12 = 22 and 22 - 4 = 18.
    overlay.showAt ({ 0, 0, 20, 20 }, 0);
    EXPECT_EQ (overlay.getWidth(), 34);
    EXPECT_EQ (overlay.label.getBounds(), juce::Rectangle<int> (6, 2, 22, 18));
    EXPECT_FALSE (overlay.hitTest (5, 5)); // never in the way outside an edit
}

TEST_F (ValueOverlayFixture, HoverShowsTheFormattedValueAndRefreshHidesWhenTheMouseLeft)
{
    manager->onHoverAt ("MIX", knob.getScreenBounds());
    EXPECT_TRUE (manager->active);
    EXPECT_EQ (manager->currentKey, "MIX");
    EXPECT_EQ (manager->overlay.label.getText(), "25.0 %");
    EXPECT_EQ (manager->overlay.getWidth(), 96);
    EXPECT_TRUE (manager->overlay.isVisible());

    manager->onHoverAt ("UNKNOWN", knob.getScreenBounds());
    // An unknown key is ignored altogether and does not close the read-out that is already
    // showing.
    EXPECT_EQ (manager->currentKey, "MIX");

    // The real pointer is nowhere near: the first refresh hides the read-out.
    manager->refreshIfActive ("MIX");
    EXPECT_FALSE (manager->overlay.isVisible());
    EXPECT_TRUE (manager->currentKey.isEmpty());

    // An area-placed read-out is never hidden by a refresh, and follows the value.
    manager->onHoverAt ("AREA", { 500, 500, 39, 39 });
    value = 0.5f;
    manager->refreshIfActive ("AREA");
    EXPECT_TRUE (manager->overlay.isVisible());
    EXPECT_EQ (manager->overlay.label.getText(), "50.0 %");
}

TEST_F (ValueOverlayFixture, ReturnAfterEditingCommitsOnce)
{
    openEdit();
    EXPECT_TRUE (manager->editing);
    ASSERT_NE (field(), nullptr);
    EXPECT_EQ (field()->getText(), "25.0 %");

    manager->onHoverAt ("AREA", { 500, 500, 39, 39 }); // ignored while editing
    // The hover leaves no trace: the key stays empty, so a later refresh cannot replace the text
    // being typed.
    EXPECT_EQ (manager->currentKey, "");

    field()->setText ("60", false);
    press (juce::KeyPress::returnKey);
    // begin and end enclose the write, so the owner can treat the typed value as one gesture.
    EXPECT_EQ (log.joinIntoString ("|"), "begin|set 0.60|end");
    EXPECT_FALSE (manager->editing);
    EXPECT_FALSE (manager->overlay.isVisible());
}

TEST_F (ValueOverlayFixture, UnchangedReturnAndEscapeOnlyBeginAndEnd)
{
    openEdit();
    press (juce::KeyPress::returnKey);
    // An untouched text is not parsed and written back; otherwise opening and closing the field
    // could replace a precise value with its rounded display.
    EXPECT_EQ (log.joinIntoString ("|"), "begin|end");
    EXPECT_FALSE (manager->editing);

    log.clear();
    openEdit();
    field()->setText ("80", false);
    press (juce::KeyPress::escapeKey);
    // Escape drops the typed 80 but still sends end, so a gesture once begun is also closed.
    EXPECT_EQ (log.joinIntoString ("|"), "begin|end");
    EXPECT_FLOAT_EQ (value, 0.25f);
}

TEST_F (ValueOverlayFixture, TypedValuesAreClampedAndFiltered)
{
    openEdit();
    field()->setText ("170", false);
    press (juce::KeyPress::returnKey);
    // The parser returns 1.7 here; the setter receives it already limited to the range from 0 to
    // 1.
    EXPECT_EQ (log.joinIntoString ("|"), "begin|set 1.00|end");

    openEdit();
    auto* ed = field();
    ASSERT_NE (ed, nullptr);
    ed->selectAll();
    // insertTextAtCaret runs through the editor's input filter as typing does, which setText would
    // bypass. The spaces around the refused letters remain, hence the double space in the result.
    ed->insertTextAtCaret ("-inf dB x@q 12 st 3 kHz 5 ms");
    EXPECT_EQ (ed->getText(), "-inf dB  12 st 3 kHz 5 ms"); // 'x', '@' and 'q' refused
    ed->selectAll();
    ed->insertTextAtCaret (juce::String::repeatedString ("1", 80));
    EXPECT_EQ (ed->getText().length(), ValueOverlay::kMaxCharacters);
    press (juce::KeyPress::escapeKey);
}

TEST_F (ValueOverlayFixture, DoubleClickNeedsAComponentUnlessAnAreaIsGiven)
{
    manager->onDoubleClick ("AREA", [this] { log.add ("begin"); }, [this] { log.add ("end"); });
    // With neither a component nor an area there is no place to open the field. The call must stop
    // before begin, or the owner would be left with an open gesture.
    EXPECT_FALSE (manager->editing);
    EXPECT_TRUE (log.isEmpty());

    manager->onDoubleClickAt ("AREA", { 600, 300, 39, 39 }, [this] { log.add ("begin"); }, [this] { log.add ("end"); });
    EXPECT_TRUE (manager->editing);
    press (juce::KeyPress::escapeKey);
    EXPECT_EQ (log.joinIntoString ("|"), "begin|end");
}

// ---- matrix widgets ---------------------------------------------------------------------------
TEST (SmallKnob, ValueCurvesAndSetValueRules)
{
    kvdui::SmallKnob gain (kvdui::SmallKnob::Theme::gain, "TAP_GAIN_0");
    kvdui::SmallKnob pitch (kvdui::SmallKnob::Theme::pitch, "TAP_PITCH_0");
    pitch.setRange (-24.0, 24.0);
    // Gain uses the same curve as the big knob, so -30 dB gives 0.5 * 0.7 ^ 1.8, about 0.263.
    // Pitch is linear over its 48 steps: 12 gives 36 / 48 = 0.75. Values outside a knob's range
    // clamp to 0 or 1.
    const struct { double v, gainP, pitchP; } table[] = {
        { -100.0, 0.0, 0.0 }, { -30.0, 0.5 * std::pow (0.7, 1.8), 0.0 }, { 0.0, 0.5, 0.5 }, { 12.0, 1.0, 0.75 }, { 24.0, 1.0, 1.0 },
    };
    for (auto& row : table)
    {
        EXPECT_NEAR (gain.proportionOf (row.v), row.gainP, 1e-12) << row.v;
        EXPECT_NEAR (pitch.proportionOf (row.v), row.pitchP, 1e-12) << row.v;
    }
    // The way back: a quarter of the travel is about -31.96 dB on the gain curve, but simply -24 +
    // 0.25 * 48 = -12 on the pitch scale.
    EXPECT_NEAR (gain.valueOf (0.25), 100.0 * std::pow (0.5, 1.0 / 1.8) - 100.0, 1e-9);
    EXPECT_NEAR (pitch.valueOf (0.25), -12.0, 1e-12);

    juce::Array<double> reported;
    gain.onValueChange = [&] (double v) { reported.add (v); };
    gain.setValue (0.0, juce::sendNotification); // unchanged: nothing
    EXPECT_TRUE (reported.isEmpty());
    // A new knob already stands at 0, so setting 0 returns early and does not even fill the label.
    EXPECT_TRUE (gain.valueLabel.getText().isEmpty());
    gain.setValue (20.0, juce::sendNotification);
    // The callback gets the clamped 12 and not the 20 that was asked for.
    EXPECT_EQ (reported, juce::Array<double> ({ 12.0 }));
    EXPECT_TRUE (gain.led.on);
    EXPECT_EQ (gain.valueLabel.getText(), "12.0");
    gain.setValue (0.0, juce::dontSendNotification);
    // dontSendNotification holds back only the callback; the light still follows the value.
    EXPECT_FALSE (gain.led.on);
    EXPECT_EQ (reported.size(), 1);
}

TEST (SmallKnob, DragTableAndClick)
{
    // The full travel takes 240 pixels, or 480 in fine mode. For gain, 120 fine pixels up move p
    // from 0.5 to 0.75, about 5.05 dB, which snaps to 5.0. For pitch, 10 pixels are 10 / 240 of
    // 48, or 2.0.
    const struct { kvdui::SmallKnob::Theme theme; float dy; ModifierKeys mods; double expected; } table[] = {
        { kvdui::SmallKnob::Theme::gain, -120.0f, kLeft, 12.0 },
        { kvdui::SmallKnob::Theme::gain, 120.0f, kLeft, -100.0 },
        { kvdui::SmallKnob::Theme::gain, -120.0f, kLeftFine, 5.0 },
        { kvdui::SmallKnob::Theme::gain, 120.0f, kLeftFine, -32.0 },
        { kvdui::SmallKnob::Theme::pitch, -10.0f, kLeft, 2.0 },
        { kvdui::SmallKnob::Theme::pitch, -10.0f, kLeftFine, 1.0 },
    };
    for (auto& row : table)
    {
        kvdui::SmallKnob k (row.theme, "k");
        if (row.theme == kvdui::SmallKnob::Theme::pitch)
            k.setRange (-24.0, 24.0);
        k.setSize (39, 39);
        int clicks = 0;
        k.onClick = [&] { ++clicks; };
        k.mouseDown (mouseAt (k, { 20, 20 }));
        k.mouseDrag (mouseAt (k, { 20, 20 + row.dy }, row.mods));
        k.mouseUp (mouseAt (k, { 20, 20 + row.dy }));
        EXPECT_NEAR (k.getValue(), row.expected, 1e-9) << row.dy;
        // A press that moved the knob must not count as a click as well, or each drag would also
        // trigger the click action.
        EXPECT_EQ (clicks, 0);
    }
    kvdui::SmallKnob k (kvdui::SmallKnob::Theme::gain, "k");
    int clicks = 0;
    k.onClick = [&] { ++clicks; };
    k.mouseDown (mouseAt (k, { 20, 20 }));
    k.mouseUp (mouseAt (k, { 20, 20 }));
    EXPECT_EQ (clicks, 1);
}

TEST (SmallKnob, TypedEntry)
{
    // Starting from 1.0 tells the outcomes apart: 7dB is refused and keeps 1.0, while an empty
    // text counts as 0. For 1.5.3 the number read ends at the second point, and values out of
    // range are clamped.
    const struct { const char* text; double expected; } table[] = {
        { "-3.25", -3.25 }, { " 7 ", 7.0 }, { "7dB", 1.0 }, { "", 0.0 }, { "1.5.3", 1.5 }, { "400", 12.0 }, { "-1000", -100.0 },
    };
    for (auto& row : table)
    {
        kvdui::SmallKnob k (kvdui::SmallKnob::Theme::gain, "k");
        k.setSize (39, 39);
        k.setValue (1.0, juce::dontSendNotification);
        k.showEditor();
        ASSERT_NE (k.editor, nullptr);
        EXPECT_EQ (k.editor->getText(), "1.0");
        // Kept to prove that a second call leaves the open editor alone; a new one would throw
        // away what was typed.
        auto* first = k.editor.get();
        k.showEditor(); // already open: nothing
        EXPECT_EQ (k.editor.get(), first);
        k.editor->setText (row.text, false);
        k.editor->onReturnKey();
        EXPECT_EQ (k.editor, nullptr);
        EXPECT_DOUBLE_EQ (k.getValue(), row.expected) << row.text;
        // Runs whatever closing the editor may have posted while the knob still exists.
        testing_support::pumpPostedMessages();
    }
}

TEST (ImagePad, PictureRule)
{
    const auto off = solid (4, 4, juce::Colours::grey), on = solid (4, 4, juce::Colours::cyan), offset = solid (4, 4, juce::Colours::gold),
               far = solid (4, 4, juce::Colours::red), rev = solid (4, 4, juce::Colours::purple);
    // A valid pointer to an empty picture, which is a different case from the null pointers of the
    // incomplete pad below.
    const juce::Image null;
    struct Row { bool toggle, reversed, reverseAllowed, outOfRange, hasOffset; const juce::Image* revImg; juce::Colour expected; };
    // The rows pin an order of precedence: off wins over all flags, then reversed if its picture
    // is valid, then reverseAllowed with the plain on picture, then out of range, then offset. Row
    // two has no flag set and also ends at the on picture.
    const Row table[] = {
        { false, true, false, true, true, &rev, juce::Colours::grey },
        { true, false, false, false, false, &rev, juce::Colours::cyan },
        { true, true, false, true, true, &rev, juce::Colours::purple },
        { true, true, false, false, false, &null, juce::Colours::cyan },   // no reversed picture: falls through
        { true, false, true, true, true, &rev, juce::Colours::cyan },      // reverse allowed: offsets ignored
        { true, false, false, true, true, &rev, juce::Colours::red },
        { true, false, false, false, true, &rev, juce::Colours::gold },
    };
    for (auto& row : table)
    {
        kvdui::ImagePad pad;
        pad.offImage = &off;
        pad.onImage = &on;
        pad.offsetImage = &offset;
        pad.offsetOutOfRangeImage = &far;
        pad.reversedImage = row.revImg;
        pad.reversed = row.reversed;
        pad.reverseAllowed = row.reverseAllowed;
        pad.offsetOutOfRange = row.outOfRange;
        pad.hasOffset = row.hasOffset;
        pad.setToggleState (row.toggle, juce::dontSendNotification);
        pad.chooseImage();
        EXPECT_EQ (pad.getNormalImage().getPixelAt (1, 1), row.expected);
    }

    kvdui::ImagePad incomplete;
    incomplete.offImage = &off;
    incomplete.setToggleState (true, juce::dontSendNotification);
    incomplete.chooseImage();
    // A lit pad without an on picture shows nothing; it does not fall back to the off picture.
    EXPECT_FALSE (incomplete.getNormalImage().isValid());
}

TEST (LedDot, PaintsItsStateColour)
{
    kvdui::LedDot dot;
    dot.setSize (10, 10);
    dot.on = true;
    auto img = dot.createComponentSnapshot (dot.getLocalBounds(), true, 1.0f);
    // Only the green channel at the centre is compared, where limegreen has 205; the unlit dot has
    // to stay well below that.
    EXPECT_EQ (img.getPixelAt (5, 5).getGreen(), juce::Colours::limegreen.getGreen());
    dot.on = false;
    img = dot.createComponentSnapshot (dot.getLocalBounds(), true, 1.0f);
    EXPECT_LT (img.getPixelAt (5, 5).getGreen(), 150);
}

// A large picture prepared in pieces (an opaque body without alpha, the partly transparent edges the
// resampler leaves) paints the pixels of the whole prepared picture: over the whole area and over
// parts across its edges, onto opaque and transparent canvases that are not black.
TEST (PreparedPicture, PiecesPaintThePixelsOfTheWholePicture)
{
    juce::Image source (juce::Image::ARGB, 640, 330, false);
    // Each channel follows a different pattern, so a piece that is shifted, swapped or drawn twice
    // changes pixels that a flat colour would hide.
    for (int y = 0; y < source.getHeight(); ++y)
        for (int x = 0; x < source.getWidth(); ++x)
            source.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 7 + y), (juce::uint8) (y * 3), (juce::uint8) ((x ^ y) & 0xff)));
    const int w = 457, h = 236;
    // The width fills 457 columns exactly, but the height covers only 235.6 of 236 rows. The last
    // row is therefore partly covered, which gives the transparent edge this test needs.
    const auto t = juce::AffineTransform::scale ((float) w / 640.0f, 235.6f / 330.0f);

    PreparedPicture wholeOne, inPieces;
    // Asking for the picture with get keeps it whole, while prepare alone may split it. Both start
    // from the same source and transform, so any difference comes from the splitting.
    const auto reference = wholeOne.get (source, w, h, t);
    inPieces.prepare (source, w, h, t);
    ASSERT_TRUE (inPieces.isInPieces());
    ASSERT_FALSE (wholeOne.isInPieces());
    EXPECT_LT (inPieces.bytes(), wholeOne.bytes());
    int partlyTransparent = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            partlyTransparent += reference.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;
    // Without such pixels the comparison would pass without having tried the edge pieces.
    ASSERT_GT (partlyTransparent, 0) << "the picture has no partly transparent edge to keep";

    // Placed at 3, 5, the picture covers x 3 to 459 and y 5 to 240. The clips take in everything,
    // the lower right corner, the bottom edge, a strip with just the last column, and an area
    // inside the opaque body.
    const juce::Rectangle<int> clips[] = { { 0, 0, 480, 260 }, { 400, 200, 80, 60 }, { 10, 230, 200, 30 }, { 459, 5, 3, 200 }, { 50, 40, 30, 20 } };
    for (auto format : { juce::Image::RGB, juce::Image::ARGB })
        for (auto clip : clips)
        {
            // The canvas is larger than the picture, so pixels beyond its edges are compared too
            // and must keep the canvas colour.
            juce::Image expected (format, 480, 260, false), actual (format, 480, 260, false);
            for (auto* canvas : { &expected, &actual })
                for (int y = 0; y < 260; ++y)
                    for (int x = 0; x < 480; ++x)
                        canvas->setPixelAt (x, y, juce::Colour ((juce::uint8) (200 - x / 3), (juce::uint8) (y / 2), 90, (juce::uint8) (format == juce::Image::RGB ? 255 : 160)));
            {
                juce::Graphics g (expected);
                g.reduceClipRegion (clip);
                copyPictureOverClip (g, reference, 3, 5);
            }
            {
                juce::Graphics g (actual);
                g.reduceClipRegion (clip);
                inPieces.copyOverClip (g, 3, 5);
            }
            int differing = 0;
            for (int y = 0; y < 260; ++y)
                for (int x = 0; x < 480; ++x)
                    differing += expected.getPixelAt (x, y) != actual.getPixelAt (x, y) ? 1 : 0;
            // No tolerance is given: a seam or an edge blended twice would be off by a few levels
            // and must still count as a difference.
            EXPECT_EQ (differing, 0) << clip.toString() << (format == juce::Image::RGB ? " RGB" : " ARGB");
        }

    // Put together again for a scaled display, the pieces are the whole picture.
    const auto& again = inPieces.whole();
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differing += again.getPixelAt (x, y) != reference.getPixelAt (x, y) ? 1 : 0;
    // The reassembled picture has to match in alpha as well, so the body, which is stored without
    // alpha, must come back fully opaque.
    EXPECT_EQ (differing, 0);
}
} // namespace widgets_test
