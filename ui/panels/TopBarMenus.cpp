/*
 * Builds the top bar's preset and main menus as plain trees of MenuEntry values, which find() can
 * search without opening a popup and toPopupMenu() turns into a JUCE menu. Parts that a hook can
 * only add to a popup come back through fromPopupMenu() and are spliced into the tree. Ticks and
 * enabled states are read while a tree is built, whereas actions run later and hold their own
 * copies of the hooks they call. The remaining functions supply the texts and value logic for the
 * locks and the analog profile.
 */
#include "ui/panels/TopBarMenus.h"
#include "ui/ValdrisAssets.h"
#include "params/ParameterTableData.h"

using TopBarHook::call;

MenuEntry MenuEntry::item (const juce::String& text, std::function<void()> action, bool enabled, bool ticked)
{
    MenuEntry e;
    e.text = text;
    e.action = std::move (action);
    e.enabled = enabled;
    e.ticked = ticked;
    return e;
}

MenuEntry MenuEntry::separator()
{
    MenuEntry e;
    e.kind = Kind::separator;
    return e;
}

MenuEntry MenuEntry::submenu (const juce::String& text, std::vector<MenuEntry> children)
{
    MenuEntry e;
    e.kind = Kind::submenu;
    e.text = text;
    e.children = std::move (children);
    return e;
}

namespace TopBarMenus
{
// Recurses into submenus, passing on only their text, children and enabled state; a tick or action
// set on a submenu entry is dropped.
juce::PopupMenu toPopupMenu (const MenuModel& model)
{
    juce::PopupMenu menu;

    for (const auto& e : model)
    {
        switch (e.kind)
        {
            case MenuEntry::Kind::separator: menu.addSeparator(); break;
            case MenuEntry::Kind::submenu:   menu.addSubMenu (e.text, toPopupMenu (e.children), e.enabled); break;
            case MenuEntry::Kind::item:
            {
                juce::PopupMenu::Item item (e.text);
                // The action is copied, so the popup still works after the model is gone.
                item.setEnabled (e.enabled).setTicked (e.ticked).setAction (e.action);
                menu.addItem (std::move (item));
                break;
            }
        }
    }

    return menu;
}

// Keeps text, action, enabled and ticked state only. An item that relies on its ID instead of an
// action does nothing once it has passed through here.
MenuModel fromPopupMenu (const juce::PopupMenu& menu)
{
    MenuModel model;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            model.push_back (MenuEntry::separator());
        else if (item.subMenu != nullptr)
        {
            auto sub = MenuEntry::submenu (item.text, fromPopupMenu (*item.subMenu));
            sub.enabled = item.isEnabled;
            model.push_back (std::move (sub));
        }
        else
            model.push_back (MenuEntry::item (item.text, item.action, item.isEnabled, item.isTicked));
    }

    return model;
}

// Descends one level per name and takes the first match there, so { "Themes", "Dark" } finds the
// Dark item. An empty path or a missing name gives null. The result points into the model and is
// valid only while that model stays alive and unchanged.
const MenuEntry* find (const MenuModel& model, std::initializer_list<const char*> path)
{
    const MenuModel* level = &model;
    const MenuEntry* found = nullptr;

    for (auto* name : path)
    {
        if (level == nullptr)
            return nullptr;

        found = nullptr;
        for (const auto& e : *level)
            if (e.kind != MenuEntry::Kind::separator && e.text == name)
            {
                found = &e;
                break;
            }

        if (found == nullptr)
            return nullptr;

        // A plain item has no level below it, so any further name in the path ends in null.
        level = found->kind == MenuEntry::Kind::submenu ? &found->children : nullptr;
    }

    return found;
}

MenuModel buildPresetMenu (const TopBarHooks& hooks, std::function<void (const juce::String&)> showName)
{
    juce::PopupMenu tree;
    // The preset is loaded before its name is shown, and the name is the file name without its
    // extension.
    call (hooks.addPresetFolderMenu, tree, [load = hooks.loadPresetFromFile, showName] (const juce::File& file)
    {
        call (load, file);
        if (showName)
            showName (file.getFileNameWithoutExtension());
    });

    auto model = fromPopupMenu (tree);
    model.push_back (MenuEntry::separator());
    model.push_back (MenuEntry::item ("Set As Default Preset", [setDefault = hooks.setAsDefaultPreset, showName]
    {
        call (setDefault);
        if (showName)
            showName ("Default");
    }));
    model.push_back (MenuEntry::separator());
    model.push_back (MenuEntry::item ("Load Preset...", [f = hooks.loadPresetInteractive] { call (f); }));
    model.push_back (MenuEntry::item ("Save Preset As...", [f = hooks.savePresetAsInteractive] { call (f); }));
    model.push_back (MenuEntry::separator());
    model.push_back (MenuEntry::item ("Copy", [f = hooks.copyState] { call (f); }));
    // Always enabled: an empty copy slot makes it do nothing.
    model.push_back (MenuEntry::item ("Paste", [f = hooks.pasteState] { call (f); }));
    return model;
}

