// State the owner pushes into the matrix panel (counts, names, the pad snapshot, the repeat and
// pitch-quality displays) and the re-sync that pulls every shown pad and knob back through the
// getter callbacks.

#include "MatrixPanel.h"
#include "ui/ValdrisDesign.h"
#include <cmath>

namespace kvdui
{
// Clamps to 1..24, so 0 shows one tap and 40 shows 24. Hidden taps keep their knobs, LED dots and
// pads and only lose visibility, so the count can grow again without building anything.
void MatrixPanel::setNumTaps (int taps)
{
    const int n = juce::jlimit (1, 24, taps);
    // setSnapshot passes the count on every tick; this return keeps the layout and the full
    // re-sync out of that path.
    if (n == numTaps)
        return;

    numTaps = n;
    for (int t = 0; t < 24; ++t)
    {
        const auto i = (size_t) t;
        const bool shown = t < n;
        if (tapGainKnobs[i] != nullptr) tapGainKnobs[i]->setVisible (shown);
        if (tapPitchKnobs[i] != nullptr) tapPitchKnobs[i]->setVisible (shown);
        tapGainLedDots[i].setVisible (shown);
        tapPitchLedDots[i].setVisible (shown);
        // A pad needs both its tap and its channel in range. setActiveChannels applies the same
        // test from the other side, so the two counts can change in either order.
        for (int ch = 0; ch < 16; ++ch)
            if (auto* pad = pads[i][(size_t) ch].get())
                pad->setVisible (shown && ch < numActiveChannels);
    }
    jogTaps = n;
    tapCountLabel.setText (juce::String (n), juce::dontSendNotification);
    // Layout goes before the re-sync, which leaves a sticker unturned while it has no size and
    // compares its bounds with the last ones seen.
    resized();
    resyncAllMatrixVisuals();
    repaint();
}

void MatrixPanel::setActiveChannels (int channels)
{
    const int n = juce::jlimit (1, 16, channels);
    if (n == numActiveChannels)
        return;

    numActiveChannels = n;
    for (int ch = 0; ch < 16; ++ch)
    {
        const auto i = (size_t) ch;
        const bool shown = ch < n;
        if (channelGainKnobs[i] != nullptr) channelGainKnobs[i]->setVisible (shown);
        if (channelPitchKnobs[i] != nullptr) channelPitchKnobs[i]->setVisible (shown);
        channelGainLedDots[i].setVisible (shown);
        channelPitchLedDots[i].setVisible (shown);
        for (int t = 0; t < 24; ++t)
            if (auto* pad = pads[(size_t) t][i].get())
                pad->setVisible (shown && t < numTaps);
    }
    resized();
    resyncAllMatrixVisuals();
    repaint();
}

// The counts are set first because the loop runs over the clamped values. With channels = 20 and 6
// rows, 16 channels are shown and 6 rows are read; the toggles of channels 6 to 15 are not set
// from the snapshot.
void MatrixPanel::setSnapshot (const std::vector<std::array<float, 24>>& perChannel, int channels, int taps)
{
    setActiveChannels (channels);
    setNumTaps (taps);
    const int rows = std::min (numActiveChannels, (int) perChannel.size());
    for (int ch = 0; ch < rows; ++ch)
        for (int t = 0; t < numTaps; ++t)
            if (auto* pad = pads[(size_t) t][(size_t) ch].get())
                pad->setToggleState (perChannel[(size_t) ch][(size_t) t] > 1.0e-4f, juce::dontSendNotification);
    // Each pad and knob repaints itself when what it shows changes; the tick pushes the same
    // snapshot 30 times a second, so the panel as a whole is not repainted here.
    resyncAllMatrixVisuals();
}

// Names past the array's size are dropped and channels without a name become empty, so a shorter
// list clears old names.
void MatrixPanel::setChannelNames (const std::vector<juce::String>& names)
{
    const size_t k = std::min (names.size(), channelNames.size());
    // The tick hands the same names 30 times a second: the labels are compared with them only when
    // the names, the channel count or a label (renamed, laid out) may have changed.
    if (! channelNameLabelsStale && numActiveChannels == channelNamesActiveShown)
    {
        bool same = true;
        // Entries from k on must already be empty to count as unchanged, since that is what the
        // storing loop puts there.
        for (size_t i = 0; i < channelNames.size() && same; ++i)
            same = channelNames[i] == (i < k ? names[i] : juce::String());
        if (same)
            return;
    }
    channelNameLabelsStale = false;
    channelNamesActiveShown = numActiveChannels;

    for (size_t i = 0; i < channelNames.size(); ++i)
        channelNames[i] = i < k ? names[i] : juce::String();

    // Hidden channels' labels are left to resized, which empties them.
    for (int ch = 0; ch < std::min (numActiveChannels, std::min (16, channelNameLabels.size())); ++ch)
    {
        auto* label = channelNameLabels[ch];
        // A label with its editor open is skipped so that the tick does not replace what the user
        // is typing.
        if (! label->isBeingEdited() && label->getText() != channelNames[(size_t) ch])
            label->setText (channelNames[(size_t) ch], juce::dontSendNotification);
    }
}

// The stored flag is the inverse of the argument, and the LED follows the flag: it gets its On
// picture while const-time is off.
void MatrixPanel::setConstTimeSwitch (bool on)
{
    const bool wasOff = constTimeOff;
    constTimeToggle.setToggleState (on, juce::dontSendNotification);
    constTimeOff = ! on;

    // The editor calls this on every tick: the LED is replaced, and repainted, only when its
    // picture changes.
    const auto& image = on ? constTimeLedOffImage : constTimeLedOnImage;
    if (! (constTimeLed.getImage() == image) || constTimeLed.getImagePlacement() != juce::RectanglePlacement (juce::RectanglePlacement::centred))
    {
        constTimeLed.setImage (image, juce::RectanglePlacement::centred);
        constTimeLed.repaint();
    }
    constTimeLed.toFront (false);

    // wasOff was taken before the flag was overwritten, so a repeated value ends here without a
    // full re-sync.
    if (constTimeOff != wasOff)
    {
        resyncAllMatrixVisuals();
        repaint();
    }
}

//==============================================================================
void MatrixPanel::showPadPicture (ImagePad& pad, bool reverseAllowed, int state, int offsetState)
{
    // State 1 marks the pad reversed only while reverse is allowed. An offsetState of 2 sets both
    // offset flags, other non-zero values only hasOffset.
    pad.reversed = state == 1 && reverseAllowed;
    pad.reverseAllowed = reverseAllowed;
    pad.hasOffset = offsetState != 0;
    pad.offsetOutOfRange = offsetState == 2;
    pad.chooseImage();
}

// Writes to the pads and knobs without notifications, so a re-sync is not reported to the owner as
// an edit. Where a getter is missing, the component's own value is kept.
void MatrixPanel::resyncAllMatrixVisuals()
{
    const bool reverseAllowed = hooks.isReverseAllowed ? hooks.isReverseAllowed() : false;

    for (int t = 0; t < numTaps; ++t)
        for (int ch = 0; ch < numActiveChannels; ++ch)
        {
            auto* pad = pads[(size_t) t][(size_t) ch].get();
            if (pad == nullptr)
                continue;
            // The toggle holds only on or off, so without the getter an on pad reads as 2 (Normal)
            // and Reversed cannot be told apart.
            const int state = hooks.getPadState ? hooks.getPadState (t, ch) : (pad->getToggleState() ? 2 : 0);
            pad->setToggleState (state != 0, juce::dontSendNotification);
            const int offsetState = (! reverseAllowed && hooks.getPadOffsetState) ? hooks.getPadOffsetState (t, ch) : 0;
            showPadPicture (*pad, reverseAllowed, state, offsetState);
        }

    const auto allStrips = strips();
    // k also indexes knobsShown, so strips() has to return the strips in the same order each time
    // or the remembered values would belong to other knobs.
    for (size_t k = 0; k < allStrips.size(); ++k)
    {
        const auto& s = allStrips[k];
        const auto& getter = s.isTap ? (s.isGain ? hooks.getTapGainDb : hooks.getTapPitchSemis)
                                     : (s.isGain ? hooks.getChannelGainDb : hooks.getChannelPitchSemis);
        for (int i = 0; i < shownCount (s); ++i)
        {
            auto* knob = s.knobs[i].get();
            if (knob == nullptr)
                continue;
            const double v = getter ? getter (i) : knob->getValue();
            // Values within 0.000001 of zero count as zero: 0 dB gives the off LED, -3 dB the on
            // LED.
            const auto& ledImage = std::abs (v) > 1e-6 ? *s.ledOnImage : *s.ledOffImage;
            auto& sticker = s.stickers[i];
            auto& led = s.leds[i];
            // The tick resyncs 30 times a second: a knob whose value, sticker and LED are still as
            // this left them is not worked out again (the angle costs a power and a rotation).
            auto& shown = knobsShown[k][(size_t) i];
            // The live components are compared too, so a dragged knob, a moved sticker or a
            // reloaded LED picture is put right even when the value is unchanged.
            if (v == shown.value && knob->getValue() == shown.knobValue && sticker.getBounds() == shown.stickerBounds
                && sticker.getTurn() == shown.stickerTransform && ledImage.getPixelData() == shown.led
                && led.getImage().getPixelData() == shown.led && led.getImagePlacement() == juce::RectanglePlacement (juce::RectanglePlacement::centred))
                continue;
            knob->setValue (v, juce::dontSendNotification);
            // A sticker without a size has no centre to turn about. Its empty bounds are
            // remembered below, so the first real layout fails the comparison and sets the angle.
            if (sticker.getWidth() > 0 && sticker.getHeight() > 0)
                turnSticker (sticker, s.isGain ? gainAngle (v) : pitchAngle (v));
            led.setImage (ledImage, juce::RectanglePlacement::centred);
            // Both v and the knob's own value are kept, because a knob may clamp or snap what it
            // is given; comparing it with v alone would then fail on every tick.
            shown = { v, knob->getValue(), sticker.getBounds(), sticker.getTurn(), ledImage.getPixelData() };
        }
    }
}

//==============================================================================
juce::String MatrixPanel::formatRepeatText (int value)
{
    static const auto texts = []
    {
        std::array<juce::String, 16> a;
        for (int n = 1; n <= 16; ++n)
            a[(size_t) n - 1] = "X " + juce::String (n).paddedLeft ('0', 2);
        return a;
    }();
    // Keeps the index in 0..15: 0 and negative values give "X 01", 20 gives "X 16".
    const int n = value <= 0 ? 1 : std::min (value, 16);
    return texts[(size_t) n - 1];
}

void MatrixPanel::updateRepeatVisual()
{
    // The factor is pi/8, or 22.5 degrees a repeat, with repeat 1 unturned: 5 gives 90 degrees and
    // 16 gives 337.5.
    repeatAngle = repeatValue > 0 ? (std::min (repeatValue, 16) - 1) * 0.39269908169872414 : 0.0;
    const auto b = repeatKnob.getBounds().toFloat();
    repeatKnob.setTurn (juce::AffineTransform::rotation ((float) repeatAngle, b.getX() + 0.5f * b.getWidth(), b.getY() + 0.5f * b.getHeight()));
    repeatLabel.setText (formatRepeatText (repeatValue), juce::dontSendNotification);
}

// Steps 0 and 1 are kept and everything else, negative included, becomes 2.
// onPitchQualityFaderMoved is called on both paths, onPitchQualityChanged only for a new step with
// notify set.
void MatrixPanel::setPitchQualityStepInternal (int step, bool notify)
{
    const int n = (step >= 0 && step <= 1) ? step : 2;
    static constexpr const char* faderIds[] = { "pitchQualityFader.LoQ", "pitchQualityFader.MidQ", "pitchQualityFader.HiQ" };
    if (n == pitchQualityStep)
    {
        placeFixed (pitchQualityFader, faderIds[n]);
        if (hooks.onPitchQualityFaderMoved) hooks.onPitchQualityFaderMoved();
        return;
    }
    // Stored before the callbacks, so one that calls back with the same step takes the branch
    // above and is not notified again.
    pitchQualityStep = n;
    placeFixed (pitchQualityFader, faderIds[n]);
    pitchQualityFader.repaint();
    if (hooks.onPitchQualityFaderMoved) hooks.onPitchQualityFaderMoved();
    if (notify && hooks.onPitchQualityChanged) hooks.onPitchQualityChanged (n);
}

//==============================================================================
int MatrixPanel::readPadState (int t, int ch) const
{
    if (hooks.getPadState)
        return juce::jlimit (0, 2, hooks.getPadState (t, ch));
    auto* pad = pads[(size_t) t][(size_t) ch].get();
    return pad != nullptr && pad->getToggleState() ? 2 : 0;
}

// Only one callback is told, the three-state one first; onPadToggled cannot tell 1 from 2. The
// picture is left to the re-sync that cycleLine runs once after the whole line.
void MatrixPanel::applyPadState (int t, int ch, int state)
{
    if (auto* pad = pads[(size_t) t][(size_t) ch].get())
        pad->setToggleState (state != 0, juce::dontSendNotification);
    if (hooks.onPadStateChanged) hooks.onPadStateChanged (t, ch, state);
    else if (hooks.onPadToggled) hooks.onPadToggled (t, ch, state != 0);
}

// Reads the whole line before changing any pad, so the choice rests on the state at the click.
// With column true it walks the shown channels of one tap, otherwise the shown taps of one
// channel.
void MatrixPanel::cycleLine (bool column, int index)
{
    const bool reverseAllowed = hooks.isReverseAllowed ? hooks.isReverseAllowed() : false;
    const int length = column ? numActiveChannels : numTaps;
    auto at = [column, index] (int j) { return column ? std::make_pair (index, j) : std::make_pair (j, index); };

    bool anyOn = false, allReversed = true;
    for (int j = 0; j < length; ++j)
    {
        const auto [t, ch] = at (j);
        const int state = readPadState (t, ch);
        anyOn = anyOn || state != 0;
        allReversed = allReversed && state == 1;
    }

    // No pad on -> Reversed (const-time off) or Normal; every pad Reversed -> Normal (off) or Off;
    // any other mix -> Off.
    int next = 0;
    // With reverse allowed, repeated calls take a mixed line to 0, then 1, 2 and 0 again; without
    // it they alternate between 0 and 2.
    if (! anyOn) next = reverseAllowed ? 1 : 2;
    else if (allReversed) next = reverseAllowed ? 2 : 0;

    for (int j = 0; j < length; ++j)
    {
        const auto [t, ch] = at (j);
        applyPadState (t, ch, next);
    }
    resyncAllMatrixVisuals();
}

void MatrixPanel::cycleTapPadStates (int tap)
{
    if (tap >= 0 && tap < 24)
        cycleLine (true, tap);
}

void MatrixPanel::cycleChannelPadStates (int channel)
{
    if (channel >= 0 && channel < 16)
        cycleLine (false, channel);
}
} // namespace kvdui
