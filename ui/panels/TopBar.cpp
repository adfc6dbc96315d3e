/*
 * Runs the strip along the top of the plug-in: power switch, image buttons, scrolling preset name,
 * A/B letter, and the menus and call-outs they open. The constructor wires the buttons to
 * callbacks in hooks or to methods that build a menu or call-out, and what is shown is read back
 * through hooks after an action. Positions are design pixels scaled by the bar's width, and button
 * sizes come from the images, so images have to be loaded before layout. A theme change is noticed
 * in paint, which posts a message that reloads the images and lays the bar out again.
 */
#include "ui/panels/TopBar.h"
#include "ui/ButtonImages.h"
#include "ui/PressEffects.h"
#include "ui/ValdrisAssets.h"
#include "ui/ValdrisFonts.h"
#include "params/ParameterIds.h"
#include <cmath>

namespace
{
using TopBarHook::call;

// A missing callback reads as unlocked.
bool isLocked (const TopBarHooks& hooks, int group) { return hooks.isLocked && hooks.isLocked (group); }

// Shared by the ten image buttons: each keeps its own unpressed bounds in its properties.
PressAnim kPressAnim;

// designX is the left edge at the design width; width and height are taken from the image itself.
struct ButtonSpec
{
    const char* file;
    int designX;
};

// In TopBar::ButtonIndex order.
const ButtonSpec kButtons[TopBar::numButtons] = {
    { "UndoButton.png",          218 },
    { "RedoButton.png",          280 },
    { "PrevPresetButton.png",    342 },
    { "NextPresetButton.png",    378 },
    { "SelectPresetButton.png", 1230 },
    { "SavePresetButton.png",   1265 },
    { "LockMenuButton.png",     1325 },
    { "ABSelectButton.png",     1385 },
    { "AnalogProfileButton.png", 1496 },
    { "MainMenuButton.png",     1571 },
};

constexpr float kDesignWidth = 1651.0f;

/** Single-line width with trailing blanks counted: the ticker's gap is two trailing spaces. */
float lineWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // The right edge is measured from x = 0, where the line starts, and the last argument makes
    // blanks count.
    return glyphs.getBoundingBox (0, -1, true).getRight();
}

// An image that failed to load gives 0 by 0, so its button is laid out without any area.
juce::Point<int> naturalSize (const juce::Image& img)
{
    return img.isValid() ? juce::Point<int> (img.getWidth(), img.getHeight()) : juce::Point<int>();
}

/** The nearest editor above a component, else its top-level component. */
juce::Component& popupParentFor (juce::Component& c)
{
    // findParentComponentOfClass starts one level above the component it is called on, so a parent
    // that is itself the editor is caught only by the second test.
    if (auto* parent = c.getParentComponent())
        if (auto* editor = parent->findParentComponentOfClass<juce::AudioProcessorEditor>())
            return *editor;

    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (c.getParentComponent()))
        return *editor;

    return *c.getTopLevelComponent();
}
} // namespace

//==============================================================================
TopBar::PresetNameDisplay::PresetNameDisplay()
{
    recalcFont();
}

void TopBar::PresetNameDisplay::recalcFont()
{
    // A height of 34 gives 30.6. The minimum of 10 gives the constructor a usable font before the
    // first layout.
    const float height = juce::jmax (0.9f * (float) getHeight(), 10.0f);

    if (auto face = ValdrisFonts::arcadeTypeface())
        font = juce::Font (face).withHeight (height);
    else
        font = juce::Font (height, juce::Font::plain);
}

// Keeps 4 pixels spare. The hover timer and paint both ask this, so they agree on whether a name
// needs to scroll.
bool TopBar::PresetNameDisplay::nameFits() const
{
    return lineWidth (font, text) <= (float) getWidth() - 4.0f;
}

void TopBar::PresetNameDisplay::mouseEnter (const juce::MouseEvent&)
{
    hovering = true;
    // At 25 ms a tick and 2 pixels a step, a long name moves about 80 pixels a second; one that
    // fits starts no timer.
    if (! nameFits())
        startTimer (25);
}

void TopBar::PresetNameDisplay::mouseExit (const juce::MouseEvent&)
{
    hovering = false;
    stopTimer();
    scrollOffset = 0.0f;
    repaint();
}

void TopBar::PresetNameDisplay::mouseUp (const juce::MouseEvent& e)
{
    // A drag that ends here is not a click.
    if (! e.mouseWasDraggedSinceMouseDown() && onClick)
        onClick (e.getScreenPosition());
}

