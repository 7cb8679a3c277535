#pragma once

#include "dsp/algorithms/AlgorithmParameters.h"
#include "dsp/core/ParameterTable.h"

#include <array>
#include <cstdint>

namespace tarnwell
{

/** One host block's view of all fifteen parameters, in their own units. */
struct EngineParameters
{
    int32_t type = static_cast<int32_t> (defaultValueOf (ParameterIndex::type));  // 0 Room, 1 Plate, 2 Spring
    float preDelay = defaultValueOf (ParameterIndex::preDelay);
    float size = defaultValueOf (ParameterIndex::size);
    float decay = defaultValueOf (ParameterIndex::decay);
    float damping = defaultValueOf (ParameterIndex::damping);
    float character = defaultValueOf (ParameterIndex::character);
    float modulation = defaultValueOf (ParameterIndex::modulation);
    float width = defaultValueOf (ParameterIndex::width);
    float lowCut = defaultValueOf (ParameterIndex::lowCut);
    float highCut = defaultValueOf (ParameterIndex::highCut);
    bool smart = defaultValueOf (ParameterIndex::smart) > 0.5f;
    float strength = defaultValueOf (ParameterIndex::strength);
    float duck = defaultValueOf (ParameterIndex::duck);
    float mix = defaultValueOf (ParameterIndex::mix);
    float outputGain = defaultValueOf (ParameterIndex::outputGain);

    AlgorithmParameters algorithmParameters() const
    {
        return { size, decay, damping, character, modulation };
    }

    /** A field by its place in the parameter table (the choice index and the switch as floats). */
    float valueAt (ParameterIndex index) const noexcept;
    /** Sets a field from a value in its own units: the choice index rounds, the switch is on above 0.5. */
    void setValueAt (ParameterIndex index, float value) noexcept;
};

/** Field by field; NaN never equals, so a record holding one always counts as changed. */
bool operator== (const EngineParameters& a, const EngineParameters& b) noexcept;

/** The record for raw values given in table order, as a host holds them. */
EngineParameters engineParametersFromValues (const std::array<float, numParameters>& values) noexcept;

/** The record with every field inside its parameter's range and NaN replaced by the default, so
    that no value a host or a damaged state can produce reaches a delay length or a loop gain. */
EngineParameters withinRanges (const EngineParameters& p) noexcept;

} // namespace tarnwell
