#pragma once

/** The channel count the main buses are declared with. A format whose ports are fixed when its
    bundle is made (LV2) ships one build per channel count: such a build links its own
    definition of this function; every other build takes the shared code's own, which gives 2. */
int valdrisBuildChannelCount();
