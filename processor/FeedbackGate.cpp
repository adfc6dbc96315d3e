// Feedback gating of the delay inputs.
#include "processor/PluginProcessor.h"

void KorvaneDelayAudioProcessor::updateFeedbackGateLayout (int) {}
void KorvaneDelayAudioProcessor::beginFeedbackGateBlock() {}
bool KorvaneDelayAudioProcessor::feedbackGateActive() const noexcept { return false; }
bool KorvaneDelayAudioProcessor::feedbackGateSingleTap() const noexcept { return false; }
void KorvaneDelayAudioProcessor::computeFeedbackGateShares (int) {}
void KorvaneDelayAudioProcessor::resetFeedbackGateCounters() noexcept {}
void KorvaneDelayAudioProcessor::syncFeedbackGateToHost() noexcept {}
void KorvaneDelayAudioProcessor::advanceFeedbackGate() noexcept {}
float KorvaneDelayAudioProcessor::feedbackGateValue (int) const noexcept { return 1.0f; }
