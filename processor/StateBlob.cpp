// The plug-in state blob: the parameter tree in juce::ValueTree's stream form, carrying the
// routing matrix and its companion lists as comma-joined text properties, the channel-mapping
// choice and whatever else the tree holds (label overrides, preset name, locks, A/B slots).
// Older states are recognised only by missing keys.
//
// Threads: both operations run on whichever thread calls them (the host's, the message thread
// for undo and presets). They hold stateTreeLock throughout (see the comment at apvts). Off the
// message thread they never write the live tree themselves: the save writes its properties into
// the flushed copy it serialises, and the restore puts everything into the new tree before
// JUCE's replaceState makes it live, because JUCE's value-tree notifications are not safe
// against its own flush timer running on the message thread at the same time.
#include "processor/PluginProcessor.h"
#include "processor/SafeValueTreeReader.h"
#include "processor/StateHelpers.h"
#include "params/ParameterIds.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <type_traits>

namespace
{
constexpr int kMaxRows = KorvaneDelayAudioProcessor::kMaxChannels;
constexpr int kCols = KorvaneDelayAudioProcessor::kMaxTaps;
constexpr int kPads = KorvaneDelayAudioProcessor::kMaxChannels * KorvaneDelayAudioProcessor::kMaxTaps;

//==============================================================================
// Writing lists: numbers joined with "," and no spaces.

// Built in one growing buffer: appending to a juce::String reallocates it for every number
// (its first append even drops a reservation), which made a save quadratic in the list length.
// A value equal bit for bit to the one before it (the long runs of zeros and ones) reuses that
// one's text: juce::String formats a decimal through a stream, which dominated the save.
template <typename Value, typename Get, typename Format>
juce::String joinNumbers (int count, Get&& get, Format&& format)
{
    static_assert (std::is_trivially_copyable_v<Value>, "compared by its bytes");
    std::string out;
    out.reserve ((size_t) count * 12);
    Value last {};
    std::string lastText;

    for (int i = 0; i < count; ++i)
    {
        const Value value = get (i);

        if (i == 0 || std::memcmp (&value, &last, sizeof (Value)) != 0)
        {
            last = value;
            lastText = format (value).toStdString();
        }

        if (i > 0)
            out += ',';
        out += lastText;
    }

    return juce::String (out);
}

juce::String joinDecimals (int count, int decimals, const std::function<double (int)>& get)
{
    return joinNumbers<double> (count, get, [decimals] (double v) { return juce::String (v, decimals); });
}

juce::String joinFloats (const std::atomic<float>* values, int count, int decimals)
{
    return joinDecimals (count, decimals, [values] (int i) { return (double) values[i].load (std::memory_order_relaxed); });
}

juce::String joinInts (int count, const std::function<int (int)>& get)
{
    return joinNumbers<int> (count, get, [] (int v) { return juce::String (v); });
}

//==============================================================================
// Reading: nothing in a state is trusted.

// Leading blanks, one sign, then digits up to the first other character; 0 without digits.
// Saturates instead of wrapping.
int parseLeadingInt (juce::CharPointer_UTF8 p)
{
    while (p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    juce::int64 value = 0;

    while (p.isDigit())
    {
        value = std::min<juce::int64> (value * 10 + (p.getAndAdvance() - '0'), (juce::int64) std::numeric_limits<int>::max() + 1);
    }

    value = negative ? -value : value;
    return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
}

int parseLeadingInt (const juce::String& text)
{
    return parseLeadingInt (text.getCharPointer());
}

// A finite number from a list token, read as juce::String::getDoubleValue reads it; "nan",
// "inf", "1e400" and text without a number read as 0.
double finiteNumber (juce::CharPointer_UTF8 token)
{
    const double v = token.getDoubleValue();
    return std::isfinite (v) ? v : 0.0;
}

// An integer property of any stored kind, without undefined conversions.
int varToInt (const juce::var& v, int whenAbsent)
{
    if (v.isVoid() || v.isUndefined())
        return whenAbsent;

    if (v.isInt() || v.isBool())
        return (int) v;

    if (v.isInt64())
        return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), (juce::int64) v);

    if (v.isDouble())
    {
        const double d = v;
        return std::isfinite (d) ? (int) juce::jlimit (-2.0e9, 2.0e9, d) : 0;
    }

