/*
 * Builds the factory presets from a constant table, one row per preset. A row names its bank and
 * preset and gives one float per column. The columns are the parameter IDs in parameterIds order,
 * all but the last. A cell set to unset is left out of that preset's map, so loading it keeps that
 * parameter at its default. Cells hold values in each parameter's own units, with named constants
 * for the type choice and the on/off switch. The bank list is written separately from the rows.
 */
#include "presets/FactoryPresets.h"

#include "dsp/core/ParameterTable.h"

#include <array>
#include <cmath>
#include <limits>

namespace tarnwell
{
namespace
{
// A row leaves a parameter at its default by not listing it; "unset" marks that in the table.
constexpr float unset = std::numeric_limits<float>::quiet_NaN();

// Columns of the table below, in order. No row lists outputGain, so every preset plays at 0 dB.
constexpr auto columnIds = []
{
    // The array has numParameters - 1 entries, so it copies every ID but the final one; the lambda
    // runs once when columnIds is initialised.
    std::array<const char*, numParameters - 1> columns {};
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = parameterIds[i];
    return columns;
}();
// If another parameter ever became last, this fails the build rather than leaving the wrong column
// out without a word.
static_assert (static_cast<int> (ParameterIndex::outputGain) == numParameters - 1, "the one column left out is outputGain");

struct Row
{
    const char* bank;
    const char* name;
    // A row giving fewer cells than columns gets zeros, not unset, for the rest by aggregate
    // initialisation.
    std::array<float, columnIds.size()> values;
};

// Stored as floats like every other cell, so the type column holds 0, 1 or 2 and the switch column
// 1 or 0.
constexpr float room = 0, plate = 1, spring = 2;
constexpr float on = 1, off = 0;

// clang-format off
const Row rows[] {
    //                                     type    pre   size  decay  damp   char  mod    width   low  high    smart strength duck  mix
    { "Vocals", "Silk Vocal Plate",     { plate,  45,   0.55f, 2.4f,  8000,  0.75f, unset, unset, 180, 10000, on,  0.65f, 0.25f, 0.28f } },
    { "Vocals", "Pop Lead Clean",       { plate,  60,   0.45f, 1.6f,  9000,  0.7f,  unset, unset, 220, 12000, on,  0.7f,  0.35f, 0.25f } },
    { "Vocals", "Ballad Hall",          { room,   55,   0.9f,  3.2f,  6000,  0.3f,  0.35f, unset, 160, 9000,  on,  0.6f,  0.2f,  0.3f  } },
    { "Vocals", "Tight Vocal Room",     { room,   20,   0.25f, 0.7f,  7000,  0.7f,  unset, unset, 200, 11000, on,  0.5f,  unset, 0.18f } },
    { "Vocals", "Choir Wash",           { plate,  70,   0.85f, 4.5f,  6500,  0.8f,  0.45f, unset, 150, 9500,  on,  0.8f,  0.15f, 0.35f } },
    { "Vocals", "Harmony Glue",         { plate,  50,   0.6f,  2,     unset, 0.65f, unset, unset, 200, 10500, on,  1,     unset, 0.3f  } },
    { "Vocals", "Spring Slap Vox",      { spring, 50,   0.35f, 1.4f,  5000,  0.45f, unset, unset, 250, 7000,  on,  0.55f, unset, 0.22f } },

    { "Drums", "80s Snare Plate",       { plate,  5,    0.5f,  1.8f,  9000,  0.5f,  unset, unset, 200, 12000, off, unset, unset, 0.3f  } },
    { "Drums", "Live Drum Room",        { room,   0,    0.4f,  0.9f,  8000,  0.8f,  0.15f, unset, 80,  14000, off, unset, unset, 0.25f } },
    { "Drums", "Tight Kit Ambience",    { room,   0,    0.2f,  0.45f, 9000,  0.9f,  unset, unset, 120, 15000, off, unset, unset, 0.2f  } },
    { "Drums", "Short Snare Plate",     { plate,  0,    0.3f,  0.6f,  10000, 0.4f,  unset, unset, 250, 13000, off, unset, unset, 0.35f } },
    { "Drums", "Big Toms Hall",         { room,   15,   1,     2.6f,  5500,  0.35f, unset, unset, 60,  9000,  off, unset, unset, 0.28f } },

    { "Instruments", "Piano Chamber",   { room,   25,   0.6f,  1.8f,  7000,  0.45f, unset, unset, 100, 10000, on,  0.5f,  unset, 0.25f } },
    { "Instruments", "Keys Plate",      { plate,  35,   0.5f,  2.2f,  unset, 0.6f,  unset, unset, 150, 10000, on,  0.45f, unset, 0.3f  } },
    { "Instruments", "Surf Guitar Tank",{ spring, 0,    0.5f,  2.6f,  5500,  0.85f, 0.35f, unset, 150, 7500,  off, unset, unset, 0.35f } },
    { "Instruments", "Strings Hall",    { room,   40,   0.85f, 3,     6000,  0.3f,  0.4f,  unset, 100, 9500,  on,  0.5f,  unset, 0.3f  } },
    { "Instruments", "Synth Pad Plate", { plate,  20,   0.8f,  4,     6500,  0.85f, 0.6f,  unset, 120, 9000,  on,  0.6f,  unset, 0.35f } },

    { "Ambient", "Endless Sky",         { plate,  80,   1,     12,    5000,  0.9f,  0.7f,  unset, 200, 8000,  on,  0.8f,  unset, 0.5f  } },
    { "Ambient", "Cathedral",           { room,   60,   1,     7,     4500,  0.2f,  0.5f,  unset, 120, 7500,  on,  0.6f,  unset, 0.45f } },
    { "Ambient", "Frozen Lake",         { plate,  30,   0.9f,  20,    3500,  1,     0.8f,  unset, 250, 6000,  on,  0.9f,  unset, 0.55f } },
    { "Ambient", "Deep Space",          { room,   100,  1,     10,    3800,  0.1f,  0.9f,  1.4f,  150, 6500,  on,  0.7f,  unset, 0.5f  } },

    { "Vintage", "Dub Spring",          { spring, 0,    0.7f,  3.5f,  4500,  0.9f,  0.4f,  unset, 200, 6000,  off, unset, unset, 0.4f  } },
    { "Vintage", "Amp Spring",          { spring, 0,    0.4f,  1.8f,  5500,  0.7f,  0.25f, unset, 180, 7000,  off, unset, unset, 0.3f  } },
    { "Vintage", "Studio Plate '69",    { plate,  20,   0.6f,  2.8f,  6500,  0.7f,  0.15f, unset, 120, 9000,  off, unset, unset, 0.3f  } },
    { "Vintage", "Echo Chamber '62",    { room,   30,   0.55f, 1.9f,  5000,  0.55f, 0.1f,  unset, 150, 8000,  off, unset, unset, 0.28f } },
    { "Vintage", "Lo-Fi Tank",          { spring, 10,   0.3f,  2.2f,  3000,  1,     0.8f,  0.5f,  400, 4000,  off, unset, unset, 0.4f  } },

    { "FX", "Boing Machine",            { spring, 0,    1,     6,     6000,  1,     1,     unset, 100, 9000,  off, unset, unset, 0.6f  } },
    { "FX", "Infinite Room",            { room,   20,   1,     20,    8000,  0,     1,     1.5f,  120, 10000, on,  1,     unset, 0.6f  } },
    { "FX", "Ducked Throw",             { plate,  120,  0.8f,  3.5f,  unset, 0.8f,  unset, unset, 300, 8000,  on,  0.7f,  0.9f,  0.5f  } },
    { "FX", "Tiny Box",                 { room,   0,    0,     0.3f,  12000, 1,     0,     0.3f,  20,  20000, off, unset, unset, 0.4f  } },
};
// clang-format on

} // namespace

std::vector<FactoryPreset> createFactoryPresets()
{
    std::vector<FactoryPreset> presets;
    // One preset per row, so the vector never grows past this.
    presets.reserve (std::size (rows));

    for (const auto& row : rows)
    {
        // FactoryPreset lists name before bank, the reverse of Row.
        FactoryPreset preset { row.name, row.bank, {} };
        for (size_t column = 0; column < columnIds.size(); ++column)
            if (! std::isnan (row.values[column]))
                preset.values[columnIds[column]] = row.values[column];
        presets.push_back (std::move (preset));
    }

    return presets;
}

// The six banks in the order their rows first appear in the table; nothing here derives the list
// from the rows.
std::vector<std::string> getFactoryBankNames()
{
    return { "Vocals", "Drums", "Instruments", "Ambient", "Vintage", "FX" };
}

} // namespace tarnwell
