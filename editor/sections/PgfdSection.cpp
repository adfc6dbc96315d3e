/*
 * Lets the user put output channels into groups through a cloud of 16 speaker LEDs, and pick the
 * number of active groups, a preset mode, a glide and a retrace switch. The section listens to the
 * mouse on the LEDs and the preset button: a short click steps to the next value, and a long press
 * opens a palette whose entry is chosen on release. Writes go to the parameters, and the LEDs,
 * tooltips and label are then worked out from the parameters again. The tick methods compare with
 * the state last shown, so that changes from elsewhere appear too. wire has to run before the
 * mouse does anything.
 */
#include "editor/sections/PgfdSection.h"
#include "editor/sections/SectionKit.h"
#include "ui/ValdrisAssets.h"
#include "editor/ValueTexts.h"
#include "params/ParameterIds.h"

PgfdSection::PgfdSection (EditorServices& svc) : services (svc)
{
}

// listenedTo holds plain pointers, so the components given to listenTo must still exist when this
// runs. Without the removal they would go on calling a section that is gone.
PgfdSection::~PgfdSection()
{
    for (auto* c : listenedTo)
        c->removeMouseListener (this);
}

void PgfdSection::listenTo (juce::Component& c)
{
    // The false argument asks for events of the component itself and not of its children. The
    // pointer is remembered so that the destructor can undo the registration.
    c.addMouseListener (this, false);
    listenedTo.push_back (&c);
}

//==============================================================================
int PgfdSection::activeGroupCount() const
{
    // A missing parameter gives 0, and with fewer than 2 active groups ledImageSlot shows a
    // channel as not assigned whatever group it has stored.
    if (! services.hasParameter (ParameterIds::pgfdGateCount))
        return 0;
    return activeGroupsForIndex ((int) std::lround (services.rawValue (ParameterIds::pgfdGateCount)));
}

// Returns 0 for a channel without a group and otherwise 1 to 16. The raw value is a float, so it
// is rounded before the clamp and not cut off.
int PgfdSection::groupOfChannel (int channel) const
{
    const auto id = ParameterIds::pgfdChGroup (channel);
    if (! services.hasParameter (id))
        return 0;
    return juce::jlimit (0, 16, (int) std::lround (services.rawValue (id)));
}

// A group gets its own picture only while at least two groups are active and it is one of them.
// With 4 active, group 3 takes entry 2 of kGroupImageSlots, while group 5 shows as not assigned
// although the parameter still holds 5. A negative channel means that the LED has no output to
// stand for.
int PgfdSection::ledImageSlot (int channel, int group, int activeGroups) noexcept
{
    if (channel < 0)
        return kUnavailableSlot;
    if (activeGroups >= 2 && group >= 1 && group <= activeGroups)
        return editorkit::at (kGroupImageSlots, group - 1);
    return kNotAssignedSlot;
}

int PgfdSection::resolveCloudChannel (int button) const
{
    // Each button offers the labels its speaker may carry, together with a channel number equal to
    // its own; the centre-surround lookup passes -1 instead. The case numbers must stay in the
    // order of the buttons, of kCloudKeys and of the ids in layout.
    switch (button)
    {
        case 0:  return services.resolveCloudChannel ({ "L" }, 0);
        case 1:  return services.resolveCloudChannel ({ "R" }, 1);
        case 2:  return services.resolveCloudChannel ({ "C" }, 2);
        case 3:
        {
            // Without an LFE the LED stands for a centre-surround channel.
            const int lfe = services.lfeOutputChannel();
            return lfe >= 0 ? lfe : services.resolveCloudChannel ({ "S", "CS" }, -1);
        }
        case 4:  return services.resolveCloudChannel ({ "LS", "LSS" }, 4);
        case 5:  return services.resolveCloudChannel ({ "RS", "RSS" }, 5);
        case 6:  return services.resolveCloudChannel ({ "LRS", "LSR" }, 6);
        case 7:  return services.resolveCloudChannel ({ "RRS", "RSR" }, 7);
        case 8:  return services.resolveCloudChannel ({ "LW", "WL" }, 8);
        case 9:  return services.resolveCloudChannel ({ "RW", "WR" }, 9);
        case 10: return services.resolveCloudChannel ({ "LTF", "TFL" }, 10);
        case 11: return services.resolveCloudChannel ({ "RTF", "TFR" }, 11);
        case 12: return services.resolveCloudChannel ({ "LTM", "TML", "TSL", "SC" }, 12);
        case 13: return services.resolveCloudChannel ({ "RTM", "TMR", "TSR" }, 13);
        case 14: return services.resolveCloudChannel ({ "LTR", "TRL" }, 14);
        case 15: return services.resolveCloudChannel ({ "RTR", "TRR" }, 15);
        // The -1 that cloudButtonIndex gives for a foreign component ends here, so callers can
        // chain the two without a check in between.
        default: return -1;
    }
}

