#pragma once

#include "ui/panels/TopBar.h"

class EditorServices;
class PresetManager;

/** The top bar's view of the plug-in: the editor's services and preset manager. `hooks`
    hands the bar each of these as a hook; the host outlives the bar. */
class EditorTopBarHost
{
public:
    EditorTopBarHost (EditorServices&, PresetManager&);

    using ChannelMapping = TopBar::Hooks::ChannelMapping;
    TopBar::Hooks hooks();

    /** A lock group's flag; a group outside the eight is ignored. */
    void setLocked (int group, bool locked);
    /** The channel-mapping settings and the effective standard's layouts, as the menu shows them. */
    ChannelMapping channelMapping() const;

private:
    EditorServices& services;
    PresetManager& presets;
};
