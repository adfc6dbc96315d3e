#include "editor/sections/ButtonsSection.h"

ButtonsSection::ButtonsSection (EditorServices& svc) : services (svc)
{
}
