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
inline const ModifierKeys kCommand { ModifierKeys::leftButtonModifier | ModifierKeys::commandModifier };
inline const ModifierKeys kShiftUp { ModifierKeys::shiftModifier }; // Shift held, button released
inline const ModifierKeys kUp {};

/** A mouse event on c at the integer point of c that lies exactly on the given screen point (the
    stickers are turned, so the point is searched rather than converted). */
inline juce::MouseEvent eventAt (juce::Component& c, juce::Point<int> screen, ModifierKeys mods = kLeft, int clicks = 1)
{
    const auto estimate = c.getLocalPoint (nullptr, screen.toFloat()).roundToInt();
    auto local = estimate;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (c.localPointToGlobal (estimate + juce::Point<int> (dx, dy)) == screen)
                local = estimate + juce::Point<int> (dx, dy);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local.toFloat(), mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             local.toFloat(), now, clicks, false);
}

/** The screen point at the centre of c. */
inline juce::Point<int> centreOf (juce::Component& c) { return c.getScreenBounds().getCentre(); }

/** Press on c, optionally drag to dy pixels up (screen), release there. */
inline void pressDragRelease (kvdui::MatrixPanel& p, juce::Component& c, int upPixels, ModifierKeys mods = kLeft, int clicks = 1)
{
    const auto start = centreOf (c);
    p.mouseDown (eventAt (c, start, mods, clicks));
    const auto end = start.translated (0, -upPixels);
    if (upPixels != 0)
        p.mouseDrag (eventAt (c, end, mods, clicks));
    p.mouseUp (eventAt (c, end, juce::ModifierKeys (mods.getRawFlags() & ~ModifierKeys::allMouseButtonModifiers), clicks));
}

inline void click (kvdui::MatrixPanel& p, juce::Component& c, ModifierKeys mods = kLeft, int clicks = 1)
{
    pressDragRelease (p, c, 0, mods, clicks);
}

/** Fills all 41 callback members: getters answer from the model, every call is logged. */
struct Recorder
{
    std::vector<std::string> log;
    std::array<std::array<int, 16>, 24> padState {};
    std::array<std::array<float, 16>, 24> padOffsetMs {};
    std::array<std::array<int, 16>, 24> padOffsetState {};
    std::array<double, 16> channelGain {}, channelPitch {};
    std::array<double, 24> tapGain {}, tapPitch {};
    bool reverseAllowed = false;
    float musicalStepMs = 0.0f;
    float lastOffsetMs = 0.0f;
    double lastValue = 0.0;

    static std::string s (const juce::String& t) { return t.toStdString(); }

    void add (const juce::String& entry) { log.push_back (entry.toStdString()); }

    /** The log since the last call, emptied. */
    std::vector<std::string> take()
    {
        auto out = std::move (log);
        log.clear();
        return out;
    }

    void install (kvdui::MatrixPanel& p)
    {
        using juce::String;
        p.onPadToggled = [this] (int t, int ch, bool on) { add ("padToggled " + String (t) + " " + String (ch) + " " + String ((int) on)); };
        p.onPadStateChanged = [this] (int t, int ch, int st)
        {
            padState[(size_t) t][(size_t) ch] = st;
            add ("padState " + String (t) + " " + String (ch) + " " + String (st));
        };
        p.onClearAllPadOffsets = [this] { add ("clearOffsets"); };
        p.getPadOffsetMs = [this] (int t, int ch) { return padOffsetMs[(size_t) t][(size_t) ch]; };
        p.getPadOffsetState = [this] (int t, int ch) { return padOffsetState[(size_t) t][(size_t) ch]; };
        p.getMusicalStepMs = [this] { return musicalStepMs; };
        p.onPadOffsetChanged = [this] (int t, int ch, float ms, bool snap)
        {
            lastOffsetMs = ms;
            add ("padOffset " + String (t) + " " + String (ch) + " " + String (ms, 3) + (snap ? " snap" : ""));
        };
        p.onChannelGainChanged = [this] (int ch, double v) { channelGain[(size_t) ch] = lastValue = v; add ("chGain " + String (ch)); };
        p.onChannelPitchChanged = [this] (int ch, double v) { channelPitch[(size_t) ch] = lastValue = v; add ("chPitch " + String (ch)); };
        p.onTapGainChanged = [this] (int t, double v) { tapGain[(size_t) t] = lastValue = v; add ("tapGain " + String (t)); };
        p.onTapPitchChanged = [this] (int t, double v) { tapPitch[(size_t) t] = lastValue = v; add ("tapPitch " + String (t)); };
        p.onConstTimeToggled = [this] (bool on, bool keep) { add ("constTime " + String ((int) on) + " " + String ((int) keep)); };
        p.onTapTempo = [this] { add ("tapTempo"); };
        p.onKnobEdit = [this] (const String& id) { add ("knobEdit " + id); };
        p.onHoverExit = [this] { add ("hoverExit"); };
        p.onKnobDoubleClick = [this] (const String& id) { add ("knobDoubleClick " + id); };
        p.onGestureBegin = [this] (const String& id) { add ("begin " + id); };
        p.onGestureEnd = [this] (const String& id) { add ("end " + id); };
        p.onHover = [this] (const String& id, juce::Rectangle<int>) { add ("hover " + id); };
        p.onValueEditRequest = [this] (const String& id, juce::Rectangle<int>) { add ("edit " + id); };
        p.getChannelGainDb = [this] (int ch) { return channelGain[(size_t) ch]; };
        p.getTapGainDb = [this] (int t) { return tapGain[(size_t) t]; };
        p.getChannelPitchSemis = [this] (int ch) { return channelPitch[(size_t) ch]; };
        p.getTapPitchSemis = [this] (int t) { return tapPitch[(size_t) t]; };
        p.isPadOn = [this] (int t, int ch) { return padState[(size_t) t][(size_t) ch] != 0; };
        p.getPadState = [this] (int t, int ch) { return padState[(size_t) t][(size_t) ch]; };
        p.isReverseAllowed = [this] { return reverseAllowed; };
        p.onTapCountGestureBegin = [this] { add ("tapCountBegin"); };
        p.onTapCountChanged = [this] (int n) { add ("tapCount " + String (n)); };
        p.onTapCountGestureEnd = [this] { add ("tapCountEnd"); };
        p.onPitchQualityGestureBegin = [this] { add ("qualityBegin"); };
        p.onPitchQualityChanged = [this] (int step) { add ("quality " + String (step)); };
        p.onPitchQualityGestureEnd = [this] { add ("qualityEnd"); };
        p.onPitchQualityFaderMoved = [this] { add ("faderMoved"); };
        p.onReverseGestureBegin = [this] { add ("reverseBegin"); };
        p.onReverseChanged = [this] (bool on) { add ("reverse " + String ((int) on)); };
        p.onReverseGestureEnd = [this] { add ("reverseEnd"); };
        p.onChannelRenamed = [this] (int ch, String name) { add ("rename " + String (ch) + " '" + name + "'"); };
        p.onRepeatGestureBegin = [this] { add ("repeatBegin"); };
        p.onRepeatChanged = [this] (int n) { add ("repeat " + String (n)); };
        p.onRepeatGestureEnd = [this] { add ("repeatEnd"); };
    }
};
} // namespace matrix_test
