#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

/** The preset manager's ways out to the desktop: file dialogs, alert windows, questions and
    opening documents or web links. The defaults use JUCE's real dialogs and launchers; tests
    replace them to run without a display and to see what would have been shown. */
struct PresetUiSeams
{
    struct ChooserRequest
    {
        juce::String title;
        juce::File initialLocation;
        juce::String pattern;
        bool saving = false;
        bool warnAboutOverwriting = false;
    };

    /** Shows a dialog and later calls back once on the message thread with the chosen file,
        or with an empty File when the dialog was cancelled. */
    std::function<void (const ChooserRequest&, std::function<void (const juce::File&)>)> chooseFile;

    /** An asynchronous warning alert with one "OK" button. */
    std::function<void (const juce::String& title, const juce::String& message)> showWarning;

    /** Asks a yes/no question and later calls back once with the answer. */
    std::function<void (const juce::String& title, const juce::String& message, std::function<void (bool)>)> askOkCancel;

    /** Opens a document with the system's default application; false when that failed. */
    std::function<bool (const juce::File&)> openDocument;

    /** Opens a link (web page or mail) in the default browser or mail program. */
    std::function<bool (const juce::URL&)> launchUrl;

    /** The real desktop behaviour. */
    static PresetUiSeams makeDefault();

    /** The seams every preset manager uses; tests swap them and put the defaults back. */
    static PresetUiSeams& get();
    static void reset();
};
