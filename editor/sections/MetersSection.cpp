/*
 * Turns per-channel readings into columns of LEDs that are shown or hidden one by one. tickMeters
 * picks the mode from the meter source and sends each active channel to the level path, which
 * fills from the bottom, or the gain-reduction path, which fills from the top. Both paths remember
 * what they last lit and touch just the LEDs that differ, so that memory must agree with what is
 * visible; resetChannel brings the two back together. Button clicks write parameters, and the
 * source and power LEDs follow when a later tick reads them back.
 */
#include "editor/sections/MetersSection.h"
#include "editor/sections/SectionKit.h"
#include "ui/ValdrisAssets.h"
#include "params/ParameterIds.h"

using editorkit::at;

MetersSection::MetersSection (EditorServices& svc) : services (svc)
{
    // These arrays have no initialiser in the class, so they hold indeterminate values until
    // filled here. The -1 and 31 entries stand for a column with nothing lit.
    meterPeakHoldDb.fill (-60.0f);
    meterLastLitCount.fill (-1);
    meterLastPeakIndex.fill (-1);
    meterLastGrStartIndex.fill (31);
    for (int ch = 0; ch < kChannels; ++ch)
        at (meterColumnX, ch) = ValdrisDesign::meterColumnX (ch);
}

// Checks all the pictures before touching an LED, so a missing one leaves the whole meter with its
// present pictures instead of a mixture.
void MetersSection::applyMeterBarImages()
{
    // A theme reload in gain-reduction mode keeps the columns red.
    for (auto& img : meterBarImages)
        if (! img.isValid())
            return;
    for (auto& column : meterLeds)
        for (int k = 0; k < kLeds; ++k)
            editorkit::setStretched (at (column, k), at (meterBarImages, barImageIndexForLed (k, meterGainReductionMode)));
}

int MetersSection::segmentIndexForLevel (float x) noexcept
{
    // Written as a negated comparison so that NaN also ends here and never reaches the integer
    // cast.
    if (! (x > 0.001f))
        return -1;
    const float t = juce::jlimit (0.0f, 1.0f, (x - 0.001f) / 0.999f);
    // A level of 0.5 gives 14.98 and so segment 14; 1.0 gives 30. The small addition keeps a
    // product that rounding left just under a whole number from losing a segment.
    return juce::jlimit (0, 30, (int) std::floor (t * 30.0f + 1.0e-6f));
}

// Converts the reduction to a linear gain, scales the loss so that 20 dB is full, and bends the
// curve with a power. 6 dB gives a gain of 0.501, a scaled loss of 0.554, then 0.606 after the
// power, which is 18 segments; 0 dB gives none and 20 dB or more gives 31.
int MetersSection::gainReductionSegmentCount (float reductionDb) noexcept
{
    const float g = std::pow (10.0f, -juce::jlimit (0.0f, 20.0f, reductionDb) / 20.0f);
    const float y = std::pow (juce::jlimit (0.0f, 1.0f, (1.0f - g) / 0.9f), 0.85f);
    return juce::jlimit (0, 31, (int) std::floor (y * 31.0f + 1.0e-6f));
}

void MetersSection::wireButtons()
{
    meterClearButton.onClick = [this] { clearClicked(); };
    meterSourceButton.onClick = [this] { meterSourceClicked(); };
    dynPowerButton.onClick = [this] { dynPowerClicked(); };
}

// The flags have to go too: one still set would light the top LED again on the next level tick.
void MetersSection::clearClicked()
{
    clearMetersImmediate();
    services.clearClipFlags();
}

void MetersSection::meterSourceClicked()
{
    // The LEDs and the meter mode follow on the next tick; the source is no undo step.
    const int next = services.hasParameter (ParameterIds::meterSrc) ? (services.meterSource() + 1) % 4 : 1;
    auto* choice = services.choiceParameter (ParameterIds::meterSrc);
    if (choice == nullptr)
        return;
    const int n = choice->choices.size();
    // Spreads the index evenly over 0..1: with four choices, index 2 becomes 0.667 and 3 becomes
    // 1. Fewer than two choices would divide by zero, so they give 0.
    const float norm = n >= 2 ? (float) juce::jmin (next, n - 1) / (float) (n - 1) : 0.0f;
    services.setNormalisedInGesture (ParameterIds::meterSrc, norm);
}

