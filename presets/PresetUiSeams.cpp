/*
 * Fills the replaceable set of desktop calls with JUCE's dialogs and launchers, and keeps one
 * shared set for the whole program. get() returns a reference to it, so a replaced member affects
 * every later call made through it until reset() puts the defaults back.
 */
#include "presets/PresetUiSeams.h"
#include <memory>

PresetUiSeams PresetUiSeams::makeDefault()
{
    PresetUiSeams s;

    s.chooseFile = [] (const ChooserRequest& request, std::function<void (const juce::File&)> onResult)
    {
        // launchAsync returns at once, so a chooser on the stack would be gone before the user
        // answers.
        auto chooser = std::make_shared<juce::FileChooser> (request.title, request.initialLocation, request.pattern, true);

        int flags = juce::FileBrowserComponent::canSelectFiles
                  | (request.saving ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode);

        if (request.warnAboutOverwriting)
            flags |= juce::FileBrowserComponent::warnAboutOverwriting;

        // The callback holds the chooser, which keeps it alive until the answer has arrived.
        chooser->launchAsync (flags, [chooser, onResult] (const juce::FileChooser& fc)
        {
            onResult (fc.getResult());
        });
    };

    s.showWarning = [] (const juce::String& title, const juce::String& message)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, "OK");
    };

    s.askOkCancel = [] (const juce::String& title, const juce::String& message, std::function<void (bool)> onAnswer)
    {
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message,
                                            "Replace", "Cancel", nullptr,
                                            juce::ModalCallbackFunction::create ([onAnswer] (int result)
                                            {
                                                // The box returns 0 for "Cancel", so any other
                                                // result counts as "Replace".
                                                onAnswer (result != 0);
                                            }));
    };

    s.openDocument = [] (const juce::File& file)
    {
        return juce::Process::openDocument (file.getFullPathName(), {});
    };

    s.launchUrl = [] (const juce::URL& url)
    {
        return url.launchInDefaultBrowser();
    };

    return s;
}

PresetUiSeams& PresetUiSeams::get()
{
    // Built on the first call; later calls return the same object.
    static PresetUiSeams seams = makeDefault();
    return seams;
}

void PresetUiSeams::reset()
{
    get() = makeDefault();
}
