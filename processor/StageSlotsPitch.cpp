// Place of the pitch-shifted Normal pad read in the render frame. Until the shifter is wired
// here the read is unshifted; the owner of pitch shifting replaces this body.
#include "processor/PluginProcessor.h"

float KorvaneDelayAudioProcessor::pitchShiftTapRead (int ch, int, double position, int, double)
{
    return delayCore.readLinear (ch, delayCore.getWritePos (ch), position);
}