    if (v.isString())
        return parseLeadingInt (v.toString());

    return 0;
}

// The tokens of a comma-joined list, read in place: split as StringArray::addTokens (text, ",",
// "") splits it (an empty text has none, empty tokens count), without a String per token. A
// number never holds a comma, so reading one from a token's start stops where the token does.
class ListTokens
{
public:
    explicit ListTokens (const juce::var& v)
        : text (v.toString()), next (text.getCharPointer()), more (text.isNotEmpty()) {}

    bool hasNext() const noexcept { return more; }

    /** The next token's start; moves past the token and its comma. */
    juce::CharPointer_UTF8 take() noexcept
    {
        const auto start = next;
        auto p = next;

        while (! p.isEmpty() && *p != ',')
            ++p;

        if (p.isEmpty())
            more = false;
        else
            next = p + 1;

        return start;
    }

private:
    juce::String text;
    juce::CharPointer_UTF8 next;
    bool more;
};

// A parameter's index by its ID, -1 for none; before the parameters are listed (while the
// instance is being built) there are none.
template <typename Listening>
int parameterIndexOf (const Listening& listening, const juce::String& id)
{
    return listening.parameterIdTexts != nullptr ? listening.parameterIdTexts->indexOf (id) : -1;
}

const juce::Identifier kMxRows ("mx_rows"), kMxCols ("mx_cols"), kMxData ("mx_data"),
    kMxChGain ("mx_chGainDb"), kMxTapGain ("mx_tapGainDb"), kMxChPitch ("mx_chPitchSemis"),
    kMxTapPitch ("mx_tapPitchSemis"), kMxOffsets ("mx_padOffsetsMs"), kMxModes ("mx_padOffsetModes"),
    kMxSteps ("mx_padOffsetMusicalSteps"), kMxInit ("mx_init_applied"),
    kMappingStandard ("channel_mapping_standard"), kLayoutOverride ("channel_layout_override");

// Pad choices per [channel][tap]; -1 where a tree holds none.
using PadGrid = std::array<std::array<int, kCols>, kMaxRows>;

// The pad choices a parameter tree holds ("PAD_ON_T" tap "_C" channel), rounded and limited
// to Off..Normal as the processor reads them.
PadGrid padChoicesInTree (const juce::ValueTree& tree)
{
    static const juce::Identifier idKey ("id"), valueKey ("value");
    PadGrid grid;
    for (auto& row : grid)
        row.fill (-1);

    for (const auto& child : tree)
    {
        const auto id = child.getProperty (idKey).toString();

        if (! id.startsWith (ParameterIds::padOnPrefix))
            continue;

        const int tap = parseLeadingInt (id.getCharPointer() + (sizeof (ParameterIds::padOnPrefix) - 1));
        const int channel = parseLeadingInt (id.fromFirstOccurrenceOf (ParameterIds::padOnChannelMark, false, false));
        double value = 0.0;

        if (tap >= 0 && tap < kCols && channel >= 0 && channel < kMaxRows && kvd_readStoredNumber (child.getProperty (valueKey), value)
            && std::isfinite (value))
            grid[(size_t) channel][(size_t) tap] = (int) std::round (juce::jlimit (0.0, 2.0, value));   // limited first: a far value would not fit an int
    }

    return grid;
}
} // namespace

//==============================================================================
// Channel-mapping keys: the values syncChannelMapperPropertiesToState writes, for a tree that
// is not (yet) the live one.
int KorvaneDelayAudioProcessor::clampedLayoutOverrideForState() const
{
    return juce::jlimit (-1, maxLayoutOverrideIndex (getEffectiveChannelMappingStandard()), channelMapping.channelLayoutOverride.load());
}

void KorvaneDelayAudioProcessor::writeChannelMappingKeys (juce::ValueTree& tree) const
{
    tree.setProperty (kMappingStandard, juce::jlimit (0, 10, channelMapping.channelMappingStandard.load()), nullptr);
    tree.setProperty (kLayoutOverride, clampedLayoutOverrideForState(), nullptr);
}

