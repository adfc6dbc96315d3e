#include "editor/sections/PedalSection.h"

PedalSection::PedalSection (EditorServices& svc) : services (svc)
{
}

const char* PedalSection::backgroundFile (int effect) noexcept
{
    switch (effect)
    {
        case mod:     return "Pedal_BG_Mod.png";
        case tremolo: return "Pedal_BG_Tremolo.png";
        case vibrato: return "Pedal_BG_Vibrato.png";
        default:      return "Pedal_BG_Chorus.png";
    }
}

const char* PedalSection::waveParameter (int effect) noexcept
{
    switch (effect)
    {
        case mod:     return "MOD_WAVE";
        case tremolo: return "TREM_WAVE";
        case vibrato: return "VIB_WAVE";
        default:      return "CHORUS_WAVE";
    }
}