void TopBar::PresetNameDisplay::timerCallback()
{
    const float sw = lineWidth (font, scrollText);
    // Without a real width the offset has nothing to wrap around, so the timer stops itself.
    if (sw <= 1.0f)
    {
        stopTimer();
        return;
    }

    scrollOffset += 2.0f;
    // sw is one copy plus its gap, so going back to 0 puts the first copy where the second had
    // arrived, and the text seems to run on without a jump.
    if (! (scrollOffset < sw))
        scrollOffset = 0.0f;
    repaint();
}

void TopBar::PresetNameDisplay::resized()
{
    recalcFont();
}

void TopBar::PresetNameDisplay::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.setFont (font);

    const int w = getWidth(), h = getHeight();

    if (nameFits())
    {
        g.drawText (text, 0, 0, w, h, juce::Justification::centred, false);
        return;
    }

    const float sw = lineWidth (font, scrollText);
    // A long name at rest is drawn from the left, so its beginning stays readable and its end is
    // cut off.
    if (! hovering || sw <= 1.0f)
    {
        g.drawText (text, 0, 0, w, h, juce::Justification::centredLeft, false);
        return;
    }

    // The ticker: copies of the name and its two-space gap laid end to end.
    const int baseline = (int) std::lround (((float) h - font.getHeight()) * 0.5f + font.getAscent());
    const float x = -scrollOffset;
    // Copies stop at the first one that would start past the right edge. With w = 300, sw = 320
    // and an offset of 100 they start at -100 and 220, and the third, at 540, is not drawn.
    for (int k = 0; k < 4; ++k)
    {
        const float xk = x + (float) k * sw;
        if (k > 0 && xk > (float) w)
            break;
        g.drawSingleLineText (scrollText, (int) std::lround (xk), baseline);
    }
}

//==============================================================================
const char* TopBar::buttonFile (int index) { return kButtons[index].file; }
int TopBar::buttonDesignX (int index) { return kButtons[index].designX; }

TopBar::TopBar (Hooks h)
    : hooks (std::move (h))
{
    setOpaque (false);
    lastThemeGeneration = gThemeGen.load();

    // Stays invisible; it is a one-pixel target that is moved to the click point so that a menu
    // can open there.
    addChildComponent (popupAnchor);
    popupAnchor.setBounds (0, 0, 1, 1);
    popupAnchor.setInterceptsMouseClicks (false, false);

    // resized stretches this button over nearly the whole bar, so it must let clicks through to
    // the controls it covers.
    presetTextButton.setInterceptsMouseClicks (false, false);
    presetTextButton.setAlpha (0.0f);

    // Power: shows its off picture while the plug-in is bypassed.
    switchOffImage = ValdrisAssets::get ("Switch_Off.png");
    switchOnImage = ValdrisAssets::get ("Switch_On.png");
    switchImageSize = naturalSize (switchOffImage);
    powerButton.setClickingTogglesState (true);
    powerButton.onStateChange = [this] { applyPowerImages(); };
    // Without the parameter the switch still toggles and changes its picture but drives nothing.
    if (auto* bypass = hooks.findParameter ? hooks.findParameter (ParameterIds::bypassMain) : nullptr)
    {
        bypassAttachment = std::make_unique<juce::ButtonParameterAttachment> (*bypass, powerButton);
        powerButton.setToggleState (bypass->convertFrom0to1 (bypass->getValue()) > 0.5f, juce::dontSendNotification);
    }
    // Called directly because the state above is set without a notification, and without a
    // parameter nothing has set it at all.
    applyPowerImages();
    addAndMakeVisible (powerButton);

    slots[undo].button.onClick = [this] { call (hooks.requestUndo); };
    slots[redo].button.onClick = [this] { call (hooks.requestRedo); };
    slots[prevPreset].button.onClick = [this] { call (hooks.loadPreviousPreset); };
    slots[nextPreset].button.onClick = [this] { call (hooks.loadNextPreset); };
    slots[selectPreset].button.onClick = [this] { showPresetPopupAtScreenPoint (juce::Desktop::getMousePosition()); };
    slots[savePreset].button.onClick = [this] { call (hooks.savePresetAsInteractive); };
    slots[lock].button.onClick = [this] { showLocksPopup(); };
    slots[ab].button.onClick = [this] { requestAB(); };
    slots[analog].button.onClick = [this] { showAnalogPopup(); };
    slots[menu].button.onClick = [this] { showGearPopup(); };

    for (int i = 0; i < numButtons; ++i)
    {
        auto& s = slots[(size_t) i];
        s.image = ValdrisAssets::get (kButtons[i].file);
        s.size = naturalSize (s.image);
        setSingleImage (s.button, s.image);
        // One listener serves the buttons of every bar, so the destructor has to take it off
        // again.
        s.button.addMouseListener (&kPressAnim, false);
        addAndMakeVisible (s.button);

        if (i == nextPreset)
        {
            addAndMakeVisible (nameDisplay);
            nameDisplay.setInterceptsMouseClicks (true, false);
            nameDisplay.onClick = [this] (juce::Point<int> p) { showPresetPopupAtScreenPoint (p); };
        }
    }

    addAndMakeVisible (abLabel);
    abLabel.setJustificationType (juce::Justification::centred);
    abLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    abLabel.setInterceptsMouseClicks (false, false);

    presetTextButton.setButtonText ("Preset");
    addAndMakeVisible (presetTextButton);
    presetTextButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    presetTextButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    presetTextButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    presetTextButton.setClickingTogglesState (false);
    presetTextButton.onClick = [this] { showPresetPopup (&presetTextButton); };

    abLabel.setText (abIsA() ? "A" : "B", juce::dontSendNotification);
}

