#include "editor/sections/FiltersSection.h"

FiltersSection::FiltersSection (EditorServices& svc) : services (svc)
{
}
