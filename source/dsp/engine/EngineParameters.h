#pragma once

#include "dsp/algorithms/AlgorithmParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tarnwell
{

/** One host block's view of all fifteen parameters, in their own units. */
struct EngineParameters
{
    int32_t type = 1;           // 0 Room, 1 Plate, 2 Spring
    float preDelay = 30.0f;     // ms
    float size = 0.5f;
    float decay = 2.2f;         // s
    float damping = 7000.0f;    // Hz
    float character = 0.5f;
    float modulation = 0.3f;
    float width = 1.0f;         // 0..1.5
    float lowCut = 120.0f;      // Hz
    float highCut = 11000.0f;   // Hz
    bool smart = true;
    float strength = 0.6f;      // 0..1
    float duck = 0.0f;          // 0..1
    float mix = 0.3f;           // 0..1
    float outputGain = 0.0f;    // dB

    AlgorithmParameters algorithmParameters() const
    {
        return { size, decay, damping, character, modulation };
    }
};

/** The record with every field inside its parameter's range and NaN replaced by the default, so
    that no value a host or a damaged state can produce reaches a delay length or a loop gain. */
inline EngineParameters withinRanges (const EngineParameters& p) noexcept
{
    const EngineParameters defaults;
    auto tame = [] (float value, float low, float high, float fallback)
    { return std::isnan (value) ? fallback : std::clamp (value, low, high); };

    EngineParameters r = p;
    r.type = std::clamp (p.type, 0, 2);
    r.preDelay = tame (p.preDelay, 0.0f, 250.0f, defaults.preDelay);
    r.size = tame (p.size, 0.0f, 1.0f, defaults.size);
    r.decay = tame (p.decay, 0.2f, 20.0f, defaults.decay);
    r.damping = tame (p.damping, 1000.0f, 20000.0f, defaults.damping);
    r.character = tame (p.character, 0.0f, 1.0f, defaults.character);
    r.modulation = tame (p.modulation, 0.0f, 1.0f, defaults.modulation);
    r.width = tame (p.width, 0.0f, 1.5f, defaults.width);
    r.lowCut = tame (p.lowCut, 20.0f, 1000.0f, defaults.lowCut);
    r.highCut = tame (p.highCut, 1000.0f, 20000.0f, defaults.highCut);
    r.strength = tame (p.strength, 0.0f, 1.0f, defaults.strength);
    r.duck = tame (p.duck, 0.0f, 1.0f, defaults.duck);
    r.mix = tame (p.mix, 0.0f, 1.0f, defaults.mix);
    r.outputGain = tame (p.outputGain, -24.0f, 12.0f, defaults.outputGain);
    return r;
}

} // namespace tarnwell
