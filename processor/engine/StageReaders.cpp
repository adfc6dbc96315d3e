/*
 * Copies plugin parameters into the Settings structs of the modulation, channel strip, analog,
 * feedback gate, dynamics and output filter stages. Constant row tables pair a parameter id with a
 * settings field; a reader's constructor binds its tables to the parameter state, and its read()
 * then fills a struct owned by the caller. Values that depend on several parameters or on the
 * tempo are worked out in read() after the tables have run. rowFields() lists the same rows as
 * pairs of id and function that go through those same read() calls, so a row added to a table
 * reaches both the stage and the list.
 */
#include "processor/engine/StageReaders.h"
#include "processor/engine/ReaderRows.h"
#include "processor/engine/RenderEngine.h"

using namespace ReaderRows;

namespace
{
/** Each row of `rows` as a RowField, its settings filled by `readInto (readers, settings)`. */
template <const auto& rows, typename ReadInto>
void addRowFields (std::vector<StageReaders::RowField>& out, ReadInto readInto)
{
    using Settings = typename BoundRows<rows>::Settings;

    // `rows` is a template argument, so the stored function needs no capture for the table. It
    // copies the row's `peek` and the `readInto` callable, and gets the readers as an argument at
    // call time. The list therefore holds no reference to a particular StageReaders object.
    for (const auto& row : rows)
        out.push_back ({ row.id, [peek = row.field.peek, readInto] (const StageReaders& readers)
                         {
                             // One field costs a read of the stage's whole settings: the struct is
                             // filled the way the stage gets it, then `peek` picks the single
                             // value out.
                             Settings s;
                             readInto (readers, s);
                             return peek (s);
                         } });
}

/** Each member of `family` as a RowField. */
template <const auto& family, typename ReadInto>
void addFamilyFields (std::vector<StageReaders::RowField>& out, ReadInto readInto)
{
    using Settings = typename BoundFamily<family>::Settings;

    // The index is captured by value because the function outlives the loop. It serves twice:
    // idOf() builds the parameter id of member i, and peek() later fetches element i of the filled
    // settings.
    for (std::size_t i = 0; i < BoundFamily<family>::size; ++i)
        out.push_back ({ family.idOf ((int) i), [i, readInto] (const StageReaders& readers)
                         {
                             Settings s;
                             readInto (readers, s);
                             return family.peek (s, i);
                         } });
}
} // namespace

//==============================================================================
namespace
{
using ModS = ModLfo::Settings;
using TremS = TremoloLfo::Settings;
using VibS = VibratoLfo::Settings;
using ChorusS = ChorusLfo::Settings;

// MOD_DEPTH_PC and the other *_DEPTH_PC are shown as Mix, the *_FX_DEPTH_PC as Depth.
constexpr Row<ModS> modRows[] = {
    { ParameterIds::modMixPc, asValue<&ModS::mixPc> },
    { ParameterIds::modFxDepthPc, asValue<&ModS::depthPc> },
    { ParameterIds::modSpreadPc, asValue<&ModS::spreadPc> },
    { ParameterIds::modCentreDelayMs, asValue<&ModS::centreMs> },
    { ParameterIds::modRate, asValue<&ModS::rate> },
    { ParameterIds::modWave, asIndex<&ModS::wave, 1> },
};

// The `musical` and `periodSeconds` fields have no row here, since they combine several parameters
// and the tempo; ModulationReader::read() sets them.
constexpr Row<TremS> tremRows[] = {
    { ParameterIds::tremMixPc, asValue<&TremS::mixPc> },
    { ParameterIds::tremFxDepthPc, asValue<&TremS::depthPc> },
    { ParameterIds::tremSpreadPc, asValue<&TremS::spreadPc> },
    { ParameterIds::tremFloorPc, asValue<&TremS::floorPc> },
    { ParameterIds::tremRate, asValue<&TremS::rate> },
    { ParameterIds::tremWave, asIndex<&TremS::wave, 1> },
};

constexpr Row<VibS> vibRows[] = {
    { ParameterIds::vibMixPc, asValue<&VibS::mixPc> },
    { ParameterIds::vibFxDepthPc, asValue<&VibS::depthPc> },
    { ParameterIds::vibSpreadPc, asValue<&VibS::spreadPc> },
    { ParameterIds::vibCentreDelayMs, asValue<&VibS::centreMs> },
    { ParameterIds::vibRate, asValue<&VibS::rate> },
    { ParameterIds::vibWave, asIndex<&VibS::wave, 1> },
};

// The chorus table has no wave row, and read() derives nothing further for it: these five rows are
// all that is filled in its settings.
constexpr Row<ChorusS> chorusRows[] = {
    { ParameterIds::chorusMixPc, asValue<&ChorusS::mixPc> },
    { ParameterIds::chorusRate, asValue<&ChorusS::rate> },
    { ParameterIds::chorusModDepthPc, asValue<&ChorusS::depthPc> },
    { ParameterIds::chorusSpreadPc, asValue<&ChorusS::spreadPc> },
    { ParameterIds::chorusDelayMs, asValue<&ChorusS::delayMs> },
};
} // namespace

