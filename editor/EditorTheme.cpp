// Theme image reload: every picture the editor owns or hands to its widgets is fetched again for
// the current theme (ValdrisAssets applies the theme's rename table). Each section reloads its own
// pictures; the editor keeps the backgrounds and the order.

#include "editor/PluginEditor.h"
#include "ui/ValdrisAssets.h"

void KorvaneDelayAudioProcessorEditor::reloadThemeImages()
{
    mainBackgroundImage = ValdrisAssets::get ("MainUI_BG.png");
    chStrip.reloadTheme();
    meters.reloadTheme();
    gain.reloadTheme();
    mainKnobs.reloadTheme();
    filters.reloadTheme();
    buttons.reloadTheme();
    effects.reloadTheme();
    pedal.reloadTheme();
    pgfd.reloadTheme();
    dynamics.reloadTheme();
    tempo.reloadTheme();
    topBar.reloadThemeImages();
    matrix.reloadTheme();

    repaint();
    for (auto* c : getChildren())
        c->repaint();
}
