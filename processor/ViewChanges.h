#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>

/** Counts the changes an open editor mirrors into its window: every parameter value, every change
    of the state tree, and the routing kept beside the parameters (its writers call note()). While
    the count stands still none of these moved, and the editor's tick leaves the controls that show
    only them alone. Any thread may add to it, the audio thread included: one atomic add. */
class ViewChanges : private juce::AudioProcessorParameter::Listener,
                    private juce::ValueTree::Listener
{
public:
    /** Listens to every parameter and to the state tree; the processor calls this once, when built. */
    void watch (juce::AudioProcessor& processor, juce::ValueTree& state)
    {
        for (auto* p : processor.getParameters())
            p->addListener (this);
        state.addListener (this);
    }

    void unwatch (juce::AudioProcessor& processor, juce::ValueTree& state)
    {
        state.removeListener (this);
        for (auto* p : processor.getParameters())
            p->removeListener (this);
    }

    void note() noexcept { count.fetch_add (1, std::memory_order_release); }
    juce::uint32 current() const noexcept { return count.load (std::memory_order_acquire); }

    /** Notes a change on leaving its scope, for writers with several ways out. */
    struct NoteOnExit
    {
        ViewChanges& changes;
        ~NoteOnExit() { changes.note(); }
    };

private:
    void parameterValueChanged (int, float) override { note(); }
    void parameterGestureChanged (int, bool) override {}
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { note(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { note(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { note(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { note(); }
    void valueTreeRedirected (juce::ValueTree&) override { note(); }

    std::atomic<juce::uint32> count { 0 };
};
