/*
 * Connects the matrix panel's hooks to the plug-in's parameters and to the value read-outs.
 * install stores the panel and overlay pointers and fills the hooks; after that the panel pulls
 * values through getters and reports edits, which are clamped, normalised and written through the
 * services. pushInitialState then gives an installed panel its first picture. Knobs, parameters
 * and read-outs are tied together by ids made of a prefix and an index. Most edits stamp a shared
 * edit marker before they write, so it is already set when the write notifies listeners.
 */
#include "editor/MatrixBindings.h"
#include "editor/MatrixReadouts.h"
#include "processor/UndoHistoryManager.h"
#include "processor/PluginProcessor.h"
#include "ui/ValueOverlay.h"
#include "ui/panels/MatrixPanel.h"
#include "params/ParameterIds.h"
#include "params/ParameterTableData.h"
#include <cmath>

//==============================================================================
namespace
{
constexpr int kTaps = KorvaneDelayAudioProcessor::kMaxTaps;
constexpr int kChannels = KorvaneDelayAudioProcessor::kMaxChannels;

// Guards the fixed-size pad array and the pad writes: with 24 taps and 16 channels, tap 23 and
// channel 15 are the last valid indices.
bool isPad (int tap, int channel) noexcept { return tap >= 0 && tap < kTaps && channel >= 0 && channel < kChannels; }

// Both registerReadouts and writePadOffset build their key here; if the two spellings differed, a
// changed offset would no longer refresh its open read-out.
juce::String padOffsetKey (int tap, int channel) { return "PAD_OFFSET_T" + juce::String (tap) + "_C" + juce::String (channel); }

// Ties a knob family's id in the panel to its parameter id and its limits in plain units, dB or
// semitones.
struct KnobInfo
{
    const char* uiPrefix;
    const char* paramPrefix;
    float low, high;
    int count;
};

// In the order a UI id's prefix is tested.
constexpr auto kGain = ParameterTableData::gainDbFamily;
constexpr auto kPitch = ParameterTableData::pitchSemiFamily;
constexpr KnobInfo kKnobs[] = {
    { "CH_GAIN_", ParameterIds::chGainDbPrefix, kGain.minValue, kGain.maxValue, kChannels },
    { "TAP_GAIN_", ParameterIds::tapGainDbPrefix, kGain.minValue, kGain.maxValue, kTaps },
    { "CH_PITCH_", ParameterIds::chPitchSemiPrefix, kPitch.minValue, kPitch.maxValue, kChannels },
    { "TAP_PITCH_", ParameterIds::tapPitchSemiPrefix, kPitch.minValue, kPitch.maxValue, kTaps },
};

// The enum value is used directly as the row number, so the rows of kKnobs must stay in the order
// of Knob, and a new enumerator needs a row.
const KnobInfo& info (MatrixBindings::Knob k) { return kKnobs[(int) k]; }
} // namespace

// The stamp is held by reference and shared with its owner, which must outlive this object. The
// scratch vector is reserved for a full set of channels and reused by pushInitialState.
MatrixBindings::MatrixBindings (EditorServices& s, juce::uint32& stampRef) : services (s), editStamp (stampRef)
{
    snapshotScratch.reserve ((size_t) kChannels);
}

// Skips the undo point while the history is applying a state, since restoring an old state must
// not be recorded as a new edit. A relaxed load is enough because only the flag itself is read.
void MatrixBindings::armUndoPoint() const
{
    if (auto* undo = services.undoHistory())
        if (! undo->applying.load (std::memory_order_relaxed))
            undo->pushUndoPointDebounced();
}

// Safe to call before a manager is set; only the read-out currently active under this key is
// refreshed.
void MatrixBindings::refreshReadout (const juce::String& key) const
{
    if (readouts != nullptr)
        readouts->refreshIfActive (key);
}

void MatrixBindings::resyncPanel() const
{
    if (panel != nullptr)
        panel->resyncAllMatrixVisuals();
}

//==============================================================================
// Pads and offsets