int PgfdSection::cloudButtonIndex (const juce::Component* c) const
{
    // Buttons are told apart by address. The preset button shares the same mouse listener and
    // yields -1 here.
    for (int i = 0; i < kCloudButtons; ++i)
        if (c == &editorkit::at (pgfdCloudButtons, i))
            return i;
    return -1;
}

int PgfdSection::resolvePgfdCloudChannelForButton (const juce::Component* c) const
{
    return resolveCloudChannel (cloudButtonIndex (c));
}

juce::String PgfdSection::getPgfdCloudHoverOverlayIdForButton (const juce::Component* c) const
{
    const int i = cloudButtonIndex (c);
    // The empty string tells the hover handlers that the component is not an LED of the cloud.
    return i < 0 ? juce::String() : juce::String (editorkit::at (kCloudKeys, i));
}

juce::String PgfdSection::getPgfdCloudHoverTextForChannel (int ch) const
{
    // Covers both the -1 of an unresolved LED and a channel past the 16 that have a group
    // parameter.
    if (! juce::isPositiveAndBelow (ch, 16))
        return "Channel unavailable";
    auto name = channelNameFor ? channelNameFor (ch).trim() : juce::String();
    if (name.isEmpty())
        name = "Ch" + juce::String (ch + 1);
    const int g = groupOfChannel (ch);
    const int a = activeGroupCount();
    // Uses the same limits as ledImageSlot, so text and picture agree. Channel index 2 named C, in
    // group 5 with 4 groups active, reads "Ch.3: C; Grp 5 (inactive)".
    const bool inactive = g != 0 && (a < 2 || g > a);
    return "Ch." + juce::String (ch + 1) + ": " + name + "; Grp " + (g == 0 ? juce::String ("NA") : juce::String (g))
           + (inactive ? " (inactive)" : "");
}

bool PgfdSection::cloudInputsChanged (const EditorServices::ChannelLabels& labels)
{
    // The parameter pointers are looked up once and kept, which spares 16 lookups by ID on each
    // later call. A missing parameter stays null and is passed over below.
    if (! groupValuesFound)
    {
        for (int ch = 0; ch < 16; ++ch)
            editorkit::at (groupValues, ch) = services.rawValuePointer (ParameterIds::pgfdChGroup (ch));
        groupValuesFound = true;
    }
    CloudInputs now;
    now.channels = services.outputChannelCount();
    now.lfe = services.lfeOutputChannel();
    now.activeGroups = activeGroupCount();
    // Relaxed order is enough, since each group value stands alone and no other data is published
    // through it.
    for (int ch = 0; ch < 16; ++ch)
        if (auto* v = editorkit::at (groupValues, ch))
            editorkit::at (now.groups, ch) = v->load (std::memory_order_relaxed);
    // Pictures are compared by their pixel data object and not pixel by pixel, which is cheap and
    // still notices a picture replaced by reloadTheme.
    for (size_t k = 0; k < pgfdGroupLedImages.size(); ++k)
        now.pictures[k] = pgfdGroupLedImages[k].getPixelData();
    if (cloudInputsShown.has_value() && *cloudInputsShown == now && cloudLabelsShown == labels.generation)
        return false;
    // A true result also stores the new state, so asking twice in a row gives true and then false.
    // The caller that gets true must therefore do the redraw, or the change is lost.
    cloudInputsShown = now;
    cloudLabelsShown = labels.generation;
    return true;
}

void PgfdSection::refreshPgfdCloudAssignmentLeds()
{
    refreshPgfdCloudAssignmentLeds (services.channelLabels());
}

void PgfdSection::refreshPgfdCloudAssignmentLeds (const EditorServices::ChannelLabels& labels)
{
    // Working the LEDs out costs most of an idle tick; their inputs rarely change.
    if (! cloudInputsChanged (labels))
    {
        // Press and palette state are not among the compared inputs, so the read-outs are brought
        // up to date even when no LED changes.
        for (auto& led : pgfdCloudButtons)
            refreshPgfdCloudHoverOverlay (led);
        return;
    }

    const int a = activeGroupCount();
    const auto& notAssigned = pgfdGroupLedImages[(size_t) kNotAssignedSlot];
    for (int i = 0; i < kCloudButtons; ++i)
    {
        auto& led = editorkit::at (pgfdCloudButtons, i);
        const int ch = resolveCloudChannel (i);
        // A channel of -1 skips the group lookup and leads to the unavailable picture.
        const auto& wanted = editorkit::at (pgfdGroupLedImages, ledImageSlot (ch, ch >= 0 ? groupOfChannel (ch) : 0, a));
        // A group picture that failed to load is replaced by the one for not assigned, so the LED
        // does not go blank.
        const auto& image = wanted.isValid() ? wanted : notAssigned;
        // Image and tooltip are set only when they differ, which avoids needless repaints when a
        // single channel has changed.
        if (led.getNormalImage() != image)
            editorkit::setSingleImage (led, image);
        auto tip = ch < 0 ? juce::String ("Channel unavailable") : getPgfdCloudHoverTextForChannel (ch);
        if (i == kLfeButton)
            tip << "; Shift-click: Clear All";
        if (led.getTooltip() != tip)
            led.setTooltip (tip);
        refreshPgfdCloudHoverOverlay (led);
    }
}

