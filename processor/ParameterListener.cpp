// The processor's own parameter listener: keeps the per-index caches of the channel and tap
// gains and pitches and of the pad modes in step with their parameters, and hands the analog
// profile choice to the message thread.
//
// parameterChanged runs on whichever thread changed the parameter, the audio thread included
// under host automation. So the ID is looked up in a table built at construction (no parsing,
// no allocation), a matrix cell is written without a lock (MatrixCells), and arming the undo
// history only stores atomics: nothing here waits for another thread.
#include "processor/PluginProcessor.h"
#include "processor/MessageThread.h"
#include "params/ParameterIds.h"
#include <cmath>

namespace
{
// Non-finite values never reach the audio: the stored value stays as it was, as every other
// parameter reads its last good value (ParameterReads::Raw).
float finiteOr (float v, float previous) noexcept
{
    return std::isfinite (v) ? v : previous;
}
} // namespace

void KorvaneDelayAudioProcessor::buildListenerRoutes()
{
    listening.analogPostGuard = std::make_shared<AnalogProfilePostGuard>();
    listening.analogPostGuard->owner = this;

    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            const int index = (int) listening.parametersInOrder.size();
            listening.parametersInOrder.push_back ({ ranged, apvts.getRawParameterValue (ranged->getParameterID()), index });
        }

    {
        juce::StringArray ids;

        for (const auto& info : listening.parametersInOrder)
            ids.add (info.parameter->getParameterID());

        listening.parameterIdTexts = std::make_unique<KnownTexts> (ids);
    }

    listening.listenerRoutes.reserve (2 + 2 * kMaxChannels + 2 * kMaxTaps + kMaxChannels * kMaxTaps);
    listening.listenerRoutes[ParameterIds::anaProfile] = { ListenedFamily::analogProfile };
    listening.listenerRoutes[ParameterIds::pitchConstTime] = { ListenedFamily::constTime };

    for (auto* id : analogProfileParamIDs)
        listening.listenerRoutes[id] = { ListenedFamily::analogValue };

    for (int i = 0; i < kMaxChannels; ++i)
    {
        listening.listenerRoutes[ParameterIds::chGainDb (i)]    = { ListenedFamily::chGain, i };
        listening.listenerRoutes[ParameterIds::chPitchSemi (i)] = { ListenedFamily::chPitch, i };
    }

    for (int i = 0; i < kMaxTaps; ++i)
    {
        listening.listenerRoutes[ParameterIds::tapGainDb (i)]    = { ListenedFamily::tapGain, i };
        listening.listenerRoutes[ParameterIds::tapPitchSemi (i)] = { ListenedFamily::tapPitch, i };
    }

    for (int ch = 0; ch < kMaxChannels; ++ch)
        for (int t = 0; t < kMaxTaps; ++t)
        {
            const auto id = ParameterIds::padOn (t, ch);
            listening.listenerRoutes[id] = { ListenedFamily::pad, t, ch };
            listening.padRawValues[(size_t) ch][(size_t) t] = apvts.getRawParameterValue (id);
        }
}

void KorvaneDelayAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto it = listening.listenerRoutes.find (parameterID);

    if (it == listening.listenerRoutes.end())
        return;

    const auto& route = it->second;
    const int i = route.index;

    switch (route.family)
    {
        case ListenedFamily::analogProfile:
            // Truncation toward zero; the profile's own writes reach the undo history through
            // its listener, so no undo point here.
            // A host's NaN or infinity leaves the profile and its values as they were.
            if (std::isfinite (newValue))
                postAnalogProfile ((int) juce::jlimit (-1.0f, 6.0f, newValue));
            return;

        case ListenedFamily::analogValue:
            // Set by someone other than the profile's own writes, which run on the message
            // thread (a host writing on its thread meanwhile counts as someone else): a profile
            // row still queued or being written must not overwrite it.
            if (! (listening.applyingAnalogProfile.load() && kvd_isMessageThread()))
                listening.analogProfileEpoch.fetch_add (1);
            return;

        case ListenedFamily::constTime:
            // The reversal itself is decided by the audio thread; this only readies its poll.
            listening.padReversalPoster.switchMoved (! (newValue > 0.5f));
            return;

        case ListenedFamily::chGain:
            routing.chGainDb[i].store (juce::jlimit (-100.0f, 12.0f, finiteOr (newValue, routing.chGainDb[i].load (std::memory_order_relaxed))), std::memory_order_relaxed);
            break;

        case ListenedFamily::tapGain:
            routing.tapGainDb[i].store (juce::jlimit (-100.0f, 12.0f, finiteOr (newValue, routing.tapGainDb[i].load (std::memory_order_relaxed))), std::memory_order_relaxed);
            break;

        case ListenedFamily::chPitch:
        {
            // Plain copy, then the audio thread's semitones, then the ratio.
            const float s = juce::jlimit (-24.0f, 24.0f, finiteOr (newValue, routing.chPitchSemis[i].load()));
            routing.chPitchSemis[i].store (s);
            routing.publishChannelPitch (i, s);
            break;
        }

        case ListenedFamily::tapPitch:
        {
            const float s = juce::jlimit (-24.0f, 24.0f, finiteOr (newValue, routing.tapPitchSemis[i].load()));
            routing.tapPitchSemis[i].store (s);
            routing.publishTapPitch (i, s);
            break;
        }

        case ListenedFamily::pad:
        {
            // Moved on before the value is read and after it is written, so that a restore
            // ending meanwhile sees this call and does not write over it (settlePadsAfterRestore).
            struct Writing
            {
                std::atomic<uint32_t>& count;
                explicit Writing (std::atomic<uint32_t>& c) : count (c) { count.fetch_add (1, std::memory_order_seq_cst); }
                ~Writing() { count.fetch_add (1, std::memory_order_seq_cst); }
            } writingPad { listening.padWrites[(size_t) route.channel][(size_t) i] };

            // Mode and cell change together for a reader of a consistent picture (a save).
            // The mode follows the tree state's stored copy, which the restores and the saved
            // state read too, not the parameter's own value: with two threads writing one pad
            // (a restore and a host's automation) JUCE can store and announce a copy that
            // differs from it, and a later change that brings them together is not announced.
            const decltype (routing.matrix)::WriteScope writing (routing.matrix);
            const auto* raw = listening.padRawValues[(size_t) route.channel][(size_t) i];
            const float value = raw != nullptr ? raw->load() : 0.0f;

            if (! std::isfinite (value))
                return;   // a host's NaN or infinity leaves the pad and its cell as they were

            const int mode = juce::jlimit (0, 2, (int) std::round (juce::jlimit (-1.0f, 3.0f, value)));
            routing.padModes[route.channel][i].store ((uint8_t) mode, std::memory_order_relaxed);
            // A pad switched on plays at full level; setMatrixCell arms the undo point.
            setMatrixCell (i, route.channel, mode > 0, mode > 0 ? 1.0f : 0.0f);
            return;
        }
    }

    armUndoPoint();
}