const std::atomic<float>* MatrixBindings::padRawValue (int tap, int channel) const
{
    // Changing either maximum stops the build here, before the literal 24 in the tap-count row of
    // sideControlInfo can fall out of step with it.
    static_assert (kTaps == 24 && kChannels == 16);
    if (! isPad (tap, channel))
        return nullptr;
    // The first valid request looks up all 24 * 16 = 384 pointers; later ones are plain array
    // reads, which avoids building an id string for each query. Null results are kept too, so the
    // parameters must exist before the first call.
    if (! padRawValuesFound)
    {
        for (int t = 0; t < kTaps; ++t)
            for (int ch = 0; ch < kChannels; ++ch)
                padRawValues[(size_t) t][(size_t) ch] = services.rawValuePointer (ParameterIds::padOn (t, ch));
        padRawValuesFound = true;
    }
    return padRawValues[(size_t) tap][(size_t) channel];
}

bool MatrixBindings::isPadOn (int tap, int channel) const
{
    const auto* raw = padRawValue (tap, channel);
    // States 1 and 2 both count as on; a pad without a parameter counts as off.
    return raw != nullptr && raw->load() > 0.01f;
}

int MatrixBindings::padState (int tap, int channel) const
{
    const auto* raw = padRawValue (tap, channel);
    if (raw == nullptr)
        return 0;
    const float v = raw->load();
    // Rounding a non-finite value to an integer has no defined result, so it is caught first and
    // read as off. Otherwise 1.4 gives 1 and 2.6 rounds to 3, then is clamped to 2.
    return std::isfinite (v) ? juce::jlimit (0, 2, (int) std::lroundf (v)) : 0;
}

bool MatrixBindings::isReverseAllowed() const
{
    const auto* raw = services.rawValuePointer (ParameterIds::pitchConstTime);
    // A missing parameter gives false, so reverse is offered only when constant time is known to
    // be off.
    return raw != nullptr && raw->load() <= 0.5f;
}

void MatrixBindings::writePadState (int tap, int channel, int state)
{
    auto* choice = services.choiceParameter (ParameterIds::padOn (tap, channel));
    if (choice == nullptr)
        return;
    stamp();
    // The choice index is normalised for the host: with three choices, state 1 is sent as 0.5 and
    // state 2 as 1.0.
    EditorServices::setNormalisedInGesture (*choice, choice->convertTo0to1 ((float) juce::jlimit (0, 2, state)));
}

float MatrixBindings::padOffsetMs (int tap, int channel) const
{
    return services.padOffsetMs (tap, channel);
}

float MatrixBindings::musicalStepMs() const
{
    return services.musicalStepMs();
}

// Returns 0 for no offset, 1 for an offset that keeps the tap inside the grid and 2 for one that
// pushes it to or past either end. Out-of-range pads, non-finite offsets and those under 0.005 ms
// count as none.
int MatrixBindings::padOffsetState (int tap, int channel) const
{
    if (! isPad (tap, channel))
        return 0;

    const float ms = services.padOffsetMs (tap, channel);
    if (! std::isfinite (ms) || std::abs (ms) < 0.005f)
        return 0;

    // The grid is fetched once, so spacing, tap count and sample rate all come from the same copy.
    // Spacing and tap count are raised to at least 1.
    const auto grid = services.publishedTapGrid();
    const long long spacing = grid.spacingSamples < 2 ? 1 : grid.spacingSamples;
    int tapsIn = juce::jmin (grid.taps, kTaps);
    const long long taps = tapsIn < 2 ? 1 : tapsIn;

    const double shift = (double) ms * grid.sampleRate * 0.001;
    // Tap 0 sits one spacing after the start, hence tap + 1. At 48000 Hz with a spacing of 12000
    // samples, -100 ms on tap 0 gives 12000 - 4800 = 7200, which is inside.
    const long long position = spacing * (tap + 1) + std::llround (shift);

    // Both ends are excluded. With that spacing and 8 taps the end is 96000: -250 ms on tap 0
    // lands on 0 and gives 2, and so does any positive shift of a sample or more on tap 7, which
    // already stands at 96000.
    if (position <= 0 || position >= taps * spacing)
        return 2;
    return 1;
}

void MatrixBindings::writePadOffset (int tap, int channel, float ms, bool snap)
{
    stamp();
    const float step = musicalStepMs();
    // Snapping stores whole musical steps, not milliseconds: with a 125 ms step, 300 ms is 2.4
    // steps and is stored as 2. Without a positive step there is nothing to snap to or divide by,
    // so the plain millisecond path is taken.
    if (snap && step > 0.0f)
        services.setPadOffsetMusicalSteps (tap, channel, (int) std::lroundf (std::isfinite (ms) ? ms / step : 0.0f));
    else if (isPad (tap, channel))
        services.setPadOffsetMs (tap, channel, ms);   // non-finite stores 0; arms the undo point

    refreshReadout (padOffsetKey (tap, channel));
}

