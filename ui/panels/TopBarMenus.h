#pragma once

#include "ui/panels/TopBarHooks.h"
#include <array>
#include <functional>
#include <vector>

/** A pop-up menu as data: what each entry says, whether it is enabled or ticked, what it does and
    what it opens. The top bar builds its menus as models and shows them with `toPopupMenu`, so
    the models can be checked without a display. */
struct MenuEntry
{
    enum class Kind { item, separator, submenu };

    Kind kind = Kind::item;
    juce::String text;
    bool enabled = true;
    bool ticked = false;
    std::function<void()> action;
    std::vector<MenuEntry> children;

    static MenuEntry item (const juce::String& text, std::function<void()> action, bool enabled = true, bool ticked = false);
    static MenuEntry separator();
    static MenuEntry submenu (const juce::String& text, std::vector<MenuEntry> children);
};

using MenuModel = std::vector<MenuEntry>;

namespace TopBarMenus
{
/** The JUCE menu showing a model; each item runs its entry's action. */
juce::PopupMenu toPopupMenu (const MenuModel&);

/** The model of a menu that other code filled in (the preset tree, the settings entries). */
MenuModel fromPopupMenu (const juce::PopupMenu&);

/** The entry with this text at the top level, or inside the submenu path; nullptr if absent. */
const MenuEntry* find (const MenuModel&, std::initializer_list<const char*> path);

/** The preset menu: preset tree, default, load, save, copy and paste. `showName` puts a name on
    the display. */
MenuModel buildPresetMenu (const TopBarHooks&, std::function<void (const juce::String&)> showName);

/** The main menu behind the menu button, from the values of this moment. `reloadBar` runs after
    every theme choice. */
MenuModel buildGearMenu (const TopBarHooks&, std::function<void()> reloadBar);

/** "Lock/Unlock ALL": all on when any is off, else all off. */
std::array<bool, 8> lockAllToggled (const std::array<bool, 8>& locks);

/** The lock-toggle texts, in group order. */
const juce::StringArray& lockToggleTexts();

/** The analog-profile names, in the order of the "ANA_PROFILE" choices. */
const juce::StringArray& analogProfileNames();

/** The profile shown for the "ANA_PROFILE" parameter's value (truncated, 0..5); 0 without it. */
int analogProfileIndex (const juce::RangedAudioParameter* profile);

/** Writes profile i as one host gesture (i / (n - 1) of an n-choice parameter). */
void chooseAnalogProfile (juce::RangedAudioParameter* profile, int index);
} // namespace TopBarMenus
