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

/** Tames every sample in place and returns the largest magnitude left: the engine tells a
    silent chunk by it without another pass. */
inline float tameInput (float* samples, int numSamples) noexcept
{
    // Four at a time: the same selects, as the compiler does not vectorise them by itself.
    const Float4 lowest = Float4::broadcast (-inputLimit), highest = Float4::broadcast (inputLimit);
    const Float4 infinity = Float4::broadcast (std::numeric_limits<float>::infinity()), zero = Float4::broadcast (0.0f);
    const auto tameFour = [&] (float* at) noexcept {
        const Float4 x = Float4::load (at);
        const Float4 limited = Float4::min (Float4::max (x, lowest), highest);
        // Only a finite sample lies below infinity: NaN compares false.
        const Float4 tamed = Float4::whereGreater (infinity, Float4::abs (x), limited, zero);
        tamed.store (at);
        return Float4::abs (tamed);
    };
    // Two running maxima, so that each waits on its own last result only.
    Float4 largestEven = zero, largestOdd = zero;
    int i = 0;
    for (; i + 8 <= numSamples; i += 8)
    {
        largestEven = Float4::max (largestEven, tameFour (samples + i));
        largestOdd = Float4::max (largestOdd, tameFour (samples + i + 4));
    }
    for (; i + 4 <= numSamples; i += 4)
        largestEven = Float4::max (largestEven, tameFour (samples + i));
    float lanes[4];
    Float4::max (largestEven, largestOdd).store (lanes);
    float largest = std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));
    for (; i < numSamples; ++i)
    {
        samples[i] = tameInput (samples[i]);
        largest = std::max (largest, std::abs (samples[i]));
    }
    return largest;
}

/** True when every sample of both channels is +0 or -0: digital silence, which taming leaves
    as it is. Looks at the bits only, 64 samples at a time, and stops at the first block
    that holds anything else, so busy audio pays for one block. */
inline bool allZero (const float* left, const float* right, int numSamples) noexcept
{
    constexpr uint32_t magnitudeBits = 0x7fffffffu;
    constexpr int block = 64;
    for (int start = 0; start < numSamples; start += block)
    {
        const int end = std::min (start + block, numSamples);
        uint32_t any = 0;
        for (int i = start; i < end; ++i)
        {
            uint32_t l, r;
            std::memcpy (&l, left + i, sizeof l);
            std::memcpy (&r, right + i, sizeof r);
            any |= (l | r) & magnitudeBits;
        }
        if (any != 0)
            return false;
    }
    return true;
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
