#pragma once

#include <array>
#include <cstddef>

namespace tarnwell
{

/** The fifteen parameter IDs, in layout, host-index, snapshot and preset-file order. */
namespace ids
{
inline constexpr const char* type = "type";
inline constexpr const char* preDelay = "preDelay";
inline constexpr const char* size = "size";
inline constexpr const char* decay = "decay";
inline constexpr const char* damping = "damping";
inline constexpr const char* character = "character";
inline constexpr const char* modulation = "modulation";
inline constexpr const char* width = "width";
inline constexpr const char* lowCut = "lowCut";
inline constexpr const char* highCut = "highCut";
inline constexpr const char* smart = "smart";
inline constexpr const char* strength = "strength";
inline constexpr const char* duck = "duck";
inline constexpr const char* mix = "mix";
inline constexpr const char* outputGain = "outputGain";
} // namespace ids

/** Where each parameter sits in that order: an index into parameterTable. */
enum class ParameterIndex : size_t
{
    type, preDelay, size, decay, damping, character, modulation,
    width, lowCut, highCut, smart, strength, duck, mix, outputGain
};

inline constexpr int numParameters = static_cast<int> (ParameterIndex::outputGain) + 1;

/** How a value is shown to and typed by the user; the plug-in layer gives each its text and
    parse functions. */
enum class ParameterUnit
{
    algorithm,          // a choice of algorithmNames
    toggle,             // on or off
    milliseconds,       // "30 ms"
    percent,            // fractions 0..1 shown as "50%"
    seconds,            // "2.20 s"; typed "ms" counts as milliseconds
    frequencyOffAbove,  // "7.0 kHz", "Off" at the top of the range
    frequencyOffBelow,  // "120 Hz", "Off" at the bottom of the range
    decibels            // "+1.5 dB"
};

/** One parameter, everything the host, the engine, presets and tests need to know of it.
    Values are in the parameter's own units (ms, s, Hz, dB, fractions, choice index). */
struct ParameterSpec
{
    const char* id;
    const char* name;           // as the host lists it
    ParameterUnit unit;
    float minimum;
    float maximum;
    float step;                 // the host's snapping interval (continuous parameters)
    float skew;                 // the host's range skew: below 1 gives the low end more travel
    float defaultValue;
};

inline constexpr std::array<const char*, 3> algorithmNames { "Room", "Plate", "Spring" };

// clang-format off
inline constexpr std::array<ParameterSpec, numParameters> parameterTable { {
    //  id              name              unit                               min      max       step    skew   default
    { ids::type,       "Type",           ParameterUnit::algorithm,          0.0f,    2.0f,     1.0f,   1.0f,  1.0f     },
    { ids::preDelay,   "Pre-Delay",      ParameterUnit::milliseconds,       0.0f,    250.0f,   0.1f,   0.5f,  30.0f    },
    { ids::size,       "Size",           ParameterUnit::percent,            0.0f,    1.0f,     0.001f, 1.0f,  0.5f     },
    { ids::decay,      "Decay",          ParameterUnit::seconds,            0.2f,    20.0f,    0.01f,  0.35f, 2.2f     },
    { ids::damping,    "Damping",        ParameterUnit::frequencyOffAbove,  1000.0f, 20000.0f, 1.0f,   0.4f,  7000.0f  },
    { ids::character,  "Character",      ParameterUnit::percent,            0.0f,    1.0f,     0.001f, 1.0f,  0.5f     },
    { ids::modulation, "Modulation",     ParameterUnit::percent,            0.0f,    1.0f,     0.001f, 1.0f,  0.3f     },
    { ids::width,      "Width",          ParameterUnit::percent,            0.0f,    1.5f,     0.001f, 1.0f,  1.0f     },
    { ids::lowCut,     "Low Cut",        ParameterUnit::frequencyOffBelow,  20.0f,   1000.0f,  1.0f,   0.4f,  120.0f   },
    { ids::highCut,    "High Cut",       ParameterUnit::frequencyOffAbove,  1000.0f, 20000.0f, 1.0f,   0.4f,  11000.0f },
    { ids::smart,      "Smart",          ParameterUnit::toggle,             0.0f,    1.0f,     1.0f,   1.0f,  1.0f     },
    { ids::strength,   "Smart Strength", ParameterUnit::percent,            0.0f,    1.0f,     0.001f, 1.0f,  0.6f     },
    { ids::duck,       "Duck",           ParameterUnit::percent,            0.0f,    1.0f,     0.001f, 1.0f,  0.0f     },
    { ids::mix,        "Dry/Wet",        ParameterUnit::percent,            0.0f,    1.0f,     0.001f, 1.0f,  0.3f     },
    { ids::outputGain, "Output Gain",    ParameterUnit::decibels,          -24.0f,   12.0f,    0.1f,   1.0f,  0.0f     },
} };
// clang-format on

constexpr const ParameterSpec& parameterSpec (ParameterIndex index) noexcept
{
    return parameterTable[static_cast<size_t> (index)];
}

constexpr float defaultValueOf (ParameterIndex index) noexcept
{
    return parameterSpec (index).defaultValue;
}

/** The IDs alone, in table order. */
inline constexpr std::array<const char*, numParameters> parameterIds = []
{
    std::array<const char*, numParameters> result {};
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = parameterTable[i].id;
    return result;
}();

} // namespace tarnwell
