#pragma once

#include <cstdint>

namespace tarnwell
{

/** What every algorithm receives: the five controls that shape a tail. */
struct AlgorithmParameters
{
    float size = 0.5f;          // 0..1
    float decay = 2.2f;         // RT60 in seconds
    float damping = 7000.0f;    // Hz; 19900 and above switches damping off
    float character = 0.5f;     // 0..1: early level, diffusion or drip
    float modulation = 0.3f;    // 0..1
};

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

} // namespace tarnwell
