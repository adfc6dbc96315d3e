// Linked into the 16-channel LV2 build only. An LV2 bundle's ports are written from the
// instance's declared layout when the bundle is made, so this build declares 16 channels.
#include "processor/BuildVariant.h"

int valdrisBuildChannelCount()
{
    return 16;
}
