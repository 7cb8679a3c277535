#pragma once

namespace tarnwell
{

/** What every algorithm receives: the five controls that shape a tail. */
struct AlgorithmParameters
{
    float size = 0.5f;          // 0..1
    float decay = 2.2f;         // RT60 in seconds
    float damping = 7000.0f;    // Hz; offAboveHz and above switches damping off
    float character = 0.5f;     // 0..1: early level, diffusion or drip
    float modulation = 0.3f;    // 0..1
};

} // namespace tarnwell
