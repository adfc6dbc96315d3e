#include "processor/DefaultPresetLoader.h"
#include "processor/BoundedFileReader.h"
#include "processor/SafeValueTreeReader.h"

namespace
{
constexpr int kPollIntervalMs = 5;
}

DefaultPresetLoader::DefaultPresetLoader (ApplyFunction applyOnMessageThread)
    : apply (std::move (applyOnMessageThread))
{
}

DefaultPresetLoader::~DefaultPresetLoader()
{
    shutDown();
}

void DefaultPresetLoader::shutDown()
{
    // The gate first: a tick under way stops the timer itself when it finishes, so the timer is
    // stopped here only once no tick can touch it any more.
    callbackGate.close();
    stopTimer();
}

juce::File DefaultPresetLoader::getProductFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                      .getChildFile ("KorvaneStudios")
                      .getChildFile ("Valdris Delay");
    folder.createDirectory();
    return folder;
}

juce::File DefaultPresetLoader::getDefaultPresetFile()
{
    return getProductFolder().getChildFile ("DefaultPreset.valdris");
}

juce::ValueTree DefaultPresetLoader::readPresetFile (const juce::File& file)
{
    // The file is not trusted: it is read on the message thread, so something other than a
    // regular file in its place (a FIFO, a link to a device) must not block it, an oversized one
    // must not stall it, and a damaged or crafted one must not make the reader allocate or
    // recurse without bound.
    juce::MemoryBlock bytes;

    if (! BoundedFileReader::read (file, bytes) || bytes.getSize() == 0)
        return {};

    return readValueTreeSafely (bytes.getData(), bytes.getSize());
}

void DefaultPresetLoader::schedule()
{
    parsed = false;
    parsedTree = {};
    applyRequested.store (false);
    cancelled.store (false);
    waiting.store (true);
    startTimer (kPollIntervalMs);
}

void DefaultPresetLoader::finish()
{
    waiting.store (false);
    parsedTree = {};
    stopTimer();
}

void DefaultPresetLoader::service()
{
    if (! waiting.load())
        return;

    if (cancelled.load())
    {
        finish();
        return;
    }

    if (! parsed)
    {
        parsed = true;
        parsedTree = readPresetFile (getDefaultPresetFile());

        if (! parsedTree.isValid())
        {
            finish();
            return;
        }
    }

    if (applyRequested.exchange (false))
    {
        auto tree = parsedTree;
        finish();
        applications.fetch_add (1, std::memory_order_relaxed);

        if (apply != nullptr)
            apply (tree);
    }
}
