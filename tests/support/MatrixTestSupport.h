/*
 * Mouse helpers call the panel's handlers directly, so a whole gesture has run by the time the
 * helper returns. The panel answers through its hooks, which the recorder turns into short text
 * entries and, for pad states, gains and pitches, into values that its getters then give back to
 * the panel. A test installs the recorder first, plays a gesture, then compares the entries it
 * takes from the log. Settings such as `reverseAllowed` are written by the test straight into the
 * recorder's fields.
 */
#pragma once

// Driving the matrix panel without an editor: synthetic mouse events on its children and a
// recorder that fills every callback member from a small model and logs every call.

#include "ui/panels/MatrixPanel.h"
#include <array>
#include <string>
#include <vector>

namespace matrix_test
{
using juce::ModifierKeys;

inline const ModifierKeys kLeft { ModifierKeys::leftButtonModifier };
inline const ModifierKeys kShift { ModifierKeys::leftButtonModifier | ModifierKeys::shiftModifier };
inline const ModifierKeys kCtrl { ModifierKeys::leftButtonModifier | ModifierKeys::ctrlModifier };
// JUCE makes the command modifier the same flag as ctrl except on macOS, so elsewhere this equals
// kCtrl.
inline const ModifierKeys kCommand { ModifierKeys::leftButtonModifier | ModifierKeys::commandModifier };
inline const ModifierKeys kShiftUp { ModifierKeys::shiftModifier }; // Shift held, button released
inline const ModifierKeys kUp {};

/** A mouse event on c at the integer point of c that lies exactly on the given screen point (the
    stickers are turned, so the point is searched rather than converted). */
inline juce::MouseEvent eventAt (juce::Component& c, juce::Point<int> screen, ModifierKeys mods = kLeft, int clicks = 1)
{
    // On a turned component the rounded conversion can map back to a neighbouring screen pixel, so
    // this is just the centre of the search.
    const auto estimate = c.getLocalPoint (nullptr, screen.toFloat()).roundToInt();
    auto local = estimate;
    // Tries the 25 points within two pixels of the estimate and keeps one that maps back to
    // `screen`. If none does, the estimate itself is used.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (c.localPointToGlobal (estimate + juce::Point<int> (dx, dy)) == screen)
                local = estimate + juce::Point<int> (dx, dy);
    const auto now = juce::Time::getCurrentTime();
    // The mouse-down position is the event's own position and the moved flag is false, even for a
    // drag. A handler that asked the event for its drag distance would get zero; movement shows
    // only by comparing successive events.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local.toFloat(), mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             local.toFloat(), now, clicks, false);
}

/** The screen point at the centre of c. */
inline juce::Point<int> centreOf (juce::Component& c) { return c.getScreenBounds().getCentre(); }

/** Press on c, optionally drag to dy pixels up (screen), release there. */
inline void pressDragRelease (kvdui::MatrixPanel& p, juce::Component& c, int upPixels, ModifierKeys mods = kLeft, int clicks = 1)
{
    // Taken once, before the press, so the path stays fixed on screen even if the component moves
    // during the gesture.
    const auto start = centreOf (c);
    p.mouseDown (eventAt (c, start, mods, clicks));
    // Screen y grows downwards, so up is negative: from (100, 200), 30 pixels up ends at (100,
    // 170). A negative `upPixels` drags down.
    const auto end = start.translated (0, -upPixels);
    if (upPixels != 0)
        p.mouseDrag (eventAt (c, end, mods, clicks));
    // The release drops the button flags but keeps the keys, so a gesture made with kShift ends
    // with the flags of kShiftUp, and one made with kLeft with those of kUp.
    p.mouseUp (eventAt (c, end, juce::ModifierKeys (mods.getRawFlags() & ~ModifierKeys::allMouseButtonModifiers), clicks));
}

// With zero pixels no mouseDrag is sent, just press and release at the centre.
inline void click (kvdui::MatrixPanel& p, juce::Component& c, ModifierKeys mods = kLeft, int clicks = 1)
{
    pressDragRelease (p, c, 0, mods, clicks);
}

/** Fills all 41 callback members: getters answer from the model, every call is logged. */
struct Recorder
{
    std::vector<std::string> log;
    // Indexed by tap (0 to 23), then channel (0 to 15), the order of the hooks' arguments. Nothing
    // checks the range.
    std::array<std::array<int, 16>, 24> padState {};
    std::array<std::array<float, 16>, 24> padOffsetMs {};
    std::array<std::array<int, 16>, 24> padOffsetState {};
    std::array<double, 16> channelGain {}, channelPitch {};
    std::array<double, 24> tapGain {}, tapPitch {};
    bool reverseAllowed = false;
    float musicalStepMs = 0.0f;
    float lastOffsetMs = 0.0f;
    // The last gain or pitch sent by any of the four hooks for them, as their log entries name the
    // row or column but not the value.
    double lastValue = 0.0;

    static std::string s (const juce::String& t) { return t.toStdString(); }

    void add (const juce::String& entry) { log.push_back (entry.toStdString()); }

    /** The log since the last call, emptied. */
    std::vector<std::string> take()
    {
        auto out = std::move (log);
        // A moved-from vector has no guaranteed content, so the clear is what makes the next log
        // start empty.
        log.clear();
        return out;
    }

