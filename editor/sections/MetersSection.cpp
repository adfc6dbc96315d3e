#include "editor/sections/MetersSection.h"
#include "editor/sections/SectionKit.h"

using editorkit::at;

MetersSection::MetersSection (EditorServices& svc) : services (svc)
{
    meterPeakHoldDb.fill (-60.0f);
    meterLastLitCount.fill (-1);
    meterLastPeakIndex.fill (-1);
    meterLastGrStartIndex.fill (31);
    for (int ch = 0; ch < kChannels; ++ch)
        at (meterColumnX, ch) = ValdrisDesign::meterColumnX (ch);
}

void MetersSection::applyMeterBarImages()
{
    for (auto& img : meterBarImages)
        if (! img.isValid())
            return;
    for (auto& column : meterLeds)
        for (int k = 0; k < kLeds; ++k)
            editorkit::setStretched (at (column, k), at (meterBarImages, barImageIndexForLed (k, meterGainReductionMode)));
}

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
        at (meterChannelReady, ch) = false;
    }
}

void MetersSection::tickTransportStop()
{
    const bool playing = services.hostPlaying();
    if (lastHostPlaying && ! playing)
    {
        clearMetersImmediate();
        services.clearClipFlags();
    }
    lastHostPlaying = playing;
}

void MetersSection::tickMeters()
{
    // The level and gain-reduction display arrives with the meter section's own work; until then
    // every channel is reset once, so no LED shows a level nobody measured.
    for (int ch = 0; ch < kChannels; ++ch)
        if (! at (meterChannelReady, ch))
        {
            resetChannel (ch);
            at (meterChannelReady, ch) = true;
        }
}

void MetersSection::showMeterSourceLeds (int source)
{
    for (int k = 0; k < 4; ++k)
        editorkit::setCentred (at (meterSourceLeds, k), at (meterSourceLedImages, 2 * k + (source == k ? 1 : 0)));
}

void MetersSection::tickMeterSourceLeds()
{
    const int src = services.meterSource();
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
    if (! services.hasParameter ("DYN_POWER"))
        return;
    const bool on = services.isOn ("DYN_POWER");
    if (on != dynPowerShown)
    {
        dynPowerShown = on;
        showDynPowerLed();
    }
}
