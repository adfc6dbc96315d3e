// Mouse handling of the matrix panel. The panel listens to its pads, knob stickers, knob LEDs, the
// jog wheel, the repeat knob and the fader; each handler first finds which of them the event
// belongs to. Drags are measured in screen coordinates from the press, upward positive, so a
// panel that moves or resizes during a drag (the dock animating) does not disturb it.

#include "MatrixPanel.h"
#include <cmath>

namespace kvdui
{
namespace
{
bool anyButtonDown (const juce::ModifierKeys& m)
{
    // JUCE 7 reports left, right and middle only (no back and forward buttons).
    return m.isLeftButtonDown() || m.isRightButtonDown() || m.isMiddleButtonDown();
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3, so pitch drags up and down round
// alike. juce::roundToInt, used by the layout, would give 2 and -2.
double roundHalfAway (double v) { return std::round (v); }
} // namespace

// Pads are direct children of the panel, so the parent test spares anything else the scan of all
// 24 x 16 pointers. When nothing matches, tap and channel keep the values they came in with; read
// them only after a true result.
bool MatrixPanel::findPad (const juce::Component* c, int& tap, int& channel) const noexcept
{
    if (c == nullptr || c->getParentComponent() != this)
        return false;
    for (int t = 0; t < 24; ++t)
        for (int ch = 0; ch < 16; ++ch)
            if (pads[(size_t) t][(size_t) ch].get() == c)
            {
                tap = t;
                channel = ch;
                return true;
            }
    return false;
}

// Finds a sticker by address. The strip number follows the order of strips() (0 tap gain, 1
// channel gain, 2 channel pitch, 3 tap pitch), so callers may index strips() with it. Both outputs
// stay untouched on false.
bool MatrixPanel::findSticker (const juce::Component* c, int& strip, int& index) noexcept
{
    auto all = strips();
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < all[(size_t) s].size; ++i)
            if (&all[(size_t) s].stickers[i] == c)
            {
                strip = s;
                index = i;
                return true;
            }
    return false;
}

bool MatrixPanel::findKnobLed (const juce::Component* c, int& strip, int& index) noexcept
{
    auto all = strips();
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < all[(size_t) s].size; ++i)
            if (&all[(size_t) s].leds[i] == c)
            {
                strip = s;
                index = i;
                return true;
            }
    return false;
}

// Turns the pointer's height into a quality step. The position is taken relative to the panel, not
// to the fader, because the fader itself sits at a different place for each step. The limits are
// design pixels: at full size y = 429 gives step 2, 430 to 544 give step 1, and 545 or lower down
// gives step 0.
void MatrixPanel::faderStepAt (const juce::MouseEvent& e)
{
    const int y = (int) std::lround (e.getEventRelativeTo (this).position.y);
    const int step = y < scaled (430) ? 2 : (y < scaled (545) ? 1 : 0);
    setPitchQualityStepInternal (step, true);
}

//==============================================================================
void MatrixPanel::mouseMove (const juce::MouseEvent& e)
{
    if (! hooks.onHover)
        return;
    int s = 0, i = 0;
    // Only stickers answer to plain hovering. A pad shows its read-out from mouseDown and
    // mouseDrag, once an offset drag is armed.
    if (findSticker (e.eventComponent, s, i))
        hooks.onHover (knobId (strips()[(size_t) s], i), e.eventComponent->getScreenBounds());
}

void MatrixPanel::mouseExit (const juce::MouseEvent&)
{
    // During a drag the pointer often leaves the small sticker it started on. The read-out must
    // survive that, so an exit with a button held is ignored and mouseUp takes the read-out down.
    if (hooks.onHoverExit && ! anyButtonDown (juce::ModifierKeys::currentModifiers))
        hooks.onHoverExit();
}