    // The hooks capture `this`, so the recorder must stay at its address for as long as the panel
    // may call them.
    void install (kvdui::MatrixPanel& p)
    {
        using juce::String;
        // Logs without touching the model; the pad's stored state changes through
        // onPadStateChanged below.
        p.hooks.onPadToggled = [this] (int t, int ch, bool on) { add ("padToggled " + String (t) + " " + String (ch) + " " + String ((int) on)); };
        p.hooks.onPadStateChanged = [this] (int t, int ch, int st)
        {
            padState[(size_t) t][(size_t) ch] = st;
            add ("padState " + String (t) + " " + String (ch) + " " + String (st));
        };
        p.hooks.onClearAllPadOffsets = [this] { add ("clearOffsets"); };
        // Getters add nothing to the log, so the panel may query or repaint freely without
        // disturbing the expected entries.
        p.hooks.getPadOffsetMs = [this] (int t, int ch) { return padOffsetMs[(size_t) t][(size_t) ch]; };
        p.hooks.getPadOffsetState = [this] (int t, int ch) { return padOffsetState[(size_t) t][(size_t) ch]; };
        p.hooks.getMusicalStepMs = [this] { return musicalStepMs; };
        // The offset is logged and kept in `lastOffsetMs`, but `padOffsetMs` is left alone, so the
        // getter goes on answering what the test put there. A snapped 12.5 ms on tap 2, channel 5
        // logs "padOffset 2 5 12.500 snap".
        p.hooks.onPadOffsetChanged = [this] (int t, int ch, float ms, bool snap)
        {
            lastOffsetMs = ms;
            add ("padOffset " + String (t) + " " + String (ch) + " " + String (ms, 3) + (snap ? " snap" : ""));
        };
        // Stores the value so that getChannelGainDb returns it on the panel's next query; the
        // other gain and pitch hooks do the same.
        p.hooks.onChannelGainChanged = [this] (int ch, double v) { channelGain[(size_t) ch] = lastValue = v; add ("chGain " + String (ch)); };
        p.hooks.onChannelPitchChanged = [this] (int ch, double v) { channelPitch[(size_t) ch] = lastValue = v; add ("chPitch " + String (ch)); };
        p.hooks.onTapGainChanged = [this] (int t, double v) { tapGain[(size_t) t] = lastValue = v; add ("tapGain " + String (t)); };
        p.hooks.onTapPitchChanged = [this] (int t, double v) { tapPitch[(size_t) t] = lastValue = v; add ("tapPitch " + String (t)); };
        p.hooks.onConstTimeToggled = [this] (bool on, bool keep) { add ("constTime " + String ((int) on) + " " + String ((int) keep)); };
        p.hooks.onTapTempo = [this] { add ("tapTempo"); };
        p.hooks.onKnobEdit = [this] (const String& id) { add ("knobEdit " + id); };
        p.hooks.onHoverExit = [this] { add ("hoverExit"); };
        p.hooks.onKnobDoubleClick = [this] (const String& id) { add ("knobDoubleClick " + id); };
        p.hooks.onGestureBegin = [this] (const String& id) { add ("begin " + id); };
        p.hooks.onGestureEnd = [this] (const String& id) { add ("end " + id); };
        // The rectangle is left out of the entry, so tests do not depend on layout.
        p.hooks.onHover = [this] (const String& id, juce::Rectangle<int>) { add ("hover " + id); };
        p.hooks.onValueEditRequest = [this] (const String& id, juce::Rectangle<int>) { add ("edit " + id); };
        p.hooks.getChannelGainDb = [this] (int ch) { return channelGain[(size_t) ch]; };
        p.hooks.getTapGainDb = [this] (int t) { return tapGain[(size_t) t]; };
        p.hooks.getChannelPitchSemis = [this] (int ch) { return channelPitch[(size_t) ch]; };
        p.hooks.getTapPitchSemis = [this] (int t) { return tapPitch[(size_t) t]; };
        // Any non-zero state counts as on, so this always agrees with getPadState.
        p.hooks.isPadOn = [this] (int t, int ch) { return padState[(size_t) t][(size_t) ch] != 0; };
        p.hooks.getPadState = [this] (int t, int ch) { return padState[(size_t) t][(size_t) ch]; };
        p.hooks.isReverseAllowed = [this] { return reverseAllowed; };
        p.hooks.onTapCountGestureBegin = [this] { add ("tapCountBegin"); };
        // The count is logged but not stored, as the model has no tap count; the same goes for
        // quality, reverse and repeat.
        p.hooks.onTapCountChanged = [this] (int n) { add ("tapCount " + String (n)); };
        p.hooks.onTapCountGestureEnd = [this] { add ("tapCountEnd"); };
        p.hooks.onPitchQualityGestureBegin = [this] { add ("qualityBegin"); };
        p.hooks.onPitchQualityChanged = [this] (int step) { add ("quality " + String (step)); };
        p.hooks.onPitchQualityGestureEnd = [this] { add ("qualityEnd"); };
        p.hooks.onPitchQualityFaderMoved = [this] { add ("faderMoved"); };
        p.hooks.onReverseGestureBegin = [this] { add ("reverseBegin"); };
        p.hooks.onReverseChanged = [this] (bool on) { add ("reverse " + String ((int) on)); };
        p.hooks.onReverseGestureEnd = [this] { add ("reverseEnd"); };
        // The quotes keep an empty name visible: clearing channel 3 logs "rename 3 ''".
        p.hooks.onChannelRenamed = [this] (int ch, String name) { add ("rename " + String (ch) + " '" + name + "'"); };
        p.hooks.onRepeatGestureBegin = [this] { add ("repeatBegin"); };
        p.hooks.onRepeatChanged = [this] (int n) { add ("repeat " + String (n)); };
        p.hooks.onRepeatGestureEnd = [this] { add ("repeatEnd"); };
    }
};
} // namespace matrix_test