void PgfdSection::refreshPgfdCloudHoverOverlay (juce::ImageButton& led)
{
    auto* manager = readouts();
    const int i = cloudButtonIndex (&led);
    if (manager == nullptr || i < 0)
        return;
    const char* key = editorkit::at (kCloudKeys, i);
    // During a press or with the palette open the read-out would be in the way, so this LED's own
    // one is hidden. One that is being typed into, or that belongs to another control, is left
    // alone.
    if (pgfdCloudPressActive || pgfdCloudPaletteShown)
    {
        if (! manager->editing && manager->currentKey == key)
            manager->hide();
        return;
    }
    manager->refreshIfActive (key);
}

void PgfdSection::registerPgfdCloudHoverOverlays (HoverOverlayManager& manager)
{
    for (int i = 0; i < kCloudButtons; ++i)
    {
        auto* led = &editorkit::at (pgfdCloudButtons, i);
        HoverOverlayManager::Control c;
        c.component = led;
        c.colour = juce::Colours::white;
        // These read-outs are text without a value: getter and parser give 0, the setter does
        // nothing, and the formatter ignores its argument. The formatter resolves the channel on
        // each call, so a changed output layout shows without registering again.
        c.getter = [] { return 0.0f; };
        c.setter = [] (float) {};
        c.formatter = [this, led] (float) { return getPgfdCloudHoverTextForChannel (resolvePgfdCloudChannelForButton (led)); };
        c.parser = [] (const juce::String&) { return 0.0f; };
        c.minWidth = 190;
        c.yOffset = 0;
        manager.registerControl (editorkit::at (kCloudKeys, i), std::move (c));
    }
}

void PgfdSection::assignPgfdPresetMode (int mode)
{
    auto* p = services.choiceParameter (ParameterIds::fbGateMode);
    if (p == nullptr || p->choices.isEmpty())
        return;
    const int n = p->choices.size();
    // Choices are spread evenly over 0 to 1, so with 4 modes mode 2 becomes 2 / 3. A single choice
    // is handled apart because n - 1 would divide by zero.
    services.setNormalisedInGesture (ParameterIds::fbGateMode, n == 1 ? 0.0f : (float) juce::jlimit (0, n - 1, mode) / (float) (n - 1));
    // The label shows either the preset name or the group count, so a new mode changes it as well.
    updatePgfdGateCountDisplay();
    refreshPgfdCloudAssignmentLeds();
}

void PgfdSection::writeGroup (int channel, int group)
{
    const auto id = ParameterIds::pgfdChGroup (channel);
    // The group number is clamped and then converted by the parameter's own range. Each call is
    // one complete gesture, and a channel without a parameter is skipped.
    if (auto* p = services.parameter (id))
        services.setNormalisedInGesture (id, p->convertTo0to1 ((float) juce::jlimit (0, 16, group)));
}

void PgfdSection::resetPgfdCloudAssignments()
{
    // Writes 0, no group, to each channel as a gesture of its own. The LEDs are worked out once
    // after the loop instead of 16 times.
    for (int ch = 0; ch < 16; ++ch)
        writeGroup (ch, 0);
    refreshPgfdCloudAssignmentLeds();
}

