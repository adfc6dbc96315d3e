#include "presets/PresetManager.h"
#include "presets/PresetLockGroups.h"
#include "processor/PluginProcessor.h"
#include "processor/StateHelpers.h"
#include "params/ParameterIds.h"
#include <cmath>

namespace
{
// A state never holds more rows than output channels; a crafted one must not make us allocate.
constexpr int kMaxAppliedRows = KorvaneDelayAudioProcessor::kMaxChannels;

const int kDynamicsEqFilterGroup = 6;
const int kGainGroup = 0;
const int kDelayMatrixGroup = 5;
const int kFxGroup = 7;

void kvd_sendGesture (juce::RangedAudioParameter& param, float normalised)
{
    param.beginChangeGesture();
    param.setValueNotifyingHost (normalised);
    param.endChangeGesture();
}

/** A list token as a number: text that is not a number, and non-finite numbers, read as 0. */
double kvd_tokenValue (const juce::String& token)
{
    const auto v = token.getDoubleValue();
    return std::isfinite (v) ? v : 0.0;
}

/** A list token as an integer, saturating instead of wrapping. */
int kvd_tokenInt (const juce::String& token)
{
    const auto v = token.trimStart().getLargeIntValue();
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(), (juce::int64) std::numeric_limits<int>::max(), v);
}

juce::StringArray kvd_splitList (const juce::var& value)
{
    juce::StringArray tokens;
    tokens.addTokens (value.toString(), ",", "");
    return tokens;
}

} // namespace

//==============================================================================
void PresetManager::applyStateWithLocks (const juce::ValueTree& state)
{
    // Only a plug-in state is applied: anything else would still receive the channel-strip
    // defaults of a state without sections.
    if (! state.isValid() || ! state.hasType ("PARAMS"))
        return;

    const auto stripSections = ChannelStripSections::of (state);

    // Restored data: an "ANA_PROFILE" in the state must not overwrite the analog values stored
    // beside it.
    const KorvaneDelayAudioProcessor::ScopedStateRestore restoring (processor);

    for (auto* p : processor.getParameters())
    {
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (param == nullptr)
            continue;

        const auto id = param->getParameterID();

        if (isLockGroupLocked (lockGroupOf (id)))
            continue;

        // Sections the state lacks take the migration's values below instead.
        if (stripSections.migrationSets (id))
            continue;

        const auto child = state.getChildWithProperty ("id", id);

        // A child without a value, or with one that is not a finite number (or text holding
        // one), leaves the parameter, as the processor's own restore does.
        double stored = 0.0;

        if (! child.isValid() || ! kvd_readStoredNumber (child.getProperty ("value"), stored))
            continue;

        const auto v = (float) stored;

        if (! std::isfinite (v))
            continue;

        const auto& range = param->getNormalisableRange();
        float normalised;

        if (id == ParameterIds::feedback)
        {
            normalised = range.convertTo0to1 (juce::jlimit (0.0f, 0.98f, v));
        }
        else if (v >= range.start && v <= range.end)
        {
            // A value inside the real range is a real value, even between 0 and 1.
            normalised = range.convertTo0to1 (v);
        }
        else if (v >= 0.0f && v <= 1.0f && std::abs (range.convertFrom0to1 (v) - v) <= 0.5f)
        {
            // Only meaningful as a normalised value (older presets stored some that way).
            normalised = v;
        }
        else
        {
            normalised = range.convertTo0to1 (v);
        }

        kvd_sendGesture (*param, juce::jlimit (0.0f, 1.0f, normalised));
    }

    // Sections the state lacks get the same safe values the processor's own reader gives
    // older states.
    if (! isLockGroupLocked (kDynamicsEqFilterGroup))
        kvd_migrateChannelStrip (apvts, stripSections);

    MatrixRestoreMask mask;
    mask.cells = mask.padOffsets = mask.tapGainDb = mask.tapPitchSemis = ! isLockGroupLocked (kDelayMatrixGroup);
    mask.chGainDb = ! isLockGroupLocked (kGainGroup);
    mask.chPitchSemis = ! isLockGroupLocked (kFxGroup);
    applyMatrixFromState (state, mask);
}

