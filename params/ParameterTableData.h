#pragma once

// The parts of the parameter table that the panels show too, as plain data: the table
// (processor/ParameterLayout.cpp) and the panels under ui/ read this one copy.

namespace ParameterTableData
{
struct Range
{
    float minValue, maxValue;
};

// The channel and tap families: gains in dB (chGainDb, tapGainDb), pitches in semitones
// (chPitchSemi, tapPitchSemi).
inline constexpr Range gainDbFamily { -100.0f, 12.0f };
inline constexpr Range pitchSemiFamily { -24.0f, 24.0f };

/** Number of texts in a choice list of the table's form: texts in index order, separated by '|'. */
constexpr int choiceCount (const char* texts) noexcept
{
    int n = 1;
    for (; *texts != 0; ++texts)
        n += *texts == '|' ? 1 : 0;
    return n;
}

// The analog profile's choices, in index order.
inline constexpr char analogProfileChoices[] =
    "Off|Mastering Tape|Tape to Console|Tube Gear|FET Gear|Tolvessa Tape-Delay";
inline constexpr int analogProfileCount = choiceCount (analogProfileChoices);
} // namespace ParameterTableData