//==============================================================================
void PgfdSection::wire (KnobBindings::ReadoutAccess access)
{
    // Stored before the rest, because the hover set-up below and the mouse handlers reach the
    // read-out manager through it.
    readouts = access;

    if (auto* glide = services.floatParameter (ParameterIds::pgfdGlide))
    {
        KnobBindings::bindFloatGestures (pgfdGlideKnob, *glide);
        KnobBindings::turnTo (pgfdGlideKnob, KnobBindings::normalisedOf (*glide));
    }
    KnobBindings::showReadoutOnHover (pgfdGlideKnob, readouts, "PGFD_GLIDE");
    auto* svc = &services;
    // A typed glide lands inside its own gesture.
    pgfdGlideKnob.onDoubleClick = [access, svc]
    {
        KnobBindings::openTypeIn (access(), "PGFD_GLIDE", [svc] { svc->beginGesture (ParameterIds::pgfdGlide); }, [svc] { svc->endGesture (ParameterIds::pgfdGlide); });
    };

    if (auto* count = services.choiceParameter (ParameterIds::pgfdGateCount))
    {
        // Kept at 1 or more, so the last index m - 1 cannot become negative for an empty choice
        // list.
        const int m = juce::jmax (1, count->choices.size());
        pgfdGateCountKnob.onDragStart = [count] { count->beginChangeGesture(); };
        pgfdGateCountKnob.onDragEnd = [count] { count->endChangeGesture(); };
        // Only detents show; a value goes out only when the detent under the mouse changes.
        pgfdGateCountKnob.onAngleChanged = [this, count, m] (double, float proportion)
        {
            const int last = m - 1;
            // Rounds the knob's position to the nearest choice. With 16 choices last is 15, so 0.5
            // gives 7.5, rounded to 8, and the knob snaps to 8 / 15 or about 0.533. With one
            // choice q stays 0 and nothing is divided by zero.
            const int i = juce::jlimit (0, juce::jmax (0, last), (int) std::lround (ValueTexts::clamp01 (proportion) * (float) last));
            const float q = m >= 2 ? (float) i / (float) last : 0.0f;
            KnobBindings::turnTo (pgfdGateCountKnob, q);
            // The knob has been snapped back by now, so movement inside one detent leaves it still
            // and sends nothing to the host.
            if (i == pgfdGateCountIndexShown)
                return;
            pgfdGateCountIndexShown = i;
            count->setValueNotifyingHost (q);
            updatePgfdGateCountDisplay();
            refreshPgfdCloudAssignmentLeds();
        };
        // Starts from the parameter's index, so a first small movement within the current detent
        // does not count as a change.
        pgfdGateCountIndexShown = count->getIndex();
        KnobBindings::turnTo (pgfdGateCountKnob, m >= 2 ? (float) pgfdGateCountIndexShown / (float) (m - 1) : 0.0f);
        pgfdGateCountKnob.onClick = [this]
        {
            if (juce::ModifierKeys::currentModifiers.isShiftDown())
                resetPgfdCloudAssignments();
        };
    }

    pgfdRetraceButton.onClick = [this]
    {
        // Only the parameter is toggled here. The LED follows in tickRetraceLed, which sees that
        // the value no longer matches the picture.
        if (auto* p = services.parameter (ParameterIds::pgfdRetraceCycle))
            services.setNormalisedInGesture (ParameterIds::pgfdRetraceCycle, p->getValue() > 0.5f ? 0.0f : 1.0f);
    };

    for (auto& led : pgfdCloudButtons)
        listenTo (led);
    listenTo (pgfdPresetButton);
}

void PgfdSection::registerReadouts (HoverOverlayManager& manager)
{
    registerPgfdCloudHoverOverlays (manager);
    // The key has to be the one wire uses for hover and double-click. Without the parameter there
    // is no value to read, so nothing is registered.
    if (auto* glide = services.floatParameter (ParameterIds::pgfdGlide))
        manager.registerControl ("PGFD_GLIDE", KnobBindings::floatReadout (pgfdGlideKnob, juce::Colours::cyan, *glide,
                                                                             ValueTexts::knobPercentText, ValueTexts::parseKnobPercent));
}

void PgfdSection::positionKnobs()
{
    if (auto* glide = services.floatParameter (ParameterIds::pgfdGlide))
        if (! pgfdGlideKnob.isMouseButtonDown())
            KnobBindings::follow (pgfdGlideKnob, KnobBindings::normalisedOf (*glide));
    if (auto* count = services.choiceParameter (ParameterIds::pgfdGateCount))
    {
        const int last = juce::jmax (0, count->choices.size() - 1);
        const int i = juce::jlimit (0, last, count->getIndex());
        // A held knob is not moved, since it would be pulled away from the mouse. The index below
        // is updated even then, so the drag handler compares with the parameter's real choice.
        if (! pgfdGateCountKnob.isMouseButtonDown())
            KnobBindings::follow (pgfdGateCountKnob, last > 0 ? (float) i / (float) last : 0.0f);
        pgfdGateCountIndexShown = i;
    }
}

//==============================================================================
void PgfdSection::closeCloudPalette()
{
    if (pgfdCloudPalette != nullptr)
    {
        // The highlight is cleared along with the palette, so it does not open next time with an
        // old entry lit. The flag falls even if no palette was created.
        pgfdCloudPalette->setHoveredGroup (-1);
        pgfdCloudPalette->setVisible (false);
    }
    pgfdCloudPaletteShown = false;
}

void PgfdSection::closePresetPalette()
{
    if (pgfdPresetPalette != nullptr)
    {
        pgfdPresetPalette->setHoveredMode (-1);
        pgfdPresetPalette->setVisible (false);
    }
    pgfdPresetPaletteShown = false;
}

void PgfdSection::hideReadout (const juce::String& key, bool whateverItShows)
{
    auto* manager = readouts();
    // A read-out being typed into is never hidden from here, so a press elsewhere does not throw
    // away the entry. whateverItShows drops the test of the key, not this one.
    if (manager != nullptr && ! manager->editing && (whateverItShows || manager->currentKey == key))
        manager->hide();
}

void PgfdSection::mouseEnter (const juce::MouseEvent& e)
{
    auto* manager = readouts();
    // No hover text in help mode or while a press or the cloud palette is active, since it would
    // cover what the user is aiming at.
    if ((helpModeActive && helpModeActive()) || manager == nullptr || pgfdCloudPressActive || pgfdCloudPaletteShown)
        return;
    const auto key = getPgfdCloudHoverOverlayIdForButton (e.eventComponent);
    if (key.isEmpty() || manager->editing)
        return;
    const auto it = manager->controls.find (key);
    if (it == manager->controls.end() || it->second.component == nullptr)
        return;
    // The read-out is placed by the LED's screen rectangle, moved down by the control's own
    // yOffset.
    manager->onHoverAt (key, it->second.component->getScreenBounds().translated (0, it->second.yOffset));
}

