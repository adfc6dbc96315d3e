#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <unordered_map>

/** The value overlay: one line of text (a control's value read-out) beside the control, which
    turns into a text field for typed entry. */
class ValueOverlay : public juce::Component,
                     private juce::Label::Listener
{
public:
    ValueOverlay();
    ~ValueOverlay() override;

    void mouseDown (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    /** Sizes and places the overlay beside area (parent coordinates) and shows it. */
    void showAt (const juce::Rectangle<int>& area, int minWidth);

    /** Turns the overlay into a text field holding text; ends in exactly one commit or one cancel. */
    void enterEdit (const juce::String& text, std::function<void (const juce::String&)> onCommit, std::function<void()> onCancel);

    /** Ends an edit without calling anything; hides the overlay. */
    void finishEdit();

    /** True while the text field is open. */

    juce::Label label;
    bool editing = false;
    bool committing = false;
    std::function<void (const juce::String&)> onCommit;
    std::function<void()> onCancel;

    /** Characters the text field accepts: what the read-outs' parsers accept ("inf" for gains, " st" for pitches). */
    static const char* const kAllowedCharacters;
    static constexpr int kMaxCharacters = 64;
    static constexpr int kHeight = 22;

private:
    void labelTextChanged (juce::Label*) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;
    void cancel();
    /** Widens the overlay (placed beside the last area again) until the field shows all its text. */
    void fitFieldToText();
    /** The label inside the overlay: the read-out's line, or the text field's whole height. */
    void placeLabel();

    juce::String textAtEditStart;
    juce::Rectangle<int> placedBeside;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueOverlay)
};

/** The editor's registry of value read-outs, keyed by control; drives the one overlay. */
class HoverOverlayManager
{
public:
    struct Control
    {
        juce::Component* component = nullptr;
        juce::Colour colour;
        std::function<float()> getter;
        std::function<void (float)> setter;
        std::function<juce::String (float)> formatter;
        std::function<float (const juce::String&)> parser;
        int minWidth = 0;
        int yOffset = 0;
    };

    explicit HoverOverlayManager (juce::Component& parent);
    ~HoverOverlayManager();

    /** Registers a control under a key; an existing entry is replaced. */
    void registerControl (const juce::String& key, Control control);

    void onHoverAt (const juce::String& key, juce::Rectangle<int> screenArea);
    void refreshIfActive (const juce::String& key);
    /** The same for a key the caller holds as text: nothing is made or looked up unless that
        key's read-out is the one on show (the editor asks for many keys on every tick). */
    void refreshIfActive (const char* key);
    void onDoubleClick (const juce::String& key, std::function<void()> onBegin, std::function<void()> onEnd);
    void onDoubleClickAt (const juce::String& key, juce::Rectangle<int> screenArea, std::function<void()> onBegin, std::function<void()> onEnd);
    void hide();

    /** Ends an open type-in edit as a cancel: its end closure runs, so the gesture its begin
        closure opened is closed. The owner calls this before it goes away. */
    void cancelEdit();

    struct StringHash
    {
        size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hash(); }
    };

    juce::Component* parent;
    ValueOverlay overlay;
    bool editing = false;
    juce::String currentKey;
    std::unordered_map<juce::String, Control, StringHash> controls;
    bool active = false;
    juce::Rectangle<int> currentBounds;
    int currentMinWidth = 0;

private:
    const Control* find (const juce::String& key) const;
    juce::Rectangle<int> toParent (juce::Rectangle<int> screenArea) const;
    void reshow (const Control&);
    void startEdit (const Control&, juce::Rectangle<int> parentArea, std::function<void()> onBegin, std::function<void()> onEnd);
    void finish();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverOverlayManager)
};
