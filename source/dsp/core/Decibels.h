#pragma once

// Gains to decibels and back. Every level in decibels stops at a floor, and each reader names
// the floor it wants instead of writing its own conversion.

#include "dsp/core/Float4.h"

#include <cmath>

namespace tarnwell
{

/** Where a level in decibels stops: a gain at or below `gain` (and NaN) reads `db`. The gain is
    10^(db / 20) written out, so that the test against it is a single comparison. */
struct DecibelFloor
{
    double db;
    double gain;
};

/** Levels at or below -120 dB count as silence in every level shown or followed. */
inline constexpr DecibelFloor silenceFloor { -120.0, 1.0e-6 };

template <typename Real>
Real decibelsToGain (Real decibels) noexcept
{
    return std::pow (Real (10), decibels / Real (20));
}

/** 20 log10 (gain), reading floor.db at and below the floor. */
template <typename Real>
Real gainToDecibels (Real gain, DecibelFloor floor = silenceFloor) noexcept
{
    return gain > Real (floor.gain) ? Real (20) * std::log10 (gain) : Real (floor.db);
}

/** 20 log10 (2): decibels per doubling of a gain. */
inline constexpr float decibelsPerDoubling = 6.0205999f;

/** gainToDecibels through log2, which the maths library does several times faster than log10;
    the two differ only in the last bits. For the analysis, which converts every bin it reads. */
inline float fastGainToDecibels (float gain, DecibelFloor floor) noexcept
{
    return gain > static_cast<float> (floor.gain) ? decibelsPerDoubling * std::log2 (gain) : static_cast<float> (floor.db);
}

/** fastGainToDecibels four gains at a time, on Float4's log2 (within a few ulp of the library's). */
inline Float4 fastGainToDecibels (Float4 gain, DecibelFloor floor) noexcept
{
    return Float4::whereGreater (gain, Float4::broadcast (static_cast<float> (floor.gain)),
                                 Float4::broadcast (decibelsPerDoubling) * Float4::log2 (gain),
                                 Float4::broadcast (static_cast<float> (floor.db)));
}

} // namespace tarnwell
