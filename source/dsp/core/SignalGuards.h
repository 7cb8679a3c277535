#pragma once

// What keeps one bad sample from poisoning an instance: input taming at the door, and a cheap
// test for a chunk that has gone non-finite inside.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tarnwell
{

/** +60 dBFS: far above any real signal, low enough that the feedback networks, the analyser's
    power sums and the output stay far from overflow. */
inline constexpr float inputLimit = 1000.0f;

/** A non-finite sample counts as silence; a finite one is held inside +-inputLimit. Real
    signals pass bit for bit. Written as selects so that the loop around it vectorises. */
inline float tameInput (float x) noexcept
{
    const float limited = std::min (std::max (x, -inputLimit), inputLimit);
    return std::abs (x) <= std::numeric_limits<float>::max() ? limited : 0.0f;
}

inline void tameInput (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = tameInput (samples[i]);
}

/** True when every sample is finite. Looks at the exponent bits only, so it is exact, needs no
    floating-point flags and costs about as much as a copy. */
inline bool allFinite (const float* samples, int numSamples) noexcept
{
    constexpr uint32_t exponentBits = 0x7f800000u;
    uint32_t nonFinite = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        uint32_t bits;
        std::memcpy (&bits, samples + i, sizeof bits);
        nonFinite |= (bits & exponentBits) == exponentBits ? 1u : 0u;
    }
    return nonFinite == 0;
}

} // namespace tarnwell