// Defined here because the row tables that are its template arguments are local to this source
// file. The other readers follow the same pattern.
struct ModulationReader::Tables
{
    BoundRows<modRows> mod;
    BoundRows<tremRows> trem;
    BoundRows<vibRows> vib;
    BoundRows<chorusRows> chorus;
};

// The braces fill Tables in member order. The four BoundRows are different types, one per table,
// so a swapped pair fails to compile instead of binding the wrong parameters.
ModulationReader::ModulationReader (juce::AudioProcessorValueTreeState& s)
    : state (s), tables (new Tables { BoundRows<modRows> (s), BoundRows<tremRows> (s), BoundRows<vibRows> (s), BoundRows<chorusRows> (s) })
{
}

// Defaulted below the definition of Tables, where the type is complete; a smart pointer can't
// delete a type that is only forward declared.
ModulationReader::~ModulationReader() = default;

void ModulationReader::read (double tempo, ModLfo::Settings& mod, TremoloLfo::Settings& trem, VibratoLfo::Settings& vib,
                             ChorusLfo::Settings& chorus) const noexcept
{
    tables->mod.read (mod);
    tables->trem.read (trem);
    tables->vib.read (vib);
    tables->chorus.read (chorus);

    // Shared by tremolo and vibrato: a time mode index of 0 gives false, another index gives true.
    // Each effect can then invert it with its own ALT switch.
    const bool musicalTime = timeMode.index (1) != 0;
    // The inequality of two bools is an exclusive or. With a musical time mode and ALT on, true !=
    // true gives false, so the tremolo runs on the other base; with time mode 0 and ALT on, false
    // != true gives true.
    trem.musical = musicalTime != tremAlt.on();   // the ALT clock picks the other time base
    // The period is computed even when `musical` is false, so the field is filled whichever base
    // is chosen.
    trem.periodSeconds = RenderEngine::tremDivisionToSeconds (tremDiv.index (19), tempo);
    vib.musical = musicalTime != vibAlt.on();
    vib.periodSeconds = RenderEngine::tremDivisionToSeconds (vibDiv.index (19), tempo);
}

double ModulationReader::modMixPc() const noexcept
{
    // Reads the one parameter without filling the four settings structs. The id is a template
    // argument, so the row is picked at compile time.
    return (double) tables->mod.source<ParameterIds::modMixPc>().get();
}