TopBar::~TopBar()
{
    for (auto& s : slots)
        s.button.removeMouseListener (&kPressAnim);

    // The call-outs are children of the editor or top-level component, not of this bar, and would
    // stay open after it. The pointers are null if a box has already closed.
    if (locksCallout != nullptr)
        locksCallout->dismiss();
    if (analogCallout != nullptr)
        analogCallout->dismiss();
}

void TopBar::applyPowerImages()
{
    setSingleImage (powerButton, powerButton.getToggleState() ? switchOffImage : switchOnImage);
}

void TopBar::applyButtonImages()
{
    for (int i = 0; i < numButtons; ++i)
    {
        auto& s = slots[(size_t) i];
        s.image = ValdrisAssets::get (kButtons[i].file);
        s.size = naturalSize (s.image);
        setSingleImage (s.button, s.image);
    }
}

// In design pixels, before resized scales them. The select and save buttons are not counted.
int TopBar::tallestButtonHeight() const noexcept
{
    int t = switchImageSize.y;
    for (auto i : { undo, redo, prevPreset, nextPreset, lock, ab, analog, menu })
        t = juce::jmax (t, slots[(size_t) i].size.y);
    return t;
}

// An empty name shows as "Preset". The two trailing blanks form the ticker's gap, and the offset
// restarts because the old one could lie beyond the end of a shorter name.
void TopBar::setCurrentPresetName (const juce::String& name)
{
    const auto shown = name.isEmpty() ? juce::String ("Preset") : name;
    currentPresetName = shown;
    if (presetTextButton.getButtonText() != shown)
        presetTextButton.setButtonText (shown);

    nameDisplay.text = shown;
    nameDisplay.scrollText = shown + "  ";
    nameDisplay.scrollOffset = 0.0f;
    nameDisplay.recalcFont();
    nameDisplay.repaint();
}

