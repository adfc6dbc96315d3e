// The presence test and the channel-strip safe values used when a state written before the
// channel strip existed is restored, and by the deferred default-preset load.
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

void apply (juce::AudioProcessorValueTreeState& state, std::initializer_list<SafeValue> values)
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

void kvd_forceChStripGateSafeDefaults (juce::AudioProcessorValueTreeState& state)
{
    apply (state, { { "GATE_BYPASS",    S, 1 },
                    { "GATE_RANGE",     F, 80 },
                    { "GATE_THRESHOLD", F, -50 },
                    { "GATE_RELEASE",   F, 150 },
                    { "EXPANDER",       S, 0 },
                    { "GATE_FASTATTK",  S, 0 } });
}

void kvd_forceChStripEqSafeDefaults (juce::AudioProcessorValueTreeState& state)
{
    apply (state, { { "EQ_BYPASS",   S, 1 },
                    { "EQ_B1_FREQ",  F, 100 },  { "EQ_B1_GAIN", F, 0 }, { "EQ_B1_Q", F, 0.7f }, { "EQ_B1_SHELF", S, 0 },
                    { "EQ_B2_FREQ",  F, 500 },  { "EQ_B2_GAIN", F, 0 }, { "EQ_B2_Q", F, 0.7f },
                    { "EQ_B3_FREQ",  F, 2500 }, { "EQ_B3_GAIN", F, 0 }, { "EQ_B3_Q", F, 0.7f },
                    { "EQ_B4_FREQ",  F, 8000 }, { "EQ_B4_GAIN", F, 0 }, { "EQ_B4_Q", F, 0.7f }, { "EQ_B4_SHELF", S, 0 } });
}

void kvd_forceChStripDeEssSafeDefaults (juce::AudioProcessorValueTreeState& state)
{
    apply (state, { { "DEESS_BYPASS", S, 1 },
                    { "DEESS_FREQ",   F, 6000 },
                    { "DEESS_AMOUNT", F, -20 },
                    { "DEESS_Q",      F, 2 },
                    { "DEESS_SHELF",  S, 0 } });
}
