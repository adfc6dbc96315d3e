#include "editor/sections/DynamicsSection.h"
#include "editor/sections/SectionKit.h"

DynamicsSection::DynamicsSection (EditorServices& svc) : services (svc)
{
}

void DynamicsSection::showLeds()
{
    editorkit::setCentred (epoxyAutoReleaseLed, epoxyAutoReleaseLedImages[services.isEpoxyAutoReleaseEnabled() ? 1 : 0]);
    editorkit::setCentred (epoxyScFilterLed, epoxyScFilterLedImages[services.choiceIndex ("EPOXY_SC_MODE", 0) == 2 ? 1 : 0]);
    editorkit::setCentred (umbrellaLed, umbrellaLedImages[services.isUmbrellaEnabled() ? 1 : 0]);
}