void PresetManager::applyMatrixFromState (const juce::ValueTree& state, MatrixRestoreMask mask)
{
    constexpr int numTapsMax = KorvaneDelayAudioProcessor::kMaxTaps;
    constexpr int numChannelsMax = KorvaneDelayAudioProcessor::kMaxChannels;

    if (mask.cells)
    {
        int rows = processor.getActiveChannelCount();

        if (state.hasProperty ("mx_rows"))
        {
            double stored = 0.0;   // anything but a number reads as 0
            kvd_readStoredNumber (state.getProperty ("mx_rows"), stored);
            rows = std::isfinite (stored) ? (int) juce::jlimit (-1.0, (double) kMaxAppliedRows, stored) : 0;
        }

        if (rows < 1)
            rows = kMaxAppliedRows;

        rows = juce::jmin (rows, kMaxAppliedRows);

        const auto tokens = kvd_splitList (state.getProperty ("mx_data"));

        if (! tokens.isEmpty())
        {
            std::vector<std::array<float, numTapsMax>> grid ((size_t) rows);

            for (auto& row : grid)
                row.fill (0.0f);

            for (int k = 0; k < juce::jmin (tokens.size(), rows * numTapsMax); ++k)
                grid[(size_t) (k / numTapsMax)][(size_t) (k % numTapsMax)] = (float) kvd_tokenValue (tokens[k]);

            int taps = 0;
            if (auto* numTaps = apvts.getRawParameterValue (ParameterIds::numTaps))
                taps = juce::jmin ((int) numTaps->load(), numTapsMax);

            if (taps > 0)
                for (int ch = 0; ch < rows; ++ch)
                    for (int t = 0; t < taps; ++t)
                    {
                        const auto value = grid[(size_t) ch][(size_t) t];
                        processor.setMatrixCell (t, ch, value > 0.0f, value);
                    }
        }
    }

    if (mask.padOffsets)
    {
        if (state.hasProperty ("mx_padOffsetsMs"))
        {
            const auto tokens = kvd_splitList (state.getProperty ("mx_padOffsetsMs"));

            for (int e = 0; e < juce::jmin (tokens.size(), numChannelsMax * numTapsMax); ++e)
            {
                // The millisecond write: non-finite gives 0, the pad leaves musical mode, one undo arm.
                processor.setPadOffsetMs (e % numTapsMax, e / numTapsMax, (float) kvd_tokenValue (tokens[e]));
            }
        }

        if (state.hasProperty ("mx_padOffsetModes") && state.hasProperty ("mx_padOffsetMusicalSteps"))
        {
            const auto modes = kvd_splitList (state.getProperty ("mx_padOffsetModes"));
            const auto steps = kvd_splitList (state.getProperty ("mx_padOffsetMusicalSteps"));
            const int count = juce::jmin (modes.size(), steps.size(), numChannelsMax * numTapsMax);

            for (int e = 0; e < count; ++e)
                if (kvd_tokenInt (modes[e]) != 0)
                    processor.setPadOffsetMusicalSteps (e % numTapsMax, e / numTapsMax, kvd_tokenInt (steps[e]));
        }
    }

    auto restoreList = [this, &state] (bool wanted, const char* key, const char* prefix, int maxCount)
    {
        if (! wanted || ! state.hasProperty (key))
            return;

        const auto tokens = kvd_splitList (state.getProperty (key));

        for (int j = 0; j < juce::jmin (tokens.size(), maxCount); ++j)
        {
            if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (apvts.getParameter (prefix + juce::String (j))))
            {
                const auto& range = f->getNormalisableRange();
                f->setValueNotifyingHost (range.convertTo0to1 (juce::jlimit (range.start, range.end, (float) kvd_tokenValue (tokens[j]))));
            }
        }
    };

    restoreList (mask.chGainDb,      "mx_chGainDb",      ParameterIds::chGainDbPrefix,    numChannelsMax);
    restoreList (mask.tapGainDb,     "mx_tapGainDb",     ParameterIds::tapGainDbPrefix,   numTapsMax);
    restoreList (mask.chPitchSemis,  "mx_chPitchSemis",  ParameterIds::chPitchSemiPrefix, numChannelsMax);
    restoreList (mask.tapPitchSemis, "mx_tapPitchSemis", ParameterIds::tapPitchSemiPrefix, numTapsMax);

    if (onMatrixStateApplied)
        onMatrixStateApplied();
}

void PresetManager::restoreParamFromTree (const juce::ValueTree& state, const juce::String& parameterID)
{
    auto* param = apvts.getParameter (parameterID);

    if (param == nullptr)
        return;

    const auto child = state.getChildWithProperty ("id", parameterID);

    if (! child.isValid())
        return;

    const auto& range = param->getNormalisableRange();
    double stored = 0.0;
    const auto v = kvd_readStoredNumber (child.getProperty ("value"), stored) ? (float) stored
                                                                              : range.convertFrom0to1 (param->getValue());

    if (! std::isfinite (v))
        return;

    kvd_sendGesture (*param, range.convertTo0to1 (juce::jlimit (range.start, range.end, v)));
}
