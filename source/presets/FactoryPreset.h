#pragma once

#include <map>
#include <string>

namespace tarnwell
{

/** Parameter ID to value in the parameter's own units, ordered by ID (code-point order). */
using PresetValues = std::map<std::string, float>;

/** One preset: a factory row or a record read from a user preset file (empty bank). */
struct FactoryPreset
{
    std::string name;
    std::string bank;
    PresetValues values;
};

} // namespace tarnwell
