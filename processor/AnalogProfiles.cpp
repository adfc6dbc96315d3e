// The analog profiles: choosing one in "ANA_PROFILE" on the message thread loads a fixed row of
// values into the analog stage's parameters a moment later, on the message thread, as host
// gestures.
#include "processor/PluginProcessor.h"
#include "processor/MessageThread.h"
#include "processor/OrphanedTasks.h"
#include "processor/StateHelpers.h"
#include "params/ParameterIds.h"
#include <cmath>

namespace
{
struct AnalogProfile
{
    const char* name;
    bool devMode;                 // "ANA_DEV_MODE"
    float values[9];              // in the order of kProfileValueIDs
};

const char* const* const kProfileValueIDs = KorvaneDelayAudioProcessor::analogProfileParamIDs + 1;

const AnalogProfile kProfiles[] = {
    //  name                    dev    drive  bias   knee  xfmr  bump  bumpHz lpfHz    noise   fbDrive
    { "Off",                   false, { 0.0f, 0.0f,  0.0f,  0.0f, 0.0f, 80,   20000,  -90.0f, 0.0f } },
    { "Mastering Tape",        true,  { 1.2f, 0.04f, 0.38f, 0.3f, 1.1f, 54,   18600,  -89.6f, 0.5f } },
    { "Tape to Console",       true,  { 2.3f, 0.08f, 0.55f, 1.2f, 2.3f, 54,   14800,  -88.8f, 1.1f } },
    { "Tube Gear",             true,  { 2.6f, 0.22f, 0.62f, 0.6f, 1.7f, 85,   16000,  -86.5f, 1.4f } },
    { "FET Gear",              true,  { 2.4f, -0.1f, 0.48f, 1.6f, 1.5f, 100,  17000,  -88.0f, 1.2f } },
    { "Tolvessa Tape-Delay",   true,  { 3.0f, 1.0f,  0.75f, 1.0f, 2.2f, 70,   20000,  -84.5f, 3.0f } },
};

constexpr int kNumProfiles = (int) (sizeof (kProfiles) / sizeof (kProfiles[0]));
} // namespace

const char* const KorvaneDelayAudioProcessor::analogProfileParamIDs[10] = {
    ParameterIds::anaDevMode,
    ParameterIds::anaDriveDb, ParameterIds::anaBias, ParameterIds::anaKnee, ParameterIds::anaXfmrDb, ParameterIds::anaBumpDb,
    ParameterIds::anaBumpHz, ParameterIds::anaLpfHz, ParameterIds::anaNoiseDb, ParameterIds::anaFbDrive
};

void kvd_setParamFloat (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* param = dynamic_cast<juce::AudioParameterFloat*> (state.getParameter (id));

    if (param == nullptr || std::isnan (value))
        return;

    const auto range = param->getNormalisableRange();
    const float clamped = juce::jlimit (range.start, range.end, value);
    const float normalised = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (clamped));

    param->beginChangeGesture();
    param->setValueNotifyingHost (normalised);
    param->endChangeGesture();
}

void KorvaneDelayAudioProcessor::postAnalogProfile (int profile)
{
    // A restore brings its own analog values; the profile row must not overwrite them.
    if (isRestoringState())
        return;

    // A choice that reaches us on another thread is the host's: its automation, its own
    // controls, a restore by values, a validator. In a plug-in the message thread is not the
    // host's (JUCE's wrappers on Linux run their own), so a row written from there would run
    // at the same time as the analog values the host goes on to set on its thread and could
    // overwrite them. The host sets those values itself; only a choice made on the message
    // thread (the editor's menu) writes the row. Asked without a lock: a host's choice may
    // arrive on the audio thread. Only the message thread posts the row's task.
    if (! kvd_isMessageThread())
        return;

    // The task holds the guard, not the processor. It writes nothing once a restore has begun
    // or one of the profile's parameters has been set by anyone else since the choice.
    // Without a message manager callAsync drops it.
    juce::MessageManager::callAsync ([guard = listening.analogPostGuard, profile,
                                      epoch = listening.analogProfileEpoch.load()]
    {
        const juce::ScopedLock sl (guard->lock);

        if (auto* owner = guard->owner)
            owner->applyAnalogProfileRow (profile, epoch);
        else
            OrphanedTasks::noteOne();
    });
}

void KorvaneDelayAudioProcessor::applyAnalogProfileOnMessageThread (int profile)
{
    applyAnalogProfileRow (profile, listening.analogProfileEpoch.load());
}

void KorvaneDelayAudioProcessor::applyAnalogProfileRow (int profile, uint32_t epoch)
{
    // Shared by every instance: an application triggered from inside one of its own parameter
    // notifications writes nothing. Asked before the lock, since that call comes from inside a
    // listener.
    static bool inFlight = false;

    if (inFlight)
        return;

    const juce::ScopedValueSetter<bool> flight (inFlight, true);

    // A host restore or save on its own thread waits until the row is written, and the row
    // waits for them: a restore begun meanwhile has moved the epoch, so the rest of the row is
    // dropped and the restored values stand.
    const juce::ScopedLock treeLock (stateTreeLock);
    const auto& row = kProfiles[profile >= 1 && profile < kNumProfiles ? profile : 0];
    auto stillChosen = [this, epoch] { return listening.analogProfileEpoch.load() == epoch; };

    if (! stillChosen())
        return;

    listening.applyingAnalogProfile.store (true);

    if (auto* dev = dynamic_cast<juce::AudioParameterBool*> (apvts.getParameter (ParameterIds::anaDevMode)))
    {
        dev->beginChangeGesture();
        dev->setValueNotifyingHost (row.devMode ? 1.0f : 0.0f);
        dev->endChangeGesture();
    }

    // A value set meanwhile on another thread (host automation) stops the rest of the row.
    for (int i = 0; i < 9 && stillChosen(); ++i)
        kvd_setParamFloat (apvts, kProfileValueIDs[i], row.values[i]);

    listening.applyingAnalogProfile.store (false);
}

KorvaneDelayAudioProcessor::ScopedStateRestore::ScopedStateRestore (KorvaneDelayAudioProcessor& p) noexcept
    : owner (p)
{
    owner.listening.stateRestoreDepth.fetch_add (1);
    owner.listening.analogProfileEpoch.fetch_add (1);
}

KorvaneDelayAudioProcessor::ScopedStateRestore::~ScopedStateRestore()
{
    owner.listening.stateRestoreDepth.fetch_sub (1);
}