void MetersSection::dynPowerClicked()
{
    // The LED follows on the next tick, when the parameter has really changed.
    if (services.parameter (ParameterIds::dynPower) == nullptr)
        return;
    services.setNormalisedInGesture (ParameterIds::dynPower, services.rawValue (ParameterIds::dynPower) < 0.5f ? 1.0f : 0.0f);
}


// Hiding the LEDs and resetting the memory belong together. If only one were done, the difference
// loops in the tick methods would start from a wrong picture and leave LEDs lit or dark.
void MetersSection::resetChannel (int ch)
{
    for (auto& led : at (meterLeds, ch))
        if (led.isVisible())
            led.setVisible (false);
    at (meterLastLitCount, ch) = -1;
    at (meterLastPeakIndex, ch) = -1;
    at (meterLastClip, ch) = false;
    at (meterPeakHoldDb, ch) = -60.0f;
    at (meterSmoothedLevel, ch) = 0.0f;
    at (meterLastGrStartIndex, ch) = 31;
}

void MetersSection::clearMetersImmediate()
{
    const int n = juce::jmin (kChannels, services.outputChannelCount());
    for (int ch = 0; ch < n; ++ch)
    {
        resetChannel (ch);
        // Makes the next tick reset the channel once more before it draws.
        at (meterChannelReady, ch) = false;
    }
}

void MetersSection::tickTransportStop()
{
    const bool playing = services.hostPlaying();
    // Acts only on the change from playing to stopped, so meters keep running for sound that
    // arrives while the transport stands still.
    if (lastHostPlaying && ! playing)
    {
        clearMetersImmediate();
        services.clearClipFlags();
    }
    lastHostPlaying = playing;
}

void MetersSection::tickMeters()
{
    const int count = services.outputChannelCount();
    const int m = juce::jmin (count, (int) kChannels);
    const int src = services.meterSource();
    const bool gr = services.hasParameter (ParameterIds::meterSrc) && (src == 1 || src == 2);
    // The two modes keep separate memories of what is lit. Without the clearing below, LEDs lit by
    // the old mode would be unknown to the new one and could stay on.
    if (gr != meterGainReductionMode)
    {
        meterGainReductionMode = gr;
        for (auto& column : meterLeds)
            for (int k = 0; k < kLeds; ++k)
                editorkit::setStretched (at (column, k), at (meterBarImages, barImageIndexForLed (k, gr)));
        clearMetersImmediate();
    }

    for (int ch = 0; ch < m; ++ch)
    {
        at (meterColumnDark, ch) = false;
        // Channels start out not ready, so the first tick also passes through here and hides LEDs
        // that are still visible.
        if (! at (meterChannelReady, ch))
        {
            resetChannel (ch);
            at (meterChannelReady, ch) = true;
        }
        if (meterGainReductionMode)
            tickGainReductionChannel (ch);
        else
            tickLevelChannel (ch);
    }

    // Inactive columns stay dark and start from a cleared state when they come back. Only the tick
    // above lights a column, so one that was cleared here stays as it is until it is active again.
    for (int ch = juce::jmax (1, count); ch < kChannels; ++ch)
    {
        // The dark flag limits the reset to one pass per inactive spell; the loop above drops it
        // when the column is active again.
        if (at (meterColumnDark, ch))
            continue;
        resetChannel (ch);
        at (meterChannelReady, ch) = false;
        at (meterColumnDark, ch) = true;
    }
}

namespace
{
void showLed (juce::Component& led, bool visible)
{
    if (led.isVisible() != visible)
        led.setVisible (visible);
}
} // namespace

