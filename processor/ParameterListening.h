#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "processor/SafeValueTreeReader.h"
#include "processor/TimerCallbackGate.h"
#include "processor/engine/RenderEngine.h"
#include <array>
#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

// The processor's parameter listening and restore bookkeeping (PluginProcessor.cpp,
// ParameterListener.cpp, StateBlob.cpp, AnalogProfiles.cpp, PadReversal.cpp).

class KorvaneDelayAudioProcessor;

constexpr int kListenedChannels = RenderEngine::kMaxChannels;
constexpr int kListenedTaps = RenderEngine::kMaxTaps;

// Which family and index a listened parameter belongs to, mapped once at construction so
// that parameterChanged looks the ID up without parsing or allocating.
enum class ListenedFamily : uint8_t { analogProfile, analogValue, chGain, tapGain, chPitch, tapPitch, pad, constTime };

struct ListenedRoute
{
    ListenedFamily family;
    int index = 0;    // channel or tap; for pads the tap
    int channel = 0;  // pads only
};

// The posted profile task holds this, not the processor: the destructor clears owner
// under the lock, so a task that runs later does nothing.
struct AnalogProfilePostGuard
{
    juce::CriticalSection lock;
    KorvaneDelayAudioProcessor* owner = nullptr;
};

/** Carries the pad reversal that the audio thread decides on to the message thread: post()
    only raises a flag (no allocation, no lock, no system call, so the audio thread may call
    it); a message-thread timer polling the flag does the parameter writes. It lives and
    dies with the processor, so nothing of it runs afterwards.

    At rest the poll is slow, so an idle instance hardly wakes the message thread. When the
    switch is turned off on the message thread (the editor, a host writing there) the poll
    runs fast until the audio thread's request has been carried out; a switch from another
    thread is picked up by the slow poll, the taps playing Reversed meanwhile. While an editor
    is open its tick looks at the flag instead and the slow poll stops: one wake-up less. */
struct PadReversalPoster : private juce::Timer
{
    explicit PadReversalPoster (KorvaneDelayAudioProcessor& p);
    ~PadReversalPoster() override;
    void post() noexcept;
    /** Drops a request not yet carried out (a restore's state wins over it). */
    void cancel() noexcept;
    /** The constant-time switch moved; on the message thread a request is expected soon. */
    void switchMoved (bool constTimeOff);
    /** Stops the poll for good and waits out a callback under way (see TimerCallbackGate). */
    void shutDown();
    int getPollIntervalMs() const noexcept { return getTimerInterval(); }
    /** Message thread: an editor's tick takes over the slow poll (it calls service()) or gives it back. */
    void setSlowPollTakenOver (bool takenOver);
    /** Message thread: carries a raised request out now. */
    void service();

private:
    void timerCallback() override;
    void rest();
    void carryOut();
    KorvaneDelayAudioProcessor& owner;
    std::atomic<bool> requested { false };
    int fastPollsLeft = 0;
    TimerCallbackGate callbackGate;
    bool slowPollTakenOver = false;
};

struct ParameterInfo
{
    juce::RangedAudioParameter* parameter = nullptr;
    std::atomic<float>* rawValue = nullptr;
    int index = 0;
};

// Listener routes, parameters by ID, restore depth, posted-task guards: construction, listener, restores.
struct ParameterListening
{
    explicit ParameterListening (KorvaneDelayAudioProcessor& owner) : padReversalPoster (owner) {}

    std::unordered_map<juce::String, ListenedRoute> listenerRoutes;

    // Every parameter in host order, and their IDs in the same order (an ID's position
    // there is the parameter's index here), shared by the trees a restore reads.
    std::vector<ParameterInfo> parametersInOrder;
    std::unique_ptr<KnownTexts> parameterIdTexts;

    std::shared_ptr<AnalogProfilePostGuard> analogPostGuard;
    std::atomic<int> stateRestoreDepth { 0 };
    // Raw values of the pad parameters [channel][tap], for the restores that follow them.
    std::array<std::array<std::atomic<float>*, kListenedTaps>, kListenedChannels> padRawValues {};
    // Per pad, moved on by each pad listener call as it begins and again when it has written
    // mode and cell (odd while one writes). The end of a restore writes a pad only when no
    // call began between its read of the value and its write, so it never puts an older value
    // over a call's newer one; JUCE already keeps one pad's calls from overlapping.
    std::array<std::array<std::atomic<uint32_t>, kListenedTaps>, kListenedChannels> padWrites {};
    std::atomic<uint32_t> analogProfileEpoch { 0 };
    // Set while a profile writes its row on the message thread, so that its own writes there
    // do not count as someone else's.
    std::atomic<bool> applyingAnalogProfile { false };

    PadReversalPoster padReversalPoster;
};
