// Places of the output filters, the Epoxy compressor and the Umbrella/output stage in the
// render frame. Until those stages exist they leave the output as it is; their owners replace
// these bodies.
#include "processor/PluginProcessor.h"

void KorvaneDelayAudioProcessor::prepareOutputFilters() {}
void KorvaneDelayAudioProcessor::prepareEpoxy() {}
void KorvaneDelayAudioProcessor::prepareOutputStage() {}
void KorvaneDelayAudioProcessor::resizeOutputFilters (int) {}
void KorvaneDelayAudioProcessor::beginDynamicsBlock() {}
void KorvaneDelayAudioProcessor::updateOutputFilterDesign() {}
void KorvaneDelayAudioProcessor::applyOutputFilters() {}
void KorvaneDelayAudioProcessor::applyEpoxyCompressor() {}
void KorvaneDelayAudioProcessor::applyUmbrellaOutputAndMeters() {}