void MetersSection::tickLevelChannel (int ch)
{
    auto& column = at (meterLeds, ch);
    const float x = services.meterLevel (ch);
    const float prev = at (meterSmoothedLevel, ch);
    // After a reset or silence the reading is taken at once; otherwise the bar covers 32% of the
    // gap per tick, so 0.5 moving towards 1.0 shows 0.66.
    const float shown = prev == 0.0f ? x : prev + (x - prev) * 0.32f;
    at (meterSmoothedLevel, ch) = shown;
    const int top = segmentIndexForLevel (shown);

    // Zero is kept away from the logarithm, and the result stops at the -60 dB floor: 0.1 gives
    // -20 dB.
    const float p = x > 0.0f ? juce::jmax (20.0f * std::log10 (x), -60.0f) : -60.0f;
    auto& hold = at (meterPeakHoldDb, ch);
    // A higher peak is taken at once, a lower one lets the hold sink by 0.4 dB per tick, such as
    // -6 to -6.4.
    hold = p > hold ? p : juce::jmax (-60.0f, hold - 0.4f);
    const int peakIndex = hold <= -60.0f ? -1 : segmentIndexForLevel (std::pow (10.0f, hold / 20.0f));
    const bool clip = services.clipFlag (ch);

    auto& old = at (meterLastLitCount, ch);
    // Only the difference is touched: going from 5 to 9 shows LEDs 6 to 9, and going back hides
    // the same four.
    if (top != old)
    {
        for (int k = juce::jmax (0, old + 1); k <= top; ++k)
            showLed (at (column, k), true);
        for (int k = juce::jmax (0, top + 1); k <= old; ++k)
            showLed (at (column, k), false);
        old = top;
    }

    auto& oldPeak = at (meterLastPeakIndex, ch);
    if (peakIndex != oldPeak)
    {
        // LEDs up to top belong to the bar, so the peak marker hides or shows only those above it.
        if (oldPeak >= 0 && oldPeak > top)
            showLed (at (column, oldPeak), false);
        if (peakIndex >= 0 && peakIndex > top)
            showLed (at (column, peakIndex), true);
        oldPeak = peakIndex;
    }

    if (clip != at (meterLastClip, ch))
    {
        // Levels stop at segment 30, which leaves this last LED to the clip flag alone.
        showLed (at (column, kLeds - 1), clip);
        at (meterLastClip, ch) = clip;
    }
}

void MetersSection::tickGainReductionChannel (int ch)
{
    auto& column = at (meterLeds, ch);
    const float x = services.meterLevel (ch);
    const float prev = at (meterSmoothedValue, ch);
    // Rises quickly and falls slowly: 4 dB moving towards 10 shows 7.6, while 10 dB moving towards
    // 0 shows 8.8.
    const float shown = prev == 0.0f ? x : prev + (x - prev) * (x > prev ? 0.6f : 0.12f);
    at (meterSmoothedValue, ch) = shown;
    const int start = 31 - gainReductionSegmentCount (shown);

    auto& old = at (meterLastGrStartIndex, ch);
    // The column grows downwards from LED 30. 18 segments make start 13, so coming from 31 LEDs 13
    // to 30 are shown; a later start of 20 hides 13 to 19.
    if (start != old)
    {
        for (int k = start; k < old; ++k)
            showLed (at (column, k), true);
        for (int k = old; k < start; ++k)
            showLed (at (column, k), false);
        old = start;
    }

    // Clip and peak marks belong to level mode, so their LED and memory are held cleared here.
    showLed (at (column, kLeds - 1), false);
    at (meterLastClip, ch) = false;
    at (meterLastPeakIndex, ch) = -1;
    at (meterPeakHoldDb, ch) = -60.0f;
}

void MetersSection::showMeterSourceLeds (int source)
{
    // Pictures lie in off and on pairs: for source 2, LED 2 takes index 5 and the others take the
    // even index of their pair. A source outside 0..3 turns them all off.
    for (int k = 0; k < 4; ++k)
        editorkit::setCentred (at (meterSourceLeds, k), at (meterSourceLedImages, 2 * k + (source == k ? 1 : 0)));
}

void MetersSection::tickMeterSourceLeds()
{
    const int src = services.meterSource();
    // The shown source starts at -1, so the first tick draws for whichever valid source is set.
    if (src != meterSourceShown)
    {
        meterSourceShown = src;
        showMeterSourceLeds (src);
    }
}

void MetersSection::showDynPowerLed()
{
    editorkit::setLed (dynPowerLed, dynPowerLedImages[0], dynPowerLedImages[1], dynPowerShown);
}

void MetersSection::tickDynPowerLed()
{
    // Without the parameter the LED keeps its last state.
    if (! services.hasParameter (ParameterIds::dynPower))
        return;
    const bool on = services.isOn (ParameterIds::dynPower);
    if (on != dynPowerShown)
    {
        dynPowerShown = on;
        showDynPowerLed();
    }
}

//==============================================================================
void MetersSection::addLedsTo (juce::Component& parent)
{
    for (auto& column : meterLeds)
        for (int k = 0; k < kLeds; ++k)
        {
            auto& led = at (column, k);
            led.setVisible (false);
            editorkit::clickThrough (led);
            editorkit::addVisible (parent, led);
        }
}

