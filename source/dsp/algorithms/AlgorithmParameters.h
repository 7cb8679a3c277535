#pragma once

#include "dsp/core/ParameterTable.h"

namespace tarnwell
{

/** What every algorithm receives: the five controls that shape a tail. */
struct AlgorithmParameters
{
    float size = defaultValueOf (ParameterIndex::size);              // 0..1
    float decay = defaultValueOf (ParameterIndex::decay);            // RT60 in seconds
    float damping = defaultValueOf (ParameterIndex::damping);        // Hz; offAboveHz and above switches damping off
    float character = defaultValueOf (ParameterIndex::character);    // 0..1: early level, diffusion or drip
    float modulation = defaultValueOf (ParameterIndex::modulation);  // 0..1
};

} // namespace tarnwell
