#include "editor/sections/ChStripSection.h"
#include "ui/ValdrisAssets.h"
#include "ui/ValdrisDesign.h"

ChStripPanelStandIn::ChStripPanelStandIn()
{
    setOpaque (true);
    reloadThemeImages();
}

void ChStripPanelStandIn::reloadThemeImages()
{
    backgroundImage = ValdrisAssets::get ("ChStripUI_BG.png");
    repaint();
}

void ChStripPanelStandIn::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    if (backgroundImage.isValid() && getWidth() > 0)
        g.drawImage (backgroundImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

ChStripSection::ChStripSection (EditorServices& svc) : services (svc)
{
}
