#include "ValueOverlay.h"
#include "TextMeasure.h"
#include <cmath>
#include <utility>

// The read-outs accept numbers with units (" ms", " s", " Hz", " kHz", " dB", " %", " st") in any
// letter case, and "inf" (the end of a range, "-inf" its start): the filter lets through exactly
// those characters.
const char* const ValueOverlay::kAllowedCharacters = "0123456789 .-+/%kKhHzZdDbBmMsSiInNfFtT";

ValueOverlay::ValueOverlay()
{
    addAndMakeVisible (label);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font ("Arial", 14.0f, juce::Font::plain));
    label.setColour (juce::Label::textColourId, juce::Colours::cyan);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label.setInterceptsMouseClicks (false, false);
    label.setWantsKeyboardFocus (true);
    label.addListener (this);
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (true);
    setVisible (false);
}

ValueOverlay::~ValueOverlay()
{
    label.removeListener (this);
}

bool ValueOverlay::hitTest (int, int)
{
    return editing; // outside an edit the overlay never hides the controls below it
}

void ValueOverlay::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0xE6));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
    g.setColour (juce::Colours::grey.withAlpha ((juce::uint8) 0x99));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) getWidth() - 1.0f, (float) getHeight() - 1.0f, 6.0f, 1.0f);
}

void ValueOverlay::showAt (const juce::Rectangle<int>& area, int minWidth)
{
    const int pw = getParentComponent() != nullptr ? getParentWidth() : 0;
    const int ph = getParentComponent() != nullptr ? getParentHeight() : 0;

    const int t = juce::roundToInt (kvTextWidth (label.getFont(), label.getText()));
    int w = std::max (std::max (minWidth, 0), std::max (t, 24) + 10);
    w = std::min (w, std::max (pw, 24));

    int x = area.getRight() + 8 + w <= pw ? area.getRight() + 8 : area.getX() - w - 8;
    x = juce::jlimit (0, std::max (0, pw - w), x);
    int y = area.getY() + area.getHeight() / 2 - 11;
    y = juce::jlimit (0, std::max (0, ph - kHeight), y);

    placedBeside = area;
    setBounds (x, y, w, kHeight);
    placeLabel();
    setVisible (true);
    toFront (false);
}

void ValueOverlay::enterEdit (const juce::String& text, std::function<void (const juce::String&)> commit, std::function<void()> cancelled)
{
    onCommit = std::move (commit);
    onCancel = std::move (cancelled);
    editing = true;
    setInterceptsMouseClicks (true, true);
    placeLabel();

    label.setEditable (false, true, true);
    label.setInterceptsMouseClicks (true, true);
    label.setText (text, juce::dontSendNotification);
    textAtEditStart = text;
    label.showEditor();

    if (auto* ed = label.getCurrentTextEditor())
    {
        ed->setReadOnly (false);
        ed->setMultiLine (false);
        ed->setReturnKeyStartsNewLine (false);
        ed->setCaretVisible (true);
        ed->setPopupMenuEnabled (true);
        ed->setSelectAllWhenFocused (true);
        ed->setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (kMaxCharacters, kAllowedCharacters), true);
        ed->applyFontToAllText (juce::Font ("Arial Black", label.getFont().getHeight(), juce::Font::plain));
        ed->onEscapeKey = [this] { cancel(); };
        fitFieldToText();
    }

    juce::Component::SafePointer<ValueOverlay> safe (this);
    juce::Timer::callAfterDelay (10, [safe]
    {
        if (safe != nullptr)
            if (auto* ed = safe->label.getCurrentTextEditor())
            {
                ed->grabKeyboardFocus();
                ed->selectAll();
            }
    });
}

void ValueOverlay::placeLabel()
{
    // The text field centres its line in its own height and draws a 2 px frame over its edges
    // while focused: at the label's 18 px the frame covered the lowest rows of the glyphs. The
    // field takes the overlay's whole height, which leaves them room below the line.
    const int w = std::max (0, getWidth() - 12);
    if (editing)
        label.setBounds (6, 0, w, getHeight());
    else
        label.setBounds (6, 2, w, 18);
}

void ValueOverlay::fitFieldToText()
{
    auto* ed = label.getCurrentTextEditor();
    if (ed == nullptr)
        return;

    // The field writes in its own (wider) font and keeps a border and an indent inside the label;
    // the caret needs a pixel or two after the last character.
    const auto textWidth = (int) std::ceil (kvTextWidth (ed->getFont(), ed->getText()));
    const int fieldWidth = textWidth + ed->getBorder().getLeftAndRight() + 2 * ed->getLeftIndent() + 2;
    const int wanted = fieldWidth + 12;

    if (wanted > getWidth())
        showAt (placedBeside, wanted);
}

void ValueOverlay::finishEdit()
{
    label.setEditable (false, false, false);
    label.hideEditor (true);
    editing = false;
    placeLabel();
    setInterceptsMouseClicks (false, false);
    label.setInterceptsMouseClicks (false, false);
    setVisible (false);
}

void ValueOverlay::cancel()
{
    if (! editing || committing)
        return;
    if (auto cb = onCancel)
        cb();
    finishEdit();
}

void ValueOverlay::mouseDown (const juce::MouseEvent&)
{
    // A click on the overlay's own margin while the field is open ends the edit without a value.
    if (editing && label.getCurrentTextEditor() != nullptr)
        cancel();
}

void ValueOverlay::labelTextChanged (juce::Label*)
{
    if (! editing)
        return;
    committing = true;
    if (auto cb = onCommit)
        cb (label.getText());
    finishEdit();
    committing = false;
}