void PgfdSection::mouseExit (const juce::MouseEvent& e)
{
    const auto key = getPgfdCloudHoverOverlayIdForButton (e.eventComponent);
    // An exit with a mouse button down is part of a press, and mouseDown has already dealt with
    // the read-out.
    if (readouts() != nullptr && key.isNotEmpty() && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        hideReadout (key);
}

void PgfdSection::mouseDown (const juce::MouseEvent& e)
{
    auto* c = e.eventComponent;
    // The delayed calls below can come after the section has been destroyed; the weak reference is
    // then null and they do nothing.
    juce::WeakReference<PgfdSection> self (this);

    if (c == &pgfdPresetButton)
    {
        hideReadout ({}, true);
        closeCloudPalette();
        closePresetPalette();
        pgfdPresetPressActive = true;
        pgfdPresetPaletteShown = false;
        pgfdPresetPressScreenPosition = e.getScreenPosition();
        // The number ties the timer to this press. If press 7 is released and press 8 follows
        // within the delay, the timer of 7 finds 8 and returns, so a quick second click does not
        // open the palette early.
        const int t = ++pgfdPresetPressToken;
        juce::Timer::callAfterDelay (kLongPressMs, [self, t] { if (self != nullptr) self->presetLongPress (t); });
        return;
    }

    const int button = cloudButtonIndex (c);
    // Tested before the channel is resolved, so clearing works even when the LED has no channel.
    // It returns without starting a press, so the mouseUp that follows does not step a group.
    if (button == kLfeButton && e.mods.isShiftDown())
    {
        hideReadout ("PGFD_CLOUD_LFE");
        closeCloudPalette();
        closePresetPalette();
        resetPgfdCloudAssignments();
        return;
    }

    const int ch = resolveCloudChannel (button);
    // An LED without a channel starts no press, and neither drag nor release then has any effect.
    if (button < 0 || ch < 0)
        return;
    hideReadout (editorkit::at (kCloudKeys, button));
    closeCloudPalette();
    closePresetPalette();
    pgfdCloudPressActive = true;
    pgfdCloudPaletteShown = false;
    // The channel is fixed at the press, so the release writes to that same channel even if the
    // output layout changes in between.
    pgfdCloudPressChannel = ch;
    pgfdCloudPressScreenPosition = e.getScreenPosition();
    const int t = ++pgfdCloudPressToken;
    juce::Timer::callAfterDelay (kLongPressMs, [self, t] { if (self != nullptr) self->cloudLongPress (t); });
}

void PgfdSection::cloudLongPress (int token)
{
    auto* palette = pgfdCloudPalette.get();
    // The press may have ended, or a newer one begun, while the timer ran; either way the palette
    // must stay closed.
    if (! pgfdCloudPressActive || pgfdCloudPressToken != token || pgfdCloudPressChannel < 0 || palette == nullptr)
        return;
    hideReadout ({}, true);
    const int i = (int) std::lround (services.rawValue (ParameterIds::pgfdGateCount));
    // Index 3 offers 4 groups, and anything from 15 up gives 16. With the count at index 0 or the
    // parameter missing, 16 are offered too, so channels can be assigned before any groups are
    // active.
    palette->activeGroupCount = (! services.hasParameter (ParameterIds::pgfdGateCount) || i <= 0) ? 16 : juce::jmin (i, 15) + 1;
    palette->repaint();
    palette->setHoveredGroup (-1);

    // The palette may overhang the window edge; it is never pushed back inside.
    if (auto* parent = palette->getParentComponent())
    {
        // A null source means screen coordinates, which is how the press position was stored.
        const auto p = parent->getLocalPoint (nullptr, pgfdCloudPressScreenPosition);
        const int w = parent->getWidth(), h = parent->getHeight();
        // Opens 12 pixels to the right of the press if the palette's width fits there, and
        // otherwise starts 200 to the left of it.
        const int x = p.x + PgfdPalettes::kCloudWidth <= w ? p.x + 12 : p.x - 200;
        // The top edge sits 38 above the press and never lower than 38 above the parent's bottom.
        // In a parent 600 high, a press at 100 gives 62 and one at 700 gives 562; a press above
        // the parent counts as 0 and gives -38.
        const int y = juce::jmin (h - 38, juce::jmax (p.y, 0) - 38);
        palette->setBounds (x, y, PgfdPalettes::kCloudWidth, PgfdPalettes::kCloudHeight);
    }
    palette->setVisible (true);
    palette->toFront (false);
    // From here on mouseDrag and mouseUp act on the palette instead of treating the press as a
    // short click.
    pgfdCloudPaletteShown = true;
}

void PgfdSection::presetLongPress (int token)
{
    auto* palette = pgfdPresetPalette.get();
    if (! pgfdPresetPressActive || pgfdPresetPressToken != token || palette == nullptr)
        return;
    palette->setHoveredMode (-1);
    if (auto* parent = palette->getParentComponent())
    {
        const auto p = parent->getLocalPoint (nullptr, pgfdPresetPressScreenPosition);
        const int w = parent->getWidth(), h = parent->getHeight();
        // Same placement as the cloud palette with other offsets: a press at 300 opens at 312 if
        // the width fits, else at 152.
        const int x = p.x + PgfdPalettes::kPresetWidth <= w ? p.x + 12 : p.x - 148;
        const int y = juce::jmin (h - 21, juce::jmax (p.y, 0) - 21);
        palette->setBounds (x, y, PgfdPalettes::kPresetWidth, PgfdPalettes::kPresetHeight);
    }
    palette->setVisible (true);
    palette->toFront (false);
    pgfdPresetPaletteShown = true;
}

namespace
{
juce::Point<int> localTo (juce::Component& palette, const juce::MouseEvent& e)
{
    // Drag and release events belong to the button where the press began, so their own coordinates
    // are relative to that button. Going through the screen position gives the point inside the
    // palette.
    return palette.getLocalPoint (nullptr, e.getScreenPosition());
}
} // namespace

void PgfdSection::mouseDrag (const juce::MouseEvent& e)
{
    // Nothing happens until a long press has opened a palette, so small movements during a short
    // click are harmless to it.
    if (pgfdPresetPressActive && pgfdPresetPaletteShown && pgfdPresetPalette != nullptr)
    {
        const auto p = localTo (*pgfdPresetPalette, e);
        pgfdPresetPalette->setHoveredMode (PgfdPalettes::presetAt (p.x, p.y));
        return;
    }
    if (pgfdCloudPressActive && pgfdCloudPaletteShown && pgfdCloudPalette != nullptr)
    {
        const auto p = localTo (*pgfdCloudPalette, e);
        pgfdCloudPalette->setHoveredGroup (PgfdPalettes::groupAt (p.x, p.y, pgfdCloudPalette->activeGroupCount));
    }
}

void PgfdSection::mouseUp (const juce::MouseEvent& e)
{
    if (pgfdPresetPressActive)
    {
        if (pgfdPresetPaletteShown && pgfdPresetPalette != nullptr)
        {
            // The entry under the mouse is worked out before the palette closes. A release outside
            // the entries gives a negative mode and changes nothing.
            const auto p = localTo (*pgfdPresetPalette, e);
            const int m = PgfdPalettes::presetAt (p.x, p.y);
            closePresetPalette();
            if (m >= 0)
                assignPgfdPresetMode (m);
        }
        else if (auto* mode = services.choiceParameter (ParameterIds::fbGateMode); mode != nullptr && mode->choices.size() > 0)
        {
            // A short click steps to the next mode and wraps round: with 4 modes, 3 is followed by
            // 0. An empty choice list is excluded above, as the remainder would divide by zero.
            assignPgfdPresetMode ((mode->getIndex() + 1) % mode->choices.size());
        }
        pgfdPresetPressActive = false;
        // A preset press is finished here and must not run on into the cloud part below.
        return;
    }

    if (! pgfdCloudPressActive)
        return;
    const int ch = pgfdCloudPressChannel;
    if (pgfdCloudPaletteShown && pgfdCloudPalette != nullptr)
    {
        const auto p = localTo (*pgfdCloudPalette, e);
        const int g = PgfdPalettes::groupAt (p.x, p.y, pgfdCloudPalette->activeGroupCount);
        closeCloudPalette();
        // Group 0 is a valid pick and takes the channel out of its group; a negative result means
        // that no entry was hit.
        if (g >= 0 && ch >= 0)
        {
            writeGroup (juce::jmin (ch, 15), juce::jmin (g, 16));
            refreshPgfdCloudAssignmentLeds();
        }
    }
    else if (ch >= 0)
    {
        const int a = activeGroupCount();
        // A short click walks through the active groups and then back to none. With 4 active it
        // goes 0, 1, 2, 3, 4, 0, and a stored group 9 goes straight to 0. With fewer than two
        // active it walks through 16.
        const int limit = a >= 2 ? a : 16;
        const int cur = groupOfChannel (ch);
        writeGroup (ch, cur < limit ? cur + 1 : 0);
        refreshPgfdCloudAssignmentLeds();
    }
    // The press ends after the write, so the refresh above still counts it as active and keeps the
    // hover text away.
    pgfdCloudPressChannel = -1;
    pgfdCloudPressActive = false;
}

const char* PgfdSection::presetTooltip (int mode) noexcept
{
    switch (mode)
    {
        case 1:  return "PGFD Preset: LR";
        case 2:  return "PGFD Preset: FB";
        case 3:  return "PGFD Preset: DU";
        default: return "PGFD Custom / LED Cloud";
    }
}

void PgfdSection::updatePgfdRetraceCycleButton()
{
    const int theme = gTheme.load();
    pgfdRetraceLedImages[0] = ValdrisAssets::get (theme == 1 ? "1_LED_Off_Purple.png" : theme == 2 ? "1_LED_Off_Gold.png" : "1_LED_Off_Cyan.png");
    pgfdRetraceLedImages[1] = ValdrisAssets::get (theme == 1 ? "2_LED_On_Purple.png" : theme == 2 ? "2_LED_On_Gold.png" : "2_LED_On_Cyan.png");
    // Records what is drawn, which tickRetraceLed compares with the parameter. Without it the
    // pictures would be fetched again on each tick.
    pgfdRetraceShown = services.rawValue (ParameterIds::pgfdRetraceCycle) > 0.5f;
    editorkit::setSingleImageIfValid (pgfdRetraceButton, pgfdRetraceLedImages[pgfdRetraceShown ? 1 : 0]);
    pgfdRetraceButton.setTooltip (pgfdRetraceShown ? "PGFD Retrace Cycle: On" : "PGFD Retrace Cycle: Off");
    pgfdRetraceButton.repaint();
}

void PgfdSection::updatePgfdGateCountDisplay()
{
    juce::String text;
    // A preset mode hides the group count and shows its short name; the count appears only in the
    // custom mode.
    switch (services.choiceIndex (ParameterIds::fbGateMode, 0))
    {
        case 1:  text = "LR"; break;
        case 2:  text = "FB"; break;
        case 3:  text = "DU"; break;
        default:
            // Pendulum off (index 0) leaves the display blank.
            if (auto* c = services.choiceParameter (ParameterIds::pgfdGateCount))
                if (const int i = c->getIndex(); i > 0)
                    text = c->choices[juce::jmin (i, c->choices.size() - 1)];
            break;
    }
    // The text is set only when it differs, and without notifying listeners, because the label
    // merely mirrors the parameters.
    if (pgfdGateCountLabel.getText() != text)
        pgfdGateCountLabel.setText (text, juce::dontSendNotification);
}

void PgfdSection::tickRetraceLed()
{
    if ((services.rawValue (ParameterIds::pgfdRetraceCycle) > 0.5f) != pgfdRetraceShown)
        updatePgfdRetraceCycleButton();
}

void PgfdSection::showPresetMode (int mode)
{
    // Kept so that tickPresetButton can leave an unchanged button alone. reloadTheme calls this
    // method directly, since its pictures are new even when the mode is the same.
    pgfdPresetModeShown = mode;
    pgfdPresetButton.setTooltip (presetTooltip (mode));
    editorkit::setSingleImage (pgfdPresetButton, editorkit::at (pgfdPresetImages, juce::jlimit (0, 3, mode)));
    pgfdPresetButton.repaint();
}

void PgfdSection::tickPresetButton()
{
    const int mode = juce::jlimit (0, 3, services.choiceIndex (ParameterIds::fbGateMode, 0));
    if (mode != pgfdPresetModeShown)
        showPresetMode (mode);
}

//==============================================================================
void PgfdSection::addCloudTo (juce::Component& parent)
{
    // Pictures 0 to 12 come with the theme pass; 13 to 20 are not part of it.
    const char* ledFiles[8] = { "2_LED_Violet_On.png", "2_LED_Pink_On.png", "2_LED_RoyalBlue_On.png", "2_LED_Maize_On.png",
                                "2_LED_Pussy_On.png", "2_LED_Turquoise_On.png", "2_LED_Lime_On.png", "2_LED_Spearmint_On.png" };
    // The offset of 13 leaves entries 0 to 12 to reloadTheme, so a theme change does not touch
    // these eight.
    for (int i = 0; i < 8; ++i)
        pgfdGroupLedImages[(size_t) (13 + i)] = ValdrisAssets::get (ledFiles[i]);

    for (auto& b : pgfdCloudButtons)
    {
        editorkit::addVisible (parent, b);
        b.setClickingTogglesState (false);
        editorkit::pressEffect (b);
    }
    // The section owns the palette and the parent only displays it. It stays hidden until
    // cloudLongPress places and shows it.
    pgfdCloudPalette = std::make_unique<PgfdCloudPaletteComponent>();
    editorkit::addHidden (parent, *pgfdCloudPalette);
    refreshPgfdCloudAssignmentLeds();
}

void PgfdSection::addTo (juce::Component& parent)
{
    // The controls are of different component types, and the casts give the list the single
    // pointer type it needs.
    for (juce::Component* c : { (juce::Component*) &pgfdGlideKnob, (juce::Component*) &pgfdPresetButton,
                                (juce::Component*) &pgfdRetraceButton, (juce::Component*) &pgfdGateCountKnob,
                                (juce::Component*) &pgfdGateCountLabel })
        editorkit::addVisible (parent, *c);

    editorkit::pressEffect (pgfdGlideKnob);

    auto& label = pgfdGateCountLabel;
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colours::black);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    editorkit::clickThrough (label);

    pgfdPresetButton.setClickingTogglesState (false);
    editorkit::pressEffect (pgfdPresetButton);

    pgfdRetraceButton.setClickingTogglesState (false);
    editorkit::pressEffect (pgfdRetraceButton);
    // Draws the current state at once and sets the value that tickRetraceLed compares with.
    updatePgfdRetraceCycleButton();
}

