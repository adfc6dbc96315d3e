#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

/** The HELP! Mode layer over the whole editor: names the control under the pointer in a badge and,
    on a click, opens that control's card from the help catalogue. While active it takes every
    mouse event except over the pass-through area (the HELP! button), so the mode can be left. */
class HelpModeOverlay : public juce::Component
{
public:
    enum class Zone { wholeRect = 0, innerCircle = 1, outerRing = 2 };

    struct Target
    {
        juce::String key;
        juce::String label;
        juce::Rectangle<int> bounds;
        Zone zone = Zone::wholeRect;
    };

    /** Width in whole pixels of a text laid out as one line, white space included. */
    using TextMeasurer = std::function<int (const juce::String&, const juce::Font&)>;

    HelpModeOverlay();
    ~HelpModeOverlay() override;

    void setActive (bool shouldBeActive);
    void setPassThroughBounds (juce::Rectangle<int> area) { passThroughBounds = area; }
    void clearTargets();
    void addTarget (juce::String key, juce::String label, juce::Rectangle<int> bounds, Zone zone);

    static bool targetContains (const Target&, juce::Point<int>);
    juce::Rectangle<int> getHoverBadgeBounds (const juce::String& label) const;
    static void appendWrappedLines (juce::StringArray& lines, juce::String text, const juce::Font& font, int maxWidth,
                                    const TextMeasurer& measure = {});
    void repaintHoverChange (juce::Rectangle<int> oldBadge, juce::Rectangle<int> newBadge);

    /** The toolkit's single-line measurement, rounded up. */
    static int measureText (const juce::String&, const juce::Font&);
    /** Replaces the text measurement (tests use a fixed-pitch one). */
    void setTextMeasurer (TextMeasurer m) { measurer = std::move (m); }

    // Read-outs for the editor and for tests.
    bool isActive() const noexcept { return active; }
    int getHoveredIndex() const noexcept { return hoveredIndex; }
    const juce::String& getSelectedKey() const noexcept { return selectedKey; }
    juce::Rectangle<int> getCardBounds() const noexcept { return cardBounds; }
    juce::Rectangle<int> getBadgeBounds() const noexcept { return badgeBounds; }
    juce::Rectangle<int> getPassThroughBounds() const noexcept { return passThroughBounds; }
    int getScrollOffset() const noexcept { return scrollOffset; }
    int getMaxScroll() const noexcept { return maxScroll; }
    /** The card's body lines as last painted, and the width they are drawn at. */
    const juce::StringArray& getBodyLines() const noexcept { return shownBodyLines; }
    int getBodyLineWidth() const noexcept { return shownLineWidth; }
    const std::vector<Target>& getTargets() const noexcept { return targets; }
    /** Index of the target under a point, the last registered winning; -1 for none. */
    int findTargetAt (juce::Point<int>) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

private:
    int measure (const juce::String& text, const juce::Font& font) const;

    bool active = false;
    int hoveredIndex = -1;
    juce::Point<int> lastMousePos;
    juce::Rectangle<int> passThroughBounds;
    juce::Rectangle<int> cardBounds;
    juce::Rectangle<int> badgeBounds;
    juce::String selectedKey;
    int scrollOffset = 0;
    int maxScroll = 0;
    juce::StringArray shownBodyLines;
    int shownLineWidth = 0;
    std::vector<Target> targets;
    TextMeasurer measurer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpModeOverlay)
};
