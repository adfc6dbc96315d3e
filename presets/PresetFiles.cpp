/*
 * Moves settings between the processor's state tree and preset files. Loading reads a file into a
 * tree, drops it unless the root type is PARAMS, applies it through applyStateWithLocks, and only
 * then stores the file's name as the current preset name and reports it to onPresetNameChanged.
 * Saving runs the other way: a snapshot becomes bytes, the bytes replace the target file, and the
 * path and name lists are updated once that has succeeded. The interactive routes get their
 * answers through PresetUiSeams callbacks, which hold weak references to the manager.
 */
#include "presets/PresetManager.h"
#include "presets/PresetUiSeams.h"
#include "presets/StateTreeReader.h"
#include "processor/PluginProcessor.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <cstring>
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace
{
/** The tree of a preset file, or an invalid tree when the file is unusable: missing, a folder,
    unreadable, oversized, damaged, or holding something other than a plug-in state. */
juce::ValueTree kvd_readPresetTree (const juce::File& file)
{
    auto tree = StateTreeReader::fromFile (file);
    // An invalid tree has no type, so this one test turns away both a failed read and a readable
    // tree with another root.
    return tree.hasType ("PARAMS") ? tree : juce::ValueTree();
}

juce::MemoryBlock kvd_treeBytes (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out (256);
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

#if JUCE_WINDOWS
// Leaves the failure text untouched, because the Windows message below is fixed and does not use
// it.
bool kvd_replaceFile (const juce::File& target, const juce::MemoryBlock& bytes, juce::String&)
{
    return target.replaceWithData (bytes.getData(), bytes.getSize());
}

juce::String kvd_saveFailureText (const juce::String&)
{
    return "This usually happens when trying to overwrite an installed factory preset that Windows has made read-only for normal apps.\n\n"
           "Save it as a new preset in User Presets, or update the factory preset files from Explorer with administrator permission.";
}
#else
/** What went wrong, in the user's terms. */
juce::String kvd_describeErrno (int error)
{
    // Takes the error number as an argument instead of reading errno, which later calls such as
    // close or unlink may have changed.
    switch (error)
    {
        case EACCES:
        case EPERM:        return "You do not have permission to write to this folder or file.";
        case EROFS:        return "The disk or folder is read-only.";
        case ENOSPC:
        case EDQUOT:       return "There is not enough free space on the disk.";
        case ENAMETOOLONG: return "The preset name is too long for this file system.";
        case ENOENT:
        case ENOTDIR:      return "The folder does not exist.";
        case EISDIR:       return "A folder with this name is in the way.";
        default:           return "The system reported: " + juce::String (std::strerror (error)) + ".";
    }
}

/** Writes the bytes to a temporary file beside the target and moves it over the target, as
    juce::File::replaceWithData does, but with a short temporary name: that one is built from
    the target's own name and passes the file system's 255-byte limit for long preset names
    that the file system itself accepts. */
bool kvd_replaceFile (const juce::File& target, const juce::MemoryBlock& bytes, juce::String& failure)
{
    // Fills in the caller's failure text and yields false, so every error exit can be a single
    // return.
    auto fail = [&failure] (int error)
    {
        failure = kvd_describeErrno (error);
        return false;
    };

    int fd = -1;
    juce::File temp;

    // O_EXCL makes open fail with EEXIST when the name is taken, so another file is never
    // overwritten. Only that error earns a new random name, for at most 16 tries; any other error
    // ends the save at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt)
    {
        // The name takes at most 29 bytes: 9 for the prefix, 16 hex digits and 4 for the ending.
        // It must be a sibling of the target, since rename cannot cross file systems.
        temp = target.getSiblingFile (".valdris-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".tmp");
        fd = ::open (temp.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

        if (fd < 0 && errno != EEXIST)
            return fail (errno);
    }

    if (fd < 0)
        return fail (EEXIST);

    const auto* data = static_cast<const char*> (bytes.getData());
    size_t done = 0;
    int error = 0;

    // write may accept fewer bytes than asked. With 10000 bytes and a first result of 4096, the
    // next call starts at offset 4096 with 5904 left.
    while (done < bytes.getSize())
    {
        const auto n = ::write (fd, data + done, bytes.getSize() - done);

        if (n < 0 && errno == EINTR)
            continue;

        // A result of zero sets no errno and would repeat forever, so it counts as an I/O error.
        if (n <= 0)
        {
            error = n < 0 ? errno : EIO;
            break;
        }

        done += (size_t) n;
    }

    // Some file systems report a failed write only on close, so its result counts too, but an
    // earlier error is kept as the real cause.
    if (::close (fd) != 0 && error == 0)
        error = errno;

    // The target is touched only here, once the temporary file is written and closed. A failure
    // before this point leaves the old preset as it was.
    if (error == 0 && ::rename (temp.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        error = errno;

    if (error != 0)
    {
        ::unlink (temp.getFullPathName().toRawUTF8());
        return fail (error);
    }

    return true;
}

juce::String kvd_saveFailureText (const juce::String& reason)
{
    return reason;
}
#endif
} // namespace

void PresetManager::setCurrentPresetNameProperty (const juce::String& name)
{
    // getCurrentPresetName reads this property under the same lock and prefers it to the list
    // entry, so the name set here is the one shown. The null undo manager keeps the change out of
    // the undo history.
    const juce::ScopedLock treeLock (processor.stateTreeLock);
    apvts.state.setProperty ("currentPresetName", name, nullptr);
}

void PresetManager::loadPresetFromFile (const juce::File& file)
{
    if (! file.exists() || file.isDirectory())
        return;

    // Finds the file's place in the library so that Previous and Next step from it. A file outside
    // the library leaves the index alone, and the index moves even if the file then proves
    // unreadable.
    for (int i = 0; i < presetPaths.size(); ++i)
    {
        if (presetPaths.getReference (i).getFullPathName().equalsIgnoreCase (file.getFullPathName()))
        {
            currentPresetIndex = i;
            break;
        }
    }

    const auto tree = kvd_readPresetTree (file);

    if (! tree.isValid())
        return;

    // The name is set after the state is applied, so the file's name is what remains in the
    // property.
    applyStateWithLocks (tree);

    const auto name = file.getFileNameWithoutExtension();
    setCurrentPresetNameProperty (name);

    if (onPresetNameChanged)
        onPresetNameChanged (name);
}

void PresetManager::loadPresetFromDiskInteractive()
{
    PresetUiSeams::ChooserRequest request;
    request.title = "Load Preset";
    request.initialLocation = presetsRoot;
    request.pattern = "*.valdris";
    request.saving = false;

    // The answer is dropped when the editor, and this manager with it, has gone meanwhile.
    juce::WeakReference<PresetManager> weakThis (this);

    PresetUiSeams::get().chooseFile (request, [weakThis] (const juce::File& chosen)
    {
        auto* self = weakThis.get();

        // An empty File means that nothing was chosen.
        if (self == nullptr || chosen == juce::File() || ! chosen.exists() || chosen.isDirectory())
            return;

        const auto tree = kvd_readPresetTree (chosen);

        if (! tree.isValid())
            return;

        self->applyStateWithLocks (tree);

        const auto name = chosen.getFileNameWithoutExtension();
        self->setCurrentPresetNameProperty (name);
        // A file picked by hand has no library position, even if it lies in the library folder.
        // From -1, Next goes to the first entry.
        self->currentPresetIndex = -1;

        if (self->onPresetNameChanged)
            self->onPresetNameChanged (name);
    });
}

juce::File PresetManager::withPresetExtension (const juce::File& chosen)
{
    const auto fileName = chosen.getFileName();

    if (fileName.endsWithIgnoreCase (".valdris"))
        return chosen;

    // Only the part after the last dot is replaced: "Lead.v2.wav" becomes "Lead.v2.valdris", and
    // "Lead" becomes "Lead.valdris". An existing extension in other letter case is kept by the
    // test above.
    const int dot = fileName.lastIndexOfChar ('.');
    const auto stem = dot >= 0 ? fileName.substring (0, dot) : fileName;
    return chosen.getSiblingFile (stem + ".valdris");
}

void PresetManager::savePresetAsInteractive()
{
    PresetUiSeams::ChooserRequest request;
    request.title = juce::String::fromUTF8 ("Save Preset As\xe2\x80\xa6");
    request.initialLocation = userPresetsDir;
    request.pattern = "*.valdris";
    request.saving = true;
    // The chooser asks before replacing the file the user typed (Linux choosers only do on request).
    request.warnAboutOverwriting = true;

    juce::WeakReference<PresetManager> weakThis (this);

    PresetUiSeams::get().chooseFile (request, [weakThis] (const juce::File& chosen)
    {
        if (weakThis.get() == nullptr || chosen == juce::File())
            return;

        const auto target = withPresetExtension (chosen);

        // The chooser's question covered the name as typed; when forcing the extension changed
        // it ("Take 1.5" becomes "Take 1.valdris"), a different existing preset would be replaced
        // without anyone having been asked.
        if (target != chosen && target.exists())
        {
            // This answer also arrives by callback, so it carries its own copy of the target and
            // checks again that the manager is still there.
            PresetUiSeams::get().askOkCancel ("Replace Preset?",
                                              "A preset named \"" + target.getFileName() + "\" already exists.\n\n"
                                              "Do you want to replace it?\n\n" + target.getFullPathName(),
                                              [weakThis, target] (bool replace)
                                              {
                                                  if (auto* self = weakThis.get())
                                                      if (replace)
                                                          self->writeSavedPreset (target);
                                              });
            // Nothing is written on this path unless the callback receives a yes.
            return;
        }

        weakThis->writeSavedPreset (target);
    });
}

void PresetManager::writeSavedPreset (const juce::File& target)
{
    auto snapshot = captureCurrent();

    // A preset carries settings, not this instance's channel mapping.
    snapshot.state.removeProperty ("channel_mapping_standard", nullptr);
    snapshot.state.removeProperty ("channel_layout_override", nullptr);

    const auto bytes = kvd_treeBytes (snapshot.state);
    // Preset for the case where the snapshot is invalid and kvd_replaceFile is never called to
    // give a reason.
    juce::String failure ("The current settings could not be read.");

    if (! snapshot.state.isValid() || ! kvd_replaceFile (target, bytes, failure))
    {
        PresetUiSeams::get().showWarning ("Save Preset Failed",
            "Valdris Delay could not save this preset.\n\n"
            + kvd_saveFailureText (failure) + "\n\n"
            "Target file:\n" + target.getFullPathName());
        return;
    }

    const auto name = target.getFileNameWithoutExtension();
    // The match ignores case, so saving "warm" when "Warm" is listed reuses that entry and keeps
    // its spelling as the shown name.
    const int existing = presetNames.indexOf (name, true);

    if (existing >= 0)
    {
        currentPresetIndex = existing;
        presetPaths.set (existing, target);
    }
    else
    {
        // Paths and names share one index, so both lists must grow together. The new entry stays
        // at the end until the library is scanned again.
        presetPaths.add (target);
        presetNames.add (name);
        currentPresetIndex = presetPaths.size() - 1;
    }

    const auto shownName = presetNames[currentPresetIndex];
    setCurrentPresetNameProperty (shownName);

    if (onPresetNameChanged)
        onPresetNameChanged (shownName);
}

void PresetManager::setAsDefaultPreset()
{
    // Unlike a saved preset, the default keeps the channel mapping properties of the snapshot.
    const auto snapshot = captureCurrent();

    if (! snapshot.state.isValid())
        return;

    const auto bytes = kvd_treeBytes (snapshot.state);
    const auto folder = getProductFolder();
    // The result is not checked here; a folder that could not be created shows up as a failed
    // write below.
    folder.createDirectory();

    const auto file = folder.getChildFile ("DefaultPreset.valdris");

    if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
        PresetUiSeams::get().showWarning ("Save Default Preset Failed",
                                          "Valdris Delay could not save the default preset.\n\nTarget file:\n" + file.getFullPathName());
}
