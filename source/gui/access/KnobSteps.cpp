/*
 * Maps a parameter's unit to its key steps and moves a value by one step. On the linear scale the
 * result lands on multiples of the step; on the ratio scale it is multiplied by a power of two, so
 * the step counts in semitones. The result is always clamped to the caller's range.
 */
#include "gui/access/KnobSteps.h"

#include <algorithm>
#include <cmath>

namespace tarnwell
{

KnobSteps KnobSteps::forUnit (ParameterUnit unit) noexcept
{
    switch (unit)
    {
        case ParameterUnit::milliseconds:      return { Scale::linear, 1.0, 10.0 };
        case ParameterUnit::seconds:           return { Scale::linear, 0.1, 1.0 };
        case ParameterUnit::decibels:          return { Scale::linear, 0.5, 3.0 };
        case ParameterUnit::frequencyOffAbove:
        case ParameterUnit::frequencyOffBelow: return { Scale::ratio, 1.0, 12.0 };
        case ParameterUnit::percent:
        case ParameterUnit::algorithm:
        case ParameterUnit::toggle:            break;
    }
    // Percent, algorithm and toggle fall through to hundredths and tenths.
    return { Scale::linear, 0.01, 0.1 };
}

double KnobSteps::stepped (double value, int direction, bool largeStep, double minimum, double maximum) const noexcept
{
    const double step = largeStep ? large : small;
    const double sign = direction < 0 ? -1.0 : 1.0;
    double result = value;
    if (scale == Scale::ratio)
    {
        // Twelve semitones double the value, so 1000 Hz goes up a large step to 2000 Hz and a
        // small step to about 1059.5 Hz.
        result = value * std::pow (2.0, sign * step / 12.0);
    }
    else
    {
        // A value a rounding error off the grid counts as on it.
        constexpr double onGrid = 1.0e-6;
        const double position = value / step;
        // A value stored as 2.2 s may divide to 21.9999999. The tolerance still floors it to 22,
        // so one step up gives 2.3 s rather than 2.2 s again.
        const double index = sign > 0.0 ? std::floor (position + onGrid) + 1.0 : std::ceil (position - onGrid) - 1.0;
        result = index * step;
    }
    return std::clamp (result, minimum, maximum);
}

double KnobSteps::smallChangeAt (double value) const noexcept
{
    return scale == Scale::ratio ? std::abs (value) * (std::pow (2.0, small / 12.0) - 1.0) : small;
}

} // namespace tarnwell
