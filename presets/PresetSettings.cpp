/*
 * Keeps the GUI size in two places, the "uiGuiSizePercent" property of the state tree and
 * "defaultGuiSizePercent" in the settings file, and builds the gear menu that changes it or opens
 * the manual, web page or support mail. A read takes the tree's value first, then the file's, then
 * 100; a choice is written to both. initSettings creates the settings object, and a choice made
 * before that creates it on demand. Dialogs and launches go through PresetUiSeams, so they can be
 * replaced.
 */
#include "presets/PresetManager.h"
#include "presets/PresetUiSeams.h"
#include "processor/PluginProcessor.h"
#include "processor/BoundedFileReader.h"

namespace
{
// The sizes the gear menu offers, in percent and in menu order.
const double kGuiSizes[] = { 50.0, 62.5, 75.0, 87.5, 100.0, 112.5, 125.0, 150.0, 175.0, 200.0, 250.0 };

// These limits equal the first and last entries of kGuiSizes, so a size picked from the menu
// passes the clamp unchanged.
constexpr double kMinGuiSize = 50.0;
constexpr double kMaxGuiSize = 250.0;

const char* const kWebPageUrl = "https://www.korvanestudios.com";
const char* const kWebPageText = "www.korvanestudios.com";
const char* const kSupportAddress = "support@korvanestudios.com";

double kvd_clampGuiSize (double percent)
{
    // A stored size that is not a number reads as 0 and therefore as the smallest size.
    if (! std::isfinite (percent))
        percent = 0.0;

    // Infinity has become 0 by now, so it ends at 50 and not at 250; a finite 300 ends at 250.
    return juce::jlimit (kMinGuiSize, kMaxGuiSize, percent);
}

juce::String kvd_guiSizeText (double s)
{
    // Whole sizes drop the decimal: 100.0 becomes "100%", while 62.5 keeps one place and becomes
    // "62.5%".
    const bool whole = std::abs (s - std::round (s)) < 1.0e-9;
    return juce::String (s, whole ? 0 : 1) + "%";
}
} // namespace

void PresetManager::initSettings()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Valdris Delay";
    options.filenameSuffix = "settings";
    // JUCE takes an absolute folder name as it is, so the file lands in the product folder and not
    // below the platform's default one.
    options.folderName = getProductFolder().getFullPathName();
    options.osxLibrarySubFolder = "";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 250;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;

    // Destroying an older object first writes its pending changes, so the new one reads them from
    // disk.
    settings.reset();

    // Constructing a properties file reads it at once, on the message thread and with no limit.
    // Something other than a bounded regular file in its place (a FIFO, a link to a device, a
    // huge file) is neither read nor replaced: the settings then live in memory only.
    const auto file = options.getDefaultFile();

    // A file that does not exist yet passes too: the first save creates it.
    if (! file.exists() || BoundedFileReader::isReadableRegularFile (file))
    {
        settings = std::make_unique<juce::PropertiesFile> (options);
    }
    else
    {
        // Both paths leave a non-null object, so values can still be set and read back during the
        // session.
        options.doNotSave = true;
        settings = std::make_unique<juce::PropertiesFile> (juce::File(), options);
    }
}

double PresetManager::getDefaultGuiSizePercent() const
{
    {
        // The inner block releases the tree lock before the settings are read.
        const juce::ScopedLock treeLock (processor.stateTreeLock);

        if (apvts.state.hasProperty ("uiGuiSizePercent"))
            return kvd_clampGuiSize ((double) apvts.state.getProperty ("uiGuiSizePercent"));
    }

    if (settings == nullptr)
        return 100.0;

    return kvd_clampGuiSize (settings->getDoubleValue ("defaultGuiSizePercent", 100.0));
}

void PresetManager::populateGearMenu (juce::PopupMenu& menu)
{
    double current = getDefaultGuiSizePercent();

    if (currentGuiSizePercent)
        current = currentGuiSizePercent();

    juce::PopupMenu sizes;
    // A menu may outlive the manager; its items then find a null reference and do nothing.
    juce::WeakReference<PresetManager> weakThis (this);

    // The tolerance ticks 62.5 for an editor at 62.504; a size between two entries, such as 110,
    // ticks none.
    for (auto s : kGuiSizes)
        sizes.addItem (kvd_guiSizeText (s), true, std::abs (current - s) < 0.01, [weakThis, s]
        {
            if (auto* self = weakThis.get())
                self->chooseGuiSizePercent (s);
        });

    menu.addSubMenu ("GUI Size", sizes);

    menu.addItem ("Valdris Delay User Manual", [weakThis]
    {
        if (auto* self = weakThis.get())
            self->openUserManual();
    });

    menu.addItem (kWebPageText, [weakThis]
    {
        if (auto* self = weakThis.get())
            self->openWebPage();
    });

    menu.addItem (kSupportAddress, [weakThis]
    {
        if (auto* self = weakThis.get())
            self->openSupportMail();
    });
}

void PresetManager::chooseGuiSizePercent (double percent)
{
    if (applyGuiSizePercent)
        applyGuiSizePercent (percent);

    const auto v = kvd_clampGuiSize (percent);
    {
        // The lock covers this write alone, so the host is not called while it is held.
        const juce::ScopedLock treeLock (processor.stateTreeLock);
        apvts.state.setProperty ("uiGuiSizePercent", v, nullptr);
    }

    // The host should count the project as modified.
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));

    if (settings == nullptr)
        initSettings();

    if (settings == nullptr)
        return;

    settings->setValue ("defaultGuiSizePercent", v);
    // Writes now instead of after the 250 ms delay; an unchanged value causes no write.
    settings->saveIfNeeded();
}

juce::File PresetManager::getUserManualFile()
{
   #if JUCE_MAC
    // JUCE's common data folder on macOS is plain "/Library", so the full path is spelled out
    // here.
    const juce::File shared ("/Library/Application Support");
   #else
    const auto shared = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
   #endif

    return shared.getChildFile ("KorvaneStudios")
                 .getChildFile ("Valdris Delay")
                 .getChildFile ("Documentation")
                 .getChildFile ("Valdris Delay User Manual.pdf");
}

void PresetManager::openUserManual()
{
    const auto manual = getUserManualFile();
    auto& seams = PresetUiSeams::get();

    if (manual.exists() && ! manual.isDirectory())
    {
        // If no application takes the document, its file URL is tried instead.
        if (! seams.openDocument (manual))
            seams.launchUrl (juce::URL (manual));

        return;
    }

    seams.showWarning ("Valdris Delay User Manual",
                       "The Valdris Delay User Manual could not be found.\n\nExpected location:\n" + manual.getFullPathName());
}

void PresetManager::openWebPage()
{
    PresetUiSeams::get().launchUrl (juce::URL (kWebPageUrl));
}

void PresetManager::openSupportMail()
{
    PresetUiSeams::get().launchUrl (juce::URL (juce::String ("mailto:") + kSupportAddress));
}