void MatrixPanel::mouseDown (const juce::MouseEvent& e)
{
    auto* c = e.eventComponent;
    int t = 0, ch = 0, s = 0, i = 0;

    // A pad press only records where things stood. The state changes in mouseUp, since until then
    // the press may still become an offset drag.
    if (findPad (c, t, ch))
    {
        pressedPadTap = t;
        pressedPadChannel = ch;
        padPressScreenY = e.getScreenY();
        padPressOffsetMs = hooks.getPadOffsetMs ? hooks.getPadOffsetMs (t, ch) : 0.0f;
        padDragMoved = false;
        padOffsetSnap = e.mods.isCtrlDown() || e.mods.isCommandDown();
        if (hooks.isReverseAllowed && hooks.isReverseAllowed())
        {
            padOffsetDragArmed = false; // const-time pitch off: pads have no offsets to drag
            return;
        }
        // Shift drags the offset freely; Ctrl or Command drags it in musical steps. mouseUp reads
        // the same flag, so an armed press leaves the pad's state alone even if the pointer did
        // not move.
        padOffsetDragArmed = e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isCommandDown();
        if (padOffsetDragArmed && hooks.onHover)
            hooks.onHover (padOffsetId (t, ch), c->getScreenBounds());
        return;
    }

    if (c == &pitchQualityFader)
    {
        pitchQualityDragging = true;
        // The gesture opens before the first step is sent, because the press alone already moves
        // the fader to the pointer.
        if (hooks.onPitchQualityGestureBegin) hooks.onPitchQualityGestureBegin();
        faderStepAt (e);
        return;
    }

    if (c == &jogWheel)
    {
        jogPressScreenPos = e.getScreenPosition();
        jogPressTaps = jogTaps;
        jogPressAngle = jogAngle;
        if (hooks.onTapCountGestureBegin) hooks.onTapCountGestureBegin();
        return;
    }

    if (c == &repeatKnob)
    {
        repeatDragging = true;
        repeatPressScreenY = e.getScreenY();
        repeatPressValue = repeatValue;
        // The fractional drag values and the shown count all start from the committed count, so a
        // press and release without movement reports no change.
        repeatDragValue = repeatPrevDragValue = repeatValue;
        repeatShownValue = repeatValue;
        if (hooks.onRepeatGestureBegin) hooks.onRepeatGestureBegin();
        return;
    }

    if (findSticker (c, s, i))
    {
        // The Strip is a copy, but it holds pointers, so writing through drag reaches the panel's
        // own record, which mouseDrag and mouseUp then look up. A missing knob starts from 0.
        const auto strip = strips()[(size_t) s];
        auto& drag = *strip.drag;
        drag.index = i;
        drag.pressScreenY = e.getScreenY();
        drag.moved = false;
        drag.startValue = strip.knobs[i] != nullptr ? strip.knobs[i]->getValue() : 0.0;
        const auto id = knobId (strip, i);
        if (hooks.onGestureBegin) hooks.onGestureBegin (id);
        if (hooks.onKnobEdit) hooks.onKnobEdit (id);
        if (hooks.onHover) hooks.onHover (id, c->getScreenBounds());
    }
}