void MatrixBindings::clearAllPadOffsets()
{
    services.clearAllPadOffsets();
}

void MatrixBindings::switchConstTime (bool on, bool keepPads)
{
    // Switching off needs a decision about the pads, and it comes before the parameter write
    // because the keep request applies to the next switch-off, which is that write.
    if (! on)
    {
        if (keepPads)
            services.keepPadsAtNextConstTimeOff();
        else
            services.reverseAllActivePads();
    }

    services.setNormalisedInGesture (ParameterIds::pitchConstTime, on ? 1.0f : 0.0f);

    // The panel is updated at once, and all pads are redrawn because whether reverse is allowed
    // depends on this parameter.
    if (panel != nullptr)
    {
        panel->setConstTimeSwitch (on);
        panel->resyncAllMatrixVisuals();
    }
}

//==============================================================================
// Knobs

double MatrixBindings::channelGainDb (int channel) const { return services.channelGainDb (channel); }
double MatrixBindings::tapGainDb (int tap) const { return services.tapGainDb (tap); }
double MatrixBindings::channelPitchSemis (int channel) const { return services.channelPitchSemis (channel); }
double MatrixBindings::tapPitchSemis (int tap) const { return services.tapPitchSemis (tap); }

juce::String MatrixBindings::parameterIdFor (Knob k, int index) { return info (k).paramPrefix + juce::String (index); }
juce::String MatrixBindings::readoutKeyFor (Knob k, int index) { return info (k).uiPrefix + juce::String (index); }

// Translates a panel id into a parameter id by swapping the prefix and keeping the digits after
// the last underscore: TAP_PITCH_12 becomes the tap pitch prefix followed by 12. An id with none
// of the four prefixes, such as a pad offset key, gives an empty string.
juce::String MatrixBindings::parameterIdForUiId (const juce::String& uiId)
{
    for (const auto& k : kKnobs)
        if (uiId.startsWith (k.uiPrefix))
            return k.paramPrefix + uiId.fromLastOccurrenceOf ("_", false, false);
    return {};
}

// Writes one knob value without opening a gesture; during a drag, gestureBegin and gestureEnd
// supply it around the calls.
void MatrixBindings::writeKnob (Knob k, int index, double value)
{
    if (auto* param = services.floatParameter (parameterIdFor (k, index)))
    {
        stamp();
        // The value is limited in plain units before it is normalised, and a non-finite one is
        // written as 0.
        const float v = std::isfinite (value) ? juce::jlimit (info (k).low, info (k).high, (float) value) : 0.0f;
        param->setValueNotifyingHost (param->getNormalisableRange().convertTo0to1 (v));
    }
    refreshReadout (readoutKeyFor (k, index));
}

// Must be paired with gestureEnd for the same id, since the host expects each opened gesture to be
// closed. The edit is stamped even when no parameter matches.
void MatrixBindings::gestureBegin (const juce::String& uiId)
{
    stamp();
    if (auto* param = services.floatParameter (parameterIdForUiId (uiId)))
        param->beginChangeGesture();
}

void MatrixBindings::gestureEnd (const juce::String& uiId)
{
    stamp();
    if (auto* param = services.floatParameter (parameterIdForUiId (uiId)))
        param->endChangeGesture();
}

//==============================================================================
// Read-outs on hover and typed entry

void MatrixBindings::showReadout (const juce::String& uiId, juce::Rectangle<int> area)
{
    if (readouts != nullptr)
        readouts->onHoverAt (uiId, area);
    // The panel's hover-exit hook carries no id, so the key is remembered here for hideReadout to
    // compare with.
    matrixHoverOverlayKey = uiId;
}

void MatrixBindings::valueEditRequest (const juce::String& uiId, juce::Rectangle<int> area)
{
    if (readouts == nullptr)
        return;
    matrixHoverOverlayKey = uiId;
    // The begin and end callbacks are empty because the matrix setters write a typed value without
    // a gesture.
    readouts->onDoubleClickAt (uiId, area, [] {}, [] {});
}