//==============================================================================
namespace
{
using StripS = ChannelStrip::Settings;

// Bands are numbered from 1 in the ids and from 0 in the arrays: eqB3Gain lands in eqGainDb[2].
// Only bands 1 and 4 have a bell switch, so those two are single fields rather than array
// elements.
constexpr Row<StripS> stripRows[] = {
    { ParameterIds::chstripBypass, asValue<&StripS::stripBypass> },
    { ParameterIds::gateBypass, asValue<&StripS::gateBypass> },
    { ParameterIds::gateRange, asValue<&StripS::gateRangeDb> },
    { ParameterIds::gateThreshold, asValue<&StripS::gateThresholdDb> },
    { ParameterIds::gateRelease, asValue<&StripS::gateReleaseMs> },
    { ParameterIds::expander, asValue<&StripS::expander> },
    { ParameterIds::gateFastattk, asValue<&StripS::gateFastAttack> },
    { ParameterIds::eqBypass, asValue<&StripS::eqBypass> },
    { ParameterIds::eqB1Freq, asElement<&StripS::eqFreqHz, 0> },
    { ParameterIds::eqB2Freq, asElement<&StripS::eqFreqHz, 1> },
    { ParameterIds::eqB3Freq, asElement<&StripS::eqFreqHz, 2> },
    { ParameterIds::eqB4Freq, asElement<&StripS::eqFreqHz, 3> },
    { ParameterIds::eqB1Gain, asElement<&StripS::eqGainDb, 0> },
    { ParameterIds::eqB2Gain, asElement<&StripS::eqGainDb, 1> },
    { ParameterIds::eqB3Gain, asElement<&StripS::eqGainDb, 2> },
    { ParameterIds::eqB4Gain, asElement<&StripS::eqGainDb, 3> },
    { ParameterIds::eqB1Q, asElement<&StripS::eqQ, 0> },
    { ParameterIds::eqB2Q, asElement<&StripS::eqQ, 1> },
    { ParameterIds::eqB3Q, asElement<&StripS::eqQ, 2> },
    { ParameterIds::eqB4Q, asElement<&StripS::eqQ, 3> },
    { ParameterIds::eqB1Bell, asValue<&StripS::eqB1Bell> },
    { ParameterIds::eqB4Bell, asValue<&StripS::eqB4Bell> },
    { ParameterIds::deessBypass, asValue<&StripS::deEssBypass> },
    { ParameterIds::deessFreq, asValue<&StripS::deEssFreqHz> },
    { ParameterIds::deessAmount, asValue<&StripS::deEssAmountDb> },
    { ParameterIds::deessQ, asValue<&StripS::deEssQ> },
    { ParameterIds::deessShelf, asValue<&StripS::deEssSplit> },
};
} // namespace

struct ChannelStripReader::Tables
{
    BoundRows<stripRows> strip;
};

ChannelStripReader::ChannelStripReader (juce::AudioProcessorValueTreeState& s) : tables (new Tables { BoundRows<stripRows> (s) }) {}
ChannelStripReader::~ChannelStripReader() = default;

void ChannelStripReader::read (ChannelStrip::Settings& s) const noexcept { tables->strip.read (s); }

//==============================================================================
namespace
{
using AnalogS = AnalogStage::Settings;

// The profile, the dev mode and the individual values are all read whatever the mode is; no choice
// between them is made here, the stage receives the full set.
constexpr Row<AnalogS> analogRows[] = {
    { ParameterIds::anaProfile, asValue<&AnalogS::profile> },
    { ParameterIds::anaDevMode, asValue<&AnalogS::devMode> },
    { ParameterIds::anaDriveDb, asValue<&AnalogS::driveDb> },
    { ParameterIds::anaBias, asValue<&AnalogS::bias> },
    { ParameterIds::anaKnee, asValue<&AnalogS::knee> },
    { ParameterIds::anaBumpHz, asValue<&AnalogS::bumpHz> },
    { ParameterIds::anaBumpDb, asValue<&AnalogS::bumpDb> },
    { ParameterIds::anaXfmrDb, asValue<&AnalogS::xfmrDb> },
    { ParameterIds::anaLpfHz, asValue<&AnalogS::lpfHz> },
    { ParameterIds::anaNoiseDb, asValue<&AnalogS::noiseDb> },
    { ParameterIds::anaFbDrive, asValue<&AnalogS::fbDriveDb> },
};
} // namespace

struct AnalogReader::Tables
{
    BoundRows<analogRows> analog;
};

