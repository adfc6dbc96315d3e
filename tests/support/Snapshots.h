#pragma once

// Pictures the tests write for a person to look at, in folders next to the test binary
// (editor-snapshots/, gallery/, help/, matrix/).
#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

namespace testing_support
{
/** `relativePath` (such as "editor-snapshots/Name.png") below the test binary's folder. */
inline juce::File snapshotFile (const juce::String& relativePath)
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory()
        .getChildFile (relativePath);
}

/** Writes `image` as a PNG to snapshotFile (relativePath), replacing any older picture and
    creating the folder. A `zoom` above 1 enlarges it with plain pixel repetition, so that single
    pixels stay visible. Use as ASSERT_TRUE (writeSnapshotPng (...)): the result says what failed. */
inline ::testing::AssertionResult writeSnapshotPng (const juce::Image& image, const juce::String& relativePath,
                                                    int zoom = 1)
{
    const auto file = snapshotFile (relativePath);

    if (image.isNull())
        return ::testing::AssertionFailure() << "no picture to write to " << file.getFullPathName();

    if (const auto made = file.getParentDirectory().createDirectory(); made.failed())
        return ::testing::AssertionFailure() << made.getErrorMessage();

    file.deleteFile();
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return ::testing::AssertionFailure() << "cannot write " << file.getFullPathName();

    const auto picture = zoom > 1 ? image.rescaled (image.getWidth() * zoom, image.getHeight() * zoom,
                                                    juce::Graphics::lowResamplingQuality)
                                  : image;

    if (! juce::PNGImageFormat().writeImageToStream (picture, out))
        return ::testing::AssertionFailure() << "the PNG writer failed on " << file.getFullPathName();

    return ::testing::AssertionSuccess() << file.getFullPathName();
}
} // namespace testing_support