// The ticks are a snapshot of the settings at this moment, so a model kept after a choice shows
// the old state.
MenuModel buildGearMenu (const TopBarHooks& hooks, std::function<void()> reloadBar)
{
    const auto mapping = hooks.channelMapping ? hooks.channelMapping() : TopBarHooks::ChannelMapping();
    MenuModel model;

    // 1. DAW/Format.
    {
        MenuModel formats;
        // Clamped for the tick only: a stored 12 ticks entry 10.
        const int standard = juce::jlimit (0, 10, mapping.standard);
        // The channel-layout tables hold the display names; the menu only lists them.
        for (int i = 0; i < mapping.standardNames.size(); ++i)
            formats.push_back (MenuEntry::item (mapping.standardNames[i], [f = hooks.chooseChannelStandard, i] { call (f, i); }, true, i == standard));
        model.push_back (MenuEntry::submenu ("DAW/Format", std::move (formats)));
    }

    // 2. Channel Layout: every definition of the effective table, usable only at its channel count.
    {
        MenuModel layouts;
        layouts.push_back (MenuEntry::item ("Auto", [f = hooks.chooseLayoutOverride] { call (f, -1); }, true, mapping.layoutOverride < 0));
        layouts.push_back (MenuEntry::separator());

        // The cast comes before the subtraction, so an empty table gives -1 and the loop is
        // skipped.
        const int last = (int) mapping.layouts.size() - 1;
        // An override beyond the table ticks its last entry: 7 with five layouts becomes 4.
        const int tickIndex = juce::jmin (mapping.layoutOverride, last);
        for (int i = 0; i <= last; ++i)
        {
            const auto& choice = mapping.layouts[(size_t) i];
            const bool enabled = choice.numChannels == mapping.activeChannels;
            // An override whose channel count differs from the active one gets no tick, and Auto
            // stays unticked too.
            const bool ticked = enabled && mapping.layoutOverride >= 0 && i == tickIndex;
            layouts.push_back (MenuEntry::item (choice.name, [f = hooks.chooseLayoutOverride, i] { call (f, i); }, enabled, ticked));
        }
        model.push_back (MenuEntry::submenu ("Channel Layout", std::move (layouts)));
    }

    model.push_back (MenuEntry::separator());

    // 4. Themes: the generation moves only on a real change, the bar reloads in every case.
    {
        MenuModel themes;
        const char* names[] = { "Light", "Dark", "Orange Denim" };
        const int current = gTheme.load();
        // The position in names is also the theme number passed on, so the two orders must agree.
        for (int t = 0; t < 3; ++t)
            themes.push_back (MenuEntry::item (names[t], [t, reloadBar]
            {
                ValdrisAssets::chooseTheme (t);
                if (reloadBar)
                    reloadBar();
            }, true, current == t));
        model.push_back (MenuEntry::submenu ("Themes", std::move (themes)));
    }

    model.push_back (MenuEntry::separator());

    // 6. Warp-Safe Crossfade.
    {
        // Without the hook this is 0, which ticks neither entry.
        const int ms = hooks.warpSafeCrossfadeMs ? hooks.warpSafeCrossfadeMs() : 0;
        MenuModel fades;
        fades.push_back (MenuEntry::item ("50ms Crossfade", [f = hooks.setWarpSafeCrossfadeMs] { call (f, 50); }, true, ms == 50));
        fades.push_back (MenuEntry::item ("20ms Crossfade", [f = hooks.setWarpSafeCrossfadeMs] { call (f, 20); }, true, ms == 20));
        model.push_back (MenuEntry::submenu ("Warp-Safe Crossfade", std::move (fades)));
    }

    model.push_back (MenuEntry::separator());

    // 8 to 11: GUI size, manual, web page and support mail, straight after one another.
    juce::PopupMenu settings;
    call (hooks.addSettingsEntries, settings);
    for (auto& e : fromPopupMenu (settings))
        model.push_back (std::move (e));

    return model;
}

// One unlocked group is enough to lock all eight; only when all are locked does the result unlock
// them.
std::array<bool, 8> lockAllToggled (const std::array<bool, 8>& locks)
{
    bool anyOff = false;
    for (bool b : locks)
        anyOff = anyOff || ! b;

    std::array<bool, 8> result;
    result.fill (anyOff);
    return result;
}

const juce::StringArray& lockToggleTexts()
{
    static const juce::StringArray texts { "Gain", "Wet/Dry Mix & Crossfeed", "Delay Time", "Fade/Swell",
                                           "Pendulum Delay", "Delay Matrix", "Dynamics/EQ/Filter", "FX" };
    return texts;
}

const juce::StringArray& analogProfileNames()
{
    // Split once, on the first call; later calls return the same list.
    static const auto names = juce::StringArray::fromTokens (ParameterTableData::analogProfileChoices, "|", "");
    return names;
}

int analogProfileIndex (const juce::RangedAudioParameter* profile)
{
    // The parameter holds a 0 to 1 value, which is converted back to an index: with six choices,
    // 0.4 gives 2.
    if (profile != nullptr)
        return juce::jlimit (0, ParameterTableData::analogProfileCount - 1, (int) profile->convertFrom0to1 (profile->getValue()));
    return 0;
}

// Does nothing for null or for a parameter that is not a choice.
void chooseAnalogProfile (juce::RangedAudioParameter* profile, int index)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (profile);
    if (choice == nullptr)
        return;

    const int n = choice->choices.size();
    const int i = juce::jlimit (0, juce::jmax (0, n - 1), index);
    // With six choices, index 2 becomes 2 / 5 = 0.4. Fewer than two choices would divide by zero
    // or less, hence the fixed 0.
    const float normalised = n < 2 ? 0.0f : (float) i / (float) (n - 1);

    // The begin and end calls must stay paired around the write, so that the host sees one
    // complete edit.
    choice->beginChangeGesture();
    choice->setValueNotifyingHost (normalised);
    choice->endChangeGesture();
}
} // namespace TopBarMenus