void TopBar::reloadThemeImages()
{
    switchOffImage = ValdrisAssets::get ("Switch_Off.png");
    switchOnImage = ValdrisAssets::get ("Switch_On.png");
    switchImageSize = naturalSize (switchOffImage);
    applyPowerImages();
    applyButtonImages();
    // Has to follow the loading, since the button bounds are worked out from the new images'
    // sizes.
    resized();
    repaint();
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void TopBar::paint (juce::Graphics&)
{
    // A theme chosen anywhere in the process reaches this bar at its next paint.
    const int gen = gThemeGen.load();
    // The reload changes bounds and repaints, which does not belong inside a paint call, so it is
    // posted. The generation is stored first so that further paints do not post it again, and the
    // safe pointer covers a bar deleted before the message arrives.
    if (gen != lastThemeGeneration)
    {
        lastThemeGeneration = gen;
        juce::Component::SafePointer<TopBar> safe (this);
        juce::MessageManager::callAsync ([safe]
        {
            if (safe != nullptr)
                safe->reloadThemeImages();
        });
    }
}

void TopBar::resized()
{
    // At a width of 3302 the scale is 2 and the undo button moves from 218 to 436. Button heights
    // follow the same ratio, not the bar's own height.
    const float s = (float) getWidth() / kDesignWidth;
    auto px = [s] (int v) { return (int) std::lroundf ((float) v * s); };

    powerButton.setBounds (0, 0, px (switchImageSize.x), px (switchImageSize.y));
    for (int i = 0; i < numButtons; ++i)
    {
        auto& sl = slots[(size_t) i];
        sl.button.setBounds (px (kButtons[i].designX), 0, px (sl.size.x), px (sl.size.y));
    }

    // The name spans 415 to 1229 in the design and so ends just before the select button at 1230.
    nameDisplay.setBounds (px (415), px (8), px (814), px (34));
    nameDisplay.setTransform ({});
    nameDisplay.toFront (false);

    abLabel.setBounds (px (1451), px (8), px (42), px (34));
    {
        const float h = (float) nameDisplay.getHeight();
        juce::Font f = abLabel.getFont();
        if (auto face = ValdrisFonts::arcadeTypeface())
            f = juce::Font (face).withHeight (h);
        // Setting the same font again would repaint the label on every layout.
        if (f != abLabel.getFont())
            abLabel.setFont (f);
    }

    presetTextButton.setBounds (14, 4, juce::jmax (getWidth() - 28, 0), juce::jmax (getHeight() - 8, 0));
}

// The letter is read from abIsA after the call instead of being flipped here, so a switch that did
// not take place leaves it as it was.
void TopBar::requestAB()
{
    call (hooks.switchAB);
    abLabel.setText (abIsA() ? "A" : "B", juce::dontSendNotification);
}

//==============================================================================
juce::PopupMenu::Options TopBar::popupOptionsForTarget (juce::Component& target)
{
    // On screen a menu gets a window of its own, as menus of other plug-ins do: a long one then
    // reaches past a small plug-in window and scrolls within the screen instead of being cut to
    // the window. Off screen there is no window to open beside, and the menu stays in the editor.
    const auto options = juce::PopupMenu::Options().withTargetComponent (&target);
    if (target.getPeer() != nullptr)
        return options;
    return options.withParentComponent (&popupParentFor (target));
}

MenuModel TopBar::presetMenuModel()
{
    // Menus are shown asynchronously, so an item may be chosen after the bar is gone; the safe
    // pointer then turns the callback into nothing.
    juce::Component::SafePointer<TopBar> safe (this);
    return TopBarMenus::buildPresetMenu (hooks, [safe] (const juce::String& name)
    {
        if (safe != nullptr)
            safe->setCurrentPresetName (name);
    });
}

MenuModel TopBar::gearMenuModel()
{
    juce::Component::SafePointer<TopBar> safe (this);
    return TopBarMenus::buildGearMenu (hooks, [safe]
    {
        if (safe != nullptr)
            safe->reloadThemeImages();
    });
}

void TopBar::showPresetPopup (juce::Component* target)
{
    if (target == nullptr)
        return;
    TopBarMenus::toPopupMenu (presetMenuModel()).showMenuAsync (popupOptionsForTarget (*target));
}

void TopBar::showPresetPopupAtScreenPoint (juce::Point<int> screenPoint)
{
    // A null source means screen coordinates. The anchor is moved before the options are built,
    // because they take the target's screen area at that moment.
    popupAnchor.setTopLeftPosition (getLocalPoint (nullptr, screenPoint));
    TopBarMenus::toPopupMenu (presetMenuModel()).showMenuAsync (popupOptionsForTarget (popupAnchor));
}

void TopBar::showGearPopup()
{
    TopBarMenus::toPopupMenu (gearMenuModel()).showMenuAsync (popupOptionsForTarget (button (menu)));
}

// Without an editor above it, the bar falls back to its top-level component, which is the bar
// itself when it has no parent.
juce::Component& TopBar::calloutParent()
{
    if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>())
        return *editor;
    return *getTopLevelComponent();
}

// The call-out box expects its target area in the parent's coordinates, hence the conversion from
// screen bounds. The box owns the content and deletes itself when closed, so holder only watches
// it.
void TopBar::launchCallout (std::unique_ptr<juce::Component> content, juce::Component& pointAt,
                            juce::Component::SafePointer<juce::CallOutBox>& holder)
{
    auto& parent = calloutParent();
    const auto area = parent.getLocalArea (nullptr, pointAt.getScreenBounds());
    holder = &juce::CallOutBox::launchAsynchronously (std::move (content), area, &parent);
}

