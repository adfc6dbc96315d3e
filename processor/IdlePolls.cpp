// The slow polls that pick up what the audio thread hands over by flag, while an editor is open:
// its tick runs anyway, so it looks at the flags and the processor's own slow timers stop.
#include "processor/PluginProcessor.h"
#include "processor/UndoHistoryManager.h"

void KorvaneDelayAudioProcessor::editorTakesIdlePolls (bool editorOpen)
{
    editorsPolling = juce::jmax (0, editorsPolling + (editorOpen ? 1 : -1));
    const bool takenOver = editorsPolling > 0;
    listening.padReversalPoster.setSlowPollTakenOver (takenOver);
    if (stateKeeping.undoHistory != nullptr)
        stateKeeping.undoHistory->setIdlePollTakenOver (takenOver);
}

void KorvaneDelayAudioProcessor::serviceIdlePolls()
{
    listening.padReversalPoster.service();
    if (stateKeeping.undoHistory != nullptr)
        stateKeeping.undoHistory->serviceIdlePoll();
}