AnalogReader::AnalogReader (juce::AudioProcessorValueTreeState& s) : tables (new Tables { BoundRows<analogRows> (s) }) {}
AnalogReader::~AnalogReader() = default;

void AnalogReader::read (AnalogStage::Settings& s) const noexcept { tables->analog.read (s); }

//==============================================================================
namespace
{
using GateS = FeedbackGate::Settings;

constexpr Row<GateS> gateRows[] = {
    { ParameterIds::fbGateMode, asValue<&GateS::mode> },
    { ParameterIds::pgfdGateCount, asValue<&GateS::gateCount> },
    { ParameterIds::pgfdRetraceCycle, asValue<&GateS::retrace> },
    { ParameterIds::pgfdGlide, asValue<&GateS::glidePercent> },
    { ParameterIds::numTaps, asValue<&GateS::numTaps> },
};

// The channel groups are a family: one id base and an index give the parameter of each element of
// `groups`. The dynamics reader binds the same parameters again for its own settings.
constexpr auto gateGroups = asElements<&GateS::groups> (ParameterIds::pgfdChGroup);
} // namespace

struct FeedbackGateReader::Tables
{
    BoundRows<gateRows> gate;
    BoundFamily<gateGroups> groups;
};

FeedbackGateReader::FeedbackGateReader (juce::AudioProcessorValueTreeState& s)
    : tables (new Tables { BoundRows<gateRows> (s), BoundFamily<gateGroups> (s) })
{
}

FeedbackGateReader::~FeedbackGateReader() = default;

void FeedbackGateReader::read (FeedbackGate::Settings& s) const noexcept
{
    // The two tables write different fields: the rows fill the single values, the family fills the
    // `groups` array.
    tables->gate.read (s);
    tables->groups.read (s);
}

//==============================================================================
namespace
{
using EpoxyS = EpoxyCompressor::Settings;

constexpr Row<EpoxyS> epoxyRows[] = {
    { ParameterIds::dynPower, asSwitch<&EpoxyS::powerOn> },
    { ParameterIds::epoxyThreshDb, asValue<&EpoxyS::thresholdDb> },
    { ParameterIds::epoxyMakeupDb, asValue<&EpoxyS::makeupDb> },
    { ParameterIds::epoxyAttackMs, asValue<&EpoxyS::attackMs> },
    { ParameterIds::epoxyReleaseMs, asValue<&EpoxyS::releaseMs> },
    { ParameterIds::epoxyAutoRel, asSwitch<&EpoxyS::autoRelease> },
    { ParameterIds::epoxyScMode, asIndex<&EpoxyS::sidechainMode, 2> },
};

// Kept apart from epoxyRows because these rows have another type, Row<EpoxyS, Choice>, and an
// array holds one element type. DynamicsReader::read() has to run both tables to fill the
// settings.
constexpr Row<EpoxyS, Choice> epoxyChoiceRows[] = {
    { ParameterIds::epoxyRatio, asChoice<&EpoxyS::ratioIndex> },
    { ParameterIds::epoxyLinkMode, asChoice<&EpoxyS::linkMode> },
};

// Group numbers 0 (none) to 16.
constexpr auto epoxyGroups = asElementIndexes<&EpoxyS::groups, 16> (ParameterIds::pgfdChGroup);
} // namespace

struct DynamicsReader::Tables
{
    BoundRows<epoxyRows> epoxy;
    BoundRows<epoxyChoiceRows> epoxyChoices;
    BoundFamily<epoxyGroups> groups;
};

DynamicsReader::DynamicsReader (juce::AudioProcessorValueTreeState& s)
    : state (s), tables (new Tables { BoundRows<epoxyRows> (s), BoundRows<epoxyChoiceRows> (s), BoundFamily<epoxyGroups> (s) })
{
}

DynamicsReader::~DynamicsReader() = default;