void MatrixBindings::hideReadout()
{
    if (readouts == nullptr || readouts->editing || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;
    // Another control may have taken over the overlay since the last matrix hover; its read-out is
    // left alone.
    if (readouts->currentKey == matrixHoverOverlayKey)
        readouts->hide();
}

//==============================================================================
// Channel names

std::vector<juce::String> MatrixBindings::channelNames() const
{
    return services.channelLabels().shown();
}

void MatrixBindings::renameChannel (int channel, const juce::String& name)
{
    // The entries are stored joined by commas, so a comma in a label would shift every later
    // channel's label when read back: it is dropped.
    services.setChannelLabelOverride (channel, name.removeCharacters (",").substring (0, 3).toUpperCase());

    // The names are read back from the services, so the panel shows the stored label and not the
    // raw text: typing "l,fe2" stores LFE.
    if (panel != nullptr)
        panel->setChannelNames (channelNames());
    if (onChannelNamesChanged)
        onChannelNamesChanged();
}

//==============================================================================
// Side controls

const MatrixBindings::SideControlInfo& MatrixBindings::sideControlInfo (SideControl c)
{
    // The tap count shows its clamped value in the panel itself and leaves the edit guard unstamped.
    static constexpr SideControlInfo kSideControls[] = {
        { ParameterIds::numTaps, 1, 24, false, &kvdui::MatrixPanel::setNumTaps },
        { ParameterIds::repeater, 1, 16, true, nullptr },
        { ParameterIds::pitchQuality, 0, 2, true, nullptr },
        { ParameterIds::reverse, 0, 1, true, nullptr },
    };
    // The enum value selects the row, so the table must follow the order of SideControl.
    return kSideControls[(int) c];
}

// Common first step of the three side-control handlers: it returns null when the parameter does
// not exist, so that they do nothing, and otherwise stamps the edit if the row asks for it.
const MatrixBindings::SideControlInfo* MatrixBindings::touchSideControl (SideControl c)
{
    const auto& info = sideControlInfo (c);
    if (! services.hasParameter (info.parameterId))
        return nullptr;
    if (info.stamps)
        stamp();
    return &info;
}

void MatrixBindings::sideGestureBegin (SideControl c)
{
    if (const auto* info = touchSideControl (c))
        services.beginGesture (info->parameterId);
}

void MatrixBindings::sideControlChanged (SideControl c, int value)
{
    const auto* info = touchSideControl (c);
    if (info == nullptr)
        return;
    const int v = juce::jlimit (info->low, info->high, value);
    // Maps the control's own range linearly to 0..1: a repeater value of 5 in 1..16 gives 4 / 15,
    // about 0.27. Converting to float before dividing matters, because an integer division would
    // give 0 for everything below the top.
    services.setNormalised (info->parameterId, (float) (v - info->low) / (float) (info->high - info->low));
    // The row holds a pointer to a panel method, set only for the tap count, and it receives the
    // clamped value.
    if (info->show != nullptr && panel != nullptr)
        (panel->*info->show) (v);
}

void MatrixBindings::sideGestureEnd (SideControl c)
{
    if (const auto* info = touchSideControl (c))
    {
        services.endGesture (info->parameterId);
        // Armed after the gesture has closed, so a whole drag leads to one request and not one for
        // each step.
        armUndoPoint();
    }
}

void MatrixBindings::tapTempo()
{
    // A tapClock, when set, replaces the system timer, which lets the caller supply the times.
    const double now = tapClock ? tapClock() : juce::Time::getMillisecondCounterHiRes();
    // The tap is recorded before any of the checks below, so the tapping history stays continuous
    // whatever the mode.
    const auto bpm = tapTempoState.tap (now);
    if (! bpm)
        return;

    if (! services.isMusicalTimeMode (true))
        return;   // Milliseconds: taps are remembered but set nothing

    const auto* sync = services.rawValuePointer (ParameterIds::syncToHost);
    // While the tempo follows the host the manual value is left untouched. A missing sync
    // parameter counts as not synced.
    if (sync != nullptr && sync->load() > 0.5f)
        return;

    if (auto* param = services.floatParameter (ParameterIds::bpmManual))
        EditorServices::setNormalisedInGesture (*param, param->getNormalisableRange().convertTo0to1 ((float) *bpm));
}

//==============================================================================
// Read-outs

void MatrixBindings::registerReadouts (HoverOverlayManager& manager)
{
    // The records registered below capture this object, so it must stay alive as long as the
    // manager can call them.
    readouts = &manager;
    using namespace MatrixReadouts;

    auto knobReadout = [this, &manager] (Knob k, int index)
    {
        const bool gain = (k == Knob::channelGain || k == Knob::tapGain);
        const auto key = readoutKeyFor (k, index);
        // No component is set on these records: a matrix knob is not looked up by component, and
        // the panel passes its area through showReadout or valueEditRequest.
        HoverOverlayManager::Control c;
        c.colour = gain ? juce::Colours::gold : juce::Colours::cyan;
        // Reads the live value at each call and converts it to the overlay's scale; the setter
        // below applies the opposite conversion.
        c.getter = [this, k, index, gain]
        {
            double v = 0.0;
            switch (k)
            {
                case Knob::channelGain:  v = channelGainDb (index); break;
                case Knob::tapGain:      v = tapGainDb (index); break;
                case Knob::channelPitch: v = channelPitchSemis (index); break;
                case Knob::tapPitch:     v = tapPitchSemis (index); break;
            }
            return gain ? gainToScale ((float) v) : pitchToScale ((float) v);
        };
        c.formatter = gain ? formatGain : formatPitch;
        c.parser = gain ? parseGain : parsePitch;
        c.setter = [this, k, index, gain, key] (float n)
        {
            // A typed value: written without a gesture of its own.
            if (auto* param = services.floatParameter (parameterIdFor (k, index)))
            {
                stamp();
                const float v = gain ? scaleToGain (n) : scaleToPitch (n);
                param->setValueNotifyingHost (param->getNormalisableRange().convertTo0to1 (v));
            }
            // The typed value did not pass through the panel, so its visuals are brought up to
            // date before the read-out is refreshed.
            resyncPanel();
            refreshReadout (key);
        };
        manager.registerControl (key, std::move (c));
    };

    for (int ch = 0; ch < kChannels; ++ch)
    {
        knobReadout (Knob::channelGain, ch);
        knobReadout (Knob::channelPitch, ch);
    }
    for (int t = 0; t < kTaps; ++t)
    {
        knobReadout (Knob::tapGain, t);
        knobReadout (Knob::tapPitch, t);
    }

    // One record for each of the 384 pads, whether or not the tap or channel is in use at the
    // moment, so later changes to those counts need no new registration.
    for (int t = 0; t < kTaps; ++t)
        for (int ch = 0; ch < kChannels; ++ch)
        {
            const auto key = padOffsetKey (t, ch);
            HoverOverlayManager::Control c;
            c.colour = juce::Colours::gold;
            c.getter = [this, t, ch] { return offsetToScale (padOffsetMs (t, ch)); };
            // The formatter ignores the scaled number it is given and reads the offset in
            // milliseconds again, since the text also depends on the current musical step.
            c.formatter = [this, t, ch] (float) { return formatPadOffset (padOffsetMs (t, ch), musicalStepMs()); };
            c.parser = parsePadOffset;
            c.setter = [this, t, ch, key] (float n)
            {
                // Typed offsets are always milliseconds; typing 0 clears the offset.
                services.setPadOffsetMs (t, ch, scaleToOffset (n));
                resyncPanel();
                refreshReadout (key);
            };
            manager.registerControl (key, std::move (c));
        }
}

//==============================================================================
// Installation and the tick

template <typename Value>
bool MatrixBindings::bindSideControl (SideControl c, std::function<void()>& begin, std::function<void (Value)>& changed, std::function<void()>& end)
{
    // Without the parameter the three hooks are left as they were, and the false result lets
    // install skip anything that depends on them.
    if (! services.hasParameter (sideControlInfo (c).parameterId))
        return false;
    begin = [this, c] { sideGestureBegin (c); };
    // Value is taken from the type of the panel's hook, and the cast brings it to the int that
    // sideControlChanged expects; a bool arrives as 0 or 1.
    changed = [this, c] (Value v) { sideControlChanged (c, (int) v); };
    end = [this, c] { sideGestureEnd (c); };
    return true;
}

void MatrixBindings::install (kvdui::MatrixPanel& p, HoverOverlayManager* manager)
{
    // Both pointers are stored before any hook is filled, because the handlers use them. The panel
    // is not owned and its hooks capture this object, so neither may be called into after the
    // other is gone.
    panel = &p;
    readouts = manager;

    p.hooks.getChannelGainDb = [this] (int c) { return channelGainDb (c); };
    p.hooks.getTapGainDb = [this] (int t) { return tapGainDb (t); };
    p.hooks.getChannelPitchSemis = [this] (int c) { return channelPitchSemis (c); };
    p.hooks.getTapPitchSemis = [this] (int t) { return tapPitchSemis (t); };
    p.hooks.isPadOn = [this] (int t, int c) { return isPadOn (t, c); };
    p.hooks.getPadState = [this] (int t, int c) { return padState (t, c); };
    p.hooks.isReverseAllowed = [this] { return isReverseAllowed(); };
    p.hooks.getPadOffsetMs = [this] (int t, int c) { return padOffsetMs (t, c); };
    p.hooks.getPadOffsetState = [this] (int t, int c) { return padOffsetState (t, c); };
    p.hooks.getMusicalStepMs = [this] { return musicalStepMs(); };
    // Every pad is a three-way choice, written by onPadStateChanged; the on/off fallback is
    // never used by this panel.
    p.hooks.onPadToggled = [] (int, int, bool) {};
    p.hooks.onPadStateChanged = [this] (int t, int c, int s) { writePadState (t, c, s); };
    p.hooks.onClearAllPadOffsets = [this] { clearAllPadOffsets(); };
    p.hooks.onPadOffsetChanged = [this] (int t, int c, float ms, bool snap) { writePadOffset (t, c, ms, snap); };
    p.hooks.onChannelGainChanged = [this] (int c, double v) { writeKnob (Knob::channelGain, c, v); };
    p.hooks.onTapGainChanged = [this] (int t, double v) { writeKnob (Knob::tapGain, t, v); };
    p.hooks.onChannelPitchChanged = [this] (int c, double v) { writeKnob (Knob::channelPitch, c, v); };
    p.hooks.onTapPitchChanged = [this] (int t, double v) { writeKnob (Knob::tapPitch, t, v); };
    p.hooks.onGestureBegin = [this] (const juce::String& id) { gestureBegin (id); };
    p.hooks.onGestureEnd = [this] (const juce::String& id) { gestureEnd (id); };
    p.hooks.onConstTimeToggled = [this] (bool on, bool keep) { switchConstTime (on, keep); };
    p.hooks.onChannelRenamed = [this] (int c, juce::String name) { renameChannel (c, name); };
    p.hooks.onHover = [this] (const juce::String& id, juce::Rectangle<int> a) { showReadout (id, a); };
    p.hooks.onValueEditRequest = [this] (const juce::String& id, juce::Rectangle<int> a) { valueEditRequest (id, a); };
    p.hooks.onHoverExit = [this] { hideReadout(); };

    bindSideControl (SideControl::tapCount, p.hooks.onTapCountGestureBegin, p.hooks.onTapCountChanged, p.hooks.onTapCountGestureEnd);
    bindSideControl (SideControl::repeats, p.hooks.onRepeatGestureBegin, p.hooks.onRepeatChanged, p.hooks.onRepeatGestureEnd);
    // The extra hook tests its callback when the fader moves, so onPitchQualityFaderMoved may be
    // assigned after install.
    if (bindSideControl (SideControl::pitchQuality, p.hooks.onPitchQualityGestureBegin, p.hooks.onPitchQualityChanged, p.hooks.onPitchQualityGestureEnd))
        p.hooks.onPitchQualityFaderMoved = [this] { if (onPitchQualityFaderMoved) onPitchQualityFaderMoved(); };
    bindSideControl (SideControl::reverse, p.hooks.onReverseGestureBegin, p.hooks.onReverseChanged, p.hooks.onReverseGestureEnd);
    p.hooks.onTapTempo = [this] { tapTempo(); };

    // With a null manager the panel still works, but without read-outs; registerReadouts can
    // supply one later.
    if (manager != nullptr)
        registerReadouts (*manager);
}

// Needs install to have run, since without a panel it returns at once. It reads parameters and
// writes none, so it makes no edit and arms no undo point.
void MatrixBindings::pushInitialState()
{
    if (panel == nullptr)
        return;
    int channels = 0, taps = 0;
    // Fills the reused scratch vector and both counts together, so the panel receives a snapshot
    // with matching dimensions.
    services.matrixSnapshot (snapshotScratch, channels, taps);
    panel->setSnapshot (snapshotScratch, channels, taps);
    if (auto* constTime = services.boolParameter (ParameterIds::pitchConstTime))
        panel->setConstTimeSwitch (constTime->get());
    panel->setActiveChannels (services.activeChannelCount());
    // The raw value is the tap count itself, not a 0..1 proportion; a missing parameter shows one
    // tap.
    panel->setNumTaps ((int) services.rawValue (ParameterIds::numTaps, 1.0f));
}