void PgfdSection::addPresetPaletteTo (juce::Component& parent, KnobBindings::ReadoutAccess readoutAccess, std::function<bool()> helpMode)
{
    pgfdPresetPalette = std::make_unique<PgfdPresetPaletteComponent>();
    editorkit::addHidden (parent, *pgfdPresetPalette);

    showPresetMode (juce::jmin (3, services.choiceIndex (ParameterIds::fbGateMode, 0)));
    updatePgfdGateCountDisplay();
    helpModeActive = std::move (helpMode);
    // A renamed channel's name, else the host's label.
    channelNameFor = [this] (int ch)
    {
        const auto names = services.channelLabelOverrides();
        // An override of nothing but spaces counts as none. A channel beyond both lists gives an
        // empty string, which getPgfdCloudHoverTextForChannel turns into "Ch" and the channel
        // number.
        if (juce::isPositiveAndBelow (ch, (int) names.size()) && names[(size_t) ch].trim().isNotEmpty())
            return names[(size_t) ch];
        const auto labels = services.hostChannelLabels();
        return juce::isPositiveAndBelow (ch, (int) labels.size()) ? labels[(size_t) ch] : juce::String();
    };
    // Comes last and takes over the accessor by move, so readoutAccess must not be used after this
    // line.
    wire (std::move (readoutAccess));
}

