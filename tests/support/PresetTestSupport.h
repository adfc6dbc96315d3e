#pragma once

#include "support/TestHelpers.h"
#include "presets/PresetManager.h"
#include "presets/PresetUiSeams.h"
#include <gtest/gtest.h>
#include <array>
#include <cstdlib>
#include <vector>

namespace testing_support
{
/** Points HOME (and with it JUCE's application-data folder) at a fresh temporary folder for the
    life of the object, so the product folder, presets and settings never touch real ones. */
class ScopedTempHome
{
public:
    ScopedTempHome()
        : folder (juce::File::createTempFile ("valdris-home"))
    {
        folder.createDirectory();

        if (const char* old = std::getenv ("HOME"))
            previous = old;

        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedTempHome()
    {
        setenv ("HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    juce::File productFolder() const { return PresetManager::getProductFolder(); }
    const juce::File& home() const { return folder; }

private:
    juce::File folder;
    juce::String previous;
};

/** Records what the preset manager would have shown; choosers answer from a queue. */
struct RecordingSeams
{
    struct Alert { juce::String title, message; };

    RecordingSeams()
    {
        auto& s = PresetUiSeams::get();
        s.chooseFile = [this] (const PresetUiSeams::ChooserRequest& r, std::function<void (const juce::File&)> cb)
        {
            requests.push_back (r);
            pendingChooser = std::move (cb);
        };
        s.showWarning = [this] (const juce::String& t, const juce::String& m) { alerts.push_back ({ t, m }); };
        s.askOkCancel = [this] (const juce::String& t, const juce::String& m, std::function<void (bool)> cb)
        {
            questions.push_back ({ t, m });
            cb (answerYes);
        };
        s.openDocument = [this] (const juce::File& f) { openedDocuments.push_back (f); return true; };
        s.launchUrl = [this] (const juce::URL& u) { launchedUrls.push_back (u.toString (false)); return true; };
    }

    ~RecordingSeams() { PresetUiSeams::reset(); }

    /** Answers the dialog that is open, as the user would. */
    void answer (const juce::File& f)
    {
        auto cb = std::move (pendingChooser);
        pendingChooser = nullptr;
        if (cb)
            cb (f);
    }

    std::vector<PresetUiSeams::ChooserRequest> requests;
    std::function<void (const juce::File&)> pendingChooser;
    std::vector<Alert> alerts, questions;
    std::vector<juce::File> openedDocuments;
    std::vector<juce::String> launchedUrls;
    bool answerYes = true;
};

inline float getReal (KorvaneDelayAudioProcessor& p, const juce::String& id)
{
    auto* param = findParam (p, id);
    return param != nullptr ? param->convertFrom0to1 (param->getValue())
                            : std::numeric_limits<float>::quiet_NaN();
}

/** A child "PARAM" of a state tree set to a real value (added when missing). */
inline void setStateValue (juce::ValueTree state, const juce::String& id, const juce::var& value)
{
    auto child = state.getChildWithProperty ("id", id);

    if (! child.isValid())
    {
        child = juce::ValueTree ("PARAM");
        child.setProperty ("id", id, nullptr);
        state.appendChild (child, nullptr);
    }

    child.setProperty ("value", value, nullptr);
}

inline void removeStateValue (juce::ValueTree state, const juce::String& id)
{
    auto child = state.getChildWithProperty ("id", id);
    if (child.isValid())
        state.removeChild (child, nullptr);
}

/** The preset tests' fixture: a processor in a temporary home, the dialogs recorded. With
    `withManager` (the default) the matrix has two rows and a preset manager is attached, as the
    editor attaches one; tests that build their own managers pass false. */
class PresetFixture : public ::testing::Test
{
protected:
    explicit PresetFixture (bool withManager = true) : attachManager (withManager) {}

    void SetUp() override
    {
        if (attachManager)
        {
            p->ensureMatrixSize (2, 24);
            manager = std::make_unique<PresetManager> (*p);
        }
    }

    std::vector<std::array<float, 24>> matrixRows() const
    {
        std::vector<std::array<float, 24>> rows;
        int channels = 0, taps = 0;
        p->getMatrixSnapshot (rows, channels, taps);
        return rows;
    }

    float cell (int channel, int tap) const { return matrixRows().at ((size_t) channel).at ((size_t) tap); }

    juce::MemoryBlock stateBytes() const { return saveState (*p); }

    juce::File presetsFolder() const { return home.productFolder().getChildFile ("Presets"); }

    const bool attachManager;
    ScopedTempHome home;
    RecordingSeams seams;
    std::unique_ptr<KorvaneDelayAudioProcessor> p = makeProcessor();
    std::unique_ptr<PresetManager> manager;
};
} // namespace testing_support