void MatrixPanel::mouseDrag (const juce::MouseEvent& e)
{
    auto* c = e.eventComponent;

    // 1. Pad offset: 1 ms per pixel after a 3-pixel dead zone, optionally snapped to musical steps.
    if (padOffsetDragArmed && pressedPadTap >= 0 && pressedPadChannel >= 0
        && c == pads[(size_t) pressedPadTap][(size_t) pressedPadChannel].get())
    {
        const int dy = padPressScreenY - e.getScreenY();
        if (std::abs (dy) < 3)
            return;
        // The dead zone only delays the start and is not subtracted: the first offset sent is
        // already 3 ms away from the one at the press. From here on mouseUp treats the press as a
        // drag.
        padDragMoved = true;
        float ms = padPressOffsetMs + (float) dy;
        if (padOffsetSnap && hooks.getMusicalStepMs)
        {
            const float step = hooks.getMusicalStepMs();
            // The resulting offset is snapped, not the distance moved. With a 125 ms step, a pad
            // at 10 ms dragged up 118 pixels reaches 128 ms and lands on 125, not on 135. A step
            // of 0 leaves the offset unsnapped.
            if (step > 0.0f)
                ms = step * std::round (ms / step);
        }
        const int t = pressedPadTap, ch = pressedPadChannel;
        if (hooks.onPadOffsetChanged) hooks.onPadOffsetChanged (t, ch, ms, padOffsetSnap);
        resyncAllMatrixVisuals();
        if (hooks.onHover) hooks.onHover (padOffsetId (t, ch), c->getScreenBounds());
        return;
    }

    // 2. Fader.
    if (c == &pitchQualityFader && pitchQualityDragging)
    {
        faderStepAt (e);
        return;
    }

    // 3. Jog wheel: about 21.7 pixels per tap, 11.5 taps per turn.
    if (c == &jogWheel)
    {
        const int dy = jogPressScreenPos.y - e.getScreenY();
        // The range of 1 to 24 taps spans 23, so no drag needs more than 23 either way. From 8
        // taps, 100 pixels up give d = 4.6: the count becomes 12.6, rounded to 13, and the wheel
        // turns 0.4 of a turn, or 144 degrees. The wheel follows the unrounded d, so it moves
        // smoothly between counts and goes on turning when the count has reached its limit.
        const double d = juce::jlimit (-23.0, 23.0, dy * 0.046);
        jogAngle = jogPressAngle + d * 0.5463639397547466;
        const auto b = jogWheel.getBounds().toFloat();
        jogWheel.setTurn (juce::AffineTransform::rotation ((float) jogAngle, b.getX() + 0.5f * b.getWidth(), b.getY() + 0.5f * b.getHeight()));
        const int taps = (int) juce::jlimit (1LL, 24LL, std::llround (jogPressTaps + d));
        if (hooks.onTapCountChanged) hooks.onTapCountChanged (taps);
        return;
    }

    // 4. Repeat knob: three counts per 100 pixels; the count changes once the pointer has fully
    //    crossed the next whole number in the direction of travel.
    if (c == &repeatKnob && repeatDragging)
    {
        const int dy = repeatPressScreenY - e.getScreenY();
        const double v = juce::jlimit (1.0, 16.0, repeatPressValue + dy / 33.333333333333336);
        repeatDragValue = v;
        // One count is pi / 8, or 22.5 degrees, so 1 stands at 0 and 16 at 337.5 degrees. The knob
        // follows the fractional value while the label shows whole counts.
        repeatAngle = (v - 1.0) * 0.39269908169872414;
        const auto b = repeatKnob.getBounds().toFloat();
        repeatKnob.setTurn (juce::AffineTransform::rotation ((float) repeatAngle, b.getX() + 0.5f * b.getWidth(), b.getY() + 0.5f * b.getHeight()));
        const double prev = repeatPrevDragValue;
        repeatPrevDragValue = v;
        const int n = juce::jlimit (1, 16, (int) (v < prev ? std::ceil (v) : std::floor (v)));
        if (n != repeatShownValue)
        {
            repeatShownValue = n;
            repeatLabel.setText (formatRepeatText (n), juce::dontSendNotification);
            if (hooks.onRepeatChanged) hooks.onRepeatChanged (n);
        }
        return;
    }

    // 5. Knob stickers.
    for (auto& strip : strips())
    {
        auto& drag = *strip.drag;
        if (drag.index < 0 || c != &strip.stickers[drag.index])
            continue;

        // Stickers have no dead zone: the first drag event marks the press as moved, and mouseUp
        // then no longer takes it for a Shift-click.
        drag.moved = true;
        const double dy = drag.pressScreenY - e.getScreenY();
        const bool shift = e.mods.isShiftDown(), fine = e.mods.isCommandDown();
        // Pixels for the whole travel. Shift is the extra-fine mode of the tap gain and pitch
        // strips; the channel gain strip has none.
        double pixels = fine ? 480.0 : 240.0;
        // False for channel gain alone, where Shift leaves the 240 or 480 pixels as they are.
        // Elsewhere Shift wins over Command.
        const bool shiftApplies = ! strip.isGain || strip.isTap;
        if (shift && shiftApplies)
            pixels = strip.isGain ? 4800.0 : 9600.0;

        double value;
        if (strip.isGain)
        {
            // Gain travel n runs from 0 to 1 with 0 dB in the middle, -100 dB at 0 and +12 dB at
            // 1. This turns the value at the press into travel; the exponents 0.8 and 1.8 are the
            // inverses of the 1.25 and 0.5556 below, so a drag starts without a jump. Change them
            // in pairs. From 0 dB, 60 pixels up give n = 0.75 and about +5.0 dB; 60 pixels down
            // give n = 0.25 and about -32 dB.
            const double start = drag.startValue >= 0.0 ? 0.5 + 0.5 * std::pow (std::min (drag.startValue, 12.0) / 12.0, 0.8)
                                                        : 0.5 * std::pow ((std::max (drag.startValue, -100.0) + 100.0) / 100.0, 1.8);
            const double n = juce::jlimit (0.0, 1.0, start + dy / pixels);
            value = n >= 0.5 ? 12.0 * std::pow ((n - 0.5) * 2.0, 1.25) : 100.0 * std::pow (2.0 * n, 0.5555555555555556) - 100.0;
        }
        else
        {
            // Pitch is linear over 48 semitones: 5 pixels per semitone normally, 10 with Command,
            // 200 with Shift.
            const double start = drag.startValue < -24.0 ? 0.0 : (std::min (drag.startValue, 24.0) + 24.0) / 48.0;
            const double n = juce::jlimit (0.0, 1.0, start + dy / pixels);
            value = 48.0 * n - 24.0;
            // Without Shift the result is a whole semitone, so a fine value is lost on the first
            // movement: 0.37 dragged up one pixel is 0.57 and becomes 1. With Shift it keeps
            // hundredths.
            value = shift ? roundHalfAway (value * 100.0) / 100.0 : roundHalfAway (value);
        }

        // The knob takes the value before the hooks run, so a read-out that asks the knob finds
        // the new one.
        if (auto* knob = strip.knobs[drag.index].get())
            knob->setValue (value, juce::sendNotification);
        const auto id = knobId (strip, drag.index);
        if (hooks.onKnobEdit) hooks.onKnobEdit (id);
        if (hooks.onHover) hooks.onHover (id, c->getScreenBounds());
        return;
    }
}

