// Image-state visuals: a parameter or editor state turned into the look of a group of widgets.
// Selectors show their state by geometry (a selected one sits at its pressed rectangle).

#include "editor/PluginEditor.h"
#include "editor/sections/SectionKit.h"
#include "ui/ValdrisAssets.h"
#include "processor/ParameterIds.h"

using editorkit::at;

namespace
{
/** Slope choice 0..4 of a slope parameter; 1 when it is missing or not a choice parameter. */
int slopeIndex (const EditorServices& services, const char* id)
{
    // The fallback of -1 keeps a missing parameter apart from a real choice 0. For example 7 is
    // clamped to 4, 0 stays 0, and -1 gives 1 instead of being clamped to 0.
    const int i = services.choiceIndex (id, -1);
    return i < 0 ? 1 : juce::jlimit (0, 4, i);
}
} // namespace

// Compares the two slopes with the pair shown last and touches the buttons only on a change, so
// frequent calls stay cheap. A change in either filter reapplies both rows.
void KorvaneDelayAudioProcessorEditor::updateFilterSlopeUiVisuals()
{
    const int l = slopeIndex (services, ParameterIds::lpfSlope);
    const int h = slopeIndex (services, ParameterIds::hpfSlope);
    if (l == filters.lpfSlopeIndexShown && h == filters.hpfSlopeIndexShown)
        return;
    for (int i = 0; i < FiltersSection::kSlopeCount; ++i)
    {
        at (filters.lpfSlopeButtons, i).setSelected (i == l);
        at (filters.hpfSlopeButtons, i).setSelected (i == h);
    }
    // Recorded only after the buttons are set; without this the early return above would compare
    // against an outdated pair.
    filters.lpfSlopeIndexShown = l;
    filters.hpfSlopeIndexShown = h;
}

// Pictures 0 and 1 are the button's normal and active looks, 2 and 3 the pair for its LED. Without
// a valid active picture the normal one is used, and without either the button keeps what it has.
void KorvaneDelayAudioProcessorEditor::updateHelpButtonImage()
{
    auto& b = buttons;
    if (b.helpModeActive && b.helpButtonImages[1].isValid())
        editorkit::setSingleImage (b.helpButton, b.helpButtonImages[1]);
    else if (b.helpButtonImages[0].isValid())
        editorkit::setSingleImage (b.helpButton, b.helpButtonImages[0]);
    b.helpModeShown = b.helpModeActive;
    editorkit::setLed (b.helpButtonLed, b.helpButtonImages[2], b.helpButtonImages[3], b.helpModeActive);
    b.helpButton.setTooltip (b.helpModeActive ? "Exit Help!" : "Help!");
    b.helpButton.repaint();
    b.helpButtonLed.repaint();
}

// Works in three passes: read the parameters into altClockStates, then set buttons and LEDs from
// that array. A clock whose parameter is missing keeps its last state. LED pictures lie in pairs,
// so clock 2 uses entries 4 and 5.
void KorvaneDelayAudioProcessorEditor::updateAltClockUiVisuals()
{
    auto& fx = effects;
    for (int i = 0; i < 3; ++i)
        if (services.hasParameter (EffectsSection::kAltClockIDs[i]))
            at (fx.altClockStates, i) = services.isOn (EffectsSection::kAltClockIDs[i]);
    for (int i = 0; i < 3; ++i)
        at (fx.altClockButtons, i).setOn (at (fx.altClockStates, i));
    for (int i = 0; i < 3; ++i)
        editorkit::setLed (at (fx.altClockLeds, i), at (fx.altClockLedImages, 2 * i), at (fx.altClockLedImages, 2 * i + 1),
                           at (fx.altClockStates, i));
}

void KorvaneDelayAudioProcessorEditor::updatePedalVisuals()
{
    auto& pd = pedal;
    // Anything outside 1..3 falls back to the chorus, so the background, selectors and wave below
    // all describe the same effect.
    const int shown = pd.currentPedalEffect >= 1 && pd.currentPedalEffect <= 3 ? pd.currentPedalEffect : PedalSection::chorus;
    // An invalid background picture leaves the previous one in place.
    if (auto bg = ValdrisAssets::get (PedalSection::backgroundFile (shown)); bg.isValid())
        editorkit::setStretched (pd.pedalBackground, bg);
    for (int k = 0; k < 4; ++k)
        at (pd.pedalEffectSelectors, k).setSelected (k == shown);
    // Choice 1 of the effect's wave parameter is the triangle; a missing parameter reads as 0 and
    // shows the first picture.
    const bool triangle = services.choiceIndex (PedalSection::waveParameter (shown), 0) == 1;
    editorkit::setStretched (pd.pedalWaveDisplay, pd.pedalWaveImages[triangle ? 1 : 0]);
    pd.pedalWaveButton.setSelected (false);
}