//==============================================================================
// A stored value is read the same way on every path that applies a state (kvd_readStoredNumber:
// a number, or text holding one) and clamped to the parameter's range; anything else, and a
// value that is not finite, leaves the parameter as it is.
void KorvaneDelayAudioProcessor::sanitiseParameterValues (juce::ValueTree& tree, std::vector<bool>* named)
{
    static const juce::Identifier idKey ("id"), valueKey ("value");

    for (auto child : tree)
    {
        const int found = parameterIndexOf (listening, child.getProperty (idKey).toString());

        if (found < 0)
            continue;

        const auto& info = listening.parametersInOrder[(size_t) found];

        if (named != nullptr)
            (*named)[(size_t) info.index] = true;

        const auto& stored = child.getProperty (valueKey);
        const auto& range = info.parameter->getNormalisableRange();
        const double current = (double) info.rawValue->load();
        const bool numeric = stored.isInt() || stored.isInt64() || stored.isDouble() || stored.isBool();
        double value = current;

        if (! kvd_readStoredNumber (stored, value) || ! std::isfinite (value))
            child.setProperty (valueKey, current, nullptr);
        else if (value < range.start || value > range.end || ! numeric)
            child.setProperty (valueKey, juce::jlimit ((double) range.start, (double) range.end, value), nullptr);
    }
}

// Parameters the blob does not name keep their current values (JUCE's replaceState would reset
// them to their defaults), and a stored value is read as sanitiseParameterValues says.
void KorvaneDelayAudioProcessor::prepareParameterChildren (juce::ValueTree& tree)
{
    static const juce::Identifier idKey ("id"), valueKey ("value"), paramType ("PARAM");
    std::vector<bool> named (listening.parametersInOrder.size(), false);

    sanitiseParameterValues (tree, &named);

    for (const auto& info : listening.parametersInOrder)
        if (! named[(size_t) info.index])
        {
            juce::ValueTree child (paramType);
            child.setProperty (idKey, info.parameter->getParameterID(), nullptr);
            child.setProperty (valueKey, (double) info.rawValue->load(), nullptr);
            tree.appendChild (child, nullptr);
        }
}

//==============================================================================
// What the value-tree state's flush (copyState) does to the tree: each parameter child's value
// becomes the parameter's current value where it differs (added where missing), so a change
// made a moment ago is saved.
void KorvaneDelayAudioProcessor::flushParameterValues (juce::ValueTree& tree)
{
    static const juce::Identifier idKey ("id"), valueKey ("value"), paramType ("PARAM");

    for (auto child : tree)
    {
        if (! child.hasType (paramType))
            continue;

        const int found = parameterIndexOf (listening, child.getProperty (idKey).toString());

        if (found < 0)
            continue;

        const float current = listening.parametersInOrder[(size_t) found].rawValue->load();
        const auto* stored = child.getPropertyPointer (valueKey);

        if (stored == nullptr || (float) *stored != current)
            child.setProperty (valueKey, current, nullptr);
    }
}

