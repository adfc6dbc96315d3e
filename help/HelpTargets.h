#pragma once

#include "help/HelpModeOverlay.h"
#include "ui/ValdrisDesign.h"
#include <vector>

/** What the HELP! Mode targets depend on, read from the editor after each layout. */
struct HelpTargetLayout
{
    int width = 0;                 // editor width; rectangles scale by width / 1651
    bool dockShown = false;        // matrix dock visible with a height above 0
    int dockTop = 0;
    bool stripShown = false;       // channel strip visible with a height above 0
    int stripTop = 0;
    bool pedalShown = false;
    int channels = 1;              // matrix panel's active channels
    int taps = 1;                  // matrix panel's tap count
};

/** The design tables the targets are read from: the ones the panels are laid out from, unless a
    caller passes others (a test moves a row to see its target follow). */
struct HelpDesignTables
{
    ValdrisDesign::Table mainWindow { ValdrisDesign::kMainWindow };
    ValdrisDesign::Table topBar { ValdrisDesign::kTopBar };
    ValdrisDesign::Table matrixPanel { ValdrisDesign::kMatrixPanel };
    ValdrisDesign::Table channelStrip { ValdrisDesign::kChannelStrip };
};

/** "Tap 01" .. "Tap 24". */
juce::String tapHelpLabel (int tapIndex);

/** Every help target for a layout, in registration order (later targets win where they overlap). */
std::vector<HelpModeOverlay::Target> buildHelpTargets (const HelpTargetLayout&, const HelpDesignTables& = {});
