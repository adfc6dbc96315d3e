/*
 * Gives the channel strip's knobs a value readout that appears on hover and can be edited after a
 * double click. A table ties each readout key to a parameter, a colour and a text family;
 * registerAll finds the matching knob in the panel and passes the row to the register function of
 * its family. Those all end in registerReadout, which files a record with the overlay manager and
 * sets the knob's handlers. The installed callbacks hold references to the services and the
 * address of the manager's holder, so both must outlive the knobs' use of them.
 */
#include "editor/bindings/ChStripReadouts.h"
#include "editor/EditorServices.h"
#include "editor/KnobBindings.h"
#include "editor/ValueTexts.h"
#include "ui/RotatingImageLayer.h"
#include "ui/ValueOverlay.h"
#include "ui/panels/ChStripPanel.h"
#include "params/ParameterIds.h"
#include <cstring>
#include <optional>

namespace ChStripReadouts
{
namespace
{
// Selects the formatter and parser pair in registerAll; the level and time families differ only in
// that, while eq and deEss share theirs.
enum class Family { gateLevel, gateTime, eq, deEss };

struct Row
{
    // The name under which the overlay manager files the readout; the hover and double-click
    // handlers use it to find the record again, so it must be unique in the table.
    const char* key;
    const char* paramID;
    juce::Colour colour;
    Family family;
    // The gate rows carry 0 here, but their branches in registerAll never read it.
    int kind; // EQ and de-esser: 0 frequency, 1 level, 2 Q
};

const juce::Colour kGold = juce::Colours::gold, kCyan = juce::Colours::cyan;

// In calling order; the knob of each row is the strip knob bound to the same parameter.
const Row kRows[] = {
    { "CH_GATE_RANGE",     ParameterIds::gateRange, kGold, Family::gateLevel, 0 },
    { "CH_GATE_THRESHOLD", ParameterIds::gateThreshold, kGold, Family::gateLevel, 0 },
    { "CH_GATE_RELEASE",   ParameterIds::gateRelease, kGold, Family::gateTime,  0 },
    { "CH_EQ_B1_FREQ",     ParameterIds::eqB1Freq,    kGold, Family::eq,        ValueTexts::stripFrequency },
    { "CH_EQ_B1_GAIN",     ParameterIds::eqB1Gain,    kCyan, Family::eq,        ValueTexts::stripLevel },
    { "CH_EQ_B1_Q",        ParameterIds::eqB1Q,       kCyan, Family::eq,        ValueTexts::stripQ },
    { "CH_EQ_B2_FREQ",     ParameterIds::eqB2Freq,    kGold, Family::eq,        ValueTexts::stripFrequency },
    { "CH_EQ_B2_GAIN",     ParameterIds::eqB2Gain,    kCyan, Family::eq,        ValueTexts::stripLevel },
    { "CH_EQ_B2_Q",        ParameterIds::eqB2Q,       kCyan, Family::eq,        ValueTexts::stripQ },
    { "CH_EQ_B3_FREQ",     ParameterIds::eqB3Freq,    kGold, Family::eq,        ValueTexts::stripFrequency },
    { "CH_EQ_B3_GAIN",     ParameterIds::eqB3Gain,    kCyan, Family::eq,        ValueTexts::stripLevel },
    { "CH_EQ_B3_Q",        ParameterIds::eqB3Q,       kCyan, Family::eq,        ValueTexts::stripQ },
    { "CH_EQ_B4_FREQ",     ParameterIds::eqB4Freq,    kGold, Family::eq,        ValueTexts::stripFrequency },
    { "CH_EQ_B4_GAIN",     ParameterIds::eqB4Gain,    kCyan, Family::eq,        ValueTexts::stripLevel },
    { "CH_EQ_B4_Q",        ParameterIds::eqB4Q,       kCyan, Family::eq,        ValueTexts::stripQ },
    { "CH_DEESS_FREQ",     ParameterIds::deessFreq,   kCyan, Family::deEss,     ValueTexts::stripFrequency },
    { "CH_DEESS_AMOUNT",   ParameterIds::deessAmount, kGold, Family::deEss,     ValueTexts::stripLevel },
    { "CH_DEESS_Q",        ParameterIds::deessQ,      kGold, Family::deEss,     ValueTexts::stripQ },
};

constexpr int kGateMinWidth = 84;
int bandMinWidth (int kind) noexcept { return kind == ValueTexts::stripFrequency ? 92 : 84; }

/** Registers the record and installs the knob's hover, hover-exit and double-click handlers.
    Nothing at all for an ID that names no float parameter. */
void registerReadout (const Context& ctx, const juce::String& key, RotatingImageLayer& knob, const char* paramID,
                      juce::Colour colour, Formatter formatter, Parser parser, int minWidth)
{
    // Both checks come before anything is touched, so a knob is either fully set up or left as it
    // was.
    auto* param = ctx.services.floatParameter (paramID);
    if (param == nullptr || ctx.manager == nullptr)
        return;

    // A copy taken at registration, which getter and setter keep using. The formatters and parsers
    // built below ask for the range anew on each call instead, so a range that changed afterwards
    // would reach the texts but not these two.
    const ValueTexts::ValueRange range (param->getNormalisableRange());

    HoverOverlayManager::Control c;
    c.component = &knob;
    c.colour = colour;
    // The overlay works with values from 0 to 1, so the parameter's real value is converted on the
    // way out.
    c.getter = [param, range] { return range.toNormalised (param->get()); };
    // Non-finite values never reach the parameter: the parsers give the range start for them.
    c.setter = [param, range] (float v) { param->setValueNotifyingHost (range.roundTrip (ValueTexts::clamp01 (v))); };
    c.formatter = std::move (formatter);
    c.parser = std::move (parser);
    c.minWidth = minWidth;
    c.yOffset = 0;
    ctx.manager->registerControl (key, std::move (c));

    // The handlers keep the address of the holder rather than the manager itself and read it at
    // each event, so they notice when the manager has been replaced or is gone.
    auto* managerRef = &ctx.manager;
    auto* services = &ctx.services;
    knob.onHoverEnter = [managerRef, key] { KnobBindings::showReadout (managerRef->get(), key); };
    knob.onHoverExit = [managerRef, key] { KnobBindings::hideReadout (managerRef->get(), key); };
    // The key is copied, but paramID is kept as a bare pointer, so callers must pass a string that
    // lives as long as the knob, such as the ParameterIds constants in the table.
    knob.onDoubleClick = [managerRef, services, key, paramID]
    {
        auto* m = managerRef->get();
        if (m == nullptr)
            return;
        // The gesture calls are handed over as callbacks because editing continues after this
        // handler returns; the manager decides when the change begins and ends for the host.
        m->onDoubleClick (key,
                          [services, paramID] { services->beginGesture (paramID); },
                          [services, paramID] { services->endGesture (paramID); });
    };
}

/** The parameter's current range, or null when the ID names no float parameter. */
std::optional<ValueTexts::ValueRange> currentRange (EditorServices& services, const char* paramID)
{
    // The lookup is repeated on every call, so the result always belongs to the parameter as it is
    // now.
    if (auto* p = services.floatParameter (paramID))
        return ValueTexts::ValueRange (p->getNormalisableRange());
    return std::nullopt;
}

// The kind is fixed at creation, the range is not. Like the builders below, this returns a lambda
// that holds services by reference.
Formatter bandFormatter (EditorServices& services, const char* paramID, int kind)
{
    return [&services, paramID, kind] (float v)
    {
        if (const auto range = currentRange (services, paramID))
            return ValueTexts::stripBandText (*range, v, kind);
        // Without a parameter the text is that of value 0 in an empty range, so the readout still
        // gets a string in the format of its kind.
        return ValueTexts::stripBandText (ValueTexts::ValueRange (0.0f, 0.0f), 0.0f, kind);
    };
}

// Must be given the same kind as bandFormatter, so that the text shown can be typed back in.
// Without a parameter the result is 0.
Parser bandParser (EditorServices& services, const char* paramID, int kind)
{
    return [&services, paramID, kind] (const juce::String& text)
    {
        const auto range = currentRange (services, paramID);
        return range ? ValueTexts::parseStripBand (*range, text, kind) : 0.0f;
    };
}

Formatter gateLevelFormatter (EditorServices& services, const char* paramID)
{
    return [&services, paramID] (float v)
    {
        const auto range = currentRange (services, paramID);
        // The fallback uses the strip's general level text, as gateLevelText needs a range.
        return range ? ValueTexts::gateLevelText (*range, v) : ValueTexts::stripLevelText (0.0f);
    };
}

Formatter gateTimeFormatter (EditorServices& services, const char* paramID)
{
    return [&services, paramID] (float v)
    {
        const auto range = currentRange (services, paramID);
        return range ? ValueTexts::gateTimeText (*range, v) : ValueTexts::stripTimeText (0.0f);
    };
}

Parser gateTimeParser (EditorServices& services, const char* paramID)
{
    return [&services, paramID] (const juce::String& text)
    {
        const auto range = currentRange (services, paramID);
        return range ? ValueTexts::parseGateTime (*range, text) : 0.0f;
    };
}
} // namespace

// The counterpart of gateLevelFormatter for typed text; registerAll wraps it in a lambda for the
// gate's range and threshold knobs. Gives 0 when the ID names no float parameter.
float parseDbForParameter (EditorServices& services, const char* paramID, const juce::String& text)
{
    const auto range = currentRange (services, paramID);
    return range ? ValueTexts::parseGateLevel (*range, text) : 0.0f;
}

// Leaves formatter, parser and width to the caller, since the gate has both level and time knobs;
// the EQ version below derives all three from the kind.
void registerGateKnobOverlay (const Context& ctx, const juce::String& key, RotatingImageLayer& knob, const char* paramID,
                              juce::Colour colour, Formatter formatter, Parser parser, int minWidth)
{
    registerReadout (ctx, key, knob, paramID, colour, std::move (formatter), std::move (parser), minWidth);
}

void registerEqKnobOverlay (const Context& ctx, const juce::String& key, RotatingImageLayer& knob, const char* paramID,
                            juce::Colour colour, int kind)
{
    registerReadout (ctx, key, knob, paramID, colour, bandFormatter (ctx.services, paramID, kind),
                     bandParser (ctx.services, paramID, kind), bandMinWidth (kind));
}

// Goes through the EQ version, so any change to the band texts or widths there also affects the
// de-esser.
void registerDeEssKnobOverlay (const Context& ctx, const juce::String& key, RotatingImageLayer& knob, const char* paramID,
                               juce::Colour colour, int kind)
{
    registerEqKnobOverlay (ctx, key, knob, paramID, colour, kind);
}

// Meant to run once the panel has its knobs. Rows are matched to knobs by parameter ID, so the
// order of the panel's list does not matter.
void registerAll (const Context& ctx, ChStripPanel& panel)
{
    const auto knobs = panel.knobBindings();
    const auto knobFor = [&knobs] (const char* paramID) -> RotatingImageLayer*
    {
        // Compares the characters, not the pointers, so equal IDs match even when they are stored
        // at different addresses.
        for (auto& k : knobs)
            if (std::strcmp (k.paramID, paramID) == 0)
                return k.knob;
        return nullptr;
    };

    auto& services = ctx.services;
    for (auto& row : kRows)
    {
        auto* knob = knobFor (row.paramID);
        // A table row without a knob stops a debug build; a release build skips that row and
        // registers the rest.
        jassert (knob != nullptr);
        if (knob == nullptr)
            continue;

        switch (row.family)
        {
            case Family::gateLevel:
                // The parser lambda copies the ID pointer out of the row and refers to services,
                // not to the local ctx, because it runs long after this function has returned.
                registerGateKnobOverlay (ctx, row.key, *knob, row.paramID, row.colour, gateLevelFormatter (services, row.paramID),
                                         [&services, id = row.paramID] (const juce::String& t) { return parseDbForParameter (services, id, t); },
                                         kGateMinWidth);
                break;
            case Family::gateTime:
                registerGateKnobOverlay (ctx, row.key, *knob, row.paramID, row.colour, gateTimeFormatter (services, row.paramID),
                                         gateTimeParser (services, row.paramID), kGateMinWidth);
                break;
            case Family::eq:
                registerEqKnobOverlay (ctx, row.key, *knob, row.paramID, row.colour, row.kind);
                break;
            case Family::deEss:
                registerDeEssKnobOverlay (ctx, row.key, *knob, row.paramID, row.colour, row.kind);
                break;
        }
    }
}
} // namespace ChStripReadouts