//==============================================================================
void KorvaneDelayAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock treeLock (stateTreeLock);

    // The cells with the pad modes they were written with, in one picture: a pad's listener
    // writes both inside one write scope, so a copy that no write overlapped holds each pad's
    // mode with its own cell.
    decltype (routing.matrix)::Copy matrixCells;
    int rows = 0;
    PadGrid modesOfCells;
    {
        const juce::ScopedLock sl (routing.matrixLock);
        routing.matrix.copyWaiting (matrixCells, rows, [&]
        {
            for (size_t ch = 0; ch < (size_t) kMaxRows; ++ch)
                for (size_t t = 0; t < (size_t) kCols; ++t)
                    modesOfCells[ch][t] = routing.padModes[ch][t].load (std::memory_order_relaxed);
        });
    }

    // The pads are saved as the flushed tree holds them. A host changing one on another thread
    // may have moved its parameter past the mode its cell was copied with: that cell is saved
    // as the listener is about to write it (on at full level, or off), so the saved pad and
    // cell agree.
    auto cellsAgreeingWith = [&] (const juce::ValueTree& tree)
    {
        const auto saved = padChoicesInTree (tree);

        for (size_t ch = 0; ch < (size_t) rows; ++ch)
            for (size_t t = 0; t < (size_t) kCols; ++t)
                if (saved[ch][t] >= 0 && saved[ch][t] != modesOfCells[ch][t])
                    matrixCells[ch][t] = saved[ch][t] > 0 ? 1.0f : 0.0f;

        return joinDecimals (rows * kCols, 6, [&] (int i)
        {
            return (double) matrixCells[(size_t) (i / kCols)][(size_t) (i % kCols)];
        });
    };

    auto writeMatrixKeys = [&] (juce::ValueTree& tree)
    {
        tree.setProperty (kMxRows, rows, nullptr);
        tree.setProperty (kMxCols, kCols, nullptr);
        tree.setProperty (kMxData, cellsAgreeingWith (tree), nullptr);
        tree.setProperty (kMxChGain, joinFloats (routing.chGainDb, kMaxChannels, 6), nullptr);
        tree.setProperty (kMxTapGain, joinFloats (routing.tapGainDb, kMaxTaps, 6), nullptr);
        tree.setProperty (kMxChPitch, joinFloats (routing.chPitchSemis, kMaxChannels, 2), nullptr);
        tree.setProperty (kMxTapPitch, joinFloats (routing.tapPitchSemis, kMaxTaps, 2), nullptr);
        tree.setProperty (kMxOffsets, joinFloats (&routing.padOffsetMs[0][0], kPads, 6), nullptr);
        tree.setProperty (kMxModes, joinInts (kPads, [this] (int i)
        {
            return routing.padOffsetIsMusical[i / kMaxTaps][i % kMaxTaps].load (std::memory_order_relaxed) != 0 ? 1 : 0;
        }), nullptr);
        tree.setProperty (kMxSteps, joinInts (kPads, [this] (int i)
        {
            return (int) routing.padOffsetMusicalSteps[i / kMaxTaps][i % kMaxTaps].load (std::memory_order_relaxed);
        }), nullptr);
        tree.setProperty (kMxInit, stateKeeping.matrixInitApplied.load(), nullptr);
    };

    // The parameter values are flushed into the tree first, so a change made a moment ago is
    // saved, and the matrix keys follow the flushed pads.
    juce::MemoryOutputStream stream (destData, true);

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // The flush timer runs on this thread, so the live tree is flushed and written as it
        // stands, without a copy.
        syncChannelMapperPropertiesToState();
        flushParameterValues (apvts.state);
        writeMatrixKeys (apvts.state);
        apvts.state.writeToStream (stream);
    }
    else
    {
        // Elsewhere the flush timer may be writing the live tree: copyState reads it under the
        // value-tree state's lock, and the keys go into that copy.
        auto out = apvts.copyState();
        writeChannelMappingKeys (out);
        writeMatrixKeys (out);
        out.writeToStream (stream);
    }
}

void KorvaneDelayAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // A blob that is not a well-formed "PARAMS" tree changes nothing.
    applyStateTree (readValueTreeSafely (data, (size_t) sizeInBytes, listening.parameterIdTexts.get()));

    // An LV2 host that restored a session or loaded a preset learns every value it now holds,
    // also those the restore left as they were.
    announceParameterValuesToLv2Host();
}