void MatrixPanel::mouseUp (const juce::MouseEvent& e)
{
    auto* c = e.eventComponent;
    const int clicks = e.getNumberOfClicks();

    // 1. Pad release: a plain click cycles the pad's state.
    if (pressedPadTap >= 0 && pressedPadChannel >= 0 && c == pads[(size_t) pressedPadTap][(size_t) pressedPadChannel].get())
    {
        const int t = pressedPadTap, ch = pressedPadChannel;
        const bool armed = padOffsetDragArmed;
        // The press record is cleared before any hook or resync runs; armed keeps the one flag
        // still needed.
        pressedPadTap = pressedPadChannel = -1;
        padOffsetDragArmed = padOffsetSnap = false;
        // The second release of a double-click arrives with a count of 2 and is skipped, so a
        // double-click cycles the pad once, not twice.
        if (! padDragMoved && ! armed && clicks == 1)
        {
            const int current = readPadState (t, ch);
            int next;
            if (hooks.isReverseAllowed && hooks.isReverseAllowed())
                next = current == 0 ? 1 : (current == 1 ? 2 : 0); // Off -> Reversed -> Normal -> Off
            else
                next = current == 0 ? 2 : 0;                        // Off -> Normal -> Off
            applyPadState (t, ch, next);
            resyncAllMatrixVisuals();
        }
        return;
    }

    // 2. Shift-release on a knob LED: that knob back to 0 as one gesture.
    int s = 0, i = 0;
    if (e.mods.isShiftDown() && findKnobLed (c, s, i))
    {
        const auto strip = strips()[(size_t) s];
        auto* knob = strip.knobs[i].get();
        // A knob already at 0 opens no gesture, so the owner is not told of an edit that changes
        // nothing.
        if (knob != nullptr && std::abs (knob->getValue()) > 1e-6)
        {
            const auto id = knobId (strip, i);
            if (hooks.onGestureBegin) hooks.onGestureBegin (id);
            knob->setValue (0.0, juce::sendNotification);
            if (hooks.onGestureEnd) hooks.onGestureEnd (id);
        }
        return;
    }

    // 3. Everything else. The second release of a double-click keeps the read-out for the typed
    //    entry that follows.
    if (clicks <= 1 && hooks.onHoverExit)
        hooks.onHoverExit();

    if (c == &jogWheel)
    {
        if (hooks.onTapCountGestureEnd) hooks.onTapCountGestureEnd();
        return;
    }

    if (c == &pitchQualityFader && pitchQualityDragging)
    {
        pitchQualityDragging = false;
        if (hooks.onPitchQualityGestureEnd) hooks.onPitchQualityGestureEnd();
        return;
    }

    if (c == &repeatKnob)
    {
        // repeatValue has kept the count of the press throughout the drag; the shown count is
        // committed here. All drag fields are then set equal to it, ready for the next press.
        repeatDragging = false;
        const int n = juce::jlimit (1, 16, repeatShownValue);
        if (n != repeatValue)
        {
            repeatValue = n;
            if (hooks.onRepeatChanged) hooks.onRepeatChanged (n);
        }
        repeatDragValue = repeatPrevDragValue = repeatShownValue = repeatValue;
        updateRepeatVisual();
        if (hooks.onRepeatGestureEnd) hooks.onRepeatGestureEnd();
        return;
    }

    auto all = strips();
    for (size_t k = 0; k < all.size(); ++k)
    {
        auto& strip = all[k];
        auto& drag = *strip.drag;
        if (drag.index < 0 || c != &strip.stickers[drag.index])
            continue;

        const int index = drag.index;
        // Shift-click on a gain sticker cycles its column or row. Only the first release of a
        // double-click counts, so a Shift-double-click does not cycle twice.
        if (strip.isGain && ! drag.moved && e.mods.isShiftDown() && clicks <= 1)
        {
            // The cycling happens inside the gesture that mouseDown opened for this knob, which is
            // closed just below.
            if (strip.isTap) cycleTapPadStates (index);
            else cycleChannelPadStates (index);
        }
        if (hooks.onGestureEnd) hooks.onGestureEnd (knobId (strip, index));
        // Back to -1 last: from here on mouseDrag finds no pressed knob in this strip.
        drag.index = -1;
        return;
    }
}

void MatrixPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto* c = e.eventComponent;
    int t = 0, ch = 0;
    if (findPad (c, t, ch))
    {
        // Only a Shift-double-click opens the typed entry, and only while pads have offsets. Shift
        // armed both presses, so neither click has cycled the pad.
        if ((hooks.isReverseAllowed && hooks.isReverseAllowed()) || ! e.mods.isShiftDown())
            return;
        if (hooks.onValueEditRequest) hooks.onValueEditRequest (padOffsetId (t, ch), c->getScreenBounds());
        return;
    }

    if (! hooks.onKnobDoubleClick && ! hooks.onValueEditRequest)
        return;
    int s = 0, i = 0;
    if (findSticker (c, s, i))
    {
        const auto id = knobId (strips()[(size_t) s], i);
        if (hooks.onKnobDoubleClick) hooks.onKnobDoubleClick (id);
        if (hooks.onValueEditRequest) hooks.onValueEditRequest (id, c->getScreenBounds());
    }
}
} // namespace kvdui
