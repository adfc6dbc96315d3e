// The presence test, the stored-number reading and the channel-strip migration shared by every
// path that applies a whole state (host restore, default preset, preset load).
#include "processor/StateHelpers.h"

namespace
{
void setSwitch (juce::AudioProcessorValueTreeState& state, const char* id, bool on)
{
    if (auto* p = dynamic_cast<juce::AudioParameterBool*> (state.getParameter (id)))
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost (on ? 1.0f : 0.0f);
        p->endChangeGesture();
    }
}

struct SafeValue
{
    const char* id;
    bool isSwitch;
    float value;
};

template <size_t N>
void apply (juce::AudioProcessorValueTreeState& state, const SafeValue (&values)[N])
{
    for (const auto& v : values)
    {
        if (v.isSwitch)
            setSwitch (state, v.id, v.value > 0.5f);
        else
            kvd_setParamFloat (state, v.id, v.value);
    }
}

constexpr bool S = true, F = false;

// One table per section, in the order its values are written; the same lists say which
// parameters a preset load leaves to the migration.
constexpr SafeValue kGateSafeValues[] = {
    { "GATE_BYPASS",    S, 1 },
    { "GATE_RANGE",     F, 80 },
    { "GATE_THRESHOLD", F, -50 },
    { "GATE_RELEASE",   F, 150 },
    { "EXPANDER",       S, 0 },
    { "GATE_FASTATTK",  S, 0 },
};

constexpr SafeValue kEqSafeValues[] = {
    { "EQ_BYPASS",   S, 1 },
    { "EQ_B1_FREQ",  F, 100 },
    { "EQ_B1_GAIN",  F, 0 },
    { "EQ_B1_Q",     F, 0.7f },
    { "EQ_B1_SHELF", S, 0 },
    { "EQ_B2_FREQ",  F, 500 },
    { "EQ_B2_GAIN",  F, 0 },
    { "EQ_B2_Q",     F, 0.7f },
    { "EQ_B3_FREQ",  F, 2500 },
    { "EQ_B3_GAIN",  F, 0 },
    { "EQ_B3_Q",     F, 0.7f },
    { "EQ_B4_FREQ",  F, 8000 },
    { "EQ_B4_GAIN",  F, 0 },
    { "EQ_B4_Q",     F, 0.7f },
    { "EQ_B4_SHELF", S, 0 },
};

constexpr SafeValue kDeEssSafeValues[] = {
    { "DEESS_BYPASS", S, 1 },
    { "DEESS_FREQ",   F, 6000 },
    { "DEESS_AMOUNT", F, -20 },
    { "DEESS_Q",      F, 2 },
    { "DEESS_SHELF",  S, 0 },
};

template <size_t N>
bool tableNames (const SafeValue (&table)[N], const juce::String& id)
{
    for (const auto& v : table)
        if (id == v.id)
            return true;

    return false;
}
} // namespace

bool kvd_readStoredNumber (const juce::var& value, double& out)
{
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
    {
        out = (double) value;
        return true;
    }

    if (! value.isString())
        return false;

    const auto text = value.toString().trimStart();
    auto p = text.getCharPointer();

    if (*p == '+' || *p == '-')
        ++p;

    if (*p == '.')
        ++p;

    if (! p.isDigit())
        return false;

    out = text.getDoubleValue();
    return true;
}

bool kvd_stateHasParam (const juce::ValueTree& tree, const juce::String& id)
{
    return tree.getChildWithProperty ("id", id).isValid();
}

void kvd_forceChStripMasterDefault (juce::AudioProcessorValueTreeState& state, bool enabled)
{
    // The switch is a bypass: on means the strip is bypassed.
    setSwitch (state, "CHSTRIP_BYPASS", ! enabled);
}

ChannelStripSections ChannelStripSections::of (const juce::ValueTree& state)
{
    ChannelStripSections held;
    held.master = kvd_stateHasParam (state, "CHSTRIP_BYPASS");
    held.gate   = kvd_stateHasParam (state, "GATE_BYPASS");
    held.eq     = kvd_stateHasParam (state, "EQ_BYPASS");
    held.deEss  = kvd_stateHasParam (state, "DEESS_BYPASS");
    return held;
}

bool ChannelStripSections::migrationSets (const juce::String& parameterID) const
{
    return (! master && parameterID == "CHSTRIP_BYPASS")
        || (! gate && tableNames (kGateSafeValues, parameterID))
        || (! eq && tableNames (kEqSafeValues, parameterID))
        || (! deEss && tableNames (kDeEssSafeValues, parameterID));
}

void kvd_migrateChannelStrip (juce::AudioProcessorValueTreeState& state, const ChannelStripSections& held)
{
    if (! held.master)
        kvd_forceChStripMasterDefault (state, held.gate || held.eq || held.deEss);
    if (! held.gate)
        kvd_forceChStripGateSafeDefaults (state);
    if (! held.eq)
        kvd_forceChStripEqSafeDefaults (state);
    if (! held.deEss)
        kvd_forceChStripDeEssSafeDefaults (state);
}

void kvd_forceChStripGateSafeDefaults (juce::AudioProcessorValueTreeState& state)
{
    apply (state, kGateSafeValues);
}

void kvd_forceChStripEqSafeDefaults (juce::AudioProcessorValueTreeState& state)
{
    apply (state, kEqSafeValues);
}

void kvd_forceChStripDeEssSafeDefaults (juce::AudioProcessorValueTreeState& state)
{
    apply (state, kDeEssSafeValues);
}