void DynamicsReader::read (EpoxyCompressor::Settings& s, int channels) const noexcept
{
    tables->epoxy.read (s);
    tables->epoxyChoices.read (s);

    // Channels past the block's own are in no group.
    s.groups.fill (0);
    // Must follow the fill, which would otherwise erase the groups just read. With 2 channels,
    // groups[0] and groups[1] come from their parameters and the later elements stay 0, even if
    // the caller's struct held older values.
    tables->groups.read (s, channels);
}

//==============================================================================
namespace
{
using FilterS = OutputFilterReader::Settings;

constexpr Row<FilterS> filterRows[] = {
    { ParameterIds::hpfHz, asValue<&FilterS::hpfHz> },
    { ParameterIds::lpfHz, asValue<&FilterS::lpfHz> },
    { ParameterIds::hpfSlope, asIndex<&FilterS::hpfSlope, 4> },
    { ParameterIds::lpfSlope, asIndex<&FilterS::lpfSlope, 4> },
};
} // namespace

struct OutputFilterReader::Tables
{
    BoundRows<filterRows> filters;
};

OutputFilterReader::OutputFilterReader (juce::AudioProcessorValueTreeState& s) : tables (new Tables { BoundRows<filterRows> (s) }) {}
OutputFilterReader::~OutputFilterReader() = default;

void OutputFilterReader::read (Settings& s) const noexcept { tables->filters.read (s); }

//==============================================================================
std::vector<StageReaders::RowField> StageReaders::rowFields()
{
    std::vector<RowField> fields;

    // One callable for four tables: ModulationReader::read() fills all four structs together, so
    // this reads them all and hands back the one whose type the caller asked for.
    const auto modulation = [] (const StageReaders& r, auto& settings)
    {
        ModLfo::Settings mod;
        TremoloLfo::Settings trem;
        VibratoLfo::Settings vib;
        ChorusLfo::Settings chorus;
        // The tempo only affects the `periodSeconds` of tremolo and vibrato. No row refers to that
        // field, so the fixed 120 can't show in a listed value.
        r.modulation.read (120.0, mod, trem, vib, chorus);

        using S = std::decay_t<decltype (settings)>;
        // These must be `if constexpr`: the four settings types differ, and the assignments that
        // don't match S have to be discarded for the lambda to compile.
        if constexpr (std::is_same_v<S, ModLfo::Settings>) settings = mod;
        if constexpr (std::is_same_v<S, TremoloLfo::Settings>) settings = trem;
        if constexpr (std::is_same_v<S, VibratoLfo::Settings>) settings = vib;
        if constexpr (std::is_same_v<S, ChorusLfo::Settings>) settings = chorus;
    };

    addRowFields<modRows> (fields, modulation);
    addRowFields<tremRows> (fields, modulation);
    addRowFields<vibRows> (fields, modulation);
    addRowFields<chorusRows> (fields, modulation);
    addRowFields<stripRows> (fields, [] (const StageReaders& r, StripS& s) { r.strip.read (s); });
    addRowFields<analogRows> (fields, [] (const StageReaders& r, AnalogS& s) { r.analog.read (s); });

    const auto gate = [] (const StageReaders& r, GateS& s) { r.feedbackGate.read (s); };
    addRowFields<gateRows> (fields, gate);
    addFamilyFields<gateGroups> (fields, gate);

    // Asks for the maximum channel count, since a smaller one would make the group fields past it
    // show 0 instead of their parameters.
    const auto epoxy = [] (const StageReaders& r, EpoxyS& s) { r.dynamics.read (s, EpoxyCompressor::kMaxChannels); };
    addRowFields<epoxyRows> (fields, epoxy);
    addRowFields<epoxyChoiceRows> (fields, epoxy);
    // Both group families are built on pgfdChGroup, so those ids occur twice in the list, once
    // read through the feedback gate and once through the dynamics. Code that looks up a field by
    // id must allow for two matches.
    addFamilyFields<epoxyGroups> (fields, epoxy);

    addRowFields<filterRows> (fields, [] (const StageReaders& r, FilterS& s) { r.outputFilters.read (s); });
    return fields;
}
