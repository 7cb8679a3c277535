#pragma once

// Numbers that the DSP, the parameter texts and the displays must agree on, each written once.

#include "dsp/core/Decibels.h"   // the decibel conversions, which the same readers share

namespace tarnwell
{

inline constexpr double pi = 3.141592653589793;
inline constexpr double twoPi = 2.0 * pi;
inline constexpr double halfPi = 0.5 * pi;

/** Damping and high cut read "Off" from here up, and the filter they drive stops working. */
inline constexpr float offAboveHz = 19900.0f;
/** Low cut reads "Off" at and below this, and the tail's high-pass stops working. */
inline constexpr float offBelowHz = 20.5f;

} // namespace tarnwell
