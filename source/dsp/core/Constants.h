#pragma once

// Numbers that the DSP, the parameter texts and the displays must agree on, each written once.

#include <cmath>

namespace tarnwell
{

inline constexpr double pi = 3.141592653589793;
inline constexpr double twoPi = 2.0 * pi;
inline constexpr double halfPi = 0.5 * pi;

/** Damping and high cut read "Off" from here up, and the filter they drive stops working. */
inline constexpr float offAboveHz = 19900.0f;
/** Low cut reads "Off" at and below this, and the tail's high-pass stops working. */
inline constexpr float offBelowHz = 20.5f;

/** Levels at or below -120 dB count as silence in every level shown or followed. */
inline constexpr double silenceGain = 1.0e-6;
inline constexpr double silenceDb = -120.0;

template <typename Real>
Real decibelsToGain (Real decibels) noexcept
{
    return std::pow (Real (10), decibels / Real (20));
}

/** 20 log10 (gain), with silence (and NaN) read as silenceDb. */
template <typename Real>
Real gainToDecibels (Real gain) noexcept
{
    return gain > Real (silenceGain) ? Real (20) * std::log10 (gain) : Real (silenceDb);
}

} // namespace tarnwell
