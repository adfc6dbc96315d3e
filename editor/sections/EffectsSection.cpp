#include "editor/sections/EffectsSection.h"
#include "editor/sections/SectionKit.h"

EffectsSection::EffectsSection (EditorServices& svc) : services (svc)
{
}

void EffectsSection::showEffectSelectorLeds()
{
    editorkit::setLed (modLed, fxSelect1Images[2], fxSelect1Images[1], fxSelect1Shown);
    editorkit::setLed (chorusLed, fxSelect1Images[3], fxSelect1Images[4], fxSelect1Shown);
    editorkit::setLed (tremLed, fxSelect2Images[2], fxSelect2Images[1], fxSelect2Shown);
    editorkit::setLed (vibLed, fxSelect2Images[3], fxSelect2Images[4], fxSelect2Shown);
}

void EffectsSection::tickEffectSelectorLeds()
{
    bool changed = false;
    if (services.hasParameter ("FXSEL1") && services.isOn ("FXSEL1") != fxSelect1Shown)
    {
        fxSelect1Shown = ! fxSelect1Shown;
        changed = true;
    }
    if (services.hasParameter ("FXSEL2") && services.isOn ("FXSEL2") != fxSelect2Shown)
    {
        fxSelect2Shown = ! fxSelect2Shown;
        changed = true;
    }
    if (changed)
        showEffectSelectorLeds();
}

bool EffectsSection::altClocksChanged() const
{
    for (int i = 0; i < 3; ++i)
        if (services.hasParameter (kAltClockIDs[i]) && services.isOn (kAltClockIDs[i]) != editorkit::at (altClockStates, i))
            return true;
    return false;
}