void PgfdSection::layout (const editorkit::EditorScale& sc)
{
    using editorkit::placeR;

    // Listed in the order of the case numbers in resolveCloudChannel. A swapped pair would place
    // an LED at one speaker and let it control another.
    static const char* const cloudIds[kCloudButtons] = {
        "pgfdCloud.L", "pgfdCloud.R", "pgfdCloud.C", "pgfdCloud.LFE", "pgfdCloud.LS", "pgfdCloud.RS", "pgfdCloud.LRS", "pgfdCloud.RRS",
        "pgfdCloud.LW", "pgfdCloud.RW", "pgfdCloud.LTF", "pgfdCloud.RTF", "pgfdCloud.LTM", "pgfdCloud.RTM", "pgfdCloud.LTR", "pgfdCloud.RTR" };
    for (int i = 0; i < kCloudButtons; ++i)
        placeR (pgfdCloudButtons[(size_t) i], sc, cloudIds[i]);

    placeR (pgfdGateCountKnob, sc, "pgfdGateCountKnob");
    placeR (pgfdGateCountLabel, sc, "pgfdGateCountLabel");
    editorkit::applyReadoutFont (pgfdGateCountLabel);
    placeR (pgfdGlideKnob, sc, "pgfdGlideKnob");
    placeR (pgfdPresetButton, sc, "pgfdPresetButton");
    placeR (pgfdRetraceButton, sc, "pgfdRetraceButton");
}