void TopBar::showLocksPopup()
{
    // A second click on the button closes the open call-out.
    if (locksCallout != nullptr)
    {
        locksCallout->dismiss();
        // dismiss closes the box later, through a message; clearing the pointer now lets the next
        // click open a new one.
        locksCallout = nullptr;
        return;
    }

    launchCallout (std::make_unique<LocksCallout> (hooks), button (lock), locksCallout);
}

void TopBar::showAnalogPopup()
{
    if (analogCallout != nullptr)
    {
        analogCallout->dismiss();
        analogCallout = nullptr;
        return;
    }

    launchCallout (std::make_unique<AnalogProfileCallout> (hooks), button (analog), analogCallout);
}

//==============================================================================
LocksCallout::LocksCallout (TopBar::Hooks h)
    : hooks (std::move (h))
{
    addAndMakeVisible (allButton);
    allButton.onClick = [this]
    {
        // The eight flags are read before any is written, so the choice rests on the state at the
        // click, and they are stored once after the last change.
        std::array<bool, 8> locks;
        for (int i = 0; i < 8; ++i)
            locks[(size_t) i] = isLocked (hooks, i);
        const auto next = TopBarMenus::lockAllToggled (locks);
        for (int i = 0; i < 8; ++i)
            call (hooks.setLocked, i, next[(size_t) i]);
        call (hooks.storeLocks);
        refresh();
    };

    for (int i = 0; i < 8; ++i)
    {
        auto* t = toggles.add (new juce::ToggleButton (TopBarMenus::lockToggleTexts()[i]));
        t->setClickingTogglesState (true);
        addAndMakeVisible (t);
        t->onClick = [this, i]
        {
            // From the flag, not from the toggle: the flag is the truth.
            call (hooks.setLocked, i, ! isLocked (hooks, i));
            call (hooks.storeLocks);
            // The click has already flipped the toggle by itself; this takes the tick back if the
            // flag did not change.
            refresh();
        };
    }

    refresh();
    // Setting the size runs resized, so the toggles have to exist by now. The rows need 16 + 28 +
    // 6 + 8 * 24 = 242 pixels of the 252.
    setSize (250, 252);
}

// Sets the toggles without a notification, so onClick does not run and the locks are not written
// again.
void LocksCallout::refresh()
{
    for (int i = 0; i < toggles.size(); ++i)
        toggles[i]->setToggleState (isLocked (hooks, i), juce::dontSendNotification);
}

void LocksCallout::resized()
{
    auto r = getLocalBounds().reduced (8);
    allButton.setBounds (r.removeFromTop (28));
    r.removeFromTop (6);
    for (auto* t : toggles)
        t->setBounds (r.removeFromTop (24));
}

AnalogProfileCallout::AnalogProfileCallout (const TopBar::Hooks& hooks)
    : profile (hooks.findParameter ? hooks.findParameter (ParameterIds::anaProfile) : nullptr)
{
    for (int i = 0; i < TopBarMenus::analogProfileNames().size(); ++i)
    {
        auto* t = toggles.add (new juce::ToggleButton (TopBarMenus::analogProfileNames()[i]));
        // The id only has to be non-zero and shared by the toggles of this call-out, which makes
        // them exclude one another.
        t->setRadioGroupId (659881);
        addAndMakeVisible (t);
        t->onClick = [this, i]
        {
            // The radio group switches the previous toggle off with a click message of its own.
            if (! toggles[i]->getToggleState())
                return;
            TopBarMenus::chooseAnalogProfile (profile, i);
            // Shows the profile the parameter now holds, which need not be the one clicked.
            refresh();
        };
    }

    refresh();
    setSize (220, 160);
}

// An index that matches no toggle leaves them all off.
void AnalogProfileCallout::refresh()
{
    const int current = TopBarMenus::analogProfileIndex (profile);
    for (int i = 0; i < toggles.size(); ++i)
        toggles[i]->setToggleState (i == current, juce::dontSendNotification);
}

void AnalogProfileCallout::resized()
{
    // The height of 160 less the margins leaves 144 pixels, room for six full rows; rows beyond
    // that would get no height.
    auto r = getLocalBounds().reduced (8);
    for (auto* t : toggles)
        t->setBounds (r.removeFromTop (24));
}