void KorvaneDelayAudioProcessor::applyStateTree (juce::ValueTree tree)
{
    if (! tree.isValid() || ! tree.hasType ("PARAMS"))
        return;

    // Destroyed last: an open editor hears of the restore once all of it is written.
    const ViewChanges::NoteOnExit restored { viewChanges };
    // The analog values stored with the state win over the fixed row of its profile.
    const ScopedStateRestore restoring (*this);
    const juce::ScopedLock treeLock (stateTreeLock);

    stateKeeping.stateRestored = true;
    stateKeeping.defaultPresetChecked = true;
    stateKeeping.defaultPresetLoadPending = false;
    stateKeeping.defaultPresetCountdown = 0;

    const auto stripSections = ChannelStripSections::of (tree);

    // The mapping members and keys are settled before the tree goes live, so that nothing
    // writes the live tree from this thread afterwards.
    channelMapping.channelMappingStandard = juce::jlimit (0, 10, varToInt (tree.getProperty (kMappingStandard), 0));
    channelMapping.channelLayoutOverride = varToInt (tree.getProperty (kLayoutOverride), -1);
    channelMapping.channelLayoutOverride = clampedLayoutOverrideForState();
    writeChannelMappingKeys (tree);

    prepareParameterChildren (tree);

    // However this restore ends, each pad leaves it with its mode and cell agreeing with its
    // parameter, also when a host automated it meanwhile on another thread.
    struct PadSettler
    {
        KorvaneDelayAudioProcessor& owner;
        RestoredPads restored;
        ~PadSettler() { owner.settlePadsAfterRestore (restored); }
    } settler { *this, {} };
    settler.restored.choices = padChoicesInTree (tree);

    apvts.replaceState (tree);

    // replaceState skips a parameter whose real value already equals the stored one, even when
    // the parameter holds an in-between normalised value (a host may set a switch to 0.34,
    // which reads as off): such a parameter would keep what it held. Every parameter is put
    // on exactly the stored value.
    for (const auto& info : listening.parametersInOrder)
    {
        const float target = info.parameter->convertTo0to1 (info.rawValue->load());

        if (std::abs (info.parameter->getValue() - target) > 1.0e-6f)
            info.parameter->setValueNotifyingHost (target);
    }

    // Pad modes follow the restored parameters.
    loadPadModesFromParameters();

    // A restored "off" is not the user switching constant-time pitch off, and a conversion
    // decided before the restore and not yet made would change the restored pads.
    listening.padReversalPoster.cancel();
    routing.padReversalPending.store (false, std::memory_order_relaxed);
    routing.suppressPadReversalOnce.store (apvts.getRawParameterValue (ParameterIds::pitchConstTime)->load() <= 0.5f);

    // States written before the channel strip existed.
    kvd_migrateChannelStrip (apvts, stripSections);

    // The matrix part. A crafted row count must not make the store grow without bound.
    // Pad offsets can be edited before the first preparation, while the matrix has no rows and
    // the state says 0 rows: a state that carries offsets restores them whatever its row count
    // (a state without matrix keys, or of another width, still changes none of it).
    const int rows = juce::jmin (kMaxRows, varToInt (tree.getProperty (kMxRows), 0));
    const int cols = varToInt (tree.getProperty (kMxCols), 0);
    const bool wholeMatrix = rows > 0 && cols == kCols;
    const bool offsetsOnly = ! wholeMatrix && rows <= 0 && tree.hasProperty (kMxOffsets)
                             && (cols == kCols || ! tree.hasProperty (kMxCols));

    if (! wholeMatrix && ! offsetsOnly)
        return;

    if (wholeMatrix)
        ensureMatrixSize (rows, kCols);

    const juce::ScopedLock sl (routing.matrixLock);
    // The render keeps its last copy of the cells until they are all written.
    const decltype (routing.matrix)::WriteScope writing (routing.matrix);

    if (wholeMatrix)
    {
        ListTokens cells (tree.getProperty (kMxData));

        for (int i = 0; i < rows * kCols && cells.hasNext(); ++i)
        {
            const auto ch = (size_t) (i / kCols), t = (size_t) (i % kCols);
            const auto cell = (float) finiteNumber (cells.take());
            routing.matrix[ch][t] = cell;
            settler.restored.cells[ch][t] = cell;
            settler.restored.hasCell[ch][t] = true;
        }

        auto readList = [&tree] (const juce::Identifier& key, std::atomic<float>* dest, int count, float lo, float hi)
        {
            if (! tree.hasProperty (key))
                return;

            ListTokens list (tree.getProperty (key));

            for (int i = 0; i < count && list.hasNext(); ++i)
                dest[i].store ((float) juce::jlimit ((double) lo, (double) hi, finiteNumber (list.take())));
        };

        readList (kMxChGain, routing.chGainDb, kMaxChannels, -100.0f, 12.0f);
        readList (kMxTapGain, routing.tapGainDb, kMaxTaps, -100.0f, 12.0f);
        readList (kMxChPitch, routing.chPitchSemis, kMaxChannels, -24.0f, 24.0f);
        readList (kMxTapPitch, routing.tapPitchSemis, kMaxTaps, -24.0f, 24.0f);
    }

    if (tree.hasProperty (kMxOffsets))
    {
        ListTokens list (tree.getProperty (kMxOffsets));

        for (int i = 0; i < kPads && list.hasNext(); ++i)
            routing.padOffsetMs[i / kMaxTaps][i % kMaxTaps].store ((float) finiteNumber (list.take()), std::memory_order_relaxed);
    }

    for (int i = 0; i < kPads; ++i)
    {
        routing.padOffsetIsMusical[i / kMaxTaps][i % kMaxTaps].store (0, std::memory_order_relaxed);
        routing.padOffsetMusicalSteps[i / kMaxTaps][i % kMaxTaps].store (0, std::memory_order_relaxed);
    }

    if (tree.hasProperty (kMxModes) && tree.hasProperty (kMxSteps))
    {
        ListTokens modes (tree.getProperty (kMxModes));
        ListTokens steps (tree.getProperty (kMxSteps));

        for (int i = 0; i < kPads && modes.hasNext() && steps.hasNext(); ++i)
        {
            const auto mode = modes.take();
            const auto step = steps.take();

            if (parseLeadingInt (mode) != 0)
            {
                routing.padOffsetIsMusical[i / kMaxTaps][i % kMaxTaps].store (1, std::memory_order_relaxed);
                routing.padOffsetMusicalSteps[i / kMaxTaps][i % kMaxTaps].store (parseLeadingInt (step), std::memory_order_relaxed);
            }
        }
    }

    if (! wholeMatrix)
        return;

    routing.publishStoredPitches();

    const auto& init = tree.getProperty (kMxInit);
    stateKeeping.matrixInitApplied = ! init.isVoid() && (bool) init;
}