void PgfdSection::reloadTheme()
{
    const int theme = gTheme.load();
    auto img = [] (const char* file) { return ValdrisAssets::get (file); };

    const char* sticker = stickerFile (theme);
    pgfdGlideKnobImage = img (sticker);
    pgfdGateCountKnobImage = img (sticker);
    editorkit::setLayerAndHitImage (pgfdGlideKnob, pgfdGlideKnobImage);
    editorkit::setLayerAndHitImage (pgfdGateCountKnob, pgfdGateCountKnobImage);

    pgfdPresetImages = { img ("2_LED_White_Off.png"), img ("2_LED_White_On.png"), img ("2_LED_On_Gold.png"), img ("2_LED_On_Cyan.png") };
    showPresetMode (juce::jlimit (0, 3, services.choiceIndex (ParameterIds::fbGateMode, 0)));
    updatePgfdGateCountDisplay();

    // The position in this list is the picture's slot number, which ledImageSlot returns for a
    // group or state. Reordering the files would recolour the groups.
    const char* groupLedFiles[13] = { "1_LED_Off_Cyan.png", "2_LED_Blue_On.png", "2_LED_Charcoal_Off.png", "2_LED_White_Off.png",
                                      "2_LED_White_On.png", "2_LED_Yellow_On.png", "2_LED_Red_On.png",
                                      theme == 1 ? "2_LED_On_Purple.png" : "2_LED_Purple2_On.png", "2_LED_On_Purple.png",
                                      theme == 1 ? "2_LED_On_Green.png" : "2_LED_Green2_On.png", "2_LED_On_Green.png",
                                      "2_LED_Orange_On.png", "2_LED_Peach_On.png" };
    for (int i = 0; i < 13; ++i)
        pgfdGroupLedImages[(size_t) i] = img (groupLedFiles[i]);
    // Must follow the loading: the replaced pictures are what makes cloudInputsChanged report a
    // change and the LEDs redraw.
    refreshPgfdCloudAssignmentLeds();
}