void ValueOverlay::editorHidden (juce::Label*, juce::TextEditor&)
{
    if (! editing || committing)
        return;
    // JUCE takes the typed text into the label and then reports the hide, before the text change of
    // the same Return: a changed text here belongs to a commit that labelTextChanged delivers next.
    // Escape, lost focus and a Return on unchanged text leave the label's text as it was: a cancel.
    if (label.getText() != textAtEditStart)
        return;
    cancel();
}

// ---------------------------------------------------------------------------------------------
HoverOverlayManager::HoverOverlayManager (juce::Component& p) : parent (&p)
{
    parent->addAndMakeVisible (overlay);
    overlay.setBounds ({});
}

HoverOverlayManager::~HoverOverlayManager()
{
    cancelEdit();
    if (parent != nullptr)
        parent->removeChildComponent (&overlay);
}

void HoverOverlayManager::registerControl (const juce::String& key, Control control)
{
    controls[key] = std::move (control);
}

const HoverOverlayManager::Control* HoverOverlayManager::find (const juce::String& key) const
{
    const auto it = controls.find (key);
    return it != controls.end() ? &it->second : nullptr;
}

juce::Rectangle<int> HoverOverlayManager::toParent (juce::Rectangle<int> screenArea) const
{
    return parent->getLocalArea (nullptr, screenArea);
}

void HoverOverlayManager::hide()
{
    overlay.setVisible (false);
    currentKey = {};
    active = false;
    currentMinWidth = 0;
}

void HoverOverlayManager::cancelEdit()
{
    if (! editing)
        return;

    // Take the cancel callback out first: hiding the field reports a cancel of its own, which must
    // not run the end closure a second time.
    auto cancelled = std::exchange (overlay.onCancel, nullptr);
    overlay.onCommit = nullptr;
    overlay.finishEdit();
    if (cancelled)
        cancelled();   // the end closure, then finish()
    finish();
}

void HoverOverlayManager::onHoverAt (const juce::String& key, juce::Rectangle<int> screenArea)
{
    const auto* c = find (key);
    if (editing || c == nullptr)
        return;
    currentKey = key;
    overlay.label.setColour (juce::Label::textColourId, c->colour);
    overlay.label.setText (c->formatter (c->getter()), juce::dontSendNotification);
    currentBounds = toParent (screenArea);
    active = true;
    currentMinWidth = std::max (96, c->minWidth);
    overlay.toFront (true);
    overlay.showAt (currentBounds, currentMinWidth);
}

void HoverOverlayManager::reshow (const Control& c)
{
    overlay.toFront (true);
    overlay.showAt (currentBounds, currentMinWidth > 0 ? currentMinWidth : std::max (96, c.minWidth));
}

void HoverOverlayManager::refreshIfActive (const char* key)
{
    if (! editing && currentKey == key)
        refreshIfActive (juce::String (key));
}

void HoverOverlayManager::refreshIfActive (const juce::String& key)
{
    // Most ticks show no read-out: compare before looking the control up.
    if (editing || key != currentKey)
        return;
    const auto* c = find (key);
    if (c == nullptr)
        return;

    overlay.label.setText (c->formatter (c->getter()), juce::dontSendNotification);

    if (c->component == nullptr)
    {
        if (active)
            reshow (*c);
        return;
    }

    auto componentArea = [this, c]
    {
        auto screen = c->component->getScreenBounds();
        return toParent (screen.withY (screen.getY() + c->yOffset));
    };

    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
    {
        if (! active)
        {
            currentBounds = componentArea();
            currentMinWidth = std::max (96, c->minWidth);
            active = true;
        }
        reshow (*c);
    }
    else if (c->component->isMouseOver (true))
    {
        // The same floor as the hover that opened it: the overlay keeps its width between ticks.
        currentBounds = componentArea();
        currentMinWidth = std::max (96, c->minWidth);
        active = true;
        reshow (*c);
    }
    else
    {
        hide();
    }
}

void HoverOverlayManager::startEdit (const Control& c, juce::Rectangle<int> area, std::function<void()> onBegin, std::function<void()> onEnd)
{
    editing = true;
    const auto text = c.formatter (c.getter());
    overlay.label.setColour (juce::Label::textColourId, c.colour);
    overlay.label.setText (text, juce::dontSendNotification);   // the overlay is sized to this text
    overlay.toFront (true);
    overlay.showAt (area, c.minWidth);

    if (onBegin) onBegin();
    parent->grabKeyboardFocus();

    auto setter = c.setter;
    auto parser = c.parser;
    overlay.enterEdit (text,
        [this, setter, parser, onEnd] (const juce::String& typed)
        {
            // A parser answers NaN for a text that names no value: the parameter stays as it is.
            const float parsed = parser (typed);
            if (! std::isnan (parsed))
                setter (juce::jlimit (0.0f, 1.0f, parsed));
            if (onEnd) onEnd();
            finish();
        },
        [this, onEnd]
        {
            if (onEnd) onEnd();
            finish();
        });
}

void HoverOverlayManager::finish()
{
    overlay.finishEdit();
    overlay.setVisible (false);
    editing = false;
    currentKey = {};
    active = false;
}

void HoverOverlayManager::onDoubleClick (const juce::String& key, std::function<void()> onBegin, std::function<void()> onEnd)
{
    const auto* c = find (key);
    if (c == nullptr || c->component == nullptr)
        return;
    startEdit (*c, toParent (c->component->getScreenBounds()), std::move (onBegin), std::move (onEnd));
}

void HoverOverlayManager::onDoubleClickAt (const juce::String& key, juce::Rectangle<int> screenArea, std::function<void()> onBegin, std::function<void()> onEnd)
{
    const auto* c = find (key);
    if (c == nullptr)
        return;
    startEdit (*c, toParent (screenArea), std::move (onBegin), std::move (onEnd));
}
