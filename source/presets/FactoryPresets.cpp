#include "presets/FactoryPresets.h"

namespace tarnwell
{

std::vector<FactoryPreset> createFactoryPresets()
{
    return {};
}

std::vector<std::string> getFactoryBankNames()
{
    return { "Vocals", "Drums", "Instruments", "Ambient", "Vintage", "FX" };
}

} // namespace tarnwell
