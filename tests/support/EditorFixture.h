#pragma once

#include "editor/PluginEditor.h"
#include "support/TestHelpers.h"
#include "ui/ValdrisAssets.h"
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace testing_support
{
/** Runs the message loop until the matrix dock's animation has settled (ten seconds at most). */
inline void settleDock (KorvaneDelayAudioProcessorEditor& e)
{
    pumpUntil ([&e] { return ! e.matrix.isDockAnimating(); });
}

/** A processor and its editor as a host makes them, in the first theme. The editor goes before
    its processor at the end; a fixture that adds members referring to either resets them in its
    own TearDown before calling this one. */
struct OpenEditorFixture : ::testing::Test
{
    using Editor = KorvaneDelayAudioProcessorEditor;

    /** A new processor, its main buses set to `layout` where one is given (as a host does
        before it opens the editor), then its editor. A refused layout fails the test but the
        editor still opens, so that the test's own steps do not meet a missing editor. */
    void openEditor (std::optional<juce::AudioChannelSet> layout = std::nullopt)
    {
        ValdrisAssets::chooseTheme (0);
        processor = makeProcessor();

        if (layout.has_value())
        {
            EXPECT_TRUE (setMainLayout (*processor, *layout)) << layout->getDescription();
        }

        editor.reset (dynamic_cast<Editor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
    }

    std::unique_ptr<KorvaneDelayAudioProcessor> processor;
    std::unique_ptr<Editor> editor;
};
} // namespace testing_support
