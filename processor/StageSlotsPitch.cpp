// Places of pitch shifting and modulation in the render frame. Until those stages exist they
// pass the signal through unchanged; their owners replace these bodies.
#include "processor/PluginProcessor.h"

void KorvaneDelayAudioProcessor::preparePitchShifters() {}
void KorvaneDelayAudioProcessor::prepareModulation() {}
void KorvaneDelayAudioProcessor::beginPitchBlock (bool, bool) {}
void KorvaneDelayAudioProcessor::resizeModulationRings() {}
void KorvaneDelayAudioProcessor::beginModulationBlock() {}
void KorvaneDelayAudioProcessor::updatePitchRatios() {}
void KorvaneDelayAudioProcessor::beginChannelPitchBlock (bool) {}
void KorvaneDelayAudioProcessor::clearModulationRings() {}
void KorvaneDelayAudioProcessor::advanceModulationPhases() {}

double KorvaneDelayAudioProcessor::tapModulationOffset (int) { return 0.0; }

float KorvaneDelayAudioProcessor::pitchShiftTapRead (int ch, int, double position, double)
{
    return delayCore.readLinear (ch, delayCore.getWritePos (ch), position);
}

float KorvaneDelayAudioProcessor::pitchShiftTapSample (int, int, float x, double) { return x; }
float KorvaneDelayAudioProcessor::delayBypassEffects (int, float x) { return x; }
float KorvaneDelayAudioProcessor::chorusStage (int, float wet) { return wet; }
float KorvaneDelayAudioProcessor::tremoloGain (int) { return 1.0f; }