//==============================================================================
// After a restore: each pad's mode from its parameter. A pad whose parameter holds the state's
// choice gets the state's cell again (a state restores exactly, whatever it holds, and a host's
// change that raced the restore may have written the cell after it); a pad whose parameter a
// host changed during the restore gets its cell as the listener writes it (on at full level,
// off at 0). Pad listener calls under way are waited out first: one may have read its value
// before the restore wrote the parameter and still be about to write the cell. When a call
// begins while the pads are settled, they are settled again; one after that has its own say.
void KorvaneDelayAudioProcessor::settlePadsAfterRestore (const RestoredPads& restored)
{
    const juce::ScopedLock sl (routing.matrixLock);
    const int rows = (int) routing.matrix.size();

    // One pad at a time: a host automating other pads meanwhile does not make the whole
    // matrix start over (with steady automation it never settled and left pads as they were).
    auto settle = [&] (int ch, int t)
    {
        auto* raw = listening.padRawValues[(size_t) ch][(size_t) t];
        const int mode = juce::jlimit (0, 2, (int) std::round (raw->load (std::memory_order_seq_cst)));
        const decltype (routing.matrix)::WriteScope writing (routing.matrix);
        routing.padModes[ch][t].store ((uint8_t) mode, std::memory_order_relaxed);

        if (ch >= rows)
            return;

        auto& cell = routing.matrix[(size_t) ch][(size_t) t];

        if (mode == restored.choices[(size_t) ch][(size_t) t])
        {
            if (restored.hasCell[(size_t) ch][(size_t) t])
                cell.store (restored.cells[(size_t) ch][(size_t) t], std::memory_order_relaxed);
        }
        else if ((mode == 0) != (cell.load (std::memory_order_relaxed) == 0.0f))
        {
            cell.store (mode > 0 ? 1.0f : 0.0f, std::memory_order_relaxed);
        }
    };

    for (int ch = 0; ch < kMaxChannels; ++ch)
        for (int t = 0; t < kMaxTaps; ++t)
        {
            if (listening.padRawValues[(size_t) ch][(size_t) t] == nullptr)
                continue;

            auto& writes = listening.padWrites[(size_t) ch][(size_t) t];

            // A listener call never waits, so a pad is free again at once but for a call that
            // was preempted; the bound keeps a restore from hanging whatever happens.
            for (int spin = 0; spin < 100000; ++spin)
            {
                const auto before = writes.load (std::memory_order_seq_cst);

                if ((before & 1u) != 0)
                {
                    std::this_thread::yield();
                    continue;
                }

                settle (ch, t);

                // No call began since the value was read: nothing newer was written before
                // this, and a call beginning now reads the value after it and writes last.
                if (writes.load (std::memory_order_seq_cst) == before)
                    break;
            }
        }
}