void MetersSection::addTo (juce::Component& parent)
{
    editorkit::addVisible (parent, meterClearButton);
    editorkit::pressEffect (meterClearButton);

    editorkit::addVisible (parent, dynPowerButton);
    editorkit::addVisible (parent, dynPowerLed);
    editorkit::pressEffect (dynPowerButton);
    editorkit::clickThrough (dynPowerLed);
    // Only records the state; the LED gets its picture in reloadTheme, and the tick redraws only
    // when this value changes.
    dynPowerShown = services.isOn (ParameterIds::dynPower, true);

    // The glass is not part of the theme pass.
    editorkit::setStretched (meterGlass, ValdrisAssets::get ("MeterGlass.png"));
    editorkit::clickThrough (meterGlass);
    editorkit::addVisible (parent, meterGlass);

    editorkit::addVisible (parent, meterSourceButton);
    meterSourceButton.setClickingTogglesState (false);
    editorkit::pressEffect (meterSourceButton);

    for (auto& led : meterSourceLeds)
    {
        editorkit::addVisible (parent, led);
        editorkit::clickThrough (led);
    }
    wireButtons();
}

void MetersSection::layout (const editorkit::EditorScale& sc)
{
    using editorkit::placeR;
    using editorkit::placeL;

    for (int ch = 0; ch < kChannels; ++ch)
    {
        const int x = at (meterColumnX, ch);
        // A column without a positive x position keeps its present bounds.
        if (x <= 0)
            continue;
        // Rows climb by 5 design units, so LED 0 sits at meterBottomY and LED 31 is 155 units
        // higher.
        for (int k = 0; k < kLeds; ++k)
            at (at (meterLeds, ch), k).setBounds (sc.r (x, meterBottomY - 5 * k, ValdrisDesign::kMeterLedWidth, ValdrisDesign::kMeterLedHeight));
    }
    // The false argument leaves the keyboard focus where it is.
    meterGlass.toFront (false);

    placeR (meterClearButton, sc, "meterClearButton");
    editorkit::identityTransform (meterClearButton);
    placeR (meterGlass, sc, "meterGlass");
    placeR (meterSourceButton, sc, "meterSourceButton");
    placeR (at (meterSourceLeds, 0), sc, "meterSourceLed.output");
    placeR (at (meterSourceLeds, 1), sc, "meterSourceLed.compressor");
    placeR (at (meterSourceLeds, 2), sc, "meterSourceLed.limiter");
    placeR (at (meterSourceLeds, 3), sc, "meterSourceLed.input");
    placeL (dynPowerButton, sc, "dynPowerButton");
    placeL (dynPowerLed, sc, "dynPowerLed");
    editorkit::identityTransform (dynPowerButton);
}

// Each set of LED pictures has to be loaded before the call that draws from it. The draws are made
// directly because the ticks would see no changed state after a mere theme switch and keep the old
// pictures.
void MetersSection::reloadTheme()
{
    auto img = [] (const char* file) { return ValdrisAssets::get (file); };
    meterBarImages = { img ("2_MeterBar_On_Cyan.png"), img ("2_MeterBar_On_Gold.png"), img ("2_MeterBar_On_Red.png") };
    applyMeterBarImages();

    meterSourceImage = img ("MeterSource_Button_Cyan.png");
    editorkit::setSingleImageIfValid (meterSourceButton, meterSourceImage);
    meterSourceButton.repaint();

    meterClearImage = img ("Reset_Button.png");
    editorkit::setSingleImageIfValid (meterClearButton, meterClearImage);
    dynPowerImage = img ("Reset_Button.png");
    editorkit::setSingleImageIfValid (dynPowerButton, dynPowerImage);

    meterSourceLedImages = { img ("1_LED_Off_Gold.png"), img ("2_LED_On_Gold.png"), img ("1_LED_Off_Cyan.png"), img ("2_LED_On_Cyan.png"),
                             img ("1_LED_Red_Off.png"), img ("2_LED_Red_On.png"), img ("2_LED_White_Off.png"), img ("2_LED_White_On.png") };
    showMeterSourceLeds (services.meterSource());
    for (auto& led : meterSourceLeds)
        led.repaint();

    dynPowerLedImages = { img ("MatrixLEDCyan_Off.png"), img ("MatrixLEDCyan_On.png") };
    showDynPowerLed();
}
