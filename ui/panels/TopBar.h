#pragma once

#include "ui/panels/TopBarHooks.h"
#include "ui/panels/TopBarMenus.h"
#include <array>
#include <memory>

/** The strip of global controls along the top of the editor: bypass switch, undo and redo,
    previous and next preset, the scrolling preset name, preset menu, save, locks, A/B, analog
    profile and the main menu. It paints nothing: the editor's background artwork is its look. */
class TopBar : public juce::Component
{
public:
    /** The LCD-style preset name: centred when it fits, else cut at the right and scrolling
        like a ticker while the mouse is over it. */
    class PresetNameDisplay : public juce::Component,
                              public juce::Timer
    {
    public:
        PresetNameDisplay();

        void recalcFont();
        /** The name fits when it is at most 4 px narrower than the display. */
        bool nameFits() const;
        bool isScrolling() const { return isTimerRunning(); }

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void resized() override;
        void timerCallback() override;

        std::function<void (juce::Point<int>)> onClick;
        juce::String text;
        juce::String scrollText;
        juce::Font font;
        float scrollOffset = 0.0f;
        bool hovering = false;
    };

    /** One image button: the button, its picture and the picture's natural size. */
    struct ImageSlot
    {
        juce::ImageButton button;
        juce::Image image;
        juce::Point<int> size;
    };

    /** What the bar needs of the plug-in; see TopBarHooks. */
    using Hooks = TopBarHooks;

    enum ButtonIndex { undo, redo, prevPreset, nextPreset, selectPreset, savePreset, lock, ab, analog, menu, numButtons };

    /** The picture file and design x of each image button. */
    static const char* buttonFile (int index);
    static int buttonDesignX (int index);

    explicit TopBar (Hooks);
    ~TopBar() override;

    void setCurrentPresetName (const juce::String& name);
    void reloadThemeImages();
    /** The tallest natural height among the pictures the editor's layout counts (0 without). */
    int tallestButtonHeight() const noexcept;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Menus and call-outs.
    juce::PopupMenu::Options popupOptionsForTarget (juce::Component& target);
    void showPresetPopup (juce::Component* target);
    void showPresetPopupAtScreenPoint (juce::Point<int> screenPoint);
    void showGearPopup();
    void showLocksPopup();
    void showAnalogPopup();

    MenuModel presetMenuModel();
    MenuModel gearMenuModel();

    juce::ImageButton& button (ButtonIndex i) { return slots[(size_t) i].button; }
    const juce::ImageButton& button (ButtonIndex i) const { return slots[(size_t) i].button; }

    PresetNameDisplay nameDisplay;
    const Hooks hooks;
    juce::ImageButton powerButton;
    juce::Image switchOffImage, switchOnImage;
    juce::Point<int> switchImageSize;
    std::unique_ptr<juce::ButtonParameterAttachment> bypassAttachment;
    std::array<ImageSlot, numButtons> slots;
    juce::Component::SafePointer<juce::CallOutBox> locksCallout;
    juce::Component::SafePointer<juce::CallOutBox> analogCallout;
    int lastThemeGeneration = 0;
    juce::TextButton presetTextButton;
    juce::Label abLabel;
    juce::String currentPresetName;
    juce::Component popupAnchor;

private:
    /** Slot A shows until the hook says otherwise. */
    bool abIsA() const { return ! hooks.abIsA || hooks.abIsA(); }
    void applyPowerImages();
    void applyButtonImages();
    void requestAB();
    juce::Component& calloutParent();
    void launchCallout (std::unique_ptr<juce::Component> content, juce::Component& pointAt,
                        juce::Component::SafePointer<juce::CallOutBox>& holder);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopBar)
};

/** The eight parameter-group locks with "Lock/Unlock ALL", shown in a call-out. */
class LocksCallout : public juce::Component
{
public:
    explicit LocksCallout (TopBar::Hooks);
    void resized() override;
    void refresh();

    const TopBar::Hooks hooks;
    juce::TextButton allButton { "Lock/Unlock ALL" };
    juce::OwnedArray<juce::ToggleButton> toggles;
};

/** The six analog profiles as radio toggles, shown in a call-out. */
class AnalogProfileCallout : public juce::Component
{
public:
    explicit AnalogProfileCallout (const TopBar::Hooks&);
    void resized() override;
    void refresh();

    juce::RangedAudioParameter* const profile;   // "ANA_PROFILE", null without it
    juce::OwnedArray<juce::ToggleButton> toggles;
};
