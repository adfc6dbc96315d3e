// Places of the channel strip and the analog stage in the render frame. Until those stages
// exist they pass the signal through unchanged; their owners replace these bodies.
#include "processor/PluginProcessor.h"

void KorvaneDelayAudioProcessor::prepareChannelStrip() {}
void KorvaneDelayAudioProcessor::prepareAnalogStage() {}
void KorvaneDelayAudioProcessor::beginChannelStripBlock() {}
void KorvaneDelayAudioProcessor::beginAnalogBlock() {}

float KorvaneDelayAudioProcessor::channelStripGateStep (const float*, int) { return 1.0f; }
float KorvaneDelayAudioProcessor::channelStripChannelStep (int, float x, float, bool) { return x; }
float KorvaneDelayAudioProcessor::channelStripBypassPath (int, float x, float) { return x; }
float KorvaneDelayAudioProcessor::analogInputSaturation (int, float x) { return x; }
float KorvaneDelayAudioProcessor::analogFeedbackSaturation (int, float x) { return x; }
float KorvaneDelayAudioProcessor::analogOutputColour (int, float wet, float) { return wet; }

void KorvaneDelayAudioProcessor::publishChannelStripReduction() {}
