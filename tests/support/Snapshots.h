#pragma once

// Pictures the tests write for a person to look at, in folders next to the test binary
// (editor-snapshots/, gallery/, help/, matrix/, value-overlay/).
#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>
#include <cstring>

namespace testing_support
{
/** `relativePath` (such as "editor-snapshots/Name.png") below the test binary's folder. */
inline juce::File snapshotFile (const juce::String& relativePath)
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory()
        .getChildFile (relativePath);
}

/** `image` enlarged `zoom` times, each pixel copied into a zoom x zoom square in the same format.
    Image::rescaled is not used: its last column blends in whatever lies beyond the edge, so that
    column changed with what the test process had run before. */
inline juce::Image zoomedByRepetition (const juce::Image& image, int zoom)
{
    juce::Image out (image.getFormat(), image.getWidth() * zoom, image.getHeight() * zoom, false);
    const juce::Image::BitmapData from (image, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (out, juce::Image::BitmapData::writeOnly);
    const auto bytes = (size_t) from.pixelStride;

    for (int y = 0; y < out.getHeight(); ++y)
        for (int x = 0; x < out.getWidth(); ++x)
            std::memcpy (to.getPixelPointer (x, y), from.getPixelPointer (x / zoom, y / zoom), bytes);

    return out;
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

    const auto picture = zoom > 1 ? zoomedByRepetition (image, zoom) : image;

    if (! juce::PNGImageFormat().writeImageToStream (picture, out))
        return ::testing::AssertionFailure() << "the PNG writer failed on " << file.getFullPathName();

    return ::testing::AssertionSuccess() << file.getFullPathName();
}
} // namespace testing_support
