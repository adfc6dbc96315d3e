// The presence test, the stored-number reading and the channel-strip migration shared by every
// path that applies a whole state (host restore, default preset, preset load).
#include "processor/StateHelpers.h"
#include "params/ParameterIds.h"

namespace
{
// An ID that names no AudioParameterBool is skipped, so a table entry wrongly marked as a switch
// would write nothing.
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

// Taking the table by reference lets N be deduced, so a row added to a table is written without
// touching a count. Each row is its own gesture, in table order.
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

constexpr bool Switch = true, Float = false;

// One table per section, in the order its values are written; the same lists say which
// parameters a preset load leaves to the migration.
constexpr SafeValue kGateSafeValues[] = {
    { ParameterIds::gateBypass, Switch, 1 },
    { ParameterIds::gateRange,  Float, 80 },
    { ParameterIds::gateThreshold, Float, -50 },
    { ParameterIds::gateRelease,  Float, 150 },
    { ParameterIds::expander,     Switch, 0 },
    { ParameterIds::gateFastattk, Switch, 0 },
};

// As in the other two tables, the bypass row comes first and is on, so the section is already
// switched out when its remaining values change. Every band gain is 0.
constexpr SafeValue kEqSafeValues[] = {
    { ParameterIds::eqBypass, Switch, 1 },
    { ParameterIds::eqB1Freq, Float, 100 },
    { ParameterIds::eqB1Gain, Float, 0 },
    { ParameterIds::eqB1Q,    Float, 0.7f },
    { ParameterIds::eqB1Bell, Switch, 0 },
    { ParameterIds::eqB2Freq, Float, 500 },
    { ParameterIds::eqB2Gain, Float, 0 },
    { ParameterIds::eqB2Q,    Float, 0.7f },
    { ParameterIds::eqB3Freq, Float, 2500 },
    { ParameterIds::eqB3Gain, Float, 0 },
    { ParameterIds::eqB3Q,    Float, 0.7f },
    { ParameterIds::eqB4Freq, Float, 8000 },
    { ParameterIds::eqB4Gain, Float, 0 },
    { ParameterIds::eqB4Q,    Float, 0.7f },
    { ParameterIds::eqB4Bell, Switch, 0 },
};

constexpr SafeValue kDeEssSafeValues[] = {
    { ParameterIds::deessBypass, Switch, 1 },
    { ParameterIds::deessFreq, Float, 6000 },
    { ParameterIds::deessAmount, Float, -20 },
    { ParameterIds::deessQ,     Float, 2 },
    { ParameterIds::deessShelf, Switch, 0 },
};

// A linear search over the same rows that apply writes, so the IDs reported as migrated cannot
// drift from the IDs set.
template <size_t N>
bool tableNames (const SafeValue (&table)[N], const juce::String& id)
{
    for (const auto& v : table)
        if (id == v.id)
            return true;

    return false;
}
} // namespace

// On false, out is left untouched, so the caller must check the result before using it. A bool
// counts as a number: true reads as 1.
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

    // At most one sign and then one point are stepped over before a digit is required: "-.5 dB"
    // passes and reads as -0.5, while "-", "+-3" and "nan" are refused. The test is needed because
    // getDoubleValue gives 0 for text without a number, which would look like a stored zero.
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
    setSwitch (state, ParameterIds::chstripBypass, ! enabled);
}

// Only the presence of each bypass counts, not its value. A state holding eqB1Freq but no eqBypass
// is taken as lacking the whole section.
ChannelStripSections ChannelStripSections::of (const juce::ValueTree& state)
{
    ChannelStripSections held;
    held.master = kvd_stateHasParam (state, ParameterIds::chstripBypass);
    held.gate   = kvd_stateHasParam (state, ParameterIds::gateBypass);
    held.eq     = kvd_stateHasParam (state, ParameterIds::eqBypass);
    held.deEss  = kvd_stateHasParam (state, ParameterIds::deessBypass);
    return held;
}

// For a state with only gateBypass stored, this is false for gateRange but true for chstripBypass,
// eqB1Freq and deessFreq. An ID outside the strip is always false.
bool ChannelStripSections::migrationSets (const juce::String& parameterID) const
{
    return (! master && parameterID == ParameterIds::chstripBypass)
        || (! gate && tableNames (kGateSafeValues, parameterID))
        || (! eq && tableNames (kEqSafeValues, parameterID))
        || (! deEss && tableNames (kDeEssSafeValues, parameterID));
}

// The held flags must describe the stored state, as ChannelStripSections::of reads them. With only
// eqBypass stored, the master is written as 0 (strip on), the EQ keeps its values, and the gate
// and de-esser are set to their bypassed safe values.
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

// Writes the table unconditionally, like its gate and EQ counterparts; the check for a missing
// section is made in kvd_migrateChannelStrip.
void kvd_forceChStripDeEssSafeDefaults (juce::AudioProcessorValueTreeState& state)
{
    apply (state, kDeEssSafeValues);
}
