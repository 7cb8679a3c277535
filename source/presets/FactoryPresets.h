#pragma once

#include "presets/FactoryPreset.h"

#include <vector>

namespace tarnwell
{

/** The thirty built-in presets in bank order. */
std::vector<FactoryPreset> createFactoryPresets();

/** The six factory bank names, in display order. */
std::vector<std::string> getFactoryBankNames();

} // namespace tarnwell
