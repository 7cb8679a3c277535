#pragma once

// What keeps one bad sample from poisoning an instance: input taming at the door, and a cheap
// test for a chunk that has gone non-finite inside.

#include "dsp/core/Float4.h"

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
    // Four at a time: the same selects, as the compiler does not vectorise them by itself.
    const Float4 lowest = Float4::broadcast (-inputLimit), highest = Float4::broadcast (inputLimit);
    const Float4 infinity = Float4::broadcast (std::numeric_limits<float>::infinity()), zero = Float4::broadcast (0.0f);
    int i = 0;
    for (; i + 4 <= numSamples; i += 4)
    {
        const Float4 x = Float4::load (samples + i);
        const Float4 limited = Float4::min (Float4::max (x, lowest), highest);
        // Only a finite sample lies below infinity: NaN compares false.
        Float4::whereGreater (infinity, Float4::abs (x), limited, zero).store (samples + i);
    }
    for (; i < numSamples; ++i)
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
